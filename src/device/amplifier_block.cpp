/*
 * Turns the texts selected in eight combos into one-byte codes and sends them to the module behind
 * a command byte. The tables and codigo_notch translate single texts,
 * fun__monta_configuracao_amplificadores runs them in the order of the block, and
 * fun__envia_configuracao_filtros hands the finished block to the serial send function. One text
 * without a code empties the whole block, and that empty block is what keeps the sender from
 * transmitting.
 */
#include "device/amplifier_block.h"

#include "device/comunicacao_serial.h"
#include "device/module_protocol.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

// The codes fall as the scale grows, from 15 for 10µV down to 9 for 1mV.
const std::array<std::pair<QString, uint8_t>, 7> FUNDO_ESCALA = {{
    {QStringLiteral("10µV"), 15}, {QStringLiteral("20µV"), 14}, {QStringLiteral("50µV"), 13},
    {QStringLiteral("100µV"), 12}, {QStringLiteral("200µV"), 11}, {QStringLiteral("500µV"), 10},
    {QStringLiteral("1mV"), 9}}};
// The decimal comma is part of the key: "0.1Hz" would find no code.
const std::array<std::pair<QString, uint8_t>, 8> PASSA_ALTAS = {{
    {QStringLiteral("0,1Hz"), 0}, {QStringLiteral("0,5Hz"), 1}, {QStringLiteral("1Hz"), 2}, {QStringLiteral("5Hz"), 3},
    {QStringLiteral("10Hz"), 4}, {QStringLiteral("50Hz"), 5}, {QStringLiteral("100Hz"), 6},
    {QStringLiteral("200Hz"), 7}}};
// The module skips the low-pass codes 1 to 7.
const std::array<std::pair<QString, uint8_t>, 9> PASSA_BAIXAS = {{
    {QStringLiteral("10Hz"), 0}, {QStringLiteral("20Hz"), 8}, {QStringLiteral("50Hz"), 9},
    {QStringLiteral("100Hz"), 10}, {QStringLiteral("200Hz"), 11}, {QStringLiteral("500Hz"), 12},
    {QStringLiteral("1000Hz"), 13}, {QStringLiteral("3000Hz"), 14}, {QStringLiteral("5000Hz"), 15}}};

std::optional<uint8_t> codigo_notch(const QString& texto)
{
    // The captions come from the string table, so the combo must be filled from the same two
    // entries for a match.
    if (texto == platform::LoadResString(8112))
        return 1;
    if (texto == platform::LoadResString(8111))
        return 0;
    return std::nullopt;
}

namespace {

const QString kProcedimento = QStringLiteral("fun__monta_configuracao_amplificadores");
const QString kJanela = QStringLiteral("frm__22_aquisicao");

void mostra_erros(int numero, const QString& descricao)
{
    platform::gsub__erro_padrao(kProcedimento, kJanela, numero, descricao);
    platform::MsgBox(platform::LoadResString(30535) + QString::number(numero) + QStringLiteral(" (") + descricao
                         + platform::LoadResString(30539) + kProcedimento + platform::LoadResString(30540)
                         + kJanela,
                     platform::vbOKOnly, platform::app_title());
}

} // namespace

bool fun__monta_configuracao_amplificadores(const device::PainelAmplificadores& c, QByteArray& bloco)
{
    bloco.clear();
    // Lambdas without captures convert to plain function pointers, so table lookups and
    // codigo_notch fit the same field.
    struct Passo {
        const device::EstadoCombo* combo;
        std::optional<uint8_t> (*codigo)(const QString&);
    };
    // This order is the byte order of the block, left before right in each pair. With 100µV,
    // 0,5Hz, 100Hz and notch on at the left, bytes 0, 2, 4 and 6 are 12, 1, 10 and 1.
    const Passo passos[] = {
        {&c.ganho_esquerdo, [](const QString& t) { return codigo_da_lista(FUNDO_ESCALA, t); }},
        {&c.ganho_direito, [](const QString& t) { return codigo_da_lista(FUNDO_ESCALA, t); }},
        {&c.passa_altas_esquerdo, [](const QString& t) { return codigo_da_lista(PASSA_ALTAS, t); }},
        {&c.passa_altas_direito, [](const QString& t) { return codigo_da_lista(PASSA_ALTAS, t); }},
        {&c.passa_baixas_esquerdo, [](const QString& t) { return codigo_da_lista(PASSA_BAIXAS, t); }},
        {&c.passa_baixas_direito, [](const QString& t) { return codigo_da_lista(PASSA_BAIXAS, t); }},
        {&c.notch_esquerdo, codigo_notch},
        {&c.notch_direito, codigo_notch},
    };
    for (const Passo& p : passos) {
        const std::optional<uint8_t> codigo =
            p.combo->text.isEmpty() || p.combo->list_count <= 0 ? std::nullopt : p.codigo(p.combo->text);
        if (!codigo) {
            // Drops the codes already appended, so a caller never gets a partial block.
            bloco.clear();
            mostra_erros(0, QString());
            return false;
        }
        bloco.append(static_cast<char>(*codigo));
    }
    // These are characters '0' (0x30), not zero bytes; with the eight codes they make up the 16
    // bytes the sender checks for.
    bloco.append(QByteArray(8, '0'));
    return true;
}

void fun__envia_configuracao_filtros(platform::SerialPort& msc, const device::PainelAmplificadores& combos_eeg)
{
    try {
        QByteArray bloco;
        fun__monta_configuracao_amplificadores(combos_eeg, bloco);
        // This test stands in for the builder's result, and the send is one call of 17 bytes.
        if (!bloco.isEmpty() && bloco.size() == 16)
            gfun__porta_comunicacao_serial_enviar(msc, QByteArray(1, comando_A_configura_amplificadores) + bloco);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__envia_configuracao_filtros"), kJanela, e);
    }
}
