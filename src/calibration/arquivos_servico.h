#pragma once
// Pieces shared by the service files (AJUST, OFFSET, device data) and the
// service windows: line files in the 8-bit code page with CR LF ends,
// written through a temporary file and a rename, the failure record the
// readers give back, and the service windows' plain error box.
#include <QString>
#include <QStringList>

// A failure of a reader or writer: the error number and description the
// error box shows, and for a line of a file its index (0 = first line).
struct FalhaArquivo {
    int numero = 0;
    QString descricao;
    int indice_linha = -1;
    bool houve() const { return numero != 0; }
};

// Error numbers the service files report.
constexpr int ERRO_ARQUIVO_NAO_ENCONTRADO = 53;  // "File not found"
constexpr int ERRO_ACESSO_ARQUIVO = 75;          // "Path/File access error"
constexpr int ERRO_CAMPOS_FALTANDO = 9;          // a line lacks a field its type reads
constexpr int ERRO_VALOR_INVALIDO = 13;          // a value that the field cannot take

// Reads a text file in the 8-bit code page into one element per line, each
// without its line end (CR LF or LF). An empty file gives an empty list.
// False with `falha` set when the file is missing or unreadable; `linhas`
// is then untouched.
bool le_linhas_texto(const QString& caminho, QStringList& linhas, FalhaArquivo* falha);

// Writes the lines in the 8-bit code page, each ended by CR LF, through a
// temporary file and a rename, every write checked: a failed write leaves
// any older file byte for byte, with `falha` set to "Disk full" (61) when
// the drive took less than the file, else to ERRO_ACESSO_ARQUIVO
// (platform::erro_gravacao).
bool grava_linhas_texto(const QString& caminho, const QStringList& linhas, FalhaArquivo* falha);

// A whole number as the service files hold it: an optional leading minus
// and digits, nothing else (no blanks, no sign after the digits).
bool numero_inteiro_servico(const QString& texto);

// Failure for line `indice` lacking fields / holding a value its field cannot take.
FalhaArquivo falha_campos_faltando(int indice);
FalhaArquivo falha_valor_invalido(int indice, const QString& motivo);

// "Error <n> (<description>) in procedure <proc> of Formulário <window>"
// (" of Módulo <window>" when `modulo`), OK only, no icon, the
// application's title: the error box of the service windows.
QString texto_erro_servico(const QString& procedimento, const QString& janela, int numero,
                           const QString& descricao, bool modulo = false);
void erro_servico(const QString& procedimento, const QString& janela, int numero, const QString& descricao,
                  bool modulo = false);
