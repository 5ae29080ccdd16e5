#pragma once
// The 16-byte amplifier block of the command "A": gain (full scale),
// high-pass, low-pass and notch codes of the left and right recording
// channels, then eight "0" characters.
#include "device/panel_state.h"
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>

// Value texts of the lists with the codes the module expects.
extern const std::array<std::pair<QString, uint8_t>, 7> FUNDO_ESCALA;
extern const std::array<std::pair<QString, uint8_t>, 8> PASSA_ALTAS;
extern const std::array<std::pair<QString, uint8_t>, 9> PASSA_BAIXAS;

// Code of a text in one of the lists (exact comparison), or nothing.
template <size_t N>
std::optional<uint8_t> codigo_da_lista(const std::array<std::pair<QString, uint8_t>, N>& lista, const QString& texto)
{
    for (const auto& [valor, codigo] : lista)
        if (valor == texto)
            return codigo;
    return std::nullopt;
}
// Notch: the caption of "SIM" (on) is 1, that of "NAO" (off) 0.
std::optional<uint8_t> codigo_notch(const QString& texto);

// Builds the block from the eight combos. On failure (an empty combo, one
// without items, a text outside its list) the block is emptied, the two
// error boxes are shown and the result is false.
bool fun__monta_configuracao_amplificadores(const device::PainelAmplificadores& combos, QByteArray& bloco);

// Builds the block from the EEG combos and sends "A" and the block when it
// is complete; nothing is read back.
void fun__envia_configuracao_filtros(platform::SerialPort& msc, const device::PainelAmplificadores& combos_eeg);
