#pragma once
// An upgraded database and a settings file in a temporary folder, the
// settings loaded and validated as the start-up does and written once, so that a
// test can compare the file byte for byte; scripted prompts; no serial
// port unless a test installs a list.
#include "common/test_database.h"
#include "common/test_support.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace opttest {

using testdb::count;
using testdb::exec;
using testdb::scalar;

class OpcoesDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString pasta_dados() const { return dir_.file(QStringLiteral("dados")); }
    QString arquivo_registro() const { return dir_.file(QStringLiteral("Quorvel 2.2.ini")); }
    QByteArray bytes_registro() const { return testsupport::read_file(arquivo_registro()); }
    // A value as the settings file holds it.
    QString registro(const QString& secao, const QString& nome) const;
    QString nhl(const QString& fone, const QString& frequencia) const;

    testsupport::TempDir dir_;
    platform::PromptScript prompts_;
};

inline QString res(int n) { return platform::LoadResString(n); }

} // namespace opttest
