// Qt's own texts and formats in Brazilian Portuguese once the translation is
// installed, whatever the system's locale (the tests run under "C").
#include "platform/dialogo_arquivo.h"
#include "platform/traducao_qt.h"
#include "platform/vb_numbers.h"

#include "common/como_na_clinica.h"
#include "common/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Installs the translation for one test and takes it away after, so that the
// other tests of this program keep Qt's defaults.
class TraducaoQt : public ::testing::Test {
protected:
    void SetUp() override { tradutor = platform::instalar_traducao_qt(*QCoreApplication::instance()); }
    void TearDown() override
    {
        testsupport::remove_traducoes_qt();
        QLocale::setDefault(locale_antes);
    }
    // The default locale the installation changes, as the test found it.
    const QLocale locale_antes;
    QTranslator* tradutor = nullptr;
};

} // namespace

TEST_F(TraducaoQt, StandardButtonsInPortuguese)
{
    ASSERT_NE(tradutor, nullptr) << "Qt's pt_BR translation is missing (qt6-translations-l10n)";
    const struct { QDialogButtonBox::StandardButton botao; const char* texto; } casos[] = {
        {QDialogButtonBox::Cancel, "&Cancelar"},
        {QDialogButtonBox::Yes, "&Sim"},
        {QDialogButtonBox::No, "&Não"},
    };
    QDialogButtonBox caixa;
    for (const auto& c : casos) {
        QPushButton* b = caixa.addButton(c.botao);
        EXPECT_EQ(b->text().remove(QLatin1Char('&')), QString::fromUtf8(c.texto).remove(QLatin1Char('&')));
    }
}

// The file dialog the prompts show, in detail view on a folder holding a
// folder and a file: its own captions, the type of a folder, the type of a
// file and the dates all Portuguese, though the system's locale is not.
TEST_F(TraducaoQt, FileDialogInPortugueseWhateverTheSystemLocale)
{
    ASSERT_NE(tradutor, nullptr) << "Qt's pt_BR translation is missing (qt6-translations-l10n)";
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("Laudos antigos"))));
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("notas.txt")), "x"));

    std::unique_ptr<QFileDialog> d = platform::criar_dialogo_arquivo(
        platform::TipoDialogoArquivo::Salvar, QStringLiteral("Salvar Cópia"), dir.file(QStringLiteral("cs171226.txt")),
        QStringLiteral("Texto (*.txt)"));
    d->setViewMode(QFileDialog::Detail);
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    d->show();
    auto* arquivos = d->findChild<QFileSystemModel*>();
    ASSERT_NE(arquivos, nullptr);
    QTreeView* vista = nullptr;
    for (QTreeView* v : d->findChildren<QTreeView*>())
        if (v->isVisible())
            vista = v;
    ASSERT_NE(vista, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista->model()->rowCount(vista->rootIndex()) == 2; }, 5000));

    QAbstractItemModel* m = vista->model();
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
    const QRegularExpression data_br(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    bool pasta = false, arquivo = false;
    for (int r = 0; r < m->rowCount(vista->rootIndex()); ++r) {
        const auto celula = [&](int c) { return m->index(r, c, vista->rootIndex()).data().toString(); };
        SCOPED_TRACE(celula(0).toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !celula(3).isEmpty(); }, 5000));
        EXPECT_TRUE(data_br.match(celula(3)).hasMatch()) << celula(3).toStdString();
        if (celula(0) == QStringLiteral("Laudos antigos")) {
            pasta = true;
            EXPECT_EQ(celula(2), QStringLiteral("Pasta"));
        } else {
            arquivo = true;
            EXPECT_EQ(celula(1), QStringLiteral("1 bytes"));
            EXPECT_EQ(celula(2), QStringLiteral("Documento de Texto"));
        }
    }
    EXPECT_TRUE(pasta && arquivo);

    // The proposed name in its folder, and the dialog's own captions.
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    QStringList textos;
    for (QLabel* l : d->findChildren<QLabel*>())
        textos << l->text();
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        textos << b->text() << b->toolTip();
    for (QLineEdit* e : d->findChildren<QLineEdit*>())
        if (e->isVisible())
            textos << e->text();
    for (const char* esperado : {"Procurar em:", "Arquivos do tipo:", "&Salvar", "Cancelar", "Pasta superior",
                                 "Criar nova pasta", "cs171226.txt"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << " in " << textos.join("|").toStdString();
}

// Folder dialogs show folders only; open dialogs want an existing file.
TEST_F(TraducaoQt, FileDialogModes)
{
    using platform::TipoDialogoArquivo;
    const struct { TipoDialogoArquivo tipo; QFileDialog::FileMode modo; QFileDialog::AcceptMode aceite; } casos[] = {
        {TipoDialogoArquivo::Abrir, QFileDialog::ExistingFile, QFileDialog::AcceptOpen},
        {TipoDialogoArquivo::Salvar, QFileDialog::AnyFile, QFileDialog::AcceptSave},
        {TipoDialogoArquivo::Pasta, QFileDialog::Directory, QFileDialog::AcceptOpen},
    };
    for (const auto& c : casos) {
        auto d = platform::criar_dialogo_arquivo(c.tipo, QStringLiteral("T"), QDir::tempPath());
        EXPECT_EQ(d->fileMode(), c.modo);
        EXPECT_EQ(d->acceptMode(), c.aceite);
        EXPECT_EQ(d->testOption(QFileDialog::ShowDirsOnly), c.tipo == TipoDialogoArquivo::Pasta);
    }
}

// The default locale is Portuguese for Qt's widgets; the program's own number
// texts and readings stay as they are under any locale.
TEST_F(TraducaoQt, NumbersTheProgramWritesKeepTheirFormat)
{
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(vb::CStr(1.5f), QStringLiteral("1,5"));
    EXPECT_EQ(vb::CStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(vb::Format(3.14159, QStringLiteral("0.00")), QStringLiteral("3,14"));
    EXPECT_DOUBLE_EQ(vb::Val(QStringLiteral("2.5 ms")), 2.5);
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_EQ(QString::number(0.75), QStringLiteral("0.75"));
}
