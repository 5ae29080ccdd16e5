#pragma once
// What the exchange windows share about archives: the work folder under
// the data folder, the archive database written beside it through the main
// connection, the zip job that stores it, and the opening of an archive
// that must hold exactly one database under a bare name.
//
// The archive database is a plain SQLite file attached to the main
// connection under the name "arq" while it is filled: its tables are
// structural copies of the installed ones (columns and declared types in
// the installed order, no keys, no indexes) and rows go over with
// INSERT ... SELECT, every value bound.
#include "platform/zip_archive.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <optional>

namespace exchange {

// "\EXPORT_ROT_142507": the prefix (with its leading "\") and the time as
// hhmmss, the work folder's name relative to the data folder.
QString nome_pasta_trabalho(const QString& prefixo, const QTime& hora);
// Full path of a work folder name inside the data folder.
QString caminho_pasta(const QString& pasta_dados, const QString& nome_pasta);
// Makes the work folder ready for a job. A new one follows the data
// folder's sharing (the owner's alone, or in a folder the clinic's group
// shares, the group's too); an existing one is used with the mode it has,
// never narrowed, emptied of this user's files. Another user's files in it
// are never removed: the folder then cannot be used, nor can a folder this
// user may not read and write, or a file or link under its name. False
// then, with the text that says so (naming the folder and why) in `motivo`
// when given; nothing was removed.
bool prepara_pasta_trabalho(const QString& caminho, QString* motivo = nullptr);
// Deletes this user's files of the folder and, with `apagar_pasta`, the
// folder itself when it is this user's and holds nothing of another's.
// Nothing for an empty name. False when something of this user's stayed.
bool limpa_pasta_trabalho(const QString& pasta_dados, const QString& nome_pasta, bool apagar_pasta);

// "ex_roteiro_050113.zip" for prefix "ex_roteiro_" on 5 January 2013.
QString nome_arquivo_padrao(const QString& prefixo, const QDate& data);

// A new archive database at `caminho` attached to the main connection as
// "arq" until destroyed. Every call throws platform::RuntimeError on a
// failed statement.
class BancoArquivo {
public:
    explicit BancoArquivo(const QString& caminho);
    ~BancoArquivo();
    BancoArquivo(const BancoArquivo&) = delete;
    BancoArquivo& operator=(const BancoArquivo&) = delete;

    // Empty copy of installed table `tabela` (a name chosen by the code).
    void cria_tabela(const QString& tabela);
    // Appends the installed rows of `tabela` matching `condicao` (a fixed
    // text with "?" markers for `valores`); the number of rows appended.
    int copia_linhas(const QString& tabela, const QString& condicao, const QVariantList& valores);
    // Whether the archive's `tabela` has a row matching `condicao`.
    bool tem_linha(const QString& tabela, const QString& condicao, const QVariantList& valores);
    // Detaches (the destructor does it too); throws when it cannot.
    void fecha();

private:
    bool anexado_ = false;
};

// Stores `banco` (its bare name as the entry) in a new archive `arquivo`.
// The message handler classifies the zip messages; a message marked as a
// failure fails the job. No file takes the name `arquivo` until the whole
// archive is written; an existing one is replaced only then. True on
// success.
bool grava_arquivo(const QString& arquivo, const QString& banco,
                   const platform::ZipProgressHandler& progresso = {});

// An export job: prepares the work folder `nome_pasta` of `pasta_dados`,
// has `monta` build the archive database `entrada` inside it, and stores it
// in `arquivo` (`progresso` follows the writing of the archive). False with
// the failure's text in `erro` (when given); a work folder this user cannot
// use is said to the operator, with its reason.
bool exporta_arquivo(const QString& pasta_dados, const QString& nome_pasta, const QString& arquivo,
                     const QString& entrada, const std::function<void(const QString& banco)>& monta, QString* erro,
                     const platform::ZipProgressHandler& progresso = {});

// The single entry of an archive.
struct EntradaUnica {
    QString nome;          // the stored name
    QDateTime data_hora;   // its date and time
};
// The archive's only entry; nullopt when the archive cannot be read or
// holds no or several entries (the caller shows the path + 1134).
std::optional<EntradaUnica> entrada_unica(const QString& arquivo);

// What an extracted database file holds, by its first bytes.
enum class tipo_banco { sqlite, jet, outro };
tipo_banco tipo_do_banco(const QString& caminho);

// What an archive's extraction may take. Every entry of an exchange archive
// is one database: a Jet file is at most 2 GiB, and the SQLite archives are
// copies of the same data; a 1.0 archive's entries together stay within
// twice that. The folder must hold the entry twice (the entry and its
// readable copy) and keep `reserva` free besides.
struct limites_extracao {
    quint64 entrada = quint64(2) << 30;
    quint64 total = quint64(4) << 30;
    quint64 reserva = quint64(64) << 20;
};
// Whether a folder with `livre` bytes available can take an entry of
// `tamanho` bytes and its readable copy under `limites`.
bool cabe_na_pasta(quint64 tamanho, quint64 livre, const limites_extracao& limites);

// Extracts the entry of index `indice` (the single entry by default) into
// the work folder (bare names only, inside the folder, within the caps,
// only when the folder has room for it). The extracted path, or "" on
// failure (nothing written then). When it failed for want of room in the
// folder (too little free before it began, or a drive that filled while it
// wrote), `sem_espaco` (when given) gets the text that says so
// (platform::texto_sem_espaco); an archive at fault leaves it empty.
QString extrai_entrada(const QString& arquivo, const QString& pasta, int indice = 0,
                       const limites_extracao& limites = limites_extracao(), QString* sem_espaco = nullptr);

// The extracted database as a SQLite file the readers can open: a SQLite
// file as it is, a Jet file copied beside it through the legacy source
// ("<name>.sqlite"); "" for anything else or a failed copy, whose reason
// (what the reader could not read) goes to `motivo`, naming
// `arquivo_escolhido` (the archive the operator chose) when given.
QString banco_legivel(const QString& extraido, QString* motivo = nullptr,
                      const QString& arquivo_escolhido = QString());

// "21/03/2011 - 14:05": the entry date as the import windows show it.
QString texto_data_entrada(const QDateTime& data_hora);

// Text of string 1134 after the archive path in upper case.
QString texto_arquivo_com_problemas(const QString& arquivo);

} // namespace exchange
