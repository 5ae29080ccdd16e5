/*
 * Turns the settings of the acquisition panel into the byte block that configures the module, and
 * refuses settings whose levels exceed the calibrated maxima. The builder runs the guard first,
 * then appends the fields in the fixed order the module reads them, taking rate, exam code and
 * delays from a table keyed by exam type. The guard can also be called by itself, before anything
 * is built. Both report their own failures in a message box and return false, so a caller has just
 * to stop.
 */
#include "device/module_config_block.h"

#include "device/intensity.h"
#include "device/module_protocol.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <optional>

namespace device {

// The values are rate, the module's exam code, then the three delays. The module's code isn't the
// program's: type 6 is sent as 4 and type 7 as 3, while types 2 and 8 share the same row. A delay
// of -1 marks a missing one and is tested before the delays are written.
std::optional<ParametrosExameModulo> parametros_exame_modulo(uint8_t codigo)
{
    switch (codigo) {
    case 1: return ParametrosExameModulo{50000, 0, 10, 50, 50};    // BERA
    case 2: return ParametrosExameModulo{10000, 1, 2, 10, 50};     // MLR
    case 3: return ParametrosExameModulo{1000, 2, 1, 2, 50};       // LLR
    case 4: return ParametrosExameModulo{1000, 128, 1, 2, 50};     // P300
    case 5: return ParametrosExameModulo{1000, 129, 1, 2, 50};     // MMN
    case 6: return ParametrosExameModulo{10000, 4, -1, -1, -1};    // SSP: no delays
    case 7: return ParametrosExameModulo{50000, 3, 10, 50, 50};    // EcochG
    case 8: return ParametrosExameModulo{10000, 1, 2, 10, 50};     // VEMP
    default: return std::nullopt;
    }
}

} // namespace device

namespace {

const QString kProcedimento = QStringLiteral("fun__monta_configuracao_modulo");
const QString kJanela = QStringLiteral("frm__22_aquisicao");

// Returns false so that a failing step can show the message and leave in a single return
// statement.
bool falha_configuracao()
{
    platform::MsgBox(platform::LoadResString(30774),
                     platform::vbCritical | platform::vbOKOnly, platform::app_title());
    return false;
}

// These two exam types play a rare and a frequent tone, which changes where frequency, polarity
// and correction are read from.
bool oddball(uint8_t codigo)
{
    return codigo == 4 || codigo == 5;
}

// The signals whose calibration caps the intensity of a page played at the
// slider's own level; the trapezoid has no calibration of its own and keeps
// the click's, as the panels do.
QStringList sinais_estimulo(const device::PainelAquisicao& p)
{
    if (p.sst__tipos_estimulo != device::ABA_TOM)
        return {QStringLiteral("click")};
    // A caption that yields no positive frequency gives an empty list, so no tone name is passed
    // on.
    if (const int f = device::frequencia_legenda(p.cbo__frequencia_tom.text); f > 0)
        return {QString::number(f)};
    return {};
}

// The device file values the block's levels would be corrected with (and
// the maxima judged by) that were refused at reading: the stimulus tones,
// both tones of the odd-ball pair (each tone's delivered level rests on its
// own correction), and the masking noise when masking is asked for; at
// masking 0 the byte stays at the module's floor whatever the correction.
QStringList ajustes_recusados_do_bloco(uint8_t codigo, const device::PainelAquisicao& p)
{
    const QString fone = p.cbo__tipo_de_fone.text;
    const bool e = p.key_esquerdo, d = p.key_direito;
    QStringList sinais = sinais_estimulo(p);
    // On the tone tab the pair of tone boxes replaces the single one, so the list is emptied
    // first; otherwise a refusal for a tone that isn't played could block the exam. Odd-ball exams
    // with another stimulus keep the ordinary signal.
    if (oddball(codigo) && p.sst__tipos_estimulo == device::ABA_TOM) {
        sinais.clear();
        for (const device::EstadoCombo* tom : {&p.cbo__frequencia_tom_raro, &p.cbo__frequencia_tom_frequente})
            if (const int f = device::frequencia_legenda(tom->text); f > 0)
                sinais << QString::number(f);
    }
    QStringList recusados;
    for (const QString& sinal : std::as_const(sinais))
        recusados << device::ajustes_recusados(fone, sinal, device::lado_estimulo(e, d));
    if (p.sld__mascaramento > 0)
        recusados << device::ajustes_recusados(device::fone_mascaramento(fone), QStringLiteral("rbr"), device::lado_oposto(e, d));
    // Both tones may have the same frequency, which would list the same refused setting twice.
    recusados.removeDuplicates();
    return recusados;
}

} // namespace

bool fun__verifica_maximos_calibrados(uint8_t codigo, const device::PainelAquisicao& p)
{
    const QString fone = p.cbo__tipo_de_fone.text;
    const bool e = p.key_esquerdo, d = p.key_direito;
    // Refused settings are reported before any maximum is worked out, because the maxima rest on
    // the same values.
    if (const QStringList recusados = ajustes_recusados_do_bloco(codigo, p); !recusados.isEmpty()) {
        platform::MsgBox(platform::LoadResString(9744) + QStringLiteral("\r") + recusados.join(QStringLiteral("\r")),
                         platform::vbCritical | platform::vbOKOnly, platform::app_title());
        return false;
    }
    int maximo_estimulo = 0;
    bool estimulo_dentro = true;
    QStringList tons_acima;
    if (oddball(codigo) && p.sst__tipos_estimulo == device::ABA_TOM) {
        // One byte for both tones: each tone's delivered level is judged
        // against its own calibrated maximum.
        const int raro = device::frequencia_legenda(p.cbo__frequencia_tom_raro.text);
        const int frequente = device::frequencia_legenda(p.cbo__frequencia_tom_frequente.text);
        // In this branch the overall maximum serves the message text alone; the verdict comes from
        // the per-tone list below.
        maximo_estimulo = device::maximo_estimulo_oddball(fone, raro, frequente, e, d);
        for (const device::TomEntregue& t : device::tons_entregues(fone, raro, frequente, p.sld__estimulo, e, d))
            if (t.nivel > t.maximo)
                tons_acima << platform::LoadResString(t.raro ? 9204 : 9205).arg(t.frequencia).arg(t.nivel).arg(t.maximo);
        estimulo_dentro = tons_acima.isEmpty();
    } else {
        maximo_estimulo = device::maximo_estimulo(fone, sinais_estimulo(p), e, d);
        // A level equal to the maximum is accepted, for the stimulus here and for the masking
        // below.
        estimulo_dentro = p.sld__estimulo <= maximo_estimulo;
    }
    const int maximo_mascara = device::maximo_mascaramento(fone, e, d);
    if (estimulo_dentro && p.sld__mascaramento <= maximo_mascara)
        return true;
    const QString cr = QStringLiteral("\r");
    QString texto = platform::LoadResString(9200);
    // Just the limits that were exceeded get a line. With a single tone at 95 against a maximum of
    // 90, and masking at 40 against 60, the text has the heading, the line with 95 and 90, and the
    // closing line.
    if (!estimulo_dentro)
        texto += cr + platform::LoadResString(9201).arg(p.sld__estimulo).arg(maximo_estimulo);
    for (const QString& linha : tons_acima)
        texto += cr + linha;
    if (p.sld__mascaramento > maximo_mascara)
        texto += cr + platform::LoadResString(9202).arg(p.sld__mascaramento).arg(maximo_mascara);
    texto += cr + platform::LoadResString(9203);
    platform::MsgBox(texto, platform::vbCritical | platform::vbOKOnly, platform::app_title());
    return false;
}

bool fun__monta_configuracao_modulo(uint8_t codigo, const device::PainelAquisicao& p, QByteArray& bloco)
{
    using device::anexa_byte;
    using device::anexa_word;
    // The last guard: no block carries a level over the calibrated maximum,
    // whoever filled the panel.
    if (!fun__verifica_maximos_calibrados(codigo, p))
        return false;
    // anexa_word and anexa_byte throw when a value doesn't fit; the handler at the end turns that
    // into an error box and false.
    try {
        anexa_word(bloco, p.sld__numero_promediacoes);
        anexa_word(bloco, p.sld__frequencia_estimulo);

        // Stimulus kind from the selected tab.
        enum { Click, Trapezio, Tom } tipo;
        // Trapezoid and tone need both the tab number and the expected caption to match, so a
        // reordered or renamed tab fails instead of sending the wrong kind of stimulus.
        if (p.sst__tipos_estimulo == device::ABA_CLICK)
            tipo = Click;
        else if (p.sst__tipos_estimulo == device::ABA_TRAPEZIO
                 && p.sst__tipos_estimulo_caption == platform::LoadResString(8216))
            tipo = Trapezio;
        else if (p.sst__tipos_estimulo == device::ABA_TOM && p.sst__tipos_estimulo_caption == platform::LoadResString(417))
            tipo = Tom;
        else
            return falha_configuracao();
        // Trapezoid and tone share the letter 'o'; the word that follows holds a duration for the
        // first and a number of cycles for the second.
        bloco.append(tipo == Click ? 'c' : 'o');
        anexa_word(bloco, tipo == Click      ? p.sld__duracao_click
                          : tipo == Trapezio ? p.sld__duracao_trapezio
                                             : p.sld__ciclos_tom);

        // The block has room for one frequency and an odd-ball exam has two, so the word is sent
        // as 0; it must still be written to keep the later fields in place.
        if (oddball(codigo)) {
            anexa_word(bloco, 0);
        } else {
            const int16_t hz = retorna_freq_tom(p.cbo__frequencia_tom.text);
            anexa_word(bloco, hz);
        }

        // An odd-ball exam takes the polarity shared by its two tones, but on the tone tab alone;
        // with a click or trapezoid it uses that stimulus's own box.
        const device::EstadoCombo& polaridade = oddball(codigo) && tipo == Tom ? p.cbo__tom_raro_freq_polaridade
                                                : tipo == Click                 ? p.cbo__polaridade_click
                                                : tipo == Trapezio              ? p.cbo__polaridade_trapezio
                                                                                : p.cbo__polaridade_tom;
        // The first entry is accepted by position; the other two must also show the expected
        // caption. Any other index, such as -1, fails.
        if (polaridade.list_index == 0)
            bloco.append('r');
        else if (polaridade.list_index == 1 && polaridade.text == platform::LoadResString(8109))
            bloco.append('c');
        else if (polaridade.list_index == 2 && polaridade.text == platform::LoadResString(8110))
            bloco.append('a');
        else
            return falha_configuracao();

        const bool esq = p.key_esquerdo;
        const bool dir = p.key_direito;
        // With no ear selected this gives "DIR", but the ear step further down then fails, so no
        // complete block is built from it.
        const QString lado = esq && dir ? QStringLiteral("AMB") : esq ? QStringLiteral("ESQ") : QStringLiteral("DIR");
        const QString fone = p.cbo__tipo_de_fone.text;

        // Stays 0 for the trapezoid, whose slider level is sent uncorrected.
        int correcao = 0;
        if (tipo == Click)
            correcao = gfun__correcao_db(fone, QStringLiteral("click"), lado);
        else if (tipo == Tom)
            correcao = gfun__correcao_db(
                fone, retorna_freq_tom(oddball(codigo) ? p.cbo__frequencia_tom_frequente.text : p.cbo__frequencia_tom.text),
                lado);
        // The byte never goes below 10: a slider at 5 with a correction of 2 gives 7 and is sent
        // as 10, while 70 with -5 is sent as 65. A result above 255 throws.
        anexa_byte(bloco, std::max(10, p.sld__estimulo + correcao));

        // Masking goes to the ear opposite the stimulus.
        const QString lado_mascara = esq && dir ? QStringLiteral("AMB") : esq ? QStringLiteral("DIR") : QStringLiteral("ESQ");
        const QString fone_mascara = device::fone_mascaramento(fone);
        const int correcao_mascara = gfun__correcao_db(fone_mascara, QStringLiteral("rbr"), lado_mascara);
        // Same floor as the stimulus: 40 with a correction of 3 is sent as 43.
        anexa_byte(bloco, std::max(10, p.sld__mascaramento + correcao_mascara));

        if (esq && dir)
            bloco.append('a');
        else if (esq)
            bloco.append('e');
        else if (dir)
            bloco.append('d');
        else
            return falha_configuracao();

        // An unknown exam type is found out here, when 13 bytes have already been appended, so the
        // caller must discard the block on false.
        const auto exame = device::parametros_exame_modulo(codigo);
        if (!exame)
            return falha_configuracao();
        anexa_word(bloco, exame->taxa_aquisicao);
        anexa_byte(bloco, 1);
        anexa_byte(bloco, 0);
        anexa_byte(bloco, p.sld__limite_ruido);
        // A caption such as "10ms" is cut down to "10" before it is converted to a number.
        QString janela = p.cbo__janela_temporal.text.trimmed();
        janela.remove(QStringLiteral("ms"));
        anexa_word(bloco, vb::CInt(vb::CDbl(janela)));
        anexa_byte(bloco, exame->codigo_exame);
        // Type 6 stops here with two messages, this specific one and then the general one. Without
        // the test, -1 would reach anexa_word and end as an overflow error.
        if (exame->delay_inicio_conversao < 0) {
            platform::MsgBox(platform::LoadResString(30775),
                             platform::vbCritical | platform::vbOKOnly, platform::app_title());
            return falha_configuracao();
        }
        // For type 1 the delays 10, 50 and 50 become the bytes 10 0 50 0 50 0.
        anexa_word(bloco, exame->delay_inicio_conversao);
        anexa_word(bloco, exame->delay_extincao_disparo);
        anexa_word(bloco, exame->delay_janela_protecao);
        // The fields so far take 27 bytes, and the five blanks bring the block to the 32 that
        // troca_configuracao_modulo insists on.
        bloco.append("     ");
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::gsub__erro_padrao(kProcedimento, kJanela, e.number, e.description());
        return false;
    }
}
