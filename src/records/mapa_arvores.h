#pragma once
// The consultation map without its window: the two trees of consultations
// and exams (by patient and by date) as plain lists of nodes with their
// keys, parents, texts and picture names, built from the database with the
// map's filters; the texts of their lines; which nodes the expand command
// opens and which picture a node shows when open; the day box's text.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

namespace mapa {

// One node of a tree: `parent` is empty for a root; `imagem` is the key of
// its (closed) picture in the map's picture list.
struct NoMapa {
    QString key;
    QString parent;
    QString texto;
    QString imagem;
};

// A tree as the tree view holds it: nodes in the order they were added,
// each after its parent.
class ArvoreMapa {
public:
    // Adds the node unless its key is already there, its parent (when one
    // is given) is not, or its picture is not in imagens_mapa(); true when added.
    bool adicionar(const QString& key, const QString& parent, const QString& texto,
                   const QString& imagem);
    void limpar();
    const std::vector<NoMapa>& nos() const { return nos_; }
    bool contem(const QString& key) const { return indice_.contains(key); }
    // The node of that key (nullptr when none).
    const NoMapa* no(const QString& key) const;

private:
    std::vector<NoMapa> nos_;
    QHash<QString, int> indice_;
};

// The keys of the map's pictures, in the order of its picture list. Exam
// pictures exist for every exam-type code of the program (1 to 10), so that
// EEG consultations are shown as well.
const QStringList& imagens_mapa();
bool imagem_existe(const QString& imagem);

// A text of several lines on one line: the first line break of a run
// becomes ";", each further one of the run a blank; a run of two or more
// at the very end is dropped; a text of blanks only gives "".
QString fun__mensagem(const QString& texto);

// "34 anos": whole years from the date of birth to `hoje`; " anos" when
// the date of birth is missing or not a date.
QString texto_idade(const QVariant& nascimento, const QDate& hoje);

// Name of an exam-type code from `Tipo_Exame`: "Exame indefinido" when the
// table lacks the code, "" when the query cannot run.
QString fun__retorno_nome_exame(int32_t codigo);

// The date filter of the three queries: empty when option 3 is off or the
// day text is not a whole number; otherwise the consultations from today
// minus N days to today, both included, with the dates as bound values.
struct ClausulaData {
    QString sql;  // "" or " WHERE Consulta.Data BETWEEN ? AND ? "
    QVariantList valores;
};
ClausulaData clausula_data(bool apenas_data, const QString& texto_dias, const QDate& hoje);

// What the tree builder reads at each run (the window fills it from its
// option 3, its day box and g_ini).
struct OpcoesArvore {
    bool apenas_data = false;            // chk__opcoes(3) ticked
    QString texto_dias;                  // meb__dias
    QString str_mapa_detalhes;           // "SIM": text leaves in both trees
    QString str_mapa_somente_nao_diagnosticadas;  // "SIM": date tree without diagnosed ones
    QDate hoje;
};

// Rebuilds both trees from the database (`fun__carrega_arvore`). The patient
// tree is always cleared; the date tree only when its first query runs.
// Shows no message of its own; a query that cannot run has already been
// reported by the database layer.
void fun__carrega_arvore(const OpcoesArvore& opcoes, ArvoreMapa& pacientes, ArvoreMapa& consultas);

// Whether the expand command leaves the node of `key` open.
bool no_expandido(const QString& key, const QString& str_mapa_expandido,
                  const QString& str_mapa_detalhes);
// The picture a node shows while open ("" when it keeps its own).
QString imagem_aberta(const QString& key);

// Day box: the stored day count as the box shows it ("30  ": four
// characters, padded with blanks), and the count a box text holds (nullopt
// when not a whole number of at most four digits; an empty box counts 0).
QString texto_caixa_dias(int16_t dias);
std::optional<int16_t> dias_da_caixa(const QString& texto);

// Place of the map window from the records window, in pixels: top twice the
// records toolbar's height, width 0.7 and height 0.6 of the records window's
// width, centred on it.
struct GeometriaMapa {
    int left = 0, top = 0, width = 0, height = 0;
};
GeometriaMapa geometria_mapa(int largura_cadastro, int altura_barra_cadastro);

} // namespace mapa
