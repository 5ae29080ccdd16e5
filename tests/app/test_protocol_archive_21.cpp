// A protocol archive of version 2.1 as this program exports it (the BERA
// protocol "Limiar" of three exams: left ear on channel 1, right ear on
// channel 2, both ears on channel 3), edited by hand, imported as the
// operator imports it with the acquisition window open: Utilitários ›
// Opções, its protocols button, the protocol window's import command. The
// protocol window then lists the imported protocol, and "Incluir Roteiro"
// adds its traces, each played at Start on the ear its list showed (the ear
// byte of the configuration block the module simulator heard). An exam
// whose ear was emptied plays the ear of its channel, and its stored
// configuration row holds that ear; an archive holding
// an exam the acquisition could not use as listed (a both-ears exam without
// its masking, a repeat count that is no whole number, a level or a rate
// left empty) is refused whole, the table and column named, the database
// keeping every byte. A repeat count the exam editor's list does not
// offer (12) stays through "Alterar Exame" and its OK.
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "acquisition/trace_exames.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "exchange/roteiros_troca.h"
#include "options/frm__22_utilitarios.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <cstdio>
#include <map>

using namespace platform;

namespace extest {
bool write_zip(const QString& arquivo, const QList<QPair<QByteArray, QByteArray>>& entradas);
} // namespace extest

namespace {

struct Arquivo21 {
    const char* nome;
    const char* onde;   // what was edited, with the value put there
    QStringList edicao; // statements on the exported archive's database
    // Refused: the error box's number and description (the procedure is the
    // 2.1 exam copy's).
    int numero;
    const char* descricao;
    // Imported: the protocol window's rows ("01[1x] Orelha-Esquerda", ...)
    // and, per trace "Incluir Roteiro" added, the ear keys shown and the ear
    // byte sent at Start ("ED/a").
    const char* listados = nullptr;
    const char* tocados = nullptr;
};
void PrintTo(const Arquivo21& c, std::ostream* os) { *os << c.nome; }

// The configuration row of exam `n` of the exported protocol.
QString configuracao_do_exame(int n)
{
    return QStringLiteral("(SELECT Id_Configuracao_Exame FROM roteiros_dados WHERE id_exame=%1)").arg(n);
}

class Arquivo21Fixture : public AcquisitionFixture {
protected:
    QVariant valor(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec(texto)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The installed protocol "Limiar" of three exams, each on the
    // configuration of a trace the program wrote, exported as the protocol
    // window exports it; then renamed "Rotina", so that the archive's
    // protocol comes in as a new one.
    void instala_e_exporta(const QStringList& edicao)
    {
        QStringList itens;
        int codigo = 0;
        for (int canal : {1, 2, 1})
            ASSERT_EQ(gsub__aquisicao_exame_incluir(1, 1, uint8_t(canal), itens, false, 0, g_ini,
                                                    g_ini.str_gerais_tipo_de_fone, QString()),
                      QString::number(++codigo));
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) "
                                                   "VALUES (2, 'Limiar', 1)")));
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral(
            "INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, Id_Configuracao_Exame, id_canal, "
            "Numero_de_vezes) SELECT Id_Exame, 2, Id_Exame, Id_Configuracao_Exame, Id_Exame, '1' "
            "FROM Consulta_Lista_de_exames")));
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("DELETE FROM Consulta_Lista_de_exames")));
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("UPDATE Configuracao_Exame SET Str_Tipo_Exame='Roteiro'")));
        const char* const ouvidos[] = {"Esquerdo", "Direito", "Ambos"};
        for (int n = 1; n <= 3; ++n)
            ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("UPDATE Configuracao_Exame SET str_ouvido=?, Str_Estimulo=?, "
                                                       "Str_Mascaramento='40' WHERE Id_Configuracao_Exame=") +
                                            configuracao_do_exame(n),
                                        {QString::fromLatin1(ouvidos[n - 1]), QString::number(50 + 10 * n)}));

        const QString banco = arquivos_.file(QStringLiteral("montagem/EX_ROTEIRO_QVR_21.MDB"));
        QDir().mkpath(QFileInfo(banco).path());
        exchange::monta_banco_roteiros(banco, {2});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("roteiro21"));
            db.setDatabaseName(banco);
            EXPECT_TRUE(db.open());
            for (const QString& s : edicao) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
                EXPECT_GT(q.numRowsAffected(), 0) << s.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roteiro21"));
        zip_ = arquivos_.file(QStringLiteral("pendrive/ex_roteiro_21.zip"));
        QDir().mkpath(QFileInfo(zip_).path());
        ASSERT_TRUE(extest::write_zip(zip_, {{exchange::kEntradaRoteiros21, testsupport::read_file(banco)}}));
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("UPDATE roteiros SET Nome='Rotina' WHERE id_roteiro=2")));
    }

    // The protocol window's rows: the number and repeat count, and the ear
    // its properties begin with.
    static QStringList exames(const frm__22_roteiros& r)
    {
        QStringList l;
        for (int i = 0; i < r.lsv__exames_roteiro->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = r.lsv__exames_roteiro->topLevelItem(i);
            l << it->text(0).trimmed() + QLatin1Char(' ') + it->text(2).section(QLatin1Char('|'), 0, 0).trimmed();
        }
        return l;
    }

    // The window opened with the simulator, the installed protocol exported
    // with `edicao` made on the archive.
    void abre_e_exporta(const QStringList& edicao)
    {
        ASSERT_NO_FATAL_FAILURE(abre_janela([&] {
            ASSERT_NO_FATAL_FAILURE(liga_ao_simulador_com_diario(simulador_, diario(), 21));
            g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
            g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
            g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
            for (auto& l : g_mstr_calibracao_fones)
                l = {};
            ASSERT_NO_FATAL_FAILURE(instala_e_exporta(edicao));
        }));
    }

    testsupport::TempDir arquivos_;
    QString zip_;
};

class ProtocolArchive21 : public Arquivo21Fixture, public ::testing::WithParamInterface<Arquivo21> {};

TEST_P(ProtocolArchive21, EachExamIsListedAndPlayedOnTheEarOfItsChannelOrTheArchiveIsRefused)
{
    const Arquivo21& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abre_e_exporta(c.edicao));

    PromptScript script;
    script.answer_file(zip_);
    QString antes, depois;
    QStringList ditas_na_importacao, listados;
    bool importou = false;
    const auto janela = [&](QDialog* d) {
        d->show();
        if (auto* opcoes = qobject_cast<frm__22_utilitarios*>(d)) {
            QTabBar* abas = opcoes->tab__configuracao->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(int(opcoes::ABA_EXAMES)).center());
            EXPECT_TRUE(opcoes->cmd__roteiros->isEnabled());
            QTest::mouseClick(opcoes->cmd__roteiros, Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        if (auto* roteiros = qobject_cast<frm__22_roteiros*>(d)) {
            roteiros->mnu__roteiro_importar->trigger();
            // The imported protocol chosen in the window's list.
            if (roteiros->dtc__lista_roteiros->findText(QStringLiteral("Limiar")) >= 0) {
                script.clear();
                testsupport::escolhe_no_teclado(roteiros->dtc__lista_roteiros, QStringLiteral("Limiar"));
                QCoreApplication::processEvents();
                EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
                listados = exames(*roteiros);
            }
            return int(QDialog::Rejected);
        }
        if (auto* importar = qobject_cast<frm__22_roteiros_importar*>(d)) {
            const somas_importacao somas = importa_roteiros_na_janela(*importar, script, c.nome);
            antes = somas.antes;
            depois = somas.depois;
            ditas_na_importacao = script.message_texts();
            importou = true;
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    };
    script.on_modal(janela).on_modal(janela).on_modal(janela);
    ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__opcoes"));
    ASSERT_TRUE(importou) << script.message_texts().join('|').toStdString();
    std::printf("[protocol import 2.1] %s | %s | said: %s | sha256 %s -> %s | listed: %s\n", c.nome, c.onde,
                qPrintable(ditas_na_importacao.isEmpty() ? QStringLiteral("nothing")
                                                         : ditas_na_importacao.join(QStringLiteral(" / "))),
                qPrintable(antes), qPrintable(depois), qPrintable(listados.join(QStringLiteral(", "))));

    if (c.descricao) {
        ASSERT_FALSE(ditas_na_importacao.isEmpty());
        EXPECT_EQ(ditas_na_importacao.front(),
                  standard_error_text(QStringLiteral("sub__processa_importacao_roteiro_2_1"),
                                      QStringLiteral("frm__22_roteiros_importar"), c.numero,
                                      QString::fromUtf8(c.descricao)));
        EXPECT_EQ(depois, antes) << "the database changed";
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM roteiros WHERE Nome='Limiar'")).toInt(), 0);
        return;
    }
    EXPECT_EQ(ditas_na_importacao, QStringList{LoadResString(8105)});
    EXPECT_EQ(listados.join(QStringLiteral(", ")), QString::fromUtf8(c.listados));
    // What the database keeps of each exam: its configuration row holds an
    // ear, its own or, when the archive left it empty, its channel's, so
    // that every later reader of the row (a report, an export, a
    // consultation the protocol fills) finds the ear the window listed.
    EXPECT_EQ(ouvidos_gravados_do_roteiro(QStringLiteral("Limiar")), QStringLiteral("'Esquerdo' 'Direito' 'Ambos'"));

    // "Incluir Roteiro" with the imported protocol, then Start on each trace
    // it added, as the operator plays them.
    QComboBox* lista = janela_->dtc__lista_roteiros;
    ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(lista, QStringLiteral("Limiar")));
    const int antes_do_roteiro = janela_->cbo__tracados->count();
    script.clear();
    ASSERT_NO_FATAL_FAILURE(clica_incluir_roteiro(*janela_));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QStringList codigos;
    for (int i = antes_do_roteiro; i < janela_->cbo__tracados->count(); ++i)
        codigos << janela_->cbo__tracados->itemText(i);
    QStringList tocados;
    for (const QString& codigo : codigos) {
        ASSERT_NO_FATAL_FAILURE(escolhe_tracado(codigo));
        const QAction* e = janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"));
        const QAction* d = janela_->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"));
        QString tocado = QString(e && e->isChecked() ? QStringLiteral("E") : QString()) +
                         (d && d->isChecked() ? QStringLiteral("D") : QString()) + QLatin1Char('/');
        auto& p = janela_->painel();
        p.definir_valor(p.sld__numero_promediacoes, p.sld__numero_promediacoes.Min);
        script.clear();
        ASSERT_NO_FATAL_FAILURE(clica_iniciar());
        const QList<QList<int>> blocos = testsupport::mensagens_recebidas(diario(), 'C');
        tocado += blocos.isEmpty() || blocos.last().size() < 13 ? QStringLiteral("?") : QString(QChar(blocos.last()[12]));
        tocados << tocado;
    }
    std::printf("[protocol import 2.1] %s | \"Incluir Roteiro\" adds %s, played %s\n", c.nome,
                qPrintable(codigos.join(QLatin1Char(' '))), qPrintable(tocados.join(QLatin1Char(' '))));
    EXPECT_EQ(tocados.join(QLatin1Char(' ')), QString::fromLatin1(c.tocados));
}

const Arquivo21 kCasos[] = {
    {"as_exported", "-", {}, 0, nullptr, "01[1x] Orelha-Esquerda, 02[1x] Orelha-Direita, 03[1x] Orelha-Ambas",
     "E/e D/d ED/a"},
    // The right-ear and both-ears exams without their ear: each plays the
    // ear of its channel, as the protocol window lists it.
    {"ears_empty", "Configuracao_Exame.str_ouvido = '' (exams 2 and 3)",
     {QStringLiteral("UPDATE Configuracao_Exame SET str_ouvido='' WHERE Id_Configuracao_Exame IN ") +
      QStringLiteral("(SELECT Id_Configuracao_Exame FROM roteiros_dados WHERE id_exame IN (2, 3))")},
     0, nullptr, "01[1x] Orelha-Esquerda, 02[1x] Orelha-Direita, 03[1x] Orelha-Ambas", "E/e D/d ED/a"},
    {"ears_null", "Configuracao_Exame.str_ouvido = NULL (every exam)",
     {QStringLiteral("UPDATE Configuracao_Exame SET str_ouvido=NULL")}, 0, nullptr,
     "01[1x] Orelha-Esquerda, 02[1x] Orelha-Direita, 03[1x] Orelha-Ambas", "E/e D/d ED/a"},
    {"repeats_2_0", "roteiros_dados.Numero_de_vezes = ' 2.0 ' (exam 2)",
     {QStringLiteral("UPDATE roteiros_dados SET Numero_de_vezes=' 2.0 ' WHERE id_exame=2")}, 0, nullptr,
     "01[1x] Orelha-Esquerda, 02[2x] Orelha-Direita, 03[1x] Orelha-Ambas", "E/e D/d D/d ED/a"},
    // What "Incluir Roteiro" could not use as listed.
    {"masking_null_both_ears", "Configuracao_Exame.Str_Mascaramento = NULL (exam 3, both ears)",
     {QStringLiteral("UPDATE Configuracao_Exame SET Str_Mascaramento=NULL WHERE Id_Configuracao_Exame=") +
      configuracao_do_exame(3)},
     94, "Invalid use of Null (Configuracao_Exame.Str_Mascaramento)"},
    {"repeats_1_5", "roteiros_dados.Numero_de_vezes = '1,5' (exam 2)",
     {QStringLiteral("UPDATE roteiros_dados SET Numero_de_vezes='1,5' WHERE id_exame=2")}, 13,
     "Type mismatch (roteiros_dados.Numero_de_vezes)"},
    {"repeats_abc", "roteiros_dados.Numero_de_vezes = 'abc' (exam 2)",
     {QStringLiteral("UPDATE roteiros_dados SET Numero_de_vezes='abc' WHERE id_exame=2")}, 13,
     "Type mismatch (roteiros_dados.Numero_de_vezes)"},
    {"repeats_minus_1", "roteiros_dados.Numero_de_vezes = '-1' (exam 2)",
     {QStringLiteral("UPDATE roteiros_dados SET Numero_de_vezes='-1' WHERE id_exame=2")}, 6,
     "Overflow (roteiros_dados.Numero_de_vezes)"},
    {"level_empty", "Configuracao_Exame.Str_Estimulo = '' (exam 2)",
     {QStringLiteral("UPDATE Configuracao_Exame SET Str_Estimulo='' WHERE Id_Configuracao_Exame=") +
      configuracao_do_exame(2)},
     94, "Invalid use of Null (Configuracao_Exame.Str_Estimulo)"},
    // A rate the window could not list nor the exam editor show: an empty
    // text as a null one.
    {"rate_null", "Configuracao_Exame.Str_Frequencia = NULL (exam 2)",
     {QStringLiteral("UPDATE Configuracao_Exame SET Str_Frequencia=NULL WHERE Id_Configuracao_Exame=") +
      configuracao_do_exame(2)},
     94, "Invalid use of Null (Configuracao_Exame.Str_Frequencia)"},
    {"rate_empty", "Configuracao_Exame.Str_Frequencia = '' (exam 2)",
     {QStringLiteral("UPDATE Configuracao_Exame SET Str_Frequencia='' WHERE Id_Configuracao_Exame=") +
      configuracao_do_exame(2)},
     94, "Invalid use of Null (Configuracao_Exame.Str_Frequencia)"},
};

INSTANTIATE_TEST_SUITE_P(roteiros21, ProtocolArchive21, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A repeat count the editor's list does not offer, imported: "Alterar
// Exame" opens on it and OK keeps it, with every value the exam holds.
class ProtocolArchive21Editor : public Arquivo21Fixture {};

TEST_F(ProtocolArchive21Editor, AlterarExameKeepsAnImportedCountOfTwelve)
{
    ASSERT_NO_FATAL_FAILURE(
        abre_e_exporta({QStringLiteral("UPDATE roteiros_dados SET Numero_de_vezes='12' WHERE id_exame=1")}));
    const auto do_exame = [this](const char* coluna) {
        return valor(QStringLiteral("SELECT c.%1 FROM roteiros r JOIN roteiros_dados d ON d.id_roteiro=r.id_roteiro "
                                    "JOIN Configuracao_Exame c ON c.Id_Configuracao_Exame=d.Id_Configuracao_Exame "
                                    "WHERE r.Nome='Limiar' AND d.id_exame=1")
                         .arg(QString::fromLatin1(coluna)))
            .toString();
    };
    const char* const colunas[] = {"Str_Frequencia", "Str_Promediacoes", "Str_Estimulo", "Str_Mascaramento",
                                   "Str_Tipo_de_Fone", "str_ouvido", "Str_Janela_Temporal"};

    PromptScript script;
    script.answer_file(zip_);
    QStringList importados, depois;
    QString vezes_aberto;
    std::map<std::string, QString> antes;
    bool importou = false, gravou = false;
    const auto janela = [&](QDialog* d) {
        d->show();
        if (auto* opcoes = qobject_cast<frm__22_utilitarios*>(d)) {
            QTabBar* abas = opcoes->tab__configuracao->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(int(opcoes::ABA_EXAMES)).center());
            QTest::mouseClick(opcoes->cmd__roteiros, Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        if (auto* roteiros = qobject_cast<frm__22_roteiros*>(d)) {
            roteiros->mnu__roteiro_importar->trigger();
            EXPECT_NO_FATAL_FAILURE(
                testsupport::escolhe_no_teclado(roteiros->dtc__lista_roteiros, QStringLiteral("Limiar")));
            QCoreApplication::processEvents();
            importados = exames(*roteiros);
            for (const char* c : colunas)
                antes[c] = do_exame(c);
            QTreeWidget* lista = roteiros->lsv__exames_roteiro;
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                if (lista->topLevelItem(i)->text(0) == QLatin1String("01[12x]"))
                    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                                      lista->visualItemRect(lista->topLevelItem(i)).center());
            EXPECT_EQ(roteiros->linha_selecionada(), QStringLiteral("01[12x]"));
            roteiros->keys.at(QStringLiteral("key_exame_alterar"))->trigger();
            depois = exames(*roteiros);
            return int(QDialog::Rejected);
        }
        if (auto* importar = qobject_cast<frm__22_roteiros_importar*>(d)) {
            importa_roteiros_na_janela(*importar, script, "repeats_12");
            importou = true;
            return int(QDialog::Rejected);
        }
        if (auto* editor = qobject_cast<frm__22_roteiros_incluir_exame*>(d)) {
            vezes_aberto = editor->cbo__numero_vezes->currentText();
            QTest::mouseClick(editor->cmd__ok, Qt::LeftButton);
            gravou = editor->result() == QDialog::Accepted;
            return editor->result();
        }
        ADD_FAILURE() << d->objectName().toStdString();
        return int(QDialog::Rejected);
    };
    script.on_modal(janela).on_modal(janela).on_modal(janela).on_modal(janela);
    ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__opcoes"));
    ASSERT_TRUE(importou);
    ASSERT_TRUE(gravou) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(8105)});
    const QString vezes = valor(QStringLiteral("SELECT d.Numero_de_vezes FROM roteiros r JOIN roteiros_dados d "
                                               "ON d.id_roteiro=r.id_roteiro WHERE r.Nome='Limiar' AND d.id_exame=1"))
                              .toString();
    std::printf("[protocol import 2.1] repeats_12 | listed %s | the editor opens on \"%s\" | after OK stored %s, "
                "listed %s\n",
                qPrintable(importados.join(QStringLiteral(", "))), qPrintable(vezes_aberto), qPrintable(vezes),
                qPrintable(depois.join(QStringLiteral(", "))));
    EXPECT_EQ(importados.value(0), QStringLiteral("01[12x] Orelha-Esquerda"));
    EXPECT_EQ(vezes_aberto, QStringLiteral("12"));
    EXPECT_EQ(vezes, QStringLiteral("12"));
    EXPECT_EQ(depois, importados);
    for (const char* c : colunas)
        EXPECT_EQ(do_exame(c), antes[c]) << c;

    // "Incluir Roteiro" adds the exam twelve times.
    ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(janela_->dtc__lista_roteiros, QStringLiteral("Limiar")));
    const int antes_do_roteiro = janela_->cbo__tracados->count();
    ASSERT_NO_FATAL_FAILURE(clica_incluir_roteiro(*janela_));
    EXPECT_EQ(janela_->cbo__tracados->count() - antes_do_roteiro, 12 + 1 + 1);
}

} // namespace
