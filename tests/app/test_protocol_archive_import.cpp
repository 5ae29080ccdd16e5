// A protocol archive of version 2.0 with one exam row damaged, imported as
// the operator imports it: Utilitários › Opções, its protocols button, the
// protocol window's import command, the archive opened and its protocol
// imported. An archive holding an exam the protocol window could not load
// (or would list under no number its commands find) is refused whole, with
// the table and column named, the database keeping every byte, and the
// installed protocol still loading; an archive as version 2.0 wrote it
// comes in and loads.
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "options/frm__22_utilitarios.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/roteiros_dados.h"
#include "records/frm__22_cadastro.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlError>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

using namespace platform;

// From the exchange tests' fixture (built into this program), whose header
// would bring a second PrintTo of QString.
namespace extest {
bool write_zip(const QString& arquivo, const QList<QPair<QByteArray, QByteArray>>& entradas);
bool cria_configuracao_20(QSqlDatabase& db, const QList<QVariantHash>& mudancas, const QString& sem_coluna);
} // namespace extest

namespace {

struct ArquivoRoteiro {
    const char* nome;
    const char* onde;          // the exam row's column edited, with the value put there
    const char* edicao;        // the statement run on the archive's database
    const char* procedimento;  // of the refusal's error box
    int numero;                // 0: imported
    const char* descricao;
    // Imported: the ear keys of each trace the protocol adds in the
    // acquisition window ("E", "D", "ED"), in order of its exams, and the
    // ear stored in each exam's configuration row.
    const char* ouvidos = nullptr;
    const char* gravados = nullptr;
};
void PrintTo(const ArquivoRoteiro& c, std::ostream* os) { *os << c.nome; }

class ProtocolArchiveImport : public StartFixture, public ::testing::WithParamInterface<ArquivoRoteiro> {
protected:
    void TearDown() override
    {
        frame_.reset();
        StartFixture::TearDown();
    }

    void sql(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(texto)) << texto.toStdString() << q.lastError().text().toStdString();
    }
    QVariant valor(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec(texto)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The frame, with the installed BERA protocol "Rotina" of two exams
    // whose configurations are those of two traces the program wrote.
    void iniciar()
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                           "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
        sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                           "Id_Ultimo_Tipo_Exame) VALUES (1, 1, 1, '2024-03-01', 1)"));
        ASSERT_NO_FATAL_FAILURE(grava_tres_tracados_bera());
        sql(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (1, 'Rotina', 1)"));
        sql(QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM Configuracao_Exame ORDER BY "
                           "Id_Configuracao_Exame LIMIT 2"));
        sql(QStringLiteral("UPDATE copia SET Id_Configuracao_Exame=Id_Configuracao_Exame+900, "
                           "Str_Tipo_Exame='Roteiro'"));
        sql(QStringLiteral("INSERT INTO Configuracao_Exame SELECT * FROM copia"));
        sql(QStringLiteral("DROP TABLE copia"));
        sql(QStringLiteral("INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, "
                           "Id_Configuracao_Exame, id_canal, Numero_de_vezes) "
                           "SELECT Id_Configuracao_Exame - 900, 1, Id_Configuracao_Exame - 900, "
                           "Id_Configuracao_Exame, 1, '1' FROM Configuracao_Exame WHERE Id_Configuracao_Exame > 900"));
        ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM roteiros_dados")).toInt(), 2);
        frame_->show();
    }

    // The 2.0 protocol archive "Limiar" (BERA) of two exams on the click
    // configuration, as version 2.0 wrote it, `edicao` run on it.
    QString arquivo_20(const QString& edicao)
    {
        const QString banco = arquivos_.file(QStringLiteral("montagem/EX_ROTEIRO_QVR.MDB"));
        QDir().mkpath(QFileInfo(banco).path());
        QFile::remove(banco);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("roteiro20"));
            db.setDatabaseName(banco);
            EXPECT_TRUE(db.open());
            EXPECT_TRUE(extest::cria_configuracao_20(db, {{}}, QString()));
            QStringList comandos{
                QStringLiteral("CREATE TABLE roteiros (id_roteiro INTEGER, nome TEXT, id_tipo_exame INTEGER)"),
                QStringLiteral("CREATE TABLE roteiros_dados (Numero_de_Vezes TEXT, id_canal INTEGER, "
                               "id_configuracao_exame INTEGER, id_exame INTEGER, id_roteiro INTEGER, "
                               "id_roteiro_dados INTEGER)"),
                QStringLiteral("INSERT INTO roteiros VALUES (4, 'Limiar', 1)"),
                QStringLiteral("INSERT INTO roteiros_dados VALUES ('2', 1, 1, 1, 4, 10), ('1', 2, 1, 2, 4, 11)")};
            if (!edicao.isEmpty())
                comandos << edicao;
            for (const QString& s : comandos) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roteiro20"));
        const QString zip = arquivos_.file(QStringLiteral("pendrive/ex_roteiro_010324.zip"));
        QDir().mkpath(QFileInfo(zip).path());
        QFile::remove(zip);
        EXPECT_TRUE(extest::write_zip(zip, {{"EX_ROTEIRO_QVR.MDB", testsupport::read_file(banco)}}));
        return zip;
    }

    // The exam list of the protocol window as it shows it.
    static QStringList exames(const frm__22_roteiros& r)
    {
        QStringList l;
        for (int i = 0; i < r.lsv__exames_roteiro->topLevelItemCount(); ++i)
            l << r.lsv__exames_roteiro->topLevelItem(i)->text(0);
        return l;
    }

    testsupport::TempDir arquivos_;
    std::unique_ptr<mdi__22_potencial> frame_;
};

TEST_P(ProtocolArchiveImport, AnExamTheProtocolWindowCouldNotLoadRefusesTheArchiveWhole)
{
    const ArquivoRoteiro& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(iniciar());
    const QString zip = arquivo_20(QString::fromUtf8(c.edicao));

    PromptScript script;
    script.answer_file(zip);
    QString antes, depois;
    QStringList instalado, ao_fechar, ditas_na_importacao;
    bool importou = false;
    QStringList abertas;
    const auto janela = [&](QDialog* d) {
        abertas << d->objectName() + QLatin1Char('/') + QString::fromLatin1(d->metaObject()->className());
        d->show();
        if (auto* opcoes = qobject_cast<frm__22_utilitarios*>(d)) {
            // The Exams tab (BERA shown), then its protocols button.
            QTabBar* abas = opcoes->tab__configuracao->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(int(opcoes::ABA_EXAMES)).center());
            EXPECT_TRUE(opcoes->cmd__roteiros->isVisible()) << opcoes->tab__configuracao->currentIndex();
            EXPECT_TRUE(opcoes->cmd__roteiros->isEnabled());
            QTest::mouseClick(opcoes->cmd__roteiros, Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        if (auto* roteiros = qobject_cast<frm__22_roteiros*>(d)) {
            instalado = exames(*roteiros);
            roteiros->mnu__roteiro_importar->trigger();
            // The window reloads its protocol as its opening does.
            ao_fechar = exames(*roteiros);
            return int(QDialog::Rejected);
        }
        if (auto* importar = qobject_cast<frm__22_roteiros_importar*>(d)) {
            const somas_importacao somas = importa_roteiros_na_janela(*importar, script, c.nome);
            antes = somas.antes;
            depois = somas.depois;
            ditas_na_importacao = script.message_texts();
            importou = true;
            script.clear();
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    };
    // The options window, the protocol window it opens, the import window
    // that one opens.
    script.on_modal(janela).on_modal(janela).on_modal(janela);
    frame_->mnu(QStringLiteral("mnu__utilitarios__opcoes"))->trigger();
    ASSERT_TRUE(importou) << "the protocol import window was not reached; opened: "
                          << abertas.join(' ').toStdString() << "; said: " << script.message_texts().join('|').toStdString();
    const QStringList ditas_depois = script.message_texts();
    std::printf("[protocol import] %s | %s | said: %s | sha256 %s -> %s | the protocol window lists %s\n", c.nome,
                c.onde,
                qPrintable(ditas_na_importacao.isEmpty() ? QStringLiteral("nothing")
                                                         : ditas_na_importacao.join(QStringLiteral(" / "))),
                qPrintable(antes), qPrintable(depois), qPrintable(ao_fechar.join(QLatin1Char(' '))));

    ASSERT_EQ(instalado.size(), 2) << instalado.join('|').toStdString();
    // Reloading the installed protocol says nothing: it still loads.
    EXPECT_TRUE(ditas_depois.isEmpty()) << ditas_depois.join('\n').toStdString();
    EXPECT_EQ(ao_fechar, instalado);
    if (c.numero != 0) {
        ASSERT_FALSE(ditas_na_importacao.isEmpty());
        EXPECT_EQ(ditas_na_importacao.front(),
                  standard_error_text(QString::fromLatin1(c.procedimento),
                                      QStringLiteral("frm__22_roteiros_importar"), c.numero,
                                      QString::fromUtf8(c.descricao)));
        EXPECT_EQ(depois, antes) << "the database changed";
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM roteiros WHERE Nome='Limiar'")).toInt(), 0);
        return;
    }
    EXPECT_NE(depois, antes);
    // The imported protocol loads as the protocol window loads it.
    const int32_t id = valor(QStringLiteral("SELECT id_roteiro FROM roteiros WHERE Nome='Limiar'")).toInt();
    ASSERT_GT(id, 0);
    script.clear();
    EXPECT_EQ(gfun__carrega_exames_roteiros(id, 1, g_ondas_roteiro), -1)
        << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(g_ondas_roteiro(1, 1).numero_de_vezes, 2);
    EXPECT_EQ(g_ondas_roteiro(1, 2).numero_de_vezes, 1);
    // An exam whose configuration came without its ear is stored with the
    // ear of its channel, as the windows show it.
    EXPECT_EQ(ouvidos_gravados_do_roteiro(QStringLiteral("Limiar")), QString::fromLatin1(c.gravados));
    if (!c.ouvidos)
        return;

    // The imported protocol applied to Ana Souza's consultation in the
    // acquisition window: chosen in its list, then "Incluir Roteiro"; each
    // trace it adds opens on the ear its exam is set up for.
    frame_->MDIForm_Activate();
    frm__22_cadastro* cadastro = frame_->cadastro();
    ASSERT_NE(cadastro, nullptr);
    cadastro->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
    cadastro->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* aquisicao = frame_->aquisicao();
    ASSERT_NE(aquisicao, nullptr);
    QCoreApplication::processEvents();
    QComboBox* lista = aquisicao->dtc__lista_roteiros;
    ASSERT_TRUE(lista->isEnabled());
    lista->setFocus();
    for (int i = 0; i < lista->count() && lista->currentText() != QLatin1String("Limiar"); ++i)
        QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_EQ(lista->currentText(), QStringLiteral("Limiar"));
    const int antes_do_roteiro = aquisicao->cbo__tracados->count();
    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_incluir_roteiro(*aquisicao));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QStringList ouvidos;
    for (int i = antes_do_roteiro; i < aquisicao->cbo__tracados->count(); ++i) {
        const QString codigo = aquisicao->cbo__tracados->itemText(i);
        // Chosen in the list of the consultation's traces.
        script.clear();
        aquisicao->cbo__tracados->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.message_texts().isEmpty()) << codigo.toStdString() << ": "
                                                      << script.message_texts().join('\n').toStdString();
        EXPECT_EQ(aquisicao->cbo__tracados->currentText().toInt(), codigo.toInt());
        const QAction* e = aquisicao->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"));
        const QAction* d = aquisicao->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"));
        ouvidos << QString(e && e->isChecked() ? QStringLiteral("E") : QString()) +
                       (d && d->isChecked() ? QStringLiteral("D") : QString());
    }
    std::printf("[protocol import] %s | the acquisition window adds %s traces, ears %s\n", c.nome,
                qPrintable(QString::number(aquisicao->cbo__tracados->count() - antes_do_roteiro)),
                qPrintable(ouvidos.join(QLatin1Char(' '))));
    EXPECT_EQ(ouvidos.join(QLatin1Char(' ')), QString::fromLatin1(c.ouvidos));
}

const char* const kExames = "sub__processa_importacao_roteiro_2_0";
const ArquivoRoteiro kCasos[] = {
    {"v20_as_written", "-", "", nullptr, 0, nullptr, "D D D", "'Direito' 'Direito'"},
    // Exam 1 on the left channel (twice), exam 2 on the right, their
    // configuration without an ear.
    {"v20_ear_null", "configuracao_exame.Estimulo_Ouvido = NULL",
     "UPDATE configuracao_exame SET Estimulo_Ouvido=NULL", nullptr, 0, nullptr, "E E D", "'Esquerdo' 'Direito'"},
    {"v20_repeats_null", "roteiros_dados.Numero_de_Vezes = NULL",
     "UPDATE roteiros_dados SET Numero_de_Vezes=NULL WHERE id_roteiro_dados=11", kExames, 94,
     "Invalid use of Null (roteiros_dados.Numero_de_vezes)"},
    // A repeat count that is no whole number: the window would list
    // "[1x]" and "Incluir Roteiro" add two traces, or "[0x]" and an error.
    {"v20_repeats_1_5", "roteiros_dados.Numero_de_Vezes = '1,5'",
     "UPDATE roteiros_dados SET Numero_de_Vezes='1,5' WHERE id_roteiro_dados=11", kExames, 13,
     "Type mismatch (roteiros_dados.Numero_de_vezes)"},
    {"v20_repeats_abc", "roteiros_dados.Numero_de_Vezes = 'abc'",
     "UPDATE roteiros_dados SET Numero_de_Vezes='abc' WHERE id_roteiro_dados=11", kExames, 13,
     "Type mismatch (roteiros_dados.Numero_de_vezes)"},
    // The level version 2.0 always wrote.
    {"v20_level_null", "configuracao_exame.Estimulo_Intensidade = NULL",
     "UPDATE configuracao_exame SET Estimulo_Intensidade=NULL", kExames, 94,
     "Invalid use of Null (Configuracao_Exame.Str_Estimulo)"},
    {"v20_number_null", "roteiros_dados.id_exame = NULL",
     "UPDATE roteiros_dados SET id_exame=NULL WHERE id_roteiro_dados=11", kExames, 94,
     "Invalid use of Null (roteiros_dados.id_exame)"},
    {"v20_number_300", "roteiros_dados.id_exame = 300",
     "UPDATE roteiros_dados SET id_exame=300 WHERE id_roteiro_dados=11", kExames, 9,
     "Subscript out of range (roteiros_dados.id_exame)"},
    {"v20_number_blob", "roteiros_dados.id_exame = X'32'",
     "UPDATE roteiros_dados SET id_exame=X'32' WHERE id_roteiro_dados=11", kExames, 13,
     "Type mismatch (roteiros_dados.id_exame)"},
    {"v20_number_nbsp", "roteiros_dados.id_exame = '2' || U+00A0",
     "UPDATE roteiros_dados SET id_exame='2'||char(160) WHERE id_roteiro_dados=11", kExames, 13,
     "Type mismatch (roteiros_dados.id_exame)"},
    {"v20_type_em_space", "roteiros.id_tipo_exame = '1' || U+2003",
     "UPDATE roteiros SET id_tipo_exame='1'||char(8195)", "fun__importar_roteiro", 13,
     "Type mismatch (roteiros.id_tipo_exame)"},
};

INSTANTIATE_TEST_SUITE_P(roteiros, ProtocolArchiveImport, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
