#pragma once
// A fresh QUORVEL.MDB made by the database layer's create and upgrade in a
// temporary data folder, for the entry dialogs, the patient search, the
// requesters and the standard texts; rows are added with bound values.
#include "../common/test_support.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace entryfix {

class EntryDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const;
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // First column of the first row (invalid QVariant when none).
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    int count(const QString& table) const;

    int add_patient(const QString& nome, const QVariant& nascimento = QStringLiteral("1980-05-10"));
    int add_requester(const QString& nome);
    // A consultation with `id_consulta` = the patient's next number.
    int add_consultation(int id_paciente, const QDate& data, int id_clinica = 0);
    void add_trace(int id_indice_consulta, int id_tipo_exame);

    testsupport::TempDir dir;
};

// Program-wide selection and hooks as at start.
void reset_state();

} // namespace entryfix
