#pragma once
// The AJUST adjustment file: one adjustment of a module and its
// transducers (module serial, five transducer serials, the dB adjustment
// per transducer, side and calibration signal, the date). The calibration
// window writes and reloads it; the device file tool imports it.
//
// 8-bit text, CR LF after every line, fields separated by ";", the line
// type first: 0 module serial, 1 transducer serial, 2 adjustment values,
// 3 date. Types, keys, transducer names and signals match exactly.
#include "calibration/arquivos_servico.h"

#include <QString>
#include <QStringList>
#include <array>

// The lines of the last AJUST file read, by either window (index 0 = line 1).
extern QStringList mstr__arquivo_calib;

// Keys of the transducer serial lines, in file order.
extern const std::array<QString, 5> g_chaves_num_serie_fones;
// "TDH-39_ESQ_NUM_SERIE", ... "B-71_NUM_SERIE"
// Transducer names of the adjustment lines, in file order.
extern const std::array<QString, 3> g_fones_ajust;  // "TDH-39", "E-A-RTONE", "B-71"
// Grid row labels (column 0 of the adjustment grid), rows 1 to 10.
extern const std::array<QString, 10> g_rotulos_linhas_ajuste;  // " 250 Hz" .. " Ruído"

// The signal field of a grid row: every "Hz" removed, every "Ruído" made
// "rbr", lower case, trimmed (" 1000 Hz" -> "1000", " Ruído" -> "rbr").
QString sinal_da_linha_grade(const QString& rotulo);

// Value columns of one signal row: TDH-39 left, right, E-A-RTONE left,
// right, B-71 (the adjustment grid's columns 1 to 5).
enum ColunaAjuste { COL_TDH39_ESQ = 0, COL_TDH39_DIR, COL_EARTONE_ESQ, COL_EARTONE_DIR, COL_B71 };

struct AjustesArquivo {
    QString num_serie_modulo;
    std::array<QString, 5> num_serie_fones;                // by g_chaves_num_serie_fones
    std::array<std::array<QString, 5>, 10> valores;        // [signal row][ColunaAjuste]
    QString data;                                          // dd/mm/yyyy
};

// The 37 lines of the file, in order: module serial, five transducer
// serials, per signal row its TDH-39, E-A-RTONE and B-71 lines, the date.
QStringList gera_linhas_ajust(const AjustesArquivo& ajustes);
bool grava_arquivo_ajust(const QString& caminho, const AjustesArquivo& ajustes, FalhaArquivo* falha);

// Reads the file's lines into `linhas`: an empty file gives one empty line.
// A missing or unreadable file gives false and leaves `linhas` as it was.
bool sub_carrega_arquivo_calib(const QString& caminho, QStringList& linhas, FalhaArquivo* falha);

// The windows' loading: the file's lines go to mstr__arquivo_calib; a file
// that cannot be read loads nothing (not the lines of an earlier reading)
// and shows the service error box of `janela` instead.
bool carrega_arquivo_calib_janela(const QString& caminho, const QString& janela);

// Outcome of applying the lines.
struct CargaAjust {
    enum Situacao { completa, serie_diferente, linha_invalida } situacao = completa;
    int indice_linha = -1;        // the line that stopped the loading
    QString num_serie_arquivo;    // serie_diferente: the file's module serial
    FalhaArquivo falha;           // linha_invalida: what was wrong
};

// Applies the lines in order to `destino` (only what they name; a later
// line overrides an earlier one). `preenchidas` (may be null) marks the
// value cells a line set. A type 0 line is compared with `serie_esperada`
// when that is given (exactly, letter case included); a different serial
// refuses the file before any line is applied. So does an adjustment that
// is not a whole number of dB or lies outside the range of its transducer
// (g_faixas_ajuste): the file is refused whole, naming that line. A line
// lacking a field its type reads stops the loading and changes nothing
// itself; lines before it stay applied.
CargaAjust aplica_linhas_ajust(const QStringList& linhas, AjustesArquivo& destino,
                               std::array<std::array<bool, 5>, 10>* preenchidas,
                               const QString* serie_esperada);

// The device file tool's refusal of another module's file.
QString mensagem_ajust_serie_diferente(const QString& num_serie_arquivo, const QString& num_serie_campo);

// The checks before an AJUST file is written, in order: the date field
// (its text as the masked field shows it, "__/__/____" when empty) filled
// and a real day/month/year date, then each transducer serial (in key
// order) exactly 7 characters once trimmed and without ";". `campo` is -1
// for the date, else the serial's index.
struct ValidacaoAjust {
    bool ok = true;
    QString mensagem;
    int campo = -2;
};
ValidacaoAjust fun_valida_campos_para_gerar_arq_calib(const QString& data_mascara,
                                                      const std::array<QString, 5>& num_serie_fones);

// Today's date as the date field takes it (dd/mm/yyyy).
QString data_de_hoje_ajust();
