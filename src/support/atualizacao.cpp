/*
 * Decides whether a newer program version may be installed and carries out that update from a
 * disk. Version texts are checked and compared part by part, and confere_manifesto ties an archive
 * to its signed manifest before comparing the manifest's version with the running one. The disk
 * update runs that check twice, on the chosen file and again on the copy in the data folder, and
 * only then calls instalar_atualizacao. That step ends the program through the callback kept in
 * g_encerrar, which has to be registered beforehand.
 */
#include "support/atualizacao.h"

#include "platform/assinatura.h"

#include "config/settings_keys.h"
#include "support/cls__winsock.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/string_table.h"
#include "support/program_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool g_boo_atualizacao_automatica = false;
bool g_boo_download_iniciado = false;

namespace support {
namespace {
std::function<void()> g_encerrar;

// Accepts only the ASCII digits 0 to 9, so signs, blanks and other Unicode digits are refused.
// Empty text is refused too, which is how "1..2" fails as a version.
bool so_digitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString sem_zeros(const QString& t)
{
    // Stopping one short of the end keeps the last digit: "007" becomes "7" and "000" becomes "0",
    // not an empty text.
    int i = 0;
    while (i < t.size() - 1 && t[i] == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}
} // namespace

QString host_atualizacao()
{
    return platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_SERVIDOR_ATUALIZACAO,
                                       SERVIDOR_ATUALIZACAO_PADRAO);
}

int porta_atualizacao()
{
    bool ok = false;
    const int p = platform::gfun_Registro_Ler(chave::APLICACAO, secao::ATUALIZACAO, CHAVE_PORTA_ATUALIZACAO,
                                              QStringLiteral("80"))
                      .toInt(&ok);
    // Text that is no number, or a number outside 1 to 65535, falls back to 80; "70000" gives 80.
    return ok && p > 0 && p < 65536 ? p : 80;
}

void aponta_servidor_atualizacao(cls__winsock& obj, const QString& remoto, const QString& pasta_local)
{
    // These calls only configure the object; nothing is contacted until the caller starts a
    // request on it.
    obj.setRemoteHost(host_atualizacao());
    obj.setRemotePort(porta_atualizacao());
    obj.setRemoteFile(remoto);
    obj.setLocalPath(pasta_local);
}

std::optional<QString> ler_arquivo_versao(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes;
    // Dropping bytes up to 30 removes the line end, so "2.2.0\r\n" reads as "2.2.0"; with it, the
    // last part would fail so_digitos. The unsigned cast matters where char is signed: accented
    // bytes would be negative and be dropped as well.
    for (const char c : f.readAll())
        if (static_cast<unsigned char>(c) > 30)
            bytes += c;
    return platform::from_cp1252(bytes);
}

QString digitos_versao(const QString& versao)
{
    const QStringList partes = versao.split(QLatin1Char('.'));
    if (partes.size() < 3)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    const int larguras[] = {2, 2, 4, 2};
    const int n = partes.size() > 3 ? 4 : 3;
    QString d;
    for (int i = 0; i < n; ++i) {
        if (!so_digitos(partes[i]))
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        d += partes[i].rightJustified(larguras[i], QLatin1Char('0'));
    }
    return d;
}

bool versao_mais_nova(const QString& servidor, const QString& programa)
{
    // Part by part, each a whole number of any length: a replayed 1.0.0.0
    // is older than 2.2.0 however many parts it carries.
    digitos_versao(servidor);
    // The digits themselves are not used: both calls are made for their errors, so a malformed
    // text throws before any part is compared.
    digitos_versao(programa);
    const QStringList a = servidor.split(QLatin1Char('.')), b = programa.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString pa = i < a.size() ? a[i] : QStringLiteral("0");
        const QString pb = i < b.size() ? b[i] : QStringLiteral("0");
        if (!so_digitos(pa) || !so_digitos(pb))
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        // With leading zeros gone, the longer number is the greater one, and equal lengths compare
        // correctly as text. So "10" beats "9" and "010" equals "10", with no integer conversion
        // that could overflow.
        const QString na = sem_zeros(pa), nb = sem_zeros(pb);
        if (na.size() != nb.size())
            return na.size() > nb.size();
        if (na != nb)
            return na > nb;
    }
    // Equal versions end here, so the same version is not newer.
    return false;
}

QString versao_dos_digitos(const QString& digitos)
{
    // Converting to numbers drops the padding: "02020000" reads back as "2.2.0". Digits from the
    // ninth on, those of a fourth part, are left out.
    return QString::number(digitos.mid(0, 2).toInt()) + QLatin1Char('.') +
           QString::number(digitos.mid(2, 2).toInt()) + QLatin1Char('.') +
           QString::number(digitos.mid(4, 4).toInt());
}

ResultadoAssinatura confere_manifesto(const QString& arquivo, const QByteArray& manifesto,
                                      const QString& versao_em_uso, QString* versao)
{
    if (manifesto.isEmpty())
        return ResultadoAssinatura::SEM_ASSINATURA;
    const std::optional<platform::ManifestoAssinado> m = platform::le_manifesto_assinado(manifesto);
    if (!m || !platform::arquivo_confere_manifesto(arquivo, *m))
        return ResultadoAssinatura::DIVERGE;
    // Filled before the version comparison, so a caller that receives VERSAO_NAO_NOVA can still
    // show which version was offered. For SEM_ASSINATURA, or a file that does not match, it is
    // left untouched.
    if (versao)
        *versao = m->versao;
    if (!versao_em_uso.isEmpty()) {
        try {
            if (!versao_mais_nova(m->versao, versao_em_uso))
                return ResultadoAssinatura::VERSAO_NAO_NOVA;
        } catch (const platform::RuntimeError&) {
            return ResultadoAssinatura::DIVERGE;  // a signed version that is no version
        }
    }
    return ResultadoAssinatura::CONFERE;
}

QByteArray le_manifesto(const QString& caminho)
{
    QFile f(caminho);
    // An unreadable or oversized manifest comes back empty, which confere_manifesto reports as
    // SEM_ASSINATURA.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096)
        return QByteArray();
    return f.readAll();
}

QString texto_versao_nao_nova(const QString& oferecida, const QString& em_uso)
{
    return platform::LoadResString(9550).arg(oferecida, em_uso);
}

QString texto_assinatura_recusada()
{
    return platform::LoadResString(30580);
}

void definir_encerrar_programa(std::function<void()> encerrar) { g_encerrar = std::move(encerrar); }
void encerrar_programa()
{
    if (g_encerrar)
        g_encerrar();
}

namespace {
const QString k_instalador = QStringLiteral("inst_qvr.zip");
// The installer program the archive carries, run from the data folder.
const QString k_atualizador = QStringLiteral("atualizador");
} // namespace

// `versao` must be a text digitos_versao accepts, or building the message throws. The program is
// ended last, after the flag is saved and the updater has been launched.
void instalar_atualizacao(QWidget* dono, const QString& pasta_dados, const QString& versao)
{
    platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::ATUALIZACAO, chave::FLAG_ATUALIZACAO,
                                       QStringLiteral("EXECUTA"));
    platform::MsgBox(platform::LoadResString(2018) + QLatin1Char(' ') + versao_dos_digitos(digitos_versao(versao)) +
                     platform::LoadResString(2019));
    platform::gsub__executar_programa(dono, QDir(pasta_dados).filePath(k_atualizador));
    encerrar_programa();
}

bool gsub__atualizacao_disco(QWidget* dono, const QString& pasta_dados)
{
    const QString origem = platform::GetOpenFileName(platform::LoadResString(9551), QString(),
                                                     platform::LoadResString(9552));
    if (origem.trimmed().isEmpty())
        return false;
    const QString em_uso = gfun__texto_versao();
    const auto recusar = [](const QString& texto) {
        platform::MsgBox(texto, platform::vbCritical);
        return false;
    };
    // A first look at the disk's copy, so that a refusal copies nothing.
    QString versao;
    // Read once and used for both checks, so the copy is judged by the same manifest bytes as the
    // original even if the disk changes meanwhile.
    const QByteArray manifesto = le_manifesto(origem + SUFIXO_ASSINATURA);
    ResultadoAssinatura r = confere_manifesto(origem, manifesto, em_uso, &versao);
    if (r == ResultadoAssinatura::VERSAO_NAO_NOVA)
        return recusar(texto_versao_nao_nova(versao, em_uso));
    if (r != ResultadoAssinatura::CONFERE)
        return recusar(texto_assinatura_recusada());
    if (platform::MsgBox(platform::LoadResString(30578), platform::vbInformation | platform::vbYesNo) !=
        platform::vbYes)
        return false;
    // What the updater will read is the copy in the data folder: that copy
    // is checked, not only the disk's file it came from.
    const QString destino = QDir(pasta_dados).filePath(k_instalador);
    const QString parcial = destino + QStringLiteral(".parcial");
    // QFile::copy and QFile::rename do not overwrite an existing file, so leftovers under either
    // name would make the next step fail.
    QFile::remove(parcial);
    QFile::remove(destino);
    // The manifest names the bare "inst_qvr.zip": the copy is checked under that name.
    if (!QFile::copy(origem, parcial) || !QFile::rename(parcial, destino) ||
        confere_manifesto(destino, manifesto, em_uso) != ResultadoAssinatura::CONFERE) {
        // Whichever step failed, both names are cleared, so no unverified archive stays where the
        // updater would look.
        QFile::remove(parcial);
        QFile::remove(destino);
        return recusar(texto_assinatura_recusada());
    }
    instalar_atualizacao(dono, pasta_dados, versao);
    return true;
}

} // namespace support
