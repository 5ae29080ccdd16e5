#pragma once
// Backup and restore of the database: the backup archive holds the
// database file and the page logo of the data folder under their bare
// names; the restore checks an archive in a staging folder of the data
// folder and only then puts its files in place, keeping the current ones
// until the restored database has been connected and upgraded.
#include "platform/zip_archive.h"

#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace maintenance {

inline constexpr const char* kArquivoLogo = "LogoPag.bmp";
// The backup's consistent copy of the database, in a private folder of the data folder.
inline constexpr const char* kModeloPastaCopia = "TEMP_copia_XXXXXX";
// The restore's holding folder is this prefix and the time (nome_pasta_temporaria);
// in it, the data folder's files kept until the copy is accepted.
inline constexpr const char* kPrefixoPastaTemporaria = "TEMP_";
// Written first into this program's holding folder. The earlier program's
// holding folder has the same name and holds the clinic's own database
// (it moved the live file there): only a folder with this mark is this
// program's to sweep after a crash.
inline constexpr const char* kMarcaPreparo = ".preparo_quorvel";
inline constexpr const char* kPastaAnterior = "anterior";
// The report copies' folder of the data folder, and of a backup archive.
inline constexpr const char* kPastaLaudos = "laudos";
// A report copy is a PDF of a few pages: a restore takes none larger than
// this, and keeps the reserve free on the data folder's disk besides.
inline constexpr quint64 kLimiteLaudo = quint64(64) << 20;
inline constexpr quint64 kReservaLaudos = quint64(64) << 20;

// A zip job's outcome: the job failed when a message was answered as a
// failure or when the zip layer itself reported one.
struct ResultadoZip {
    bool falhou = false;
    QString erro;  // the zip layer's description, when it failed
};

// Answers each message through the creating-side table, counts it and
// passes it on (for the window's progress bar).
using ContadorMensagens = std::function<void(const platform::ZipMessage&, uint8_t falha)>;

// Runs `zip`, answering each message through the creating-side table (a
// failing one marks the result) and passing it on to `ao_mensagem`.
ResultadoZip criar_arquivo_zip(platform::ZipCreator& zip, const ContadorMensagens& ao_mensagem);

// Writes the backup archive `arquivo_zip` of `pasta_dados`: entries
// "QUORVEL.MDB" and "LogoPag.bmp", in that order, then "laudos/<name>" for
// each report copy the database lists that is in the report folder.
ResultadoZip criar_copia_banco(const QString& pasta_dados, const QString& arquivo_zip, int16_t multi_volume,
                               const ContadorMensagens& ao_mensagem = {},
                               const platform::ZipProgressHandler& progresso = {});

// "TEMP_" + hhmmss of `hora`: the holding folder's name.
QString nome_pasta_temporaria(const QTime& hora);

// The compatibility test of a backup's database: `versao` is Versao_MDB,
// `tipo` Tipo_Sistema (either may be null). Versions 2.1.x pass; other
// versions pass only when Tipo_Sistema is "QVR21" or null.
bool copia_compativel(const QVariant& versao, const QVariant& tipo);
// "Cópia de Segurança não é compatível com a verão do sistema." ... the version.
QString texto_copia_incompativel(const QString& versao);
// The date row of the restore windows: dd/MM/yyyy - HH:mm.
QString texto_data_copia(const QDateTime& data);

// What the check of a backup archive found.
struct AnaliseCopia {
    enum Situacao {
        Valida,
        NaoReconhecida,  // no "QUORVEL.MDB" entry (or no entries)
        Incompativel,    // a database of another version
        Defeituosa,      // not a zip, an entry refused, not our SQLite database
        SemEspaco,       // the data folder lacks the room to stage the copy (`motivo` says so)
    } situacao = Defeituosa;
    int entradas = 0;            // entries of the archive
    QString data_copia;          // date row text: when the copy was made (its database entry's time)
    qint64 pacientes = 0;
    qint64 consultas = 0;
    QString versao_mdb;          // Versao_MDB of the copy
    QString pasta_preparo;       // staging folder holding the extracted files ("" when none)
    bool tem_logo = false;       // the archive brought a page logo
    QStringList laudos;          // report copies staged in "laudos" of the staging folder
    QStringList laudos_recusados;  // listed copies left in the archive: beyond the cap or the free space
    bool jet = false;            // the archive held a Jet database of the earlier program
    QString erro;
    QString motivo;              // the operator's reason of a refusal ("" when the defect message says all)
};

// "<ARCHIVE> ... com defeito" (1264), followed by the reason when there is one.
QString texto_copia_defeituosa(const QString& arquivo_zip, const QString& motivo);

// Lists `arquivo_zip`, extracts its database and logo into a new staging
// folder of `pasta_dados` named after `hora`, and checks the copy (opened
// as a file from outside): a SQLite file that passes the integrity check,
// the compatibility test on `informacoes_gerais`, and the counts of
// `paciente` and `consulta`. Then the report copies that database lists
// (entries "laudos/<name>"), each within kLimiteLaudo and the free space
// left with kReservaLaudos, join the staging folder; other entries are
// never extracted. A Jet database (a backup of the earlier program) is first
// offered the conversion the start-up offers; declined or failed, it is
// refused as defective. The data folder's own files are not touched. Each message
// of the zip jobs goes through the extracting-side table and then to
// `ao_mensagem`. A staging folder is left only for a Valida result.
AnaliseCopia analisar_copia_banco(const QString& arquivo_zip, const QString& pasta_dados, const QTime& hora,
                                  const ContadorMensagens& ao_mensagem = {});

// Removes the staging folder of an analysis.
void descartar_preparo(AnaliseCopia& analise);

// Puts the checked copy in place of the data folder's database (and logo,
// when the archive brought one; its report copies join the report folder
// once the database is connected): closes the main connection, keeps the
// current files, moves the copy in with a rename, reconnects and runs the
// schema upgrade. When the connection or the upgrade fails, the kept files
// go back and the database is reconnected as it was. True when the copy
// is in place and connected; the staging folder is removed either way.
// `restaurado_anterior` tells whether a failure left the previous files
// in place (false only when even that failed; `erro` then says where the
// kept files are). After a success `erro` names any report copy that could
// not be put in the report folder. While another copy of the program holds
// the data folder, or this copy cannot hold it, nothing is exchanged: false
// with `outra_copia` set and `erro` saying why (PastaSoDestaCopia::recusa,
// the system's reason when this copy cannot hold it); the folder is held alone
// from the first file moved until the restored database is connected.
bool concluir_restauracao(AnaliseCopia& analise, const QString& pasta_dados, QString* erro,
                          bool* restaurado_anterior = nullptr, bool* outra_copia = nullptr);

// Restores `arquivo_zip` without questions (the demo archive at the first
// start): analysis, then the exchange; refused, saying why, while another
// copy of the program holds the data folder. Failures are reported to the
// operator; true when the restored database is connected.
bool gfun__restaurar_demo(const QString& arquivo_zip);

} // namespace maintenance

using maintenance::gfun__restaurar_demo;
