#pragma once
// The register of the requesters of exams (table `clinica`): listing,
// look-up, include, alter and delete, always by key once a row is found.
// A requester's name is required and unique (without regard to letter
// case); a requester that consultations refer to cannot be deleted.
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace requester {

struct requester_row {
    int32_t id_clinica = 0;
    QString nome;
    QString endereco;
    QString telefone;
    QString bairro;
    QString cidade;
    QString cep;
    QString estado;
};

// The hand-over slots the requester windows share with their callers: the
// records window's `Tag` (in: not empty = opened for choosing; out: the
// chosen name, or "FORA" after a cancelled forced include) and its
// `fboo_incluir_clinica` (the register is empty and a first requester must
// be included).
struct requester_handover {
    QString tag;
    bool fboo_incluir_clinica = false;
};

// Every requester in name order (Null address columns read as "").
std::vector<requester_row> requester_list(const QSqlDatabase& db);
// The requester of that name: the exact name first (the lists show the
// stored names), else one differing only in letter case.
std::optional<requester_row> requester_by_name(const QSqlDatabase& db, const QString& nome);
std::optional<requester_row> requester_by_key(const QSqlDatabase& db, int32_t id_clinica);

enum class name_check { ok, empty, taken };
// Include (`self` empty) or alter of `self`: an empty name, or a name that
// another requester bears.
name_check requester_check_name(const QSqlDatabase& db, const QString& nome, std::optional<int32_t> self);

// Adds the requester with the next key; returns that key.
int32_t requester_include(const QSqlDatabase& db, const requester_row& data);
// Writes the seven columns of the requester of `id_clinica`; false when the
// row is gone.
bool requester_alter(const QSqlDatabase& db, int32_t id_clinica, const requester_row& data);
// True when a consultation refers to the requester.
bool requester_in_use(const QSqlDatabase& db, int32_t id_clinica);
// Deletes the requester of that key (callers check requester_in_use first).
void requester_delete(const QSqlDatabase& db, int32_t id_clinica);
int requester_count(const QSqlDatabase& db);

} // namespace requester
