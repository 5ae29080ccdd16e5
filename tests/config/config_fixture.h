#pragma once
// A settings store in a temporary folder and freshly built factory values.
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/config.h"
#include "platform/prompts.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::registro_usar_arquivo(ini_file());
        testdb::load_factory(QStringLiteral("E-A-RTONE 3A"), dir.path());
        g_ini = typ__ini{};
        gsub__carrega_type_ini();
    }
    void TearDown() override
    {
        platform::registro_usar_arquivo(QString());
        testdb::clear_factory();
    }
    QString ini_file() const { return dir.file(QStringLiteral("Quorvel 2.2.ini")); }

    testsupport::TempDir dir;
};

// Settings of the store written directly, as another program (or an older
// version) would have left them.
inline void grava(const QString& secao, const QString& chave, const QString& valor)
{
    ASSERT_TRUE(platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao, chave, valor));
}
inline QString le(const QString& secao, const QString& chave)
{
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao, chave, QStringLiteral("<ausente>"));
}
