#pragma once
// Facts about the computer as ready-made display texts, each read afresh
// from the system (Linux: /proc, QSysInfo, QStorageInfo, the locale, the
// network interfaces, the printer list). A fact that cannot be read gives
// "<ERRO>" (the default printer and the main address give an empty text).
#include <QString>
#include <QStringList>

namespace platform {

inline const QString k_erro_info = QStringLiteral("<ERRO>");

// Distribution and architecture: "Debian GNU/Linux 12 (bookworm) x86_64".
QString gfun_get_sistema_operacional();
// The service pack, "Version: " and the version, and "Build: " and the
// build, joined by ", ": "Version: 12, Build: 6.1.0". Only the parts the
// system gives are joined: no version gives "Build: 6.1.0".
QString texto_versao_sistema(const QString& pacote, const QString& versao, const QString& build);
// The system's: "Version: " product version ", Build: " kernel version.
QString gfun_get_versao_sistema_operacional();
// Host name, "\", user name.
QString gfun_get_usuario_windows();
// "Administrador" for the superuser, otherwise "Limitado".
QString gfun_get_tipo_usuario();
// IPv4 addresses of the interfaces in ascending order, dotted decimal.
QStringList gfun_get_lista_ip();
// The last entry of `lista` that is not the loopback address, "" when none.
QString ip_principal(const QStringList& lista);
QString gfun_get_ip_principal();
// The locale's short date pattern.
QString gfun_get_padrao_data();
// Language " (" country ")".
QString gfun_get_idioma();
// Name of the default printer, "" when there is none.
QString gfun_get_impressora_padrao();
// Installed and available memory in GB (2^30 bytes), always with a comma.
QString gfun_get_memoria_total();
QString gfun_get_memoria_disponivel();
// Total and available space of the drive of an existing file, in GB, with
// the locale's decimal separator.
QString gfun_get_espaco_total_unidade(const QString& caminho);
QString gfun_get_espaco_livre_unidade(const QString& caminho);
// Size of an existing file in MB (2^20 bytes).
QString gfun_get_tamanho_arquivo(const QString& caminho);
// The processor's model name, "NAO_EXISTE" when the system does not say.
QString gfun_get_nome_processador();
// Numbers of the serial ports present joined by "|", "<ERRO>" when none.
QString gfun_get_portas_com();

// A size in units, rounded to two decimals (halves to even), shortest text,
// followed by `unidade` (" GB", " MB"); `decimal` is the separator used.
QString formata_tamanho(double unidades, const QString& unidade, QChar decimal);

// Kernel "major.minor": the operating system's version in the support
// report.
QString versao_nucleo();
// Physical memory in bytes, 0 when unknown.
double memoria_total_bytes();
double memoria_disponivel_bytes();

} // namespace platform
