/*
 * Turns a paradigm's name into a ready 256-byte stimulus sequence, with 1 at the rare positions
 * and 0 elsewhere. Only the rare positions are stored: the function finds the entry by name, marks
 * those positions and then counts the finished bytes, so the two counts can't disagree with the
 * sequence. Nothing is kept between calls, and the same name gives the same sequence.
 */
#include "device/oddball.h"

#include "platform/app_info.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <array>
#include <initializer_list>

namespace {

struct Paradigma {
    const char* nome;
    std::initializer_list<int> raros;  // positions 1..256 of the rare stimuli
};

// Fixed by the module's paradigms: stimulus 1 is frequent and no two rare
// stimuli stand side by side.
const std::array<Paradigma, 5> kParadigmas = {{
    {"70/30", {7, 9, 12, 14, 16, 18, 20, 22, 24, 32, 34, 37, 41, 45, 58, 60, 62, 64, 66, 71, 73, 81, 83, 85, 87,
               89, 91, 93, 100, 108, 113, 117, 123, 125, 127, 129, 131, 134, 136, 138, 140, 143, 157, 169, 171,
               176, 178, 180, 183, 185, 187, 189, 191, 197, 200, 210, 212, 214, 216, 218, 220, 222, 224, 226, 228,
               232, 234, 239, 243, 245, 247, 249, 251, 254, 256}},
    {"75/25", {7, 9, 12, 14, 17, 19, 21, 23, 34, 37, 41, 45, 58, 60, 62, 64, 66, 73, 81, 83, 85, 87, 89, 93, 100,
               108, 113, 117, 123, 125, 127, 129, 131, 134, 140, 143, 169, 177, 179, 183, 185, 187, 189, 191, 197,
               200, 210, 212, 214, 217, 219, 222, 224, 226, 232, 234, 239, 243, 245, 250, 254, 256}},
    {"80/20", {9, 13, 17, 19, 21, 23, 34, 37, 41, 45, 58, 60, 62, 64, 73, 82, 84, 86, 89, 93, 100, 123, 126, 128,
               134, 140, 143, 178, 184, 187, 189, 191, 197, 200, 210, 212, 214, 217, 219, 222, 224, 232, 234, 239,
               243, 245, 250, 254, 256}},
    {"85/15", {13, 17, 19, 21, 34, 58, 60, 62, 82, 84, 86, 89, 93, 100, 123, 126, 128, 134, 140, 184, 187, 189,
               191, 197, 200, 210, 212, 214, 217, 219, 222, 224, 232, 239, 245, 254, 256}},
    {"90/10", {13, 17, 19, 34, 62, 82, 86, 93, 100, 126, 128, 134, 140, 184, 187, 190, 200, 210, 212, 214, 217,
               224, 239, 245, 254}},
}};

} // namespace

QByteArray fun__oddbal_gera_amostras(const QString& str_paradigma, uint8_t& byt_num_raros, uint8_t& byt_num_freq)
{
    QByteArray sequencia;
    bool encontrado = false;
    for (const Paradigma& p : kParadigmas) {
        // The match is exact: "80/20" is found, "80 / 20" is not.
        if (str_paradigma != QLatin1String(p.nome))
            continue;
        sequencia = QByteArray(256, '\0');
        // Positions count from 1, so position 256 lands on index 255, the last byte; a 0 or 257 in
        // the table would fall outside the sequence.
        for (int posicao : p.raros)
            sequencia[posicao - 1] = '\x01';
        encontrado = true;
        break;
    }
    if (!encontrado)
        platform::MsgBox(platform::LoadResString(30776),
                         platform::vbInformation | platform::vbOKOnly, platform::app_title());
    byt_num_raros = 0;
    byt_num_freq = 0;
    // The 8-bit counts hold because each paradigm mixes both kinds: "90/10" gives 25 rare and 231
    // frequent. A sequence of 256 equal bytes would wrap its count to 0.
    for (char c : std::as_const(sequencia)) {
        if (c == 1)
            ++byt_num_raros;
        else
            ++byt_num_freq;
    }
    return sequencia;
}
