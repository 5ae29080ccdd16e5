#pragma once
// Databases of the older versions (Jet files: the archives of 1.0, 2.0 and
// 2.1, an old QUORVEL.MDB) are read through one small interface, tables of
// typed columns and their rows, and copied into a SQLite file; everything
// after the copy reads SQLite only. Nothing here writes a Jet file.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace exchange {

// What a column holds once read: integers (yes/no as -1/0), numbers, texts,
// dates as ISO text ("yyyy-MM-dd", with " HH:mm:ss" when a time is stored),
// and raw bytes.
enum class tipo_coluna { inteiro, real, texto, data, bytes };

struct coluna_legada {
    QString nome;
    tipo_coluna tipo = tipo_coluna::texto;
    // A Jet Single (a real): its values are widened to doubles as stored,
    // so whoever makes text of one writes it as a Single is written (seven
    // significant digits), never with the widening's noise.
    bool simples = false;
};

// The declared type of a Single's column in the SQLite copy: REAL affinity,
// as the "REAL" of the other reals, and telling the two apart.
inline const QString kTipoColunaSimples = QStringLiteral("FLOAT");

class fonte_legada {
public:
    virtual ~fonte_legada() = default;
    // The user tables (no system tables), in the file's order.
    virtual QStringList tabelas() = 0;
    virtual std::vector<coluna_legada> colunas(const QString& tabela) = 0;
    // Calls `cada` with every row (values in column order, null as a null
    // QVariant). False when the table cannot be read.
    virtual bool linhas(const QString& tabela, const std::function<void(const QVariantList&)>& cada) = 0;
    // Why the last `linhas` gave false, when the source can tell (the
    // column and the value it could not read); empty otherwise.
    virtual QString motivo_falha() const { return QString(); }
};

// A Jet file opened read-only in this process; nullptr when it is no
// readable Jet file. libmdb trusts the file's pages, so the program reads
// Jet files through the reader program (exchange/leitor_jet.h), which is
// where this is called.
std::unique_ptr<fonte_legada> abre_jet(const QString& caminho);

// A text or memo value as stored: Jet 3 bytes in the database's code page
// (Windows-1252), Jet 4 UTF-16LE, or Jet 4 "compressed" text (FF FE, then
// runs of one byte per character, each 00 byte switching between those runs
// and runs of UTF-16LE). Every character is kept, U+0000 included.
QString texto_jet(const QByteArray& bruto, bool jet3);

// A number as Jet stores it, little-endian, for the library's type code
// `tipo_jet`: Byte, Integer and Long as integers (qlonglong); Single,
// Double, Currency (ten-thousandths) and Numeric (a sign byte, then a
// 128-bit magnitude with `escala` decimals) as doubles. Read from the
// bytes, whatever the process's locale; nullopt when the bytes are not the
// type's size or hold no finite number.
std::optional<QVariant> numero_jet(const QByteArray& bruto, int tipo_jet, int escala = 0);

// A Jet date (days since 30 December 1899, the fraction the time of day,
// negative days counted back with the time still forward) as ISO text;
// nullopt for a count that is no number or lies outside the dates Jet and
// the program hold (1 January 100 to 31 December 9999).
std::optional<QString> data_jet(double dias);

// Copies every table with every row into a new SQLite file at `destino`
// (columns INTEGER, REAL, TEXT, BLOB; dates as ISO text). Written beside it
// and renamed into place only when whole; an existing file there is never
// replaced. False (and `erro`) on failure or for a file without a readable
// table, nothing left behind.
bool copia_para_sqlite(fonte_legada& fonte, const QString& destino, QString* erro = nullptr);

} // namespace exchange
