#pragma once
// The odd-ball sequences of P300 and MMN: 256 stimuli, byte 0 frequent and
// byte 1 rare, one fixed sequence per paradigm ("70/30" .. "90/10"), sent
// after the command "O"; the module echoes the two counts.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The sequence of the paradigm and its counts. An unlisted paradigm shows
// the unforeseen-situation box and gives an empty text and counts of 0;
// callers must not send an empty sequence.
QByteArray fun__oddbal_gera_amostras(const QString& str_paradigma, uint8_t& byt_num_raros, uint8_t& byt_num_freq);
