#pragma once
// The normative criteria tables without a window: one stimulus range's
// filters and per-peak values moved between the tables and a plain record
// of the range editor's controls (load, check, save), filling from another
// criterion, creating, renaming and deleting criteria and ranges with the
// protection of the built-in criteria, and the tree of one range.
//
// Every change of several rows is one transaction; a failure comes back as
// a false/1 result with the store's message and leaves the tables as they
// were. All values reach SQL as bound parameters.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace criterio {

// Criteria whose key is 3 or less are the built-in ones (also key 0: none chosen).
inline bool criterio_padrao(int32_t id_criterio_analise) { return id_criterio_analise <= 3; }

// What the range editor's controls hold. Peak row k (0..7) stands for
// column Pico_(k+1); caixa[k][t] is the box of Tipo_dado t (1..6).
struct valores_faixa {
    bool chk_sexo = false;
    int opt_sexo = 0;                 // 0 "&Masculino", 1 "&Feminino"
    bool opt_sexo_habilitado = false; // both option buttons
    bool chk_idade = false;
    std::array<QString, 2> idade;     // minimum, maximum (at most 4 characters)
    // The ages of a built-in range are locked: not typed by the operator,
    // so not checked, and kept as stored (the infant ranges hold 0,25).
    bool idade_travada = false;
    QString tipo_estimulo;            // text of the chosen stimulus entry
    QString polaridade_click, polaridade_trapezio, polaridade_tom, tom_raro_freq_polaridade;  // captions
    QString tom_envoltoria, tom_raro_envoltoria, tom_freq_envoltoria;
    std::array<std::array<QString, 7>, 8> caixa;

    QString& latencia(int k) { return caixa[size_t(k)][1]; }
    QString& tolerancia(int k) { return caixa[size_t(k)][3]; }
    QString& limite_inicio(int k) { return caixa[size_t(k)][5]; }
    QString& limite_final(int k) { return caixa[size_t(k)][6]; }
};

// Boxes keep at most four characters, also what code writes into them.
inline constexpr int kMaxCaixa = 4;
QString corta_caixa(const QString& texto);
// The number at the start of a box's text (decimal comma); empty is 0.
float numero_caixa(const QString& texto);

// List contents of the editor, by exam type.
QStringList lista_tipo_estimulo(uint8_t tipo_exame);   // ends with "Não importa"
QStringList lista_tom_tipo(uint8_t tipo_exame);
QStringList lista_polaridades();                        // captions 8108, 8109, 8110
QStringList lista_envoltorias();
// Peak rows shown per exam type and their labels.
QStringList rotulos_picos(uint8_t tipo_exame);

// The stored constants and the captions of the lists.
QString constante_para_legenda(const QString& constante);
QString legenda_para_constante(const QString& legenda);

// ---- Load, check, save -------------------------------------------------

struct resultado {
    uint8_t codigo = 0;   // 0 done, 1 refused/failed
    QString mensagem;     // message to show (empty: none)
};

// Fills `v` from range (criterion, range text). 0 filled, or no such range
// (then only the sex controls change); 1 refused: not six value rows or a
// store error, with the two-line invalid-table message.
resultado carrega_faixa(int32_t id_criterio, const QString& faixa, uint8_t tipo_exame, valores_faixa& v);

enum class foco { nenhum, idade_minima, idade_maxima, limite_final };
struct verificacao {
    uint8_t codigo = 0;
    QString mensagem;
    foco campo = foco::nenhum;
    int linha = -1;  // peak row of limite_final
};
// Checks ages and search windows; changes the window boxes as the check
// does (empty → "0", then "0" emptied again on a passing row).
verificacao verifica_valores(valores_faixa& v);

// Writes `v` under (criterion, range text) in one transaction: the range
// row (created when missing), then its six value rows (recreated when
// their count is not six). 0 saved; 1 failed, nothing changed, with the
// store's message.
resultado salva_faixa(int32_t id_criterio, const QString& faixa, uint8_t tipo_exame, const valores_faixa& v);

// Creates a criterion (largest key plus one) and saves its first range,
// all in one transaction. Returns the new key, 0 on failure (`erro` set).
int32_t cria_criterio_com_faixa(const QString& nome, uint8_t tipo_exame, const QString& faixa,
                                const valores_faixa& v, QString* erro = nullptr);

// Leaving a latency box: empty becomes "0", above 20 (rounded half to even) "20".
void regra_latencia(QString& caixa);
// Leaving a tolerance box of row k: as the latency, then, only while the
// row's end box is empty, the window latency ± tolerance (end at most "20",
// start "0" when it rounds below 0). Throws RuntimeError 13 on no number.
void regra_tolerancia(valores_faixa& v, int k);

// ---- Filling from another criterion -----------------------------------

// The criterion's range with the highest text ("" when none or on error).
QString faixa_mais_alta(int32_t id_criterio);
// Key of the criterion named `nome` (case-insensitive), 0 when none.
int32_t id_do_criterio(const QString& nome);
// The names of the first three BERA criteria by key (the picker's list).
QStringList nomes_padroes();
// Whether "Padrão" copies from the criterion's own highest range (keys 1..16).
inline bool preenche_da_propria(int32_t id) { return id >= 1 && id <= 16; }
// The question asked before copying the highest range.
QString pergunta_preenchimento(const QString& nome_criterio, const QString& faixa_alta);
// Computes the search windows of rows 1 to 7 from latencies and
// tolerances. Throws platform::RuntimeError 13 on a box that is no number.
void calcula_janelas(valores_faixa& v);

// ---- Criterion and range commands -------------------------------------

enum class nome_verificado { vazio, apostrofo, existe, sem_alteracao, aceito };
// The name dialog's OK checks; `modo` "I" new or "A" rename (id = the
// renamed criterion, nome_mostrado = its current name).
nome_verificado verifica_nome(const QString& nome, const QString& modo, int32_t id_criterio,
                              const QString& nome_mostrado);
QString mensagem_nome(nome_verificado r);
bool renomeia_criterio(int32_t id_criterio, const QString& nome, QString* erro = nullptr);
// Deletes value rows, ranges, then the criterion, in one transaction.
bool exclui_criterio(int32_t id_criterio, QString* erro = nullptr);
int conta_faixas(int32_t id_criterio);
// Deletes every range of the criterion with that text and its value rows;
// when it was the criterion's only range, the criterion too. One transaction.
bool exclui_faixa(int32_t id_criterio, const QString& faixa, bool* era_ultima = nullptr, QString* erro = nullptr);

struct faixa_nova {
    bool aceita = false;
    QString faixa;      // "FFF-TTT"
    QString mensagem;   // refusal text
};
// The range dialog's OK checks for the typed start and end fields.
faixa_nova verifica_faixa_nova(int32_t id_criterio, const QString& inicio, const QString& fim);

// ---- Tree of one range --------------------------------------------------

struct no_arvore {
    QString pai;     // "" for a top-level folder
    QString chave;
    QString texto;
    QString imagem;
};
struct arvore {
    uint8_t codigo = 0;      // 0 filled or nothing to fill, 1 invalid
    QString mensagem;        // message shown (435 or 436/437), "" none
    QString rotulo;          // text of lbv__codigo_qualificacao ("" untouched, "?" no row)
    bool padrao = false;     // the range's `padrao`
    bool preenchida = false; // false when the range text was empty (tree untouched)
    std::vector<no_arvore> nos;
};
arvore carrega_arvore(int32_t id_criterio, const QString& faixa);

// ---- Example plot geometry (picture units 910 x 4295) -----------------

inline double x_do_tempo(double ms) { return 40.0 * ms + 50.0; }
// x of example point k (1..500) with the slider at `v` (0..300).
double x_do_ponto(int k, int v);
// Segments k→k+1 drawn: first and last k (first > last when none).
struct pontos { int primeiro = 1; int ultimo = 0; };
pontos segmentos_desenhados(int v);
// Example points whose x lies within the window [inicio_ms, fim_ms].
pontos pontos_na_janela(double inicio_ms, double fim_ms, int v);
// The tag box of peak row `pico` (1..8) at window start s: x from, x to.
inline double tag_x1(double s) { return 40.0 * s - 55.0; }
inline double tag_x2(double s) { return 40.0 * s + 45.0; }
QString texto_tag(int pico);        // "Pico I".."Pico VII", "" for 8
QString texto_deslocamento(int v);  // V ÷ 20 as "#0.00"

} // namespace criterio
