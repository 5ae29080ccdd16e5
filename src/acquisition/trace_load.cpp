#include "acquisition/trace_load.h"

#include "acquisition/signal_encoding.h"
#include "config/exam_types.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QHash>
#include <QPair>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

const QString QRY_TABELA = QStringLiteral("qry_tabela");
const QString QRY_TABELA_AUX = QStringLiteral("qry_tabela_aux");
const QString QRY_TABELA_AUX2 = QStringLiteral("qry_tabela_aux2");

filtro_digital_procedimento& filtro_instalado()
{
    static filtro_digital_procedimento f;
    return f;
}

// The configuration columns after Str_Mascaramento, in their order.
struct coluna_configuracao {
    const char* coluna;
    QString typ__ondas::*campo;
};
const coluna_configuracao COLUNAS_CONFIGURACAO[] = {
    {"Str_Paradigma", &typ__ondas::Str_Paradigma},
    {"Str_Tipo_Estimulo", &typ__ondas::Str_Tipo_Estimulo},
    {"Str_Click_Polaridade", &typ__ondas::Str_Click_Polaridade},
    {"str_click_duracao", &typ__ondas::str_click_duracao},
    {"Str_Trapezio_Polaridade", &typ__ondas::Str_Trapezio_Polaridade},
    {"Str_Trapezio_Duracao", &typ__ondas::Str_Trapezio_Duracao},
    {"Str_Trapezio_Subida", &typ__ondas::Str_Trapezio_Subida},
    {"Str_Trapezio_descida", &typ__ondas::Str_Trapezio_descida},
    {"Str_Trapezio_Plato", &typ__ondas::Str_Trapezio_Plato},
    {"Str_Tom_Envoltoria", &typ__ondas::Str_Tom_Envoltoria},
    {"Str_Tom_Polaridade", &typ__ondas::Str_Tom_Polaridade},
    {"Str_Tom_Frequencia", &typ__ondas::Str_Tom_Frequencia},
    {"Str_Tom_Ciclos", &typ__ondas::Str_Tom_Ciclos},
    {"Str_Tom_Subida", &typ__ondas::Str_Tom_Subida},
    {"Str_Tom_Descida", &typ__ondas::Str_Tom_Descida},
    {"Str_Tom_Plato", &typ__ondas::Str_Tom_Plato},
    {"Str_Tom_Raro_Envoltoria", &typ__ondas::Str_Tom_Raro_Envoltoria},
    {"Str_Tom_Raro_Frequencia", &typ__ondas::Str_Tom_Raro_Frequencia},
    {"Str_Tom_Raro_Ciclos", &typ__ondas::Str_Tom_Raro_Ciclos},
    {"Str_Tom_Raro_Subida", &typ__ondas::Str_Tom_Raro_Subida},
    {"Str_Tom_Raro_Descida", &typ__ondas::Str_Tom_Raro_Descida},
    {"Str_Tom_Raro_Plato", &typ__ondas::Str_Tom_Raro_Plato},
    {"Str_Tom_Freq_Envoltoria", &typ__ondas::Str_Tom_Freq_Envoltoria},
    {"Str_Tom_Freq_Frequencia", &typ__ondas::Str_Tom_Freq_Frequencia},
    {"Str_Tom_Freq_Ciclos", &typ__ondas::Str_Tom_Freq_Ciclos},
    {"Str_Tom_Freq_Subida", &typ__ondas::Str_Tom_Freq_Subida},
    {"Str_Tom_Freq_Descida", &typ__ondas::Str_Tom_Freq_Descida},
    {"Str_Tom_Freq_Plato", &typ__ondas::Str_Tom_Freq_Plato},
    {"Str_Tom_Raro_Freq_Polaridade", &typ__ondas::Str_Tom_Raro_Freq_Polaridade},
    {"Str_Canal_Esquerdo_Fundo_Escala", &typ__ondas::Str_Canal_Esquerdo_Fundo_Escala},
    {"Str_Canal_Esquerdo_Filtro_Passa_Altas", &typ__ondas::Str_Canal_Esquerdo_Filtro_Passa_Altas},
    {"Str_Canal_Esquerdo_Filtro_Passa_Baixas", &typ__ondas::Str_Canal_Esquerdo_Filtro_Passa_Baixas},
    {"Str_Canal_Esquerdo_Filtro_Notch", &typ__ondas::Str_Canal_Esquerdo_Filtro_Notch},
    {"Str_Canal_Direito_Fundo_Escala", &typ__ondas::Str_Canal_Direito_Fundo_Escala},
    {"Str_Canal_Direito_Filtro_Passa_Altas", &typ__ondas::Str_Canal_Direito_Filtro_Passa_Altas},
    {"Str_Canal_Direito_Filtro_Passa_Baixas", &typ__ondas::Str_Canal_Direito_Filtro_Passa_Baixas},
    {"Str_Canal_Direito_Filtro_Notch", &typ__ondas::Str_Canal_Direito_Filtro_Notch},
    {"Str_Canal_3_Fundo_Escala", &typ__ondas::Str_Canal_3_Fundo_Escala},
    {"Str_Canal_3_Filtro_Passa_Altas", &typ__ondas::Str_Canal_3_Filtro_Passa_Altas},
    {"Str_Canal_3_Filtro_Passa_Baixas", &typ__ondas::Str_Canal_3_Filtro_Passa_Baixas},
    {"Str_Canal_3_Filtro_Notch", &typ__ondas::Str_Canal_3_Filtro_Notch},
    {"Str_Canal_4_Fundo_Escala", &typ__ondas::Str_Canal_4_Fundo_Escala},
    {"Str_Canal_4_Filtro_Passa_Altas", &typ__ondas::Str_Canal_4_Filtro_Passa_Altas},
    {"Str_Canal_4_Filtro_Passa_Baixas", &typ__ondas::Str_Canal_4_Filtro_Passa_Baixas},
    {"Str_Canal_4_Filtro_Notch", &typ__ondas::Str_Canal_4_Filtro_Notch},
    {"Str_Limite_Ruido", &typ__ondas::Str_Limite_Ruido},
    {"Str_Janela_Temporal", &typ__ondas::Str_Janela_Temporal},
};
static_assert(std::size(COLUNAS_CONFIGURACAO) == 47);

// Null as the loader meets a value once it is stored: the driver binds a
// null byte array or text as NULL, and SQLite hands a zero-length blob
// over as a null byte array, though Qt 6 calls neither QVariant null. A
// check run on the values an import is about to bind must see them so.
bool nulo_armazenado(const QVariant& v)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isNull();
    if (v.typeId() == QMetaType::QString)
        return v.toString().isNull();
    return false;
}

[[noreturn]] void uso_invalido_de_nulo()
{
    throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
}

// An error of the value of `coluna`, the column named in its description,
// so that the one message of a load (and an import's refusal) says which
// value could not be taken.
template <class Le>
auto nomeado(const QString& coluna, const Le& le)
{
    try {
        return le();
    } catch (const platform::RuntimeError& e) {
        throw platform::RuntimeError(e.number, QStringLiteral("%1 (%2)").arg(e.description(), coluna));
    }
}
// The same, the name (`prefixo` and `coluna`) made only for an error: the
// imports judge every trace by it.
template <class Le>
auto nomeado(const QString& prefixo, const char* coluna, const Le& le)
{
    try {
        return le();
    } catch (const platform::RuntimeError& e) {
        throw platform::RuntimeError(e.number,
                                     QStringLiteral("%1 (%2%3)").arg(e.description(), prefixo, QLatin1String(coluna)));
    }
}
// A stored whole number (a key, a channel, a code) as the system's CLng
// takes it: null is error 94, a text that reads as no number or as "nan"
// error 13, an infinity or a value beyond a Long error 6.
int32_t inteiro_armazenado(const QVariant& v)
{
    if (nulo_armazenado(v))
        uso_invalido_de_nulo();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::isnan(d))
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return vb::CLng(d);
}
uint8_t byte_armazenado(const QVariant& v)
{
    const int32_t n = inteiro_armazenado(v);
    if (n < 0 || n > 255)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return uint8_t(n);
}
// A whole number of a column that the loads' SQL matches (a trace's type
// and code, a protocol exam's number): null is error 94, a value SQLite
// keeps as no whole number (gfun__inteiro_sql) error 13, one beyond a Long
// error 6.
int32_t inteiro_sql_armazenado(const QVariant& v)
{
    if (nulo_armazenado(v))
        uso_invalido_de_nulo();
    const std::optional<int64_t> n = gfun__inteiro_sql(v);
    if (!n)
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    if (*n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return int32_t(*n);
}
int64_t inteiro(const database::Recordset& rs, const QString& coluna)
{
    return nomeado(coluna, [&] { return inteiro_armazenado(rs.value(coluna)); });
}

// A column copied without a null test, named in the error.
QString texto_nomeado(const QVariant& v, const QString& nome)
{
    if (nulo_armazenado(v))
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null (%1)").arg(nome));
    return v.toString();
}

// The columns of a trace's list row and configuration row (one joined row
// in the loader, two rows before an import stores them) through `valor`
// (column, always a name of the code's own -> value, null for a column the
// rows lack). An error names the column, after `lista` or `configuracao`
// (the table and a dot when the rows are judged apart; empty in the
// loader).
template <class Valor>
struct LeitorTracado {
    const Valor& valor;
    QString lista, configuracao;

    QVariant obrigatorio(const QString& prefixo, const char* coluna) const
    {
        const QVariant v = valor(coluna);
        if (nulo_armazenado(v))
            throw platform::RuntimeError(94,
                                         QStringLiteral("Invalid use of Null (%1%2)").arg(prefixo, QLatin1String(coluna)));
        return v;
    }
    QString texto_lista(const char* coluna) const { return obrigatorio(lista, coluna).toString(); }
    QString texto_configuracao(const char* coluna) const { return obrigatorio(configuracao, coluna).toString(); }
    int32_t inteiro_lista(const char* coluna) const
    {
        return nomeado(lista, coluna, [&] { return inteiro_armazenado(valor(coluna)); });
    }
    // A whole number the loads' SQL finds the row by.
    int32_t inteiro_sql_lista(const char* coluna) const
    {
        return nomeado(lista, coluna, [&] { return inteiro_sql_armazenado(valor(coluna)); });
    }
    // Yes/no columns hold -1 or 0; the store had no null for them.
    bool sim_nao(const char* coluna) const { return valor(coluna).toLongLong() != 0; }
    // A text the loader takes as it is, empty when null.
    QString livre(const char* coluna) const
    {
        const QVariant v = valor(coluna);
        return nulo_armazenado(v) ? QString(QLatin1String("")) : v.toString();
    }
};
template <class Valor>
LeitorTracado<Valor> leitor_tracado(const Valor& valor, const QString& lista = {}, const QString& configuracao = {})
{
    return LeitorTracado<Valor>{valor, lista, configuracao};
}
auto valor_de(const database::Recordset& rs)
{
    return [&rs](const char* c) { return rs.value(QLatin1String(c)); };
}

// A marker position: the default place of the line when the column is
// empty, "0" or null.
template <class Valor>
QString posicao_linha(const LeitorTracado<Valor>& l, int linha)
{
    static const char* const kColunas[] = {"str_posicao_X_linha_1", "str_posicao_X_linha_2", "str_posicao_X_linha_3",
                                           "str_posicao_X_linha_4", "str_posicao_X_linha_5", "str_posicao_X_linha_6",
                                           "str_posicao_X_linha_7", "str_posicao_X_linha_8"};
    const QString t = l.livre(kColunas[linha - 1]);
    if (t.isEmpty() || t == QLatin1String("0"))
        return linha == 1 ? QStringLiteral("200") : linha == 2 ? QStringLiteral("449") : QStringLiteral("798");
    return t;
}

// The exam types a consultation's load reads: 1 .. rows of Tipo_Exame - 1.
int ultimo_tipo_carregado()
{
    gfun__Abre_Tabela(QRY_TABELA_AUX, QStringLiteral("SELECT * FROM Tipo_Exame ORDER BY id_Tipo_Exame ASC"));
    const int linhas = database::recordset(QRY_TABELA_AUX).record_count();
    if (linhas < 1)
        throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return linhas - 1;
}

// The trace code of a list row: an element of the trace array (1 .. 99).
template <class Valor>
uint8_t codigo_tracado(const LeitorTracado<Valor>& l)
{
    // The signal rows and a one-trace load find the trace by this code as
    // SQL compares it: one only Qt's conversion reads (digits beside a
    // no-break space, a blob) would be listed without its curve.
    const int32_t codigo = l.inteiro_sql_lista("Id_Exame");
    if (codigo < 1 || codigo > 99)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range (%1Id_Exame)").arg(l.lista));
    return uint8_t(codigo);
}

template <class Valor>
void le_configuracao(typ__ondas& o, const LeitorTracado<Valor>& l);

// The list and configuration columns of trace `codigo` into `o`, as every
// load reads them, and its label.
template <class Valor>
void le_tracado(typ__ondas& o, uint8_t codigo, const LeitorTracado<Valor>& l)
{
    o.Id_exame = QString::number(codigo);
    o.resultados_analise.id_criterio_analise = l.inteiro_lista("Id_Criterio_Analise");
    o.resultados_analise.id_faixa = l.inteiro_lista("Id_faixa");
    o.Str_Ouvido = l.texto_configuracao("Str_Ouvido");
    o.boo_checked_lista_exames = l.sim_nao("boo_checked_lista_exames");
    o.boo_filtro_digital = l.sim_nao("boo_filtro_digital");
    o.boo_mostrar_raro_frequente = l.sim_nao("boo_mostrar_raro_frequente");
    o.boo_linhas_comparacao = l.sim_nao("boo_linhas_comparacao");
    QString* linhas[] = {&o.str_posicao_X_linha_1, &o.str_posicao_X_linha_2, &o.str_posicao_X_linha_3,
                         &o.str_posicao_X_linha_4, &o.str_posicao_X_linha_5, &o.str_posicao_X_linha_6,
                         &o.str_posicao_X_linha_7, &o.str_posicao_X_linha_8};
    for (int k = 1; k <= 8; ++k)
        *linhas[k - 1] = posicao_linha(l, k);
    o.Str_Ouvido_visualizado = l.texto_lista("Str_Ouvido_visualizado");
    o.str_Observacao_tracado = l.livre("str_Observacao_tracado");
    le_configuracao(o, l);
    o.str_rotulo_tracado = vb::Format(codigo, QStringLiteral("00")) + QLatin1Char('-') +
                           (vb::IsNumeric(o.Str_Estimulo) ? vb::Format(vb::CDbl(o.Str_Estimulo), QStringLiteral("000"))
                                                          : o.Str_Estimulo) +
                           o.Str_Ouvido.left(1);
}

// A signal row's columns beside its samples, as the loader takes them, by
// the one rule the imports also check their signal rows by
// (gsub__confere_sinal_carregavel): the stimulus counts of the channels
// that keep them, the offset, the full scales.
struct SinalLido {
    QString gerados, promediados;  // empty for the channels that keep none
    float offset;
    QString fundo_escala, fundo_escala_vista;
};

template <class Valor>
SinalLido sinal_lido(const Valor& valor, uint8_t canal, uint8_t tipo, const QString& tabela = {})
{
    // A row judged before it is stored is named by its table too.
    const auto texto = [&](const char* coluna) {
        return nomeado(tabela, coluna, [&] {
            const QVariant v = valor(QLatin1String(coluna));
            if (nulo_armazenado(v))
                uso_invalido_de_nulo();
            return v.toString();
        });
    };
    SinalLido x;
    // Channels 3 to 6 keep their counts only in the exams that record them.
    const bool pares = (tipo == EXAME_P300 || tipo == EXAME_MMN) && canal >= 3 && canal <= 6;
    if (canal == 1 || canal == 2 || pares)
        x.gerados = texto("Str_Estimulos_Gerados");
    if (pares)
        x.promediados = texto("Str_Estimulos_Promediados");
    x.offset = nomeado(tabela, "Sng_Offset_Sinal",
                       [&] { return gfun__simples_armazenado(valor(QLatin1String("Sng_Offset_Sinal"))); });
    x.fundo_escala = texto("Str_Fundo_Escala_Sinal_Aquisitado");
    const QString vista = valor(QLatin1String("Str_Fundo_Escala_Visualizacao_Aquisicao")).toString();
    x.fundo_escala_vista = vista.isEmpty() ? x.fundo_escala : vista;
    return x;
}

// A stored analysis result as the loader takes it, each column by the one
// rule the imports also check their rows by (gsub__confere_resultado_carregavel):
// a value it cannot take is the loader's error, with the column named.
struct ResultadoLido {
    int32_t canal;
    int slot;
    uint8_t analise;
    float latencia, amplitude_resultante, amplitude_pico, latencia_vale, amplitude_vale;
};

template <class Valor>
ResultadoLido resultado_lido(const Valor& valor, const QString& tabela = {})
{
    const auto coluna = [&valor, &tabela](const char* nome, const auto& converte) {
        return nomeado(tabela, nome, [&] { return converte(valor(QLatin1String(nome))); });
    };
    const auto medida = [](const QVariant& v) { return gfun__simples_armazenado(v); };
    ResultadoLido x;
    x.slot = coluna("Pico_analise", [](const QVariant& v) {
        const int32_t slot = inteiro_armazenado(v);
        if (slot < 0 || slot >= NUM_SLOTS_ANALISE)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        return int(slot);
    });
    x.analise = coluna("Analise", byte_armazenado);
    x.canal = coluna("Id_canal", inteiro_armazenado);
    // Every writer stores a measure it did not take as 0: an empty one is
    // a damaged row, as any other column copied without a null test.
    x.latencia = coluna("latencia", medida);
    x.amplitude_resultante = coluna("Amplitude_resultante", medida);
    x.amplitude_pico = coluna("Amplitude_pico", medida);
    x.latencia_vale = coluna("latencia_vale", medida);
    x.amplitude_vale = coluna("Amplitude_vale", medida);
    return x;
}

void poe_resultado(typ__resultados_analise& r, uint8_t canal, const ResultadoLido& x)
{
    r.Analise(canal, x.slot) = x.analise;
    r.Latencia(canal, x.slot) = x.latencia;
    r.Amplitude_resultante(canal, x.slot) = x.amplitude_resultante;
    r.Amplitude_pico(canal, x.slot) = x.amplitude_pico;
    r.Latencia_vale(canal, x.slot) = x.latencia_vale;
    r.Amplitude_vale(canal, x.slot) = x.amplitude_vale;
}

// The analysis results of a whole consultation, read once, by signal row
// (the loader of a full consultation; one statement instead of one per
// channel). A row the loader cannot take is kept as its signal's error,
// raised when that signal's trace loads: it costs that trace alone.
struct ResultadosSinal {
    std::vector<ResultadoLido> lidos;
    std::optional<platform::RuntimeError> erro;
};
using ResultadosConsulta = QHash<qlonglong, ResultadosSinal>;

ResultadosConsulta le_resultados_consulta(int32_t paciente, int32_t consulta)
{
    ResultadosConsulta r;
    gfun__Abre_Tabela(QRY_TABELA_AUX2,
                      QStringLiteral("SELECT r.* FROM ((Consulta_Resultados_analise r INNER JOIN Consulta_Sinais_aquisitados s "
                                     "ON r.Id_Sinais_Aquisitados = s.Id_Sinais_Aquisitados) "
                                     "INNER JOIN Consulta_Lista_de_exames l ON s.Id_indice_lista_exames = l.Id_indice_lista_exames) "
                                     "INNER JOIN Consulta c ON l.Id_indice_consulta = c.Id_indice_consulta "
                                     "WHERE c.Id_paciente=? AND c.Id_indice_consulta=? "
                                     "ORDER BY r.Id_Sinais_Aquisitados, r.Id_canal, r.Pico_analise"),
                      {paciente, consulta});
    database::Recordset& rs = database::recordset(QRY_TABELA_AUX2);
    if (!rs.is_open())
        return r;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        // The join matched it to a signal row: the key is that row's.
        ResultadosSinal& sinal = r[qlonglong(rs.integer(QStringLiteral("Id_Sinais_Aquisitados")))];
        if (sinal.erro)
            continue;
        try {
            sinal.lidos.push_back(resultado_lido([&rs](const QString& c) { return rs.value(c); }));
        } catch (const platform::RuntimeError& e) {
            sinal.erro = e;
        }
    }
    gsub__fecha_tabela(QRY_TABELA_AUX2);
    return r;
}

void carrega_resultados(typ__ondas& o, int64_t id_sinal, uint8_t canal, const ResultadosConsulta* lidos)
{
    typ__resultados_analise& r = o.resultados_analise;
    if (lidos) {
        const auto it = lidos->constFind(qlonglong(id_sinal));
        if (it == lidos->constEnd())
            return;
        if (it->erro)
            throw *it->erro;
        for (const ResultadoLido& x : it->lidos)
            if (x.canal == canal)
                poe_resultado(r, canal, x);
        return;
    }
    // Every row of the signal, as the whole consultation's load reads them:
    // one of them the loader cannot take fails the trace in both loads.
    gfun__Abre_Tabela(QRY_TABELA_AUX2,
                      QStringLiteral("SELECT * from Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=? "
                                     "ORDER BY id_canal, pico_analise"),
                      {qlonglong(id_sinal)});
    database::Recordset& rs = database::recordset(QRY_TABELA_AUX2);
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        const ResultadoLido x = resultado_lido([&rs](const QString& c) { return rs.value(c); });
        if (x.canal == canal)
            poe_resultado(r, canal, x);
    }
    gsub__fecha_tabela(QRY_TABELA_AUX2);
}

void carrega_sinal(typ__ondas& o, uint8_t tipo, const database::Recordset& rs, const ResultadosConsulta* lidos)
{
    const uint8_t canal =
        nomeado(QStringLiteral("Id_Canal"), [&] { return byte_armazenado(rs.value(QStringLiteral("Id_Canal"))); });
    if (canal >= NUM_CANAIS_ONDA)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));

    const QVariant guardado = rs.value(QStringLiteral("Str_Sinal_Aquisitado"));
    if (nulo_armazenado(guardado))
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null (Str_Sinal_Aquisitado)"));
    const QByteArray bytes = sinal::bytes_do_valor(guardado);
    const int por_amostra = sinal::bytes_por_amostra(rs.value(QStringLiteral("Str_numero_de_bytes_amostra")));
    const std::vector<int32_t> amostras = sinal::decodificar(bytes, por_amostra);
    for (size_t k = 0; k < amostras.size(); ++k) {
        o.sng_sinal(canal, int(k) + 1) = float(amostras[k]);
        o.sng_sinal_filtrado(canal, int(k) + 1) = float(amostras[k]);
    }
    o.str_numero_de_amostras = vb::CStr(double(bytes.size()) / double(por_amostra));

    const SinalLido x = sinal_lido([&rs](const QString& c) { return rs.value(c); }, canal, tipo);
    if (canal == 1 || canal == 2) {
        o.Str_Estimulos_Gerados_canais_1_2 = x.gerados;
        // The count averaged is the signal's; a row of an archive that
        // kept none leaves the configuration's number.
        if (const QString promediados = rs.text(QStringLiteral("Str_Estimulos_Promediados")); !promediados.isEmpty())
            o.Str_Promediacoes = promediados;
    } else if (canal == 3 || canal == 4) {
        o.Str_Estimulos_Gerados_canais_3_4 = x.gerados;
        o.Str_Estimulos_Promediados_canais_3_4 = x.promediados;
    } else if (canal == 5 || canal == 6) {
        o.Str_Estimulos_Gerados_canais_5_6 = x.gerados;
        o.Str_Estimulos_Promediados_canais_5_6 = x.promediados;
    }

    int16_t n = vb::CInt(vb::CDbl(o.str_numero_de_amostras));
    if (filtro_instalado())
        filtro_instalado()(o.sng_sinal_filtrado, n, canal);

    o.Sng_Offset_Sinal[canal] = x.offset;
    // The offset is the saved view's, taken with the copy that view shows:
    // the first point stands where it was last shown, filtered or not.
    const matriz_amostras& mostrada = o.boo_filtro_digital ? o.sng_sinal_filtrado : o.sng_sinal;
    o.sng_posicao_inicio_sinal[canal] = o.Sng_Offset_Sinal[canal] + mostrada(canal, 1);

    o.Str_Fundo_Escala_Sinal_Aquisitado[canal] = x.fundo_escala;
    o.Str_Fundo_Escala_Visualizacao_Aquisicao[canal] = x.fundo_escala_vista;

    carrega_resultados(o, inteiro(rs, QStringLiteral("Id_Sinais_Aquisitados")), canal, lidos);
}

// The signal rows of a whole consultation, read once and walked in the
// order of the trace rows (exam type, trace code, channel).
struct SinaisConsulta {
    database::Recordset* rs = nullptr;
    const ResultadosConsulta* resultados = nullptr;
};
const QString QRY_SINAIS = QStringLiteral("qry_consulta_sinais_aquisitados");

void preenche_exame(typ__ondas& o, uint8_t codigo, uint8_t tipo, const database::Recordset& rs,
                    SinaisConsulta* lidos);

// A trace is filled whole or not at all: it is built on a copy and takes
// its place only when every row of it was read, so that a malformed trace
// is never listed as holding a signal it could not load (nor its empty
// offsets and scales written back over its stored rows).
void carrega_exame(typ__ondas_matriz& ondas, uint8_t tipo, const database::Recordset& rs, SinaisConsulta* lidos)
{
    const auto valor = valor_de(rs);
    const uint8_t codigo = codigo_tracado(leitor_tracado(valor));
    typ__ondas& destino = ondas(tipo, codigo);
    auto o = std::make_unique<typ__ondas>(destino);
    o->str_rotulo_tracado.clear();  // a one-trace load's copy keeps the old one
    try {
        preenche_exame(*o, codigo, tipo, rs, lidos);
    } catch (const platform::RuntimeError& e) {
        // The one message of a load names the trace it could not open.
        const QString rotulo = o->str_rotulo_tracado.isEmpty() ? vb::Format(codigo, QStringLiteral("00"))
                                                                : o->str_rotulo_tracado;
        throw platform::RuntimeError(e.number, e.description() + QStringLiteral("; ") + platform::LoadResString(31043) +
                                                   gfun__retorna_descricao_exame(tipo) + QLatin1Char(' ') + rotulo +
                                                   QLatin1Char(']'));
    }
    destino = std::move(*o);
}

void preenche_exame(typ__ondas& o, uint8_t codigo, uint8_t tipo, const database::Recordset& rs,
                    SinaisConsulta* lidos)
{
    const auto valor = valor_de(rs);
    le_tracado(o, codigo, leitor_tracado(valor));

    const qlonglong chave = qlonglong(inteiro(rs, QStringLiteral("Id_indice_lista_exames")));
    if (lidos && lidos->rs) {
        database::Recordset& s = *lidos->rs;
        // Rows of traces before this one (not listed) are passed over.
        auto ordem = [&](const database::Recordset& r) {
            return std::make_pair(static_cast<long long>(r.integer(QStringLiteral("Id_Tipo_Exame"))),
                                  static_cast<long long>(r.integer(QStringLiteral("Id_Exame"))));
        };
        const auto esta = std::make_pair(static_cast<long long>(tipo), static_cast<long long>(codigo));
        while (!s.eof() && ordem(s) < esta)
            s.move_next();
        o.boo_possui_sinal = false;
        for (; !s.eof() && qlonglong(s.integer(QStringLiteral("Id_indice_lista_exames"))) == chave; s.move_next()) {
            o.boo_possui_sinal = true;
            carrega_sinal(o, tipo, s, lidos->resultados);
        }
        return;
    }
    gfun__Abre_Tabela(QRY_TABELA_AUX,
                      QStringLiteral("SELECT * FROM Consulta_Sinais_Aquisitados WHERE Id_Indice_Lista_Exames=? "
                                     "ORDER BY Id_Canal ASC"),
                      {chave});
    database::Recordset& sinais = database::recordset(QRY_TABELA_AUX);
    o.boo_possui_sinal = sinais.is_open() && sinais.record_count() > 0;
    if (!sinais.is_open())
        return;
    for (sinais.move_first(); !sinais.eof(); sinais.move_next())
        carrega_sinal(o, tipo, sinais, nullptr);
}

bool carrega(int32_t paciente, int32_t consulta, uint8_t exame, uint8_t& tipo_inicial, typ__ondas_matriz& ondas,
             const std::function<void()>& progresso)
{
    const bool um_tracado = exame >= 1 && exame <= 99 && tipo_inicial != 0;
    int ultimo_tipo = tipo_inicial;
    QString filtro;
    if (!um_tracado) {
        tipo_inicial = 1;
        ultimo_tipo = ultimo_tipo_carregado();
        ondas.redimensionar(1, ultimo_tipo, 1, 99);
    } else {
        filtro = QStringLiteral(" AND Consulta_Lista_de_exames.Id_Exame = ?");
    }
    // A whole consultation reads its signal rows and results in one
    // statement each, not one per trace and channel.
    ResultadosConsulta resultados;
    SinaisConsulta lidos;
    if (!um_tracado) {
        resultados = le_resultados_consulta(paciente, consulta);
        gfun__Abre_Tabela(QRY_SINAIS,
                          QStringLiteral("SELECT s.*, l.Id_Tipo_Exame, l.Id_Exame FROM (Consulta_Sinais_aquisitados s "
                                         "INNER JOIN Consulta_Lista_de_exames l ON s.Id_indice_lista_exames = l.Id_indice_lista_exames) "
                                         "INNER JOIN Consulta c ON l.Id_indice_consulta = c.Id_indice_consulta "
                                         "WHERE c.Id_paciente=? AND c.Id_indice_consulta=? "
                                         "ORDER BY l.Id_Tipo_Exame, l.Id_Exame, s.Id_indice_lista_exames, s.Id_Canal"),
                          {paciente, consulta});
        database::Recordset& s = database::recordset(QRY_SINAIS);
        if (s.is_open()) {
            s.move_first();
            lidos.rs = &s;
            lidos.resultados = &resultados;
        }
    }
    int falhas = 0;
    for (int t = tipo_inicial; t <= ultimo_tipo; ++t) {
        QVariantList valores{paciente, consulta, t};
        if (um_tracado)
            valores << int(exame);
        // Only the list and configuration columns: the consultation's own
        // row carries the EEG recordings, which a trace never needs.
        gfun__Abre_Tabela(QRY_TABELA,
                          QStringLiteral("SELECT Consulta_Lista_de_exames.*, Configuracao_Exame.* "
                                         "FROM (Consulta INNER JOIN Consulta_Lista_de_exames "
                                         "ON Consulta.Id_indice_consulta = Consulta_Lista_de_exames.Id_indice_consulta) "
                                         "LEFT JOIN Configuracao_Exame "
                                         "ON Consulta_Lista_de_exames.Id_Configuracao_Exame = Configuracao_Exame.Id_Configuracao_Exame "
                                         "WHERE Consulta.Id_paciente=? AND Consulta.Id_indice_consulta=? "
                                         "AND Consulta_Lista_de_exames.Id_Tipo_Exame = ?") +
                              filtro + QStringLiteral(" ORDER BY Consulta_Lista_de_exames.Id_Exame ASC"),
                          valores);
        database::Recordset& rs = database::recordset(QRY_TABELA);
        if (!rs.is_open() || rs.record_count() == 0)
            continue;
        for (rs.move_first(); !rs.eof(); rs.move_next()) {
            if (progresso)
                progresso();
            // A malformed row is passed over (one message for the whole
            // load); every other trace still loads.
            try {
                carrega_exame(ondas, uint8_t(t), rs, lidos.rs ? &lidos : nullptr);
            } catch (const std::exception& erro) {
                if (falhas++ == 0)
                    platform::gsub__erro_padrao(QStringLiteral("gfun__carrega_exames"), QStringLiteral("bas__aquisicao2"),
                                                erro, true);
            }
        }
    }
    gsub__fecha_tabela(QRY_TABELA);
    gsub__fecha_tabela(QRY_TABELA_AUX);
    if (lidos.rs)
        gsub__fecha_tabela(QRY_SINAIS);
    return falhas == 0;
}

} // namespace

namespace {

template <class Valor>
void le_configuracao(typ__ondas& o, const LeitorTracado<Valor>& l)
{
    o.Str_Frequencia = l.texto_configuracao("Str_Frequencia");
    o.Str_Promediacoes_programadas = l.texto_configuracao("Str_Promediacoes");
    o.Str_Promediacoes = o.Str_Promediacoes_programadas;
    o.Str_Estimulo = l.texto_configuracao("Str_Estimulo");
    // Masking does not apply when both ears are stimulated.
    o.Str_Mascaramento_configurado = l.texto_configuracao("Str_Mascaramento");
    o.Str_Mascaramento = o.Str_Ouvido == QLatin1String("Ambos") ? QStringLiteral("---") : o.Str_Mascaramento_configurado;
    for (const coluna_configuracao& c : COLUNAS_CONFIGURACAO)
        o.*c.campo = l.texto_configuracao(c.coluna);
    o.str_tipo_de_fone = l.texto_configuracao("Str_Tipo_de_Fone");
}

} // namespace

void gsub__carrega_configuracao_onda(typ__ondas& o, const database::Recordset& rs)
{
    const auto valor = valor_de(rs);
    le_configuracao(o, leitor_tracado(valor));
}

std::optional<int64_t> gfun__inteiro_sql(const QVariant& v)
{
    if (nulo_armazenado(v))
        return std::nullopt;
    // A real is kept as a whole number when it is one (and within range).
    const auto de_real = [](double d) -> std::optional<int64_t> {
        if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
            return std::nullopt;
        const int64_t n = int64_t(d);
        return double(n) == d ? std::optional<int64_t>(n) : std::nullopt;
    };
    // What the driver binds as an integer, as a real, as a blob; anything
    // else goes as its text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return de_real(v.toDouble());
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        break;
    }
    // SQLite's reading of a text as a number: ASCII blanks around it, a
    // sign, digits with at most one point, an exponent; a text of digits
    // alone that fits 64 bits is an integer, any other number a real.
    const QString t = v.toString();
    const auto branco = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype i = 0, fim = t.size();
    while (i < fim && branco(t[i]))
        ++i;
    while (fim > i && branco(t[fim - 1]))
        --fim;
    const auto digito = [&t](qsizetype k) { return t[k] >= u'0' && t[k] <= u'9'; };
    qsizetype k = i;
    if (k < fim && (t[k] == u'+' || t[k] == u'-'))
        ++k;
    qsizetype digitos = 0;
    while (k < fim && digito(k))
        ++k, ++digitos;
    bool inteiro = true;
    if (k < fim && t[k] == u'.') {
        inteiro = false;
        ++k;
        while (k < fim && digito(k))
            ++k, ++digitos;
    }
    if (digitos == 0)
        return std::nullopt;
    if (k < fim && (t[k] == u'e' || t[k] == u'E')) {
        inteiro = false;
        ++k;
        if (k < fim && (t[k] == u'+' || t[k] == u'-'))
            ++k;
        qsizetype expoente = 0;
        while (k < fim && digito(k))
            ++k, ++expoente;
        if (expoente == 0)
            return std::nullopt;
    }
    if (k != fim)
        return std::nullopt;
    const QStringView numero = QStringView(t).mid(i, fim - i);
    if (inteiro) {
        bool ok = false;
        const qlonglong n = numero.toLongLong(&ok);
        if (ok)
            return n;
    }
    // Checked above as a number of SQLite's grammar, which QStringView
    // reads in the C locale.
    bool ok = false;
    const double d = numero.toDouble(&ok);
    return ok ? de_real(d) : std::nullopt;
}

uint8_t gfun__numero_de_vezes_roteiro(const QVariant& v, const QString& coluna)
{
    const auto le = [&v]() -> uint8_t {
        if (nulo_armazenado(v))
            uso_invalido_de_nulo();
        const std::optional<int64_t> n = gfun__inteiro_sql(v);
        if (!n)
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        if (*n < 0 || *n > 255)
            throw platform::RuntimeError(6, QStringLiteral("Overflow"));
        return uint8_t(*n);
    };
    return coluna.isEmpty() ? le() : nomeado(coluna, le);
}

QString gfun__ouvido_exame_roteiro(const QVariant& str_ouvido, const QVariant& id_canal)
{
    if (!nulo_armazenado(str_ouvido)) {
        const QString ouvido = str_ouvido.toString();
        for (const char* conhecido : {"Esquerdo", "Direito", "Ambos"})
            if (ouvido == QLatin1String(conhecido))
                return ouvido;
    }
    switch (gfun__inteiro_sql(id_canal).value_or(0)) {
    case 1: return QStringLiteral("Esquerdo");
    case 2: return QStringLiteral("Direito");
    default: return QStringLiteral("Ambos");
    }
}

int gfun__ultimo_tipo_carregado()
{
    const int ultimo = ultimo_tipo_carregado();
    gsub__fecha_tabela(QRY_TABELA_AUX);
    return ultimo;
}

namespace {

// The places of the columns in rows of one layout, by the name the reader
// asks for (letter case ignored; the reader's names are the code's own
// literals, so each is known by its address), found once per layout.
class lugares_colunas {
public:
    // The rows to come have the columns `colunas`.
    void usa(const QStringList& colunas)
    {
        if (colunas == colunas_)
            return;
        colunas_ = colunas;
        por_nome_.clear();
    }
    int indice(const char* nome)
    {
        if (const auto it = por_nome_.constFind(nome); it != por_nome_.cend())
            return *it;
        int k = -1;
        for (qsizetype i = 0; i < colunas_.size() && k < 0; ++i)
            if (colunas_[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                k = int(i);
        por_nome_.insert(nome, k);
        return k;
    }

private:
    QStringList colunas_;
    QHash<const char*, int> por_nome_;
};

const QString kTabelaLista = QStringLiteral("Consulta_Lista_de_exames.");
const QString kTabelaConfiguracao = QStringLiteral("Configuracao_Exame.");

// The protocol loader's reading of one exam row (the number comes first:
// it chooses the element).
template <class Valor>
int numero_exame_roteiro(const LeitorTracado<Valor>& l)
{
    const int32_t exame = l.inteiro_sql_lista("id_exame");
    if (exame < 1 || exame > 99)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range (%1id_exame)").arg(l.lista));
    return exame;
}

template <class Valor>
void le_exame_roteiro(typ__ondas& o, int exame, const LeitorTracado<Valor>& l)
{
    o.Id_exame = QString::number(exame);
    // Listed with the ear "Incluir Roteiro" plays.
    o.Str_Ouvido = gfun__ouvido_exame_roteiro(l.valor("str_ouvido"), l.valor("id_canal"));
    le_configuracao(o, l);
    // "Incluir Roteiro" copies the masking of every exam, also of one for
    // both ears (whose list shows none).
    if (o.Str_Ouvido == QLatin1String("Ambos"))
        l.texto_configuracao("Str_Mascaramento");
    o.numero_de_vezes = gfun__numero_de_vezes_roteiro(l.valor("Numero_de_vezes"), l.lista + QStringLiteral("Numero_de_vezes"));
    // The exam list shows only slots that hold a signal.
    o.boo_possui_sinal = true;
}

// The level and the rate of a trace or protocol exam an import writes:
// every writer of the program stores both, and an empty text is damage, as
// a null one is. The loader takes an empty level as 0 dB (the list says
// "0dB", the printed page leaves the trace out of its tables); an empty
// rate is no number for the protocol window's list nor for the exam
// editor, and the printed page leaves it out of the stimulus properties.
void confere_nivel_e_taxa_gravados(const typ__ondas& o)
{
    const auto vazio = [](const QString& valor, const char* coluna) {
        if (valor.isEmpty())
            throw platform::RuntimeError(
                94, QStringLiteral("Invalid use of Null (%1%2)").arg(kTabelaConfiguracao, QLatin1String(coluna)));
    };
    vazio(o.Str_Frequencia, "Str_Frequencia");
    vazio(o.Str_Estimulo, "Str_Estimulo");
}

} // namespace

int gsub__carrega_exame_roteiro(typ__ondas_matriz& ondas, uint8_t tipo, const database::Recordset& rs)
{
    const auto valor = valor_de(rs);
    const auto l = leitor_tracado(valor);
    const int exame = numero_exame_roteiro(l);
    le_exame_roteiro(ondas(tipo, exame), exame, l);
    return exame;
}

struct conferencia_tracados::dados {
    int ultimo_tipo = -1;  // read at the first trace
    lugares_colunas lista, configuracao;
    // The record the rows are read into, as a load reads them: one for the
    // whole run, each trace overwriting what the last one read.
    std::unique_ptr<typ__ondas> rascunho = std::make_unique<typ__ondas>();

    int ultimo()
    {
        if (ultimo_tipo < 0)
            ultimo_tipo = gfun__ultimo_tipo_carregado();
        return ultimo_tipo;
    }
    // The type as the loads' SQL matches it, among those a load reads.
    uint8_t tipo(const QVariant& v, const QString& coluna)
    {
        const int32_t t = nomeado(coluna, [&] { return inteiro_sql_armazenado(v); });
        if (t < 1 || t > ultimo())
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range (%1)").arg(coluna));
        return uint8_t(t);
    }
    // The loader reads both rows as one joined row, the first row's
    // columns first.
    auto valor(const linha_gravada& primeira, const linha_gravada& segunda)
    {
        lista.usa(primeira.colunas);
        configuracao.usa(segunda.colunas);
        return [this, &primeira, &segunda](const char* c) {
            if (const int k = lista.indice(c); k >= 0)
                return primeira.valores.value(k);
            const int k = configuracao.indice(c);
            return k < 0 ? QVariant() : segunda.valores.value(k);
        };
    }
};

conferencia_tracados::conferencia_tracados() : d_(std::make_unique<dados>()) {}
conferencia_tracados::~conferencia_tracados() = default;

tracado_conferido conferencia_tracados::confere(const linha_gravada& lista, const linha_gravada& configuracao)
{
    const auto valor = d_->valor(lista, configuracao);
    const auto l = leitor_tracado(valor, kTabelaLista, kTabelaConfiguracao);
    // The loads find a trace by its type and code as stored: one the SQL
    // never matches, or of a type no load reads, would be stored and never
    // listed.
    tracado_conferido r;
    static const QString kTipo = kTabelaLista + QStringLiteral("Id_Tipo_Exame");
    r.tipo = d_->tipo(valor("Id_Tipo_Exame"), kTipo);
    r.codigo = codigo_tracado(l);
    le_tracado(*d_->rascunho, r.codigo, l);
    confere_nivel_e_taxa_gravados(*d_->rascunho);
    return r;
}

uint8_t conferencia_tracados::tipo(const QVariant& valor, const QString& coluna) { return d_->tipo(valor, coluna); }

int conferencia_tracados::confere_exame_roteiro(const linha_gravada& exame, const linha_gravada& configuracao)
{
    const auto valor = d_->valor(exame, configuracao);
    const auto l = leitor_tracado(valor, QStringLiteral("roteiros_dados."), kTabelaConfiguracao);
    const int numero = numero_exame_roteiro(l);
    le_exame_roteiro(*d_->rascunho, numero, l);
    confere_nivel_e_taxa_gravados(*d_->rascunho);
    return numero;
}

void gsub__confere_tracado_carregavel(const QSqlRecord& lista, const QSqlRecord& configuracao)
{
    const auto linha = [](const QSqlRecord& r, QStringList& colunas, QVariantList& valores) {
        for (int k = 0; k < r.count(); ++k) {
            colunas << r.fieldName(k);
            valores << r.value(k);
        }
    };
    QStringList colunas_lista, colunas_configuracao;
    QVariantList valores_lista, valores_configuracao;
    linha(lista, colunas_lista, valores_lista);
    linha(configuracao, colunas_configuracao, valores_configuracao);
    conferencia_tracados().confere({colunas_lista, valores_lista}, {colunas_configuracao, valores_configuracao});
}

void definir_filtro_digital(filtro_digital_procedimento filtro) { filtro_instalado() = std::move(filtro); }

void gsub__refaz_copia_filtrada(typ__ondas& o, int16_t n, uint8_t canal)
{
    for (int i = 1; i <= n; ++i)
        o.sng_sinal_filtrado(canal, i) = o.sng_sinal(canal, i);
    if (filtro_instalado())
        filtro_instalado()(o.sng_sinal_filtrado, n, canal);
}

bool gfun__carrega_exames(int32_t lng_id_paciente, int32_t lng_id_indice_consulta, uint8_t byt_id_exame,
                          uint8_t& byt_id_tipo_exame, typ__ondas_matriz& typ_ondas,
                          const std::function<void()>& progresso)
{
    // No retry from the start: a malformed row is skipped where it stands.
    try {
        return carrega(lng_id_paciente, lng_id_indice_consulta, byt_id_exame, byt_id_tipo_exame, typ_ondas, progresso);
    } catch (const std::exception& erro) {
        gsub__fecha_tabela(QRY_TABELA);
        platform::gsub__erro_padrao(QStringLiteral("gfun__carrega_exames"), QStringLiteral("bas__aquisicao2"), erro, true);
        return false;
    }
}

bool gfun__sinal_carregavel(const QVariant& id_canal, const QVariant& str_sinal_aquisitado,
                            const QVariant& str_numero_de_bytes_amostra, int* bytes_por_amostra, int* canal)
{
    if (bytes_por_amostra)
        *bytes_por_amostra = 2;
    if (nulo_armazenado(str_sinal_aquisitado))
        return false;
    int por_amostra = 2;
    uint8_t convertido = 0;
    try {
        // The channel as the loader converts it, and nothing it refuses.
        convertido = byte_armazenado(id_canal);
        if (convertido >= NUM_CANAIS_ONDA)
            return false;
        por_amostra = sinal::bytes_por_amostra(str_numero_de_bytes_amostra);
    } catch (const platform::RuntimeError&) {
        return false;
    }
    if (bytes_por_amostra)
        *bytes_por_amostra = por_amostra;
    // A signal of no samples is a damaged row: no writer stores one.
    const qsizetype bytes = sinal::bytes_do_valor(str_sinal_aquisitado).size();
    if (bytes == 0 || bytes % por_amostra != 0 || bytes / por_amostra > MAXIMO_AMOSTRAS_TRACADO)
        return false;
    if (canal)
        *canal = convertido;
    return true;
}

float gfun__simples_armazenado(const QVariant& v, const QString& coluna)
{
    // A named column is named in the error, so that the refusal of an
    // archive says which value it could not take.
    const auto erro = [&coluna](int numero, const char* descricao) {
        const QString texto = QLatin1String(descricao);
        return platform::RuntimeError(numero, coluna.isEmpty() ? texto : QStringLiteral("%1 (%2)").arg(texto, coluna));
    };
    if (nulo_armazenado(v))
        throw erro(94, "Invalid use of Null");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::isnan(d))
        throw erro(13, "Type mismatch");
    if (!std::isfinite(float(d)))
        throw erro(6, "Overflow");
    return float(d);
}

namespace {

// A column of a row by its name (letter case ignored); a column the row
// lacks is stored empty, and loads as empty.
auto valor_da_linha(const QSqlRecord& r)
{
    return [&r](const QString& c) {
        const int k = r.indexOf(c);
        return k < 0 ? QVariant() : r.value(k);
    };
}
auto valor_da_linha(const linha_gravada& r)
{
    return [&r](const auto& c) {
        for (qsizetype k = 0; k < r.colunas.size(); ++k)
            if (r.colunas[k].compare(c, Qt::CaseInsensitive) == 0)
                return r.valores.value(k);
        return QVariant();
    };
}

template <class Linha>
void confere_resultado(const Linha& r)
{
    resultado_lido(valor_da_linha(r), QStringLiteral("Consulta_Resultados_analise."));
}

template <class Linha>
void confere_sinal(const Linha& r, uint8_t byt_id_tipo_exame)
{
    const auto valor = valor_da_linha(r);
    const QString tabela = QStringLiteral("Consulta_Sinais_aquisitados.");
    const uint8_t canal =
        nomeado(tabela, "Id_Canal", [&] { return byte_armazenado(valor(QLatin1String("Id_Canal"))); });
    sinal_lido(valor, canal, byt_id_tipo_exame, tabela);
}

} // namespace

void gsub__confere_resultado_carregavel(const QSqlRecord& r) { confere_resultado(r); }
void gsub__confere_resultado_carregavel(const linha_gravada& r) { confere_resultado(r); }
void gsub__confere_sinal_carregavel(const QSqlRecord& r, uint8_t byt_id_tipo_exame)
{
    confere_sinal(r, byt_id_tipo_exame);
}
void gsub__confere_sinal_carregavel(const linha_gravada& r, uint8_t byt_id_tipo_exame)
{
    confere_sinal(r, byt_id_tipo_exame);
}

int gfun__numero_exames_consulta(int32_t lng_id_indice_consulta)
{
    if (gfun__Abre_Tabela(QRY_TABELA_AUX,
                          QStringLiteral("SELECT * FROM Consulta_lista_de_exames WHERE id_indice_consulta = ?"),
                          {lng_id_indice_consulta})
        != 0)
        return 0;
    const int n = database::recordset(QRY_TABELA_AUX).record_count();
    gsub__fecha_tabela(QRY_TABELA_AUX);
    return n;
}
