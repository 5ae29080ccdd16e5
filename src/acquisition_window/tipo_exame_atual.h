#pragma once
// The current exam type of the acquisition window and its peak vocabulary:
// code, name, number of peaks, the names of the result slots (peaks, then
// intervals and ratios), the latency divisor, and the peak buttons each
// type shows. Written only by the exam-type switch; read by the display,
// the analysis, the trace menu and the report.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// 0 / "" / 0 / every slot "" / 0.0 before the first switch.
extern uint8_t g_tipo_exame;
extern QString g_nome_tipo_exame;
extern uint8_t g_numero_picos;
extern std::array<QString, 21> g_nomes_picos;
extern float g_divisor_latencia;

namespace tipo_exame {

// What one exam type sets. `nomes_definidos` false: the names, divisor and
// peak buttons stay as the previous type left them (SSP, EEG).
struct Vocabulario {
    uint8_t codigo = 0;
    const char16_t* nome = u"";
    uint8_t numero_picos = 0;
    bool nomes_definidos = false;
    std::array<const char16_t*, 21> nomes{};  // slot 0 unused
    const char* prefixo_botoes = "";          // "key_bera_"...
    float divisor_latencia = 0;               // 0: kept
};

// The entry of a code 1..9; nullptr for any other code.
const Vocabulario* vocabulario(uint8_t codigo);

// Writes the five variables for `codigo` (nothing for an unknown code);
// false when the code is unknown.
bool aplica_vocabulario(uint8_t codigo);

// A button of the peak toolbar tlb__analise_picos, in toolbar order, with
// its hint and status-bar string numbers (0: none).
struct BotaoPico {
    const char* key;
    int dica;
    int descricao;
};
const std::vector<BotaoPico>& botoes_picos();

// Keys of the peak buttons shown for a type with a key prefix: the
// buttons of that prefix that carry a status-bar text, in toolbar order.
QStringList botoes_picos_visiveis(const QString& prefixo);

// The tab captions of sst__tipos_exames, index = code - 1.
const QStringList& abas_tipos_exames();

} // namespace tipo_exame
