#pragma once
// A program folder, a settings file and a lock file in a temporary folder,
// so that each test starts the main window as on its own machine.
#include "app/opcoes_inicio.h"
#include "common/test_support.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programa() const { return dir_.file(QStringLiteral("programa")); }
    QString registro() const { return dir_.file(QStringLiteral("config/Quorvel 2.2.ini")); }
    QString lock() const { return dir_.file(QStringLiteral("run/quorvel.lock")); }
    QString tmp(const QString& name) const { return dir_.file(name); }
    opcoes_inicio opcoes(const QString& linha = QString());

    // A value of the settings file ("" when missing).
    QString ini(const QString& secao, const QString& chave) const;
    void grava_ini(const QString& secao, const QString& chave, const QString& valor) const;
    // One value of a query on a database file (reads through its own connection).
    QVariant consulta(const QString& banco, const QString& sql, const QVariantList& valores = {}) const;
    void executa(const QString& banco, const QString& sql, const QVariantList& valores = {}) const;

    std::vector<int> encerrados_;
    testsupport::TempDir dir_;
};
