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
};
DadosDispositivo dados_dispositivo_atuais();
void define_dados_dispositivo(const DadosDispositivo& dados);

// A calibration value (dB) the corrections can convert: a whole number
// within an Integer (-32768 to 32767), blanks around it allowed. Any other
// text would make every correction of its row fail (error 6) and the
// stimulus go out uncorrected.
bool valor_calibracao_convertivel(const QString& texto);
// An amplifier offset the acquisition can convert: a number within a
// Single's range.
bool offset_convertivel(const QString& texto);

// Applies the restored lines to `dados`. A line that is malformed (too few
// fields, an offset that is not a number or none a Single holds, a
// calibration value that is not a whole number of dB or none an Integer
// holds, an empty line, a line that could not be restored) is skipped and
// its number (from 1) and reason go to `rejeitadas`; it changes nothing.
// Unknown types, ranges and transducer/signal pairs are passed over.
void aplica_linhas_dat(const QStringList& linhas, DadosDispositivo& dados, QStringList* rejeitadas,
                       const QList<int>& ilegiveis = {});

// Loads a device data file into the module-level state. Malformed lines are
// reported in one box and left out; the rest loads. A missing file reports
// and changes nothing. Returns whether the file was read.
bool gsub__carrega_informacoes_do_dat(const QString& caminho);

// Writes the module-level state as a device data file (through a temporary
// file and a rename). 0 when written, 1 on an error (reported).
int gfun__grava_informacoes_do_dat(const QString& caminho);

// Offset of a gain range ("10µV" .. "1mV"), column 1 left, 2 right; 0 when
// the range has no row.
float gfun__retorna_offset(const QString& faixa, uint8_t coluna);

// The start-up's choice in the program folder: a delivered QuorvelNum.dat
// replaces Quorvel.dat (which is deleted); Quorvel.dat is read when it is
// there, else QuorvelNum.dat. Returns the path handed to the reader.
QString gfun__arquivo_dat_inicializacao(const QString& pasta_programa);
