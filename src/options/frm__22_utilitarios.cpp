/*
 * Runs the modal options window on a working copy of the settings, ftyp_ini_opcoes, taken from
 * g_ini. The mostra_ methods bring that copy into the controls and the guarda_ methods bring the
 * controls back into it. The exams tab has one set of controls for all exam types and ears, so the
 * page shown must be stored before another is loaded. Edited dB corrections wait per transducer in
 * relacoes_ until OK. OK gathers every tab, checks the edited corrections and passes everything to
 * confirma_opcoes; the caller learns the outcome from g_byt_estado_opcoes.
 */
#include "options/frm__22_utilitarios.h"

#include "acquisition_window/tipo_exame_atual.h"
#include "analysis/frm__22_criterio_aba.h"
#include "config/exam_types.h"
#include "config/exam_validation.h"
#include "config/settings_store.h"
#include "database/database.h"
#include "device/intensity.h"
#include "options/desenho_exemplo.h"
#include "options/estado_opcoes.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros_widget.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/roteiros_dados.h"
#include "records/records_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace opcoes;

namespace {

const QString kJanela = QStringLiteral("frm__22_utilitarios");
QString res(int n) { return platform::LoadResString(n); }

// Yes/no settings are kept as these two words, so the check boxes translate in both directions.
QString sim_nao(bool sim) { return sim ? QStringLiteral("SIM") : QStringLiteral("NAO"); }

// The settings keep an empty text as a blank (their factory value " "): the
// box shows it empty, so that what is typed into it is saved without a
// leading blank, and an empty box saves an empty text.
QString texto_mostrado(const QString& valor) { return valor.trimmed().isEmpty() ? QString() : valor; }
// A box left as it was shown keeps the stored text, the blank included.
void guarda_texto(const QLineEdit* t, QString& valor)
{
    // With " " stored the box shows "", and an untouched box compares equal, so the blank stays.
    // With "abc" stored and the box emptied, the two differ and "" is stored.
    if (t->text() != texto_mostrado(valor))
        valor = t->text();
}

// A page that scrolls rather than clips at the 800-pixel layout.
QWidget* rolavel(QWidget* conteudo)
{
    auto* area = new QScrollArea;
    // The page is stretched to the width of the area and scrolls once it needs more room than
    // there is. The area becomes the owner of the page.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(conteudo);
    return area;
}

// A "SIM"/"NAO" box of a field that may not apply ("---"): disabled, left alone.
void mostra_sim_nao(QCheckBox* c, const QString& valor)
{
    c->setEnabled(valor != NAO_SE_APLICA);
    c->setChecked(valor == QLatin1String("SIM"));
}
void guarda_sim_nao(const QCheckBox* c, QString& valor)
{
    // A disabled box stands for "---"; storing its check mark would turn that into "NAO".
    if (c->isEnabled())
        valor = sim_nao(c->isChecked());
}

// The caption over a list: what a screen reader says the list sets, beside
// the item it shows (the list is labelled by it on the bus).
QLabel* legenda_da_lista(const QString& legenda, QComboBox* lista)
{
    auto* l = new QLabel(legenda);
    l->setBuddy(lista);
    platform::nomear_pela_legenda(lista, legenda);
    return l;
}

void seleciona_dado(QComboBox* c, const QVariant& dado)
{
    // A value the list does not hold leaves the current choice as it is instead of emptying the
    // list.
    const int i = c->findData(dado);
    if (i >= 0)
        c->setCurrentIndex(i);
}

QString legenda_estimulo(const QString& frequencia)
{
    // The two words are stimulus names as stored and get their own captions. Anything else is
    // taken as a frequency: "1000" becomes "1000 Hz".
    if (frequencia == QLatin1String("click"))
        return QStringLiteral("Click");
    if (frequencia == QLatin1String("ruido_branco"))
        return res(18076);
    return frequencia + QStringLiteral(" Hz");
}

// Holds the replaceable way of opening the protocol window. It stays empty until
// define_abertura_roteiros is called, so it must be tested before use; the local static exists
// from the first call, whatever the start-up order.
AberturaRoteiros& abertura_roteiros()
{
    static AberturaRoteiros a;
    return a;
}
// Kept the same way as the protocol hook: empty until set, and tested by the OK handler before it
// is called.
std::function<void()>& atualizacao_cadastro()
{
    static std::function<void()> a;
    return a;
}

} // namespace

namespace opcoes {
void define_abertura_roteiros(AberturaRoteiros abertura) { abertura_roteiros() = std::move(abertura); }
void define_atualizacao_cadastro(std::function<void()> atualizacao)
{
    atualizacao_cadastro() = std::move(atualizacao);
}

// The answer is the run-wide state, not the dialog's own result code: a caller looks for
// ESTADO_OPCOES_CONFIRMADA to know that settings were stored.
uint8_t gfun__mostra_opcoes(QWidget* pai, uint8_t tipo_exame)
{
    frm__22_utilitarios janela(pai, tipo_exame);
    platform::ShowModal(&janela);
    return g_byt_estado_opcoes;
}
// Parent and exam type are looked up at each opening, not when the hook is made, so the window
// opens for the type current at that moment. An empty pai opens it without a parent.
std::function<void()> gancho_utilitarios_aquisicao(std::function<QWidget*()> pai)
{
    return [pai = std::move(pai)] { gfun__mostra_opcoes(pai ? pai() : nullptr, g_tipo_exame); };
}
} // namespace opcoes

// A type outside 1..EXAME_EEG, or SSP, whose tab is hidden, opens on BERA. The constructor copies
// the settings, builds every tab, and calls Form_Load last, because Form_Load writes into controls
// that must already exist.
frm__22_utilitarios::frm__22_utilitarios(QWidget* parent, uint8_t tipo_exame)
    : QDialog(parent), fbyt_tipo_inicial(tipo_exame >= 1 && tipo_exame <= EXAME_EEG && tipo_exame != EXAME_SSP
                                              ? tipo_exame
                                              : uint8_t(EXAME_BERA))
{
    setObjectName(kJanela);
    setWindowTitle(res(18000));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    opcoes::instala_desenho_exemplo_criterio();

    // The analysis tab works on the copy from its construction on.
    ftyp_ini_opcoes = g_ini;

    tab__configuracao = new QTabWidget;
    tab__configuracao->setObjectName(QStringLiteral("tab__configuracao"));
    // Tabs are added in the order of the aba_opcoes values, since those values are used directly
    // as tab positions, as in setCurrentIndex(ABA_EXAMES) and tabText(int(aba)). A tab inserted in
    // between needs its place in the enum too.
    tab__configuracao->addTab(rolavel(cria_aba_geral()), res(18001));
    tab__configuracao->addTab(rolavel(cria_aba_aquisicao()), res(18002));
    tab__configuracao->addTab(rolavel(cria_aba_exames()), res(18003));
    tab__configuracao->addTab(rolavel(cria_aba_impressao()), res(18004));
    aba_analise = new frm__22_criterio_aba(ftyp_ini_opcoes, g_ini_fabrica);
    // The title is read when the analysis tab asks for it, so it is that of the tab in front at
    // that moment.
    aba_analise->legenda_aba_atual = [this] { return tab__configuracao->tabText(tab__configuracao->currentIndex()); };
    tab__configuracao->addTab(rolavel(aba_analise), res(18005));
    tab__configuracao->addTab(rolavel(cria_aba_transdutores()), res(18006));

    cmd__ok = new QPushButton(res(2000));
    cmd__ok->setObjectName(QStringLiteral("cmd__ok"));
    // Enter presses OK unless another control takes the key.
    cmd__ok->setDefault(true);
    cmd__cancelar = new QPushButton(res(2001));
    cmd__cancelar->setObjectName(QStringLiteral("cmd__cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmd__ok);
    botoes->addWidget(cmd__cancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(tab__configuracao, 1);
    raiz->addLayout(botoes);
    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__ok_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });

    // The panel wants height: as much as the screen gives, up to its own;
    // the pages scroll below that, with OK and Cancelar outside them.
    platform::fit_to_screen(this, platform::classe_tela(platform::largura_tela()) < 1024 ? QSize(790, 570)
                                                                                        : QSize(900, 860));
    Form_Load();
}

frm__22_utilitarios::~frm__22_utilitarios() = default;

// Every tab that calls this gets its own button, all leading to the one handler. The tab is
// captured by value, so the handler knows which part of the settings to reset.
QPushButton* frm__22_utilitarios::botao_fabrica(aba_opcoes aba)
{
    auto* b = new QPushButton(res(8118));
    b->setObjectName(QStringLiteral("cmd__padrao_fabrica_") + QString::number(int(aba)));
    connect(b, &QPushButton::clicked, this, [this, aba] { cmd__padrao_fabrica_Click(aba); });
    cmd__padrao_fabrica[size_t(aba)] = b;
    return b;
}

// ---- Building the tabs --------------------------------------------------------------

QWidget* frm__22_utilitarios::cria_aba_geral()
{
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    cbo__porta_serial = new QComboBox;
    cbo__porta_serial->setObjectName(QStringLiteral("cbo__porta_serial"));
    f->addRow(res(18007), cbo__porta_serial);
    // Boxes are kept in the order of campos_texto, and mostra_geral and guarda_geral pair box i
    // with field i. The list must therefore give the same fields in the same order at every call.
    for (const campo_opcoes& c : campos_texto(ABA_GERAL)) {
        auto* t = new QLineEdit;
        txt__geral.push_back(t);
        f->addRow(res(c.rotulo), t);
    }
    cbo__escala_db = new QComboBox;
    cbo__escala_db->setObjectName(QStringLiteral("cbo__escala_db"));
    // The item data is the word the settings store, while the caption comes from the string table,
    // so changing a caption does not touch saved settings.
    cbo__escala_db->addItem(res(5114), QStringLiteral("SPL"));
    cbo__escala_db->addItem(res(5115), QStringLiteral("NHL"));
    f->addRow(res(18011), cbo__escala_db);
    chk__systray = new QCheckBox(res(18012));
    f->addRow(chk__systray);
    f->addRow(botao_fabrica(ABA_GERAL));
    return w;
}

QWidget* frm__22_utilitarios::cria_aba_aquisicao()
{
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    cbo__tipo_promediacao = new QComboBox;
    // Here too the stored word travels as item data: seleciona_dado finds it again and
    // guarda_aquisicao reads it back.
    cbo__tipo_promediacao->addItem(res(18023), QStringLiteral("validas"));
    cbo__tipo_promediacao->addItem(res(18024), QStringLiteral("programadas"));
    f->addRow(res(18015), cbo__tipo_promediacao);
    txt__tempo_cronometro = new QSpinBox;
    // A spin box pulls a value outside its range to the nearest limit, so the number saved from
    // here lies within these two constants.
    txt__tempo_cronometro->setRange(TEMPO_CRONOMETRO_MINIMO, TEMPO_CRONOMETRO_MAXIMO);
    txt__tempo_cronometro->setSuffix(QStringLiteral(" s"));
    f->addRow(res(18017), txt__tempo_cronometro);
    // Same pairing by position as the text boxes: check box i belongs to field i of
    // campos_sim_nao(ABA_AQUISICAO).
    for (const campo_opcoes& c : campos_sim_nao(ABA_AQUISICAO)) {
        auto* b = new QCheckBox(res(c.rotulo));
        chk__sim_nao_aquisicao.push_back(b);
        f->addRow(b);
    }
    chk__tipo_marcacao_analise = new QCheckBox(res(18021));
    f->addRow(chk__tipo_marcacao_analise);
    f->addRow(botao_fabrica(ABA_AQUISICAO));
    return w;
}

QWidget* frm__22_utilitarios::cria_aba_exames()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    sst__tipos_exames = new QTabBar;
    sst__tipos_exames->setObjectName(QStringLiteral("sst__tipos_exames"));
    sst__tipos_exames->setExpanding(false);
    // Tab i stands for exam type i + 1, so a tab is added for every type, SSP included. Leaving
    // SSP out would move each later type one place down and make the tabs load the wrong settings.
    for (uint8_t t = EXAME_BERA; t <= EXAME_EEG; ++t)
        sst__tipos_exames->addTab(gfun__retorna_descricao_exame(t));
    // SSP has no acquisition: its tab stays hidden, as in the acquisition window.
    sst__tipos_exames->setTabVisible(EXAME_SSP - 1, false);
    sst__tipos_exames->setTabEnabled(EXAME_SSP - 1, false);
    v->addWidget(sst__tipos_exames);

    sst__ouvido = new QTabBar;
    sst__ouvido->setObjectName(QStringLiteral("sst__ouvido"));
    sst__ouvido->setExpanding(false);
    sst__ouvido->addTab(res(18025));
    sst__ouvido->addTab(res(18026));
    v->addWidget(sst__ouvido);

    // The panel works on painel_ and controlador_, which this window holds; the rest of the code
    // reads and fills painel_ and calls atualiza to bring changes to the screen.
    controlador_.formulario = kJanela;
    controlador_.caption_janela = res(18000);
    fra__configuracao_exame = new parametros::PainelParametrosWidget(painel_, &controlador_);
    // The ear is chosen by the ear tabs: the panel's ear keys are the acquisition's.
    fra__configuracao_exame->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_estimular, false);
    fra__configuracao_exame->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_visualizar, false);
    fra__configuracao_exame->define_largura_tela(platform::largura_tela());
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(fra__configuracao_exame, 1);
    v->addLayout(corpo, 1);

    // The exam type's own settings beside the panel, which keeps the height.
    auto* tipo = new QGroupBox;
    auto* f = new QVBoxLayout(tipo);
    chk__aquisicao_usar_roteiro = new QCheckBox(res(18027));
    chk__aquisicao_usar_roteiro->setObjectName(QStringLiteral("chk__aquisicao_usar_roteiro"));
    f->addWidget(chk__aquisicao_usar_roteiro);
    cbo__roteiros = new QComboBox;
    cbo__roteiros->setObjectName(QStringLiteral("cbo__roteiros"));
    // Keeps room for 14 characters, so that an empty protocol list does not shrink to almost
    // nothing.
    cbo__roteiros->setMinimumContentsLength(14);
    f->addWidget(legenda_da_lista(res(18028), cbo__roteiros));
    f->addWidget(cbo__roteiros);
    cmd__roteiros = new QPushButton(res(18029));
    cmd__roteiros->setObjectName(QStringLiteral("cmd__roteiros"));
    f->addWidget(cmd__roteiros);
    f->addSpacing(8);
    chk__mostrar_raro_frequente = new QCheckBox(res(18030));
    f->addWidget(chk__mostrar_raro_frequente);
    chk__inverter_sinal = new QCheckBox(res(18032));
    f->addWidget(chk__inverter_sinal);
    cbo__valor_escala_automatica = new QComboBox;
    cbo__valor_escala_automatica->setObjectName(QStringLiteral("cbo__valor_escala_automatica"));
    // These items carry no separate data: the stored setting is the text itself, which is why
    // mostra_exame searches with findText and guarda_exame saves currentText.
    cbo__valor_escala_automatica->addItems(valores::fundo_escala_visualizacao());
    f->addWidget(legenda_da_lista(res(18031), cbo__valor_escala_automatica));
    f->addWidget(cbo__valor_escala_automatica);
    cbo__tracado_em_analise = new QComboBox;
    cbo__tracado_em_analise->setObjectName(QStringLiteral("cbo__tracado_em_analise"));
    f->addWidget(legenda_da_lista(res(18033), cbo__tracado_em_analise));
    cbo__tracado_em_analise->addItem(res(18034), QStringLiteral("1"));
    cbo__tracado_em_analise->addItem(res(18035), QStringLiteral("2"));
    cbo__tracado_em_analise->addItem(res(18036), QStringLiteral("3"));
    f->addWidget(cbo__tracado_em_analise);
    f->addStretch(1);
    f->addWidget(botao_fabrica(ABA_EXAMES));
    corpo->addWidget(tipo);

    // The signal also fires when the code moves the tab. While fboo_carregando is set it is
    // ignored, otherwise mostra_tipo_exame would be entered again from its own setCurrentIndex.
    connect(sst__tipos_exames, &QTabBar::currentChanged, this, [this](int i) {
        if (!fboo_carregando && i >= 0)
            mostra_tipo_exame(uint8_t(i + 1));
    });
    // Position 0 is channel 1 and position 1 is channel 2; mostra_canal turns the number back with
    // canal - 1.
    connect(sst__ouvido, &QTabBar::currentChanged, this, [this](int i) {
        if (!fboo_carregando && i >= 0)
            mostra_canal(uint8_t(i + 1));
    });
    connect(cmd__roteiros, &QPushButton::clicked, this, [this] { cmd__roteiros_Click(); });
    return w;
}

QWidget* frm__22_utilitarios::cria_aba_impressao()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    auto* f = new QFormLayout;
    // Fields and boxes keep the same order here as well, since mostra_impressao and
    // guarda_impressao match them by index.
    for (const campo_opcoes& c : campos_texto(ABA_IMPRESSAO)) {
        auto* t = new QLineEdit;
        txt__impressao.push_back(t);
        f->addRow(res(c.rotulo), t);
    }
    // The text fields get three parts of the width and the check boxes with the buttons two.
    h->addLayout(f, 3);
    auto* v = new QVBoxLayout;
    for (const campo_opcoes& c : campos_sim_nao(ABA_IMPRESSAO)) {
        auto* b = new QCheckBox(res(c.rotulo));
        chk__sim_nao_impressao.push_back(b);
        v->addWidget(b);
    }
    cmd__logotipo = new QPushButton(res(18058));
    cmd__logotipo->setObjectName(QStringLiteral("cmd__logotipo"));
    connect(cmd__logotipo, &QPushButton::clicked, this, [this] { cmd__logotipo_Click(); });
    v->addWidget(cmd__logotipo);
    v->addStretch(1);
    v->addWidget(botao_fabrica(ABA_IMPRESSAO));
    h->addLayout(v, 2);
    return w;
}

QWidget* frm__22_utilitarios::cria_aba_transdutores()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* f = new QFormLayout;
    cbo__fone = new QComboBox;
    cbo__fone->setObjectName(QStringLiteral("cbo__fone"));
    f->addRow(res(18063), cbo__fone);
    txt__atraso_eartone = new QDoubleSpinBox;
    txt__atraso_eartone->setObjectName(QStringLiteral("txt__atraso_eartone"));
    // The delay is held between 0 and 2 with two decimals, and guarda_controles saves what the box
    // holds, so a stored number outside the range comes back as the nearest limit.
    txt__atraso_eartone->setRange(0.0, 2.0);
    txt__atraso_eartone->setDecimals(2);
    // Shown and typed with the decimal comma, as every other number of the program.
    txt__atraso_eartone->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    txt__atraso_eartone->setSingleStep(0.1);
    f->addRow(res(18067), txt__atraso_eartone);
    v->addLayout(f);
    grd__relacao_db = new QTableWidget(0, 2);
    grd__relacao_db->setObjectName(QStringLiteral("grd__relacao_db"));
    // The caption over it names it for a screen reader too: a table takes
    // no caption from a label on the bus, and would be heard as "table".
    auto* legenda_relacao = new QLabel(res(18070));
    grd__relacao_db->setAccessibleName(platform::nome_da_legenda(legenda_relacao->text()));
    v->addWidget(legenda_relacao);
    grd__relacao_db->setHorizontalHeaderLabels({res(18064), res(18065)});
    grd__relacao_db->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grd__relacao_db->verticalHeader()->hide();
    grd__relacao_db->setMinimumHeight(160);
    v->addWidget(grd__relacao_db, 1);
    auto* h = new QHBoxLayout;
    cmd__restaurar_relacao = new QPushButton(res(18066));
    cmd__restaurar_relacao->setObjectName(QStringLiteral("cmd__restaurar_relacao"));
    h->addWidget(cmd__restaurar_relacao);
    h->addStretch(1);
    h->addWidget(botao_fabrica(ABA_TRANSDUTORES));
    v->addLayout(h);
    // The activated signal comes from the operator's choice, not from setCurrentIndex. Code that
    // moves this list therefore has to call mostra_fone itself, as Form_Load and cmd__ok_Click do.
    connect(cbo__fone, &QComboBox::activated, this, [this] { mostra_fone(cbo__fone->currentText()); });
    // This signal also fires when the program writes a cell, so code filling the table blocks it
    // first; otherwise a mere display would count as an edit.
    connect(grd__relacao_db, &QTableWidget::cellChanged, this,
            [this](int l, int c) { grd__relacao_db_Change(l, c); });
    connect(cmd__restaurar_relacao, &QPushButton::clicked, this, [this] { cmd__restaurar_relacao_Click(); });
    return w;
}

// ---- Load and activation -----------------------------------------------------------

void frm__22_utilitarios::Form_Load()
{
    try {
        g_byt_estado_opcoes = ESTADO_OPCOES_CARREGANDO;
        ftyp_ini_opcoes = g_ini;
        // Set while the controls are filled, so that tab changes made by the code are not taken
        // for clicks.
        fboo_carregando = true;
        // The panel's lists are filled before any exam is shown, because mostra_painel later sets
        // values in the same painel_.
        gsub__carrega_conteudo_combos_configuracao_exame(painel_);
        mostra_geral();
        mostra_aquisicao();
        mostra_impressao();
        QStringList fones;
        gfun__carrega_nome_fones(fones);
        cbo__fone->addItems(fones);
        // The exam panel offers the same transducers as the transducers tab.
        painel_.cbo__tipo_de_fone.itens = fones;
        txt__atraso_eartone->setValue(ftyp_ini_opcoes.sng_gerais_tipo_de_fone_eartone_atraso);
        const int fone = fones.indexOf(ftyp_ini_opcoes.str_gerais_tipo_de_fone);
        // A stored name that is no longer in the list falls back to the first entry. With an empty
        // list the box stays without a choice and mostra_fone gets an empty name, which clears the
        // table.
        cbo__fone->setCurrentIndex(fone >= 0 ? fone : 0);
        mostra_fone(cbo__fone->currentText());
        fboo_carregando = false;
        aba_analise->Form_Load();  // state 0 around the criteria list, then 1
        g_byt_estado_opcoes = ESTADO_OPCOES_CARREGADA;
        // Comes last, after the loading flag is down. At this first call fbyt_tipo_mostrado is
        // still 0, so nothing is written back before the first exam appears.
        mostra_tipo_exame(fbyt_tipo_inicial);
    } catch (const std::exception& e) {
        // Lowered on failure too, since the exam and ear tabs would otherwise ignore every click.
        fboo_carregando = false;
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), kJanela, e);
    }
}

// The first activation picks the opening tab; later ones leave the operator's tab alone and just
// refresh the analysis tab. Problems are reported here and do not reach the Qt event handlers that
// call this.
void frm__22_utilitarios::Form_Activate()
{
    try {
        if (!fboo_ja_ativado) {
            // Raised before the work below, so an error there does not make a later activation
            // jump back to the opening tab.
            fboo_ja_ativado = true;
            tab__configuracao->setCurrentIndex(g_modulo_ativo == 2 ? ABA_EXAMES : ABA_GERAL);
        }
        aba_analise->Form_Activate();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Activate"), kJanela, e);
    }
}

void frm__22_utilitarios::showEvent(QShowEvent* e)
{
    // The base class goes first, then the first activation is run from here; after that
    // changeEvent takes over. The flag keeps the two from both doing the first one.
    QDialog::showEvent(e);
    if (!fboo_ja_ativado)
        Form_Activate();
}

void frm__22_utilitarios::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Coming back from a criteria dialog refreshes the analysis tab.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && fboo_ja_ativado)
        Form_Activate();
}

// ---- General, acquisition and print tabs ----------------------------------------------

void frm__22_utilitarios::mostra_geral()
{
    // Refilled from scratch, because the factory button shows this tab again.
    cbo__porta_serial->clear();
    // Only the ports the settings keep: a port above COM16 would come back
    // as the factory port at the next load, without a word.
    QList<int> portas = portas_da_lista(portas_seriais());
    portas.removeIf([](int n) { return !porta_serial_valida(n); });
    const int guardada = ftyp_ini_opcoes.byt_gerais_porta_serial;
    if (portas.isEmpty()) {
        // The data 0 marks the entry as no port: guarda_geral skips it, so the stored port
        // survives a session with nothing connected.
        cbo__porta_serial->addItem(res(18013), 0);
        cbo__porta_serial->setEnabled(false);
    } else {
        cbo__porta_serial->setEnabled(true);
        QList<int> lista = portas;
        // The stored port stays on offer even while it is not connected.
        if (porta_serial_valida(guardada) && !lista.contains(guardada)) {
            // With COM3 and COM7 present and 5 stored, the list becomes COM3, COM5, COM7 and the
            // stored port stays selected.
            lista << guardada;
            std::sort(lista.begin(), lista.end());
        }
        for (int n : lista)
            cbo__porta_serial->addItem(QStringLiteral("COM") + QString::number(n), n);
        seleciona_dado(cbo__porta_serial, guardada);
    }
    const auto& campos = campos_texto(ABA_GERAL);
    for (size_t i = 0; i < campos.size(); ++i)
        txt__geral[i]->setText(texto_mostrado(ftyp_ini_opcoes.*campos[i].membro));
    seleciona_dado(cbo__escala_db, ftyp_ini_opcoes.str_gerais_escala_dB);
    chk__systray->setChecked(ftyp_ini_opcoes.boo_gerais_estou_no_systray);
}

void frm__22_utilitarios::guarda_geral()
{
    // A list without a choice also gives 0 here, and 0 is never written, so the earlier port
    // remains.
    const int porta = cbo__porta_serial->currentData().toInt();
    if (porta > 0)
        ftyp_ini_opcoes.byt_gerais_porta_serial = uint8_t(porta);
    const auto& campos = campos_texto(ABA_GERAL);
    for (size_t i = 0; i < campos.size(); ++i)
        guarda_texto(txt__geral[i], ftyp_ini_opcoes.*campos[i].membro);
    if (cbo__escala_db->currentIndex() >= 0)
        ftyp_ini_opcoes.str_gerais_escala_dB = cbo__escala_db->currentData().toString();
    ftyp_ini_opcoes.boo_gerais_estou_no_systray = chk__systray->isChecked();
}

void frm__22_utilitarios::mostra_aquisicao()
{
    seleciona_dado(cbo__tipo_promediacao, ftyp_ini_opcoes.str_aquisicao_tipo_promediacao);
    txt__tempo_cronometro->setValue(ftyp_ini_opcoes.int_gerais_tempo_cronometro);
    const auto& campos = campos_sim_nao(ABA_AQUISICAO);
    // Only the exact word "SIM" ticks a box. Any other text shows as unticked and is saved as
    // "NAO" at the next store.
    for (size_t i = 0; i < campos.size(); ++i)
        chk__sim_nao_aquisicao[i]->setChecked(ftyp_ini_opcoes.*campos[i].membro == QLatin1String("SIM"));
    chk__tipo_marcacao_analise->setChecked(ftyp_ini_opcoes.str_aquisicao_tipo_marcacao_analise ==
                                           QLatin1String("SIMBOLOGIA"));
}

void frm__22_utilitarios::guarda_aquisicao()
{
    if (cbo__tipo_promediacao->currentIndex() >= 0)
        ftyp_ini_opcoes.str_aquisicao_tipo_promediacao = cbo__tipo_promediacao->currentData().toString();
    ftyp_ini_opcoes.int_gerais_tempo_cronometro = int16_t(txt__tempo_cronometro->value());
    const auto& campos = campos_sim_nao(ABA_AQUISICAO);
    for (size_t i = 0; i < campos.size(); ++i)
        ftyp_ini_opcoes.*campos[i].membro = sim_nao(chk__sim_nao_aquisicao[i]->isChecked());
    // The box stands for one of two words, not for yes or no: ticked is "SIMBOLOGIA", unticked is
    // "TICK".
    ftyp_ini_opcoes.str_aquisicao_tipo_marcacao_analise =
        chk__tipo_marcacao_analise->isChecked() ? QStringLiteral("SIMBOLOGIA") : QStringLiteral("TICK");
}

void frm__22_utilitarios::mostra_impressao()
{
    const auto& textos = campos_texto(ABA_IMPRESSAO);
    // Uses the same blank rule as the general tab: a stored " " is shown as an empty box and kept
    // if nobody types in it.
    for (size_t i = 0; i < textos.size(); ++i)
        txt__impressao[i]->setText(texto_mostrado(ftyp_ini_opcoes.*textos[i].membro));
    const auto& caixas = campos_sim_nao(ABA_IMPRESSAO);
    for (size_t i = 0; i < caixas.size(); ++i)
        chk__sim_nao_impressao[i]->setChecked(ftyp_ini_opcoes.*caixas[i].membro == QLatin1String("SIM"));
}

void frm__22_utilitarios::guarda_impressao()
{
    const auto& textos = campos_texto(ABA_IMPRESSAO);
    for (size_t i = 0; i < textos.size(); ++i)
        guarda_texto(txt__impressao[i], ftyp_ini_opcoes.*textos[i].membro);
    const auto& caixas = campos_sim_nao(ABA_IMPRESSAO);
    for (size_t i = 0; i < caixas.size(); ++i)
        ftyp_ini_opcoes.*caixas[i].membro = sim_nao(chk__sim_nao_impressao[i]->isChecked());
}

// ---- Exams tab -------------------------------------------------------------------

void frm__22_utilitarios::mostra_tipo_exame(uint8_t tipo)
{
    // Refuses types without a page before anything is stored or shown.
    if (tipo < EXAME_BERA || tipo > EXAME_EEG || tipo == EXAME_SSP)
        return;
    // Must come before fbyt_tipo_mostrado changes: guarda_exame writes into the type that variable
    // names, and the controls still hold the old type's values. Zero means that nothing has been
    // shown yet.
    if (fbyt_tipo_mostrado != 0)
        guarda_exame();
    fbyt_tipo_mostrado = tipo;
    fboo_carregando = true;
    sst__tipos_exames->setCurrentIndex(tipo - 1);
    fboo_carregando = false;
    mostra_exame();
}

// Changes the ear within the same exam type. The panel is stored under the old channel first; were
// fbyt_canal_mostrado changed before that, the left ear's values would be written to the right
// ear.
void frm__22_utilitarios::mostra_canal(uint8_t canal)
{
    if (canal != CANAL_ESQUERDO && canal != CANAL_DIREITO)
        return;
    guarda_exame();
    fbyt_canal_mostrado = canal;
    fboo_carregando = true;
    sst__ouvido->setCurrentIndex(canal - 1);
    fboo_carregando = false;
    mostra_exame();
}

// Fills the page from the working copy and stores nothing, so it can follow a reset of that copy.
// Panel values depend on type and ear, while the controls beside it belong to the type as a whole.
void frm__22_utilitarios::mostra_exame()
{
    const uint8_t t = fbyt_tipo_mostrado;
    const uint8_t c = fbyt_canal_mostrado;
    const typ__configuracao_exame& e = ftyp_ini_opcoes.exame[t];
    const bool eeg = t == EXAME_EEG;
    mostra_painel(t, c);
    chk__aquisicao_usar_roteiro->setEnabled(!eeg);
    cmd__roteiros->setEnabled(!eeg);
    cbo__roteiros->setEnabled(!eeg);
    chk__aquisicao_usar_roteiro->setChecked(e.str_aquisicao_utilizar_roteiro == QLatin1String("SIM"));
    // The list comes back on its first protocol; the stored id then replaces that choice if the
    // list holds it. An id of 0 means none was chosen.
    carrega_roteiros(t);
    if (e.int_aquisicao_id_roteiro > 0)
        seleciona_dado(cbo__roteiros, int(e.int_aquisicao_id_roteiro));
    mostra_sim_nao(chk__mostrar_raro_frequente, e.str_aquisicao_mostrar_raro_frequente);
    mostra_sim_nao(chk__inverter_sinal, e.str_inverter_sinal);
    cbo__valor_escala_automatica->setEnabled(e.str_aquisicao_valor_escala_automatica != NAO_SE_APLICA);
    // A text missing from the list gives -1 and an empty box, and guarda_exame skips an empty box,
    // so the stored text is not lost.
    cbo__valor_escala_automatica->setCurrentIndex(
        cbo__valor_escala_automatica->findText(e.str_aquisicao_valor_escala_automatica));
    cbo__tracado_em_analise->setEnabled(e.str_tracado_em_analise != NAO_SE_APLICA);
    seleciona_dado(cbo__tracado_em_analise, e.str_tracado_em_analise);
}

// Brings the exam page back into the working copy, for the type and ear named by
// fbyt_tipo_mostrado and fbyt_canal_mostrado. It may run several times for one page, since each
// run takes the current panel as its new point of comparison.
void frm__22_utilitarios::guarda_exame()
{
    const uint8_t t = fbyt_tipo_mostrado;
    if (t == 0)
        return;
    typ__configuracao_exame& e = ftyp_ini_opcoes.exame[t];
    // Only what the operator changed goes back: a field the panel gives
    // back as it gave it when shown keeps its stored text, also where the
    // type's limits hold it on screen (the EEG page shows the right lists
    // from the second entry and gives every list back to both).
    const typ__ini agora = painel_lido();
    // For EEG both channels are on screen and both are compared. For the other types painel_lido
    // fills in just the ear shown, so the other ear is passed over.
    for (uint8_t canal = CANAL_ESQUERDO; canal <= CANAL_DIREITO; ++canal) {
        if (t != EXAME_EEG && canal != fbyt_canal_mostrado)
            continue;
        for (const campo_canal_exame& f : g_campos_canal_exame) {
            const QString& valor = (agora.exame[t].*f.membro)[canal];
            // Say "100" is stored but the limits show "80": the reading taken at display and the
            // one taken now both say "80", so "100" stays. Once the operator picks "70" the
            // readings differ and "70" is stored.
            if (valor != (painel_ao_mostrar_.exame[t].*f.membro)[canal])
                (e.*f.membro)[canal] = valor;
        }
    }
    // The transducer is one setting shared by all exam types and ears, so it is compared once,
    // outside the channel loop.
    if (agora.str_gerais_tipo_de_fone != painel_ao_mostrar_.str_gerais_tipo_de_fone)
        ftyp_ini_opcoes.str_gerais_tipo_de_fone = agora.str_gerais_tipo_de_fone;
    // What was given back now is what a later edit is measured against
    // (the protocol button keeps the window open after this).
    painel_ao_mostrar_ = agora;
    // The protocol and the other controls beside the panel are not stored for EEG.
    if (t == EXAME_EEG)
        return;
    e.str_aquisicao_utilizar_roteiro = sim_nao(chk__aquisicao_usar_roteiro->isChecked());
    // No choice in the list is stored as 0, which mostra_exame reads as no protocol.
    e.int_aquisicao_id_roteiro = int16_t(cbo__roteiros->currentIndex() >= 0 ? cbo__roteiros->currentData().toInt() : 0);
    guarda_sim_nao(chk__mostrar_raro_frequente, e.str_aquisicao_mostrar_raro_frequente);
    guarda_sim_nao(chk__inverter_sinal, e.str_inverter_sinal);
    if (cbo__valor_escala_automatica->isEnabled() && cbo__valor_escala_automatica->currentIndex() >= 0)
        e.str_aquisicao_valor_escala_automatica = cbo__valor_escala_automatica->currentText();
    if (cbo__tracado_em_analise->isEnabled() && cbo__tracado_em_analise->currentIndex() >= 0)
        e.str_tracado_em_analise = cbo__tracado_em_analise->currentData().toString();
}

// The panel for one exam type and ear: the stimulus pages of the type (the
// rare and frequent tones of the odd-ball types), its time windows, and the
// type's configuration of that channel; EEG shows its amplifier page alone.
void frm__22_utilitarios::mostra_painel(uint8_t t, uint8_t c)
{
    parametros::PainelParametros& p = painel_;
    // The controller has to know the type before the panel is filled and refreshed.
    controlador_.g_tipo_exame = t;
    const bool eeg = t == EXAME_EEG;
    QTabWidget* paginas = fra__configuracao_exame->abas(QStringLiteral("sst__configuracao_exame"));
    // Pages 0 and 1 are for the types with a stimulus, page 2 is for EEG. The current page is set
    // as well, so the panel does not stay on one just hidden.
    paginas->setTabVisible(0, !eeg);
    paginas->setTabVisible(1, !eeg);
    paginas->setTabVisible(2, eeg);
    paginas->setCurrentIndex(eeg ? 2 : 0);
    // The EEG page shows both recording channels at once (left from entry 1,
    // right from entry 2, as the acquisition loads them): no ear tabs there.
    sst__ouvido->setVisible(!eeg);
    if (eeg) {
        gsub__carrega_controles_EEG(ftyp_ini_opcoes, p.eeg);
        fra__configuracao_exame->atualiza();
        // EEG leaves early, so it has to take its own reading for guarda_exame to compare with.
        painel_ao_mostrar_ = painel_lido();
        return;
    }
    // These two types use a rare and a frequent tone, so they get the extra pages and the polarity
    // frame.
    const bool raro = t == EXAME_P300 || t == EXAME_MMN;
    p.mostrar_paginas_do_tipo(raro);
    // The ear tab shown is the stimulated ear: the maxima are that ear's calibration.
    p.definir_ouvidos(c == CANAL_ESQUERDO, c == CANAL_DIREITO);
    // Ear first, then limits, then values: each step works on the panel as the one before left it.
    gsub__define_limites_tipo_exame(t, ftyp_ini_opcoes.exame[t].str_janela_temporal[c], p);
    gsub_carrega_valores_padroes_configuracao_exame(t, ftyp_ini_opcoes, c, p);
    if (QWidget* f = fra__configuracao_exame->quadro(QStringLiteral("fra__est_tom_raro_freq_polaridade")))
        f->setVisible(raro);
    fra__configuracao_exame->atualiza();
    // Read after everything is set and refreshed, so that any adjustment made while loading counts
    // as shown and not as an edit by the operator.
    painel_ao_mostrar_ = painel_lido();
}

// Gives the settings as they would be with the panel's present contents. It starts from a copy of
// the working settings, so fields the panel does not cover come out equal, and the working copy
// itself is not changed.
typ__ini frm__22_utilitarios::painel_lido() const
{
    typ__ini lido = ftyp_ini_opcoes;
    const uint8_t t = fbyt_tipo_mostrado;
    if (t == EXAME_EEG) {
        for (uint8_t canal = CANAL_ESQUERDO; canal <= CANAL_DIREITO; ++canal)
            gsub__carrega_type_configuracao_exame_controles_EEG(t, lido, canal, painel_.eeg);
    } else {
        gsub__carrega_type_ini_configuracao_exame_controles(t, lido, fbyt_canal_mostrado, painel_);
    }
    return lido;
}

// Lists the protocols of one exam type by name and selects nome if it is given and found,
// otherwise the first. EEG, a closed database or a type without protocols leaves the list empty
// and without a choice.
void frm__22_utilitarios::carrega_roteiros(uint8_t tipo, const QString& nome)
{
    cbo__roteiros->clear();
    if (tipo == EXAME_EEG || !database::main_connection_open())
        return;
    QSqlQuery q(database::cnt_banco());
    q.prepare(QStringLiteral("SELECT id_roteiro, Nome FROM roteiros WHERE id_tipo_exame=? ORDER BY Nome COLLATE NOME_CI"));
    q.addBindValue(int(tipo));
    // A failed query is raised with the database's own message, so it cannot pass for a type that
    // has no protocols.
    if (!q.exec())
        throw platform::RuntimeError(3001, q.lastError().text());
    while (q.next())
        cbo__roteiros->addItem(q.value(1).toString(), q.value(0).toInt());
    const int i = nome.isEmpty() ? -1 : cbo__roteiros->findText(nome);
    cbo__roteiros->setCurrentIndex(i >= 0 ? i : (cbo__roteiros->count() > 0 ? 0 : -1));
}

// Opens the protocol window for the exam shown and takes over the protocol chosen there. The page
// is stored first, because that window works from the copy and would otherwise miss edits still in
// the controls.
void frm__22_utilitarios::cmd__roteiros_Click()
{
    try {
        const uint8_t t = fbyt_tipo_mostrado;
        if (t == EXAME_EEG || t == 0)
            return;
        guarda_exame();
        const bool usar = chk__aquisicao_usar_roteiro->isChecked();
        // The protocol window reads the protocol to show first from g_ini:
        // it gets the working value while it is open.
        const int16_t guardado = g_ini.exame[t].int_aquisicao_id_roteiro;
        g_ini.exame[t].int_aquisicao_id_roteiro = ftyp_ini_opcoes.exame[t].int_aquisicao_id_roteiro;
        // Without the use-protocol box ticked no name is passed on, and a name that comes back is
        // not selected either.
        const QString mostrado = usar ? cbo__roteiros->currentText() : QString();
        QString escolhido;
        // An installed opening function takes the place of the built-in window; both get the same
        // type and use flag and return the chosen name, empty if there is none.
        if (abertura_roteiros()) {
            escolhido = abertura_roteiros()(this, usar, t, mostrado);
        } else {
            if (usar)
                g_str_nome_roteiro_selecionado = mostrado;
            // The window and its exam editor work on what this window shows,
            // saved or not: the exam values, the transducer, the dB scale.
            escolhido = sub__mostra_roteiros(t, usar, ftyp_ini_opcoes, this);
        }
        // The saved id goes back once the protocol window has returned: the choice belongs to the
        // working copy until OK.
        g_ini.exame[t].int_aquisicao_id_roteiro = guardado;
        // The list is read again, since protocols may have been added, renamed or deleted
        // meanwhile.
        carrega_roteiros(t, !escolhido.isEmpty() && usar ? escolhido : QString());
        // Keeps the working id in step with the reloaded list, whose choice may differ from the
        // earlier one.
        ftyp_ini_opcoes.exame[t].int_aquisicao_id_roteiro =
            int16_t(cbo__roteiros->currentIndex() >= 0 ? cbo__roteiros->currentData().toInt() : 0);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__roteiros_Click"), kJanela, e);
    }
}

// ---- Logo -----------------------------------------------------------------------

void frm__22_utilitarios::cmd__logotipo_Click()
{
    try {
        // The database folder is where the dialog starts and is also passed on to the import.
        const QString origem = platform::GetOpenFileName(res(18059), ftyp_ini_opcoes.str_path_banco_dados, res(18060));
        if (origem.isEmpty())
            return;  // a cancelled file dialog is silent
        // The import happens now and not at OK, so Cancelar does not take it back. Success is
        // silent; the two failures have their own messages.
        switch (importa_logotipo(origem, ftyp_ini_opcoes.str_path_banco_dados)) {
        case resultado_logotipo::gravado:
            break;
        case resultado_logotipo::nao_e_imagem:
            platform::MsgBox(res(18061), platform::vbExclamation);
            break;
        case resultado_logotipo::falha_gravacao:
            platform::MsgBox(res(18062), platform::vbExclamation);
            break;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__logotipo_Click"), kJanela, e);
    }
}

// ---- Transducers tab --------------------------------------------------------------

void frm__22_utilitarios::mostra_fone(const QString& fone)
{
    try {
        fone_mostrado_ = fone;
        // Each transducer is read once per window. After that the table is filled from relacoes_,
        // so edits survive switching to another transducer and back.
        if (!fone.isEmpty() && !relacoes_.count(fone))
            relacoes_[fone].linhas = carrega_relacao_db(fone);
        const std::vector<linha_relacao_db> vazio;
        const auto& linhas = fone.isEmpty() ? vazio : relacoes_[fone].linhas;
        // Filling the cells would otherwise call grd__relacao_db_Change and mark the transducer as
        // edited although nobody typed.
        const QSignalBlocker bloqueio(grd__relacao_db);
        grd__relacao_db->setRowCount(int(linhas.size()));
        for (size_t i = 0; i < linhas.size(); ++i) {
            auto* estimulo = new QTableWidgetItem(legenda_estimulo(linhas[i].str_frequencia));
            // The stimulus cell can be seen but not edited; just the correction beside it is
            // typed.
            estimulo->setFlags(Qt::ItemIsEnabled);
            grd__relacao_db->setItem(int(i), 0, estimulo);
            grd__relacao_db->setItem(int(i), 1, new QTableWidgetItem(linhas[i].str_NHL));
        }
        cmd__restaurar_relacao->setEnabled(fone_restauravel(fone));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("mostra_fone"), kJanela, e);
    }
}

// Takes over one typed correction. The column test comes first because the stimulus column holds
// captions, not values, and an empty transducer name means there is no list to write to.
void frm__22_utilitarios::grd__relacao_db_Change(int linha, int coluna)
{
    if (coluna != 1 || fone_mostrado_.isEmpty())
        return;
    auto& linhas = relacoes_[fone_mostrado_].linhas;
    if (linha < 0 || size_t(linha) >= linhas.size())
        return;
    QTableWidgetItem* item = grd__relacao_db->item(linha, coluna);
    const QString texto = item ? item->text().trimmed() : QString();
    // The result is 0 for an acceptable text, otherwise the string number of the message to show.
    if (const int erro = erro_correcao(texto)) {
        platform::MsgBox(res(erro), platform::vbExclamation);
        // Putting the old text back is itself a cell change; unblocked, it would enter this
        // handler again.
        const QSignalBlocker bloqueio(grd__relacao_db);
        if (item)
            item->setText(linhas[size_t(linha)].str_NHL);
        return;
    }
    // The text is kept without surrounding blanks, and the transducer is noted so that OK includes
    // it.
    linhas[size_t(linha)].str_NHL = texto;
    relacoes_alteradas_.insert(fone_mostrado_);
}

// Puts the factory corrections of the transducer shown into relacoes_. They count as an edit like
// any other and are handed over at OK.
void frm__22_utilitarios::cmd__restaurar_relacao_Click()
{
    if (!fone_restauravel(fone_mostrado_))
        return;
    edicao_relacao_db& e = relacoes_[fone_mostrado_];
    // Tells the saving step that this is a restore and not just changed cells. Typing a correction
    // afterwards leaves the mark in place.
    e.restaurar = true;
    e.linhas = sementes_relacao_db(fone_mostrado_);
    relacoes_alteradas_.insert(fone_mostrado_);
    // The entry is already in relacoes_, so this shows the restored lines and does not read the
    // database again.
    mostra_fone(fone_mostrado_);
}

// ---- Factory values --------------------------------------------------------------

void frm__22_utilitarios::cmd__padrao_fabrica_Click(aba_opcoes aba)
{
    try {
        // On the exams tab the question names the exam type, because the reset is asked for the
        // type shown; elsewhere it names the tab.
        const QString legenda = aba == ABA_EXAMES ? gfun__retorna_descricao_exame(fbyt_tipo_mostrado)
                                                  : tab__configuracao->tabText(int(aba));
        // The second button, No, is the default, so pressing Enter without reading changes
        // nothing.
        if (platform::MsgBox(pergunta_fabrica(legenda),
                             platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2) !=
            platform::vbYes)
            return;
        // Works on the copy, so Cancelar still discards the reset. The page shown is then filled
        // again from it.
        carrega_fabrica(ftyp_ini_opcoes, g_ini_fabrica, aba, fbyt_tipo_mostrado);
        switch (aba) {
        case ABA_GERAL: mostra_geral(); break;
        case ABA_AQUISICAO: mostra_aquisicao(); break;
        case ABA_IMPRESSAO: mostra_impressao(); break;
        // Shows the page without storing it first: guarda_exame at this point could write the old
        // panel values over the factory ones.
        case ABA_EXAMES: mostra_exame(); break;
        case ABA_TRANSDUTORES:
            txt__atraso_eartone->setValue(ftyp_ini_opcoes.sng_gerais_tipo_de_fone_eartone_atraso);
            // The corrections are not part of the settings copy, so they are restored separately;
            // for a transducer that cannot be restored the call does nothing.
            cmd__restaurar_relacao_Click();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__padrao_fabrica_Click"), kJanela, e);
    }
}

// ---- OK and close -----------------------------------------------------------------

void frm__22_utilitarios::guarda_controles()
{
    guarda_geral();
    guarda_aquisicao();
    guarda_impressao();
    // Storing the visible exam page is enough, because the other types and ears were stored when
    // the operator left them.
    guarda_exame();
    // The transducer list of this tab is not stored: it picks whose corrections the table shows,
    // while the transducer setting comes from the exam panel.
    ftyp_ini_opcoes.sng_gerais_tipo_de_fone_eartone_atraso = float(txt__atraso_eartone->value());
}

// Gathers the controls, checks the corrections, stores, and closes the window, in that order. An
// early return or an exception keeps the window open, and OK can be pressed again after a
// correction.
void frm__22_utilitarios::cmd__ok_Click()
{
    try {
        guarda_controles();
        // Only edited or restored transducers are passed on; those merely looked at stay out.
        opcoes::edicoes_relacao_db alteradas;
        for (const QString& fone : relacoes_alteradas_)
            alteradas[fone] = relacoes_[fone];
        for (const auto& [fone, e] : alteradas) {
            // Gives the first line with an unacceptable correction, or a negative number if there
            // is none.
            const int i = primeira_correcao_invalida(e.linhas);
            if (i >= 0) {
                // Brings the tab, the list and the table to the transducer concerned before the
                // message, since the operator may be looking at another page. The table is filled
                // by hand because setCurrentIndex does not trigger it.
                tab__configuracao->setCurrentIndex(ABA_TRANSDUTORES);
                cbo__fone->setCurrentIndex(cbo__fone->findText(fone));
                mostra_fone(fone);
                platform::MsgBox(res(erro_correcao(e.linhas[size_t(i)].str_NHL)), platform::vbExclamation);
                return;
            }
        }
        // The nHL corrections the panel worked out for its own labels are
        // this window's; the settings keep those of the work window.
        typ__ini confirmada = ftyp_ini_opcoes;
        // Exchanged in a separate copy, so that a refused save leaves the values the panel is
        // using as they were.
        confirmada.sng_gerais_relacao_db_NHL = g_ini.sng_gerais_relacao_db_NHL;
        confirmada.sng_gerais_relacao_db_NHL_mascaramento = g_ini.sng_gerais_relacao_db_NHL_mascaramento;
        if (!confirma_opcoes(confirmada, alteradas))
            return;  // reported; nothing stored, the window stays open with the operator's values
        // Emptied after a successful save, because these edits are no longer pending.
        relacoes_alteradas_.clear();
        // The records module is refreshed only when it is the active one and has set its function.
        if (g_modulo_ativo == 1 && atualizacao_cadastro())
            atualizacao_cadastro()();
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, e);
    }
}

// In Qt both accept and reject end in done, so this one place covers each way of closing. The base
// class hides the window first, and the follow-up work runs after that.
void frm__22_utilitarios::done(int resultado)
{
    QDialog::done(resultado);
    depois_de_fechar();
}
