#pragma once
// What the protocol window's commands do to the database, without a
// window: the protocols of an exam type and the one to show first, the
// checks of a new or changed name, adding, renaming and deleting a
// protocol, deleting one exam, the number of a new exam and the saving of
// an exam from the editor. Every value is bound; every change of several
// rows is one transaction.
#include "config/typ_ini.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace roteiros {

// At most this many characters in a protocol name, and exams in a protocol
// (the exam list shows two digits).
inline constexpr int kTamanhoNome = 40;
inline constexpr int kMaximoExames = 99;

struct roteiro {
    int32_t id_roteiro = 0;
    QString nome;
    uint8_t id_tipo_exame = 0;
};

// The protocols of exam type `tipo`, by id. Throws on a database failure
// (already reported by the database layer).
std::vector<roteiro> roteiros_do_tipo(uint8_t tipo);
// Index of the protocol to show first: the one with `id_preferido` (not 0),
// else the first; -1 for an empty list.
int indice_inicial(const std::vector<roteiro>& lista, int32_t id_preferido);
// The protocol named `nome` (any exam type; the name rule of the database).
std::optional<roteiro> roteiro_por_nome(const QString& nome);
// Name of exam type `tipo` from Tipo_Exame; nullopt without a row.
std::optional<QString> nome_tipo_exame(uint8_t tipo);

// A protocol name as typed, checked in the order the dialogs check it.
enum class nome_verificado { aceito, vazio, longo, apostrofo, existe };
nome_verificado verifica_nome(const QString& nome);
// Whether any protocol, of any exam type, has this name (case folded).
bool existe_nome(const QString& nome);

// Adds protocol `nome` of exam type `tipo` (key: largest + 1); its id, or
// 0 after a reported failure.
int32_t inclui_roteiro(const QString& nome, uint8_t tipo);
// Renames protocol `id_roteiro`; false after a reported failure.
bool renomeia_roteiro(int32_t id_roteiro, const QString& nome);
// Deletes protocol `id_roteiro`, its exams and their stored configurations
// in one transaction; configurations of consultation traces are never
// touched. False after a reported failure (nothing deleted).
bool fun__excluir_roteiro(int32_t id_roteiro);
// Deletes every row of exam `id_exame` of the protocol and their stored
// configurations, in one transaction; false after a reported failure.
bool exclui_exame(int32_t id_roteiro, int id_exame);

// Number of a new exam: the first gap of the numbering taken from its top
// end (1, 3, 4 give 2; 1, 2, 5, 6 give 4), else the last plus one, 1 for a
// protocol without exams. Throws on a database failure.
int numero_novo_exame(int32_t id_roteiro);

// The editor's OK. The exam is channel 1 of exame(tipo) of `copia`.
struct gravacao_exame {
    bool inclusao = true;             // "I": new rows; "A": change the exam's rows
    int32_t id_roteiro = 0;
    uint8_t tipo = 0;
    uint8_t canal = 1;                // ear code 1 left, 2 right, 3 both
    bool repetir = false;             // also the other ear (adding only)
    int numero_de_vezes = 1;          // 1..9
    QString fone;                     // transducer text of the exam
    // Stored texts the editor could not show and the operator left alone:
    // written as they were (an empty text too), past the check against the
    // factory values.
    std::vector<std::pair<const campo_canal_exame*, QString>> mantidos;
    int32_t id_configuracao_exame = 0;  // change mode: the exam's rows
    int32_t id_roteiro_dados = 0;
};
enum class resultado_gravacao { gravado, exame_ausente, limite, falha };
// Writes the exam (two for a repeat with one ear) in one transaction:
// validates the copy against the factory values (the texts kept as
// stored excepted), writes each exam's
// Configuracao_Exame row ("Roteiro", its ear text) and its roteiros_dados
// row. Refusals (`exame_ausente`: a changed exam whose row is gone;
// `limite`: a 100th exam) and failures write nothing; refusals show their
// message, failures the error box.
resultado_gravacao grava_exame(typ__ini& copia, const gravacao_exame& g);

// Ear text of an ear code: "Esquerdo", "Direito", "Ambos".
QString texto_ouvido(uint8_t canal);

} // namespace roteiros
