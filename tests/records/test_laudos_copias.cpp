// The report-copy list of the records window: its two lists, their order
// and filter, and the view and delete commands against the rows and files.
#include "records_fixture.h"

#include "platform/prompts.h"
#include "platform/shell.h"
#include "records/frm__22_cadastro.h"
#include "records/laudos_copias.h"
#include "records/records_state.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using recfix::RecordsDb;

namespace {

// A records window over the fixture database, with a fixed today and a shell that notes paths
// instead of opening them. Tests first add their rows with `copia`, then build the window with
// `abrir`, which reads them.
class laudos_copias : public RecordsDb {
protected:
    void SetUp() override
    {
        RecordsDb::SetUp();
        records::definir_hoje(QDate(2012, 3, 15));
        QDir().mkpath(dir.file(QStringLiteral("laudos")));
        // The hook's return value stands for the desktop's answer: true means that a program took
        // the file, false leads to the operator's message.
        platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
            abertos << p.url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // The window goes first, while the database and the shell hook it works with are still
        // there. The hook captures this fixture and so has to be replaced before the object dies.
        w.reset();
        platform::definir_gancho_shell({});
        records::definir_hoje(QDate());
        RecordsDb::TearDown();
    }
    // Adds the row of one copy and, unless `arquivo` is false, a small file of that name in the
    // laudos folder. A row without its file stands for a copy lost from the disk.
    void copia(int id, int consulta, const QString& data, const QString& hora, const QString& nome, bool arquivo = true)
    {
        exec(QStringLiteral("INSERT INTO consulta_laudos (id_consulta_laudos, id_consulta, nome_arquivo, data, hora, "
                            "titulo) VALUES (?, ?, ?, ?, ?, 'TESTE')"),
             {id, consulta, nome, data, hora});
        // A failing ASSERT leaves this helper only, not the test that called it, and it compiles
        // here because the helper returns void.
        if (arquivo)
            ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("laudos/") + nome), "%PDF"));
    }
    frm__22_cadastro& abrir()
    {
        w = std::make_unique<frm__22_cadastro>(hooks);
        w->resize(1000, 700);
        w->show();
        return *w;
    }
    template <class T> T* c(const char* nome) const { return recfix::filho<T>(w.get(), nome); }
    // Gives a line per row: columns 0 and 1, the date and time of the copy, then column `coluna`.
    // Column 2 holds the consultation's date and column 3 the file name.
    QStringList linhas(const char* lista, int coluna = 0) const
    {
        QStringList l;
        QTreeWidget* t = c<QTreeWidget>(lista);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            l << t->topLevelItem(i)->text(0) + QLatin1Char(' ') + t->topLevelItem(i)->text(1) + QLatin1Char(' ')
                     + t->topLevelItem(i)->text(coluna);
        return l;
    }

    // Declared before `w` on purpose of lifetime: members are destroyed in reverse order, so the
    // hooks outlive the window built with them.
    records::RecordsFrameHooks hooks;
    std::unique_ptr<frm__22_cadastro> w;
    QStringList abertos;
};

} // namespace

TEST_F(laudos_copias, ListsByDayAscendingAndTimeDescending)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int c1 = consulta(p, QDate(2012, 1, 10));
    const int c2 = consulta(p, QDate(2012, 3, 5));
    copia(1, c1, QStringLiteral("2012-01-10"), QStringLiteral("09:00:00"), QStringLiteral("A.PDF"));
    copia(2, c2, QStringLiteral("2012-03-05"), QStringLiteral("08:00:00"), QStringLiteral("B.PDF"));
    copia(3, c2, QStringLiteral("2012-03-05"), QStringLiteral("17:30:00"), QStringLiteral("C.PDF"));
    // Consultation 999 does not exist, so this copy must show up in neither list, although its
    // date equals that of the current consultation.
    copia(4, 999, QStringLiteral("2012-03-05"), QStringLiteral("18:00:00"), QStringLiteral("orfa.PDF"));
    abrir();
    // The newest consultation is the current one.
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("05/03/2012"));
    // Days ascend but times within a day descend: 10/01 comes first, then 05/03 with 17:30 before
    // 08:00.
    EXPECT_EQ(linhas("lsv__laudos_todos", 2),
              (QStringList{QStringLiteral("10/01/2012 09:00:00 10/01/2012"), QStringLiteral("05/03/2012 17:30:00 05/03/2012"),
                           QStringLiteral("05/03/2012 08:00:00 05/03/2012")}));
    EXPECT_EQ(linhas("lsv__laudos_consulta", 3),
              (QStringList{QStringLiteral("05/03/2012 17:30:00 C.PDF"), QStringLiteral("05/03/2012 08:00:00 B.PDF")}));
    QTreeWidget* todos = c<QTreeWidget>("lsv__laudos_todos");
    // The full list shows the consultation's date, since its rows come from several; the list of
    // one consultation hides it.
    EXPECT_FALSE(todos->isColumnHidden(2));
    EXPECT_TRUE(todos->isColumnHidden(3));
    EXPECT_TRUE(todos->isColumnHidden(4));
    EXPECT_TRUE(c<QTreeWidget>("lsv__laudos_consulta")->isColumnHidden(2));
    EXPECT_EQ(todos->headerItem()->text(0), QStringLiteral("Gerado em"));
    // Another date tab filters the consultation list again.
    QTabBar* datas = c<QTabBar>("tab__data_consultas");
    // Picks the tab of 10/01/2012 without relying on the order of the tabs: with two tabs it looks
    // at the first one's text and takes index 0 or 1 accordingly.
    datas->setCurrentIndex(datas->count() - 1 == 0 ? 0 : (datas->tabText(0) == QStringLiteral("10/01/2012") ? 0 : 1));
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("10/01/2012"));
    EXPECT_EQ(linhas("lsv__laudos_consulta", 3), QStringList{QStringLiteral("10/01/2012 09:00:00 A.PDF")});
}

TEST_F(laudos_copias, ViewHandsTheFileToTheShellOnlyWhenItIsThere)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int c1 = consulta(p, QDate(2012, 3, 5));
    copia(1, c1, QStringLiteral("2012-03-05"), QStringLiteral("10:00:00"), QStringLiteral("A.PDF"));
    copia(2, c1, QStringLiteral("2012-03-05"), QStringLiteral("09:00:00"), QStringLiteral("sumiu.PDF"), false);
    copia(3, c1, QStringLiteral("2012-03-05"), QStringLiteral("08:00:00"), QStringLiteral("../../fora.PDF"), false);
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("fora.PDF")), "%PDF"));
    abrir();
    platform::PromptScript script;
    // No row has been chosen by the test, and the button still opens A.PDF: at 10:00 it is the
    // latest time of the day and so the first row.
    QTest::mouseClick(c<QPushButton>("cmd__visualizar_laudo"), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("/laudos/A.PDF")));
    QTreeWidget* todos = c<QTreeWidget>("lsv__laudos_todos");
    // Rows 1 and 2 are sumiu.PDF at 09:00 and the name leading outside at 08:00. The double click
    // is emitted as a signal, so no pixel position is involved.
    for (int i : {1, 2}) {
        todos->setCurrentItem(todos->topLevelItem(i));
        emit todos->itemDoubleClicked(todos->topLevelItem(i), 0);
    }
    // A missing file, and a stored name leading out of the folder, open nothing.
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_TRUE(script.asked().empty());
}

// The desktop has no program for the copy (no PDF reader): the operator is
// told, with the file's path, instead of nothing happening.
TEST_F(laudos_copias, ViewSaysWhenNoProgramOpensTheFile)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int c1 = consulta(p, QDate(2012, 3, 5));
    copia(1, c1, QStringLiteral("2012-03-05"), QStringLiteral("10:00:00"), QStringLiteral("A.PDF"));
    // Replaces the hook from SetUp: the path is still noted, but false reports that nothing opened
    // it.
    platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
        abertos << p.url.toLocalFile();
        return false;
    });
    abrir();
    platform::PromptScript script;
    QTest::mouseClick(c<QPushButton>("cmd__visualizar_laudo"), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 1);
    const auto msgs = script.messages();
    ASSERT_EQ(msgs.size(), 1u);
    // The shell gets a path with forward slashes, while the message shows it with the platform's
    // own separators.
    EXPECT_EQ(msgs[0].prompt, QStringLiteral("Nenhum programa para abrir este arquivo foi encontrado: ") +
                                  QDir::toNativeSeparators(abertos[0]));
    EXPECT_EQ(msgs[0].style, platform::vbExclamation);
    // Opened by the desktop: nothing to say.
    platform::definir_gancho_shell([](const platform::PedidoShell&) { return true; });
    script.clear();
    emit c<QTreeWidget>("lsv__laudos_todos")->itemDoubleClicked(c<QTreeWidget>("lsv__laudos_todos")->topLevelItem(0), 0);
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(laudos_copias, DeleteAsksAndRemovesRowAndFile)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int c1 = consulta(p, QDate(2012, 3, 5));
    copia(1, c1, QStringLiteral("2012-03-05"), QStringLiteral("10:00:00"), QStringLiteral("A.PDF"));
    copia(2, c1, QStringLiteral("2012-03-05"), QStringLiteral("09:00:00"), QStringLiteral("sumiu.PDF"), false);
    abrir();
    const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("laudos/A.PDF"));
    platform::PromptScript script;
    // The answers are used up in order: the first click gets No, the second Yes.
    script.answer_msgbox(platform::vbNo).answer_msgbox(platform::vbYes);
    QPushButton* excluir = c<QPushButton>("cmd_exluir_laudo");
    QTest::mouseClick(excluir, Qt::LeftButton);  // No
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 2);
    EXPECT_TRUE(QFile::exists(arquivo));
    QTest::mouseClick(excluir, Qt::LeftButton);  // Yes
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
    EXPECT_FALSE(QFile::exists(arquivo));
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].prompt, QStringLiteral("Excluir o arquivo de laudo [") + arquivo + QStringLiteral("] ?"));
    // The second button is the default, so pressing Enter without reading answers No.
    EXPECT_EQ(script.messages()[0].style, platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
    // The copy whose file is gone: the not-found question removes the row alone.
    script.clear();
    script.answer_msgbox(platform::vbYes);
    // The sumiu.PDF row is the last one left in both lists, so deleting from the second tab hits
    // the same record; one button serves both tabs.
    c<QTabWidget>("tab__laudos")->setCurrentIndex(1);
    QTest::mouseClick(excluir, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Arquivo:[") + laudos::caminho_mostrado(dir.path(), QStringLiteral("sumiu.PDF"))
                  + QStringLiteral("] não foi encontrado para ser excluído. Deseja remover este registro ?"));
    EXPECT_EQ(script.messages()[0].style, platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
    EXPECT_EQ(c<QTreeWidget>("lsv__laudos_todos")->topLevelItemCount(), 0);
    // An empty list: nothing asked.
    script.clear();
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(laudos_copias, AFileThatCannotBeRemovedIsReportedAndKeepsItsRow)
{
    const int p = paciente(QStringLiteral("Ana Lima"));
    const int c1 = consulta(p, QDate(2012, 3, 5));
    // No plain file is written here, because the next lines put a folder of that name in its
    // place.
    copia(1, c1, QStringLiteral("2012-03-05"), QStringLiteral("10:00:00"), QStringLiteral("preso.PDF"), false);
    // Something under that name that a file removal cannot take away.
    QDir().mkpath(dir.file(QStringLiteral("laudos/preso.PDF/dentro")));
    abrir();
    platform::PromptScript script;
    script.answer_msgbox(platform::vbYes);
    QTest::mouseClick(c<QPushButton>("cmd_exluir_laudo"), Qt::LeftButton);
    // First the question, then the report that names the failing handler. The row may go only
    // after the file is gone, otherwise a file would stay behind with no record pointing to it.
    const QStringList m = script.message_texts();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Excluir o arquivo de laudo [")));
    EXPECT_TRUE(m[1].contains(QStringLiteral("cmd_exluir_laudo_Click")));
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
    EXPECT_EQ(c<QTreeWidget>("lsv__laudos_todos")->topLevelItemCount(), 1);
}

TEST(laudos_caminhos, StoredNamesResolveInsideTheFolder)
{
    testsupport::TempDir d;
    QDir().mkpath(d.file(QStringLiteral("laudos")));
    EXPECT_TRUE(laudos::caminho_copia(d.path(), QStringLiteral("A.PDF")).has_value());
    // Climbing out directly, an absolute path, an empty name, climbing out through a subfolder,
    // and the backslash form. On Linux a backslash is an ordinary character in a file name, so the
    // last one needs handling of its own.
    for (const char* nome : {"../x.PDF", "/etc/passwd", "", "a/../../x.PDF", "..\\x.PDF"})
        EXPECT_FALSE(laudos::caminho_copia(d.path(), QString::fromLatin1(nome)).has_value()) << nome;
}
