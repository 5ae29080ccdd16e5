#pragma once
// The rules of the options window, without the window: the port list, the
// dB nHL corrections per transducer (edited, restored from their seed and
// written in one transaction), the page logo, the factory values of each
// tab, the confirmation of the settings and the clean-up after every close.
#include "config/typ_ini.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace opcoes {

// ---- Serial port -----------------------------------------------------------

// The port numbers of a list as gfun__retorna_portas_seriais gives it
// ("1|3"); "-1", an empty text or a text that is not such a list: none.
QList<int> portas_da_lista(const QString& lista);
// Where the window takes the list from: gfun__retorna_portas_seriais, or
// what a test installs (an empty function puts the system's back).
void define_fonte_portas(std::function<QString()> fonte);
QString portas_seriais();

// ---- dB nHL corrections (table Relacao_dB) ---------------------------------

struct linha_relacao_db {
    QString str_frequencia;  // "click", "ruido_branco" or a tone frequency in Hz
    QString str_NHL;         // dB to subtract from a dB SPL level
    bool operator==(const linha_relacao_db&) const = default;
};

// The corrections of a transducer as the window lists them: "click", then
// "ruido_branco", then the tones by their numeric frequency. Throws
// platform::RuntimeError when the table cannot be read.
std::vector<linha_relacao_db> carrega_relacao_db(const QString& fone);

// Only the transducers whose rows the program seeds can be restored.
bool fone_restauravel(const QString& fone);
// The seed rows of a transducer, in the window's order.
std::vector<linha_relacao_db> sementes_relacao_db(const QString& fone);

// A correction is a whole number of dB, as the look-up applies it: 0 when
// `texto` is one, otherwise the string-table entry of the message saying
// why not (not a number; a fraction). The index of the first row that is
// not, -1 when all are.
int erro_correcao(const QString& texto);
bool correcao_valida(const QString& texto);
int primeira_correcao_invalida(const std::vector<linha_relacao_db>& linhas);

// The window's working copy of one transducer: its rows as edited and
// whether its seed rows are to be put back first.
struct edicao_relacao_db {
    bool restaurar = false;
    std::vector<linha_relacao_db> linhas;
};
using edicoes_relacao_db = std::map<QString, edicao_relacao_db>;

// Writes every edited transducer in one transaction: a restored one loses
// its rows and gets its seed rows again; then every row's correction is
// updated. Throws (nothing written) on an invalid correction (error 13)
// or a store failure.
void grava_relacao_db(const edicoes_relacao_db& edicoes);

// ---- Page logo ---------------------------------------------------------------

// "LogoPag.bmp" in the data folder.
QString caminho_logotipo(const QString& pasta_dados);

enum class resultado_logotipo { gravado, nao_e_imagem, falha_gravacao };
// Takes the chosen file as the page logo only when it decodes as an image:
// written as BMP through a temporary file and a rename, so a failure keeps
// the old logo whole.
resultado_logotipo importa_logotipo(const QString& origem, const QString& pasta_dados);

// ---- Factory values by tab -------------------------------------------------------

enum aba_opcoes : int {
    ABA_GERAL = 0, ABA_AQUISICAO = 1, ABA_EXAMES = 2, ABA_IMPRESSAO = 3, ABA_ANALISE = 4,
    ABA_TRANSDUTORES = 5,
};
// A text field of the general part and the string-table entry of its label.
struct campo_opcoes {
    QString typ__ini::*membro;
    int rotulo;
};
// The fields a tab shows as "SIM"/"NAO" check boxes, and as text boxes.
const std::vector<campo_opcoes>& campos_sim_nao(aba_opcoes aba);
const std::vector<campo_opcoes>& campos_texto(aba_opcoes aba);
// The question of a tab's factory button.
QString pergunta_fabrica(const QString& legenda_aba);
// Puts the factory values of a tab's fields into `ini` (the analysis tab
// has its own button). On the Exams tab, of exam type `tipo`, keeping the
// section names that only g_ini carries.
void carrega_fabrica(typ__ini& ini, const typ__ini& fabrica, aba_opcoes aba, uint8_t tipo = 0);

// ---- Confirmation and clean-up --------------------------------------------

// OK of the window: `copia` over g_ini, every exam type and channel
// validated, the settings saved, the analysis limits of every criterion
// reloaded, the state 50 and the scale panel of the status bar. When the
// settings cannot be saved (reported) g_ini is put back and the result is
// false: the state does not become 50.
bool aplica_opcoes(const typ__ini& copia);

// OK as one unit: the edited transducer corrections and the settings are
// stored both or neither. False when the settings could not be saved
// (reported; no correction stored); throws, with nothing stored and g_ini
// as it was, when the corrections are refused.
bool confirma_opcoes(const typ__ini& copia, const edicoes_relacao_db& alteradas);

// A criterion or protocol id of `ini` whose row no longer exists takes its
// factory value (the criterion's range too; the protocol use becomes "NAO"). True when something changed.
// Throws when the tables cannot be read.
bool corrige_ids_orfaos(typ__ini& ini, const typ__ini& fabrica);

// After every close of the window (Cancel too): ids left dangling by the
// deletions made inside it fall back and are saved, and the analysis limits
// reload, since the criteria tables change at once.
void depois_de_fechar();

} // namespace opcoes
