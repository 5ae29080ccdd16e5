// The acquisition window: building its widgets and layout, captions, opening, activation and closing.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/frm__22_aquisicao_interno.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/lista_exames.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition/trace_view_state.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/intensity.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/carga_painel.h"
#include "parameters/painel_parametros_widget.h"
#include "device/test_tone.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "records/frm__22_cadastro.h"
#include "records/records_logic.h"
#include "records/records_state.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace aquisicao_interno;

namespace {

// Tab indexes count from 0 and exam types from 1, so a tab's type is its index plus one: tab 8 is
// type 9, the EEG, and tab 5 is type 6. The tests for 9 and 6 further down speak of these same two
// tabs.
constexpr int ABA_EEG = 8;
constexpr int ABA_SSP = 5;

// The main toolbar in toolbar order: key, hint, status-bar text, toggle.
// An empty key is a separator.
struct TeclaBarra {
    // The key becomes the action's object name and the argument of tlb__aquisicao_ButtonClick, and
    // the enabled-state tables address the button as "tlb__aquisicao:" plus this text. Changing
    // one here means changing it in those places too. Two values are not buttons: the empty key,
    // and "<roteiros>", which marks where the protocol combo goes.
    const char* key;
    // String-table number of the tooltip; 0 means the entry has none, and the text loader then
    // skips it.
    int dica;
    int descricao;
    bool alternavel;
    QStyle::StandardPixmap icone;
};
// The array order is the order on screen. key_iniciar and key_parar stand side by side because a
// run swaps them: controles_para_aquisicao shows one and hides the other, so the stop key appears
// where the start key was.
const TeclaBarra k_teclas[] = {
    {"key_sair", 110, 190, false, QStyle::SP_DialogCloseButton},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_iniciar", 421, 451, false, QStyle::SP_MediaPlay},
    {"key_parar", 422, 452, false, QStyle::SP_MediaStop},
    {"key_salvar", 423, 453, false, QStyle::SP_DialogSaveButton},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_exame_incluir_esquerdo", 7003, 7013, false, QStyle::SP_ArrowLeft},
    {"key_exame_incluir_direito", 7004, 7014, false, QStyle::SP_ArrowRight},
    {"<roteiros>", 0, 0, false, QStyle::SP_CustomBase},
    {"key_incluir_roteiro", 9026, 534, false, QStyle::SP_FileDialogListView},
    {"key_aquisicao_automatica", 5865, 5866, true, QStyle::SP_BrowserReload},
    {"key_exame_excluir", 425, 455, false, QStyle::SP_TrashIcon},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_utilitarios", 503, 515, false, QStyle::SP_FileDialogDetailedView},
    {"key_filtro_digital", 5061, 5061, true, QStyle::SP_ToolBarHorizontalExtensionButton},
    {"key_sinaliza_pico", 5086, 5086, true, QStyle::SP_TitleBarUnshadeButton},
    {"key_p300_raro_frequente", 8236, 8236, true, QStyle::SP_MediaSeekForward},
    {"key_impedancia", 504, 510, false, QStyle::SP_DriveNetIcon},
    {"key_legenda", 429, 471, false, QStyle::SP_FileDialogInfoView},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_linha_amplitude", 8240, 8240, true, QStyle::SP_TitleBarShadeButton},
    {"key_inverte_sinal", 583, 583, true, QStyle::SP_ArrowUp},
    {"key_bera_analise_diferencas", 505, 516, false, QStyle::SP_FileDialogContentsView},
    {"key_analise_todos", 506, 511, false, QStyle::SP_DialogApplyButton},
    {"key_analise_selecionado", 507, 512, false, QStyle::SP_DialogYesButton},
    {"key_analise_apagar_todas", 508, 513, false, QStyle::SP_DialogResetButton},
    {"key_analise_apagar", 509, 514, false, QStyle::SP_DialogNoButton},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_modulo_cadastro", 101, 457, false, QStyle::SP_DirHomeIcon},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_imprimir", 122, 458, false, QStyle::SP_DriveFDIcon},
    {"", 0, 0, false, QStyle::SP_CustomBase},
    {"key_comprar_acessorios", 9023, 9023, false, QStyle::SP_DriveNetIcon},
    {"key_ultimas_noticias", 9024, 9024, false, QStyle::SP_MessageBoxInformation},
    {"key_agendar_calibracao", 9025, 9025, false, QStyle::SP_BrowserReload},
};

// The object name is what the enabled-state tables use to address a label, so it has to match the
// "lbl__" names there letter by letter.
QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto = QString())
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

} // namespace

namespace aquisicao_interno {

// Turns the text of a time window into milliseconds. "12,5 ms" loses its unit, its comma becomes a
// point because QString::toFloat reads the C locale, and the trimmed "12.5" gives 12.5. Text that
// is not a number, the empty text included, gives 10, so callers get a usable width without
// testing for failure.
float janela_ms(const QString& janela)
{
    QString t = janela;
    t.remove(QStringLiteral("ms"));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float v = t.trimmed().toFloat(&ok);
    return ok ? v : 10.0f;
}

// Paints a widget's background from a colour number with blue in the high byte, so 0xFF0000 is
// blue and 0x0000FF is red. Base is the role that lists and edits paint with and Window the one
// for labels, so setting both serves either kind. A null widget is accepted and ignored.
void define_cor(QWidget* w, int64_t cor)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    const QColor c = platform::vb_color(cor);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // A plain label does not paint its own background; without this the Window colour set above
    // would not show.
    w->setAutoFillBackground(true);
}

} // namespace aquisicao_interno

// The order of the steps matters. The controller exists before the panel widget that takes its
// pointer, and monta_interface has built the left column before hospeda_painel puts the panel into
// it. atualiza_painel is set once the panel widget exists; the ear keys test it before calling it.
frm__22_aquisicao::frm__22_aquisicao(GanchosAquisicao ganchos, QWidget* parent)
    : QWidget(parent), ganchos_(std::move(ganchos))
{
    setObjectName(FORM);
    setWindowTitle(QStringLiteral("Módulo Aquisição"));
    controlador_ = std::make_unique<parametros::ControladorPainel>(painel_, g_ini);
    controlador_->desenha_grade = [this](float janela) { desenha_grade(janela); };
    controlador_->cbo__latencia_Click = [this] {
        // The panel refills the latency list when the time window changes:
        // the window's list shows it before the view reads the range shown.
        mostra_combo_latencia();
        // The hook, when the owner gave one, replaces the redraw instead of adding to it. Without
        // a hook the trace is redrawn here, but not while the selected trace number is 0, which
        // stands for no trace.
        if (ganchos_.cbo__latencia_Click)
            ganchos_.cbo__latencia_Click();
        else if (fbyt_tracado_selecionado > 0)
            redesenha_tracado_selecionado();
    };
    monta_interface();
    liga_execucao();
    // The panel is converted inside the lambda, at the moment of the call, so the test tone is
    // made from the values the panel holds then and not from those at construction. The leading ::
    // picks the free function of that name.
    controlador_->sub__gera_estimulo_teste_raro_freq = [this](const QString& kind, uint8_t tipo) {
        ::sub__gera_estimulo_teste_raro_freq(msc_, tmr_, kind, tipo, parametros::para_painel_aquisicao(painel_),
                                             [this](const QString& t) { lbl__nome_procedimento->setText(t); });
    };
    // The parameter panel; its ear keys are the window's own toolbars beside the trace combo.
    painel_widget_ = new parametros::PainelParametrosWidget(painel_, controlador_.get(), this);
    // The two ear groups are hidden in the panel because the window has its own toolbars for them;
    // left visible, the same choice would appear twice.
    painel_widget_->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_estimular, false);
    painel_widget_->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_visualizar, false);
    connect(painel_widget_, &parametros::PainelParametrosWidget::recomendados_eeg_clicado, this,
            [this] { cmd__seta_configuracoes_padroes_amplificadores_eeg_Click(); });
    hospeda_painel(painel_widget_);
    atualiza_painel = [this] { painel_widget_->atualiza(); };
    liga_amplificadores_eeg();
    instala_vistas_tracados(*this);
    // 15 twips to a pixel: the design size 15240 x 8145 is where the window starts.
    platform::fit_to_screen(this, QSize(15240 / 15, 8145 / 15));
}

// Defaulted here and not in the class body because destroying a unique_ptr needs the complete type
// of what it owns, and this unit has it for the panel's controller.
frm__22_aquisicao::~frm__22_aquisicao() = default;

// Makes a toolbar key without text or tooltip. The two string-table numbers travel with the action
// as dynamic properties, and sub__carrega_controles_aquisicao turns them into texts later. The
// object name is the key by which the rest of the window finds the action.
QAction* frm__22_aquisicao::botao(QToolBar* barra, const QString& key, int dica, int descricao, bool alternavel)
{
    QAction* a = barra->addAction(QString());
    a->setObjectName(key);
    a->setProperty("dica", dica);
    a->setProperty("descricao", descricao);
    a->setCheckable(alternavel);
    return a;
}

// Builds the widgets once, from the constructor, and connects them; the stored state arrives later
// through Form_Load. The object names are part of the contract: findChild, the toolbar lookups and
// the enabled-state tables find controls by them, so a renamed widget silently drops out of those.
void frm__22_aquisicao::monta_interface()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(2);

    // Main toolbar.
    tlb__aquisicao = new QToolBar(this);
    tlb__aquisicao->setObjectName(QStringLiteral("tlb__aquisicao"));
    tlb__aquisicao->setIconSize(QSize(20, 20));
    tlb__aquisicao->installEventFilter(this);
    // Mouse moves are reported without a pressed button only when tracking is on; the event filter
    // needs them to show the status text of the key under the pointer.
    tlb__aquisicao->setMouseTracking(true);
    for (const TeclaBarra& t : k_teclas) {
        const QString key = QString::fromLatin1(t.key);
        // Tested before anything else, since an empty key has no action, icon or connection to
        // make.
        if (key.isEmpty()) {
            tlb__aquisicao->addSeparator();
            continue;
        }
        if (key == QLatin1String("<roteiros>")) {
            dtc__lista_roteiros = new QComboBox(tlb__aquisicao);
            dtc__lista_roteiros->setObjectName(QStringLiteral("dtc__lista_roteiros"));
            dtc__lista_roteiros->setMinimumContentsLength(12);
            dtc__lista_roteiros->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The protocol list starts closed; building it does not fill it.
            dtc__lista_roteiros->setEnabled(false);
            platform::nomear(dtc__lista_roteiros, platform::LoadResString(7016));
            tlb__aquisicao->addWidget(dtc__lista_roteiros);
            continue;
        }
        QAction* a = botao(tlb__aquisicao, key, t.dica, t.descricao, t.alternavel);
        a->setIcon(style()->standardIcon(t.icone));
        // One slot serves the whole toolbar, and the key is captured by value so that each
        // connection keeps its own. The signal used is triggered, which Qt emits when the operator
        // uses the key and not when code calls setChecked; restoring a stored state therefore does
        // not run the commands.
        connect(a, &QAction::triggered, this, [this, key] { tlb__aquisicao_ButtonClick(key); });
        if (key == QLatin1String("key_incluir_roteiro")) {
            auto* menu = new QMenu(this);
            QAction* repete = menu->addAction(QStringLiteral("Repetir Traçado Selecionado"));
            repete->setObjectName(QStringLiteral("key_repete_tracado"));
            connect(repete, &QAction::triggered, this, [this] { tlb__aquisicao_ButtonMenuClick("key_repete_tracado"); });
            a->setMenu(menu);
            // The button exists only after the action is on the toolbar, so it is fetched here.
            // With the split popup mode, a click on the key still runs key_incluir_roteiro, while
            // the arrow beside it opens the menu with the repeat command.
            if (auto* b = qobject_cast<QToolButton*>(tlb__aquisicao->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    raiz->addWidget(tlb__aquisicao);

    corpo_ = new QGridLayout;
    corpo_->setSpacing(3);
    raiz->addLayout(corpo_, 1);

    // Parameter panel column: the panel widget's container and the analysis page.
    fra__configuracao_exame_ = new QFrame(this);
    fra__configuracao_exame_->setObjectName(QStringLiteral("fra__configuracao_exame"));
    layout_painel_ = new QVBoxLayout(fra__configuracao_exame_);
    layout_painel_->setContentsMargins(0, 0, 0, 0);
    // Until the panel widget is hosted the column keeps its place.
    marcador_painel_ = new QWidget(fra__configuracao_exame_);
    marcador_painel_->setObjectName(QStringLiteral("marcador_painel_parametros"));
    marcador_painel_->setMinimumWidth(190);
    layout_painel_->addWidget(marcador_painel_, 1);
    fra__configuracao_analise_ = new QWidget(fra__configuracao_exame_);
    fra__configuracao_analise_->setObjectName(QStringLiteral("fra__configuracao_analise"));
    auto* la = new QVBoxLayout(fra__configuracao_analise_);
    la->setContentsMargins(0, 0, 0, 0);
    tlb__analise_picos = new QToolBar(fra__configuracao_analise_);
    tlb__analise_picos->setObjectName(QStringLiteral("tlb__analise_picos"));
    tlb__analise_picos->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const tipo_exame::BotaoPico& b : tipo_exame::botoes_picos()) {
        QAction* a = botao(tlb__analise_picos, QString::fromLatin1(b.key), b.dica, b.descricao, true);
        // The keys for the peaks are all made here but hidden; the table for an exam type enables
        // peak keys from the list of those visible at that time.
        a->setVisible(false);
    }
    la->addWidget(tlb__analise_picos);
    tlb__analise_medida = new QToolBar(fra__configuracao_analise_);
    tlb__analise_medida->setObjectName(QStringLiteral("tlb__analise_medida"));
    botao(tlb__analise_medida, QStringLiteral("key_amplitude"), 427, 461, true)->setText(QStringLiteral("A"));
    la->addWidget(tlb__analise_medida);
    lbl__obs_tracado = rotulo(fra__configuracao_analise_, QStringLiteral("lbl__obs_tracado"),
                              QStringLiteral("Observação do Traçado"));
    la->addWidget(lbl__obs_tracado);
    txt__obs_tracado = new QPlainTextEdit(fra__configuracao_analise_);
    txt__obs_tracado->setObjectName(QStringLiteral("txt__obs_tracado"));
    txt__obs_tracado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt__obs_tracado->setTabChangesFocus(true);
    // As wide as the column its neighbours give, a few lines high.
    txt__obs_tracado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    txt__obs_tracado->setMinimumHeight(40);
    txt__obs_tracado->setMaximumHeight(80);
    // The filter catches the note losing the focus, which is when txt__obs_tracado_LostFocus runs.
    txt__obs_tracado->installEventFilter(this);
    lbl__obs_tracado->setBuddy(txt__obs_tracado);
    la->addWidget(txt__obs_tracado);
    layout_painel_->addWidget(fra__configuracao_analise_);

    // Signal panel.
    fra__sinal_tipos_exames_ = new QFrame(this);
    fra__sinal_tipos_exames_->setObjectName(QStringLiteral("fra__sinal_tipos_exames"));
    auto* ls = new QVBoxLayout(fra__sinal_tipos_exames_);
    ls->setContentsMargins(2, 2, 2, 2);
    ls->setSpacing(2);
    sst__tipos_exames = new QTabBar(fra__sinal_tipos_exames_);
    sst__tipos_exames->setObjectName(QStringLiteral("sst__tipos_exames"));
    sst__tipos_exames->setExpanding(false);
    sst__tipos_exames->setUsesScrollButtons(true);
    for (const QString& t : tipo_exame::abas_tipos_exames())
        sst__tipos_exames->addTab(t);
    // QTabBar reports just the new index, so the previous one is kept in aba_anterior_ and handed
    // to the handler. It is updated even while silencio_abas_ is on, otherwise the next real
    // change would report a stale tab. The connection comes after the tabs are added because
    // adding the first tab already emits currentChanged, at a point where most of the window is
    // not yet built.
    connect(sst__tipos_exames, &QTabBar::currentChanged, this, [this](int) {
        const int anterior = aba_anterior_;
        aba_anterior_ = sst__tipos_exames->currentIndex();
        if (!silencio_abas_)
            sst__tipos_exames_Click(anterior);
    });
    ls->addWidget(sst__tipos_exames);

    auto* cabecalho = cabecalho_ = new QHBoxLayout;
    lbl__tipo_exame = rotulo(this, QStringLiteral("lbl__tipo_exame"));
    lbl__tipo_exame->setProperty("Tag", 8113);
    QFont f = lbl__tipo_exame->font();
    f.setBold(true);
    lbl__tipo_exame->setFont(f);
    cabecalho->addWidget(lbl__tipo_exame, 1);
    // The caption doubles as the state: "-" means the signal area is enlarged, and resizeEvent
    // reads it to decide whether the area must be fitted again. Changing the caption changes that
    // test.
    cmd__amplia_area_sinal = new QPushButton(QStringLiteral("+"), this);
    cmd__amplia_area_sinal->setObjectName(QStringLiteral("cmd__amplia_area_sinal"));
    cmd__amplia_area_sinal->setFixedWidth(24);
    // Its caption is "+" or "-": the name says what it does.
    cmd__amplia_area_sinal->setAccessibleName(platform::LoadResString(9298));
    connect(cmd__amplia_area_sinal, &QPushButton::clicked, this, [this] { cmd__amplia_area_sinal_Click(); });
    cabecalho->addWidget(cmd__amplia_area_sinal);
    ls->addLayout(cabecalho);

    auto* escolha = escolha_ = new QHBoxLayout;
    lbl__exame = rotulo(this, QStringLiteral("lbl__exame"), QStringLiteral("Traçado:"));
    escolha->addWidget(lbl__exame);
    cbo__tracados = new QComboBox(this);
    cbo__tracados->setObjectName(QStringLiteral("cbo__tracados"));
    cbo__tracados->setMinimumContentsLength(3);
    cbo__tracados->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // This signal also fires when code fills or clears the list. silencio_tracados_ lets such code
    // work without selecting a trace at each step, and the test on i leaves out the -1 that an
    // emptied list reports.
    connect(cbo__tracados, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!silencio_tracados_ && i >= 0)
            cbo__tracados_Click();
    });
    lbl__exame->setBuddy(cbo__tracados);
    platform::nomear_pela_legenda(cbo__tracados, lbl__exame->text());
    escolha->addWidget(cbo__tracados);
    // The acquired-exam indicator: shown while the chosen trace holds a signal.
    pic__possui_exame_aquisitado = new QLabel(this);
    pic__possui_exame_aquisitado->setObjectName(QStringLiteral("pic__possui_exame_aquisitado"));
    pic__possui_exame_aquisitado->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    // Hidden until a trace with a signal is chosen; the table for the module hides it as well.
    pic__possui_exame_aquisitado->setVisible(false);
    escolha->addWidget(pic__possui_exame_aquisitado);
    lbl__ouvido = rotulo(this, QStringLiteral("lbl__ouvido"), QStringLiteral("Orelha:"));
    escolha->addWidget(lbl__ouvido);
    tlb__ouvido_estimular = new QToolBar(this);
    tlb__ouvido_estimular->setObjectName(QStringLiteral("tlb__ouvido_estimular"));
    tlb__ouvido_estimular->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tuple holds key, tooltip number, status-text number and caption. The caption is set at
    // once, so the text loader, which fills in captions that are still empty, leaves "E" and "D"
    // as they are.
    for (auto [k, d, s, t] : {std::tuple{"key_esquerdo", 428, 460, "E"}, std::tuple{"key_direito", 427, 461, "D"}}) {
        const QString key = QString::fromLatin1(k);
        QAction* a = botao(tlb__ouvido_estimular, key, d, s, true);
        a->setText(QString::fromLatin1(t));
        connect(a, &QAction::triggered, this, [this, key, a] {
            // The panel's ear logic (masking, calibrated maxima) works on the record.
            const bool e = key == QLatin1String("key_esquerdo") ? a->isChecked() : painel_.key_esquerdo;
            const bool d = key == QLatin1String("key_direito") ? a->isChecked() : painel_.key_direito;
            painel_.definir_ouvidos(e, d);
            controlador_->tlb__ouvido_estimular_ButtonClick(key);
            if (atualiza_painel)
                atualiza_painel();
        });
    }
    escolha->addWidget(tlb__ouvido_estimular);
    // Three pairs of keys read "E" and "D" in this window (this one, the
    // shown ears, the channel in analysis): each is named by its group.
    platform::nomear_teclas_pelo_grupo(tlb__ouvido_estimular, platform::LoadResString(138));
    lbl__ver = rotulo(this, QStringLiteral("lbl__ver"), QStringLiteral("Ver:"));
    escolha->addWidget(lbl__ver);
    tlb__ouvido_visualizar = new QToolBar(this);
    tlb__ouvido_visualizar->setObjectName(QStringLiteral("tlb__ouvido_visualizar"));
    tlb__ouvido_visualizar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlb__ouvido_visualizar->installEventFilter(this);
    tlb__ouvido_visualizar->setMouseTracking(true);
    for (auto [k, d, s, t] :
         {std::tuple{"key_esquerdo_ver", 430, 472, "E"}, std::tuple{"key_direito_ver", 431, 450, "D"}}) {
        QAction* a = botao(tlb__ouvido_visualizar, QString::fromLatin1(k), d, s, true);
        a->setText(QString::fromLatin1(t));
        // Both ears are shown at first. A stored state may change this later in restaura_estado.
        a->setChecked(true);
        // Both keys are read at each click, whichever was pressed, and copied to the run's state
        // and to the panel record, so the two cannot disagree about the ears shown. The redraw
        // comes last because it has to follow the new choice.
        connect(a, &QAction::triggered, this, [this] {
            execucao_.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
            execucao_.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
            painel_.key_esquerdo_ver = execucao_.key_esquerdo_ver;
            painel_.key_direito_ver = execucao_.key_direito_ver;
            redesenha_tracado_selecionado();
        });
    }
    escolha->addWidget(tlb__ouvido_visualizar);
    platform::nomear_teclas_pelo_grupo(tlb__ouvido_visualizar, platform::LoadResString(8217));
    // Both ear keys stay on screen at the 800 layout, never folded into
    // the toolbar's overflow arrow.
    for (QToolBar* t : {tlb__ouvido_estimular, tlb__ouvido_visualizar})
        t->setMinimumWidth(t->sizeHint().width());
    escolha->addStretch(1);
    ls->addLayout(escolha);

    // Two pages share the signal area: the evoked-potential page is added first and gets index 0,
    // the EEG page gets index 1. Code that switches by index relies on this order.
    paginas_sinal_ = new QStackedWidget(this);
    // Evoked-potential page.
    auto* pag_pe = new QWidget(paginas_sinal_);
    auto* lp = new QGridLayout(pag_pe);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(2);
    cbo__amplitudes = new QComboBox(pag_pe);
    cbo__amplitudes->setObjectName(QStringLiteral("cbo__amplitudes"));
    platform::nomear(cbo__amplitudes, platform::LoadResString(9299));
    // activated fires when the operator picks an entry and not when code sets the index, so
    // loading a trace's stored scale does not call the hook or start a redraw from here. A hook,
    // if given, replaces the plain redraw.
    connect(cbo__amplitudes, &QComboBox::activated, this, [this](int i) {
        execucao_.cbo__amplitudes = cbo__amplitudes->itemText(i);
        if (ganchos_.cbo__amplitudes_Click)
            ganchos_.cbo__amplitudes_Click();
        else
            redesenha_tracado_selecionado();
    });
    // Whoever selects a scale (the operator, a trace's stored view, the run),
    // the label beside the list reads it.
    connect(cbo__amplitudes, &QComboBox::currentIndexChanged, this, [this] { mostra_amplitude_tracado(); });
    lp->addWidget(cbo__amplitudes, 0, 0);
    lbl__amplitude_tracado = rotulo(pag_pe, QStringLiteral("lbl__amplitude_tracado"), QStringLiteral("Amplitude:"));
    lp->addWidget(lbl__amplitude_tracado, 0, 1, Qt::AlignRight);
    lbl__amplitude_tracado_valor = rotulo(pag_pe, QStringLiteral("lbl__amplitude_tracado_valor"));
    lp->addWidget(lbl__amplitude_tracado_valor, 0, 2);
    lbl__coordenada = rotulo(pag_pe, QStringLiteral("lbl__coordenada"));
    lbl__coordenada->setFrameShape(QFrame::Box);
    lbl__coordenada->setAlignment(Qt::AlignCenter);
    lbl__coordenada->setMinimumWidth(90);
    lp->addWidget(lbl__coordenada, 0, 3, Qt::AlignRight);
    pic__sinal = new PictureWidget(pag_pe, 456, 393);
    pic__sinal->setObjectName(QStringLiteral("pic__sinal"));
    // At a new size the picture is set up again before the selected trace is drawn. Drawing first
    // would use the set-up made for the old size.
    connect(pic__sinal, &PictureWidget::redimensionada, this, [this] {
        gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
        redesenha_tracado_selecionado();
    });
    lp->addWidget(pic__sinal, 1, 0, 1, 4);
    lp->setRowStretch(1, 1);
    lp->setColumnStretch(2, 1);
    cmd__exportar = new QPushButton(QStringLiteral("Exportar Sinal"), pag_pe);
    cmd__exportar->setObjectName(QStringLiteral("cmd__exportar"));
    // Stays hidden unless Form_Load finds g_boo_exportar_sinais on.
    cmd__exportar->setVisible(false);
    lp->addWidget(cmd__exportar, 2, 0, 1, 2, Qt::AlignLeft);
    cbo__latencia = new QComboBox(pag_pe);
    cbo__latencia->setObjectName(QStringLiteral("cbo__latencia"));
    platform::nomear(cbo__latencia, platform::LoadResString(8704));
    // The window's list mirrors the latency list of the panel record. The operator's choice is
    // passed to the record and not acted on here, so the record stays the one place that holds the
    // range; the index works for both because mostra_combo_latencia shows the panel's own list.
    connect(cbo__latencia, &QComboBox::activated, this, [this](int i) {
        painel_.selecionar(painel_.cbo__latencia, i);
    });
    lp->addWidget(cbo__latencia, 2, 3, Qt::AlignRight);
    paginas_sinal_->addWidget(pag_pe);
    // EEG page.
    auto* pag_eeg = new QWidget(paginas_sinal_);
    auto* le = new QVBoxLayout(pag_eeg);
    le->setContentsMargins(0, 0, 0, 0);
    pic__eeg = new PictureWidget(pag_eeg, 590, 457);
    pic__eeg->setObjectName(QStringLiteral("pic__eeg"));
    // A resize redraws the stored recording from the second at which the scroll bar stands. It is
    // skipped for the other exam types, whose page this is not, and during an EEG acquisition,
    // when a stored screen would be drawn over the running signal.
    connect(pic__eeg, &PictureWidget::redimensionada, this, [this] {
        if (g_tipo_exame == 9 && !fboo_EEG_fazendo_aquisicao())
            desenha_eeg_armazenado(hsb__sinal_eeg->value());
    });
    le->addWidget(pic__eeg, 1);
    auto* linha_eeg = new QHBoxLayout;
    hsb__sinal_eeg = new QScrollBar(Qt::Horizontal, pag_eeg);
    hsb__sinal_eeg->setObjectName(QStringLiteral("hsb__sinal_eeg"));
    hsb__sinal_eeg->setAccessibleName(platform::LoadResString(9296));
    // valueChanged fires for the operator and for code that sets the bar alike, so moving the bar
    // from code is enough to show another stretch of the recording.
    connect(hsb__sinal_eeg, &QScrollBar::valueChanged, this, [this] { hsb__sinal_eeg_Change(); });
    linha_eeg->addWidget(hsb__sinal_eeg, 1);
    lbl__valor_duracao_eeg = rotulo(pag_eeg, QStringLiteral("lbl__valor_duracao_eeg"));
    linha_eeg->addWidget(lbl__valor_duracao_eeg);
    le->addLayout(linha_eeg);
    paginas_sinal_->addWidget(pag_eeg);
    ls->addWidget(paginas_sinal_, 1);

    // Results panel.
    fra__resultados_analises_ = new QGroupBox(this);
    fra__resultados_analises_->setObjectName(QStringLiteral("fra__resultados_analises"));
    auto* lr = new QVBoxLayout(fra__resultados_analises_);
    lr->setContentsMargins(2, 2, 2, 2);
    auto* crit = new QHBoxLayout;
    cbo__qualificacao = new QComboBox(fra__resultados_analises_);
    cbo__qualificacao->setObjectName(QStringLiteral("cbo__qualificacao"));
    platform::nomear(cbo__qualificacao, platform::LoadResString(7050));
    // The entry stands for no criterion chosen, so the list has something to show before the hook
    // combo_qualificacao fills it.
    cbo__qualificacao->addItem(QStringLiteral("---"));
    cbo__qualificacao->setMinimumContentsLength(10);
    cbo__qualificacao->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    crit->addWidget(cbo__qualificacao, 1);
    cmd__ok_analisar = new QPushButton(QStringLiteral("OK"), fra__resultados_analises_);
    cmd__ok_analisar->setObjectName(QStringLiteral("cmd__ok_analisar"));
    cmd__ok_analisar->setFixedWidth(32);
    crit->addWidget(cmd__ok_analisar);
    lr->addLayout(crit);
    pic__resultados = new PictureWidget(fra__resultados_analises_, 240, 243);
    pic__resultados->setObjectName(QStringLiteral("pic__resultados"));
    // Not much narrower than its 800-layout design (3550 twips, 236
    // pixels): from 224 the table's eight-character cells hold a
    // three-figure latency ("312,44ms") at its readable size, and the
    // signal column keeps its own minimum beside it.
    pic__resultados->setMinimumWidth(224);
    lr->addWidget(pic__resultados, 1);

    fra__status_aquisicao = new QFrame(fra__resultados_analises_);
    fra__status_aquisicao->setObjectName(QStringLiteral("fra__status_aquisicao"));
    fra__status_aquisicao->setFrameShape(QFrame::StyledPanel);
    // The counters' small font ("Verdana" 6.75 pt maps to DejaVu Sans).
    fra__status_aquisicao->setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    auto* lc = new QGridLayout(fra__status_aquisicao);
    lc->setContentsMargins(3, 2, 3, 2);
    lc->setVerticalSpacing(1);
    lc->setHorizontalSpacing(4);
    // Makes the value labels of the counters: right-aligned and in dark red, to set them apart
    // from their captions. They are created under the status frame, which is why the rare-tone
    // values below have to be moved to another parent.
    auto valor = [&](const char* nome) {
        QLabel* l = rotulo(fra__status_aquisicao, QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
        l->setPalette(pal);
        return l;
    };
    QLabel* legenda_gerados = rotulo(fra__status_aquisicao, "lbl__estimulos_gerados", "Estímulos Gerados:");
    lc->addWidget(legenda_gerados, 0, 0);
    lbl__estimulos_gerados2 = valor("lbl__estimulos_gerados2");
    lc->addWidget(lbl__estimulos_gerados2, 0, 1, 1, 3);
    // Each bar is read by the caption above it: two unnamed bars sound alike.
    prg__estimulos_gerados = new QProgressBar(fra__status_aquisicao);
    prg__estimulos_gerados->setObjectName(QStringLiteral("prg__estimulos_gerados"));
    platform::nomear_pela_legenda(prg__estimulos_gerados, legenda_gerados->text());
    // The bar's own percentage is switched off; the count is read in the label beside the caption.
    prg__estimulos_gerados->setTextVisible(false);
    prg__estimulos_gerados->setMaximumHeight(12);
    lc->addWidget(prg__estimulos_gerados, 1, 0, 1, 4);
    QLabel* legenda_promediados =
        rotulo(fra__status_aquisicao, "lbl__estimulos_promediados", "Estímulos Promediados:");
    lc->addWidget(legenda_promediados, 2, 0);
    lbl__estimulos_promediados2 = valor("lbl__estimulos_promediados2");
    lc->addWidget(lbl__estimulos_promediados2, 2, 1, 1, 3);
    prg__estimulos_promediados = new QProgressBar(fra__status_aquisicao);
    prg__estimulos_promediados->setObjectName(QStringLiteral("prg__estimulos_promediados"));
    platform::nomear_pela_legenda(prg__estimulos_promediados, legenda_promediados->text());
    prg__estimulos_promediados->setTextVisible(false);
    prg__estimulos_promediados->setMaximumHeight(12);
    lc->addWidget(prg__estimulos_promediados, 3, 0, 1, 4);
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__duracao_exame", "Dur. Exame:"), 4, 0);
    lbl__duracao_exame2 = valor("lbl__duracao_exame2");
    lc->addWidget(lbl__duracao_exame2, 4, 1);
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__rejeitados", "Rej:"), 4, 2);
    lbl__valor_rejeitados = valor("lbl__valor_rejeitados");
    lc->addWidget(lbl__valor_rejeitados, 4, 3);
    // The counters of the rare tones have their own container, so the rows can be shown or hidden
    // as one widget without touching the common counters above.
    linhas_raras_ = new QWidget(fra__status_aquisicao);
    auto* lrr = new QGridLayout(linhas_raras_);
    lrr->setContentsMargins(0, 0, 0, 0);
    lrr->setVerticalSpacing(1);
    lrr->addWidget(rotulo(linhas_raras_, "lbl__estimulos_raros_gerados", "Raros Gerados:"), 0, 0);
    lbl__estimulos_raros_gerados2 = valor("lbl__estimulos_raros_gerados2");
    // valor() made the label a child of the status frame; it has to belong to linhas_raras_ to be
    // hidden and shown with the other rare-tone rows.
    lbl__estimulos_raros_gerados2->setParent(linhas_raras_);
    lrr->addWidget(lbl__estimulos_raros_gerados2, 0, 1);
    lrr->addWidget(rotulo(linhas_raras_, "lbl__rejeitados_raros", "Rej:"), 0, 2);
    lbl__valor_raros_rejeitados = valor("lbl__valor_raros_rejeitados");
    lbl__valor_raros_rejeitados->setParent(linhas_raras_);
    lrr->addWidget(lbl__valor_raros_rejeitados, 0, 3);
    lrr->addWidget(rotulo(linhas_raras_, "lbl__estimulos_raros_promediados", "Raros Promediados:"), 1, 0);
    lbl__estimulos_raros_promediados2 = valor("lbl__estimulos_raros_promediados2");
    lbl__estimulos_raros_promediados2->setParent(linhas_raras_);
    lrr->addWidget(lbl__estimulos_raros_promediados2, 1, 1);
    lc->addWidget(linhas_raras_, 5, 0, 1, 4);
    lr->addWidget(fra__status_aquisicao);

    fra__status_exame_aquisitado = new QFrame(fra__resultados_analises_);
    fra__status_exame_aquisitado->setObjectName(QStringLiteral("fra__status_exame_aquisitado"));
    auto* lx = new QVBoxLayout(fra__status_exame_aquisitado);
    lx->setContentsMargins(3, 0, 3, 0);
    lx->addWidget(rotulo(fra__status_exame_aquisitado, "lbl__procedimentos_efetuados", "Procedimento:"));
    lbl__nome_procedimento = rotulo(fra__status_exame_aquisitado, QStringLiteral("lbl__nome_procedimento"));
    lbl__nome_procedimento->setWordWrap(true);
    lx->addWidget(lbl__nome_procedimento);
    lr->addWidget(fra__status_exame_aquisitado);

    fra__Calibrador = new QGroupBox(QStringLiteral("Modo Ajustar "), fra__resultados_analises_);
    fra__Calibrador->setObjectName(QStringLiteral("fra__Calibrador"));
    auto* lk = new QHBoxLayout(fra__Calibrador);
    txt__ajustar_ouvido_esquerdo = rotulo(fra__Calibrador, QStringLiteral("txt__ajustar_ouvido_esquerdo"), "0");
    txt__ajustar_ouvido_direito = rotulo(fra__Calibrador, QStringLiteral("txt__ajustar_ouvido_direito"), "0");
    for (auto [l, cor] : {std::pair{txt__ajustar_ouvido_esquerdo, 0xFF0000}, std::pair{txt__ajustar_ouvido_direito, 0x0000FF}}) {
        // The background is set before the palette is read back below, so the copy that receives
        // the white text already holds the blue or red background. Taking the copy first and
        // setting it afterwards would undo the colour.
        define_cor(l, cor);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
        QFont fb = l->font();
        fb.setBold(true);
        fb.setPointSize(12);
        l->setFont(fb);
        l->setAlignment(Qt::AlignCenter);
        lk->addWidget(l);
    }
    // Hidden until Form_Load sets it by g_boo_modo_ajuste.
    fra__Calibrador->setVisible(false);
    lr->addWidget(fra__Calibrador);

    // Trace list.
    fra__lista_exames = new QGroupBox(QStringLiteral("Lista de traçados com sinal aquisitado"), this);
    fra__lista_exames->setObjectName(QStringLiteral("fra__lista_exames"));
    auto* ll = new QVBoxLayout(fra__lista_exames);
    ll->setContentsMargins(2, 2, 2, 2);
    lsv__exames = new QTreeWidget(fra__lista_exames);
    lsv__exames->setObjectName(QStringLiteral("lsv__exames"));
    lsv__exames->setAccessibleName(platform::nome_da_legenda(fra__lista_exames->title()));
    lsv__exames->setRootIsDecorated(false);
    lsv__exames->setColumnCount(3);
    lsv__exames->setHeaderLabels({QStringLiteral("    Traçado:"), QStringLiteral("J.T"), QStringLiteral("Propriedades")});
    lsv__exames->setMinimumHeight(60);
    // A double click makes the row's trace the selected one, never while
    // an acquisition runs.
    connect(lsv__exames, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
        // The event may carry no item, and a run must keep the trace it is recording, so both
        // cases end here.
        if (!it || lsv__exames->topLevelItemCount() == 0 || fboo_fazendo_aquisicao())
            return;
        // The row's text is reduced to its trace number, and the selection then goes through the
        // trace combo by text. The list thus has no selection path of its own: choosing a row and
        // choosing in the combo come to the same thing.
        seleciona_tracado_por_texto(QString::number(gfun__codigo_do_item(it->text(0))));
    });
    lsv__exames->header()->setSectionsClickable(true);
    // Qt counts header sections from 0 and lsv__exames_ColumnClick counts columns from 1, hence
    // the i + 1 below: a click on "J.T", section 1, arrives as column 2.
    connect(lsv__exames->header(), &QHeaderView::sectionClicked, this,
            [this](int i) { lsv__exames_ColumnClick(i + 1); });
    ll->addWidget(lsv__exames);

    // The parameter column spans both rows at the left; signal and results share the top row, and
    // the trace list lies under those two. Column 0 has no stretch, so extra width is split 3 to 2
    // between signal and results, and extra height 3 to 1 between the top row and the list.
    corpo_->addWidget(fra__configuracao_exame_, 0, 0, 2, 1);
    corpo_->addWidget(fra__sinal_tipos_exames_, 0, 1);
    corpo_->addWidget(fra__resultados_analises_, 0, 2);
    corpo_->addWidget(fra__lista_exames, 1, 1, 1, 2);
    corpo_->setColumnStretch(1, 3);
    corpo_->setColumnStretch(2, 2);
    corpo_->setRowStretch(0, 3);
    corpo_->setRowStretch(1, 1);

    for (QString n : {"cbo__amplitudes", "cbo__latencia", "cbo__tracados", "lsv__exames"})
        if (QWidget* w = findChild<QWidget*>(n)) {
            // These widgets explain themselves in the status bar through eventFilter, which writes
            // their tooltip when the pointer enters or moves over them.
            w->installEventFilter(this);
            w->setMouseTracking(true);
        }
}

// Puts the parameter panel where the place holder stood and moves the analysis page into the
// panel's tabs. A null panel changes nothing. The place holder's pointer is cleared after its
// removal, so a later call does not remove it twice.
void frm__22_aquisicao::hospeda_painel(QWidget* painel_widget)
{
    if (!painel_widget)
        return;
    if (marcador_painel_) {
        layout_painel_->removeWidget(marcador_painel_);
        // Deleted when control returns to the event loop, so events still pending for it do not
        // meet a destroyed widget.
        marcador_painel_->deleteLater();
        marcador_painel_ = nullptr;
    }
    painel_widget->setParent(fra__configuracao_exame_);
    layout_painel_->insertWidget(0, painel_widget, 1);
    // Without a tab control of this name the analysis page simply stays below the panel in the
    // column.
    if (auto* abas = painel_widget->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"))) {
        layout_painel_->removeWidget(fra__configuracao_analise_);
        // Tabs from index 3 on are taken off so that the analysis page lands at index 3, the tab
        // that controles_para_aquisicao opens and closes. With five tabs, the loop removes index 3
        // twice and leaves 0 to 2. removeTab does not delete the page widgets; they stay with the
        // panel.
        while (abas->count() > 3)
            abas->removeTab(3);
        abas->addTab(fra__configuracao_analise_, QStringLiteral("Análise"));
    }
}

// Fills in the texts that monta_interface left out: tooltips, status texts, captions and the fixed
// lists. Each call connects the hovered signals again, so it belongs to the one load of the
// window. An exception ends the loading at that point and is reported, leaving the texts already
// set in place.
void frm__22_aquisicao::sub__carrega_controles_aquisicao()
{
    try {
        // Turns the stored string-table numbers of a toolbar's keys into texts. Separators and the
        // embedded protocol list have no object name to go by and are passed over. The flag asks
        // for keys without both texts to be disabled, which is used for the peak keys alone.
        auto textos = [](QToolBar* barra, bool desabilita_sem_texto) {
            for (QAction* a : barra->actions()) {
                if (a->isSeparator() || a->objectName().isEmpty())
                    continue;
                const int d = a->property("dica").toInt();
                const int s = a->property("descricao").toInt();
                if (d)
                    a->setToolTip(platform::LoadResString(d));
                if (s)
                    a->setStatusTip(platform::LoadResString(s));
                // On a text-only toolbar, a key without a caption gets the last word of its
                // tooltip: a tooltip "Marcar onda V" would give "V". A one-word tooltip is used
                // whole.
                if (barra->toolButtonStyle() == Qt::ToolButtonTextOnly && a->text().isEmpty() && d)
                    a->setText(platform::LoadResString(d).section(QLatin1Char(' '), -1));
                if (desabilita_sem_texto && (!d || !s))
                    a->setEnabled(false);
            }
        };
        textos(tlb__aquisicao, false);
        // The main toolbar shows icons, so this text is not drawn on the keys; it gives each
        // action a name to go by instead of an empty one.
        for (QAction* a : tlb__aquisicao->actions())
            if (!a->isSeparator())
                a->setText(a->toolTip());
        textos(tlb__ouvido_estimular, false);
        textos(tlb__ouvido_visualizar, false);
        textos(tlb__analise_picos, true);
        // A key under the pointer takes the pointer's moves from its toolbar,
        // so its status-bar text is written when the key is entered.
        for (QToolBar* barra : {tlb__aquisicao, tlb__ouvido_estimular, tlb__ouvido_visualizar})
            for (QAction* a : barra->actions())
                if (!a->isSeparator() && !a->objectName().isEmpty())
                    connect(a, &QAction::hovered, this, [this, a] {
                        // A key without a status text writes the window title, so the text of the
                        // key visited before does not stay on the status bar.
                        if (ganchos_.escrever_dica)
                            ganchos_.escrever_dica(a->statusTip().isEmpty() ? windowTitle() : a->statusTip());
                    });
        cbo__amplitudes->clear();
        cbo__amplitudes->addItems(textos_fundo_escala_visualizacao());
        // Adding items to an empty combo selects the first one. Going back to -1 shows that no
        // scale has been chosen yet, instead of suggesting the first.
        cbo__amplitudes->setCurrentIndex(-1);
        cbo__qualificacao->setToolTip(platform::LoadResString(5549));
        cbo__latencia->setToolTip(platform::LoadResString(8704));
        cbo__tracados->setToolTip(platform::LoadResString(9007));
        cbo__amplitudes->setToolTip(platform::LoadResString(9008));
        // Transducer names from the dB relations, each once.
        QStringList fones;
        gfun__carrega_nome_fones(fones);
        // The names are added behind those already in the panel's list; the test against the list
        // also catches a name that occurs twice among the new ones.
        for (const QString& f : fones)
            if (!painel_.cbo__tipo_de_fone.itens.contains(f))
                painel_.cbo__tipo_de_fone.itens << f;
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__carrega_controles_aquisicao"), e);
    }
}

// Prepares the window for its first use: adjustment and export controls by the global flags,
// texts, panel lists, settings, then the activation. The lists come before the stored values that
// are selected in them.
void frm__22_aquisicao::Form_Load()
{
    try {
        cmd__exportar->setVisible(g_boo_exportar_sinais);
        g_sng_fator_latencia = 1;
        fra__Calibrador->setVisible(g_boo_modo_ajuste);
        execucao_.fra__Calibrador_visivel = g_boo_modo_ajuste;
        sub__carrega_controles_aquisicao();
        gsub__carrega_conteudo_combos_configuracao_exame(painel_);
        // Done after the lists are loaded, since the stored transducer is chosen by its text. An
        // empty setting leaves the selection as the loading made it.
        if (!g_ini.str_gerais_tipo_de_fone.isEmpty())
            painel_.definir_texto(painel_.cbo__tipo_de_fone, g_ini.str_gerais_tipo_de_fone);
        if (QAction* a = tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))) {
            a->setChecked(false);
            a->setEnabled(false);
        }
        // The key starts pressed when the setting is exactly "SIM"; another value, the empty one
        // included, leaves it up. setChecked does not emit triggered, so the key's command does
        // not run here.
        tecla("key_linha_amplitude")->setChecked(g_ini.str_aquisicao_linha_amplitude == QLatin1String("SIM"));
        // Cleared just before the call, because Form_Activate returns at once while the flag is
        // set.
        fboo_janela_ativada = false;
        Form_Activate();
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Load"), e);
    }
}

// Runs its work once per load: the flag stops repeated activations from reloading the exam and
// losing the operator's place. The flag is set as the last step, so an exception that reaches this
// function leaves it clear and the next activation tries again.
void frm__22_aquisicao::Form_Activate()
{
    if (fboo_janela_ativada)
        return;
    try {
        // Comes first because it chooses the tab from which the exam type below is read; the hooks
        // and the layout then work for that type.
        sub__carrega_modulo_aquisicao(g_lng_id_indice_consulta);
        // The tab shown is now the remembered type (BERA when none): the
        // switch already ran for it.
        const uint8_t tipo = uint8_t(sst__tipos_exames->currentIndex() + 1);
        g_tipo_exame = tipo;
        if (ganchos_.situacao_amplitude)
            ganchos_.situacao_amplitude();
        // The hooks are optional, so the window also works without an owner that supplies them;
        // each is tested before use.
        if (ganchos_.carrega_limites)
            ganchos_.carrega_limites(0);
        if (ganchos_.combo_qualificacao) {
            ganchos_.combo_qualificacao(0, 1, true);
            // The reloaded list shows the criterion of the trace the view
            // state chose, not "---" beside an analysed trace.
            mostra_criterio_do_tracado();
        }
        setWindowTitle(platform::LoadResString(1));
        // The layout depends on both the class of the screen width and the exam type, which is why
        // it is arranged after the type is known.
        classe_tela_ = platform::classe_tela(platform::largura_tela());
        sub__monta_tela_aquisicao(classe_tela_, g_tipo_exame);
        // 2 marks this window as the active module; sub__key_modulo_cadastro sets 1 on the way
        // back to the records.
        g_modulo_ativo = 2;
        fboo_janela_ativada = true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Activate"), e);
    }
}

// Decides which exam tabs are open, reads the type last used in the consultation and opens its
// tab. It catches its own exceptions, so Form_Activate carries on with whatever tab is then shown.
void frm__22_aquisicao::sub__carrega_modulo_aquisicao(int32_t lng_id_indice_consulta)
{
    try {
        // The stored set covers the first eight tabs, indexes 0 to 7. Without a stored set, those
        // eight are open except ABA_SSP.
        const std::optional<std::array<bool, 8>> abas = gsub__carrega_abas_exames(QStringLiteral("TabEnabled"));
        for (int k = 0; k < 8; ++k)
            sst__tipos_exames->setTabEnabled(k, abas ? (*abas)[size_t(k)] : k != ABA_SSP);
        // The EEG is tab 8, beyond the stored set of eight, so it is opened separately.
        sst__tipos_exames->setTabEnabled(ABA_EEG, true);
        // Hidden whatever the stored set says; this is also why a remembered type 6 is turned into
        // 1 below.
        sst__tipos_exames->setTabVisible(ABA_SSP, false);

        // A consultation whose remembered type is NULL or 0 (every one the
        // records window creates) opens on BERA without a message.
        int ultimo = 0;
        {
            QSqlQuery q(database::cnt_banco());
            q.prepare(QStringLiteral("SELECT Id_Ultimo_Tipo_Exame FROM Consulta WHERE id_indice_consulta = ?"));
            q.addBindValue(lng_id_indice_consulta);
            // A failed query, a missing row and a NULL all leave the value at 0, which the next
            // test turns into type 1.
            if (q.exec() && q.next() && !q.value(0).isNull())
                ultimo = q.value(0).toInt();
        }
        // Accepts 1 to 9 without 6, and only if the tab is open: a stored 3 opens tab 2 if it is
        // enabled, while 0, 6 and 12 all fall back to 1, the BERA.
        if (ultimo < 1 || ultimo > 9 || ultimo == 6 || !sst__tipos_exames->isTabEnabled(ultimo - 1))
            ultimo = 1;
        // The tab is changed in silence and the handler is then called directly. setCurrentIndex
        // emits nothing when the tab is already the current one, so relying on the signal would
        // skip the loading for a window already on that tab; leaving both active would run it
        // twice otherwise.
        silencio_abas_ = true;
        sst__tipos_exames->setCurrentIndex(ultimo - 1);
        // Set by hand for the same case: without a signal the connection does not update it.
        aba_anterior_ = ultimo - 1;
        silencio_abas_ = false;
        // The previous tab passed is the tab itself, as there is no earlier exam type to leave
        // when a consultation is opened.
        sst__tipos_exames_Click(ultimo - 1);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__carrega_modulo_aquisicao"), e);
    }
}

// The first column of the trace list, in the order of the rows. Together with the check marks from
// controles_estado, which walks the rows in the same order, it describes the list that is stored.
QStringList frm__22_aquisicao::textos_lista() const
{
    QStringList r;
    for (int i = 0; i < lsv__exames->topLevelItemCount(); ++i)
        r << lsv__exames->topLevelItem(i)->text(0);
    return r;
}

// Takes a snapshot of the controls that make up the stored view and changes nothing. The shown
// ears come from the toolbar, the stimulated ears from the panel record, which is where their key
// handler puts them.
estado_controles_aquisicao frm__22_aquisicao::controles_estado() const
{
    estado_controles_aquisicao c;
    for (int i = 0; i < lsv__exames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lsv__exames->topLevelItem(i);
        c.lsv__exames.push_back({it->text(0), it->checkState(0) == Qt::Checked});
    }
    c.cbo__tracados = cbo__tracados->currentText();
    c.cbo__amplitudes = cbo__amplitudes->currentText();
    c.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    c.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    c.key_filtro_digital = pressionada("key_filtro_digital");
    c.key_p300_raro_frequente = pressionada("key_p300_raro_frequente");
    c.key_sinaliza_pico = pressionada("key_sinaliza_pico");
    c.key_esquerdo = painel_.key_esquerdo;
    c.key_direito = painel_.key_direito;
    return c;
}

// Copies the present view into g_ondas, in memory only; grava_estado is the one that also writes
// to the database. The call below needs its leading ::, since the plain name would find this
// member and call itself.
void frm__22_aquisicao::sub__estado_aquisicao_atualizar_type_ondas()
{
    // The trace table serves types 1 to 8; the EEG, type 9, has no entry in it. A table without
    // dimensions has no place to write to.
    if (g_tipo_exame < 1 || g_tipo_exame > 8 || !g_ondas.dimensionada())
        return;
    ::sub__estado_aquisicao_atualizar_type_ondas(controles_estado(), g_tipo_exame, g_ondas);
}

// Saves the view of one exam type: the controls go into g_ondas first, and the database is then
// written from there, so reversing the two would store the view before the last changes. Type 9 is
// turned away here; the callers that leave the module store the EEG themselves, with trace 0 and
// an empty list.
void frm__22_aquisicao::grava_estado(uint8_t tipo)
{
    if (tipo < 1 || tipo > 8 || !g_ondas.dimensionada())
        return;
    ::sub__estado_aquisicao_atualizar_type_ondas(controles_estado(), tipo, g_ondas);
    sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, tipo, fbyt_tracado_selecionado,
                                    textos_lista(), g_ondas);
}

// Brings back the stored view of an exam type. The rows are passed unchecked with their texts, and
// the result says which marks, keys, enabled state and trace to apply. The keys come as optional
// values: one that is not stored leaves its key as it stands.
void frm__22_aquisicao::restaura_estado(uint8_t tipo)
{
    estado_controles_aquisicao c;
    for (int i = 0; i < lsv__exames->topLevelItemCount(); ++i)
        c.lsv__exames.push_back({lsv__exames->topLevelItem(i)->text(0), false});
    c.cbo__tracados = cbo__tracados->currentText();
    uint8_t t = tipo;
    const estado_restaurado r =
        fun__estado_aquisicao_carregar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, t, c, itens_tracados(), g_ondas);
    // setCheckState emits itemChanged for each mark that changes; the flag tells these marks, set
    // by the loading, from those the operator sets.
    carregando_lista_ = true;
    // Bounded by both the stored marks and the rows, so a stored list longer than the present one
    // does not reach past the last row, and surplus rows keep their marks.
    for (size_t i = 0; i < r.marcas.size() && int(i) < lsv__exames->topLevelItemCount(); ++i)
        lsv__exames->topLevelItem(int(i))->setCheckState(0, r.marcas[i] ? Qt::Checked : Qt::Unchecked);
    carregando_lista_ = false;
    if (r.key_esquerdo_ver)
        tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->setChecked(*r.key_esquerdo_ver);
    if (r.key_direito_ver)
        tecla("tlb__ouvido_visualizar", "key_direito_ver")->setChecked(*r.key_direito_ver);
    // setChecked does not emit triggered, so the slot that normally copies the shown ears into the
    // run's state has not run. They are read back from the keys, which also covers the case where
    // nothing was stored.
    execucao_.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    execucao_.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    if (r.key_filtro_digital)
        tecla("key_filtro_digital")->setChecked(*r.key_filtro_digital);
    if (r.key_p300_raro_frequente)
        tecla("key_p300_raro_frequente")->setChecked(*r.key_p300_raro_frequente);
    if (r.key_sinaliza_pico)
        tecla("key_sinaliza_pico")->setChecked(*r.key_sinaliza_pico);
    // A type of 0 in the result means none was given, and the type asked for is used instead.
    if (r.habilitar_modulo)
        sub__habilita_desabilita_modulo_aquisicao(*r.habilitar_modulo, r.tipo ? r.tipo : tipo);
    // Left for last, so that the trace is selected with its marks, keys and enabled states already
    // in place; an earlier selection would work with the old ones.
    if (!r.tracado.isEmpty())
        seleciona_tracado_por_texto(r.tracado);
}

// True means do not go on: the operator kept the traces without a signal, or their deletion
// failed. Both ways out of the window stop on true, so the sense must not be read as a successful
// deletion.
bool frm__22_aquisicao::apagar_sem_sinal()
{
    return fun__apagar_exames_sem_sinal(g_lng_id_paciente, g_lng_id_indice_consulta);
}

// Leaves the program from this window. The steps go from what can still be refused to what cannot:
// no run in progress, the operator's confirmation, the traces without a signal, then saving the
// view and the settings, and at the end the hook that closes the program.
void frm__22_aquisicao::sub__key_sair()
{
    try {
        if (fboo_fazendo_aquisicao() || fboo_EEG_fazendo_aquisicao())
            return;
        if (platform::MsgBox(platform::LoadResString(2051), platform::vbQuestion | platform::vbYesNo,
                             platform::app_title())
            == platform::vbNo)
            return;
        fboo_confirma_saida = true;
        if (apagar_sem_sinal()) {
            // The operator kept them (or the deletion failed): the window stays.
            fboo_confirma_saida = true;
            return;
        }
        // grava_estado refuses type 9, so the EEG is stored directly, with trace 0 and no list
        // texts; what is kept for it is that it was the last type used.
        if (g_tipo_exame != 9)
            grava_estado(g_tipo_exame);
        else
            sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, 9, 0, {}, g_ondas);
        // Patient and consultation are put into the settings before these are written, so the
        // saved settings name the ones that were open when leaving.
        g_ini.str_estado_ultimo_paciente_selecionado = g_str_nome_paciente;
        g_ini.str_estado_ultima_consulta_selecionada = g_str_data_consulta;
        gsub__Gravar_Registro_Dados();
        if (ganchos_.encerrar_programa)
            ganchos_.encerrar_programa();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_sair"), e);
    }
}

// Goes back to the records window. As when leaving the program, a run in progress or a refused
// deletion stops it before anything changes; after that the view is saved, the frame's menus are
// turned over and the hook shows the other window.
void frm__22_aquisicao::sub__key_modulo_cadastro()
{
    try {
        if (fboo_fazendo_aquisicao() || fboo_EEG_fazendo_aquisicao())
            return;
        // A failed deletion of traces without signal keeps the window open.
        if (apagar_sem_sinal())
            return;
        // Saved while the controls still show the exam, before the menus and the active module
        // change; the EEG again goes directly because grava_estado does not take type 9.
        if (g_tipo_exame != 9)
            grava_estado(g_tipo_exame);
        else
            sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, 9, 0, {}, g_ondas);
        for (const char* m : {"mnu__aquisicao__abrir"})
            if (ganchos_.habilitar_menu)
                ganchos_.habilitar_menu(QString::fromLatin1(m), true);
        // The menus are the reverse of what controles_modulo_aquisicao set for this window:
        // opening the acquisition becomes possible again and opening the records does not, the
        // commands that work on a trace are closed, and the records and utilities commands are
        // opened. An item added to that table needs its counterpart here, or it keeps its state in
        // the records window.
        if (ganchos_.habilitar_menu) {
            for (const char* m :
                 {"mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__exame__excluir",
                  "mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito",
                  "mnu__aquisicao__exame__incluir_roteiro", "mnu__aquisicao__fazer__teste__impedancia",
                  "mnu__aquisicao__iniciar", "mnu__aquisicao__posicao__dos__eletrodos", "mnu__aquisicao__terminar",
                  "mnu__cadastro__abrir"})
                ganchos_.habilitar_menu(QString::fromLatin1(m), false);
            for (const char* m :
                 {"mnu__cadastro__configurar_pagina", "mnu__cadastro__consulta", "mnu__cadastro__solicitante",
                  "mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta_alterar",
                  "mnu__cadastro__consulta_incluir", "mnu__cadastro__consulta_lista_avaliacao",
                  "mnu__cadastro__consulta_lista_diagnostico", "mnu__cadastro__consulta_lista_historias",
                  "mnu__cadastro__consulta_salvar", "mnu__cadastro__imprimir", "mnu__cadastro__mapa",
                  "mnu__cadastro__paciente", "mnu__cadastro__paciente_alterar", "mnu__cadastro__paciente_buscar",
                  "mnu__cadastro__paciente_excluir", "mnu__cadastro__paciente_incluir", "mnu__utilitarios__atualizacao",
                  "mnu__utilitarios__atualizacao_internet", "mnu__utilitarios__compacta_banco_dados",
                  "mnu__utilitarios__copia", "mnu__utilitarios__registro", "mnu__utilitarios__copia__criar",
                  "mnu__utilitarios__copia__restaurar", "mnu__utilitarios__opcoes", "mnu__utilitarios__pacientes",
                  "mnu__utilitarios__pacientes__exportar", "mnu__utilitarios__pacientes__importar", "mnu__calibracao",
                  "mnu__revalidar_calibracao", "mnu__utilitarios", "mnu__ajuda", "mnu__cadastro", "mnu__aquisicao"})
                ganchos_.habilitar_menu(QString::fromLatin1(m), true);
        }
        // The analysis menu is hidden and not just disabled, as it has no use outside this window.
        if (ganchos_.mostrar_menu)
            ganchos_.mostrar_menu(QStringLiteral("mnu__analise"), false);
        g_modulo_ativo = 1;
        setWindowTitle(platform::LoadResString(1));
        // Called last, so the records window appears with the menus, the title and g_modulo_ativo
        // already its own.
        if (ganchos_.volta_cadastro)
            ganchos_.volta_cadastro();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_modulo_cadastro"), e);
    }
}

// A close request during a run of either kind is dropped, so the run does not lose its window;
// otherwise the base class decides.
void frm__22_aquisicao::closeEvent(QCloseEvent* e)
{
    // The window has no control box: leaving goes through its keys.
    if (fboo_fazendo_aquisicao() || fboo_EEG_fazendo_aquisicao())
        e->ignore();
    else
        QWidget::closeEvent(e);
}

// The base class comes first, and the area is fitted afterwards to the size the window then has.
// The button is tested for existence because its caption is what tells whether the area is
// enlarged.
void frm__22_aquisicao::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The enlarged area stays within the window at its new size.
    if (cmd__amplia_area_sinal && cmd__amplia_area_sinal->text() == QLatin1String("-"))
        dimensiona_area_sinal();
}

// Watches the note, two toolbars and the lists. It looks at the events and passes them on to the
// base class without swallowing one, so the widgets behave as they would without it.
bool frm__22_aquisicao::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the note by mouse, by Tab or by switching windows all arrive as FocusOut, so this
    // one test covers them.
    if (o == txt__obs_tracado && e->type() == QEvent::FocusOut)
        txt__obs_tracado_LostFocus();
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        // A toolbar is asked by the pointer's x, in its own coordinates, which key lies there. The
        // cast to a mouse event holds because the type was tested in the same condition. An Enter
        // event on these two toolbars matches neither branch, since the second one excludes them.
        if ((o == tlb__aquisicao || o == tlb__ouvido_visualizar) && e->type() == QEvent::MouseMove)
            tlb__aquisicao_MouseMove(int(static_cast<QMouseEvent*>(e)->position().x()), static_cast<QToolBar*>(o));
        else if (auto* w = qobject_cast<QWidget*>(o); w && w != tlb__aquisicao && w != tlb__ouvido_visualizar
                                                       && ganchos_.escrever_dica
                                                       && !w->toolTip().isEmpty())
            ganchos_.escrever_dica(w->toolTip());
    }
    return QWidget::eventFilter(o, e);
}
