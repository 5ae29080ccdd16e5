/*
 * Edits the peak table, patient filters and stimulus choices of one criterion range, beside an
 * example picture that follows the boxes. The constructor builds the controls and takes the title
 * from globals set by the caller; the first show runs Form_Activate, which locks and loads.
 * valores() copies the controls into a valores_faixa, functions of namespace criterio work on that
 * copy, and aplica() writes it back. OK checks the copy, stores it and then updates the globals,
 * with "OK" in the tag as the sign of success. Redraws go through sub__plota_limites, which does
 * nothing before the first activation.
 */
#include "analysis/frm__22_criterio_tabela.h"

#include "analysis/criterio_estado.h"
#include "analysis/criterio_exemplo.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/nomes_acessiveis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace criterio;

namespace {
const QString kJanela = QStringLiteral("frm__22_utilitarios_analise_tabela");

// The example picture shrinks with the 800-pixel layout, so the editor fits it.
int largura_picture() { return platform::classe_tela(platform::largura_tela()) < 1024 ? 320 : 420; }
int altura_picture() { return platform::classe_tela(platform::largura_tela()) < 1024 ? 150 : 190; }
QString res(int n) { return platform::LoadResString(n); }

// Selects the entry with exactly this text. An unknown text falls back to the first entry, and an
// empty list gets -1, so a filled list is not left without a choice.
void seleciona(QComboBox* c, const QString& texto)
{
    const int i = c->findText(texto);
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}
} // namespace

// Builds the controls, connects them, then fills the lists. The connections come before the
// filling, so the handlers already run while the lists load; drawing is held back by
// fbyt_ja_ativado until the window is shown.
frm__22_utilitarios_analise_tabela::frm__22_utilitarios_analise_tabela(QWidget* parent)
    : QDialog(parent), pic__sinal_(largura_picture(), altura_picture())
{
    setObjectName(kJanela);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The editor is wider than the 800-pixel layout: its content scrolls there.
    auto* conteudo = new QWidget;
    auto* raiz = new QHBoxLayout(conteudo);

    // Peak table.
    auto* analise = new QGroupBox(res(651));
    fra__analise = analise;
    auto* g = new QGridLayout(analise);
    // The column captions wrap, so that the window fits the 800 layout.
    auto cabecalho = [](int id) {
        auto* l = new QLabel(res(id));
        l->setWordWrap(true);
        return l;
    };
    g->addWidget(new QLabel(res(652)), 0, 0);
    g->addWidget(cabecalho(653), 0, 1, 1, 3);
    g->addWidget(cabecalho(2455), 0, 4, 1, 3);
    g->addWidget(cabecalho(654), 0, 7, 1, 3);
    // A number typed with at most one decimal comma.
    const QRegularExpression numero(QStringLiteral("[0-9]*,?[0-9]*"));
    // Indexed by box type 1 to 6, with entry 0 unused. The separators take columns 2, 5 and 8, so
    // a row reads: type 1 +/- type 3, type 5 a type 6, type 2 +/- type 4. Type 2, for instance,
    // sits in column 7 under caption 654.
    const int colunas[7] = {0, 1, 7, 3, 9, 4, 6};  // grid column of each Tipo_dado
    for (int k = 0; k < 8; ++k) {
        rotulos_[size_t(k)] = new QLabel(QStringLiteral("I"));
        g->addWidget(rotulos_[size_t(k)], k + 1, 0);
        const struct {
            const char* nome;
            const char* texto;
            int coluna;
        } separadores[3] = {{"lbl__maisoumenos", "+/-", 2}, {"lbl__a", "a", 5}, {"lbl__maisoumenos_2", "+/-", 8}};
        for (int i = 0; i < 3; ++i) {
            auto* l = new QLabel(QString::fromLatin1(separadores[i].texto));
            // The row number makes the object names unique: the "a" of row 3 is lbl__a_3.
            l->setObjectName(QString::fromLatin1(separadores[i].nome) + QLatin1Char('_') + QString::number(k));
            separadores_[size_t(k)][size_t(i)] = l;
            g->addWidget(l, k + 1, separadores[i].coluna);
        }
        for (int t = 1; t <= 6; ++t) {
            auto* e = new QLineEdit;
            e->setMaxLength(kMaxCaixa);
            e->setAlignment(Qt::AlignCenter);
            // The pattern passes "12,5" and stops a second comma, but it also passes an empty box
            // and a lone comma, so whoever converts the text must cope with both.
            e->setValidator(new QRegularExpressionValidator(numero, e));
            e->setMaximumWidth(48);
            caixas_[size_t(k)][size_t(t)] = e;
            g->addWidget(e, k + 1, colunas[t]);
        }
        // Leaving a latency or tolerance box tidies it as the operator expects.
        QLineEdit* lat = caixas_[size_t(k)][1];
        // regra_latencia edits the text in place, and a text it can't handle becomes "0". Writing
        // the result back fires textChanged when the text differs, which redraws the row.
        connect(lat, &QLineEdit::editingFinished, this, [this, lat] {
            QString t = lat->text();
            try {
                regra_latencia(t);
            } catch (const std::exception&) {
                t = QStringLiteral("0");
            }
            lat->setText(t);
        });
        // This rule gets the whole form and the row number, not one text, so its result returns
        // through aplica. If it throws, the copy is dropped and the controls keep what was typed.
        connect(caixas_[size_t(k)][3], &QLineEdit::editingFinished, this, [this, k] {
            valores_faixa v = valores();
            try {
                regra_tolerancia(v, k);
            } catch (const std::exception& e) {
                platform::gsub__erro_padrao(QStringLiteral("txt__latencia_variacao_LostFocus"), kJanela, e);
                return;
            }
            aplica(v);
        });
    }

    auto* direita = new QVBoxLayout;
    cmd__ok = new QPushButton(res(2000));
    cmd__cancelar = new QPushButton(res(2001));
    cmd__padrao = new QPushButton(res(717));
    direita->addWidget(cmd__ok);
    direita->addWidget(cmd__cancelar);
    direita->addWidget(cmd__padrao);
    lbl_informe = new QLabel;
    // The note wraps, so the window fits the 800-pixel layout.
    lbl_informe->setWordWrap(true);
    direita->addWidget(lbl_informe);

    auto* paciente = new QGroupBox(res(2451));
    fra__paciente = paciente;
    auto* gp = new QGridLayout(paciente);
    chk__idade = new QCheckBox(res(708));
    gp->addWidget(chk__idade, 0, 0);
    // lbl_idade_ holds the two captions at 0 and 1 and the two texts after the boxes at 2 and 3,
    // so that chk__idade_Click can switch all four in one loop.
    for (int i = 0; i < 2; ++i) {
        lbl_idade_[size_t(i)] = new QLabel(res(2452 + i));
        lbl_idade_[size_t(i + 2)] = new QLabel(res(2454));
        txt__idade[size_t(i)] = new QLineEdit;
        txt__idade[size_t(i)]->setMaxLength(kMaxCaixa);
        lbl_idade_[size_t(i)]->setBuddy(txt__idade[size_t(i)]);
        gp->addWidget(lbl_idade_[size_t(i)], i + 1, 0);
        gp->addWidget(txt__idade[size_t(i)], i + 1, 1);
        gp->addWidget(lbl_idade_[size_t(i + 2)], i + 1, 2);
    }
    chk__sexo = new QCheckBox(res(709));
    opt__sexo = {new QRadioButton(res(205)), new QRadioButton(res(206))};
    gp->addWidget(chk__sexo, 3, 0);
    gp->addWidget(opt__sexo[0], 3, 1);
    gp->addWidget(opt__sexo[1], 3, 2);
    direita->addWidget(paciente);

    auto* estimulo = new QGroupBox(res(403));
    fra__estimulo = estimulo;
    auto* ve = new QVBoxLayout(estimulo);
    ve->addWidget(new QLabel(res(406)));
    cbo__tipo_estimulo = new QComboBox;
    platform::nomear_pela_legenda(cbo__tipo_estimulo, res(406));
    ve->addWidget(cbo__tipo_estimulo);
    sst__tipos_estimulo = new QStackedWidget;
    // Builds one page of labelled combos and stores each new combo through the address given with
    // its label. The combo members are not usable until their page has been built.
    const auto pagina = [](std::initializer_list<std::pair<QString, QComboBox**>> itens) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        for (const auto& [rotulo, combo] : itens) {
            l->addWidget(new QLabel(rotulo));
            *combo = new QComboBox;
            (*combo)->setToolTip(res(469));
            l->addWidget(*combo);
        }
        return w;
    };
    // The order in which pages are added is their index: 0 for Click, 1 for Trapezio, 2 for the
    // tone page. cbo__tipo_estimulo_Click selects by these numbers, so a page inserted here must
    // be matched there.
    sst__tipos_estimulo->addWidget(pagina({{QStringLiteral("Polaridade"), &cbo__polaridade_click}}));
    sst__tipos_estimulo->addWidget(pagina({{QStringLiteral("Polaridade"), &cbo__polaridade_trapezio}}));
    auto* tom = new QWidget;
    auto* vt = new QVBoxLayout(tom);
    vt->addWidget(new QLabel(QStringLiteral("Tipo de Tom")));
    cbo__tom_tipo = new QComboBox;
    vt->addWidget(cbo__tom_tipo);
    sst__tipos_tom = new QStackedWidget;
    // Same rule for the tone pages: 0 is Tom, 1 is Raro and 2 is Frequente, as cbo__tom_tipo_Click
    // expects.
    sst__tipos_tom->addWidget(pagina({{QStringLiteral("Envoltória"), &cbo__tom_envoltoria},
                                      {QStringLiteral("Polaridade"), &cbo__polaridade_tom}}));
    sst__tipos_tom->addWidget(pagina({{QStringLiteral("Envoltória"), &cbo__tom_raro_envoltoria}}));
    sst__tipos_tom->addWidget(pagina({{QStringLiteral("Envoltória"), &cbo__tom_freq_envoltoria}}));
    vt->addWidget(sst__tipos_tom);
    // This polarity page stays outside the stack because Raro and Frequente share it;
    // cbo__tom_tipo_Click hides it for Tom, which has a polarity combo on its own page.
    vt->addWidget(pagina({{QStringLiteral("Polaridade"), &cbo__tom_raro_freq_polaridade}}));
    sst__tipos_estimulo->addWidget(tom);
    ve->addWidget(sst__tipos_estimulo);
    cbo__tipo_estimulo->setToolTip(res(469));
    cbo__tom_tipo->setToolTip(res(469));
    direita->addWidget(estimulo);

    fra__padroes = new QFrame;
    auto* vp = new QVBoxLayout(fra__padroes);
    vp->addWidget(new QLabel(res(5546)));
    cbo__padroes = new QComboBox;
    vp->addWidget(cbo__padroes);
    cmd__padrao_ok = new QPushButton(res(2000));
    cmd__padrao_cancelar = new QPushButton(res(2001));
    vp->addWidget(cmd__padrao_ok);
    vp->addWidget(cmd__padrao_cancelar);
    fra__padroes->hide();

    sld_deslocamento = new QSlider(Qt::Horizontal);
    sld_deslocamento->setRange(0, 300);
    sld_deslocamento->setSingleStep(1);
    sld_deslocamento->setPageStep(50);
    sld_deslocamento->setAccessibleName(platform::LoadResString(9295));
    ssp__inicio = new QLabel(texto_deslocamento(0));
    ssp__inicio->setStyleSheet(QStringLiteral("background:#FF0000; color:#FFFFFF"));
    auto* esquerda = new QVBoxLayout;
    lbl__pic_sinal = new QLabel;
    lbl__pic_sinal->setObjectName(QStringLiteral("pic__sinal"));
    // The label has the pixel size of the drawing surface, so the pixmap set by desenha fits
    // without scaling or clipping.
    lbl__pic_sinal->setFixedSize(pic__sinal_.width_px(), pic__sinal_.height_px());
    esquerda->addWidget(lbl__pic_sinal);
    auto* fundo_slider = new QHBoxLayout;
    fundo_slider->addWidget(ssp__inicio);
    fundo_slider->addWidget(sld_deslocamento, 1);
    esquerda->addLayout(fundo_slider);
    esquerda->addWidget(fra__padroes);
    esquerda->addWidget(analise);
    raiz->addLayout(esquerda);
    raiz->addLayout(direita);
    auto* rolagem = new QScrollArea;
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(rolagem);
    // The 4 extra pixels leave slack around the content inside the scroll area. On the narrow
    // layout each dimension is capped separately: a hint of 1096 x 496 grows to 1100 x 500 and is
    // then cut to 780 x 500.
    const QSize inteiro = conteudo->sizeHint() + QSize(4, 4);
    resize(platform::classe_tela(platform::largura_tela()) < 1024 ? inteiro.boundedTo(QSize(780, 560)) : inteiro);

    // The slider passes -1 because no single row changed, while a box passes its own row.
    connect(sld_deslocamento, &QSlider::valueChanged, this, [this] { sub__plota_limites(-1); });
    // Types 2 and 4 are left out, so typing in them does not redraw the picture.
    for (int k = 0; k < 8; ++k)
        for (int t : {1, 3, 5, 6})
            connect(caixas_[size_t(k)][size_t(t)], &QLineEdit::textChanged, this, [this, k] { sub__plota_limites(k); });
    // currentIndexChanged also fires when code clears or fills a list, so these two handlers must
    // accept an empty current text.
    connect(cbo__tipo_estimulo, &QComboBox::currentIndexChanged, this, [this] { cbo__tipo_estimulo_Click(); });
    connect(cbo__tom_tipo, &QComboBox::currentIndexChanged, this, [this] { cbo__tom_tipo_Click(); });
    connect(chk__idade, &QCheckBox::toggled, this, [this] { chk__idade_Click(); });
    connect(chk__sexo, &QCheckBox::toggled, this, [this] { chk__sexo_Click(); });
    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__OK_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd__padrao, &QPushButton::clicked, this, [this] { cmd__padrao_Click(); });
    connect(cmd__padrao_ok, &QPushButton::clicked, this, [this] { cmd__padrao_ok_Click(); });
    connect(cmd__padrao_cancelar, &QPushButton::clicked, this, [this] { cmd__padrao_cancelar_Click(); });

    // Form_Load.
    flng_id_criterio_analise = 0;
    // The criterion name and the range are read here once, so the caller must set the globals
    // before constructing the dialog. An empty tag gives the plain title, and Form_Activate then
    // loads nothing.
    setWindowTitle(g_str_tag_utilitarios.isEmpty()
                       ? res(2450)
                       : res(2450) + QStringLiteral(" - ") + g_str_nome_criterio_analise +
                             QStringLiteral(" - Faixa de Estímulo: ") + g_str_faixa_estimulo_analise +
                             QStringLiteral("dB"));
    sub__carrega_combos(g_tipo_exame_analise);
    // toggled fires only on a change, so the two handlers are called directly to disable the
    // dependent controls while the boxes are still unticked.
    chk__idade_Click();
    chk__sexo_Click();
    platform::gsub__escreve_status(platform::PAINEL_DICA, res(9400));
    try {
        const QStringList nomes = nomes_padroes();
        cbo__padroes->addItems(nomes);
        // With no names to choose from the button stays disabled, as the picker it can open would
        // be empty. If reading the names throws, the error is shown and the window still opens.
        cmd__padrao->setEnabled(!nomes.isEmpty());
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kJanela, e);
    }
    // Adding items selects the first one by itself; -1 undoes that, so the picker starts with no
    // choice.
    cbo__padroes->setCurrentIndex(-1);
    sub__define_campos_picos(g_tipo_exame_analise);
}

// Refills the stimulus lists for an exam type. Clearing first makes a repeated call replace the
// entries and not append to them.
void frm__22_utilitarios_analise_tabela::sub__carrega_combos(uint8_t tipo_exame)
{
    cbo__tipo_estimulo->clear();
    cbo__tipo_estimulo->addItems(lista_tipo_estimulo(tipo_exame));
    cbo__tom_tipo->clear();
    cbo__tom_tipo->addItems(lista_tom_tipo(tipo_exame));
    for (QComboBox* c : {cbo__polaridade_click, cbo__polaridade_trapezio, cbo__polaridade_tom,
                         cbo__tom_raro_freq_polaridade}) {
        c->clear();
        c->addItems(lista_polaridades());
    }
    for (QComboBox* c : {cbo__tom_envoltoria, cbo__tom_raro_envoltoria, cbo__tom_freq_envoltoria}) {
        c->clear();
        c->addItems(lista_envoltorias());
    }
    cbo__tipo_estimulo->setCurrentIndex(cbo__tipo_estimulo->count() - 1);  // "Não importa"
    // Called directly because no signal comes when the last entry is already current, as with a
    // list of one entry, and the pages would then not follow the choice.
    cbo__tipo_estimulo_Click();
}

// Shows one table row for each peak label of the exam type and hides the rest. With five labels,
// rows 0 to 4 show and rows 5 to 7 hide. Hidden boxes still exist and keep their texts, and
// valores() and aplica() go on covering all eight rows.
void frm__22_utilitarios_analise_tabela::sub__define_campos_picos(uint8_t tipo_exame)
{
    const QStringList rotulos = rotulos_picos(tipo_exame);
    for (int k = 0; k < 8; ++k) {
        const bool visivel = k < rotulos.size();
        rotulos_[size_t(k)]->setText(visivel ? rotulos[k] : QString());
        rotulos_[size_t(k)]->setVisible(visivel);
        // Each box named by its peak and its column (with the column's
        // separator), so that a screen reader tells the 48 boxes apart.
        const struct { int coluna; const char* depois; } nomes[7] = {
            {0, ""}, {653, ""}, {654, ""}, {653, " +/-"}, {654, " +/-"}, {2455, ""}, {2455, " a"}};
        for (int t = 1; t <= 6; ++t) {
            caixas_[size_t(k)][size_t(t)]->setVisible(visivel);
            caixas_[size_t(k)][size_t(t)]->setAccessibleName(
                visivel ? rotulos[k] + QStringLiteral(" - ") + res(nomes[t].coluna) + QString::fromLatin1(nomes[t].depois)
                        : QString());
        }
        for (QLabel* l : separadores_[size_t(k)])
            l->setVisible(visivel);
    }
}

// Shows the page that belongs to the stimulus type. The choice goes by the displayed text, so the
// entries of lista_tipo_estimulo must keep these exact spellings; any other text, an empty one
// included, hides the pages.
void frm__22_utilitarios_analise_tabela::cbo__tipo_estimulo_Click()
{
    const QString t = cbo__tipo_estimulo->currentText();
    if (t == QLatin1String("Click")) {
        sst__tipos_estimulo->setCurrentIndex(0);
        sst__tipos_estimulo->show();
    } else if (t == QLatin1String("Trapezio")) {
        sst__tipos_estimulo->setCurrentIndex(1);
        sst__tipos_estimulo->show();
    } else if (t == QLatin1String("Tom")) {
        sst__tipos_estimulo->setCurrentIndex(2);
        sst__tipos_estimulo->show();
        cbo__tom_tipo->setCurrentIndex(cbo__tom_tipo->count() > 0 ? 0 : -1);
        // Choosing Tom puts the tone type back on its first entry. If it was there already,
        // setCurrentIndex sends no signal, so the handler is called here to bring the inner page
        // into line.
        cbo__tom_tipo_Click();
    } else {
        sst__tipos_estimulo->hide();
    }
}

// Selects the tone page and decides whether the shared polarity page shows. An unknown or empty
// text, as while the list is being cleared, returns early and leaves both as they were.
void frm__22_utilitarios_analise_tabela::cbo__tom_tipo_Click()
{
    const QString t = cbo__tom_tipo->currentText();
    const bool raro_freq = t == QLatin1String("Raro") || t == QLatin1String("Frequente");
    if (t == QLatin1String("Tom"))
        sst__tipos_tom->setCurrentIndex(0);
    else if (t == QLatin1String("Raro"))
        sst__tipos_tom->setCurrentIndex(1);
    else if (t == QLatin1String("Frequente"))
        sst__tipos_tom->setCurrentIndex(2);
    else
        return;
    // The parent is the page built by pagina, so the label disappears together with its combo.
    cbo__tom_raro_freq_polaridade->parentWidget()->setVisible(raro_freq);
}

// Enables the age controls from the check box alone, without looking at fboo_idade_travada; this
// is why Form_Activate has to lock the boxes after the load and not just before it.
void frm__22_utilitarios_analise_tabela::chk__idade_Click()
{
    const bool on = chk__idade->isChecked();
    for (QLabel* l : lbl_idade_)
        l->setEnabled(on);
    txt__idade[0]->setEnabled(on);
    txt__idade[1]->setEnabled(on);
}

void frm__22_utilitarios_analise_tabela::chk__sexo_Click()
{
    opt__sexo[0]->setEnabled(chk__sexo->isChecked());
    opt__sexo[1]->setEnabled(chk__sexo->isChecked());
}

// Copies the controls into a plain structure, so that rules can change values without touching the
// screen. Nothing shows until the copy goes back through aplica. Entry 0 of each box row is not
// filled, since types run from 1 to 6.
valores_faixa frm__22_utilitarios_analise_tabela::valores() const
{
    valores_faixa v;
    v.chk_sexo = chk__sexo->isChecked();
    // -1 stands for neither button chosen; aplica has no such state and turns it into the first
    // button.
    v.opt_sexo = opt__sexo[1]->isChecked() ? 1 : opt__sexo[0]->isChecked() ? 0 : -1;
    // One button answers for both, as the code enables and disables them together.
    v.opt_sexo_habilitado = opt__sexo[0]->isEnabled();
    v.chk_idade = chk__idade->isChecked();
    v.idade = {txt__idade[0]->text(), txt__idade[1]->text()};
    v.idade_travada = fboo_idade_travada;
    v.tipo_estimulo = cbo__tipo_estimulo->currentText();
    v.polaridade_click = cbo__polaridade_click->currentText();
    v.polaridade_trapezio = cbo__polaridade_trapezio->currentText();
    v.polaridade_tom = cbo__polaridade_tom->currentText();
    v.tom_raro_freq_polaridade = cbo__tom_raro_freq_polaridade->currentText();
    v.tom_envoltoria = cbo__tom_envoltoria->currentText();
    v.tom_raro_envoltoria = cbo__tom_raro_envoltoria->currentText();
    v.tom_freq_envoltoria = cbo__tom_freq_envoltoria->currentText();
    for (int k = 0; k < 8; ++k)
        for (int t = 1; t <= 6; ++t)
            v.caixa[size_t(k)][size_t(t)] = caixas_[size_t(k)][size_t(t)]->text();
    return v;
}

// Writes a copy back to the controls. An empty list text leaves its combo alone, and an unknown
// one falls to the first entry through seleciona. Each changed box of type 1, 3, 5 or 6 triggers a
// redraw at once, so a redraw partway through sees new rows above and old rows below.
void frm__22_utilitarios_analise_tabela::aplica(const valores_faixa& v)
{
    // Each value before the controls that depend on it: the check boxes'
    // handlers enable their boxes, the stimulus type shows its page.
    chk__sexo->setChecked(v.chk_sexo);
    opt__sexo[v.opt_sexo == 1 ? 1 : 0]->setChecked(true);
    // This comes after the check box because its handler enables both buttons on a change; the
    // state held in the copy has the last word.
    opt__sexo[0]->setEnabled(v.opt_sexo_habilitado);
    opt__sexo[1]->setEnabled(v.opt_sexo_habilitado);
    chk__idade->setChecked(v.chk_idade);
    txt__idade[0]->setText(corta_caixa(v.idade[0]));
    txt__idade[1]->setText(corta_caixa(v.idade[1]));
    if (!v.tipo_estimulo.isEmpty())
        seleciona(cbo__tipo_estimulo, v.tipo_estimulo);
    const std::pair<QComboBox*, QString> listas[] = {
        {cbo__polaridade_click, v.polaridade_click},       {cbo__polaridade_trapezio, v.polaridade_trapezio},
        {cbo__polaridade_tom, v.polaridade_tom},           {cbo__tom_raro_freq_polaridade, v.tom_raro_freq_polaridade},
        {cbo__tom_envoltoria, v.tom_envoltoria},           {cbo__tom_raro_envoltoria, v.tom_raro_envoltoria},
        {cbo__tom_freq_envoltoria, v.tom_freq_envoltoria}};
    for (const auto& [c, texto] : listas)
        if (!texto.isEmpty())
            seleciona(c, texto);
    for (int k = 0; k < 8; ++k)
        for (int t = 1; t <= 6; ++t)
            caixas_[size_t(k)][size_t(t)]->setText(corta_caixa(v.caixa[size_t(k)][size_t(t)]));
}

// Loads a stored range into the controls and tells whether it worked. It starts from the present
// values, so a field that carrega_faixa leaves alone keeps its content. aplica runs only after
// success.
bool frm__22_utilitarios_analise_tabela::carrega(int32_t id, const QString& faixa)
{
    valores_faixa v = valores();
    const resultado r = carrega_faixa(id, faixa, g_tipo_exame_analise, v);
    if (r.codigo != 0) {
        // The message's two lines; the controls keep what they held.
        platform::MsgBox(r.mensagem, platform::vbExclamation);
        return false;
    }
    aplica(v);
    return true;
}

// Qt sends a show event on every showing, also after a hide; the flag in Form_Activate lets the
// loading happen once.
void frm__22_utilitarios_analise_tabela::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void frm__22_utilitarios_analise_tabela::Form_Activate()
{
    if (fbyt_ja_ativado == 1)
        return;
    // Raised before the load, because sub__plota_limites ignores changes while it is 0; the boxes
    // filled below can then draw.
    fbyt_ja_ativado = 1;
    fra__padroes->hide();
    lbl_informe->setText(QStringList{res(5850), res(5851), res(5852), res(5853), res(5854)}.join(QLatin1Char('\n')));
    if (g_str_tag_utilitarios.isEmpty())
        return;
    // Draws an empty example first, so the picture area isn't blank if the load fails or changes
    // no box.
    desenha(desenho_exemplo{});
    try {
        flng_id_criterio_analise = g_lng_id_criterio_analise;
        fstr_faixa_estimulo = g_str_faixa_estimulo_analise;
        if (g_str_tag_utilitarios != QLatin1String("I")) {
            // Outside mode "I" a stored criterion must be given. This also means that an id of 0
            // gets past this point only for a new criterion.
            if (flng_id_criterio_analise < 1) {
                platform::MsgBox(res(5536), platform::vbExclamation);
                reject();
                return;
            }
            // A built-in range locks box types 1 to 4 and the patient filters, while the window
            // limits in types 5 and 6 stay open for editing.
            if (g_boo_faixa_padrao) {
                for (int k = 0; k < 8; ++k)
                    for (int t : {1, 2, 3, 4})
                        caixas_[size_t(k)][size_t(t)]->setEnabled(false);
                fboo_idade_travada = true;
                chk__idade->setEnabled(false);
                chk__sexo->setEnabled(false);
                txt__idade[0]->setEnabled(false);
                txt__idade[1]->setEnabled(false);
                cbo__tipo_estimulo->setEnabled(false);
                cbo__polaridade_click->setEnabled(false);
            }
        }
        // Says only where the starting values come from. flng_id_criterio_analise stays 0 for a
        // new criterion, so the borrowed id is not taken for its own.
        int32_t carregar = flng_id_criterio_analise;
        if (carregar == 0) {
            // A new criterion starts from the second built-in criterion's whole range.
            if (cbo__padroes->count() < 2)
                throw platform::RuntimeError(381, QStringLiteral("Invalid property array index"));
            cbo__padroes->setCurrentIndex(1);
            const int32_t id = id_do_criterio(cbo__padroes->currentText());
            if (id > 0) {
                carregar = id;
                fstr_faixa_estimulo = QStringLiteral("010-130");
            }
        }
        if (!carrega(carregar, fstr_faixa_estimulo))
            reject();
        // Ticking the loaded age box enables its boxes again; a built-in
        // range keeps them locked.
        if (fboo_idade_travada) {
            txt__idade[0]->setEnabled(false);
            txt__idade[1]->setEnabled(false);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Activate"), kJanela, e);
    }
}

// Checks the form, stores it and closes. Each failure returns with the window open and the globals
// untouched, so the operator can correct the values and press OK again.
void frm__22_utilitarios_analise_tabela::cmd__OK_Click()
{
    valores_faixa v = valores();
    const verificacao r = verifica_valores(v);
    // The check tidies the window boxes; show what it left.
    for (int k = 0; k < 8; ++k) {
        // Done before the result is looked at, so the tidied limits show even when the check
        // refuses the form. limite_inicio belongs to box type 5 and limite_final to type 6.
        caixas_[size_t(k)][5]->setText(v.limite_inicio(k));
        caixas_[size_t(k)][6]->setText(v.limite_final(k));
    }
    if (r.codigo != 0) {
        platform::MsgBox(r.mensagem, platform::vbExclamation);
        // r.linha is read only for limite_final, the one case that points at a table row. Any
        // other value of r.campo gives no target, and the message stands alone.
        QWidget* alvo = r.campo == foco::idade_minima   ? static_cast<QWidget*>(txt__idade[0])
                        : r.campo == foco::idade_maxima ? static_cast<QWidget*>(txt__idade[1])
                        : r.campo == foco::limite_final ? static_cast<QWidget*>(caixas_[size_t(r.linha)][6])
                                                        : nullptr;
        if (alvo) {
            // A hidden or disabled box can't take the focus, such as an age box locked by a
            // built-in range; error 5 is reported in that case.
            if (alvo->isHidden() || !alvo->isEnabled())
                platform::gsub__erro_padrao(QStringLiteral("fun__verifica_valores_digitados"), kJanela, 5,
                                            QStringLiteral("Invalid procedure call or argument"));
            else
                alvo->setFocus();
        }
        return;
    }
    if (g_str_tag_utilitarios == QLatin1String("I")) {
        // The criterion and its first range are stored together or not at all.
        if (fstr_faixa_estimulo.isEmpty())
            fstr_faixa_estimulo = QStringLiteral("010-130");
        QString erro;
        const int32_t id = cria_criterio_com_faixa(g_str_nome_criterio_analise, g_tipo_exame_analise,
                                                   fstr_faixa_estimulo, v, &erro);
        // An id of 0 means nothing was created. flng_id_criterio_analise is set only afterwards,
        // so a second attempt starts from the same state.
        if (id == 0) {
            platform::gsub__erro_padrao(QStringLiteral("cmd__OK_Click"), kJanela, 3001, erro);
            return;
        }
        flng_id_criterio_analise = id;
    } else {
        // Stores under the range kept in fstr_faixa_estimulo, which may differ from the range
        // whose values were last loaded into the boxes.
        const resultado s = salva_faixa(flng_id_criterio_analise, fstr_faixa_estimulo, g_tipo_exame_analise, v);
        if (s.codigo != 0) {
            platform::gsub__erro_padrao(QStringLiteral("fun__salva_configuracao_tabela_analise"), kJanela, 3001,
                                        s.mensagem);
            return;
        }
    }
    // The globals change only after the store has succeeded, so Cancel leaves the caller's values
    // as they were. The tag goes last because its old value chose the branch above.
    g_lng_id_criterio_analise = flng_id_criterio_analise;
    g_str_faixa_estimulo_analise = fstr_faixa_estimulo;
    g_str_tag_utilitarios = QStringLiteral("OK");
    accept();
}

// Opens or closes the list of criteria to copy from. While it is open the rest of the form is
// disabled, OK and Cancel included, so nothing can be stored before the choice is settled.
// Enabling a group again does not unlock boxes that were disabled one by one, so the locks of a
// built-in range survive.
void frm__22_utilitarios_analise_tabela::habilita_picker(bool aberto)
{
    fra__padroes->setVisible(aberto);
    for (QWidget* w : {static_cast<QWidget*>(cmd__cancelar), static_cast<QWidget*>(cmd__ok),
                       static_cast<QWidget*>(cmd__padrao), fra__analise, fra__paciente, fra__estimulo})
        w->setEnabled(!aberto);
}

// Fills the form by one of three routes. If preenche_da_propria says no, the picker opens. If the
// criterion's highest range is another one, the operator is asked whether to copy it: editing
// "010-060" with "061-130" as the highest asks. If this is the highest range, the window limits
// are calculated from the values on screen.
void frm__22_utilitarios_analise_tabela::cmd__padrao_Click()
{
    try {
        if (!preenche_da_propria(flng_id_criterio_analise)) {
            habilita_picker(true);
            cbo__padroes->setFocus();
            return;
        }
        const QString alta = faixa_mais_alta(flng_id_criterio_analise);
        if (alta != fstr_faixa_estimulo) {
            if (platform::MsgBox(pergunta_preenchimento(g_str_nome_criterio_analise, alta),
                                 platform::vbQuestion | platform::vbYesNo) == platform::vbYes)
                carrega(flng_id_criterio_analise, alta);
            return;
        }
        valores_faixa v = valores();
        try {
            calcula_janelas(v);
        } catch (...) {
            aplica(v);  // the boxes written so far keep their new texts
            // Passed on to the outer handler, which shows the error box.
            throw;
        }
        aplica(v);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__padrao_Click"), kJanela, e);
    }
}

// Copies the highest range of the criterion chosen in the picker into the form. The values are
// only shown; storing them still takes OK.
void frm__22_utilitarios_analise_tabela::cmd__padrao_ok_Click()
{
    // Closed before anything can throw, so an error doesn't leave the form disabled.
    habilita_picker(false);
    try {
        const int32_t id = id_do_criterio(cbo__padroes->currentText());
        const QString alta = faixa_mais_alta(id);
        // Covers both an unknown or unselected name, which gives id 0, and a criterion without
        // ranges.
        if (id == 0 || alta.isEmpty())
            throw platform::RuntimeError(3021, QStringLiteral("Either BOF or EOF is True, or the current record "
                                                              "has been deleted."));
        // Only a new criterion takes the chosen range's text; an existing
        // range keeps its own, so OK never stores it under another range.
        if (g_str_tag_utilitarios == QLatin1String("I"))
            fstr_faixa_estimulo = alta;
        carrega(id, alta);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__padrao_ok_Click"), kJanela, e);
    }
}

void frm__22_utilitarios_analise_tabela::cmd__padrao_cancelar_Click() { habilita_picker(false); }

// Redraws the example after a change in row int_item, or after a slider move with -1. It runs from
// Qt signals, through which an exception must not escape, so errors end in the box here.
void frm__22_utilitarios_analise_tabela::sub__plota_limites(int int_item)
{
    if (fbyt_ja_ativado == 0)
        return;  // the picture is scaled and first drawn at the first activation
    try {
        ssp__inicio->setText(texto_deslocamento(sld_deslocamento->value()));
        valores_faixa v = valores();
        // The criterio:: prefix is needed: the member has the same name and would hide the free
        // function. The function works on a local copy, so changes it makes to v never reach the
        // boxes, and an empty result keeps the present picture.
        const std::optional<desenho_exemplo> d = criterio::sub__plota_limites(int_item, v, sld_deslocamento->value());
        if (d)
            desenha(*d);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__plota_limites"), kJanela, e);
    }
}

// Draws into the kept surface and copies its image to the label. With no drawing function
// installed, it returns and the label stays as it is.
void frm__22_utilitarios_analise_tabela::desenha(const desenho_exemplo& d)
{
    const auto& desenho = desenho_exemplo_instalado();
    if (!desenho)
        return;
    desenho(pic__sinal_, d);
    lbl__pic_sinal->setPixmap(QPixmap::fromImage(pic__sinal_.image()));
}
