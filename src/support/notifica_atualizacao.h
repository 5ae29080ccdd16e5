#pragma once
// The update check-in: after an installation or an update the program
// reports itself once to the maker's update page (module serial, product,
// version and screen resolution in the page address) and marks it done
// with "OK" in the "Flag" value of section "Atualizacao".
#include <QString>

namespace support {

// Path and query of the page: "/atualizacoes/index.php?serial=<serial>
// &produto=Quorvel_2.2&versao=<versao>&resolucao=<w>x<h>".
QString endereco_notificacao(const QString& serial, const QString& versao, int largura, int altura);

// Whether the records window's activation must run the check-in (the mark
// is not "OK"; absent counts as "EXECUTA").
bool notificacao_pendente();

// Requests the page from the update server, waiting at most `espera_ms`
// while window events go on; writes "OK" when the server answered the
// request. Returns whether the mark was written. Never shows a message.
bool gsub__notifica_atualizacao(int espera_ms = 1500);

} // namespace support
