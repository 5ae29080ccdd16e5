// A consultation whose database holds one analysis result the loader cannot
// take (written elsewhere: an empty valley latency, a latency "nan", a slot
// past a trace's), opened as the operator opens it, by the records window's
// acquisition key: that result's trace alone stays closed, one message
// names it, and the other traces of the consultation open with their
// curves and results.
#include "acquisition/trace_exames.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace platform;

namespace {

struct ResultadoDanificado {
    const char* nome;
    int tracado;  // the trace whose result row is damaged
    const char* coluna;
    QVariant valor;
    int numero;
    const char* descricao;
};
void PrintTo(const ResultadoDanificado& c, std::ostream* os) { *os << c.nome; }

class ConsultationWithADamagedResult : public FrameFixture,
                                       public ::testing::WithParamInterface<ResultadoDanificado> {};

TEST_P(ConsultationWithADamagedResult, OnlyTheTraceOfTheDamagedResultStaysClosed)
{
    const ResultadoDanificado& c = GetParam();
    {
        PromptScript script;
        ASSERT_NO_FATAL_FAILURE(abre_aquisicao([&] {
            ASSERT_NO_FATAL_FAILURE(grava_tres_tracados_bera());
            sql(QStringLiteral("UPDATE Consulta_Resultados_analise SET %1=? WHERE Id_Sinais_Aquisitados=?").arg(c.coluna),
                {c.valor, 100 + c.tracado});
            // What the start said (no module data file here) is not the load's.
            script.clear();
        }));
        frm__22_aquisicao* janela = frame_->aquisicao();

        const QString rotulo = QStringLiteral("%1-%2D").arg(c.tracado, 2, 10, QLatin1Char('0')).arg(20 * c.tracado, 3, 10,
                                                                                                   QLatin1Char('0'));
        EXPECT_EQ(script.message_texts(),
                  QStringList{standard_error_text(QStringLiteral("gfun__carrega_exames"), QStringLiteral("bas__aquisicao2"),
                                                  c.numero,
                                                  QString::fromLatin1(c.descricao) + QStringLiteral("; Traçado: [BERA ") +
                                                      rotulo + QLatin1Char(']'),
                                                  true)});
        // The trace list shows the other two, each with its curve and result.
        QStringList listados;
        for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
            listados << janela->lsv__exames->topLevelItem(i)->text(0).trimmed();
        QStringList esperados;
        for (int t = 1; t <= 3; ++t) {
            const typ__ondas& o = g_ondas(1, t);
            if (t == c.tracado) {
                EXPECT_FALSE(o.boo_possui_sinal) << t;
                continue;
            }
            esperados << QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
            EXPECT_TRUE(o.boo_possui_sinal) << t;
            EXPECT_EQ(o.sng_sinal(1, 2), float(0x0820)) << t;
            EXPECT_EQ(o.resultados_analise.Latencia(1, 5), float(5.0 + t)) << t;
            EXPECT_EQ(o.resultados_analise.Latencia_vale(1, 5), float(6.0 + t)) << t;
        }
        EXPECT_EQ(listados, esperados);
        std::printf("[traces] %s: listed %s\n", c.nome, qPrintable(listados.join(QLatin1Char(' '))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    linhas, ConsultationWithADamagedResult,
    ::testing::Values(
        ResultadoDanificado{"empty_valley_latency", 2, "Latencia_vale", QVariant(), 94, "Invalid use of Null (latencia_vale)"},
        ResultadoDanificado{"latency_nan", 1, "Latencia", QStringLiteral("nan"), 13, "Type mismatch (latencia)"},
        ResultadoDanificado{"slot_99", 3, "Pico_analise", 99, 9, "Subscript out of range (Pico_analise)"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
