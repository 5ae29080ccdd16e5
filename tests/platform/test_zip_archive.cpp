// Zip archives: creation under bare names, listing, extraction, and the
// refusals that keep extraction inside its folder (absolute names, "..",
// links, size caps, damaged data), with the messages each job raises.
#include "platform/zip_archive.h"
#include "../common/limite_tamanho.h"
#include "../common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zip.h>

using platform::ZipCreator;
using platform::ZipExtractor;
using platform::ZipMessage;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Tests fill this by position, as in {"a.bin", a, false, true}, so the order of the fields
// matters.
struct EntradaCrua {
    QByteArray nome;
    QByteArray dados;
    // Marks the entry as a symbolic link; dados then holds the link's target.
    bool ligacao = false;
    bool armazenar = false;  // stored without compression
};

// Writes an archive with exactly these entry names, whatever they hold.
bool escreve_zip_cru(const QString& caminho, const std::vector<EntradaCrua>& entradas)
{
    int code = 0;
    // ZIP_TRUNCATE drops whatever an archive of that path held, so the result has the given
    // entries and no others.
    zip_t* za = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto& e : entradas) {
        // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so entradas has to stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, e.dados.constData(), zip_uint64_t(e.dados.size()), 0);
        const zip_int64_t idx = zip_file_add(za, e.nome.constData(), src, ZIP_FL_ENC_RAW);
        // libzip takes over the source only when the add succeeds; after a failure it is still
        // ours to free. zip_discard then drops the archive without writing it.
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        // For entries marked as Unix the upper 16 bits of the external attributes hold the file
        // mode, hence the shift. S_IFLNK in that mode is what makes the entry a link.
        if (e.ligacao)
            zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        // Stored data stands in the archive byte for byte, which lets a test find it there and
        // change it in place.
        if (e.armazenar)
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    // libzip writes the archive here, so an error in the output shows up only in this result.
    return zip_close(za) == 0;
}

// Every file below a folder, relative paths, sorted.
QStringList arquivos_em(const QString& pasta)
{
    QStringList out;
    QDir d(pasta);
    // System makes Qt list broken links as well, and Hidden lists dot files, so a leftover work
    // file cannot escape the comparisons made with this list.
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)) {
        // A link to a folder is listed by its name and not entered, which keeps the walk inside
        // pasta and out of loops. An empty folder adds nothing to the list.
        if (fi.isDir() && !fi.isSymLink())
            for (const QString& s : arquivos_em(fi.absoluteFilePath()))
                out << fi.fileName() + QLatin1Char('/') + s;
        else
            out << fi.fileName();
    }
    // Sorted again at each level, because joined paths such as "dados/QUORVEL.MDB" have to fall in
    // order among the plain names.
    out.sort();
    return out;
}

// Shared ground of the zip tests. googletest builds a new fixture for each test, so each starts
// with its own folder and no recorded messages.
class platform_zip : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Grows with each message until a test clears it; loops that check messages per case clear it
    // before the job.
    std::vector<ZipMessage> mensagens;
    // The handler holds a pointer to the fixture, so a creator or extractor given it must not
    // raise messages after the test has ended.
    platform::ZipMessageHandler registrar()
    {
        return [this](ZipMessage& m) { mensagens.push_back(m); };
    }
    // The recorded ids in the order they were raised, so one comparison checks kind, number and
    // order together.
    std::vector<int> ids() const
    {
        std::vector<int> r;
        for (const auto& m : mensagens)
            r.push_back(m.id);
        return r;
    }
};

TEST_F(platform_zip, CreatedArchiveHoldsBareNamesAndExtractsTheSameBytes)
{
    // The explicit length 16 keeps the zero byte that ends the header text; without it the array
    // would stop before that byte.
    const QByteArray banco = QByteArray("SQLite format 3\0", 16) + QByteArray(100000, 'x');
    const QByteArray logo = QByteArray("BM") + QByteArray(300, '\x7f');
    ASSERT_TRUE(write_file(dir.file("dados/sub/QUORVEL.MDB"), banco));
    ASSERT_TRUE(write_file(dir.file("dados/LogoPag.bmp"), logo));

    ZipCreator z;
    z.ZIPFile = dir.file("cs050326.zip");
    // The list is built with quotes round each path and a blank after each, the last included, so
    // parsing is covered together with creation.
    z.itens = platform::zip_item_list(QStringLiteral("\"%1\" \"%2\" ")
                                          .arg(dir.file("dados/sub/QUORVEL.MDB"), dir.file("dados/LogoPag.bmp")));
    z.on_message = registrar();
    ASSERT_TRUE(z.criar()) << z.erro().toStdString();
    // One ITEM message for each of the two items and nothing else.
    EXPECT_EQ(ids(), (std::vector<int>{platform::zip_msg_criar::ITEM, platform::zip_msg_criar::ITEM}));

    ZipExtractor u;
    u.ZIPFile = z.ZIPFile;
    u.Destination = dir.file("destino");
    ASSERT_TRUE(u.contar());
    ASSERT_EQ(u.ReturnCount, 2);
    const QStringList esperados = {QStringLiteral("QUORVEL.MDB"), QStringLiteral("LogoPag.bmp")};
    for (int i = 0; i < 2; ++i) {
        platform::ZipEntryInfo info;
        // UnZIPIndex picks the entry for both informar and extrair, so it is set before either
        // call.
        u.UnZIPIndex = i;
        ASSERT_TRUE(u.informar(info));
        // Entries keep the order of the item list, and the folder part "dados/sub/" is gone from
        // the name.
        EXPECT_EQ(info.zi_FileName, esperados[i]);
        // Month first, whatever the locale.
        EXPECT_EQ(info.zi_DateTime(), QFileInfo(dir.file(i == 0 ? "dados/sub/QUORVEL.MDB" : "dados/LogoPag.bmp"))
                                          .lastModified()
                                          .toString(QStringLiteral("MM/dd/yyyy HH:mm")));
        ASSERT_TRUE(u.extrair()) << u.erro().toStdString();
    }
    EXPECT_EQ(read_file(dir.file("destino/QUORVEL.MDB")), banco);
    EXPECT_EQ(read_file(dir.file("destino/LogoPag.bmp")), logo);
    // The files lie directly in the destination: no "dados" or "sub" folder came back with them.
    EXPECT_EQ(arquivos_em(dir.file("destino")), (QStringList{"LogoPag.bmp", "QUORVEL.MDB"}));
}

TEST_F(platform_zip, ItemListTakesQuotedPathsWithBlanks)
{
    struct Caso { QString lista; QStringList itens; };
    // The blank after the last quoted path must not yield an empty item, a blank inside quotes
    // belongs to the path, and a single path may come without quotes.
    const Caso casos[] = {
        {"\"/a b/c.mdb\" \"/d/e.bmp\" ", {"/a b/c.mdb", "/d/e.bmp"}},
        {"\"/só/um.rco\"", {"/só/um.rco"}},
        {"/x/y.zip", {"/x/y.zip"}},
        {"", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::zip_item_list(c.lista), c.itens) << c.lista.toStdString();
}

TEST_F(platform_zip, FailedCreationLeavesTheOlderArchiveOfThatName)
{
    ASSERT_TRUE(write_file(dir.file("a.txt"), "conteudo"));
    ZipCreator z;
    z.ZIPFile = dir.file("copia.zip");
    z.itens = {dir.file("a.txt")};
    ASSERT_TRUE(z.criar());
    const QByteArray antes = read_file(z.ZIPFile);

    struct Caso { const char* nome; QStringList itens; int id; };
    // Entries carry bare names, so a second item with the same file name would collide in the
    // archive; it is refused instead of renamed or dropped.
    const Caso casos[] = {
        {"missing item", {dir.file("a.txt"), dir.file("falta.bmp")}, platform::zip_msg_criar::NAO_ENCONTRADO},
        {"no item", {}, platform::zip_msg_criar::NADA_PARA_FAZER},
        {"same name twice", {dir.file("a.txt"), dir.file("a.txt")}, platform::zip_msg_criar::NOME_REPETIDO},
    };
    for (const auto& c : casos) {
        mensagens.clear();
        ZipCreator f;
        f.ZIPFile = z.ZIPFile;
        f.itens = c.itens;
        f.on_message = registrar();
        EXPECT_FALSE(f.criar()) << c.nome;
        ASSERT_FALSE(mensagens.empty()) << c.nome;
        // Only the last message is compared, so messages raised for items handled before the
        // failure do not matter.
        EXPECT_EQ(mensagens.back().id, c.id) << c.nome;
        EXPECT_EQ(read_file(z.ZIPFile), antes) << c.nome;
    }
    // Also shows that the failed jobs left no work file beside the archive.
    EXPECT_EQ(arquivos_em(dir.path()), (QStringList{"a.txt", "copia.zip"}));
}

TEST_F(platform_zip, UnsafeEntryNamesAreRefusedAndNothingIsWrittenOutside)
{
    struct Caso { QByteArray nome; bool ligacao; };
    // Backslashes count as separators and a drive letter is refused even without a slash, as in
    // "C:fora.txt", whatever system the test runs on. The last two rows have harmless names and
    // are refused for being links.
    const Caso casos[] = {
        {"../fora.txt", false},
        {"sub/../../fora.txt", false},
        {"/tmp/absoluto.txt", false},
        {"..\\fora.txt", false},
        {"\\raiz.txt", false},
        {"C:fora.txt", false},
        {"C:\\fora.txt", false},
        {"./../fora.txt", false},
        {"ligacao", true},
        {"sub/ligacao", true},
    };
    for (const auto& c : casos) {
        // A folder of its own for each case, so a file that got out in one cannot blur the next.
        testsupport::TempDir area;
        const QString archive = area.file("mau.zip");
        ASSERT_TRUE(escreve_zip_cru(archive, {{c.nome, c.ligacao ? QByteArray("/etc/passwd") : QByteArray("x"),
                                                c.ligacao}}))
            << c.nome.constData();
        mensagens.clear();
        ZipExtractor u;
        u.ZIPFile = archive;
        // The destination lies deep inside area on purpose. Were "../fora.txt" followed, it would
        // land in a/b, still below area, where the listing further down finds it.
        u.Destination = area.file("a/b/destino");
        u.on_message = registrar();
        u.UnZIPIndex = 0;
        EXPECT_FALSE(u.extrair()) << c.nome.constData();
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().id, platform::zip_msg_extrair::ESTRUTURA_INVALIDA) << c.nome.constData();
        // Nothing but the archive itself and (empty) destination folders.
        QStringList files = arquivos_em(area.path());
        EXPECT_EQ(files, QStringList{"mau.zip"}) << c.nome.constData();
        EXPECT_FALSE(QFileInfo::exists(area.file("a/fora.txt")));
        // The temp folder is shared with other programs, so a file of this name counts as a
        // failure only if it holds the entry's own "x".
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absoluto.txt")) &&
                     read_file(QStringLiteral("/tmp/absoluto.txt")) == "x");
    }
}

TEST_F(platform_zip, SafeNamesMapToRelativePaths)
{
    struct Caso { QString nome; std::optional<QString> caminho; };
    // ".." is refused only as a whole path part, so "a..b.txt" passes. Backslashes become slashes
    // and the trailing slash of a folder entry is dropped. Empty parts, "." parts, line breaks and
    // drive letters yield no path at all.
    const Caso casos[] = {
        {"QUORVEL.MDB", QStringLiteral("QUORVEL.MDB")},
        {"pasta/arq.txt", QStringLiteral("pasta/arq.txt")},
        {"pasta\\arq.txt", QStringLiteral("pasta/arq.txt")},
        {"pasta/", QStringLiteral("pasta")},
        {"a..b.txt", QStringLiteral("a..b.txt")},
        {"", std::nullopt},
        {"..", std::nullopt},
        {"a//b", std::nullopt},
        {"a/./b", std::nullopt},
        {"nome\ncom.txt", std::nullopt},
        {"D:/x", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::zip_nome_seguro(c.nome), c.caminho) << c.nome.toStdString();
}

TEST_F(platform_zip, LinkOnTheWayInsideTheDestinationIsNotFollowed)
{
    const QString fora = dir.file("fora");
    ASSERT_TRUE(QDir().mkpath(fora));
    ASSERT_TRUE(QDir().mkpath(dir.file("destino")));
    // Two ways out of the destination: a linked folder on the way to "sub/x.txt", and a link
    // standing at the very name "direto.txt". The second one's target does not exist yet, so
    // following it would create the file in fora.
    ASSERT_TRUE(QFile::link(fora, dir.file("destino/sub")));
    ASSERT_TRUE(QFile::link(dir.file("fora/alvo.txt"), dir.file("destino/direto.txt")));
    // Both names are plain relative paths, so the refusal has to come from what is on the disk and
    // not from the name.
    ASSERT_TRUE(escreve_zip_cru(dir.file("z.zip"), {{"sub/x.txt", "dados"}, {"direto.txt", "dados"}}));
    for (int i = 0; i < 2; ++i) {
        ZipExtractor u;
        u.ZIPFile = dir.file("z.zip");
        u.Destination = dir.file("destino");
        u.UnZIPIndex = i;
        EXPECT_FALSE(u.extrair()) << i;
    }
    EXPECT_TRUE(QDir(fora).entryList(QDir::Files).isEmpty());
}

TEST_F(platform_zip, SizeCapsRefuseTheEntry)
{
    ASSERT_TRUE(escreve_zip_cru(dir.file("grande.zip"), {{"a.bin", QByteArray(5000, 'a')}, {"b.bin", QByteArray(5000, 'b')}}));
    struct Caso { quint64 entrada; quint64 total; bool ok; };
    // Each entry unpacks to 5000 bytes and both caps are inclusive. The total counts the whole
    // archive even when one entry is asked for: 5000 + 5000 is over 9999 but exactly meets 10000.
    // The repeated letters compress to far less, so the caps measure unpacked size.
    const Caso casos[] = {{4999, 100000, false}, {5000, 9999, false}, {5000, 10000, true}};
    for (const auto& c : casos) {
        testsupport::TempDir area;
        ZipExtractor u;
        u.ZIPFile = dir.file("grande.zip");
        u.Destination = area.path();
        u.limite_entrada = c.entrada;
        u.limite_total = c.total;
        u.UnZIPIndex = 0;
        EXPECT_EQ(u.extrair(), c.ok) << c.entrada << " " << c.total;
        // A refused entry must not leave even a partial file under its name.
        EXPECT_EQ(QFileInfo::exists(area.file("a.bin")), c.ok);
    }
}

TEST_F(platform_zip, DamagedDataIsRefusedAndTheExistingFileKept)
{
    const QByteArray dados(4000, 'q');
    // Stored, not compressed, so that the data can be found in the archive's bytes and changed
    // without upsetting its structure.
    ASSERT_TRUE(escreve_zip_cru(dir.file("z.zip"), {{"dados.bin", dados, false, true}}));
    QByteArray bytes = read_file(dir.file("z.zip"));
    const int at = bytes.indexOf(dados.left(100));
    ASSERT_GE(at, 0);
    bytes[at + 50] = 'Z';  // same size, wrong checksum
    ASSERT_TRUE(write_file(dir.file("z.zip"), bytes));
    ASSERT_TRUE(write_file(dir.file("destino/dados.bin"), "anterior"));

    ZipExtractor u;
    u.ZIPFile = dir.file("z.zip");
    u.Destination = dir.file("destino");
    u.on_message = registrar();
    EXPECT_FALSE(u.extrair());
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.back().id, platform::zip_msg_extrair::ERRO_CRC);
    // The checksum can be judged only once all data has been read, so the old file must not be
    // touched before that.
    EXPECT_EQ(read_file(dir.file("destino/dados.bin")), "anterior");
    EXPECT_EQ(arquivos_em(dir.file("destino")), QStringList{"dados.bin"});
}

TEST_F(platform_zip, FileThatIsNoArchiveFailsTheCount)
{
    struct Caso { const char* nome; QByteArray conteudo; bool existe; int id; };
    // The two failures have to stay distinguishable: a file that opens but is no archive reports
    // its structure, an absent one reports the opening.
    const Caso casos[] = {
        {"texto", "isto nao e um zip", true, platform::zip_msg_extrair::ESTRUTURA_INVALIDA},
        {"ausente", "", false, platform::zip_msg_extrair::ERRO_ABERTURA},
    };
    for (const auto& c : casos) {
        const QString caminho = dir.file(QString::fromLatin1(c.nome) + ".zip");
        if (c.existe) {
            ASSERT_TRUE(write_file(caminho, c.conteudo));
        }
        mensagens.clear();
        ZipExtractor u;
        u.ZIPFile = caminho;
        u.on_message = registrar();
        EXPECT_FALSE(u.contar()) << c.nome;
        EXPECT_EQ(u.ReturnCount, 0);
        // Exactly one message per failed count, so the user is not told twice.
        ASSERT_EQ(mensagens.size(), 1u) << c.nome;
        EXPECT_EQ(mensagens[0].id, c.id) << c.nome;
        EXPECT_EQ(mensagens[0].classe, platform::kClasseMensagemZip);
    }
}

TEST_F(platform_zip, IndexOutsideTheArchiveIsRefused)
{
    ASSERT_TRUE(escreve_zip_cru(dir.file("z.zip"), {{"um.txt", "1"}}));
    ZipExtractor u;
    u.ZIPFile = dir.file("z.zip");
    u.Destination = dir.file("d");
    u.on_message = registrar();
    platform::ZipEntryInfo info;
    // With a single entry only index 0 is valid: -1 lies below the range, 1 is the first index
    // past the end and 7 is well beyond it.
    for (int index : {-1, 1, 7}) {
        mensagens.clear();
        u.UnZIPIndex = index;
        EXPECT_FALSE(u.informar(info));
        EXPECT_FALSE(u.extrair());
        // informar and extrair each raise their own message, which makes two per index.
        EXPECT_EQ(ids(), (std::vector<int>{platform::zip_msg_extrair::INDICE_FORA, platform::zip_msg_extrair::INDICE_FORA}));
    }
}

} // namespace

namespace {

TEST_F(platform_zip, ExistingFileOfTheChosenNameIsReplacedNeverExtended)
{
    ASSERT_TRUE(write_file(dir.file("a.txt"), "um"));
    ASSERT_TRUE(write_file(dir.file("b.txt"), "dois"));
    struct Caso { const char* nome; QByteArray antes; };
    // An empty antes does not mean an empty file: it selects the branch that first builds a real
    // archive under the target name.
    const Caso casos[] = {{"not a zip", "texto qualquer"}, {"an older archive", QByteArray()}};
    for (const auto& c : casos) {
        const QString alvo = dir.file("alvo.zip");
        if (c.antes.isEmpty()) {
            ZipCreator velho;
            velho.ZIPFile = alvo;
            // The older archive holds another file than the new one, so adding to it would give a
            // count of 2 instead of 1.
            velho.itens = {dir.file("b.txt")};
            ASSERT_TRUE(velho.criar());
        } else {
            ASSERT_TRUE(write_file(alvo, c.antes));
        }
        ZipCreator z;
        z.ZIPFile = alvo;
        z.itens = {dir.file("a.txt")};
        EXPECT_TRUE(z.criar()) << c.nome;
        ZipExtractor u;
        u.ZIPFile = alvo;
        ASSERT_TRUE(u.contar()) << c.nome;
        EXPECT_EQ(u.ReturnCount, 1) << c.nome;
        // listar returns an optional, so it is checked for a value before the first entry is read.
        const auto lista = u.listar();
        ASSERT_TRUE(lista.has_value());
        EXPECT_EQ(lista->value(0).zi_FileName, QStringLiteral("a.txt")) << c.nome;
    }
}

} // namespace

namespace {

// Bytes that do not compress: an archive of them is as large as they are.
QByteArray ruido(qsizetype n, quint32 semente)
{
    QByteArray b(n, Qt::Uninitialized);
    quint32 x = semente;
    for (qsizetype i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        b[i] = char(x >> 24);
    }
    return b;
}

// An earlier backup of the database (300 KB that do not compress, from
// `semente`) in `dir` as cs050326.zip, then the database changed (from the
// next seed): the earlier archive's bytes.
QByteArray backup_anterior(testsupport::TempDir& dir, quint32 semente)
{
    // EXPECT and not ASSERT, because googletest's fatal checks return without a value and cannot
    // be used in a function that returns one. Callers check the returned bytes with an ASSERT
    // instead.
    EXPECT_TRUE(write_file(dir.file("dados/QUORVEL.MDB"), ruido(300000, semente)));
    ZipCreator anterior;
    anterior.ZIPFile = dir.file("cs050326.zip");
    anterior.itens = {dir.file("dados/QUORVEL.MDB")};
    EXPECT_TRUE(anterior.criar());
    // With other data in the database, a new archive would differ from the earlier one, so a
    // replaced archive cannot pass for a kept one.
    EXPECT_TRUE(write_file(dir.file("dados/QUORVEL.MDB"), ruido(300000, semente + 1)));
    return read_file(anterior.ZIPFile);
}

} // namespace

// A drive that fills while the archive is written (a file-size limit, set
// only around the job): the job fails with the write message and the
// drive's reason, the earlier archive of that name stays byte for byte and
// no work file is left beside it.
TEST_F(platform_zip, ADriveThatFillsDuringCreationKeepsTheEarlierArchive)
{
    const QByteArray antes = backup_anterior(dir, 7);
    ASSERT_FALSE(antes.isEmpty());

    // The data does not compress, so the archive needs more than 300000 bytes and each of these
    // limits stops it: at the first byte, within the first few, after 4 KB, and late in the data
    // at 250000.
    for (const rlim_t limite : {rlim_t(0), rlim_t(20), rlim_t(4096), rlim_t(250000)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        mensagens.clear();
        ZipCreator z;
        z.ZIPFile = dir.file("cs050326.zip");
        z.itens = {dir.file("dados/QUORVEL.MDB")};
        z.on_message = registrar();
        bool criado = true;
        {
            // The limit lives only in this block, so the checks after it and the preparation of
            // the next round run without it.
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            criado = z.criar();
        }
        EXPECT_FALSE(criado);
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().id, platform::zip_msg_criar::FALHA_ESCRITA);
        // EFBIG is the error the system gives for a write beyond the file-size limit; its text
        // must reach the caller inside erro.
        EXPECT_TRUE(z.erro().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << z.erro().toStdString();
        EXPECT_EQ(read_file(z.ZIPFile), antes);
        EXPECT_EQ(arquivos_em(dir.path()), (QStringList{"cs050326.zip", "dados/QUORVEL.MDB"}));
    }
}

// What is confirmed before an archive takes its name: every entry there,
// of its item's size, its data whole. An archive the drive kept only in
// part, or with another entry, is refused with a reason.
TEST_F(platform_zip, AWrittenArchiveIsConfirmedBeforeItTakesItsName)
{
    const QByteArray a = ruido(9000, 1);
    const QByteArray b = ruido(500, 2);
    // a.bin is stored so that its bytes can be found in the archive below; b.bin is compressed, so
    // both kinds are read back.
    ASSERT_TRUE(escreve_zip_cru(dir.file("z.zip"), {{"a.bin", a, false, true}, {"b.bin", b}}));
    const QByteArray inteiro = read_file(dir.file("z.zip"));
    QByteArray dado_trocado = inteiro;
    // Offset 4000 lies well inside the 9000 bytes of a.bin, so names and sizes still agree and
    // only reading the data shows the change.
    dado_trocado[inteiro.indexOf(a.left(64)) + 4000] ^= 0x5a;  // same size, other data
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QList<qint64> tamanhos;
        bool ok;
    };
    // A zip ends with its directory, closed by a record of at least 22 bytes, so losing the last
    // 30 already makes the archive unreadable. The rows with 501 and with a third size leave the
    // archive whole and change only what is expected of it.
    const Caso casos[] = {
        {"whole", inteiro, {9000, 500}, true},
        {"last bytes lost", inteiro.chopped(30), {9000, 500}, false},
        {"half lost", inteiro.left(inteiro.size() / 2), {9000, 500}, false},
        {"data changed", dado_trocado, {9000, 500}, false},
        {"an entry of another size", inteiro, {9000, 501}, false},
        {"an entry too few", inteiro, {9000, 500, 10}, false},
        {"empty file", QByteArray(), {9000, 500}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(write_file(dir.file("c.zip"), c.bytes));
        QString erro;
        EXPECT_EQ(platform::zip_arquivo_confere(dir.file("c.zip"), c.tamanhos, &erro), c.ok);
        // A reason is given exactly when the archive is refused; on success erro stays empty.
        EXPECT_EQ(erro.isEmpty(), c.ok) << erro.toStdString();
    }
}

// A drive that loses part of what it took, after libzip wrote it and before
// the archive takes its name (one byte of the database's data changed on
// the drive while the job writes, as the job's own progress reports it):
// the job fails with the write message and the reason the read-back found,
// the earlier archive of that name stays byte for byte, no work file is
// left beside it, and no archive that would fail its checksum on restore
// ever carries the backup's name.
TEST_F(platform_zip, AnArchiveTheDriveDamagedAfterItsWriteNeverTakesItsName)
{
    const QByteArray antes = backup_anterior(dir, 11);
    ASSERT_FALSE(antes.isEmpty());

    ZipCreator z;
    z.ZIPFile = dir.file("cs050326.zip");
    z.itens = {dir.file("dados/QUORVEL.MDB")};
    z.on_message = registrar();
    // The first work file the drive holds 200 KB of: the byte at 100 KB,
    // inside the entry's data, changes under the writer.
    QString danificado;
    // Runs inside criar, while the work file is still being written. It refers to danificado on
    // the stack, which therefore has to outlive the job.
    z.on_progress = [&](double) {
        // Damage is done once only: a second XOR with the same value would restore the byte.
        if (!danificado.isEmpty())
            return;
        const QRegularExpression trabalho = platform::padrao_arquivo_parcial(QStringLiteral("cs050326.zip"));
        for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
            // With 200000 bytes on the drive the writer is already past offset 100000, so it will
            // not write over the changed byte. Until then the next progress report tries again.
            if (!trabalho.match(fi.fileName()).hasMatch() || fi.size() < 200000)
                continue;
            QFile f(fi.absoluteFilePath());
            if (!f.open(QIODevice::ReadWrite) || !f.seek(100000))
                continue;
            char c = 0;
            // getChar moves the position on by one, so a second seek is needed to put the changed
            // byte back in the same place.
            if (!f.getChar(&c) || !f.seek(100000) || !f.putChar(char(c ^ 0x5a)))
                continue;
            danificado = fi.fileName();
            return;
        }
    };
    EXPECT_FALSE(z.criar());
    // Without this check the test could pass on a failure that has nothing to do with the damage.
    ASSERT_FALSE(danificado.isEmpty()) << "the job wrote no work file of 200 KB";
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.back().id, platform::zip_msg_criar::FALHA_ESCRITA);
    EXPECT_FALSE(z.erro().isEmpty());
    std::printf("[zip read-back] damaged %s: %s\n", qPrintable(danificado), qPrintable(z.erro()));
    EXPECT_EQ(read_file(z.ZIPFile), antes);
    EXPECT_EQ(arquivos_em(dir.path()), (QStringList{"cs050326.zip", "dados/QUORVEL.MDB"}));
}

// An entry extracted onto a drive that fills (a file-size limit, set only
// around the extraction) fails with the output message and leaves the file
// of that name as it was, whether the drive stops it early or near its end.
TEST_F(platform_zip, ADriveThatFillsDuringExtractionKeepsTheEarlierFile)
{
    const QByteArray dados = ruido(200000, 3);
    // The 900 equal letters compress to far less than 500 bytes, so the limit used for this entry
    // is met by the unpacked output and not by the size of the archive.
    ASSERT_TRUE(escreve_zip_cru(dir.file("z.zip"), {{"QUORVEL.MDB", dados}, {"pequeno.bin", QByteArray(900, 'p')}}));
    struct Caso {
        int indice;
        rlim_t limite;
    };
    // The large entry is stopped at the first byte, halfway, and one byte short of its 200000. The
    // small one stops at 500 of 900 bytes, little enough to sit in a write buffer, where the error
    // may show only once that is flushed.
    for (const Caso& c : {Caso{0, 0}, Caso{0, 100000}, Caso{0, 199999}, Caso{1, 500}}) {
        SCOPED_TRACE(testing::Message() << "entry " << c.indice << ", limit " << c.limite);
        const QString nome = c.indice == 0 ? QStringLiteral("QUORVEL.MDB") : QStringLiteral("pequeno.bin");
        ASSERT_TRUE(write_file(dir.file("destino/") + nome, "anterior"));
        mensagens.clear();
        ZipExtractor u;
        u.ZIPFile = dir.file("z.zip");
        u.Destination = dir.file("destino");
        u.UnZIPIndex = c.indice;
        u.on_message = registrar();
        bool extraido = true;
        {
            testsupport::LimiteTamanhoArquivo limitado(c.limite);
            ASSERT_TRUE(limitado.ativo());
            extraido = u.extrair();
        }
        EXPECT_FALSE(extraido);
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().id, platform::zip_msg_extrair::ERRO_SAIDA);
        EXPECT_EQ(read_file(dir.file("destino/") + nome), "anterior");
        EXPECT_EQ(arquivos_em(dir.file("destino")), QStringList{nome});  // no work file left
        // The last round extracts under another name, and its listing must hold that name alone.
        QFile::remove(dir.file("destino/") + nome);
    }
}
