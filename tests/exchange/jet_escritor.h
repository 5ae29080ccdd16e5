#pragma once
// A small Jet 4 writer for the tests: whole files with the tables a test
// names, laid out as Jet lays them out, so that the reader meets the
// storage forms real archives hold (memos inline, on one long-value row,
// and in chains of long-value pages; texts compressed or in UTF-16LE).
//
// Page 0 is the public fixture's header page (version, code page, the
// header's own cipher); every other page is written here: page 1 holds
// the tables' usage maps, page 2 the catalogue MSysObjects with the
// columns the library looks for, then per table its definition page and
// one data page, then the long-value pages.
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

namespace jetesc {

// `ole`: raw bytes (a QByteArray), stored as a memo's are, or null. The
// numbers as Jet types them: Long, Integer, Byte, Single, Double, Currency,
// Numeric.
enum class tipo { inteiro_longo, duplo, data, texto, memo, ole, inteiro, byte, simples, moeda, numerico };

struct coluna {
    QString nome;
    tipo t = tipo::texto;
    // Numeric only: digits after the point, and in all.
    int escala = 0;
    int precisao = 18;
};

struct tabela {
    QString nome;
    std::vector<coluna> colunas;
    // Values in column order: null as a null QVariant; integers, singles,
    // doubles and currencies as numbers; numerics as the signed integer of
    // their digits (12.34 with escala 2 as 1234); dates as QDate/QDateTime,
    // or as a double: the stored day count itself (NaN, huge, anything);
    // texts and memos as QString.
    std::vector<QVariantList> linhas;
};

// Texts and memos as Jet 4 stores them: "compressed" (FF FE, one byte per
// character, 00 switching to runs of UTF-16LE and back) unless a
// character has a 00 low byte (U+0000 among them), which only plain
// UTF-16LE can hold.
QByteArray texto_jet4(const QString& texto);

// The whole file; empty when the fixture's header page is not found or a
// table does not fit its single data page. `propriedades`, by table: the
// property block ("KKD\0" and its records) the catalogue's LvProp holds
// for it (none when missing or empty).
QByteArray escreve(const std::vector<tabela>& tabelas, const std::vector<QByteArray>& propriedades = {});

} // namespace jetesc
