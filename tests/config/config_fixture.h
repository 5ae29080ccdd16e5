#pragma once
// A settings store in a temporary folder and freshly built factory values.
#include "../common/test_support.h"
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
        gsub__define_fone_padrao_fabrica(QStringLiteral("E-A-RTONE 3A"));
        gsub__define_pasta_programa_fabrica(dir.path());
        g_ini_fabrica = typ__ini{};
        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        g_ini = typ__ini{};
        gsub__carrega_type_ini();
    }
    void TearDown() override
    {
        platform::registro_usar_arquivo(QString());
        gsub__define_pasta_programa_fabrica(QString());
        gsub__define_fone_padrao_fabrica(QString());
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
