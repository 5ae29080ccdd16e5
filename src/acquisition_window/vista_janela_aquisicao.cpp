/*
 * Turns the live acquisition window into the plain record that the exam page and the print dialog
 * work on. liga_impressao_aquisicao stores a hook in the window; when it runs, it takes a fresh
 * record, passes it to the print dialog and then copies ticks back to the list by row position.
 */
#include "acquisition_window/vista_janela_aquisicao.h"

#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "reports/frm__22_imprimir.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

pagina_exame::vista_aquisicao vista_da_janela(const frm__22_aquisicao& janela)
{
    pagina_exame::vista_aquisicao v;
    v.g_tipo_exame = g_tipo_exame;
    v.g_nome_tipo_exame = g_nome_tipo_exame;
    for (int i = 0; i < janela.lsv__exames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = janela.lsv__exames->topLevelItem(i);
        v.lsv__exames.push_back({uint8_t(item->text(0).trimmed().toInt()), item->checkState(0) == Qt::Checked});
    }
    v.cbo__tracados = janela.cbo__tracados->currentText().trimmed();
    // The combo's text is the trace code, possibly with a label after it.
    v.cbo__tracados = v.cbo__tracados.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), 0, 0);
    // Going through a number drops leading zeros, so "03-x" ends as "3"; text without a number
    // ends as "0", while an empty combo stays empty.
    if (!v.cbo__tracados.isEmpty())
        v.cbo__tracados = QString::number(v.cbo__tracados.toInt());
    v.cbo__tracados_itens = janela.cbo__tracados->count();
    v.cbo__amplitudes = janela.cbo__amplitudes->currentText();
    // An empty combo gives 0 here. The trace and the exam type are both tested against the bounds
    // of g_ondas before it is indexed; outside them the time window keeps its default.
    const int codigo = v.cbo__tracados.toInt();
    if (g_ondas.dimensionada() && codigo >= g_ondas.exame_inicial() && codigo <= g_ondas.exame_final()
        && v.g_tipo_exame >= g_ondas.tipo_inicial() && v.g_tipo_exame <= g_ondas.tipo_final())
        v.cbo__janela_temporal = g_ondas(v.g_tipo_exame, codigo).Str_Janela_Temporal;
    v.key_p300_raro_frequente = janela.pressionada(QStringLiteral("key_p300_raro_frequente"));
    v.key_linha_amplitude = janela.pressionada(QStringLiteral("key_linha_amplitude"));
    // The record points at the global traces and holds no copy, so later changes to g_ondas show
    // through it.
    v.ondas = &g_ondas;
    return v;
}

void liga_impressao_aquisicao(frm__22_aquisicao& janela)
{
    // The window is captured by reference, so the hook must not be called after the window is
    // gone.
    janela.ganchos().imprimir = [&janela] {
        pagina_exame::vista_aquisicao v = vista_da_janela(janela);
        sub__key_imprimir(v, &janela);
        // The trace on screen stays ticked in the window after the print.
        for (int i = 0; i < janela.lsv__exames->topLevelItemCount() && i < int(v.lsv__exames.size()); ++i)
            if (v.lsv__exames[size_t(i)].checked)
                janela.lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Checked);
    };
}
