/*
 * Lists the stored protocols of an exam type and adds the exams of a chosen one to a consultation
 * as new traces. Adding takes two passes over one joined query: the first only sums the traces
 * asked for, so that an empty or too large protocol is turned down before anything is added. The
 * second copies each exam's columns into a local settings record, creates its traces from that and
 * loads each one into the caller's array. The column tables decide which fields are copied for
 * which stimulus family.
 */
#include "acquisition/trace_roteiro.h"

#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition/trace_sql.h"
#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {

// Each recordset is opened and closed under one of these names, so both calls must use the same
// one.
const QString QRY_ROTEIROS_CARGA = QStringLiteral("qry_roteiros_carga");
const QString QRY_TABELA = QStringLiteral("qry_tabela");
const QString QRY_ROTEIROS = QStringLiteral("qry_roteiros");
// Trace codes run from 1 to 99, the range the loader accepts for a single trace.
constexpr int MAXIMO_TRACADOS = 99;

using campo = str_canais typ__configuracao_exame::*;
// Ties a column of the joined row to the settings field it fills. The field holds one text per
// channel, so the copying loops index it by channel after following the member pointer.
struct copia {
    const char* coluna;
    campo membro;
};
// Copied for every exam type. A null in any of these columns stops the inclusion with error 94, so
// a column belongs here only if every protocol exam stores it.
const copia TODOS[] = {
    {"str_frequencia", &typ__configuracao_exame::str_frequencia},
    {"str_promediacoes", &typ__configuracao_exame::str_promediacoes},
    {"str_estimulo", &typ__configuracao_exame::str_estimulo},
    {"str_mascaramento", &typ__configuracao_exame::str_mascaramento},
    {"str_paradigma", &typ__configuracao_exame::str_paradigma},
    {"Str_Tipo_Estimulo", &typ__configuracao_exame::str_tipo_estimulo},
    {"Str_Canal_Esquerdo_Fundo_Escala", &typ__configuracao_exame::str_canal_esquerdo_fundo_escala},
    {"Str_Canal_Esquerdo_filtro_passa_altas", &typ__configuracao_exame::str_canal_esquerdo_filtro_passa_altas},
    {"Str_Canal_Esquerdo_filtro_passa_baixas", &typ__configuracao_exame::str_canal_esquerdo_filtro_passa_baixas},
    {"Str_Canal_Esquerdo_filtro_notch", &typ__configuracao_exame::str_canal_esquerdo_filtro_notch},
    {"Str_Canal_Direito_Fundo_Escala", &typ__configuracao_exame::str_canal_direito_fundo_escala},
    {"Str_Canal_Direito_filtro_passa_altas", &typ__configuracao_exame::str_canal_direito_filtro_passa_altas},
    {"Str_Canal_Direito_filtro_passa_baixas", &typ__configuracao_exame::str_canal_direito_filtro_passa_baixas},
    {"Str_Canal_Direito_filtro_notch", &typ__configuracao_exame::str_canal_direito_filtro_notch},
    {"str_limite_ruido", &typ__configuracao_exame::str_limite_ruido},
    {"str_janela_temporal", &typ__configuracao_exame::str_janela_temporal},
};
// Click, trapezoid and single tone: every type but the odd-ball ones.
const copia SIMPLES[] = {
    {"str_click_polaridade", &typ__configuracao_exame::str_click_polaridade},
    {"str_click_duracao", &typ__configuracao_exame::str_click_duracao},
    {"str_trapezio_polaridade", &typ__configuracao_exame::str_trapezio_polaridade},
    {"str_trapezio_duracao", &typ__configuracao_exame::str_trapezio_duracao},
    {"str_trapezio_subida", &typ__configuracao_exame::str_trapezio_subida},
    {"str_trapezio_descida", &typ__configuracao_exame::str_trapezio_descida},
    {"str_trapezio_plato", &typ__configuracao_exame::str_trapezio_plato},
    {"str_tom_envoltoria", &typ__configuracao_exame::str_tom_envoltoria},
    {"str_tom_polaridade", &typ__configuracao_exame::str_tom_polaridade},
    {"str_tom_frequencia", &typ__configuracao_exame::str_tom_frequencia},
    {"str_tom_ciclos", &typ__configuracao_exame::str_tom_ciclos},
    {"str_tom_subida", &typ__configuracao_exame::str_tom_subida},
    {"str_tom_descida", &typ__configuracao_exame::str_tom_descida},
    {"str_tom_plato", &typ__configuracao_exame::str_tom_plato},
};
// The rare and frequent tones of P300 and MMN.
const copia RARO_FREQUENTE[] = {
    {"str_tom_raro_envoltoria", &typ__configuracao_exame::str_tom_raro_envoltoria},
    {"str_tom_raro_frequencia", &typ__configuracao_exame::str_tom_raro_frequencia},
    {"str_tom_raro_ciclos", &typ__configuracao_exame::str_tom_raro_ciclos},
    {"str_tom_raro_subida", &typ__configuracao_exame::str_tom_raro_subida},
    {"str_tom_raro_descida", &typ__configuracao_exame::str_tom_raro_descida},
    {"str_tom_raro_plato", &typ__configuracao_exame::str_tom_raro_plato},
    {"str_tom_freq_envoltoria", &typ__configuracao_exame::str_tom_freq_envoltoria},
    {"str_tom_freq_frequencia", &typ__configuracao_exame::str_tom_freq_frequencia},
    {"str_tom_freq_ciclos", &typ__configuracao_exame::str_tom_freq_ciclos},
    {"str_tom_freq_subida", &typ__configuracao_exame::str_tom_freq_subida},
    {"str_tom_freq_descida", &typ__configuracao_exame::str_tom_freq_descida},
    {"str_tom_freq_plato", &typ__configuracao_exame::str_tom_freq_plato},
    {"str_tom_raro_freq_polaridade", &typ__configuracao_exame::str_tom_raro_freq_polaridade},
};

// Refuses a null column instead of letting it pass on as an empty text; a stored empty text goes
// through.
QString texto_obrigatorio(const database::Recordset& rs, const char* coluna)
{
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    if (v.isNull())
        throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

// The traces an exam adds, by the rule the protocol window lists it by; the
// one row of a protocol without exams adds none.
int numero_de_vezes(const database::Recordset& rs)
{
    // The left join still gives one row for a protocol without exams, with null exam columns.
    // Without this test its null count would raise error 94 instead of counting as none.
    if (rs.is_null(QStringLiteral("id_exame")))
        return 0;
    return gfun__numero_de_vezes_roteiro(rs.value(QStringLiteral("Numero_de_vezes")),
                                         QStringLiteral("Roteiros_Dados.Numero_de_vezes"));
}

void mensagem_limite()
{
    platform::MsgBox(platform::LoadResString(31030).arg(MAXIMO_TRACADOS) + QChar(13) +
                         platform::LoadResString(31033),
                     platform::vbInformation, platform::LoadResString(401));
}

} // namespace

// Reads the protocols of one exam type in id order and picks the one to show first. On a failure
// the entries read until then are returned.
lista_roteiros sub__carrega_roteiro(uint8_t tipo, int32_t id_preferido)
{
    lista_roteiros lista;
    try {
        database::Recordset& rs = abre_ou_falha(
            QRY_ROTEIROS_CARGA, QStringLiteral("SELECT * FROM roteiros where id_tipo_exame=? ORDER BY id_roteiro"),
            {int(tipo)});
        for (rs.move_first(); !rs.eof(); rs.move_next()) {
            // Id and name are appended together, so that one index serves both lists; the search
            // below relies on it.
            lista.ids.push_back(int32_t(rs.integer(QStringLiteral("id_roteiro"))));
            lista.nomes << rs.text(QStringLiteral("Nome"));
        }
        if (lista.ids.empty())
            return lista;
        lista.habilitada = true;
        // The protocol with the lowest id is the default. It stays when no preference is given (0)
        // or the preferred id is not among those read, for example because it was deleted.
        lista.nome_escolhido = lista.nomes.first();
        if (id_preferido != 0)
            for (size_t i = 0; i < lista.ids.size(); ++i)
                if (lista.ids[i] == id_preferido) {
                    lista.nome_escolhido = lista.nomes.at(qsizetype(i));
                    break;
                }
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_roteiro"), QStringLiteral("frm__22_aquisicao"), erro);
    }
    return lista;
}

// Adds each exam of the protocol as often as its repeat count says. The list of traces is handed
// on to the routine that creates them, and the codes created are collected in the result in the
// order they were added.
inclusao_roteiro sub__key_incluir_roteiro(int32_t paciente, int32_t consulta, uint8_t tipo, const QString& nome,
                                          QStringList& cbo__tracados, const QString& texto_combo,
                                          typ__ondas_matriz& ondas)
{
    inclusao_roteiro r;
    r.combo_estava_vazio = cbo__tracados.isEmpty();
    try {
        // The type indexes the exam settings below, so it is checked before anything is read.
        if (tipo >= NUM_ELEMENTOS_EXAME)
            throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // The protocol's values travel in this local record, so the general settings in g_ini are
        // only read here, not overwritten.
        typ__ini transferencia;

        // The name is bound: whatever it holds, it only selects.
        database::Recordset& achado =
            abre_ou_falha(QRY_TABELA, QStringLiteral("SELECT * FROM roteiros WHERE Nome = ? COLLATE NOME_CI"), {nome});
        // A name that matches nothing gives id 0. Unless a protocol is stored under 0, the next
        // query is then empty and the call ends at the message for a protocol without traces.
        const int32_t id_roteiro = achado.record_count() > 0 ? int32_t(achado.integer(QStringLiteral("id_roteiro"))) : 0;
        gsub__fecha_tabela(QRY_TABELA);

        database::Recordset& rs = abre_ou_falha(
            QRY_ROTEIROS,
            QStringLiteral("SELECT Roteiros_Dados.id_exame, Roteiros_Dados.id_canal, Roteiros_Dados.Numero_de_vezes, "
                           "Configuracao_Exame.* "
                           "FROM (Roteiros LEFT JOIN Roteiros_Dados ON Roteiros.Id_Roteiro = Roteiros_Dados.Id_Roteiro) "
                           "LEFT JOIN Configuracao_Exame "
                           "ON Roteiros_Dados.Id_Configuracao_Exame = Configuracao_Exame.Id_Configuracao_Exame "
                           "WHERE Roteiros.id_roteiro = ? AND Roteiros.id_tipo_exame=? "
                           "ORDER BY Roteiros_Dados.id_exame"),
            {id_roteiro, int(tipo)});
        // First pass: the sum of the repeat counts. Exams with counts 2, 0 and 3 ask for 5 traces.
        // A count that cannot be read raises its error here, before any trace exists.
        int demanda = 0;
        for (rs.move_first(); !rs.eof(); rs.move_next())
            demanda += numero_de_vezes(rs);
        if (demanda == 0) {
            gsub__fecha_tabela(QRY_ROTEIROS);
            platform::MsgBox(platform::LoadResString(31032),
                             platform::vbInformation);
            return r;
        }
        // The number of the last listed trace is added, not the length of the list. With "95"
        // last, a protocol of 4 reaches 99 and is taken, while one of 5 makes 100 and is refused,
        // even if the list has fewer than 95 entries.
        if (!texto_combo.isEmpty() && !cbo__tracados.isEmpty())
            demanda += int(vb::Val(cbo__tracados.last()));
        if (demanda > MAXIMO_TRACADOS) {
            gsub__fecha_tabela(QRY_ROTEIROS);
            mensagem_limite();
            return r;
        }

        // Both limits are passed. If a later step throws, the end of the function decides this
        // flag again.
        r.recusada = false;
        const bool raro_frequente = tipo == EXAME_P300 || tipo == EXAME_MMN;
        bool primeiro = true;
        // Second pass over the same open recordset, rewound to its first exam.
        for (rs.move_first(); !rs.eof(); rs.move_next()) {
            // The ear the protocol window lists the exam with.
            const QString ouvido =
                gfun__ouvido_exame_roteiro(rs.value(QStringLiteral("str_ouvido")), rs.value(QStringLiteral("id_canal")));
            // An exam for both ears uses the left channel's place, like one for the left ear; the
            // ear text itself keeps them apart.
            const uint8_t canal = ouvido == QLatin1String("Direito") ? CANAL_DIREITO : CANAL_ESQUERDO;
            // The same element serves all rows. Each row rewrites every field of the tables in use
            // for its channel, so no value from an earlier exam of the protocol remains in them.
            typ__configuracao_exame& e = transferencia.exame[tipo];
            e.str_ouvido[canal] = ouvido;
            for (const copia& c : TODOS)
                (e.*c.membro)[canal] = texto_obrigatorio(rs, c.coluna);
            // Only the columns of the type's own stimulus family are read, so a null in the other
            // family's columns does not stop the exam.
            if (raro_frequente)
                for (const copia& c : RARO_FREQUENTE)
                    (e.*c.membro)[canal] = texto_obrigatorio(rs, c.coluna);
            else
                for (const copia& c : SIMPLES)
                    (e.*c.membro)[canal] = texto_obrigatorio(rs, c.coluna);

            // Each exam keeps the transducer the protocol stores for it, as
            // its levels were set against that transducer's maxima; the
            // load holds them to those maxima as for any stored trace. A
            // row without a known transducer takes the general one.
            QString fone = rs.text(QStringLiteral("Str_Tipo_de_Fone"));
            if (!valores::tipo_de_fone().contains(fone))
                fone = g_ini.str_gerais_tipo_de_fone;

            // The count comes from the same function as in the first pass, so no more traces are
            // asked for than were checked against the limit. With 0 the exam adds none, though its
            // columns were still read and had to be there.
            const int vezes = numero_de_vezes(rs);
            for (int i = 0; i < vezes; ++i) {
                const QString codigo = gsub__aquisicao_exame_incluir(consulta, tipo, canal, cbo__tracados, true, 0,
                                                                     transferencia, fone, {}, Niveis::Gravados);
                // A code that reads as no positive number means no trace to load: it is neither
                // recorded nor loaded, and the next repeat is still tried.
                if (vb::Val(codigo) <= 0)
                    continue;
                r.codigos.push_back(codigo);
                // The first trace added is the one shown at the end.
                if (primeiro) {
                    r.tracado_a_escolher = codigo;
                    primeiro = false;
                }
                // The loader takes the type by reference and can set it to 1 when it loads a whole
                // consultation. A copy keeps the type of this loop unchanged for the exams that
                // follow.
                uint8_t tipo_carga = tipo;
                // With a code of 1..99 and a type other than 0 this fills one element in place, so
                // the caller's array must already be dimensioned to hold it.
                gfun__carrega_exames(paciente, consulta, uint8_t(vb::Val(codigo)), tipo_carga, ondas);
            }
        }
        gsub__fecha_tabela(QRY_ROTEIROS);
        return r;
    } catch (const falha_ja_reportada&) {
    } catch (const std::exception& erro) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_incluir_roteiro"), QStringLiteral("frm__22_aquisicao"), erro);
    }
    // Reached only after an exception; the returns above close the query themselves.
    gsub__fecha_tabela(QRY_ROTEIROS);
    // Traces created before the failure stay and are reported. An error in the third exam, after
    // two traces were added, returns both codes and counts as not refused; an error before the
    // first trace counts as refused.
    r.recusada = r.codigos.empty();
    return r;
}
