#pragma once
// What the update windows decide without a window: where the update
// server is, the version file and its comparison digits, the published
// signature check of a download, and the shared state of the download windows.
#include <QString>
#include <functional>
#include <optional>

class cls__winsock;
class QWidget;

namespace support {

// The update server is a setting of section "Atualizacao": host name and
// port (the maker's web server on port 80 unless the settings say
// otherwise; tests point them at 127.0.0.1).
inline const QString CHAVE_SERVIDOR_ATUALIZACAO = QStringLiteral("Servidor");
inline const QString CHAVE_PORTA_ATUALIZACAO = QStringLiteral("Porta");
inline const QString SERVIDOR_ATUALIZACAO_PADRAO = QStringLiteral("www.quendrali.com.br");
QString host_atualizacao();
int porta_atualizacao();
// Points `obj` at `remoto` on the update server, saving into `pasta_local`.
void aponta_servidor_atualizacao(cls__winsock& obj, const QString& remoto, const QString& pasta_local);

// Server paths.
inline const QString ARQUIVO_VERSAO = QStringLiteral("/dowloads/software/quorvel22/versao.txt");
inline const QString ARQUIVO_SISTEMA = QStringLiteral("/dowloads/software/quorvel22/inst_qvr.zip");
inline const QString ARQUIVO_VERSAO_MANUAIS = QStringLiteral("/dowloads/software/quorvel22/versao_manuais.txt");
inline const QString ARQUIVO_MANUAIS = QStringLiteral("/dowloads/software/quorvel22/update_manuais.zip");
// The remote-support program on the maker's server.
inline const QString ARQUIVO_REMOTO = QStringLiteral("/remoto/remoto");
// A download that is run or installed must come with the maker's detached
// Ed25519 signature published next to it under this suffix.
inline const QString SUFIXO_ASSINATURA = QStringLiteral(".sig");

// The text of a version file: every byte of value 0..30 dropped, the
// others taken as Windows-1252 characters. nullopt when it cannot be read.
std::optional<QString> ler_arquivo_versao(const QString& caminho);

// Comparison digits of a version "a.b.c[.d...]": a and b with at least two
// digits, c with at least four, and d (when present) with at least two.
// Throws platform::RuntimeError 9 for fewer than three parts and 13 for a
// part that is not a whole number.
QString digitos_versao(const QString& versao);
// Whether version `servidor` ("a.b.c[.d...]") is newer than `programa`:
// compared part by part as whole numbers, a missing part counting 0 (so
// 2.2.0.0 is 2.2.0). Throws as digitos_versao for a text that is no version.
bool versao_mais_nova(const QString& servidor, const QString& programa);
// "N1.N2.N3" read back from the first 2, next 2 and next 4 digits.
QString versao_dos_digitos(const QString& digitos);

// The downloaded file against the signed manifest published beside it
// (platform/assinatura.h): the manifest verifies under the maker's key and
// names this file, by its bare name and SHA-256. When `versao_em_uso` is
// given, the manifest's version must also be newer than it.
enum class ResultadoAssinatura { CONFERE, DIVERGE, SEM_ASSINATURA, VERSAO_NAO_NOVA };
ResultadoAssinatura confere_manifesto(const QString& arquivo, const QByteArray& manifesto,
                                      const QString& versao_em_uso = QString(), QString* versao = nullptr);
// The manifest file beside `arquivo`, read whole (empty when missing or too large).
QByteArray le_manifesto(const QString& caminho);

// Message of an update refused because its signed version is not newer.
QString texto_versao_nao_nova(const QString& oferecida, const QString& em_uso);
// Message of a refused download (no signature, or one that does not verify).
QString texto_assinatura_recusada();

} // namespace support

// Set by the calibration-revalidation command while it shows the software
// update window; the window clears it when it closes for lack of a newer
// version.
extern bool g_boo_atualizacao_automatica;
// Shared by the download windows: false when a window starts a download,
// true once that download's reply header was accepted.
extern bool g_boo_download_iniciado;

namespace support {
// How the software update ends the program after starting the updater: the
// main window installs the records window's leave procedure (without the
// question). Without one nothing is ended.
void definir_encerrar_programa(std::function<void()> encerrar);
void encerrar_programa();

// The last steps of a software update, however the verified archive
// "inst_qvr.zip" reached the data folder: the update marked in the
// settings ("Atualizacao", "Flag" = "EXECUTA"), the operator told the
// version, the updater of the data folder started and the program ended.
void instalar_atualizacao(QWidget* dono, const QString& pasta_dados, const QString& versao);

// Software update from a disk ("Via unidades de Disco"): the operator picks
// "inst_qvr.zip" on any drive; its signed manifest must lie beside it and
// name a version newer than the running one. The archive is copied into the
// data folder, checked again there, and installed as the Internet update
// does. Cancelling the file dialog is silent; a refusal leaves nothing in
// the data folder. True when the update was started.
bool gsub__atualizacao_disco(QWidget* dono, const QString& pasta_dados);
} // namespace support
