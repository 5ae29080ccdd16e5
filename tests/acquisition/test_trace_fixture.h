#pragma once
// A consultation database in a temporary folder (created and upgraded by
// the database layer), factory settings in g_ini and g_ini_fabrica, and
// helpers that write traces, signals and results straight into the tables
// so that the code under test is checked against rows it did not write.
#include "common/test_database.h"
#include "common/test_support.h"
#include "acquisition/trace_record.h"
#include "config/config.h"
#include "database/database.h"
#include "platform/prompts.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tracetest {

using testdb::count;
using testdb::exec;
using testdb::scalar;
// One row as column -> value (empty map when none).
QVariantMap row(const QString& sql, const QVariantList& values = {});
// Every row of a table, as text, for before/after comparisons.
QString dump_table(const QString& table);

// A signal row to write.
struct SignalRow {
    int canal = 1;
    QByteArray bytes;
    QVariant numero_bytes = QStringLiteral("3");
    QString gerados = QStringLiteral("2100");
    QString promediados = QStringLiteral("2000");
    QVariant offset = 0.0;
    QString escala = QStringLiteral("1µV");
    QVariant escala_visualizacao = QStringLiteral("1µV");
};

class TraceDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Patient `paciente` with consultation `consulta`.
    void add_consultation(int paciente, int consulta);
    // A trace of consultation `consulta`: its configuration row from the
    // factory configuration of the exam type (channel 1), overridden by
    // `config`, and its list row overridden by `lista`. Returns the list key.
    // A Configuracao_Exame row as add_trace writes it; returns its key.
    qint64 add_config(int tipo, const QVariantMap& config = {});
    qint64 add_trace(int consulta, int tipo, int exame, const QVariantMap& config = {},
                     const QVariantMap& lista = {});
    // Returns the signal key.
    qint64 add_signal(qint64 lista, const SignalRow& s);
    void add_result(qint64 sinal, int canal, int pico, int analise, double latencia, double amplitude);

    // Three-byte text of the given values.
    static QByteArray samples3(const std::vector<int>& values);

    testsupport::TempDir dir_;
    platform::PromptScript prompts_;
};

} // namespace tracetest
