#pragma once
// The settings store, values by application, section and key: QSettings in
// INI format under the user's configuration folder, organisation
// "QUENDRALI", one group per section and one text value per key.
#include <QString>

namespace platform {

// The value `chave` of section `secao` of application `aplicacao`, or
// `padrao` when there is none. A stored "NAO_EXISTE" reads as the default;
// trailing NUL characters are dropped.
QString gfun_Registro_Ler(const QString& aplicacao, const QString& secao, const QString& chave,
                          const QString& padrao);
// Writes the text `valor` under that key, creating the section.
// Returns false when the store could not be written (the failure is not
// shown: the caller decides).
bool gsub_Win_Registro_Salvar(const QString& aplicacao, const QString& secao,
                              const QString& chave, const QString& valor);

// File behind application `aplicacao`: "<config>/QUENDRALI/<aplicacao>.ini"
// unless pointed elsewhere.
QString registro_arquivo(const QString& aplicacao);
// Points the store of every application at one INI file (tests, the
// settings backup); an empty path returns to the user's store.
void registro_usar_arquivo(const QString& caminho);

// While one exists, reads and writes share one open store and the file is
// written once, when the last batch ends (a whole settings save is one
// write instead of one per key). Returns through ok() whether that final
// write succeeded.
class registro_lote {
public:
    registro_lote();
    ~registro_lote();
    registro_lote(const registro_lote&) = delete;
    registro_lote& operator=(const registro_lote&) = delete;
    // Writes what is pending now; false when the store could not be written.
    bool gravar();
};

} // namespace platform
