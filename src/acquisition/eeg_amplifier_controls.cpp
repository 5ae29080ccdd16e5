/*
 * Connects the EEG panel's amplifier combos to the device. A change by the operator sends the
 * whole set of amplifier values, but only while an acquisition is running. Restoring the
 * recommended values fills the panel from the factory settings under a loading flag, then sends
 * them once if an acquisition is running. Exceptions in both handlers end in the standard error
 * box.
 */
#include "acquisition/eeg_amplifier_controls.h"

#include "config/exam_validation.h"
#include "config/typ_ini.h"
#include "device/amplifier_block.h"
#include "platform/error_box.h"
#include "platform/string_table.h"

namespace eeg {

namespace {

device::EstadoCombo combo_da_lista(const QString& texto, const QStringList& itens)
{
    // indexOf gives -1 for a text that is not in the list; the text itself is still passed on, so
    // an unlisted stored value is not lost.
    return device::combo(texto, static_cast<int>(itens.indexOf(texto)), static_cast<int>(itens.size()));
}

device::EstadoCombo combo_notch(const QString& valor)
{
    // Captions of the stored values "NAO" and "SIM", in that order.
    const QStringList itens{platform::LoadResString(8111), platform::LoadResString(8112)};
    // "SIM" selects the second caption and "NAO" the first. The comparison is exact, so another
    // value is kept as its own text.
    const QString texto = valor == QLatin1String("SIM")   ? itens.at(1)
                          : valor == QLatin1String("NAO") ? itens.at(0)
                                                          : valor;
    return combo_da_lista(texto, itens);
}

} // namespace

device::PainelAmplificadores valores_recomendados_eeg()
{
    const typ__configuracao_exame& e = g_ini_fabrica.exame[EXAME_EEG];
    // Both amplifier sides are read from this one slot: left and right are told apart by the field
    // names, not by the index.
    const int i = CANAL_ESQUERDO;
    device::PainelAmplificadores p;
    p.ganho_esquerdo = combo_da_lista(e.str_canal_esquerdo_fundo_escala[i], valores::fundo_escala());
    p.passa_altas_esquerdo = combo_da_lista(e.str_canal_esquerdo_filtro_passa_altas[i], valores::passa_altas());
    p.passa_baixas_esquerdo = combo_da_lista(e.str_canal_esquerdo_filtro_passa_baixas[i], valores::passa_baixas());
    p.notch_esquerdo = combo_notch(e.str_canal_esquerdo_filtro_notch[i]);
    p.ganho_direito = combo_da_lista(e.str_canal_direito_fundo_escala[i], valores::fundo_escala());
    p.passa_altas_direito = combo_da_lista(e.str_canal_direito_filtro_passa_altas[i], valores::passa_altas());
    p.passa_baixas_direito = combo_da_lista(e.str_canal_direito_filtro_passa_baixas[i], valores::passa_baixas());
    p.notch_direito = combo_notch(e.str_canal_direito_filtro_notch[i]);
    return p;
}

// Only references to the three objects are kept, so they must outlive this one.
ControlesAmplificadorEEG::ControlesAmplificadorEEG(GravacaoEEG& gravacao, platform::SerialPort& msc, PainelEEG& painel)
    : gravacao_(gravacao), msc_(msc), painel_(painel)
{
}

void ControlesAmplificadorEEG::cbo__amplificador_eeg_Click(const QString& procedimento)
{
    try {
        if (gravacao_.fboo_EEG_fazendo_aquisicao && !fboo_carregando_valores_eeg)
            fun__envia_configuracao_filtros(msc_, painel_.amplificadores);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(procedimento, QStringLiteral("frm__22_aquisicao"), e);
    }
}

void ControlesAmplificadorEEG::cmd__seta_configuracoes_padroes_amplificadores_eeg_Click()
{
    try {
        // While this is set, the combo handler above sends nothing, so filling the panel cannot
        // send half-changed settings. It is cleared before the single send below.
        fboo_carregando_valores_eeg = true;
        painel_.amplificadores = valores_recomendados_eeg();
        fboo_carregando_valores_eeg = false;
        if (gravacao_.fboo_EEG_fazendo_aquisicao)
            fun__envia_configuracao_filtros(msc_, painel_.amplificadores);
    } catch (const std::exception& e) {
        // Also cleared on failure; if it stayed set, later combo changes would no longer reach the
        // amplifier.
        fboo_carregando_valores_eeg = false;
        platform::gsub__erro_padrao(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_eeg_Click"),
                                    QStringLiteral("frm__22_aquisicao"), e);
    }
}

} // namespace eeg
