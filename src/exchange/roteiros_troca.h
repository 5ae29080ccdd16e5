#pragma once
// The protocol archive without a window: which protocols there are, the
// archive database built for the checked ones and zipped, the protocols an
// opened archive lists, and their import with a new copy of every exam
// configuration. The archive (version 2.1) holds one database
// "EX_ROTEIRO_QVR_21.MDB" with the tables roteiros, roteiros_dados and
// Configuracao_Exame, local keys unchanged, a shared configuration once.
// An archive of version 2.0 holds "EX_ROTEIRO_QVR.MDB" (a Jet file, read
// through a SQLite copy) whose configurations are in the older layout.
#include "platform/zip_archive.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace exchange {

inline constexpr const char* kEntradaRoteiros21 = "EX_ROTEIRO_QVR_21.MDB";
inline constexpr const char* kEntradaRoteiros20 = "EX_ROTEIRO_QVR.MDB";
inline constexpr const char* kPrefixoExportarRoteiros = "\\EXPORT_ROT_";
inline constexpr const char* kPrefixoImportarRoteiros = "\\IMPORT_ROT_";

struct item_roteiro {
    int32_t id_roteiro = 0;
    QString nome;
    uint8_t id_tipo_exame = 0;
};

// "M00012" / "P00012": a list item's key, and the key read back from it
// (every digit after the letter, so keys above 99999 are carried whole).
QString chave_item(QChar letra, int32_t id);
int32_t id_da_chave(const QString& chave);

// Every installed protocol of every exam type, by name (name collation).
std::vector<item_roteiro> roteiros_instalados();

// Builds the archive database at `caminho_banco` (attached to the main
// connection while filled) for protocols `ids`, in that order. Throws
// platform::RuntimeError on the first failed statement.
void monta_banco_roteiros(const QString& caminho_banco, const std::vector<int32_t>& ids);

// The whole export: work folder `nome_pasta` under the data folder (made
// or emptied), the archive database in it, and the zip `arquivo`. False on
// the first failure (reported by the caller with string 1095); an existing
// file at `arquivo` is then untouched. `progresso` follows the writing of
// the archive.
bool exporta_roteiros(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                      const std::vector<int32_t>& ids, QString* erro = nullptr,
                      const platform::ZipProgressHandler& progresso = {});

// The protocols of the archive database open on the auxiliary connection,
// by name; nullopt when it holds no readable protocol table (another
// program's database).
std::optional<std::vector<item_roteiro>> roteiros_do_arquivo();

// Whether the extracted archive database (its file name in the work
// folder) is the one of a version 2.1 archive; else it is of version 2.0.
bool banco_versao_2_1(const QString& arquivo_banco);

// Opening a protocol archive into the work folder `pasta` (made or
// emptied): one entry, named for version 2.1 or 2.0 in any letter case, a
// database holding the protocol table. The refusals show their message:
// the path in upper case + string 1134 for an archive that cannot be read,
// holds no or several entries, a foldered or unsafe name, or another
// program's database; the "versão 2.0" message for any other entry name.
// Nothing is written outside `pasta`.
struct arquivo_roteiros {
    enum situacao { listado, problema, outra_versao } situacao = problema;
    QDateTime data_hora;           // the entry's date
    QString arquivo_banco;         // the extracted file's name inside `pasta`
    bool versao_2_1 = false;
    std::vector<item_roteiro> roteiros;
};
arquivo_roteiros abre_arquivo_roteiros(const QString& arquivo, const QString& pasta);

// Copies configuration `id` of the archive (auxiliary connection) into a
// new installed row (largest key + 1), column by column by position, with
// `str_tipo_exame` as its Str_Tipo_Exame; an archive table one column
// short at a trailing str_Tipo_de_Fone gets "TDH-39" there. A row
// without its ear (str_ouvido null or empty) gets `str_ouvido_ausente`
// when one is given (a protocol exam: the ear of its channel). The new key;
// 0 when the archive has no such row, or after a failure, which shows the
// standard error box.
int32_t gfun__importa_configuracao_exame_versao_2_1(int32_t lng_id_configuracao_exame,
                                                    const QString& str_tipo_exame,
                                                    const QString& str_ouvido_ausente = {});

// What the import run shows while it works; every hook optional.
struct ganchos_importacao {
    std::function<void(int)> maximo;          // progress maximum
    std::function<void(int)> valor;           // progress value
    std::function<void(const QString&)> status;
};

// Results of the run.
enum : int32_t { kImportacaoConcluida = 0, kImportacaoFalhou = 1, kImportacaoInterrompida = 2 };

// Imports `marcados` (archive ids and names, in list order) from the
// archive database `arquivo_banco` (a plain file name inside the folder
// `pasta`, opened read-only on the auxiliary connection; its name tells
// the version). A version 2.1 exam carries its columns over by position,
// a version 2.0 exam only id_exame, id_canal and Numero_de_Vezes by name,
// its configuration converted from the older layout. A local protocol
// of the same name (name collation, any exam type) is replaced only when
// the operator answers Yes; No ends the run keeping the protocols before
// it (2). The run is one transaction: a failure rolls back everything it
// wrote and shows the error box (1). `exclui_roteiro` deletes a local
// protocol with its exams and configurations (false after a reported
// failure). The auxiliary connection is closed on return.
int32_t fun__importar_roteiro(const QString& pasta, const QString& arquivo_banco,
                              const std::vector<item_roteiro>& marcados,
                              const std::function<bool(int32_t)>& exclui_roteiro,
                              const ganchos_importacao& ganchos = {});

} // namespace exchange
