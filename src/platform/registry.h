#pragma once
// The settings store, values by application, section and key: an INI file
// in QSettings' format under the user's configuration folder, organisation
// "QUENDRALI", one group per section and one text value per key. Every
// write replaces the whole file through the checked write: on a drive that
// cannot take it the earlier file stays byte for byte and the write says
// why it failed.
#include "platform/gravacao_conferida.h"

#include <QString>

namespace platform {

// The value `chave` of section `secao` of application `aplicacao`, or
// `padrao` when there is none. A stored "NAO_EXISTE" reads as the default;
// trailing NUL characters are dropped.
QString gfun_Registro_Ler(const QString& aplicacao, const QString& secao, const QString& chave,
                          const QString& padrao);
// Writes the text `valor` under that key, creating the section (inside a
// batch, when the batch is written). Returns false when the file could not
// be written, with the system's error in `falha` (the failure is not
// shown: the caller decides; erro_gravacao_registro shows it).
bool gsub_Win_Registro_Salvar(const QString& aplicacao, const QString& secao,
                              const QString& chave, const QString& valor, FalhaGravacao* falha = nullptr);

// File behind application `aplicacao`: "<config>/QUENDRALI/<aplicacao>.ini"
// unless pointed elsewhere.
QString registro_arquivo(const QString& aplicacao);
// Points the store of every application at one INI file (tests, the
// settings backup); an empty path returns to the user's store.
void registro_usar_arquivo(const QString& caminho);

// The standard error box of a settings write that failed: "Disk full"
// (61) for a drive without room, "Path/File access error" (75) otherwise,
// and the file's path; `dono` a shared module's name (else a window's).
void erro_gravacao_registro(const QString& procedimento, const QString& dono, const QString& arquivo,
                            const FalhaGravacao& falha, bool em_modulo = true);

// While one exists, reads and writes share one store held in memory and
// the file is written once, when the last batch ends or gravar() is called
// (a whole settings save is one write instead of one per key).
class registro_lote {
public:
    registro_lote();
    ~registro_lote();
    registro_lote(const registro_lote&) = delete;
    registro_lote& operator=(const registro_lote&) = delete;
    // Writes what is pending now; false, with the system's error in
    // `falha`, when a file could not be written. Once it was called, the
    // batch's end writes nothing more (a failure it reported is not tried
    // again behind the message).
    bool gravar(FalhaGravacao* falha = nullptr);

private:
    bool gravou_ = false;
};

} // namespace platform
