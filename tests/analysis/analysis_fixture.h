#pragma once
// An upgraded database in a temporary folder (with the built-in criteria),
// g_ondas dimensioned for one consultation, and builders of synthetic
// traces whose peaks are known exactly: piecewise-linear dips and bumps on
// the zero line 2048 of the display scale.
#include "common/test_database.h"
#include "common/test_support.h"
#include "acquisition/trace_record.h"
#include "analysis/criteria_limits.h"
#include "platform/prompts.h"

#include <QSqlQuery>
#include <QVariantList>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace anatest {

using testdb::count;
using testdb::exec;
using testdb::scalar;

// A knot of a piecewise-linear trace: display value `y` at sample `i`.
struct No {
    int i;
    float y;
};
// Samples 0..n: 2048 everywhere, joined linearly through the knots (in
// ascending sample order) where they are given.
std::vector<float> tracado(int n, const std::vector<No>& nos);
// A triangular dip of depth `h` and half-width 5 whose lowest point is at
// `c`, followed by a bump of height `g` (half-width 5) from c + 5 to c + 15.
std::vector<No> vale(int c, float h, float g = 0);

// Fills trace (type, code) of g_ondas: n samples in both sample copies of
// `canal`, "10ms", intensity `estimulo`, the transducer, full scale "1µV"
// of channels 1 and 2, offset 0 and first-point height at sample 1.
typ__ondas& prepara_tracado(uint8_t tipo, uint8_t codigo, const std::vector<float>& amostras, uint8_t canal = 1,
                            const QString& estimulo = QStringLiteral("110"),
                            const QString& fone = QStringLiteral("TDH-39"));

// g_ondas dimensioned for one consultation, without a database; the
// settings back to empty afterwards.
class TraceRecordTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The analysis results of trace 1 of an exam type.
    typ__resultados_analise& r(uint8_t tipo) { return g_ondas(tipo, 1).resultados_analise; }
};

class AnalysisDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Patient 1, consultation `consulta`.
    void add_consultation(int consulta);
    // Exam row of a trace; returns Id_indice_lista_exames.
    qint64 add_trace(int consulta, int tipo, int exame, int criterio = 1, int faixa = 1);
    // Signal row of a channel; returns Id_Sinais_Aquisitados.
    qint64 add_signal(qint64 lista, int canal);
    // id_faixa of a range of the built-in adult criterion (criterion 1).
    int32_t faixa_adulto(const QString& faixa_estimulo);

    testsupport::TempDir dir_;
    platform::PromptScript prompts_;
};

} // namespace anatest
