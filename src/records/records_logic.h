#pragma once
// The records window's rules that need no window: the patient header's
// texts, the age, the date forms, the exam-type tabs, the texts of a
// consultation as stored and as shown, the state of the move keys, and the
// tables of which controls the patient and consultation states enable.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace records {

// Caption of the one date tab of a patient without consultations, and the
// text of an unfilled date box.
inline const QString k_data_vazia = QStringLiteral("__/__/____");

// ---- Dates -------------------------------------------------------------
// A date typed or stored as text: "dd/MM/yyyy" (also with one-digit day or
// month) or the stored ISO form "yyyy-MM-dd"; years 1890 to 2199. Anything
// else (empty, "-1", "__/__/____") is an invalid QDate.
QDate data_de_texto(const QString& texto);
// The shown and stored forms are entry_db::to_display ("dd/MM/yyyy") and
// entry_db::to_iso ("yyyy-MM-dd").
// Two texts name the same day (both must be dates).
bool mesma_data(const QString& a, const QString& b);

// ---- Patient header -----------------------------------------------------
// Completed years on `hoje`: the new age shows on the birthday itself; a
// birthday on 29 February falls on 1 March in common years.
int idade_em_anos(const QDate& nascimento, const QDate& hoje);

// A `paciente` row as the header shows it; Null columns are invalid variants.
struct PacienteLinha {
    int32_t id_paciente = 0;
    QString nome;
    QVariant id_sexo;
    QVariant nascimento;  // QDate, or Null
    QVariant endereco, telefone, bairro, cidade, cep, estado;
};

struct CabecalhoPaciente {
    QString sexo, nascimento, idade, endereco, fone, bairro, cidade, cep, estado;
};

// The nine header texts: sex "Masculino" for 1 and "Feminino" otherwise,
// birth "dd/MM/yyyy", age "N anos", the others as stored; "?" for a Null
// column, a missing birth date included (age "?" too).
CabecalhoPaciente cabecalho_paciente(const PacienteLinha& linha, const QDate& hoje);
QString texto_ou_interrogacao(const QVariant& valor);

// ---- Requester panel ------------------------------------------------------
struct Solicitante {
    QString nome, endereco, fone, bairro, cidade, cep, estado;
};
// Every field "?" (a consultation without a requester row).
Solicitante solicitante_desconhecido();
// Every field the same text (the "ND" of a consultation that is not found).
Solicitante solicitante_todos(const QString& texto);

// ---- Consultation texts ---------------------------------------------------
struct TextosConsulta {
    QString diagnostico, historia_clinica, avaliacao_final;
    bool operator==(const TextosConsulta&) const = default;
};
// What a save writes: an empty diagnosis "ND", an empty history or final
// evaluation a single blank; other texts untouched (not trimmed).
TextosConsulta textos_para_gravar(const TextosConsulta& caixas);
// What the boxes show for a stored row (nullopt: no row): a missing row or
// diagnosis "ND", a missing history or evaluation empty.
TextosConsulta textos_para_mostrar(const std::optional<std::array<QVariant, 3>>& linha);
// Which texts of a pair the operator changed: those whose box no longer
// holds what it showed when the pair was loaded or last stored. Only these
// are written, so that a station never writes back an older copy of a
// text another station has stored since.
struct TextosAlterados {
    bool diagnostico = false, historia_clinica = false, avaliacao_final = false;
    bool algum() const { return diagnostico || historia_clinica || avaliacao_final; }
    bool operator==(const TextosAlterados&) const = default;
};
TextosAlterados textos_alterados(const TextosConsulta& mostrados, const TextosConsulta& caixas);

// The trace count of the details line, two digits at least ("00", "07").
QString contagem_exames(int n);

// ---- Exam-type tabs -------------------------------------------------------
struct AbaExame {
    QString caption;
    bool visivel = true;
};
// One tab per row of Tipo_Exame (in key order), tab index = row index;
// SSP, EEG and EOA are hidden (compared in capitals).
std::vector<AbaExame> abas_exames(const QStringList& nomes_tipo_exame);

// ---- Move keys --------------------------------------------------------------
struct EstadoMover {
    bool anterior = false;
    bool proximo = false;
};
// State of "key_move_anterior"/"key_move_proximo" for the patient `atual`
// among `nomes` (in list order); nullopt when no name is equal: the keys
// keep their states. One name or none: both disabled.
std::optional<EstadoMover> estado_botoes_mover(const QStringList& nomes, const QString& atual,
                                               const std::function<bool(const QString&, const QString&)>& iguais);

// ---- Control states ---------------------------------------------------------
enum class Cor { Inalterada, Branco, FaceBotao, CinzaClaro, Preto };
QColor cor_qt(Cor cor);

// One line of a state table. `nome` is a control of the window, a toolbar
// key ("key_...") or a menu item of the main window ("mnu__...").
struct EstadoControle {
    QString nome;
    bool habilitado = false;
    Cor fundo = Cor::Inalterada;
    bool limpar_texto = false;
    bool operator==(const EstadoControle&) const = default;
};

// Patient state: 1 a patient is current, any other value none.
std::vector<EstadoControle> estado_paciente(uint8_t byt_existe);
// Consultation state: 1 a consultation is current, any other value none.
// The acquisition menu follows a current consultation only while a serial
// port is chosen; otherwise it keeps its state (no line for it).
std::vector<EstadoControle> estado_consulta(uint8_t byt_existe, uint8_t byt_gerais_porta_serial);

// Colours by the first four letters of a control's name in capitals;
// nullopt for names of no listed prefix (they keep their design colours).
struct CoresPrefixo {
    Cor fundo;
    Cor frente;
};
std::optional<CoresPrefixo> cores_por_prefixo(const QString& nome_controle);

// ---- Start-up -----------------------------------------------------------------
// The notice of "/debug" naming the serial log (its path is the device
// link's device::caminho_log_debug).
QString aviso_modo_debug(const QString& arquivo);

// The maker's page opened by a toolbar key: "<host>/atualizacoes/quorvel2p1.php?id=<n>".
QString endereco_pagina_fabricante(const QString& host, int id_pagina);

} // namespace records
