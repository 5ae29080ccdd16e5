/*
 * Keeps the manual-analysis controls consistent as plain state changes on one structure. The
 * initial state lays all peak buttons out in a single flat list, and the key prefix of an exam
 * type picks its group out of that list. Each click handler toggles first and then settles the
 * group, so that one channel and one peak stay selected. Changing channel or moving to another
 * peak also discards a lower-point measurement in progress, since it belonged to the previous
 * selection.
 */
#include "analysis/manual_analysis_controls.h"

#include "config/typ_ini.h"
#include "platform/string_table.h"

namespace {

// The two arrays run in parallel. A digit becomes the last character of the button's key and is
// read back from there as the peak number, so it must stay a single character.
struct grupo_picos {
    const char* prefixo;
    int digitos[8];
    int entradas[8];  // string-table entries; 0 for a button not in use
};

// Collection order of the toolbar; BERA's IV-V complex (8) stands between V and VI.
const grupo_picos kGrupos[] = {
    {"key_bera_", {1, 2, 3, 4, 5, 8, 6, 7}, {88, 89, 90, 91, 92, 99, 93, 94}},
    {"key_mlr_", {1, 2, 3, 4, 5, 6, 7, 8}, {8000, 8001, 8002, 8003, 8004, 8005, 8006, 8007}},
    {"key_llr_", {1, 2, 3, 4, 5, 6, 7, 8}, {8099, 8100, 8101, 8102, 8103, 8104, 0, 0}},
    {"key_p300_", {1, 2, 3, 4, 5, 6, 7, 8}, {8218, 8243, 8244, 8245, 0, 0, 0, 0}},
    {"key_mmn_", {1, 2, 3, 4, 5, 6, 7, 8}, {8219, 0, 0, 0, 0, 0, 0, 0}},
    {"key_vemp_", {1, 2, 3, 4, 5, 6, 7, 8}, {8600, 8601, 0, 0, 0, 0, 0, 0}},
    {"key_ecochg_", {1, 2, 3, 4, 5, 6, 7, 8}, {8610, 8611, 8612, 8613, 0, 0, 0, 0}},
};

// The flag is cleared before the texts are refreshed, because sub__situacao_amplitude chooses them
// from it.
void limpa_medida_inferior(controles_analise_manual& c)
{
    c.fsng_amplitude_vale = 0;
    c.fsng_latencia_vale = 0;
    c.fsng_amplitude_resultante = 0;
    c.key_amplitude = false;
    sub__situacao_amplitude(c);
}

} // namespace

QString gfun__prefixo_picos(uint8_t tipo)
{
    switch (tipo) {
    case EXAME_BERA: return QStringLiteral("key_bera_");
    case EXAME_MLR: return QStringLiteral("key_mlr_");
    case EXAME_LLR: return QStringLiteral("key_llr_");
    case EXAME_P300: return QStringLiteral("key_p300_");
    case EXAME_MMN: return QStringLiteral("key_mmn_");
    case EXAME_ECOCHG: return QStringLiteral("key_ecochg_");
    case EXAME_VEMP: return QStringLiteral("key_vemp_");
    default: return QString();
    }
}

controles_analise_manual gfun__controles_analise_manual_iniciais()
{
    controles_analise_manual c;
    for (const grupo_picos& g : kGrupos) {
        for (int i = 0; i < 8; ++i) {
            botao_pico b;
            b.key = QString::fromLatin1(g.prefixo) + QString::number(g.digitos[i]);
            b.descricao = g.entradas[i] ? platform::LoadResString(g.entradas[i]) : QString();
            // Enabling follows the loaded text, so an entry of 0 gives a disabled button that
            // still takes its place in the list.
            b.habilitado = !b.descricao.isEmpty();
            b.pressionado = i == 0 && QLatin1String(g.prefixo) != QLatin1String("key_vemp_");
            c.picos.push_back(b);
        }
    }
    sub__situacao_amplitude(c);
    return c;
}

uint8_t fun__retorna_pico_em_analise(const controles_analise_manual& c, uint8_t tipo)
{
    const QString prefixo = gfun__prefixo_picos(tipo);
    // An empty prefix matches every key, so the first pressed button of any group then decides.
    // The number comes from the key, not the position: "key_bera_8" returns 8 although it is sixth
    // in its group.
    for (const botao_pico& b : c.picos)
        if (b.key.startsWith(prefixo) && b.pressionado)
            return uint8_t(b.key.right(1).toInt());
    return 1;
}

void sub__situacao_amplitude(controles_analise_manual& c)
{
    c.amplitude_texto = platform::LoadResString(c.key_amplitude ? 2408 : 2407);
    c.medida_informacao = platform::LoadResString(c.key_amplitude ? 2410 : 2409);
    c.medida_vermelha = c.key_amplitude;
}

// The other channel is set to the opposite of the toggled one, so clicking the channel already
// pressed switches to the other. The lower-point measure is cleared in every case.
void tlb__analise_Canal_ButtonClick(controles_analise_manual& c, const QString& key)
{
    if (key == QLatin1String("key_esquerdo")) {
        c.key_esquerdo = !c.key_esquerdo;
        c.key_direito = !c.key_esquerdo;
    } else if (key == QLatin1String("key_direito")) {
        c.key_direito = !c.key_direito;
        c.key_esquerdo = !c.key_direito;
    }
    limpa_medida_inferior(c);
}

void tlb__analise_picos_ButtonClick(controles_analise_manual& c, uint8_t tipo, const QString& key)
{
    const QString prefixo = gfun__prefixo_picos(tipo);
    for (botao_pico& b : c.picos)
        if (b.key == key)
            b.pressionado = !b.pressionado;
    // Looks for another pressed peak of the same group. Clicking the peak already selected finds
    // none, so its lower-point values are kept.
    const botao_pico* anterior = nullptr;
    for (const botao_pico& b : c.picos)
        if (b.key.startsWith(prefixo) && b.pressionado && b.key != key) {
            anterior = &b;
            break;
        }
    if (anterior)
        limpa_medida_inferior(c);
    for (botao_pico& b : c.picos) {
        if (!b.key.startsWith(prefixo))
            continue;
        if (b.key == key) {
            // Overrides the toggle above: a second click on the selected peak leaves it pressed
            // instead of leaving the group with no selection.
            b.pressionado = true;
        } else {
            b.pressionado = false;
            if (b.descricao.isEmpty())
                b.habilitado = false;
        }
    }
    // The lower point can be taken only after the peak itself was marked.
    c.key_amplitude_habilitado = false;
}

void tlb__analise_medida_ButtonClick(controles_analise_manual& c)
{
    c.key_amplitude = !c.key_amplitude;
    sub__situacao_amplitude(c);
}

void gsub__sincroniza_canal_com_ouvido(controles_analise_manual& c, bool esquerdo, bool direito)
{
    c.key_esquerdo = esquerdo;
    c.key_direito = direito;
    // Equal flags mean both ears or neither, and exactly one channel must remain selected.
    if (c.key_esquerdo == c.key_direito) {
        c.key_esquerdo = true;
        c.key_direito = false;
    }
}
