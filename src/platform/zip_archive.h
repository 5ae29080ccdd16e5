#pragma once
// Zip archives over libzip, made and read as jobs (backups, settings
// backups, exchange archives). A job runs to its end inside the call that
// starts it; during the job the message handler is called once per
// message with its class and id, and may rewrite the message text and set
// the reply code: the caller words in the operator's language what the
// job met, names the item concerned, and knows which message failed it.
//
// Creating: ZipCreator::criar() writes a new
// archive from a list of files, entries under their bare names; the
// archive is written owner-only beside its final name (that name,
// kSufixoParcial and six letters or digits) and renamed over it only when
// complete, so a failed or killed job never leaves an archive of that
// name, nor destroys one already there. Before that rename the archive is
// synced and read back whole: a drive that took less than was written
// fails the job, and the earlier archive stays. The work files a killed job left
// beside an archive's name are removed by the next job of that name.
//
// Extracting: ZipExtractor::contar() (the entry count), informar() (the
// name and date of one entry) and extrair() (one entry into the
// destination folder). Extraction writes only inside the destination:
// absolute names, drive letters, ".." components, links (stored or met on
// the way) and entries beyond the size caps are refused; each file is
// written owner-only (0600) through a temporary file and renamed into place
// when complete.
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

struct zip;  // libzip's archive handle

namespace platform {

// Message class of the messages the program answers (the other classes
// are left unanswered).
inline constexpr int16_t kClasseMensagemZip = 13;

// What follows an archive's name while it is being written.
inline constexpr const char* kSufixoParcial = ".parcial-";

// The names of the work files a killed job leaves (the name it wrote under,
// and the archiver's own file beside that one): of the archive named
// `arquivo` (a bare file name), or of any ".zip" when it is empty.
QRegularExpression padrao_arquivo_parcial(const QString& arquivo = {});

// Message ids a job raises. Creating side:

namespace zip_msg_criar {
inline constexpr int16_t ITEM = 391;              // "Item %d de %d": one item stored
inline constexpr int16_t NAO_ENCONTRADO = 135;    // an item does not exist (fails the job)
inline constexpr int16_t NAO_ABRE_LEITURA = 137;  // an item cannot be read (fails the job)
inline constexpr int16_t NOME_REPETIDO = 149;     // two items with one entry name (fails the job)
inline constexpr int16_t NADA_PARA_FAZER = 268;   // empty item list (fails the job)
inline constexpr int16_t FALHA_ESCRITA = 270;     // the archive could not be written (fails the job)
inline constexpr int16_t NAO_CRIA_SAIDA = 271;    // the archive could not be created (fails the job)
} // namespace zip_msg_criar
// Extracting side:
namespace zip_msg_extrair {
inline constexpr int16_t ERRO_ABERTURA = 10;       // the archive cannot be opened (fails the job)
inline constexpr int16_t ERRO_LEITURA = 11;        // the archive cannot be read (fails the job)
inline constexpr int16_t ESTRUTURA_INVALIDA = 18;  // not a zip, or an unsafe or oversized entry (fails the job)
inline constexpr int16_t INDICE_FORA = 40;         // no entry of that index
inline constexpr int16_t ERRO_SAIDA = 43;          // the output file could not be written
inline constexpr int16_t ERRO_CRC = 54;            // the entry's data does not match its checksum
inline constexpr int16_t ITEM = 71;                // "Item %d de %d": one entry described
inline constexpr int16_t EXTRAINDO = 72;           // "Extraindo: %s": one entry extracted
} // namespace zip_msg_extrair

// One message of a job.
struct ZipMessage {
    int16_t classe = kClasseMensagemZip;
    int16_t id = 0;
    QString texto;          // the handler may rewrite it
    int16_t resposta = -1;  // reply code, written by the handler
    QString item;           // the file or entry concerned, for the program's own use
};
using ZipMessageHandler = std::function<void(ZipMessage&)>;
// Share of the job done (0..1), for a progress bar and to keep the
// window responsive.
using ZipProgressHandler = std::function<void(double)>;

// Description of one entry.
struct ZipEntryInfo {
    QString zi_FileName;    // the stored name
    QDateTime data_hora;    // date and time stored with the entry (local time)
    quint64 tamanho = 0;    // uncompressed size
    bool pasta = false;     // a folder entry
    bool ligacao = false;   // a symbolic link entry
    // The date and time in the entry listing's form, month first whatever
    // the locale: "MM/dd/yyyy HH:mm".
    QString zi_DateTime() const;
};

// The paths of an item list written as one text: each path between double
// quotes, separated by blanks (unquoted words count too).
QStringList zip_item_list(const QString& ItemList);

// The relative path an entry name stands for inside a destination folder
// ("/" separated; "\" taken as a separator), or nullopt when the name is
// unsafe: empty, absolute, with a drive letter or ":", with "." or ".."
// components, or with control characters.
std::optional<QString> zip_nome_seguro(const QString& nome);

// Whether the archive at `caminho` reached the drive as it was written:
// synced, its structure whole, holding exactly one entry per size in
// `tamanhos` (in order), each of that size, its data matching its
// checksum. False with the reason in `erro`.
bool zip_arquivo_confere(const QString& caminho, const QList<qint64>& tamanhos, QString* erro);

class ZipCreator {
public:
    QString ZIPFile;
    QStringList itens;                 // full paths of the files to store
    // Entry names for the items, in the same order, when an item is stored
    // inside a folder of the archive ("laudos/x.PDF"); empty: bare names.
    QStringList nomes_entradas;
    bool NoDirectoryNamesFlag = true;  // entries under bare names (the only form written)
    // 0x8000 asked for an archive split over removable disks; the archive
    // is always written as one file, whatever this holds.
    int16_t MultiVolumeControl = 0;
    ZipMessageHandler on_message;
    ZipProgressHandler on_progress;

    // Creates ZIPFile anew holding the items. True when the archive was
    // written completely; false after a failure message.
    bool criar();
    QString erro() const { return erro_; }

private:
    void mensagem(int16_t id, const QString& item);
    QString erro_;
};

class ZipExtractor {
public:
    QString ZIPFile;
    QString Destination;   // folder the entries are extracted into
    int UnZIPIndex = 0;
    int ReturnCount = 0;   // set by contar()
    // Caps: the declared size of one entry, and of all the entries of the
    // archive together; a larger declaration or more data than declared
    // refuses the entry.
    quint64 limite_entrada = quint64(8) << 30;
    quint64 limite_total = quint64(16) << 30;
    ZipMessageHandler on_message;
    ZipProgressHandler on_progress;

    // Counts the entries into ReturnCount. False when the archive cannot
    // be opened or is no zip archive.
    bool contar();
    // Describes entry UnZIPIndex into `info` (and zi_FileName/zi_DateTime).
    bool informar(ZipEntryInfo& info);
    // Extracts entry UnZIPIndex into Destination under its stored name,
    // replacing a file of that name. True when the whole entry was written;
    // false (nothing written) for an unsafe name, a link, a size beyond the
    // caps, a damaged entry or a write failure.
    bool extrair();
    // Path of the last file extracted.
    QString extraido() const { return extraido_; }
    QString erro() const { return erro_; }
    // The system's error number (errno) of the write that failed the last
    // extraction, 0 when it failed otherwise: it tells a drive without
    // room (platform::motivo_disco_cheio) from an archive at fault.
    int erro_numero() const { return erro_numero_; }

    // The entries of the archive, all at once (nullopt when it cannot be read).
    std::optional<QList<ZipEntryInfo>> listar();

private:
    void mensagem(int16_t id, const QString& item);
    // Opens ZIPFile for reading, reporting a failure through the messages;
    // nullptr when it cannot be read.
    ::zip* abrir();
    // Reports and refuses an UnZIPIndex outside the archive's entries.
    bool indice_valido(::zip* za);
    // abrir() for the entry UnZIPIndex: nullptr (the archive closed again)
    // when the archive cannot be read or has no such entry.
    ::zip* abrir_no_indice();
    QString erro_;
    int erro_numero_ = 0;
    QString extraido_;
};

} // namespace platform
