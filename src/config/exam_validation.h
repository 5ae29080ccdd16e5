#pragma once
// Bringing the configuration of one exam type and ear channel back to
// values the rest of the program accepts, and the value sets of the
// configuration fields.
#include "config/typ_ini.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Value sets (texts compared exactly; "µ" is U+00B5).
namespace valores {
const QStringList& tipo_estimulo();          // "Click", "Trapezio", "Tom", "Tom_Raro_Freq"
const QStringList& polaridade();             // "Rarefacao", "Compressao", "Alternada"
const QStringList& envoltoria_tom();         // "Blackman" .. "Trapezoidal"
const QStringList& relacao_raro_frequente(); // "90/10" .. "70/30"
const QStringList& janela_temporal();        // "5ms" .. "1000ms"
const QList<int>& frequencia_tom();          // the tone frequencies the panels offer
const QStringList& sim_nao();                // "SIM", "NAO"
const QStringList& fundo_escala();           // FUNDO_ESCALA: "10µV" .. "1mV"
const QStringList& passa_altas();            // PASSA_ALTAS: "0,1Hz" .. "200Hz"
const QStringList& passa_baixas();           // PASSA_BAIXAS: "10Hz" .. "5000Hz"
const QStringList& tipo_de_fone();           // "TDH-39", "E-A-RTONE 3A", "B-71"
const QStringList& escala_db();              // "SPL", "NHL"
const QStringList& ouvido();                 // "Esquerdo", "Direito", "Ambos"
// The 19 display scales per division, "25nV" .. "100µV".
const QStringList& fundo_escala_visualizacao();
} // namespace valores

// The text that marks a value that does not apply.
inline const QString NAO_SE_APLICA = QStringLiteral("---");

// Validates exam type `codigo` (0..9) at channel `canal` (1 or 2) of `ini`
// in place: values outside their set or range take the factory value of
// `fabrica` (the analysis element's from g_ini_fabrica), fields that do not
// apply become "---". With `limpar`, the fields of the stimulus kinds not
// in use become "---" as well. A value that is not a number is treated as
// out of range; the remaining fields are still checked. The criterion id
// 0 is looked up in Criterio_Analise when a database is connected.
void gsub__validar_configuracao_exames_typ_ini(uint8_t codigo, uint8_t canal, typ__ini& ini,
                                               const typ__ini& fabrica, bool limpar = false);

// The validation above over every exam type (codes 0..9) at both ear
// channels: what the program does to the settings it has just loaded, and
// to those the options window confirms, so that a confirmation without an
// edit finds nothing to change.
void gsub__validar_configuracoes_exames(typ__ini& ini, const typ__ini& fabrica);

// Checks an amplifier value against "FUNDO_ESCALA", "PASSA_ALTAS" or
// "PASSA_BAIXAS": when it is not in the list, `valor` takes `fallback` and
// the result is the fallback; otherwise (or for another list name) the
// result is the value unchanged.
QString gfun__confere_dados_filtros(QString& valor, const QString& fallback, const QString& lista);
