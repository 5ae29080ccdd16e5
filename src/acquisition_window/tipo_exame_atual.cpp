/*
 * Holds the current exam type and answers questions about the nine types from two constant tables,
 * one of peak names and one of toolbar buttons. A switch goes through aplica_vocabulario, which
 * looks the code up and copies the entry into the globals that other code reads directly. The copy
 * is partial for some types, so the globals can mix the new type's code with the previous type's
 * names or divisor. The button and tab lists are built on first use and then shared by reference.
 */
#include "acquisition_window/tipo_exame_atual.h"

uint8_t g_tipo_exame = 0;
QString g_nome_tipo_exame;
uint8_t g_numero_picos = 0;
std::array<QString, 21> g_nomes_picos;
float g_divisor_latencia = 0;

namespace tipo_exame {

namespace {

using N = std::array<const char16_t*, 21>;

// The position in the table is the lookup key: code n must stand at index n - 1, so a new type
// goes at the end and the range check in vocabulario grows with it. Peak names fill the first
// slots and the intervals and ratios follow; MLR has its eight peaks in slots 1 to 8 and V-N0 in
// slot 9.
const std::array<Vocabulario, 9> k_vocabularios = {{
    {1, u"BERA", 7, true,
     N{u"", u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII", u"I-III", u"I-V", u"III-V", u"I-III", u"I-V",
       u"III-V", u"V/I", u"IV-V", u"", u"", u"", u"", u""},
     "key_bera_", 1.0f},
    {2, u"MLR", 8, true,
     N{u"", u"V", u"N0", u"P0", u"Na", u"Pa", u"Nb", u"Px", u"Nx", u"V-N0", u"V-P0", u"V-Na", u"V-Pa", u"V-Nb",
       u"V-Px", u"V-Nx", u"N0-Na", u"Na-Nb", u"P0-Pa", u"Nx-Px", u""},
     "key_mlr_", 0},
    {3, u"LLR", 6, true,
     N{u"", u"P1", u"N1", u"P2", u"N2", u"Px", u"Nx", u"P1-N1", u"P1-P2", u"P1-N2", u"P1-Px", u"N1-N2", u"P2-Nx",
       u"P2-Px", u"N2-Nx", u"Px-Nx", u"", u"", u"", u"", u""},
     "key_llr_", 50.0f},
    {4, u"P300", 4, true,
     N{u"", u"P300", u"N1", u"P2", u"N2", u"N1-P2", u"P2-N2", u"N2-P300", u"", u"", u"", u"", u"", u"", u"", u"",
       u"", u"", u"", u"", u""},
     "key_p300_", 0},
    {5, u"MMN", 1, true,
     N{u"", u"MMN", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
       u""},
     "key_mmn_", 0},
    {6, u"SSP", 7, false, N{}, "", 0},
    {7, u"ECOCHG", 4, true,
     N{u"", u"BL", u"SP", u"AP", u"N2", u"SP-BL", u"AP-BL", u"SP/AP", u"", u"", u"", u"", u"", u"", u"", u"", u"",
       u"", u"", u"", u""},
     "key_ecochg_", 0},
    {8, u"VEMP", 2, true,
     N{u"", u"P13", u"N23", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
       u""},
     "key_vemp_", 0},
    {9, u"EEG", 0, false, N{}, "", 0},
}};

} // namespace

const Vocabulario* vocabulario(uint8_t codigo)
{
    // Code 0, the value before the first switch, is rejected here too; without the check it would
    // index the table at -1.
    if (codigo < 1 || codigo > 9)
        return nullptr;
    return &k_vocabularios[codigo - 1];
}

bool aplica_vocabulario(uint8_t codigo)
{
    const Vocabulario* v = vocabulario(codigo);
    if (!v)
        return false;
    g_tipo_exame = v->codigo;
    g_nome_tipo_exame = QString::fromUtf16(v->nome);
    g_numero_picos = v->numero_picos;
    // The peak count above is written even when the names are not: going from BERA to SSP sets 7
    // peaks but leaves the BERA names in the slots.
    if (v->nomes_definidos) {
        for (int k = 1; k <= 20; ++k)
            g_nomes_picos[k] = QString::fromUtf16(v->nomes[k] ? v->nomes[k] : u"");
    }
    // This test is separate from the names, so a type with its own names can still inherit the
    // divisor: MLR after LLR keeps 50, while MLR after BERA keeps 1.
    if (v->divisor_latencia != 0)
        g_divisor_latencia = v->divisor_latencia;
    return true;
}

const std::vector<BotaoPico>& botoes_picos()
{
    // The order of the entries is what callers see, so it must not be sorted: key_bera_8 stands
    // between key_bera_5 and key_bera_6.
    static const std::vector<BotaoPico> botoes = [] {
        std::vector<BotaoPico> b = {
            {"key_bera_1", 88, 88}, {"key_bera_2", 89, 89}, {"key_bera_3", 90, 90}, {"key_bera_4", 91, 91},
            {"key_bera_5", 92, 92}, {"key_bera_8", 99, 99}, {"key_bera_6", 93, 93}, {"key_bera_7", 94, 94},
            {"key_mlr_1", 8000, 8000}, {"key_mlr_2", 8001, 8001}, {"key_mlr_3", 8002, 8002},
            {"key_mlr_4", 8003, 8003}, {"key_mlr_5", 8004, 8004}, {"key_mlr_6", 8005, 8005},
            {"key_mlr_7", 8006, 8006}, {"key_mlr_8", 8007, 8007},
            {"key_llr_1", 8099, 8099}, {"key_llr_2", 8100, 8100}, {"key_llr_3", 8101, 8101},
            {"key_llr_4", 8102, 8102}, {"key_llr_5", 8103, 8103}, {"key_llr_6", 8104, 8104},
            {"key_llr_7", 0, 0}, {"key_llr_8", 0, 0},
            {"key_p300_1", 8218, 8218}, {"key_p300_2", 8243, 8243}, {"key_p300_3", 8244, 8244},
            {"key_p300_4", 8245, 8245}, {"key_p300_5", 0, 0}, {"key_p300_6", 0, 0}, {"key_p300_7", 0, 0},
            {"key_p300_8", 0, 0},
            {"key_mmn_1", 8219, 8219}, {"key_mmn_2", 0, 0}, {"key_mmn_3", 0, 0}, {"key_mmn_4", 0, 0},
            {"key_mmn_5", 0, 0}, {"key_mmn_6", 0, 0}, {"key_mmn_7", 0, 0}, {"key_mmn_8", 0, 0},
            {"key_vemp_1", 8600, 8600}, {"key_vemp_2", 8601, 8601}, {"key_vemp_3", 0, 0},
            {"key_vemp_4", 8601, 0}, {"key_vemp_5", 0, 0}, {"key_vemp_6", 0, 0}, {"key_vemp_7", 0, 0},
            {"key_vemp_8", 0, 0},
            {"key_ecochg_1", 8610, 8610}, {"key_ecochg_2", 8611, 8611}, {"key_ecochg_3", 8612, 8612},
            {"key_ecochg_4", 8613, 8613}, {"key_ecochg_5", 0, 0}, {"key_ecochg_6", 0, 0},
            {"key_ecochg_7", 0, 0}, {"key_ecochg_8", 0, 0},
        };
        return b;
    }();
    return botoes;
}

QStringList botoes_picos_visiveis(const QString& prefixo)
{
    QStringList r;
    // Every string starts with an empty prefix, so without this return SSP and EEG would be given
    // the buttons of all the other types.
    if (prefixo.isEmpty())
        return r;
    for (const BotaoPico& b : botoes_picos()) {
        const QString key = QString::fromLatin1(b.key);
        // The hint number plays no part: key_vemp_4 has a hint but no status-bar text, so VEMP
        // yields key_vemp_1 and key_vemp_2 alone.
        if (key.startsWith(prefixo) && b.descricao != 0)
            r << key;
    }
    return r;
}

const QStringList& abas_tipos_exames()
{
    // The captions are display text and do not always match the names in the table: the tab says
    // EcochG where the vocabulary says ECOCHG.
    static const QStringList abas = {QStringLiteral("BERA"), QStringLiteral("MLR"),  QStringLiteral("LLR"),
                                     QStringLiteral("P300"), QStringLiteral("MMN"),  QStringLiteral("SSP"),
                                     QStringLiteral("EcochG"), QStringLiteral("VEMP"), QStringLiteral("EEG")};
    return abas;
}

} // namespace tipo_exame
