/*
 * Prepares and clears the global state that the options tests share. SetUp points the registry at
 * a file of the test's own before anything reads or writes settings, then installs the database,
 * loads and validates the settings and saves them. TearDown removes the port source, disconnects
 * the database and resets the globals, so nothing leaks into the next test. The two readers fetch
 * stored values from the settings file and the database, not from g_ini.
 */
#include "options_fixture.h"

#include "analysis/criteria_limits.h"
#include "config/config.h"
#include "database/database.h"
#include "options/estado_opcoes.h"
#include "options/opcoes.h"
#include "platform/registry.h"
#include "platform/status_line.h"
#include "records/records_state.h"

namespace opttest {

void OpcoesDb::SetUp()
{
    platform::registro_usar_arquivo(arquivo_registro());
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta_dados()));
    testdb::load_factory(QStringLiteral("TDH-39"), pasta_dados());
    g_ini = typ__ini{};
    gsub__carrega_type_ini();
    gsub__Ler_Registro_Dados();
    g_ini.str_path_banco_dados = pasta_dados();
    gsub__validar_configuracoes_exames(g_ini, g_ini_fabrica);
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    g_byt_estado_opcoes = ESTADO_OPCOES_CARREGANDO;
    g_modulo_ativo = 0;
    g_limites_analise.clear();
    platform::gsub__escreve_status(platform::PAINEL_ESCALA_DB, QString());
    opcoes::define_fonte_portas([] { return QStringLiteral("-1"); });
    // A message box raised during preparation stops the test here, so later message checks start
    // from an empty list.
    ASSERT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
}

void OpcoesDb::TearDown()
{
    opcoes::define_fonte_portas({});
    gsub__desconecta_bd();
    g_limites_analise.clear();
    g_ini = typ__ini{};
    g_modulo_ativo = 0;
    testdb::clear_factory();
    platform::registro_usar_arquivo(QString());
}

QString OpcoesDb::registro(const QString& secao, const QString& nome) const
{
    // The marker tells a missing entry from one stored as an empty text.
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao, nome, QStringLiteral("<ausente>"));
}

QString OpcoesDb::nhl(const QString& fone, const QString& frequencia) const
{
    return scalar(QStringLiteral("SELECT str_NHL FROM Relacao_dB WHERE str_fone_tipo=? AND str_frequencia=?"),
                  {fone, frequencia})
        .toString();
}

} // namespace opttest
