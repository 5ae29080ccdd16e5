/*
 * Reads facts about the machine and turns them into short display texts. Memory figures come from
 * /proc/meminfo and drive figures from QStorageInfo, and both pass through formata_tamanho, as
 * file sizes do. Nothing is cached, so each call shows the state at that moment. Most readers turn
 * a failure into k_erro_info, while the raw memory functions return 0 and leave that conversion to
 * their callers.
 */
#include "platform/system_info.h"

#include "platform/serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr double k_giga = 1073741824.0;
constexpr double k_mega = 1048576.0;

// A value of /proc/meminfo in bytes (the file gives kB), 0 when absent.
double meminfo(const QByteArray& chave)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray& l : linhas) {
        // The colon makes the whole key match, so a longer key with the same beginning is not
        // taken for it.
        if (l.startsWith(chave + ':')) {
            // simplified() collapses the padding: "MemTotal:   16384 kB" leaves "16384" and "kB",
            // and the result is 16777216 bytes.
            const QList<QByteArray> partes = l.mid(chave.size() + 1).simplified().split(' ');
            bool ok = false;
            const double kb = partes.value(0).toDouble(&ok);
            return ok ? kb * 1024.0 : 0;
        }
    }
    return 0;
}

QString espaco_unidade(const QString& caminho, bool livre)
{
    // The path must name an existing regular file; a folder gives the error text even though it
    // lies on a drive.
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.isFile())
        return k_erro_info;
    QStorageInfo unidade(info.absoluteFilePath());
    if (!unidade.isValid())
        return k_erro_info;
    // bytesAvailable counts what the current user may still write, which can be less than the free
    // space of the drive.
    const double bytes = livre ? double(unidade.bytesAvailable()) : double(unidade.bytesTotal());
    return formata_tamanho(bytes / k_giga, QStringLiteral(" GB"), QLocale().decimalPoint().at(0));
}

} // namespace

QString formata_tamanho(double unidades, const QString& unidade, QChar decimal)
{
    // 0.125 becomes 12.5 and rounds to 12, giving 0.12. This relies on the default floating-point
    // rounding mode.
    const double arredondado = std::nearbyint(unidades * 100.0) / 100.0;  // halves to even
    QString t = QString::number(arredondado, 'f', 2);
    // Strips zeros only while a point remains: "1.50" becomes "1.5" and "100.00" becomes "100",
    // whose own zeros survive because the point is gone by then. The separator must be replaced
    // after this loop, which looks for a point.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    t.replace(QLatin1Char('.'), decimal);
    return t + unidade;
}

QString gfun_get_sistema_operacional()
{
    const QString nome = QSysInfo::prettyProductName();
    if (nome.isEmpty())
        return k_erro_info;
    const QString arq = QSysInfo::currentCpuArchitecture();
    return arq.isEmpty() ? nome : nome + QLatin1Char(' ') + arq;
}

QString texto_versao_sistema(const QString& pacote, const QString& versao, const QString& build)
{
    // A part the system does not give is left out with its label, so the
    // line never shows a label without a value.
    QStringList partes;
    if (!pacote.isEmpty())
        partes << pacote;
    if (!versao.isEmpty())
        partes << QStringLiteral("Version: ") + versao;
    if (!build.isEmpty())
        partes << QStringLiteral("Build: ") + build;
    return partes.join(QStringLiteral(", "));
}

QString gfun_get_versao_sistema_operacional()
{
    const QString nucleo = QSysInfo::kernelVersion();
    if (nucleo.isEmpty())
        return k_erro_info;
    // Linux has no service pack: the line starts at the version.
    return texto_versao_sistema(QString(), QSysInfo::productVersion(), nucleo);
}

QString gfun_get_usuario_windows()
{
    const QString maquina = QSysInfo::machineHostName();
    QString usuario;
    // The account is that of the effective user id, the same id gfun_get_tipo_usuario tests. The
    // USER variable serves only when the account database has no name for it.
    if (const passwd* pw = getpwuid(geteuid()))
        usuario = QString::fromLocal8Bit(pw->pw_name);
    if (usuario.isEmpty())
        usuario = qEnvironmentVariable("USER");
    if (maquina.isEmpty() || usuario.isEmpty())
        return k_erro_info;
    return maquina + QLatin1Char('\\') + usuario;
}

QString gfun_get_tipo_usuario()
{
    return geteuid() == 0 ? QStringLiteral("Administrador") : QStringLiteral("Limitado");
}

QStringList gfun_get_lista_ip()
{
    QList<quint32> enderecos;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            enderecos << a.toIPv4Address();
    // Sorted as numbers, so an address beginning with 9 comes before one beginning with 10;
    // sorting the texts would reverse them.
    std::sort(enderecos.begin(), enderecos.end());
    QStringList lista;
    for (quint32 e : enderecos)
        lista << QHostAddress(e).toString();
    return lista;
}

QString ip_principal(const QStringList& lista)
{
    QString principal;
    // Runs through to the end without stopping, so the last match wins. With the ascending list
    // from gfun_get_lista_ip that is the numerically highest address other than 127.0.0.1.
    for (const QString& e : lista)
        if (e != QLatin1String("127.0.0.1"))
            principal = e;
    return principal;
}

QString gfun_get_ip_principal() { return ip_principal(gfun_get_lista_ip()); }

QString gfun_get_padrao_data() { return QLocale::system().dateFormat(QLocale::ShortFormat); }

QString gfun_get_idioma()
{
    const QLocale l = QLocale::system();
    return QLocale::languageToString(l.language()) + QStringLiteral(" (") +
           QLocale::territoryToString(l.territory()) + QLatin1Char(')');
}

QString gfun_get_impressora_padrao() { return QPrinterInfo::defaultPrinterName(); }

double memoria_total_bytes() { return meminfo("MemTotal"); }
double memoria_disponivel_bytes() { return meminfo("MemAvailable"); }

QString gfun_get_memoria_total()
{
    const double b = memoria_total_bytes();
    // Zero stands for an unreadable value here, so it becomes the error text and never "0 GB".
    return b > 0 ? formata_tamanho(b / k_giga, QStringLiteral(" GB"), QLatin1Char(',')) : k_erro_info;
}

QString gfun_get_memoria_disponivel()
{
    const double b = memoria_disponivel_bytes();
    return b > 0 ? formata_tamanho(b / k_giga, QStringLiteral(" GB"), QLatin1Char(',')) : k_erro_info;
}

QString gfun_get_espaco_total_unidade(const QString& caminho) { return espaco_unidade(caminho, false); }
QString gfun_get_espaco_livre_unidade(const QString& caminho) { return espaco_unidade(caminho, true); }

QString gfun_get_tamanho_arquivo(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.isFile())
        return k_erro_info;
    // 1572864 bytes give "1.5 MB", or "1,5 MB" where the locale writes a comma. An empty file
    // gives "0 MB", not the error text.
    return formata_tamanho(double(info.size()) / k_mega, QStringLiteral(" MB"), QLocale().decimalPoint().at(0));
}

QString gfun_get_nome_processador()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : f.readAll().split('\n')) {
            // There is usually one such line per logical processor; the first one found is the
            // answer.
            if (l.startsWith("model name")) {
                const int p = l.indexOf(':');
                if (p >= 0)
                    return QString::fromUtf8(l.mid(p + 1).trimmed());
            }
        }
    }
    return QStringLiteral("NAO_EXISTE");
}

QString gfun_get_portas_com()
{
    QStringList numeros;
    for (int n : existing_serial_ports(256))
        numeros << QString::number(n);
    // Ports 1 and 3 give "1|3".
    return numeros.isEmpty() ? k_erro_info : numeros.join(QLatin1Char('|'));
}

QString versao_nucleo()
{
    const QStringList partes = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    if (partes.size() < 2)
        return QStringLiteral("0.0");
    QString menor = partes[1];
    int i = 0;
    // Keeps only the leading digits of the second part, since a kernel release may carry a suffix
    // there: "6.12-rc1" gives "6.12", and "6.1.0-18" gives "6.1". A release without a point gives
    // "0.0".
    while (i < menor.size() && menor[i].isDigit())
        ++i;
    return partes[0] + QLatin1Char('.') + menor.left(i);
}

} // namespace platform
