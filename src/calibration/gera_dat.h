#pragma once
// The device file tool's data: the fields from which the device data file
// of one module is composed, their checks, the 43 lines the tool writes
// (each stored through the device layer's line transform) and the filling
// of the fields from a file read back.
#include "calibration/ajust_file.h"
#include "calibration/arquivos_servico.h"

#include <QString>
#include <QStringList>
#include <array>

// The serial field as the window shows it before anything is typed.
inline const QString NUM_SERIE_VAZIO = QStringLiteral("KELTOC_____");

enum class FonePadrao { nenhum, tdh39, eartone };

// Signal names of the tool's field names, in row order.
extern const std::array<QString, 10> g_sinais_campos;  // "250hz" .. "8000hz", "click", "rbr"
// Gain ranges of the offset field names, in row order.
extern const std::array<QString, 7> g_faixas_campos;   // "10uv" .. "1mv"

// The tool's fields, as text exactly as typed.
struct CamposGeraDat {
    QString num_serie = NUM_SERIE_VAZIO;   // "_" marks an unfilled position
    QString data_vencimento_calib;
    QString num_serie_tdh_esq, num_serie_tdh_dir;
    QString num_serie_eartone_esq, num_serie_eartone_dir;
    QString num_serie_b71;
    std::array<std::array<QString, 2>, 7> offsets;   // [range][0 left, 1 right]
    std::array<std::array<QString, 2>, 10> tdh39;    // [signal][0 left, 1 right]
    std::array<std::array<QString, 2>, 10> eartone;
    std::array<QString, 10> b71;
    FonePadrao fone_padrao = FonePadrao::nenhum;
};

// A field of the tool, to put the focus on after a failed check.
struct CampoGeraDat {
    enum Tipo {
        nenhum, num_serie, opt_fone_tdh39, offset, cmd_ler_arq_calib, data_vencimento_calib,
        num_serie_fone, tdh39, eartone, b71
    } tipo = nenhum;
    int linha = 0;  // range or signal row; num_serie_fone: 0..4 (TDH esq, dir, EAR esq, dir, B-71)
    int lado = 0;   // 0 left, 1 right
    bool operator==(const CampoGeraDat&) const = default;
};

struct ValidacaoGeraDat {
    bool ok = true;
    QString mensagem;
    CampoGeraDat foco;
};

// The serial field still shows an unfilled position.
bool num_serie_incompleto(const QString& num_serie);

// The checks before writing, in order: serial present, default transducer
// chosen, the fourteen offsets whole numbers, a calibration date, the fifty
// adjustments whole numbers of dB within their transducer's range
// (g_faixas_ajuste; the message names the adjustment and the range), and
// no ";" in a text the file holds as one field. The first failure gives its
// message and field.
ValidacaoGeraDat fun_valida_campos_gera_dat(const CamposGeraDat& campos);

// The 43 lines of the device data file, before the line transform.
QStringList gera_linhas_dat(const CamposGeraDat& campos);

// Writes the lines, each through gfun_Encrypta, CR LF ended, atomically.
bool grava_arquivo_dat(const QString& caminho, const QStringList& linhas, FalhaArquivo* falha);

// Fills the fields from restored device data lines, in order; a later line
// overrides an earlier one; unknown types, ranges, transducers and signals
// are passed over. A malformed line (a blank one, one lacking a field its
// type reads, a serial that does not fit the serial field, a value that is
// neither empty nor a whole number, an adjustment outside its transducer's
// range, an offset longer than its field) stops
// the filling and changes nothing itself; lines before it stay applied.
// Returns the failure (none when all lines applied).
FalhaArquivo sub_carrega_controles_interface_gera_dat(const QStringList& linhas, CamposGeraDat& campos);

// "Limpar campos": no default transducer, the empty serial, every text empty.
void limpa_campos_gera_dat(CamposGeraDat& campos);

// The AJUST import: applies an AJUST file's lines to the transducer
// serials, the adjustments and the calibration date, comparing the file's
// module serial with the serial field first (see aplica_linhas_ajust). The
// module serial, the offsets and the default transducer never change.
CargaAjust importa_ajust(const QStringList& linhas, CamposGeraDat& campos);
