#pragma once
// Moving the settings record g_ini to and from the settings store.
#include "config/typ_ini.h"

#include <QString>

#include <cstdint>

// The seconds the countdown between two traces of an automatic sequence
// may last (int_gerais_tempo_cronometro): what the load keeps and what the
// options window lets the operator type.
constexpr int16_t TEMPO_CRONOMETRO_MINIMO = 1;
constexpr int16_t TEMPO_CRONOMETRO_MAXIMO = 300;

// The serial port numbers the settings keep (COM1 to COM16, the highest
// the port layer can open): the load gives any other the factory port, so
// the options window offers no other.
bool porta_serial_valida(int numero);

// Puts the names of the per-exam-type sections into g_ini (or `ini`).
void gsub__carrega_type_ini();
void gsub__carrega_type_ini(typ__ini& ini);

// Loads every persisted setting into g_ini, with g_ini_fabrica as the
// default of each read, repairing bad values on the way. A value that does
// not convert falls back to its factory value; the rest still loads.
// The protocol-id check reads table roteiros when a database is connected.
void gsub__Ler_Registro_Dados();
void gsub__Ler_Registro_Dados(typ__ini& ini, const typ__ini& fabrica);

// The limits the load holds the settings record to: a serial port outside
// 1..16, a dB scale other than "SPL" or "NHL", a countdown outside its
// seconds, a yes/no or choice text outside its set, a display scale not
// in the list, a protocol that is gone take their factory value (or their
// one spelling). The load applies them to what it read.
void gsub__limitar_configuracoes(typ__ini& ini, const typ__ini& fabrica);

// The one rule for settings brought in, whatever brings them (the
// start-up, the options window's confirmation, a settings restore): the
// limits above, then every exam type and channel validated.
void gsub__aplicar_regra_carga(typ__ini& ini, const typ__ini& fabrica);

// Writes every persisted setting of g_ini. A noise limit outside 1..100
// (or not a number) is corrected to "90" in the record before it is
// written, so the store never keeps an invalid one. Returns false, after
// the standard error box, when the store could not be written.
bool gsub__Gravar_Registro_Dados();
bool gsub__Gravar_Registro_Dados(typ__ini& ini);
