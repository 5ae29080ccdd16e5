#pragma once
// The choice of the analysis criterion above the results table of the
// acquisition window: the list of the exam type's criteria (item 0 "---",
// then "Nome - [0003]" by name), its selection, and the check of one
// stimulus range of a criterion against the stimulus of a trace just before
// an automatic analysis. The window mirrors `estado_qualificacao` in its
// combo box. Whether the list and its OK button can be used is the
// window's control-state tables' to say (a trace with a signal, BERA),
// never the filling's: a list opened here after the tables closed it
// offered to analyse a trace that was never acquired.
#include "acquisition/trace_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Items and selection of the list `cbo__qualificacao`.
struct estado_qualificacao {
    QStringList itens;          // item texts, "---" first once loaded
    // The criterion id of each item (0 for "---"), as the combo's item data:
    // the four digits of an item's text cannot carry an id above 9999.
    QList<int32_t> ids;
    int selecionado = -1;       // list index, -1 none
    QString texto() const { return selecionado >= 0 && selecionado < itens.size() ? itens[selecionado] : QString(); }
    int32_t id_selecionado() const { return selecionado >= 0 && selecionado < ids.size() ? ids[selecionado] : 0; }
};

// Item text of a criterion: "Nome - [0003]".
QString gfun__item_qualificacao(const QString& nome, int32_t id_criterio_analise);
// Number of an item: the four characters before its closing "]" ("0003" → 3);
// 0 when they are no number.
int32_t gfun__numero_item_qualificacao(const QString& item);

// Fills (`boo_recarregar_combo`) and selects the list for exam type
// `byt_tipo_exame`; only BERA has automatic analysis: for every other type
// the items stay and "---" is selected. False when the criteria could not
// be read (the database layer has said so); the list then keeps its items.
bool sub__carrega_e_seleciona_combo_qualificacao(estado_qualificacao& estado, int32_t lng_id_qualificacao,
                                                 uint8_t byt_tipo_exame, bool boo_recarregar_combo);

// Results of the range check.
enum : uint8_t { VALIDACAO_CONTINUAR = 0, VALIDACAO_RECUSADA = 1, VALIDACAO_FALHOU = 2 };

// The inconsistency lines of range `lng_id_faixa` against trace (`tipo`,
// `tracado`) of `ondas`, each ended by "\r\n" ("" when both checks pass).
// Throws on a failure (an intensity that is no number, a database error).
QString gfun__inconsistencias_criterio(int32_t lng_id_faixa, uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado,
                                       const typ__ondas_matriz& ondas);

// Checks the range and, when something does not fit, asks whether to go on.
// 0 go on, 1 the operator declined, 2 the check failed (reported, procedure
// fun__analise_valida_criterio of frm__22_aquisicao). With `boo_perguntar`
// false nothing is asked and a range that does not fit is declined, as a No
// would: the run's own analysis must never hold an automatic sequence at a
// question, and a trace the criterion does not fit is left for the operator.
uint8_t fun__analise_valida_criterio(int32_t lng_id_faixa, uint8_t byt_id_tipo_exame, uint8_t byt_cod_tracado,
                                     const typ__ondas_matriz& ondas = g_ondas, bool boo_perguntar = true);
