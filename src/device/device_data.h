#pragma once
// The device data that comes with each module (the device data file,
// "Quorvel.dat" in the program folder): module and transducer serial
// numbers, calibration date, amplifier offsets per gain range and the
// transducer calibration per signal and ear. Read once at start-up into
// the module-level state below; empty until a file was read.
//
// File form: 8-bit text (Windows-1252), one record per line, CR LF line
// ends. Each line is stored through gfun_Encrypta and restored through
// gfun_Decrypta (the one place that knows the transform; the device-file
// service tool uses the same two functions). Restored, a line is fields
// separated by ";", the first field the line type.
#include <QString>
#include <QStringList>
#include <array>

// Module-level device data.
extern QString g_str_num_serie_modulo;
extern QString g_str_data_calibracao;       // dd/mm/yyyy
extern QString g_str_num_serie_tdh39_esq;
extern QString g_str_num_serie_tdh39_dir;
extern QString g_str_num_serie_eartone_esq;
extern QString g_str_num_serie_eartone_dir;
extern QString g_str_num_serie_b71;
extern QString g_str_fone_padrao;           // stored under the key FONE_PADRAO
// Rows 0..6 by gain range ("10µV" .. "1mV"): range, left offset, right offset, unused.
extern std::array<std::array<QString, 4>, 7> g_mstr_offsets_amplificadores;
// Rows 10 x transducer + signal (0..29; 30..40 unused): transducer, signal, left dB, right dB.
extern std::array<std::array<QString, 4>, 41> g_mstr_calibracao_fones;
// By the same rows, left and right: the file's value there could not be
// used (see motivo_ajuste_recusado). The row keeps the file's text, so a
// rewrite loses nothing, but no correction is read from it and no
// stimulus that needs it is sent.
extern std::array<std::array<bool, 2>, 41> g_mstr_calibracao_recusada;

// Key of the default-transducer line.
inline const QString FONE_PADRAO = QStringLiteral("FONE_PADRAO");
// File names in the program folder.
inline const QString ARQUIVO_DAT = QStringLiteral("Quorvel.dat");
inline const QString ARQUIVO_DAT_ENTREGUE = QStringLiteral("QuorvelNum.dat");

// Gain ranges as the tables name them and as the file spells them.
extern const std::array<QString, 7> g_faixas_ganho;          // "10µV" .. "1mV"
extern const std::array<QString, 7> g_faixas_ganho_arquivo;  // "10uV" .. "1mV"
// Transducers and signals of the calibration table, in row order.
extern const std::array<QString, 3> g_fones_calibracao;      // "TDH-39", "E-A-RTONE", "B-71"
extern const std::array<QString, 10> g_sinais_calibracao;    // "250" .. "8000", "click", "rbr"

// The adjustments the calibration page can produce, per transducer of
// g_fones_calibracao (its scroll bars' ends, both valid): the one range
// that the page, the AJUST files, the device file tool and the start-up
// reader hold an adjustment to. A value outside it was never produced by a
// calibration (a typing slip, a damaged file) and would set the stimulus
// far from the level the screen and the stored trace show.
struct FaixaAjuste {
    int minimo;
    int maximo;
};
extern const std::array<FaixaAjuste, 3> g_faixas_ajuste;  // -15..20, -15..50, 0..60
// A whole number of dB (blanks around it allowed) within the range of
// transducer `fone` (index in g_fones_calibracao).
bool ajuste_na_faixa(size_t fone, const QString& texto);
// How the messages name one adjustment: transducer, signal and side
// ("TDH-39, Click, ouvido esquerdo"); `lado` 0 left, 1 right, -1 for the
// B-71's one value.
QString nome_ajuste(size_t fone, size_t sinal, int lado);
// Why an adjustment text cannot be used, naming it; empty when it can.
QString motivo_ajuste_recusado(size_t fone, size_t sinal, int lado, const QString& texto);

// The line transform of the device data file. Stored form: the line's
// Windows-1252 bytes, each XORed with the matching byte of the key
// "QUENDRALI" (repeated), written as Base64. Base64 keeps every stored
// line printable and on one line, and tells a damaged line from a good
// one. gfun_Decrypta returns false for a line that is not a stored form.
QString gfun_Encrypta(const QString& linha);
bool gfun_Decrypta(const QString& armazenada, QString& linha);

// Reads the lines of a device data file, restored, into `linhas` (index 0
// first). Lines that cannot be restored come out empty and their indexes
// go to `ilegiveis`. A missing or unreadable file shows the error box and
// returns false with `linhas` untouched.
bool gsub_carrega_arquivo_dat(const QString& caminho, QStringList& linhas, QList<int>* ilegiveis = nullptr);

// All device data as one value (what the module-level state holds).
struct DadosDispositivo {
    QString num_serie_modulo, data_calibracao;
    QString num_serie_tdh39_esq, num_serie_tdh39_dir;
    QString num_serie_eartone_esq, num_serie_eartone_dir;
    QString num_serie_b71;
    QString fone_padrao;
    std::array<std::array<QString, 4>, 7> offsets;
    std::array<std::array<QString, 4>, 41> calibracao;
    std::array<std::array<bool, 2>, 41> calibracao_recusada{};
};
DadosDispositivo dados_dispositivo_atuais();
void define_dados_dispositivo(const DadosDispositivo& dados);

// The description of a refused value of the module-level table (row,
// side 0 left / 1 right), for the message of a stimulus refused for it.
QString descricao_calibracao_recusada(size_t linha, int lado);
// An amplifier offset the acquisition can convert: a number within a
// Single's range.
bool offset_convertivel(const QString& texto);

// Applies the restored lines to `dados`. A line that is malformed (too few
// fields, an offset that is not a number or none a Single holds, an empty
// line, a line that could not be restored) is skipped and its number (from
// 1) and reason go to `rejeitadas`; it changes nothing. A calibration value
// that is not a whole number of dB or lies outside its transducer's range
// takes its row and side, refused (calibracao_recusada), and its line and
// reason go to `ajustes_recusados` (to `rejeitadas` when that is null); the
// other side of the line loads. Unknown types, ranges and transducer/signal
// pairs are passed over. A transducer and signal that no valid line set
// keeps no value and is refused on both sides, named per transducer in
// `ajustes_recusados`: its stimuli have no correction to play with.
void aplica_linhas_dat(const QStringList& linhas, DadosDispositivo& dados, QStringList* rejeitadas,
                       const QList<int>& ilegiveis = {}, QStringList* ajustes_recusados = nullptr);

// Loads a device data file into the module-level state. Refused calibration
// values are named in one warning that says their stimuli will not be sent;
// malformed lines are reported in one error box and left out; the rest
// loads. A missing file reports and changes nothing. Returns whether the
// file was read.
bool gsub__carrega_informacoes_do_dat(const QString& caminho);

// Writes the module-level state as a device data file (through a temporary
// file and a rename, every write checked). 0 when written; 1 on an error,
// reported by the standard error box ("Disk full" when the drive took less
// than the file), the earlier file left byte for byte.
int gfun__grava_informacoes_do_dat(const QString& caminho);

// Offset of a gain range ("10µV" .. "1mV"), column 1 left, 2 right; 0 when
// the range has no row.
float gfun__retorna_offset(const QString& faixa, uint8_t coluna);

// Which device data file of the program folder the start-up reads, without
// changing anything: a delivered QuorvelNum.dat (a module comes with it, a
// recalibration delivers a new one) before Quorvel.dat, found whatever the
// case of its name; of several files of that name in different cases, the
// latest modified, the others in `preteridos` (latest first). With neither
// name there, the path of QuorvelNum.dat (the reader then reports it
// missing). Whatever names the device data file the program runs on asks
// this.
struct EscolhaArquivoDat {
    QString lido;
    QStringList preteridos;
};
EscolhaArquivoDat gfun__escolha_arquivo_dat(const QString& pasta_programa);
QString gfun__arquivo_dat_lido(const QString& pasta_programa);

// The start-up's choice in the program folder (gfun__escolha_arquivo_dat).
// A delivered QuorvelNum.dat that the program can read replaces Quorvel.dat
// in every letter case: each Quorvel.dat it can read is deleted; one it
// cannot read or delete stays, and a delivered file it cannot read deletes
// nothing. One warning, before the reader runs, names with their dates the
// files of the chosen name when they stand in several letter cases (and
// which is read), and what the delivered file replaced and what stayed
// whenever that is more than the one Quorvel.dat. Returns the path handed
// to the reader.
QString gfun__arquivo_dat_inicializacao(const QString& pasta_programa);
