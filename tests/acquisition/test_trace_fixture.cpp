/*
 * Builds a complete database for each trace test and inserts and reads its rows with plain SQL,
 * apart from the functions being tested. Rows hang together by key: a trace points at its
 * consultation and configuration row, a signal at its trace and a result at its signal. The
 * helpers are therefore called in that order, and add_trace and add_signal return the key the next
 * call needs. The globals g_ini and g_ondas are shared with the tested code and are set afresh for
 * each test.
 */
#include "test_trace_fixture.h"

#include "platform/registry.h"

#include <QSqlRecord>

namespace tracetest {

using testdb::run;

// Takes only the first row and returns an empty map when there is none.
QVariantMap row(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = run(sql, values);
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

// Rows come in rowid order, so two dumps of an unchanged table are equal, and NULL is written out
// to keep it apart from an empty string.
QString dump_table(const QString& table)
{
    QSqlQuery q = run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"), {});
    QString out;
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            out += (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString()) + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

// The order matters: the settings file is redirected into dir_ first, and the factory values are
// loaded before g_ini copies them.
void TraceDb::SetUp()
{
    platform::registro_usar_arquivo(dir_.file(QStringLiteral("Quorvel 2.2.ini")));
    testdb::load_factory(QStringLiteral("TDH-39"), dir_.path());
    g_ini = g_ini_fabrica;
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir_.file(QStringLiteral("dados"))));
    ASSERT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    g_ondas.apagar();
}

// Undoes what would outlive the fixture object and reach the next test, such as a delete procedure
// that a test installed.
void TraceDb::TearDown()
{
    database::set_exam_delete_procedure({});
    gsub__desconecta_bd();
    g_ondas.apagar();
    platform::registro_usar_arquivo(QString());
    testdb::clear_factory();
}

// Consultations can share a patient, so the patient row is inserted only on first use.
void TraceDb::add_consultation(int paciente, int consulta)
{
    if (count(QStringLiteral("paciente"), QStringLiteral("id_paciente=?"), {paciente}) == 0)
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (?, ?)"),
             {paciente, QStringLiteral("Paciente %1").arg(paciente)});
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                        "Id_Ultimo_Tipo_Exame) VALUES (?, ?, ?, '2026-12-01', 0)"),
         {consulta, consulta, paciente});
}

// Builds the row in layers, where a later one replaces an equal column: fixed values, factory
// settings of the type, then the caller's map. The key is set last, so config cannot change it; it
// is one above the highest, or 1 in an empty table.
qint64 TraceDb::add_config(int tipo, const QVariantMap& config)
{
    QVariantMap c;
    c.insert(QStringLiteral("Str_Tipo_Exame"), QStringLiteral("Tracado"));
    c.insert(QStringLiteral("str_ouvido"), QStringLiteral("Esquerdo"));
    c.insert(QStringLiteral("Str_Tipo_de_Fone"), QStringLiteral("TDH-39"));
    const typ__configuracao_exame& e = g_ini_fabrica.exame[tipo];
    for (const campo_canal_exame& campo : g_campos_canal_exame) {
        const QString v = (e.*campo.membro)[1];
        c.insert(QString::fromLatin1(campo.coluna), v.isEmpty() ? QStringLiteral("---") : v);
    }
    for (auto it = config.begin(); it != config.end(); ++it)
        c.insert(it.key(), it.value());
    const qint64 id_config = scalar(QStringLiteral("SELECT coalesce(max(Id_Configuracao_Exame),0)+1 FROM Configuracao_Exame")).toLongLong();
    c.insert(QStringLiteral("Id_Configuracao_Exame"), id_config);
    QStringList marks;
    for (int i = 0; i < c.size(); ++i)
        marks << QStringLiteral("?");
    // QVariantMap is sorted by key, so keys and values come out in the same order and each value
    // meets its column.
    exec(QStringLiteral("INSERT INTO Configuracao_Exame (") + c.keys().join(QLatin1Char(',')) +
             QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
         c.values());
    return id_config;
}

// A configuration row is created even if lista then points the trace elsewhere. The key returned
// is the computed one, so lista must not replace Id_indice_lista_exames.
qint64 TraceDb::add_trace(int consulta, int tipo, int exame, const QVariantMap& config, const QVariantMap& lista)
{
    const qint64 id_config = add_config(tipo, config);
    QStringList marks;
    QVariantMap l;
    const qint64 chave = scalar(QStringLiteral("SELECT coalesce(max(Id_indice_lista_exames),0)+1 FROM Consulta_Lista_de_exames")).toLongLong();
    l.insert(QStringLiteral("Id_indice_lista_exames"), chave);
    l.insert(QStringLiteral("Id_indice_consulta"), consulta);
    l.insert(QStringLiteral("Id_Tipo_Exame"), tipo);
    l.insert(QStringLiteral("Id_Exame"), exame);
    l.insert(QStringLiteral("Id_Configuracao_Exame"), id_config);
    l.insert(QStringLiteral("Id_Criterio_Analise"), 1);
    l.insert(QStringLiteral("Id_faixa"), 2);
    l.insert(QStringLiteral("str_ouvido_visualizado"), QStringLiteral("Esquerdo"));
    for (const char* f : {"boo_checked_lista_exames", "boo_filtro_digital", "boo_linhas_comparacao",
                          "boo_mostrar_raro_frequente"})
        l.insert(QString::fromLatin1(f), 0);
    for (auto it = lista.begin(); it != lista.end(); ++it)
        l.insert(it.key(), it.value());
    for (int i = 0; i < l.size(); ++i)
        marks << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (") + l.keys().join(QLatin1Char(',')) +
             QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
         l.values());
    return chave;
}

// Keys rise over the whole table and not per trace, which the cascade test relies on when its
// trigger blocks keys above 2.
qint64 TraceDb::add_signal(qint64 lista, const SignalRow& s)
{
    const qint64 id = scalar(QStringLiteral("SELECT coalesce(max(Id_Sinais_Aquisitados),0)+1 FROM Consulta_Sinais_aquisitados")).toLongLong();
    exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                        "Id_Canal, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, Str_Estimulos_Gerados, "
                        "Str_Estimulos_Promediados, Sng_Offset_Sinal, Str_Fundo_Escala_Sinal_Aquisitado, "
                        "Str_Fundo_Escala_Visualizacao_Aquisicao) VALUES (?,?,?,?,?,?,?,?,?,?)"),
         {id, lista, s.canal, s.bytes, s.numero_bytes, s.gerados, s.promediados, s.offset, s.escala,
          s.escala_visualizacao});
    return id;
}

// The last three columns are derived: latency 1.0 and amplitude 0.5 store 1.5, 0.25 and 0.625.
void TraceDb::add_result(qint64 sinal, int canal, int pico, int analise, double latencia, double amplitude)
{
    exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, Pico_analise, "
                        "Analise, Latencia, Amplitude_resultante, Latencia_vale, Amplitude_vale, Amplitude_pico) "
                        "VALUES (?,?,?,?,?,?,?,?,?)"),
         {sinal, canal, pico, analise, latencia, amplitude, latencia + 0.5, amplitude - 0.25, amplitude + 0.125});
}

// Packs each value into three bytes, highest first: 1, 2, 3 become 00 00 01 00 00 02 00 00 03.
// Only the low 24 bits are kept, so 16777216 would become 0.
QByteArray TraceDb::samples3(const std::vector<int>& values)
{
    QByteArray b;
    for (int x : values) {
        b.append(char(uint8_t(x >> 16)));
        b.append(char(uint8_t(x >> 8)));
        b.append(char(uint8_t(x)));
    }
    return b;
}

} // namespace tracetest
