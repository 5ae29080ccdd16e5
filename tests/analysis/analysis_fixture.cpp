/*
 * Builds the synthetic traces and the throwaway database behind the analysis tests. Knots from
 * vale become samples in tracado, and prepara_tracado writes those into one record of the global
 * g_ondas. On the database side a consultation comes first, then a list row for the trace, then
 * signal rows hanging on the key that the list row returned. g_ondas, g_ini and g_limites_analise
 * outlive a test, so the fixtures empty them again on the way out.
 */
#include "analysis_fixture.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/registry.h"


namespace anatest {

std::vector<float> tracado(int n, const std::vector<No>& nos)
{
    // One element more than n, so that sample i sits at index i; index 0 exists but
    // prepara_tracado skips it.
    std::vector<float> y(size_t(n) + 1, 2048.0f);
    // Written as k + 1 < size because size() - 1 would wrap round for an empty list; with no knots
    // or one, the trace stays flat.
    for (size_t k = 0; k + 1 < nos.size(); ++k) {
        const No a = nos[k], b = nos[k + 1];
        // Both ends are included, so a shared knot is written twice with the same value. Between
        // {555, 2048} and {560, 1048}, sample 557 gets 2048 - 1000 * 2 / 5 = 1648. Neighbouring
        // knots need different sample numbers, since their distance is the divisor, and must lie
        // within 0..n.
        for (int i = a.i; i <= b.i; ++i)
            y[size_t(i)] = a.y + (b.y - a.y) * float(i - a.i) / float(b.i - a.i);
    }
    return y;
}

std::vector<No> vale(int c, float h, float g)
{
    // vale(560, 1000, 250) gives knots at 555, 560 (height 1048) and 565, then the bump at 570
    // (height 2298) and 575.
    std::vector<No> v{{c - 5, 2048.0f}, {c, 2048.0f - h}, {c + 5, 2048.0f}};
    if (g != 0) {
        v.push_back({c + 10, 2048.0f + g});
        v.push_back({c + 15, 2048.0f});
    }
    return v;
}

typ__ondas& prepara_tracado(uint8_t tipo, uint8_t codigo, const std::vector<float>& amostras, uint8_t canal,
                            const QString& estimulo, const QString& fone)
{
    typ__ondas& o = g_ondas(tipo, codigo);
    const int n = int(amostras.size()) - 1;
    // Records count samples from 1, so a vector of 1001 elements fills samples 1 to 1000.
    for (int i = 1; i <= n; ++i) {
        o.sng_sinal(canal, i) = amostras[size_t(i)];
        o.sng_sinal_filtrado(canal, i) = amostras[size_t(i)];
    }
    o.Id_exame = QString::number(codigo);
    o.str_numero_de_amostras = QString::number(n);
    o.Str_Janela_Temporal = QStringLiteral("10ms");
    o.Str_Estimulo = estimulo;
    o.str_tipo_de_fone = fone;
    // Full scales are set for both channels whatever canal is, while samples and offset belong to
    // canal alone; a two-channel trace needs two calls.
    for (int c = 1; c <= 2; ++c) {
        o.Str_Fundo_Escala_Sinal_Aquisitado[size_t(c)] = QStringLiteral("1µV");
        o.Str_Fundo_Escala_Visualizacao_Aquisicao[size_t(c)] = QStringLiteral("1µV");
    }
    o.Sng_Offset_Sinal[canal] = 0;
    o.sng_posicao_inicio_sinal[canal] = o.sng_sinal(canal, 1);
    o.boo_possui_sinal = true;
    return o;
}

void TraceRecordTest::SetUp() { g_ondas.redimensionar(1, 9, 1, 99); }

void TraceRecordTest::TearDown()
{
    g_ondas.apagar();
    g_ini = typ__ini{};
}

void AnalysisDb::SetUp()
{
    // Comes first, so that settings read or written during the installation already go to the file
    // in the temporary folder.
    platform::registro_usar_arquivo(dir_.file(QStringLiteral("Quorvel 2.2.ini")));
    g_ini = typ__ini{};
    g_ini.sng_gerais_tipo_de_fone_eartone_atraso = 0.9f;
    // A fatal failure inside a called function only leaves that function; the macro makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir_.file(QStringLiteral("dados"))));
    ASSERT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    g_ondas.redimensionar(1, 9, 1, 99);
    g_limites_analise.clear();
}

void AnalysisDb::TearDown()
{
    gsub__desconecta_bd();
    g_ondas.apagar();
    g_limites_analise.clear();
    g_ini = typ__ini{};
    platform::registro_usar_arquivo(QString());
}

void AnalysisDb::add_consultation(int consulta)
{
    // Patient 1 is inserted once and shared, so a test may add several consultations.
    if (count(QStringLiteral("paciente"), QStringLiteral("id_paciente=1")) == 0)
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente')"));
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                        "VALUES (?, ?, 1, '2026-12-01')"),
         {consulta, consulta});
}

qint64 AnalysisDb::add_trace(int consulta, int tipo, int exame, int criterio, int faixa)
{
    // The next free key; coalesce turns the NULL maximum of an empty table into 0, so the first
    // row gets 1.
    const qint64 chave =
        scalar(QStringLiteral("SELECT coalesce(max(Id_indice_lista_exames),0)+1 FROM Consulta_Lista_de_exames"))
            .toLongLong();
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa) "
                        "VALUES (?,?,?,?,0,?,?)"),
         {chave, consulta, tipo, exame, criterio, faixa});
    return chave;
}

qint64 AnalysisDb::add_signal(qint64 lista, int canal)
{
    const qint64 id =
        scalar(QStringLiteral("SELECT coalesce(max(Id_Sinais_Aquisitados),0)+1 FROM Consulta_Sinais_aquisitados"))
            .toLongLong();
    // The length 3 is given explicitly because the data starts with a zero byte, at which a plain
    // C string would end.
    exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                        "Id_Canal, Str_Sinal_Aquisitado, Str_Fundo_Escala_Sinal_Aquisitado) VALUES (?,?,?,?,?)"),
         {id, lista, canal, QByteArray("\x00\x08\x00", 3), QStringLiteral("1µV")});
    return id;
}

int32_t AnalysisDb::faixa_adulto(const QString& faixa_estimulo)
{
    return int32_t(scalar(QStringLiteral("SELECT id_faixa FROM Criterio_Analise_Dados WHERE id_criterio_analise=1 "
                                         "AND FaixaEstimulo=?"),
                          {faixa_estimulo})
                       .toLongLong());
}

} // namespace anatest
