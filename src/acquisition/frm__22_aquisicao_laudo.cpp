/*
 * Lets the operator edit the three report texts of one exam: diagnosis, clinical history and final
 * assessment. The constructor loads them by consultation index and exam type, and OK writes them
 * back under the same pair. A list button asks the caller's escolhe_modelo for a standard text and
 * puts it in its box. Nothing is stored before OK; after storing, atualiza_cadastro lets the
 * caller refresh its own copies, and only then does the dialog close.
 */
#include "acquisition/frm__22_aquisicao_laudo.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <algorithm>

namespace dialogos {

namespace {
// Serves both as the object name and as the window name given in error messages.
const QString kJanela = QStringLiteral("frm__22_aquisicao_laudo");

// Refuses an edit that makes the text longer than the limit; a text set by
// the program is not validated, and shortening is always allowed.
class LimiteDigitacao : public QValidator {
public:
    // The box is the parent and so deletes the validator; setValidator takes no ownership.
    LimiteDigitacao(QLineEdit* caixa, int limite) : QValidator(caixa), limite_(limite)
    {
        // The last accepted text (the box already holds the candidate here).
        connect(caixa, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
    }
    // With a limit of 50, a 51st character is refused. A stored text of 70 characters can be cut
    // to 69 or have a character replaced, as neither makes it longer, but it cannot grow to 71.
    State validate(QString& texto, int&) const override
    {
        return texto.size() <= limite_ || texto.size() <= anterior_.size() ? Acceptable : Invalid;
    }

private:
    int limite_;
    // Follows the program's own setText calls too, so a long stored text becomes the length to
    // compare with. The validator must therefore be attached before the texts are loaded.
    QString anterior_;
};
} // namespace

frm__22_aquisicao_laudo::frm__22_aquisicao_laudo(ContextoLaudo contexto, QWidget* parent)
    : QDialog(parent), c_(std::move(contexto))
{
    setObjectName(kJanela);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // The design size in twips at 15 to the pixel: 648 x 285.
    platform::fit_to_screen(this, QSize(9720 / 15, 4275 / 15));
    txt__diagnostico = new QLineEdit(this);
    // At most 50 characters can be typed; a longer stored diagnosis is
    // shown and stored whole (a length limit on the box would cut it).
    txt__diagnostico->setValidator(new LimiteDigitacao(txt__diagnostico, 50));
    txt__historia_clinica = new QPlainTextEdit(this);
    txt__avaliacao_final = new QPlainTextEdit(this);
    auto botao_lista = [&](int dica) {
        auto* b = new QPushButton(this);
        b->setToolTip(platform::LoadResString(dica));
        // A picture button: its hint is its name for screen readers.
        b->setAccessibleName(platform::LoadResString(dica));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        return b;
    };
    cmd__diagnostico = botao_lista(125);
    cmd__historia_clinica = botao_lista(126);
    cmd__avaliacao_final = botao_lista(127);
    cmd__ok = new QPushButton(QStringLiteral("OK"), this);
    cmd__cancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto* g = new QGridLayout(this);
    // Each box is named by the caption above it.
    const auto rotulo_de = [this](const QString& texto, QWidget* caixa) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(caixa);
        return l;
    };
    g->addWidget(rotulo_de(QStringLiteral("Diagnóstico:"), txt__diagnostico), 0, 0);
    g->addWidget(txt__diagnostico, 1, 0);
    g->addWidget(cmd__diagnostico, 1, 1);
    g->addWidget(rotulo_de(QStringLiteral("História Clinica:"), txt__historia_clinica), 2, 0);
    g->addWidget(txt__historia_clinica, 3, 0);
    g->addWidget(cmd__historia_clinica, 3, 1, Qt::AlignTop);
    g->addWidget(rotulo_de(QStringLiteral("Avaliação Final:"), txt__avaliacao_final), 4, 0);
    g->addWidget(txt__avaliacao_final, 5, 0);
    g->addWidget(cmd__avaliacao_final, 5, 1, Qt::AlignTop);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmd__ok);
    botoes->addWidget(cmd__cancelar);
    g->addLayout(botoes, 6, 0, 1, 2);

    connect(cmd__ok, &QPushButton::clicked, this, &frm__22_aquisicao_laudo::cmd__ok_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_aquisicao_laudo::cmd__cancelar_Click);
    connect(cmd__diagnostico, &QPushButton::clicked, this, [this] { escolhe(LISTA_DIAGNOSTICO); });
    connect(cmd__historia_clinica, &QPushButton::clicked, this, [this] { escolhe(LISTA_HISTORIA_CLINICA); });
    connect(cmd__avaliacao_final, &QPushButton::clicked, this, [this] { escolhe(LISTA_AVALIACAO_FINAL); });

    // Form_Load
    try {
        setWindowTitle(titulo_laudo(c_.nome_tipo_exame));
        // The texts are all read before the first box is touched, so an exception while reading
        // leaves no mixture of old and new contents.
        TextosLaudo t;
        gsub__le_textos_laudo(c_.lng_id_indice_consulta, c_.g_tipo_exame, t);
        txt__diagnostico->setText(t.diagnostico);
        txt__historia_clinica->setPlainText(t.historia_clinica);
        txt__avaliacao_final->setPlainText(t.avaliacao_final);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kJanela, e);
    }
}

// The values are matched by position: diagnosis, history, assessment. All three are QString, so
// the compiler would not notice two of them swapped.
TextosLaudo frm__22_aquisicao_laudo::caixas() const
{
    return {txt__diagnostico->text(), txt__historia_clinica->toPlainText(), txt__avaliacao_final->toPlainText()};
}

// A kind other than history or assessment is treated as the diagnosis throughout. The procedure
// name is worked out before the try block because the catch needs it for the error message.
void frm__22_aquisicao_laudo::escolhe(uint8_t tipo_lista)
{
    const char* procedimento = tipo_lista == LISTA_DIAGNOSTICO        ? "cmd__diagnostico_Click"
                               : tipo_lista == LISTA_HISTORIA_CLINICA ? "cmd__historia_clinica_Click"
                                                                      : "cmd__avaliacao_final_Click";
    try {
        // Without a list window from the caller the buttons do nothing; calling an empty
        // std::function would throw.
        if (!c_.escolhe_modelo)
            return;
        // The report number is not the list kind: history 0 becomes 1, assessment 1 becomes 2 and
        // diagnosis 2 becomes 3.
        const uint8_t relatorio = tipo_lista == LISTA_HISTORIA_CLINICA ? 1 : tipo_lista == LISTA_AVALIACAO_FINAL ? 2 : 3;
        const std::optional<QString> texto = c_.escolhe_modelo(tipo_lista, relatorio);
        // No value means nothing was chosen and the box keeps its text. An empty string is a
        // choice: it clears the history or assessment box.
        if (!texto)
            return;
        // The chosen text replaces the whole box.
        switch (tipo_lista) {
        case LISTA_HISTORIA_CLINICA: txt__historia_clinica->setPlainText(*texto); break;
        case LISTA_AVALIACAO_FINAL: txt__avaliacao_final->setPlainText(*texto); break;
        default:
            // An empty diagnosis is replaced by a text from the string table. As setText is not
            // validated, a standard text longer than 50 characters goes in whole.
            txt__diagnostico->setText(texto->isEmpty() ? platform::LoadResString(5080) : *texto);
            break;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QString::fromLatin1(procedimento), kJanela, e);
    }
}

// The order is store, refresh, close: the caller's reload has to find the new texts already
// written. If that reload throws, the texts are stored but the dialog stays open, and another OK
// writes them again.
void frm__22_aquisicao_laudo::cmd__ok_Click()
{
    try {
        if (gfun__grava_textos_laudo(c_.lng_id_indice_consulta, c_.g_tipo_exame, caixas())
            == GravacaoLaudo::ConsultaInexistente) {
            // Closing as if stored would lose the texts without a word.
            platform::MsgBox(platform::LoadResString(9901), platform::vbExclamation);
            return;
        }
        if (c_.atualiza_cadastro)
            c_.atualiza_cadastro();
        accept();
    } catch (const std::exception& e) {
        // The dialog stays open with its boxes: the operator may try again.
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, e);
    }
}

// Leaves the stored texts as they were and does not call atualiza_cadastro.
void frm__22_aquisicao_laudo::cmd__cancelar_Click()
{
    reject();
}

} // namespace dialogos
