/*
 * Checks the facts the program reports about the computer, and the small formatters behind such
 * texts. The formatters get fixed inputs with known results, while the facts are compared with
 * values read here directly from the system, or just for their form where the value depends on the
 * machine. Queries on a file or its drive answer with k_erro_info when the path gives nothing to
 * measure.
 */
#include "platform/system_info.h"

#include "common/test_support.h"

#include <QHostAddress>
#include <QLocale>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

using testsupport::TempDir;

TEST(SystemInfo, FormataTamanho)
{
    // At most two decimals, with zeros at the end dropped: 2.999 rounds to 3.00 and shows as 3,
    // and 10.10 shows as 10,1. A half goes to the even digit, so 0.125 gives 0,12 and 0.135 gives
    // 0,14.
    const struct { double v; const char* u; char d; const char* r; } casos[] = {
        {4.0, " GB", ',', "4 GB"}, {3.5, " GB", ',', "3,5 GB"}, {3.5, " GB", '.', "3.5 GB"},
        {0.125, " MB", ',', "0,12 MB"}, {0.135, " MB", ',', "0,14 MB"}, {2.999, " GB", ',', "3 GB"},
        {10.10, " MB", ',', "10,1 MB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::formata_tamanho(c.v, c.u, QLatin1Char(c.d)), QString(c.r)) << c.v;
}

// The version line joins only the parts it has: a part the system does not
// give leaves out its label and its separator.
TEST(SystemInfo, TextoVersaoSistema)
{
    const struct { const char *pacote, *versao, *build, *texto; } casos[] = {
        {"", "12", "6.1.0-18-amd64", "Version: 12, Build: 6.1.0-18-amd64"},
        {"Service Pack 1", "6.1.7601", "7601", "Service Pack 1, Version: 6.1.7601, Build: 7601"},
        {"", "", "6.1.0", "Build: 6.1.0"},
        {"", "12", "", "Version: 12"},
        {"Service Pack 1", "", "7601", "Service Pack 1, Build: 7601"},
        {"Service Pack 1", "", "", "Service Pack 1"},
        {"", "", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::texto_versao_sistema(c.pacote, c.versao, c.build), QString(c.texto)) << c.texto;
}

TEST(SystemInfo, IpPrincipal)
{
    // The loopback address does not count, so alone it gives the same empty answer as no address.
    EXPECT_EQ(platform::ip_principal({"127.0.0.1"}), "");
    EXPECT_EQ(platform::ip_principal({}), "");
    EXPECT_EQ(platform::ip_principal({"10.0.0.5", "127.0.0.1", "192.168.1.20"}), "192.168.1.20");
    const QStringList lista = platform::gfun_get_lista_ip();
    EXPECT_TRUE(lista.contains("127.0.0.1"));
    for (int i = 1; i < lista.size(); ++i)
        EXPECT_LT(QHostAddress(lista[i - 1]).toIPv4Address(), QHostAddress(lista[i]).toIPv4Address());
}

namespace {
// A value of the system's release file, its quotes taken off ("" when absent).
QString os_release(const QByteArray& chave)
{
    // The first file that opens decides: a key it lacks gives an empty string, without a look at
    // the second file.
    for (const char* arquivo : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(arquivo));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The equals sign is part of the match, so that a key such as VERSION does not pick up the
        // VERSION_ID line.
        for (const QByteArray& linha : f.readAll().split('\n'))
            if (linha.startsWith(chave + '='))
                return QString::fromUtf8(linha.mid(chave.size() + 1)).remove(QLatin1Char('"'));
        return QString();
    }
    return QString();
}
} // namespace

// Each fact against what the system itself says, read here by its own
// calls and files.
TEST(SystemInfo, FatosDoComputador)
{
    utsname nucleo{};
    ASSERT_EQ(::uname(&nucleo), 0);
    const QString versao = os_release("VERSION_ID");
    const QString build = QString::fromLocal8Bit(nucleo.release);
    // A system may have no VERSION_ID, and then the line holds the kernel release alone.
    EXPECT_EQ(platform::gfun_get_versao_sistema_operacional(),
              versao.isEmpty() ? "Build: " + build : "Version: " + versao + ", Build: " + build);
    const QString nome = os_release("PRETTY_NAME");
    if (!nome.isEmpty()) {
        // The blank after the name asks for something to follow it, not just the bare name.
        EXPECT_TRUE(platform::gfun_get_sistema_operacional().startsWith(nome + ' '))
            << platform::gfun_get_sistema_operacional().toStdString();
    }
    // One byte less than the buffer is offered, so the zero at the end survives a name that was
    // cut short.
    char maquina[256] = {};
    ASSERT_EQ(::gethostname(maquina, sizeof maquina - 1), 0);
    // The name comes from the effective user id, not from the environment. The record belongs to
    // the C library and a later lookup may overwrite it.
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(platform::gfun_get_usuario_windows(),
              QString::fromLocal8Bit(maquina) + '\\' + QString::fromLocal8Bit(pw->pw_name));
    // The installed memory, in GB with a comma, against the kernel's count.
    struct sysinfo si {};
    ASSERT_EQ(::sysinfo(&si), 0);
    // totalram counts blocks of mem_unit bytes. Converting to double before multiplying avoids an
    // integer overflow, and the divisor is 1024 cubed.
    const double gb = double(si.totalram) * si.mem_unit / 1073741824.0;
    const QString memoria = platform::gfun_get_memoria_total();
    ASSERT_TRUE(memoria.endsWith(" GB")) << memoria.toStdString();
    EXPECT_NEAR(QString(memoria).chopped(3).replace(',', '.').toDouble(), gb, 0.0051) << memoria.toStdString();
    const QString tipo = platform::gfun_get_tipo_usuario();
    // Which of the two applies depends on the account running the tests.
    EXPECT_TRUE(tipo == "Administrador" || tipo == "Limitado");
    EXPECT_FALSE(platform::gfun_get_padrao_data().isEmpty());
    EXPECT_TRUE(platform::gfun_get_idioma().endsWith(')'));
    EXPECT_TRUE(platform::gfun_get_memoria_total().endsWith(" GB"));
    EXPECT_FALSE(platform::gfun_get_memoria_total().contains('.'));
    EXPECT_GE(platform::memoria_total_bytes(), platform::memoria_disponivel_bytes());
    EXPECT_GT(platform::memoria_disponivel_bytes(), 0.0);
    EXPECT_FALSE(platform::gfun_get_nome_processador().isEmpty());
    EXPECT_TRUE(platform::versao_nucleo().contains('.'));
    const QString portas = platform::gfun_get_portas_com();
    // The ports are joined by bars with none left at the end; k_erro_info is accepted too, since
    // the machine may have no port to list.
    EXPECT_TRUE(portas == platform::k_erro_info || !portas.endsWith('|'));
}

TEST(SystemInfo, ArquivoEUnidade)
{
    TempDir d;
    // 1572864 is 1.5 times 1048576, hence the "1,5 MB" below.
    testsupport::write_file(d.file("QUORVEL.MDB"), QByteArray(1572864, 'x'));
    const QLocale antes;
    // The comma comes from the default locale, which the whole process shares. It is put back
    // below; the checks in between are EXPECT, which do not leave the test early as an ASSERT
    // would.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(platform::gfun_get_tamanho_arquivo(d.file("QUORVEL.MDB")), "1,5 MB");
    EXPECT_TRUE(platform::gfun_get_espaco_total_unidade(d.file("QUORVEL.MDB")).endsWith(" GB"));
    EXPECT_TRUE(platform::gfun_get_espaco_livre_unidade(d.file("QUORVEL.MDB")).endsWith(" GB"));
    QLocale::setDefault(antes);
    const char* ausentes[] = {"nao.exe", ""};
    for (const char* n : ausentes) {
        // The empty name is passed as an empty path and not joined to the folder.
        const QString p = *n ? d.file(n) : QString();
        EXPECT_EQ(platform::gfun_get_tamanho_arquivo(p), platform::k_erro_info);
        EXPECT_EQ(platform::gfun_get_espaco_total_unidade(p), platform::k_erro_info);
        EXPECT_EQ(platform::gfun_get_espaco_livre_unidade(p), platform::k_erro_info);
    }
    EXPECT_EQ(platform::gfun_get_tamanho_arquivo(d.path()), platform::k_erro_info);  // a folder
}
