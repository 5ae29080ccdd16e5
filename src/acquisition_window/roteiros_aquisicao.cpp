/*
 * Connects the protocol functions of the acquisition code to the window's combo boxes. One path
 * fills the protocol list from the settings; the other passes the chosen protocol and the current
 * trace codes to the global function of the same name, then brings the trace combo and the
 * controls into line with its result. Exceptions derived from std::exception end in the error box.
 */
#include "acquisition_window/roteiros_aquisicao.h"

#include "acquisition/trace_roteiro.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "records/records_state.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace roteiros {

namespace {
const QString kJanela = QStringLiteral("frm__22_aquisicao");
} // namespace

void sub__carrega_roteiro(frm__22_aquisicao& janela, uint8_t tipo)
{
    try {
        // The type indexes g_ini.exame below, so 0 and anything from NUM_ELEMENTOS_EXAME up leave
        // the list as it was.
        if (tipo < 1 || tipo >= NUM_ELEMENTOS_EXAME)
            return;
        const lista_roteiros lista = ::sub__carrega_roteiro(tipo, g_ini.exame[tipo].int_aquisicao_id_roteiro);
        QComboBox* c = janela.dtc__lista_roteiros;
        const QSignalBlocker bloqueio(c);
        c->clear();
        c->addItems(lista.nomes);
        // A name not in the list gives -1, which leaves the combo with no selection.
        c->setCurrentIndex(int(lista.nomes.indexOf(lista.nome_escolhido)));
        QPalette pal = c->palette();
        pal.setColor(QPalette::Base, lista.habilitada ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
        c->setPalette(pal);
        c->setEnabled(lista.habilitada);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_roteiro"), kJanela, e);
    }
}

void sub__key_incluir_roteiro(frm__22_aquisicao& janela)
{
    try {
        QComboBox* combo = janela.cbo__tracados;
        QStringList itens;
        for (int i = 0; i < combo->count(); ++i)
            itens << combo->itemText(i);
        // The call below extends itens, so this count marks where the new codes start: with 3
        // before and 5 after, indexes 3 and 4 are added.
        const int antes = int(itens.size());
        const inclusao_roteiro r =
            ::sub__key_incluir_roteiro(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame,
                                       janela.dtc__lista_roteiros->currentText(), itens,
                                       combo->currentText(), g_ondas);
        if (r.codigos.empty())
            return;
        {
            // The new codes join the list quietly; choosing one below shows it.
            const QSignalBlocker bloqueio(combo);
            for (int i = antes; i < itens.size(); ++i)
                combo->addItem(itens[i]);
            // Qt selects the first item put into an empty combo. Clearing that makes the choice
            // below a real index change, which signals.
            if (antes == 0)
                combo->setCurrentIndex(-1);
        }
        // Choosing the trace runs cbo__tracados_Click, as a choice by hand does.
        if (const int i = combo->findText(r.tracado_a_escolher); i >= 0) {
            // Setting the index it already has would emit nothing, so the handler is called
            // directly.
            if (combo->currentIndex() == i)
                janela.cbo__tracados_Click();
            else
                combo->setCurrentIndex(i);
        }
        janela.sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
        if (r.combo_estava_vazio)
            janela.sub__habilita_desabilita_modulo_aquisicao(true, g_tipo_exame);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_incluir_roteiro"), kJanela, e);
    }
}

void instala_roteiros_aquisicao(frm__22_aquisicao& janela)
{
    // Both hooks keep a reference to the window and must not run after it is destroyed.
    janela.ganchos().carrega_roteiro = [&janela](uint8_t tipo) { sub__carrega_roteiro(janela, tipo); };
    janela.ganchos().incluir_roteiro = [&janela] { sub__key_incluir_roteiro(janela); };
}

} // namespace roteiros
