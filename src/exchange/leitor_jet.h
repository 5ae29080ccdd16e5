#pragma once
// Jet files come from outside (archives of the older versions, an old
// QUORVEL.MDB) and libmdb trusts their pages: a damaged file can make it
// loop, eat memory or crash. So a Jet file is copied into SQLite by a small
// program of its own (quorvel_leitor_jet, installed beside the program) run
// with limits on time, memory and output size; the program reads only the
// SQLite copy, and a reader that fails, crashes or runs out of its limits
// leaves nothing behind.
#include "exchange/fonte_legada.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace exchange {

// The reader's private folder beside the file it reads or the copy it makes.
inline constexpr const char* kModeloPastaLeitorJet = ".leitor_jet-XXXXXX";

struct limites_leitor_jet {
    int segundos = 0;        // wall-clock time for the whole copy (CPU time too)
    quint64 memoria = 0;     // address space of the reader
    quint64 saida = 0;       // largest file the reader may write
};

// The limits for a Jet file of `tamanho` bytes: a few seconds plus time in
// proportion to the size, memory far above what a well-formed file needs,
// output a generous multiple of the input.
limites_leitor_jet limites_para(qint64 tamanho);

// Path of the reader program: beside the running program, or in the folder
// named by QUORVEL_BIN_DIR (the build tree's program folder, for the tests).
QString programa_leitor_jet();

// Copies the Jet file `jet` into a SQLite file at `destino` through the
// reader program (replacing a file there only when the copy is whole).
// False (and a text in `erro`) when the file cannot be read within the
// limits; nothing is left behind then. The text names `nome_mostrado`
// when given (the archive the file came from), else the file.
bool copia_jet_isolada(const QString& jet, const QString& destino, QString* erro = nullptr,
                       const std::optional<limites_leitor_jet>& limites = std::nullopt,
                       const QString& nome_mostrado = QString());

// A Jet file read through the reader program, as a legacy source over its
// SQLite copy (kept in a private folder beside `jet` while the source
// lives). nullptr, with the reason in `erro`, when the file cannot be read
// within the limits.
std::unique_ptr<fonte_legada> abre_jet_isolado(const QString& jet, QString* erro = nullptr);

// The reader program's own work (its arguments: the Jet file and the
// SQLite file to create). Exit code 0 on success.
int executa_leitor_jet(const QStringList& argumentos);

} // namespace exchange
