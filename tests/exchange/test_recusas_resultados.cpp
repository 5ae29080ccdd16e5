// The analysis results of a 2.0 or a 1.0 archive are written by the rule
// the trace loader reads them by: a row it could not take (a latency "nan"
// or empty, a slot past a trace's) refuses the archive whole through the
// patient import window, with the column named, and the installed database
// keeps every byte; a 2.0 archive the import takes opens with every trace.
#include "arquivo_10_fixture.h"
#include "arquivo_20.h"
#include "exchange_fixture.h"

#include "acquisition/trace_load.h"
#include "acquisition/trace_record.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace extest;

namespace {

const QString kJanela = QStringLiteral("frm__22_cadastro_paciente_importar");

class RecusasResultados : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        ajustes_da_janela();
        QDir().mkpath(dir.file("pendrive"));
    }

    struct importacao {
        QStringList mensagens;
        QString soma_antes, soma_depois;  // SHA-256 of QUORVEL.MDB
    };
    // The operator opens `zip`, ticks its first patient and imports.
    importacao pela_janela(const QString& zip, const std::string& etiqueta)
    {
        importacao r;
        const QString banco = database::database_file(origem);
        frm__22_cadastro_paciente_importar w;
        w.show();
        script.clear();
        script.answer_file(zip);
        QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        EXPECT_GT(w.lvw__importacao_paciente->topLevelItemCount(), 0);
        if (w.lvw__importacao_paciente->topLevelItemCount() > 0) {
            const QRect ret = w.lvw__importacao_paciente->visualItemRect(w.lvw__importacao_paciente->topLevelItem(0));
            QTest::mouseClick(w.lvw__importacao_paciente->viewport(), Qt::LeftButton, {},
                              QPoint(ret.left() + 8, ret.center().y()));
        }
        r.soma_antes = testsupport::sha256_file(banco, (etiqueta + ", before").c_str());
        QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
        r.soma_depois = testsupport::sha256_file(banco, (etiqueta + ", after").c_str());
        r.mensagens = script.message_texts();
        return r;
    }

    // Every imported consultation opened as the records window opens it:
    // the traces that opened (exam type/trace code, "*" with a signal), by
    // consultation, and the messages of the loads.
    QStringList tracados_abertos(QStringList* mensagens)
    {
        QStringList abertos;
        QSqlQuery q = testdb::run("SELECT id_paciente, id_indice_consulta FROM consulta ORDER BY id_indice_consulta");
        script.clear();
        while (q.next()) {
            uint8_t tipo = 0;
            gfun__carrega_exames(int32_t(q.value(0).toInt()), int32_t(q.value(1).toInt()), 1, tipo, g_ondas);
            QStringList codigos;
            for (int t = 1; t <= 3; ++t)
                for (int c = 1; c <= 99; ++c)
                    if (!g_ondas(t, c).Id_exame.isEmpty())
                        codigos << QStringLiteral("%1/%2%3").arg(t).arg(c).arg(g_ondas(t, c).boo_possui_sinal ? "*" : "");
            abertos << q.value(1).toString() + ":" + codigos.join(',');
        }
        *mensagens = script.message_texts();
        return abertos;
    }

    // Refused with `mensagem`, the database byte-equal to what it was `antes`.
    static void recusada_sem_mudanca(const importacao& r, const QString& mensagem, const QString& antes)
    {
        EXPECT_EQ(r.mensagens, (QStringList{mensagem, platform::LoadResString(1096) + QLatin1Char('\t')}));
        EXPECT_EQ(r.soma_depois, r.soma_antes) << "the database changed";
        EXPECT_TRUE(dump_main() == antes);
    }
};

// A 2.0 archive whose result row holds a latency "nan" or empty, or a slot
// past a trace's (the result code 99): refused, nothing written.
TEST_F(RecusasResultados, AVersionTwoArchiveWithAResultTheLoaderCannotTakeIsRefusedWhole)
{
    const auto erro = [](int numero, const char* descricao) {
        return platform::standard_error_text(QStringLiteral("sub__processa_importacao_versao_2_0"), kJanela, numero,
                                             QString::fromLatin1(descricao));
    };
    struct caso {
        const char* nome;
        const char* mudanca;  // on the archive's result of wave 3 of signal 5000
        QString mensagem;     // empty: imported
    };
    const caso casos[] = {
        {"latency nan", "UPDATE consulta_resultados_analise SET latencia='nan' WHERE id_resultado=3",
         erro(13, "Type mismatch (Consulta_Resultados_analise.latencia)")},
        {"slot 99", "UPDATE consulta_resultados_analise SET id_resultado=99 WHERE id_resultado=3",
         erro(9, "Subscript out of range (Consulta_Resultados_analise.Pico_analise)")},
        {"latency empty", "UPDATE consulta_resultados_analise SET latencia=NULL WHERE id_resultado=3",
         erro(94, "Invalid use of Null (Consulta_Resultados_analise.latencia)")},
        {"amplitude empty", "UPDATE consulta_resultados_analise SET amplitude=NULL WHERE id_resultado=3",
         erro(94, "Invalid use of Null (Consulta_Resultados_analise.Amplitude_resultante)")},
        // The signal row's offset or stimulus count empty: the loader's
        // rule for signal rows, as for results.
        {"offset empty", "UPDATE consulta_sinais_aquisitados SET Aquisicao_Offset=NULL WHERE id_sinais_aquisitados=5001",
         erro(94, "Invalid use of Null (Consulta_Sinais_aquisitados.Sng_Offset_Sinal)")},
        {"stimulus count empty",
         "UPDATE consulta_sinais_aquisitados SET Estimulos_Gerados=NULL WHERE id_sinais_aquisitados=5000",
         erro(94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Estimulos_Gerados)")},
        // Trace 2 of the first consultation names a configuration the
        // archive lacks: it could never open, and never becomes 0.
        {"configuration missing",
         "UPDATE consulta_lista_de_exames SET id_configuracao_exame=7 WHERE id_indice_lista_exames=1001",
         erro(3021, "No current record. (Id_Configuracao_Exame=7)")},
        {"as the old program wrote it", "SELECT 1", QString()},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        instala(origem);
        const QString zip = extest20::monta_arquivo_20(dir, [&c](QSqlDatabase& db) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QString::fromLatin1(c.mudanca)));
        });
        const QString antes = dump_main();
        const importacao r = pela_janela(zip, std::string("2.0 archive, ") + c.nome);
        if (!c.mensagem.isEmpty()) {
            recusada_sem_mudanca(r, c.mensagem, antes);
            continue;
        }
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join('\n').toStdString();
        EXPECT_EQ(count("Consulta_Resultados_analise"), 5);
        QStringList mensagens;
        // Ana's two consultations: the first with its BERA trace 1 of two
        // channels and trace 2 never acquired, the second with an MLR trace
        // never acquired.
        EXPECT_EQ(tracados_abertos(&mensagens), (QStringList{"1:1/1*,1/2", "2:2/1"}));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    }
}

// The same in a 1.0 archive, whose results are read by peak code 1 to 14:
// a latency "nan" or empty refuses it; a result code past 14 names no peak
// of a trace and is never written, so that archive comes in.
TEST_F(RecusasResultados, AVersionOneArchiveWithAResultTheLoaderCannotTakeIsRefusedWhole)
{
    const auto erro = [](int numero, const char* descricao) {
        return platform::standard_error_text(QStringLiteral("fun__inclui_Sinais_aquisitados_versao_1_0"),
                                             QStringLiteral("frm__importar"), numero, QString::fromLatin1(descricao));
    };
    struct caso {
        const char* nome;
        arq10::resultado resultado;  // beside the good result of peak 1
        QString mensagem;
        QVariant offset = 0.25;  // of the signal of channel 2
    };
    const caso casos[] = {
        {"latency nan", {.codigo = 3, .latencia = QStringLiteral("nan")}, erro(13, "Type mismatch (Consulta_Resultados_analise.latencia)")},
        {"latency empty", {.codigo = 3, .latencia = QVariant()}, erro(94, "Invalid use of Null (Consulta_Resultados_analise.latencia)")},
        {"result code 99", {.codigo = 99, .latencia = 7.5}, QString()},
        {"offset empty", {.codigo = 3, .latencia = 3.5}, erro(94, "Invalid use of Null (Consulta_Sinais_aquisitados.Sng_Offset_Sinal)"), QVariant()},
    };
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        instala(origem);
        arq10::paciente zeca{7, "Zeca Prado", 1};
        arq10::consulta consulta;
        consulta.arquivo = "PEC00007001.MDB";
        consulta.data = "2002-01-02";
        consulta.exames = {{1, 3, arq10::codigos({9, 12, 0, 1, 15, 8, 1, 0}), arq10::texto_exame(), QVariant()}};
        consulta.sinais = {{1, 1, QByteArray(1500, '\x81')},
                           {.exame = 1, .canal = 2, .amostras = QByteArray(1500, '\x7f'), .offset = c.offset}};
        consulta.resultados = {{.codigo = 1, .latencia = 1.5, .amplitude = 0.25}, c.resultado};
        const QString zip = dir.file(QStringLiteral("pendrive/pacientes v1 %1.zip").arg(++n));
        ASSERT_NO_FATAL_FAILURE(
            arq10::monta_arquivo(dir.file(QStringLiteral("fontes%1").arg(n)), zip, {{7, zeca.nome}}, {zeca}, {consulta}));
        const QString antes = dump_main();
        const importacao r = pela_janela(zip, std::string("1.0 archive, ") + c.nome);
        if (!c.mensagem.isEmpty()) {
            recusada_sem_mudanca(r, c.mensagem, antes);
            continue;
        }
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join('\n').toStdString();
        // Fourteen peaks for the channel with results, none past 14, each
        // one the loader takes.
        EXPECT_EQ(count("Consulta_Resultados_analise"), 14);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Consulta_Resultados_analise WHERE Pico_analise NOT BETWEEN 1 AND 14").toInt(),
                  0);
        QSqlQuery q = testdb::run("SELECT * FROM Consulta_Resultados_analise");
        while (q.next())
            EXPECT_NO_THROW(gsub__confere_resultado_carregavel(q.record()));
    }
}

// Every trace a 1.0 archive brings opens as the records window opens a
// consultation, with its curve and results: 1.0 kept no view state nor
// stimulus range, and the import gives its list rows those a new trace
// starts with.
TEST_F(RecusasResultados, EveryTraceOfAVersionOneArchiveOpensWithItsCurveAndResults)
{
    instala(origem);
    arq10::paciente zeca{7, "Zeca Prado", 1};
    const arq10::consulta consulta = arq10::consulta_de_dois_tracados();
    const QString zip = dir.file(QStringLiteral("pendrive/pacientes v1.zip"));
    ASSERT_NO_FATAL_FAILURE(
        arq10::monta_arquivo(dir.file(QStringLiteral("fontes")), zip, {{7, zeca.nome}}, {zeca}, {consulta}));
    const importacao r = pela_janela(zip, "1.0 archive, every trace opens");
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join('\n').toStdString();
    EXPECT_NE(r.soma_depois, r.soma_antes);

    QStringList mensagens;
    const QStringList abertos = tracados_abertos(&mensagens);
    std::printf("[1.0 traces] opened %s\n", qPrintable(abertos.join(QLatin1Char(' '))));
    EXPECT_EQ(abertos, QStringList{"1:1/1*,1/2*"});
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    // Their curves (750 samples of 1.0 carried to 1000) and results.
    const typ__ondas& primeiro = g_ondas(1, 1);
    EXPECT_EQ(primeiro.sng_sinal(1, 1), float(0x8181));
    EXPECT_EQ(primeiro.sng_sinal(2, 1000), float(0x7f7f));
    EXPECT_EQ(primeiro.resultados_analise.Latencia(1, 5), 5.5f);
    EXPECT_EQ(primeiro.resultados_analise.Amplitude_resultante(1, 5), 0.5f);
    const typ__ondas& segundo = g_ondas(1, 2);
    EXPECT_EQ(segundo.sng_sinal(1, 2), float(0x0820));
    EXPECT_EQ(segundo.Sng_Offset_Sinal[1], -1.5f);
    EXPECT_EQ(segundo.resultados_analise.Latencia(1, 3), 3.25f);
}

} // namespace
