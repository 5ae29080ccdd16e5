#pragma once
// Filling the trace records from the database: every trace of every exam
// type of a consultation (the array is dimensioned anew), or one trace
// into its element. Each trace gets its stored configuration, view state,
// decoded samples (with a filtered copy), offsets, scales, stimulus
// counts and analysis results.
#include "acquisition/trace_record.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace database {
class Recordset;
}

// A row as an import is about to bind it: the names of its columns and the
// values handed to the driver, in the same order (letter case of the names
// ignored).
struct linha_gravada {
    const QStringList& colunas;
    const QVariantList& valores;
};

// The digital filter applied to the filtered copy of each loaded channel:
// (sample matrix, sample count in/out, channel). The trace display installs
// its filter; until then the filtered copy keeps the decoded samples.
using filtro_digital_procedimento = std::function<void(matriz_amostras&, int16_t&, uint8_t)>;
void definir_filtro_digital(filtro_digital_procedimento filtro);
// The filtered copy of channel `canal` made again from its samples (points
// 1..n) as the loader makes it: a copy, through the installed filter.
void gsub__refaz_copia_filtrada(typ__ondas& o, int16_t n, uint8_t canal);

// One-trace mode when `byt_id_exame` is 1..99 and `byt_id_tipo_exame` is
// not 0: element (type, trace) of `typ_ondas` is filled in place (fields
// without a source in the database keep their contents). Otherwise every
// exam type of consultation (`lng_id_paciente`, `lng_id_indice_consulta`)
// is loaded: the array is dimensioned (1 .. rows of Tipo_Exame - 1, 1 .. 99)
// with empty records and `byt_id_tipo_exame` is set to 1.
// `progresso`, when given, runs once per exam row read (the loading
// notice raises its bar there).
// A malformed trace row is passed over: one standard error box for the
// whole load, every other trace loaded, and the result false. Any other
// failure shows the box and returns false; records filled so far stay.
bool gfun__carrega_exames(int32_t lng_id_paciente, int32_t lng_id_indice_consulta, uint8_t byt_id_exame,
                          uint8_t& byt_id_tipo_exame, typ__ondas_matriz& typ_ondas,
                          const std::function<void()>& progresso = {});

// The configuration fields of a trace record from the current row of a
// recordset that carries the Configuracao_Exame columns (the ear already
// set: masking reads "---" for "Ambos"). A null column raises error 94,
// the column named. Null is null as stored: a null byte array or text
// (which the driver binds as NULL) is one too, wherever the loader's rules
// test for it.
void gsub__carrega_configuracao_onda(typ__ondas& o, const database::Recordset& rs);

// Whether the loader can take a signal row with these values: stored
// samples, at least one (a null value is its error 94), a channel of the trace's rows
// (0 .. NUM_CANAIS_ONDA - 1) as the loader converts a stored whole number
// (a text such as "nan" or "inf", an infinity: none), the bytes per sample that
// `str_numero_de_bytes_amostra` names (a text that is no number is its
// error 13), a whole number of samples, and no more samples than a
// trace's positions hold (MAXIMO_AMOSTRAS_TRACADO). `bytes_por_amostra`
// gets the size the row names (2 when it names none it can read). The
// imports of archives refuse any other row, so that every trace they bring
// can be shown.
// `canal` gets the channel as the loader converts it, when the row is taken.
bool gfun__sinal_carregavel(const QVariant& id_canal, const QVariant& str_sinal_aquisitado,
                            const QVariant& str_numero_de_bytes_amostra, int* bytes_por_amostra = nullptr,
                            int* canal = nullptr);

// A stored measure (a single) as the loader takes it: null is error 94, a
// text that reads as no number or as "nan" error 13, a value no single
// holds (an infinity) error 6; a `coluna` given is named in the error.
float gfun__simples_armazenado(const QVariant& v, const QString& coluna = {});

// Raises, as the loader would, the error of a stored analysis result it
// cannot take: its slot within a trace's, its channel a whole number, its
// judgement a byte, each of its five measures a single as above (empty
// included: every writer stores a measure not taken as 0); the table and
// column are named in the error's description
// ("Consulta_Resultados_analise.latencia"), and a column the row lacks
// counts as empty. The loader reads every result row by this same rule; the imports
// of archives run it on every result row they write, so that a damaged
// value refuses the archive instead of hiding the trace.
void gsub__confere_resultado_carregavel(const QSqlRecord& r);
// The same for a row as an import is about to bind it.
void gsub__confere_resultado_carregavel(const linha_gravada& r);

// Raises, as the loader would, the error of a signal row's column beside
// its samples (which gfun__sinal_carregavel judges) that it cannot take:
// the stimulus counts of a channel that keeps them (channels 1 and 2, and 3
// to 6 of the exam types that record them, `byt_id_tipo_exame` being the
// trace's), the offset (a single as above), the acquisition full scale;
// each must be there, and the table and column are named in the error's
// description ("Consulta_Sinais_aquisitados.Sng_Offset_Sinal").
// A column the row lacks counts as empty. The loader reads every signal row
// by this same rule; the imports of archives run it on every signal row
// they write, so that a damaged value refuses the archive instead of
// hiding the trace.
void gsub__confere_sinal_carregavel(const QSqlRecord& r, uint8_t byt_id_tipo_exame);
void gsub__confere_sinal_carregavel(const linha_gravada& r, uint8_t byt_id_tipo_exame);

// A value as an INTEGER column of the installed tables keeps it once the
// driver has bound it (SQLite's column affinity), read as a whole number:
// an integer; a real of whole value; a text SQLite reads as such a number
// ("2", " 2 ", "2.0", "+2": ASCII blanks around it are dropped). Nothing
// for null, a blob (X'31'), a fraction, or a text SQLite keeps as text
// (digits beside a no-break or an em space, "0x2"). The loads find a trace
// by its type and code, and a protocol's exam by its number, with SQL that
// compares them with whole numbers: a value without one here is stored and
// never found.
std::optional<int64_t> gfun__inteiro_sql(const QVariant& v);

// The exam types a consultation's load reads: 1 .. rows of Tipo_Exame - 1.
int gfun__ultimo_tipo_carregado();

// A trace's type and exam code as the loads' SQL matches them.
struct tracado_conferido {
    uint8_t tipo = 0;
    uint8_t codigo = 0;
};

// The loader's rule for a trace's rows, run by an import on every trace it
// writes: raises, as the loader would, the error of a list row `lista` and
// its configuration row `configuracao` (the values as they are bound) that
// it cannot take: a type or code the loads' SQL would never match
// (gfun__inteiro_sql), a trace code outside 1 .. 99, an exam type no load
// reads, an empty criterion, range or shown ear, any configuration column
// empty (null; the level and the rate also as a text of no characters).
// The table and column are named in the error's description
// ("Invalid use of Null (Consulta_Lista_de_exames.Id_faixa)"), so that a
// damaged row refuses the archive instead of hiding the trace. What is the
// same for every trace (the exam types, the columns' places in rows of one
// layout, a record to read into) is read or made once, when first needed.
class conferencia_tracados {
public:
    conferencia_tracados();
    ~conferencia_tracados();
    conferencia_tracados(const conferencia_tracados&) = delete;
    conferencia_tracados& operator=(const conferencia_tracados&) = delete;

    tracado_conferido confere(const linha_gravada& lista, const linha_gravada& configuracao);
    // One exam of a protocol (its roteiros_dados row and its configuration
    // row, as bound) by the protocol loader's own reading of a row
    // (gsub__carrega_exame_roteiro); its number as the loader and the
    // protocol commands' SQL find it.
    int confere_exame_roteiro(const linha_gravada& exame, const linha_gravada& configuracao);
    // An exam type (a trace's, a protocol's) as the loads' SQL matches it,
    // among those a load reads; an error names `coluna`.
    uint8_t tipo(const QVariant& valor, const QString& coluna);

private:
    struct dados;
    std::unique_ptr<dados> d_;
};

// The same rule for one trace's rows in records (the check of a single
// trace, for callers without a run of their own).
void gsub__confere_tracado_carregavel(const QSqlRecord& lista, const QSqlRecord& configuracao);

// The protocol loader's reading of one exam row of a protocol (the joined
// row of its roteiros_dados and Configuracao_Exame columns): its number
// (1 .. 99, by gfun__inteiro_sql), ear, stored configuration and repeat
// count into its element of exam type `tipo` of `ondas`, marked as holding
// a signal so that the exam list shows it. A column it cannot take raises
// its error, the column named. Returns the number.
int gsub__carrega_exame_roteiro(typ__ondas_matriz& ondas, uint8_t tipo, const database::Recordset& rs);

// The repeat count of a protocol exam (roteiros_dados.Numero_de_vezes) as
// the protocol window lists it, "Incluir Roteiro" adds it and a protocol
// import judges it: a whole number of traces as SQLite reads one
// (gfun__inteiro_sql: "2", " 2 ", "2.0"), 0 .. 255. Null is error 94;
// anything else that is no whole number ("1,5", "abc", an empty text)
// error 13; a number outside a byte error 6. A `coluna` given is named in
// the error's description.
uint8_t gfun__numero_de_vezes_roteiro(const QVariant& v, const QString& coluna = {});

// The ear a protocol exam plays, and is listed with: its stored ear
// `str_ouvido` when it is "Esquerdo", "Direito" or "Ambos"; otherwise (none
// stored, or a text that names no ear) the ear of the exam's channel
// `id_canal` (1 "Esquerdo", 2 "Direito", any other "Ambos": 3 is both).
QString gfun__ouvido_exame_roteiro(const QVariant& str_ouvido, const QVariant& id_canal);

// Number of exam rows of a consultation (the loading notice's maximum).
int gfun__numero_exames_consulta(int32_t lng_id_indice_consulta);
