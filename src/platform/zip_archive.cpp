/*
 * Creates zip archives, reads them back to verify them, lists their entries and extracts one entry
 * at a time, through libzip. ZipCreator::criar checks its items, writes under a temporary name,
 * has zip_arquivo_confere read the result and then renames it. ZipExtractor opens the archive anew
 * in each public call; informar and extrair work on the entry at UnZIPIndex, and extrair checks
 * name, kind, sizes and folders before it writes data. A creating or extracting call that fails
 * leaves a text in erro_ and sends a message, while the handle types release libzip's objects on
 * early returns.
 */
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <utility>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Bytes read from an entry at a time, both when verifying and when extracting, so that memory use
// does not grow with the entry.
constexpr qint64 kBloco = 64 * 1024;

// Default texts of the messages, before a handler answers them.
QString texto_padrao_criar(int16_t id)
{
    switch (id) {
    case zip_msg_criar::ITEM: return QStringLiteral("Item %d de %d");
    case zip_msg_criar::NAO_ENCONTRADO: return QStringLiteral("not found or empty");
    case zip_msg_criar::NAO_ABRE_LEITURA: return QStringLiteral("could not open for reading");
    case zip_msg_criar::NOME_REPETIDO: return QStringLiteral("duplicate name in zip file");
    case zip_msg_criar::NADA_PARA_FAZER: return QStringLiteral("nothing to do");
    case zip_msg_criar::FALHA_ESCRITA: return QStringLiteral("write error on the zip file");
    case zip_msg_criar::NAO_CRIA_SAIDA: return QStringLiteral("could not create the zip file");
    }
    // An id without a text of its own gives a null string; the message is still sent with it.
    return QString();
}

QString texto_padrao_extrair(int16_t id)
{
    switch (id) {
    case zip_msg_extrair::ERRO_ABERTURA: return QStringLiteral("error opening the zip file");
    case zip_msg_extrair::ERRO_LEITURA: return QStringLiteral("error reading the zip file");
    case zip_msg_extrair::ESTRUTURA_INVALIDA: return QStringLiteral("invalid zip file structure");
    case zip_msg_extrair::INDICE_FORA: return QStringLiteral("index out of range");
    case zip_msg_extrair::ERRO_SAIDA: return QStringLiteral("error creating the output file");
    case zip_msg_extrair::ERRO_CRC: return QStringLiteral("CRC error");
    case zip_msg_extrair::ITEM: return QStringLiteral("Item %d de %d");
    case zip_msg_extrair::EXTRAINDO: return QStringLiteral("Extraindo: %s");
    }
    return QString();
}

// Hands one message with its default text to the handler, when there is one.
void envia_mensagem(const ZipMessageHandler& handler, int16_t id, const QString& texto, const QString& item)
{
    if (!handler)
        return;
    // The text goes out with its %d or %s unfilled; the path or entry concerned travels separately
    // in `item`.
    ZipMessage m;
    m.id = id;
    m.texto = texto;
    m.item = item;
    handler(m);
}

// Owns an open archive and discards it on leaving the scope, dropping changes not yet written.
// After a successful zip_close, or when the archive is handed on, `za` must be set to null, or it
// would be released twice.
struct ZipHandle {
    zip_t* za = nullptr;
    ~ZipHandle()
    {
        if (za)
            zip_discard(za);
    }
};

// Owns an open entry. Declare it after the ZipHandle it reads from: locals are destroyed in
// reverse order, so the entry closes before its archive.
struct ZipFileHandle {
    zip_file_t* zf = nullptr;
    ~ZipFileHandle()
    {
        if (zf)
            zip_fclose(zf);
    }
};

// Opens an archive for reading; nullptr with `error` set when it cannot.
// `estrutura` tells a file that is no zip archive from one that cannot be read.
zip_t* abrir_leitura(const QString& caminho, QString* error, bool* estrutura)
{
    *estrutura = false;
    int code = 0;
    // ZIP_CHECKCONS has libzip run extra consistency checks while opening, so an archive whose
    // records disagree fails here and not in the middle of a read.
    zip_t* za = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        // There is no archive to ask for the message, so an error object is built from the code,
        // and released once its text has been copied.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        *estrutura = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS;
    }
    return za;
}

// Reads one entry's name, date, size and kind without unpacking it. Whatever libzip does not mark
// as valid keeps its default in `info`, and on failure `ok` is false and the result means nothing.
ZipEntryInfo descrever(zip_t* za, zip_uint64_t index, bool* ok)
{
    ZipEntryInfo info;
    zip_stat_t st;
    zip_stat_init(&st);
    *ok = zip_stat_index(za, index, 0, &st) == 0;
    if (!*ok)
        return info;
    info.zi_FileName = (st.valid & ZIP_STAT_NAME) && st.name ? QString::fromUtf8(st.name) : QString();
    if (st.valid & ZIP_STAT_MTIME)
        info.data_hora = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
    if (st.valid & ZIP_STAT_SIZE)
        info.tamanho = st.size;
    // A trailing separator of either kind marks a folder; the Unix mode below can mark one whose
    // name lacks it.
    info.pasta = info.zi_FileName.endsWith(QLatin1Char('/')) || info.zi_FileName.endsWith(QLatin1Char('\\'));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifted gives
        // 0xA1FF, octal 120777, a symbolic link. For other systems these bits are not read as a
        // mode.
        const mode_t mode = mode_t(attributes >> 16);
        info.ligacao = S_ISLNK(mode);
        if (S_ISDIR(mode))
            info.pasta = true;
    }
    return info;
}

} // namespace

QString ZipEntryInfo::zi_DateTime() const
{
    return data_hora.isValid() ? data_hora.toString(QStringLiteral("MM/dd/yyyy HH:mm")) : QString();
}

// Splits a list at blanks, keeping quoted stretches whole: a.txt "my file.txt" b.txt gives three
// items.
QStringList zip_item_list(const QString& ItemList)
{
    QStringList items;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar c : ItemList) {
        if (c == QLatin1Char('"')) {
            // A closing quote ends the item at once, even an empty one, so "" adds an empty item.
            // An opening quote does not end the text before it: ab"c d" is the single item abc d.
            if (quoted) {
                items << current;
                current.clear();
                any = false;
            }
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isSpace()) {
            if (any)
                items << current;
            current.clear();
            any = false;
            continue;
        }
        current += c;
        any = true;
    }
    // Adds the last item, which no blank followed; after an unclosed quote that is the rest of the
    // text, blanks included.
    if (any || (quoted && !current.isEmpty()))
        items << current;
    return items;
}

// Returns the name as a relative path with forward slashes, or nullopt when it is refused:
// "dados\a.txt" becomes "dados/a.txt", while "/a", "C:a", "a//b" and "../a" are refused.
std::optional<QString> zip_nome_seguro(const QString& nome)
{
    if (nome.isEmpty())
        return std::nullopt;
    // Among these is the NUL character, which would cut the name short in any call that takes a C
    // string.
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    QString n = nome;
    // Backslashes are turned first, so that the tests below see "..\a" as "../a".
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char(':')))
        return std::nullopt;
    // A trailing separator names a folder; keep its components.
    while (n.endsWith(QLatin1Char('/')))
        n.chop(1);
    if (n.isEmpty())
        return std::nullopt;
    const QStringList parts = n.split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

// ---- Creating ------------------------------------------------------------

void ZipCreator::mensagem(int16_t id, const QString& item)
{
    envia_mensagem(on_message, id, texto_padrao_criar(id), item);
}

namespace {
// Passes libzip's C callback on to the handler. `state` is the address of the creator's
// on_progress, not a copy, so it must stay in place until zip_close returns.
void progresso_libzip(zip_t*, double fraction, void* state)
{
    auto* handler = static_cast<ZipProgressHandler*>(state);
    if (handler && *handler)
        (*handler)(fraction);
}
} // namespace

QRegularExpression padrao_arquivo_parcial(const QString& arquivo)
{
    // Matches the archive's name, the suffix and six characters, with a point and six more for the
    // temporary file libzip makes beside it. The name is escaped, so its points match literally;
    // an empty `arquivo` matches the work files of any .zip.
    const QString nome = arquivo.isEmpty() ? QStringLiteral(".+\\.zip") : QRegularExpression::escape(arquivo);
    return QRegularExpression(
        QRegularExpression::anchoredPattern(nome + QRegularExpression::escape(QLatin1String(kSufixoParcial)) +
                                            QStringLiteral("[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?")),
        QRegularExpression::CaseInsensitiveOption);
}

namespace {

// One copy of the program runs at a time, and it runs one job at a time:
// work files of this archive's name beside it are a killed job's.
void remove_restos_de_trabalho(const QString& arquivo)
{
    const QFileInfo fi(arquivo);
    const QDir pasta = fi.absoluteDir();
    const QRegularExpression restos = padrao_arquivo_parcial(fi.fileName());
    // Hidden files are asked for because a name that begins with a point would otherwise be
    // missed. The pattern covers the whole name and demands the suffix, so the finished archive
    // itself does not match.
    for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (restos.match(nome).hasMatch())
            QFile::remove(pasta.filePath(nome));
}

} // namespace

// Compares an archive with the sizes its entries should have: `tamanhos[i]` belongs to entry i, so
// the list must follow the order in which entries were added.
bool zip_arquivo_confere(const QString& caminho, const QList<qint64>& tamanhos, QString* erro)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    // The data is forced out to the drive before it is read back. The error text is taken before
    // the close, which could change errno.
    if (fd < 0 || ::fsync(fd) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    bool estrutura = false;
    ZipHandle h;
    h.za = abrir_leitura(caminho, erro, &estrutura);
    if (!h.za)
        return false;
    if (zip_get_num_entries(h.za, 0) != zip_int64_t(tamanhos.size())) {
        *erro = QStringLiteral("the archive written lacks entries");
        return false;
    }
    QByteArray buffer(kBloco, Qt::Uninitialized);
    for (int i = 0; i < tamanhos.size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The declared size is compared first, which spares unpacking an entry already known to be
        // wrong.
        if (zip_stat_index(h.za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            qint64(st.size) != tamanhos[i]) {
            *erro = QStringLiteral("an entry of the archive written has another size");
            return false;
        }
        ZipFileHandle f;
        f.zf = zip_fopen_index(h.za, zip_uint64_t(i), 0);
        if (!f.zf) {
            *erro = QString::fromLocal8Bit(zip_strerror(h.za));
            return false;
        }
        qint64 lidos = 0;
        for (;;) {
            // libzip compares the checksum when the entry's data ends and reports a mismatch as a
            // failed read, so the loop must go on until 0 and not stop at the expected size.
            const zip_int64_t n = zip_fread(f.zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                *erro = QString::fromLocal8Bit(zip_file_strerror(f.zf));
                return false;
            }
            if (n == 0)
                break;
            lidos += n;
        }
        if (lidos != tamanhos[i]) {
            *erro = QStringLiteral("an entry of the archive written has another size");
            return false;
        }
    }
    return true;
}

// Runs in a fixed order: check the items, write the work file, verify it, rename it. The first
// failure ends the job with false.
bool ZipCreator::criar()
{
    erro_.clear();
    if (itens.isEmpty()) {
        erro_ = QStringLiteral("no items");
        mensagem(zip_msg_criar::NADA_PARA_FAZER, QString());
        return false;
    }
    // Every item is checked before anything is written, so a missing item
    // never leaves a partial archive.
    if (!nomes_entradas.isEmpty() && nomes_entradas.size() != itens.size()) {
        erro_ = QStringLiteral("entry names do not match the items");
        mensagem(zip_msg_criar::NADA_PARA_FAZER, QString());
        return false;
    }
    // Without given names an entry takes its file's name and loses the folder, so "/x/a.txt" and
    // "/y/a.txt" collide in the check below.
    const auto nome_entrada = [this](int i) {
        return nomes_entradas.isEmpty() ? QFileInfo(itens[i]).fileName() : nomes_entradas[i];
    };
    QSet<QString> names;
    for (int i = 0; i < itens.size(); ++i) {
        const QString& item = itens[i];
        const QFileInfo fi(item);
        if (!fi.exists() || !fi.isFile()) {
            erro_ = QStringLiteral("not found: ") + item;
            mensagem(zip_msg_criar::NAO_ENCONTRADO, item);
            return false;
        }
        // Shows early whether the file can be read; otherwise that would come out only while the
        // archive is being written.
        QFile probe(item);
        if (!probe.open(QIODevice::ReadOnly)) {
            erro_ = QStringLiteral("cannot read: ") + item;
            mensagem(zip_msg_criar::NAO_ABRE_LEITURA, item);
            return false;
        }
        // Compared in upper case, so "A.txt" and "a.TXT" count as one name. Equal names must not
        // get through: ZIP_FL_OVERWRITE below would replace the earlier entry, and the sizes would
        // no longer line up with the entries.
        const QString key = nome_entrada(i).toUpper();
        if (names.contains(key)) {
            erro_ = QStringLiteral("duplicate name: ") + nome_entrada(i);
            mensagem(zip_msg_criar::NOME_REPETIDO, item);
            return false;
        }
        names.insert(key);
    }

    // The archive is made under a private name of its own beside the target
    // (libzip writes its own temporary file beside that one, with its mode)
    // and takes the target's name only when complete: a job that fails, or
    // is killed midway, leaves no archive of that name, and an archive
    // already there stays whole until then.
    remove_restos_de_trabalho(ZIPFile);
    // Made after the leftovers are removed, since its own name fits their pattern. The object
    // deletes its file when it goes out of scope, which clears up after the failing returns.
    QTemporaryFile parcial(ZIPFile + QLatin1String(kSufixoParcial) + QStringLiteral("XXXXXX"));
    if (!parcial.open()) {
        erro_ = parcial.errorString();
        mensagem(zip_msg_criar::NAO_CRIA_SAIDA, ZIPFile);
        return false;
    }
    parcial.close();
    int code = 0;
    ZipHandle h;
    // The work file already exists and is empty; ZIP_TRUNCATE starts a new archive without regard
    // to what it holds.
    h.za = zip_open(QFile::encodeName(parcial.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!h.za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        erro_ = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        mensagem(zip_msg_criar::NAO_CRIA_SAIDA, ZIPFile);
        return false;
    }
    QList<qint64> tamanhos;
    for (int i = 0; i < itens.size(); ++i) {
        const QString& item = itens[i];
        const QFileInfo fi(item);
        // This size is what the read-back compares with, so an item that grows or shrinks before
        // zip_close has read it makes the job fail.
        tamanhos << fi.size();
        // Here libzip just notes the path; the data is read in zip_close, so the item must still
        // be there then. The length -1 means up to the end of the file.
        zip_source_t* src = zip_source_file(h.za, QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!src) {
            erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
            mensagem(zip_msg_criar::NAO_ABRE_LEITURA, item);
            return false;
        }
        const QByteArray name = nome_entrada(i).toUtf8();
        const zip_int64_t idx = zip_file_add(h.za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            zip_source_free(src);
            erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
            mensagem(zip_msg_criar::FALHA_ESCRITA, item);
            return false;
        }
        zip_file_set_mtime(h.za, zip_uint64_t(idx), time_t(fi.lastModified().toSecsSinceEpoch()), 0);
        mensagem(zip_msg_criar::ITEM, item);
    }
    // Compressing and writing happen inside zip_close, so progress comes from there, in steps of
    // about one percent; the ITEM messages above were sent before that work began.
    zip_register_progress_callback_with_state(h.za, 0.01, progresso_libzip, nullptr, &on_progress);
    if (zip_close(h.za) != 0) {
        erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
        mensagem(zip_msg_criar::FALHA_ESCRITA, ZIPFile);
        return false;  // the handle is discarded: no partial archive is left
    }
    h.za = nullptr;  // closed
    // libzip checks its own writes; what it wrote is still confirmed on the
    // drive before the archive takes its name: synced, then read back whole
    // (every entry there, of its item's size, its data matching its
    // checksum), so a drive that lost part of it never replaces an earlier
    // archive.
    if (!zip_arquivo_confere(parcial.fileName(), tamanhos, &erro_)) {
        mensagem(zip_msg_criar::FALHA_ESCRITA, ZIPFile);
        return false;
    }
    // Within one file system rename replaces an existing archive in a single step, which is why
    // the work file sits beside the target. Afterwards the temporary name no longer exists, so the
    // cleanup of `parcial` leaves the archive alone.
    if (::rename(QFile::encodeName(parcial.fileName()).constData(), QFile::encodeName(ZIPFile).constData()) != 0) {
        erro_ = QString::fromLocal8Bit(std::strerror(errno));
        mensagem(zip_msg_criar::FALHA_ESCRITA, ZIPFile);
        return false;
    }
    return true;
}

// ---- Extracting ----------------------------------------------------------

void ZipExtractor::mensagem(int16_t id, const QString& item)
{
    envia_mensagem(on_message, id, texto_padrao_extrair(id), item);
}

bool ZipExtractor::contar()
{
    erro_.clear();
    ReturnCount = 0;
    ZipHandle h;
    h.za = abrir();
    if (!h.za)
        return false;
    const zip_int64_t n = zip_get_num_entries(h.za, 0);
    // 32767 is the largest signed 16-bit number. When the count is refused, ReturnCount stays at
    // the 0 set above.
    if (n < 0 || n > 32767) {
        erro_ = QStringLiteral("too many entries");
        mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, ZIPFile);
        return false;
    }
    ReturnCount = int(n);
    return true;
}

// Gives the whole list or nothing: one entry that cannot be described drops those already read.
// The limit on the count in contar is not applied here, and an archive without entries gives an
// empty list, not nullopt.
std::optional<QList<ZipEntryInfo>> ZipExtractor::listar()
{
    erro_.clear();
    ZipHandle h;
    h.za = abrir();
    if (!h.za)
        return std::nullopt;
    QList<ZipEntryInfo> entries;
    const zip_int64_t n = zip_get_num_entries(h.za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        bool ok = false;
        entries << descrever(h.za, zip_uint64_t(i), &ok);
        if (!ok) {
            erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
            mensagem(zip_msg_extrair::ERRO_LEITURA, ZIPFile);
            return std::nullopt;
        }
    }
    return entries;
}

// Opens ZIPFile and reports a failure itself, so callers just return. The caller owns the archive
// it gets.
zip_t* ZipExtractor::abrir()
{
    bool estrutura = false;
    zip_t* za = abrir_leitura(ZIPFile, &erro_, &estrutura);
    if (!za)
        mensagem(estrutura ? zip_msg_extrair::ESTRUTURA_INVALIDA : zip_msg_extrair::ERRO_ABERTURA, ZIPFile);
    return za;
}

bool ZipExtractor::indice_valido(zip_t* za)
{
    // Indexes start at 0: an archive with 3 entries accepts 0 to 2, and an empty one accepts none.
    if (UnZIPIndex >= 0 && UnZIPIndex < zip_get_num_entries(za, 0))
        return true;
    erro_ = QStringLiteral("index out of range");
    mensagem(zip_msg_extrair::INDICE_FORA, ZIPFile);
    return false;
}

zip_t* ZipExtractor::abrir_no_indice()
{
    ZipHandle h;
    h.za = abrir();
    if (!h.za || !indice_valido(h.za))
        return nullptr;
    // Empties the local handle so that its destructor does not discard the archive being handed to
    // the caller; on the return above it does discard it.
    return std::exchange(h.za, nullptr);
}

bool ZipExtractor::informar(ZipEntryInfo& info)
{
    erro_.clear();
    ZipHandle h;
    h.za = abrir_no_indice();
    if (!h.za)
        return false;
    bool ok = false;
    // `info` is overwritten even when the entry cannot be read, so use it only after a true
    // result.
    info = descrever(h.za, zip_uint64_t(UnZIPIndex), &ok);
    if (!ok) {
        erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
        mensagem(zip_msg_extrair::ERRO_LEITURA, ZIPFile);
        return false;
    }
    mensagem(zip_msg_extrair::ITEM, info.zi_FileName);
    return true;
}

// Extracts the entry at UnZIPIndex below Destination. Nothing is created on disk until its name,
// kind and declared sizes have passed. extraido_ is set on success alone, and erro_numero_ takes
// an errno value when the output file cannot be opened, written, synced or given its name; for
// other failures it stays 0.
bool ZipExtractor::extrair()
{
    erro_.clear();
    erro_numero_ = 0;
    extraido_.clear();
    ZipHandle h;
    h.za = abrir_no_indice();
    if (!h.za)
        return false;
    // The caps hold for the archive as a whole as well as for each entry.
    quint64 total = 0;
    const zip_int64_t n = zip_get_num_entries(h.za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Adds up declared sizes without unpacking anything; an entry that declares none adds
        // nothing.
        if (zip_stat_index(h.za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += st.size;
    }
    bool ok = false;
    const ZipEntryInfo info = descrever(h.za, zip_uint64_t(UnZIPIndex), &ok);
    if (!ok) {
        erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
        mensagem(zip_msg_extrair::ERRO_LEITURA, ZIPFile);
        return false;
    }
    const std::optional<QString> relative = zip_nome_seguro(info.zi_FileName);
    // A symbolic link is refused however harmless its name looks.
    if (!relative || info.ligacao) {
        erro_ = QStringLiteral("unsafe entry refused: ") + info.zi_FileName;
        mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, info.zi_FileName);
        return false;
    }
    if (info.tamanho > limite_entrada || total > limite_total) {
        erro_ = QStringLiteral("entry beyond the size cap: ") + info.zi_FileName;
        mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, info.zi_FileName);
        return false;
    }

    // The destination and every folder on the way must be real folders
    // inside it: a link met on the way could lead the file elsewhere.
    if (!QDir().mkpath(Destination)) {
        erro_ = QStringLiteral("cannot create the destination");
        mensagem(zip_msg_extrair::ERRO_SAIDA, Destination);
        return false;
    }
    // Links in Destination itself are resolved here and accepted; those below it are refused in
    // the loop. The folder has to exist by now, because canonicalFilePath gives an empty text for
    // a missing path.
    const QString base = QFileInfo(Destination).canonicalFilePath();
    const QStringList parts = relative->split(QLatin1Char('/'));
    QString path = base;
    // "a/b/c.txt" has three parts, of which two are folders; for the folder entry "a/b/" both
    // parts are.
    const int folders = info.pasta ? int(parts.size()) : int(parts.size()) - 1;
    for (int i = 0; i < folders; ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo fi(path);
        // The link test comes first because exists() follows links, and a link to nowhere would
        // pass for a missing folder. Going one level at a time lets each folder be checked before
        // anything is made inside it.
        if (fi.isSymLink() || (fi.exists() && !fi.isDir()) || (!fi.exists() && !QDir().mkdir(path))) {
            erro_ = QStringLiteral("unsafe path refused: ") + info.zi_FileName;
            mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, info.zi_FileName);
            return false;
        }
    }
    if (info.pasta) {
        extraido_ = path;
        mensagem(zip_msg_extrair::EXTRAINDO, info.zi_FileName);
        return true;
    }
    path += QLatin1Char('/') + parts.last();
    const QFileInfo target(path);
    // An ordinary file of that name is not refused; the commit at the end replaces it.
    if (target.isSymLink() || target.isDir()) {
        erro_ = QStringLiteral("unsafe path refused: ") + info.zi_FileName;
        mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, info.zi_FileName);
        return false;
    }

    ZipFileHandle f;
    f.zf = zip_fopen_index(h.za, zip_uint64_t(UnZIPIndex), 0);
    if (!f.zf) {
        erro_ = QString::fromLocal8Bit(zip_strerror(h.za));
        mensagem(zip_msg_extrair::ERRO_LEITURA, info.zi_FileName);
        return false;
    }
    // What an archive brings (a database, report copies, patients) is the
    // owner's alone from the first byte written, whatever the umask.
    // Unbuffered, so that a write the drive cuts short fails where it
    // happens (QSaveFile would commit after a failed flush); synced and its
    // size confirmed before it takes its name.
    QSaveFile out(path);
    // Cleared so that a value found after a failure comes from this step; when none was set, a
    // general code stands in, here EIO.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        erro_numero_ = errno ? errno : EIO;
        erro_ = out.errorString();
        out.cancelWriting();
        mensagem(zip_msg_extrair::ERRO_SAIDA, info.zi_FileName);
        return false;
    }
    QByteArray buffer(kBloco, Qt::Uninitialized);
    quint64 written = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(f.zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            // A wrong checksum shows only at the end of the data, when earlier blocks are already
            // written; cancelWriting keeps them from taking the file's name.
            const int code = zip_error_code_zip(zip_file_get_error(f.zf));
            erro_ = QString::fromLocal8Bit(zip_file_strerror(f.zf));
            out.cancelWriting();
            mensagem(code == ZIP_ER_CRC ? zip_msg_extrair::ERRO_CRC : zip_msg_extrair::ERRO_LEITURA,
                     info.zi_FileName);
            return false;
        }
        if (got == 0)
            break;
        // Counted before the write, so no byte beyond the declared size reaches the output: with
        // 100 declared, a block that brings the total to 101 stops here.
        written += quint64(got);
        // More data than declared: the declaration cannot be trusted.
        if (written > info.tamanho || written > limite_entrada) {
            erro_ = QStringLiteral("entry larger than declared: ") + info.zi_FileName;
            out.cancelWriting();
            mensagem(zip_msg_extrair::ESTRUTURA_INVALIDA, info.zi_FileName);
            return false;
        }
        errno = 0;
        // A write that stores just part of the block is a failure too; with no errno to explain
        // it, it is reported as a full drive.
        if (out.write(buffer.constData(), got) != got) {
            erro_numero_ = errno ? errno : ENOSPC;
            erro_ = out.errorString();
            out.cancelWriting();
            mensagem(zip_msg_extrair::ERRO_SAIDA, info.zi_FileName);
            return false;
        }
        // An entry of 256 KiB read in full blocks reports 0.25, 0.5, 0.75 and 1; an empty one
        // reports nothing.
        if (on_progress && info.tamanho > 0)
            on_progress(double(written) / double(info.tamanho));
    }
    if (written != info.tamanho) {
        erro_ = QStringLiteral("entry shorter than declared: ") + info.zi_FileName;
        out.cancelWriting();
        mensagem(zip_msg_extrair::ERRO_LEITURA, info.zi_FileName);
        return false;
    }
    struct stat escrito {};
    errno = 0;
    // The order matters: flush hands the data to the system, fsync to the drive, and fstat then
    // gives the size to compare with the bytes counted.
    if (!out.flush() || ::fsync(out.handle()) != 0 || ::fstat(out.handle(), &escrito) != 0 ||
        quint64(escrito.st_size) != written) {
        erro_numero_ = errno ? errno : ENOSPC;
        // A failed flush leaves its text in `out`, whereas fsync and fstat are plain system calls
        // that set errno alone.
        erro_ = out.error() != QFileDevice::NoError ? out.errorString()
                                                     : QString::fromLocal8Bit(std::strerror(errno ? errno : ENOSPC));
        out.cancelWriting();
        mensagem(zip_msg_extrair::ERRO_SAIDA, info.zi_FileName);
        return false;
    }
    errno = 0;
    if (!out.commit()) {
        erro_numero_ = errno ? errno : EIO;
        erro_ = out.errorString();
        mensagem(zip_msg_extrair::ERRO_SAIDA, info.zi_FileName);
        return false;
    }
    // Set after the commit because writing the file would change its time again. ReadWrite opens
    // it without emptying it. If this fails, the extraction still counts and the file keeps the
    // time of its writing.
    if (info.data_hora.isValid()) {
        QFile done(path);
        if (done.open(QIODevice::ReadWrite))
            done.setFileTime(info.data_hora, QFileDevice::FileModificationTime);
    }
    extraido_ = path;
    mensagem(zip_msg_extrair::EXTRAINDO, info.zi_FileName);
    return true;
}

} // namespace platform
