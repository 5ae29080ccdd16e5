#pragma once
// The settings backup: every persisted setting of the settings record as
// an INI text ("REG_QVR_22.RCO", Windows-1252, CR LF lines) inside a zip,
// and the restore that reads such a text (or one under the older name
// "REG_QVR_21.RCO") back by the INI rules of TextoIni below.
#include "config/typ_ini.h"
#include "maintenance/copia_banco.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Name of the settings text in use (current or older name, as extracted).
extern QString g_str_arquivo_registro;

namespace maintenance {

inline constexpr const char* kArquivoRegistro = "REG_QVR_22.RCO";
inline constexpr const char* kArquivoRegistroAntigo = "REG_QVR_21.RCO";

// The settings text of `ini`, as bytes.
QByteArray texto_registro(const typ__ini& ini);

// Writes the settings text of `ini` as "REG_QVR_22.RCO" in the data
// folder, replacing the earlier one only once the drive holds every byte
// of it. False after the standard error box: the earlier text stays as it
// was.
bool sub__gera_arquivo_texto_registro(const QString& pasta_dados, const typ__ini& ini);

// Writes the settings archive `arquivo_zip` holding the data folder's
// "REG_QVR_22.RCO".
ResultadoZip criar_copia_registro(const QString& pasta_dados, const QString& arquivo_zip, int16_t multi_volume,
                                  const ContadorMensagens& ao_mensagem = {});

// An INI text read as the Windows profile reader reads it: sections and
// keys match without regard to case and to blanks around the key; the
// value is the text after "=" without surrounding blanks and without one
// pair of enclosing quotes, at most 299 characters; the first of repeated
// sections or keys wins.
class TextoIni {
public:
    explicit TextoIni(const QByteArray& bytes);  // Windows-1252
    static TextoIni do_arquivo(const QString& caminho);
    bool lido() const { return lido_; }
    // The value, or nullopt when the key is missing.
    std::optional<QString> valor(const QString& secao, const QString& chave) const;

private:
    struct Linha { QString chave, valor; };
    struct Secao { QString nome; QVector<Linha> linhas; };
    QVector<Secao> secoes_;
    bool lido_ = true;
};

// The profile reader's answer: the value, or the default when the key is
// missing or empty; trimmed either way.
QString fun__importa_registro_texto(const TextoIni& texto, const QString& str_sessao, const QString& str_campo,
                                    const QString& str_valor_padrao);

// Reads every restorable key of the settings text at `caminho` into
// `ini`. A value that does not convert to its number type stops the read
// with the standard error box: false, and the caller keeps its settings.
bool sub__carregar_variaveis_registros(const QString& caminho, typ__ini& ini);

// What the load rule changed between the settings as read (`lido`) and as
// kept (`aceito`), one text per setting: its section, its key, the value
// read and the value kept, in the order of the settings text.
QStringList reparos_registro(const typ__ini& lido, const typ__ini& aceito);

// The entries of an archive that are settings texts, by index (current or
// older name, any letter case).
bool eh_texto_registro(const QString& nome_entrada);

} // namespace maintenance
