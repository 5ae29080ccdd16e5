#pragma once
// An old Jet QUORVEL.MDB in the data folder: at start-up the operator is
// offered its conversion. The conversion writes a new SQLite QUORVEL.MDB
// with every table and row of the old one (the normal schema upgrade then
// runs at the connection), keeps the Jet file under a new name beside it,
// never changed, and leaves everything as it was when any step fails.
#include "database/database.h"
#include "exchange/fonte_legada.h"

#include <QString>

namespace exchange {

// The conversion's work files beside the old database: the raw copy of
// its tables, and the new database before it takes the old one's name.
inline constexpr const char* kSufixoCopiaBruta = ".copia.tmp";
inline constexpr const char* kSufixoCopiaNova = ".novo.tmp";

enum class conversao { convertido, nao_e_nosso, falhou };

// Converts the old database read through `fonte` that stands at `arquivo`.
// `guardado` receives the name the old file is kept under.
conversao converte_banco_antigo(fonte_legada& fonte, const QString& arquivo, QString* guardado = nullptr,
                                QString* erro = nullptr);

// The offer, as gsub__conecta_bd calls it for a Jet QUORVEL.MDB: asks, and
// on Yes converts and says how it went.
database::OldDatabaseOutcome gfun__oferece_conversao_banco_antigo(const QString& arquivo);

} // namespace exchange
