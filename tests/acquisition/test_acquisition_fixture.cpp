/*
 * Builds the bench each acquisition test starts from and takes it down afterwards. SetUp fills the
 * global settings, shortens the protocol waits, installs a database with one consultation and its
 * trace rows, and only then creates the controller over the fixture's port, timer, panel and trace
 * matrix. Its event hooks count or record calls, and one copies the panel into the trace record. A
 * test then points port 1 at a simulator, adjusts the panel and starts a run, reading results back
 * through the query helpers. Settings, timings and the database connection are process-wide, so
 * TearDown has to put them back for the next test.
 */
#include "test_acquisition_fixture.h"

#include "common/test_database.h"
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "device/device_data.h"
#include "device/comunicacao_serial.h"
#include "device/module_protocol.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "common/tempos_rapidos.h"

#include <QDir>
#include <QSqlQuery>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace aquisicao_teste {

void aponta_porta_1(const QString& caminho)
{
    // A failed assertion returns from this helper only: the settings stay as they were and the
    // calling test carries on.
    ASSERT_FALSE(caminho.isEmpty()) << "the module simulator did not start";
    testsupport::configure_no_ports();
    testsupport::configure_port(1, caminho);
    g_ini.byt_gerais_porta_serial = 1;
}

// ---- fixture ----

void AquisicaoFixture::SetUp()
{
    platform::registro_usar_arquivo(dir.file(QStringLiteral("Quorvel 2.2.ini")));
    // No factory transducer chosen: the factory values' own.
    testdb::load_factory(QString(), dir.path());
    // The overrides below must follow this copy, which replaces the whole structure.
    g_ini = g_ini_fabrica;
    gsub__carrega_type_ini();
    g_ini.str_aquisicao_tipo_promediacao = QStringLiteral("validas");
    g_ini.str_aquisicao_filtro_digital = QStringLiteral("NAO");
    g_ini.str_aquisicao_utilizar_escala_automatica = QStringLiteral("NAO");
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("NAO");
    for (auto& e : g_ini.exame)
        e.str_aquisicao_valor_escala_automatica = QStringLiteral("1µV");
    g_boo_modo_ajuste = false;
    g_boo_modo_debug = false;
    define_dados_dispositivo(DadosDispositivo{});

    // The slow waits of the protocol, shortened.
    testsupport::tempos_rapidos();

    // Stops SetUp here if the installation fails, since everything after it needs the database.
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.file(QStringLiteral("dados"))));
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente) VALUES (1, 1, 1)"));
    // Each row reads list key, consultation, exam type, trace, configuration key. Keys do not
    // follow trace order: type 1 has traces 1, 2 and 3 under 10, 11 and 14, with configurations
    // 100, 101 and 104.
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame) VALUES (10, 1, 1, 1, 100), (11, 1, 1, 2, 101), "
                        "(12, 1, 4, 1, 102), (13, 1, 2, 1, 103), (14, 1, 1, 3, 104)"));
    // 'antes' and '1' are markers: a test that still reads them knows the run left the row alone,
    // because a rewrite from the panel below would store a stimulus of 80.
    exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame, Str_Estimulo) "
                        "VALUES (100, 'antes', '1'), (101, 'antes', '1'), (102, 'antes', '1'), (103, 'antes', '1'), (104, 'antes', '1')"));

    ondas.redimensionar(1, 9, 1, 3);
    // Tests change the panel after this point and the run sees it, so both must keep working on
    // the same object.
    controle = std::make_unique<aquisicao::ControleAquisicao>(msc, tmr, painel, ondas);
    controle->contexto.lng_id_indice_consulta = 1;
    controle->eventos.redesenha = [this](const aquisicao::ParametrosRedesenho&) { ++redesenhos; };
    controle->eventos.carrega_listagem = [this](uint8_t, int, int) { ++listagens; };
    // Keeps the order of the calls, so a test can check that the first one locked the window and
    // the last one freed it.
    controle->eventos.habilita_controles = [this](bool e, uint8_t, bool) { habilitacoes << e; };
    // What the parameter panel copies into the trace record.
    controle->eventos.carrega_painel_no_tracado = [this](uint8_t tipo, uint8_t tracado) {
        typ__ondas& o = ondas(tipo, tracado);
        const device::PainelAquisicao& p = painel.estimulo;
        o.Str_Estimulo = QString::number(p.sld__estimulo);
        o.Str_Mascaramento = QString::number(p.sld__mascaramento);
        o.Str_Frequencia = QString::number(p.sld__frequencia_estimulo);
        o.Str_Limite_Ruido = QString::number(p.sld__limite_ruido);
        o.Str_Janela_Temporal = p.cbo__janela_temporal.text;
        // With neither ear selected this also gives "Direito".
        o.Str_Ouvido = p.key_esquerdo && p.key_direito ? QStringLiteral("Ambos")
                       : p.key_esquerdo               ? QStringLiteral("Esquerdo")
                                                      : QStringLiteral("Direito");
        o.Str_Canal_Esquerdo_Fundo_Escala = painel.amplificadores.ganho_esquerdo.text;
        o.Str_Canal_Direito_Fundo_Escala = painel.amplificadores.ganho_direito.text;
        o.str_tipo_de_fone = p.cbo__tipo_de_fone.text;
    };
    painel_bera(100);
}

void AquisicaoFixture::TearDown()
{
    gfun__porta_comunicacao_serial_fechar(msc);
    controle.reset();
    gsub__desconecta_bd();
    // Fresh default structures also undo what a single test changed, such as a resposta_R of 200.
    device::tempos() = device::TemposProtocolo{};
    aquisicao::tempos_aquisicao() = aquisicao::TemposAquisicao{};
    g_ini.byt_gerais_porta_serial = 0;
    platform::registro_usar_arquivo(QString());
    testdb::clear_factory();
}

void AquisicaoFixture::painel_bera(int promediacoes)
{
    // Replaces the whole stimulation block, so a test's own changes to it must come after this
    // call.
    painel.estimulo = device::painel_padrao(device::ABA_CLICK);
    painel.estimulo.key_esquerdo = false;
    painel.estimulo.key_direito = true;
    painel.estimulo.sld__estimulo = 80;
    painel.estimulo.sld__limite_ruido = 100;
    painel.amplificadores = device::amplificadores(QStringLiteral("100µV"), QStringLiteral("100Hz"),
                                                   QStringLiteral("3000Hz"), QStringLiteral("NÃO"),
                                                   QStringLiteral("100µV"), QStringLiteral("100Hz"),
                                                   QStringLiteral("3000Hz"), QStringLiteral("NÃO"));
    // Only the slider's value: the window hands the run nothing else of the
    // averages.
    painel.estimulo.sld__numero_promediacoes = promediacoes;
    painel.cbo__amplitudes = QStringLiteral("1µV");
}

// A channel with several rows keeps the last one read, and a query that fails gives an empty map,
// just as a list without signals does.
QMap<int, QString> AquisicaoFixture::linhas_sinal(int32_t lista) const
{
    QMap<int, QString> m;
    QSqlQuery q(database::cnt_banco());
    q.prepare(QStringLiteral("SELECT Id_Canal, Str_Estimulos_Promediados FROM Consulta_Sinais_aquisitados "
                             "WHERE Id_indice_lista_exames=?"));
    q.addBindValue(lista);
    if (q.exec())
        while (q.next())
            m.insert(q.value(0).toInt(), q.value(1).toString());
    return m;
}

// The marker text tells a missing row from a column that is empty.
QString AquisicaoFixture::texto(const QString& sql) const
{
    QSqlQuery q(sql, database::cnt_banco());
    return q.next() ? q.value(0).toString() : QStringLiteral("<nenhuma linha>");
}

// Returns -1 when no row could be read, which no COUNT(*) can give.
int AquisicaoFixture::contar(const QString& sql) const
{
    QSqlQuery q(sql, database::cnt_banco());
    return q.next() ? q.value(0).toInt() : -1;
}

void AquisicaoFixture::exec(const QString& sql) const
{
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Turns both times into row numbers, finds the lowest sample between them, inclusive, and turns
// its row back into ms. At 50000 samples per second, 4.5 to 8 ms is rows 225 to 400, and a minimum
// at row 300 gives 6 ms. The caller must keep both rows inside the signal.
double AquisicaoFixture::latencia_pico(uint8_t tipo, uint8_t tracado, int canal, double taxa, double de_ms,
                                         double ate_ms) const
{
    const typ__ondas& o = ondas(tipo, tracado);
    // Row r lies r sample periods after the stimulus.
    int melhor = static_cast<int>(de_ms * taxa / 1000);
    // The strict comparison keeps the earliest of equal minima.
    for (int linha = melhor; linha <= static_cast<int>(ate_ms * taxa / 1000); ++linha)
        if (o.sng_sinal(canal, linha) < o.sng_sinal(canal, melhor))
            melhor = linha;
    return melhor * 1000.0 / taxa;
}

} // namespace aquisicao_teste
