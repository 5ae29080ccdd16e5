#pragma once
// The OFFSET file: the fourteen amplifier offsets of one module (seven
// gain ranges, left and right) kept under the module's serial number.
// 8-bit text, CR LF after every line, fields separated by ";":
//   0;NUM_SERIE;<module serial>
//   1;<range "10µV" .. "1mV", micro sign as byte 0xB5>;<left>;<right>   (seven lines)
#include "calibration/arquivos_servico.h"

#include <QString>
#include <QStringList>
#include <array>

using OffsetsCampos = std::array<std::array<QString, 2>, 7>;  // [range][0 left, 1 right]

// Characters an offset field holds at most.
constexpr int TAMANHO_CAMPO_OFFSET_ARQUIVO = 6;

// Key filter of the offset fields: digits and Backspace pass; a minus only
// while the field's text holds none; anything else is discarded.
bool fun__valida_digitacao_campo_offset(int codigo_tecla, const QString& texto_campo);

struct ValidacaoOffset {
    bool ok = true;
    int faixa = -1;  // first failing field
    int lado = -1;
};
// The fourteen fields row by row, left before right: all whole numbers?
ValidacaoOffset fun__valida_gera_arq_offset(const OffsetsCampos& offsets);

QStringList gera_linhas_offset(const QString& num_serie, const OffsetsCampos& offsets);
bool grava_arquivo_offset(const QString& caminho, const QString& num_serie, const OffsetsCampos& offsets,
                          FalhaArquivo* falha);

// One element per line of the file (an empty file gives none). A missing or
// unreadable file gives false and leaves `linhas` as it was.
bool gsub_carrega_arquivo_offset(const QString& caminho, QStringList& linhas, FalhaArquivo* falha);

struct CargaOffset {
    enum Situacao { completa, serie_diferente, linha_invalida } situacao = completa;
    int indice_linha = -1;
    QString num_serie_arquivo;  // serie_diferente: the file's serial
    FalhaArquivo falha;         // linha_invalida
};

// Applies the lines in order. A type 0 line whose serial differs from
// `num_serie` (both in capitals) stops there. A type 1 line with one of the
// seven labels sets that row. A blank line, a line lacking a field its type
// reads, or a value that is not a whole number fitting the field stops the
// loading and changes nothing itself; an empty list is a failure too.
CargaOffset sub_carrega_controles_interface_OFFSETs(const QStringList& linhas, const QString& num_serie,
                                                    OffsetsCampos& offsets);

// The two-part message of a file of another module.
QString mensagem_offset_serie_diferente(const QString& num_serie_campo, const QString& num_serie_arquivo);
