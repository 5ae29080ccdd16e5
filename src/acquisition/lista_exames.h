#pragma once
// What the trace lists, the exam-type tabs and the trace combo show, from
// an array of trace records: the acquisition window's list of acquired
// traces and the protocol window's list of protocol exams (one row per
// trace: key text beginning with the two-digit code, time window,
// properties text), sorted by a column as text; the tabs that are enabled;
// the codes the trace combo offers. The windows copy the result into
// their controls.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One row of a trace list.
struct item_listagem_exames {
    QString chave;          // "07", or "03[2x]" in a protocol's list
    QString janela;         // time window
    QString propriedades;   // one-line properties text
    bool marcado = false;   // check box ticked
};

// A trace list as the window holds it.
struct listagem_exames {
    std::array<QString, 3> titulos;     // column headers (empty until a rebuild)
    std::array<int32_t, 3> larguras{};  // column widths in twips
    std::vector<item_listagem_exames> itens;
};

// Row table sorted in place by column `coluna` (1..3; 0 sorts nothing):
// an exchange sort over rows 1..n, binary comparison of texts, an empty
// text counting as "0"; never swaps equal texts. A column outside 0..3
// shows the standard error box and leaves the table as it was.
using linha_tabela_exames = std::array<QString, 3>;
void fun__bubble_sort(std::vector<linha_tabela_exames>& tabela, int n, int coluna);

// Fills or extends `lista` (the control named `nome_lista`, `largura_lista`
// twips wide) from the traces of `ondas` of exam type `tipo`: mode -1
// rebuilds it from trace 1 to `ultimo`, any other mode n appends trace n
// alone, 0 does nothing; EEG leaves the list alone. Only traces with a
// signal are listed; the sort column is "1" when `coluna` is empty. At the
// end every item of a checked trace is ticked. Failures show the standard
// error box and leave the list as far as it was filled.
void gsub__carrega_listagem_exames(listagem_exames& lista, const QString& nome_lista, double largura_lista,
                                   const QString& str_escala_db, const typ__ondas_matriz& ondas, uint8_t tipo,
                                   uint8_t ultimo, int16_t modo, const QString& coluna = QString());

// Enabled (or visible) state of the exam-type tabs BERA..VEMP (indexes
// 0..7) for the property "TabEnabled" or "TabVisible": all but SSP. Any
// other property name changes nothing (nullopt). The EEG tab is not set.
std::optional<std::array<bool, 8>> gsub__carrega_abas_exames(const QString& propriedade);

// The codes the trace combo offers for exam type `tipo`, in code order:
// traces with a time window and a code (neither empty nor "---"), and any
// trace with a signal.
QStringList gsub__carrega_combo_tracados(uint8_t tipo, const typ__ondas_matriz& ondas);
