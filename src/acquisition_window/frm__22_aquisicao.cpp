#include "acquisition_window/frm__22_aquisicao.h"
#include "analysis/table_painter.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/configuracao_transferencia.h"
#include "acquisition/eeg_stored.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/lista_exames.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "acquisition/trace_view_state.h"
#include "acquisition_window/eeg_display.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/intensity.h"
#include "display/curve_plot.h"
#include "display/digital_filter.h"
#include "display/display_globals.h"
#include "display/display_scale.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros_widget.h"
#include "device/test_tone.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_logic.h"
#include "records/records_state.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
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
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString FORM = QStringLiteral("frm__22_aquisicao");
constexpr int ABA_EEG = 8;
constexpr int ABA_SSP = 5;

// The main toolbar in toolbar order: key, hint, status-bar text, toggle.
// An empty key is a separator.
struct TeclaBarra {
    const char* key;
    int dica;
    int descricao;
    bool alternavel;
    QStyle::StandardPixmap icone;
};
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

// Keys whose command runs between disabling and enabling the key.
bool em_parenteses(const QString& k)
{
    static const QStringList chaves = {
        "key_exame_incluir_esquerdo", "key_exame_incluir_direito", "key_incluir_roteiro", "key_utilitarios",
        "key_impedancia", "key_legenda", "key_inverte_sinal", "key_bera_analise_diferencas", "key_analise_todos",
        "key_analise_selecionado", "key_analise_apagar_todas", "key_analise_apagar", "key_imprimir"};
    return chaves.contains(k);
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto = QString())
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

float janela_ms(const QString& janela)
{
    QString t = janela;
    t.remove(QStringLiteral("ms"));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float v = t.trimmed().toFloat(&ok);
    return ok ? v : 10.0f;
}

void define_cor(QWidget* w, int64_t cor)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    const QColor c = platform::vb_color(cor);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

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
        if (ganchos_.cbo__latencia_Click)
            ganchos_.cbo__latencia_Click();
        else if (fbyt_tracado_selecionado > 0)
            redesenha_tracado_selecionado();
    };
    monta_interface();
    liga_execucao();
    controlador_->sub__gera_estimulo_teste_raro_freq = [this](const QString& kind, uint8_t tipo) {
        ::sub__gera_estimulo_teste_raro_freq(msc_, tmr_, kind, tipo, parametros::para_painel_aquisicao(painel_),
                                             [this](const QString& t) { lbl__nome_procedimento->setText(t); });
    };
    // The parameter panel; its ear keys are the window's own toolbars beside the trace combo.
    painel_widget_ = new parametros::PainelParametrosWidget(painel_, controlador_.get(), this);
    painel_widget_->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_estimular, false);
    painel_widget_->mostra_parte(parametros::PainelParametrosWidget::Parte::ouvido_visualizar, false);
    connect(painel_widget_, &parametros::PainelParametrosWidget::recomendados_eeg_clicado, this,
            [this] { cmd__seta_configuracoes_padroes_amplificadores_eeg_Click(); });
    hospeda_painel(painel_widget_);
    atualiza_painel = [this] { painel_widget_->atualiza(); };
    liga_amplificadores_eeg();
    instala_vistas_tracados(*this);
    // 15 twips to a pixel: the design size 15240 x 8145 is where the window starts.
    resize(1016, 543);
}

frm__22_aquisicao::~frm__22_aquisicao() = default;

// ---------------------------------------------------------------------------
// Building the window
// ---------------------------------------------------------------------------

QAction* frm__22_aquisicao::botao(QToolBar* barra, const QString& key, int dica, int descricao, bool alternavel)
{
    QAction* a = barra->addAction(QString());
    a->setObjectName(key);
    a->setProperty("dica", dica);
    a->setProperty("descricao", descricao);
    a->setCheckable(alternavel);
    return a;
}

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
    tlb__aquisicao->setMouseTracking(true);
    for (const TeclaBarra& t : k_teclas) {
        const QString key = QString::fromLatin1(t.key);
        if (key.isEmpty()) {
            tlb__aquisicao->addSeparator();
            continue;
        }
        if (key == QLatin1String("<roteiros>")) {
            dtc__lista_roteiros = new QComboBox(tlb__aquisicao);
            dtc__lista_roteiros->setObjectName(QStringLiteral("dtc__lista_roteiros"));
            dtc__lista_roteiros->setMinimumContentsLength(12);
            dtc__lista_roteiros->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            dtc__lista_roteiros->setEnabled(false);
            tlb__aquisicao->addWidget(dtc__lista_roteiros);
            continue;
        }
        QAction* a = botao(tlb__aquisicao, key, t.dica, t.descricao, t.alternavel);
        a->setIcon(style()->standardIcon(t.icone));
        connect(a, &QAction::triggered, this, [this, key] { tlb__aquisicao_ButtonClick(key); });
        if (key == QLatin1String("key_incluir_roteiro")) {
            auto* menu = new QMenu(this);
            QAction* repete = menu->addAction(QStringLiteral("Repetir Traçado Selecionado"));
            repete->setObjectName(QStringLiteral("key_repete_tracado"));
            connect(repete, &QAction::triggered, this, [this] { tlb__aquisicao_ButtonMenuClick("key_repete_tracado"); });
            a->setMenu(menu);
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
    txt__obs_tracado->installEventFilter(this);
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
    cmd__amplia_area_sinal = new QPushButton(QStringLiteral("+"), this);
    cmd__amplia_area_sinal->setObjectName(QStringLiteral("cmd__amplia_area_sinal"));
    cmd__amplia_area_sinal->setFixedWidth(24);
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
    connect(cbo__tracados, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!silencio_tracados_ && i >= 0)
            cbo__tracados_Click();
    });
    escolha->addWidget(cbo__tracados);
    // The acquired-exam indicator: shown while the chosen trace holds a signal.
    pic__possui_exame_aquisitado = new QLabel(this);
    pic__possui_exame_aquisitado->setObjectName(QStringLiteral("pic__possui_exame_aquisitado"));
    pic__possui_exame_aquisitado->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    pic__possui_exame_aquisitado->setVisible(false);
    escolha->addWidget(pic__possui_exame_aquisitado);
    lbl__ouvido = rotulo(this, QStringLiteral("lbl__ouvido"), QStringLiteral("Orelha:"));
    escolha->addWidget(lbl__ouvido);
    tlb__ouvido_estimular = new QToolBar(this);
    tlb__ouvido_estimular->setObjectName(QStringLiteral("tlb__ouvido_estimular"));
    tlb__ouvido_estimular->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (auto [k, d, s, t] : {std::tuple{"key_esquerdo", 428, 460, "E"}, std::tuple{"key_direito", 427, 461, "D"}}) {
        const QString key = QString::fromLatin1(k);
        QAction* a = botao(tlb__ouvido_estimular, key, d, s, true);
        a->setText(QString::fromLatin1(t));
        connect(a, &QAction::triggered, this, [this, key, a] {
            // The panel's ear logic (masking, calibrated maxima) works on the record.
            (key == QLatin1String("key_esquerdo") ? painel_.key_esquerdo : painel_.key_direito) = a->isChecked();
            controlador_->tlb__ouvido_estimular_ButtonClick(key);
            if (atualiza_painel)
                atualiza_painel();
        });
    }
    escolha->addWidget(tlb__ouvido_estimular);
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
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this] {
            execucao_.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
            execucao_.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
            painel_.key_esquerdo_ver = execucao_.key_esquerdo_ver;
            painel_.key_direito_ver = execucao_.key_direito_ver;
            redesenha_tracado_selecionado();
        });
    }
    escolha->addWidget(tlb__ouvido_visualizar);
    // Both ear keys stay on screen at the 800 layout, never folded into
    // the toolbar's overflow arrow.
    for (QToolBar* t : {tlb__ouvido_estimular, tlb__ouvido_visualizar})
        t->setMinimumWidth(t->sizeHint().width());
    escolha->addStretch(1);
    ls->addLayout(escolha);

    paginas_sinal_ = new QStackedWidget(this);
    // Evoked-potential page.
    auto* pag_pe = new QWidget(paginas_sinal_);
    auto* lp = new QGridLayout(pag_pe);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(2);
    cbo__amplitudes = new QComboBox(pag_pe);
    cbo__amplitudes->setObjectName(QStringLiteral("cbo__amplitudes"));
    connect(cbo__amplitudes, &QComboBox::activated, this, [this](int i) {
        execucao_.cbo__amplitudes_indice = i;
        if (ganchos_.cbo__amplitudes_Click)
            ganchos_.cbo__amplitudes_Click();
        else
            redesenha_tracado_selecionado();
    });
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
    connect(pic__sinal, &PictureWidget::redimensionada, this, [this] {
        gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
        redesenha_tracado_selecionado();
    });
    lp->addWidget(pic__sinal, 1, 0, 1, 4);
    lp->setRowStretch(1, 1);
    lp->setColumnStretch(2, 1);
    cmd__exportar = new QPushButton(QStringLiteral("Exportar Sinal"), pag_pe);
    cmd__exportar->setObjectName(QStringLiteral("cmd__exportar"));
    cmd__exportar->setVisible(false);
    lp->addWidget(cmd__exportar, 2, 0, 1, 2, Qt::AlignLeft);
    cbo__latencia = new QComboBox(pag_pe);
    cbo__latencia->setObjectName(QStringLiteral("cbo__latencia"));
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
    connect(pic__eeg, &PictureWidget::redimensionada, this, [this] {
        if (g_tipo_exame == 9 && !fboo_EEG_fazendo_aquisicao())
            desenha_eeg_armazenado(hsb__sinal_eeg->value());
    });
    le->addWidget(pic__eeg, 1);
    auto* linha_eeg = new QHBoxLayout;
    hsb__sinal_eeg = new QScrollBar(Qt::Horizontal, pag_eeg);
    hsb__sinal_eeg->setObjectName(QStringLiteral("hsb__sinal_eeg"));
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
    auto valor = [&](const char* nome) {
        QLabel* l = rotulo(fra__status_aquisicao, QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
        l->setPalette(pal);
        return l;
    };
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__estimulos_gerados", "Estímulos Gerados:"), 0, 0);
    lbl__estimulos_gerados2 = valor("lbl__estimulos_gerados2");
    lc->addWidget(lbl__estimulos_gerados2, 0, 1, 1, 3);
    prg__estimulos_gerados = new QProgressBar(fra__status_aquisicao);
    prg__estimulos_gerados->setObjectName(QStringLiteral("prg__estimulos_gerados"));
    prg__estimulos_gerados->setTextVisible(false);
    prg__estimulos_gerados->setMaximumHeight(12);
    lc->addWidget(prg__estimulos_gerados, 1, 0, 1, 4);
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__estimulos_promediados", "Estímulos Promediados:"), 2, 0);
    lbl__estimulos_promediados2 = valor("lbl__estimulos_promediados2");
    lc->addWidget(lbl__estimulos_promediados2, 2, 1, 1, 3);
    prg__estimulos_promediados = new QProgressBar(fra__status_aquisicao);
    prg__estimulos_promediados->setObjectName(QStringLiteral("prg__estimulos_promediados"));
    prg__estimulos_promediados->setTextVisible(false);
    prg__estimulos_promediados->setMaximumHeight(12);
    lc->addWidget(prg__estimulos_promediados, 3, 0, 1, 4);
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__duracao_exame", "Dur. Exame:"), 4, 0);
    lbl__duracao_exame2 = valor("lbl__duracao_exame2");
    lc->addWidget(lbl__duracao_exame2, 4, 1);
    lc->addWidget(rotulo(fra__status_aquisicao, "lbl__rejeitados", "Rej:"), 4, 2);
    lbl__valor_rejeitados = valor("lbl__valor_rejeitados");
    lc->addWidget(lbl__valor_rejeitados, 4, 3);
    linhas_raras_ = new QWidget(fra__status_aquisicao);
    auto* lrr = new QGridLayout(linhas_raras_);
    lrr->setContentsMargins(0, 0, 0, 0);
    lrr->setVerticalSpacing(1);
    lrr->addWidget(rotulo(linhas_raras_, "lbl__estimulos_raros_gerados", "Raros Gerados:"), 0, 0);
    lbl__estimulos_raros_gerados2 = valor("lbl__estimulos_raros_gerados2");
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
    fra__Calibrador->setVisible(false);
    lr->addWidget(fra__Calibrador);

    // Trace list.
    fra__lista_exames = new QGroupBox(QStringLiteral("Lista de traçados com sinal aquisitado"), this);
    fra__lista_exames->setObjectName(QStringLiteral("fra__lista_exames"));
    auto* ll = new QVBoxLayout(fra__lista_exames);
    ll->setContentsMargins(2, 2, 2, 2);
    lsv__exames = new QTreeWidget(fra__lista_exames);
    lsv__exames->setObjectName(QStringLiteral("lsv__exames"));
    lsv__exames->setRootIsDecorated(false);
    lsv__exames->setColumnCount(3);
    lsv__exames->setHeaderLabels({QStringLiteral("    Traçado:"), QStringLiteral("J.T"), QStringLiteral("Propriedades")});
    lsv__exames->setMinimumHeight(60);
    // A double click makes the row's trace the selected one, never while
    // an acquisition runs.
    connect(lsv__exames, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
        if (!it || lsv__exames->topLevelItemCount() == 0 || fboo_fazendo_aquisicao())
            return;
        seleciona_tracado_por_texto(QString::number(gfun__codigo_do_item(it->text(0))));
    });
    lsv__exames->header()->setSectionsClickable(true);
    connect(lsv__exames->header(), &QHeaderView::sectionClicked, this,
            [this](int i) { lsv__exames_ColumnClick(i + 1); });
    ll->addWidget(lsv__exames);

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
            w->installEventFilter(this);
            w->setMouseTracking(true);
        }
}

void frm__22_aquisicao::hospeda_painel(QWidget* painel_widget)
{
    if (!painel_widget)
        return;
    if (marcador_painel_) {
        layout_painel_->removeWidget(marcador_painel_);
        marcador_painel_->deleteLater();
        marcador_painel_ = nullptr;
    }
    painel_widget->setParent(fra__configuracao_exame_);
    layout_painel_->insertWidget(0, painel_widget, 1);
    if (auto* abas = painel_widget->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"))) {
        layout_painel_->removeWidget(fra__configuracao_analise_);
        while (abas->count() > 3)
            abas->removeTab(3);
        abas->addTab(fra__configuracao_analise_, QStringLiteral("Análise"));
    }
}

// ---------------------------------------------------------------------------
// Names, toolbar buttons, errors
// ---------------------------------------------------------------------------

QAction* frm__22_aquisicao::tecla(const QString& key) const
{
    return tecla(QStringLiteral("tlb__aquisicao"), key);
}

QAction* frm__22_aquisicao::tecla(const QString& barra, const QString& key) const
{
    const auto* b = findChild<QToolBar*>(barra);
    if (!b)
        return nullptr;
    for (QAction* a : b->actions())
        if (a->objectName() == key)
            return a;
    if (key == QLatin1String("key_repete_tracado"))
        if (QAction* r = tecla(QStringLiteral("key_incluir_roteiro")))
            if (r->menu())
                return r->menu()->actions().value(0);
    return nullptr;
}

bool frm__22_aquisicao::pressionada(const QString& key) const
{
    const QAction* a = tecla(key);
    return a && a->isChecked();
}

void frm__22_aquisicao::erro(const QString& procedimento, const std::exception& e)
{
    platform::gsub__erro_padrao(procedimento, FORM, e);
}

QWidget* frm__22_aquisicao::controle_por_nome(const QString& nome) const
{
    if (objectName() == nome)
        return const_cast<frm__22_aquisicao*>(this);
    // The window's own toolbars win over the panel's hidden twins of the same name.
    if (nome.startsWith(QLatin1String("tlb__")))
        if (QToolBar* t = findChild<QToolBar*>(nome))
            return t;
    return findChild<QWidget*>(nome);
}

void frm__22_aquisicao::aplica_um(const estados::Alteracao& a)
{
    using estados::Propriedade;
    if (a.controle.startsWith(QLatin1String("mnu__"))) {
        if (a.propriedade == Propriedade::Enabled && ganchos_.habilitar_menu)
            ganchos_.habilitar_menu(a.controle, a.valor.toBool());
        else if (a.propriedade == Propriedade::Visible && ganchos_.mostrar_menu)
            ganchos_.mostrar_menu(a.controle, a.valor.toBool());
        return;
    }
    const int dois_pontos = a.controle.indexOf(QLatin1Char(':'));
    if (dois_pontos > 0) {
        QAction* t = tecla(a.controle.left(dois_pontos), a.controle.mid(dois_pontos + 1));
        if (!t)
            return;
        switch (a.propriedade) {
        case Propriedade::Enabled: t->setEnabled(a.valor.toBool()); break;
        case Propriedade::Visible: t->setVisible(a.valor.toBool()); break;
        case Propriedade::Value: t->setChecked(a.valor.toBool()); break;
        case Propriedade::OcultaSeDesabilitado:
            if (!t->isEnabled())
                t->setVisible(false);
            break;
        default: break;
        }
        if (a.controle == QLatin1String("tlb__aquisicao:key_parar") && a.propriedade != Propriedade::Value)
            execucao_.key_parar_visivel = t->isVisible();
        return;
    }
    QWidget* w = controle_por_nome(a.controle);
    switch (a.propriedade) {
    case Propriedade::Enabled:
        // A panel control whose enabled state the binder shows takes it from
        // the record alone: writing the widget too would be undone by the
        // binder's next update (a type without traces reopened its lists).
        if (bool* f = painel_.habilitado(a.controle);
            f && painel_widget_ && painel_widget_->vinculo().mostra_habilitado_de(w)) {
            *f = a.valor.toBool();
            painel_alterado_ = true;
        } else if (w) {
            w->setEnabled(a.valor.toBool());
        }
        break;
    case Propriedade::Visible:
        if (w)
            w->setVisible(a.valor.toBool());
        break;
    case Propriedade::BackColor:
        if (w == pic__sinal) {
            pic__sinal->picture().setBackColor(a.valor.toLongLong());
            pic__sinal->update();
        } else {
            define_cor(w, a.valor.toLongLong());
        }
        break;
    case Propriedade::Caption:
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(a.valor.toString());
        break;
    case Propriedade::Value:
        if (auto* p = qobject_cast<QProgressBar*>(w))
            p->setValue(p->minimum());
        break;
    case Propriedade::TabEnabled:
        if (auto* tb = qobject_cast<QTabBar*>(w))
            tb->setTabEnabled(a.aba, a.valor.toBool());
        else if (auto* tw = qobject_cast<QTabWidget*>(w))
            tw->setTabEnabled(a.aba, a.valor.toBool());
        break;
    case Propriedade::OcultaSeDesabilitado:
        if (w && !w->isEnabled())
            w->setVisible(false);
        break;
    }
}

void frm__22_aquisicao::aplica(const estados::Estados& e)
{
    painel_alterado_ = false;
    for (const estados::Alteracao& a : e.alteracoes)
        aplica_um(a);
    if (painel_alterado_ && atualiza_painel)
        atualiza_painel();
    if (!e.mensagem.isEmpty())
        platform::MsgBox(e.mensagem, platform::vbOKOnly | platform::vbCritical, platform::app_title());
}

int frm__22_aquisicao::aba_estimulo() const
{
    return painel_.sst__tipos_estimulo.Tab;
}

uint8_t frm__22_aquisicao::tracado_do_combo() const
{
    bool ok = false;
    const int c = cbo__tracados->currentText().toInt(&ok);
    return ok && c >= 1 && c <= 99 ? uint8_t(c) : 0;
}

bool frm__22_aquisicao::tracado_com_sinal(uint8_t tipo, uint8_t tracado) const
{
    if (!g_ondas.dimensionada() || tracado == 0 || tipo < g_ondas.tipo_inicial() || tipo > g_ondas.tipo_final())
        return false;
    return g_ondas(tipo, tracado).boo_possui_sinal;
}

estados::Situacao frm__22_aquisicao::situacao(bool E, uint8_t tipo) const
{
    estados::Situacao s;
    s.E = E;
    s.tipo = tipo;
    s.aba_estimulo = aba_estimulo();
    s.cor_pic_sinal = pic__sinal->picture().BackColor();
    for (QAction* a : tlb__analise_picos->actions())
        if (a->isVisible())
            s.botoes_picos_visiveis << a->objectName();
    return s;
}

void frm__22_aquisicao::sub__habilita_desabilita_controles_para_aquisicao_de_sinal(bool boo_enable,
                                                                                   uint8_t byt_id_tipo_exame,
                                                                                   bool boo_processo_aquisicao_sinal)
{
    try {
        estados::Situacao s = situacao(boo_enable, byt_id_tipo_exame);
        const uint8_t t = tracado_do_combo();
        if (boo_processo_aquisicao_sinal)
            s.tracado_com_sinal = byt_id_tipo_exame == 1 && tracado_com_sinal(1, t);
        else
            s.tracado_com_sinal = tracado_com_sinal(byt_id_tipo_exame, t);
        aplica(estados::controles_para_aquisicao(s, boo_processo_aquisicao_sinal));
        // Stop must be usable while the run it stops goes on (the switch of
        // exam type leaves it disabled).
        if (boo_processo_aquisicao_sinal && !boo_enable) {
            tecla("key_parar")->setEnabled(true);
            execucao_.key_parar_habilitado = true;
        }
        execucao_.key_iniciar_visivel = tecla("key_iniciar")->isVisible();
        execucao_.key_parar_visivel = tecla("key_parar")->isVisible();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__habilita_desabilita_controles_para_aquisicao_de_sinal"), e);
    }
}

void frm__22_aquisicao::sub__habilita_desabilita_modulo_aquisicao(bool boo_enable, uint8_t byt_id_tipo_exame)
{
    try {
        aplica(estados::controles_modulo_aquisicao(situacao(boo_enable, byt_id_tipo_exame)));
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__habilita_desabilita_modulo_aquisicao"), e);
    }
}

// ---------------------------------------------------------------------------
// Captions (7.106)
// ---------------------------------------------------------------------------

void frm__22_aquisicao::sub__carrega_controles_aquisicao()
{
    try {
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
                if (barra->toolButtonStyle() == Qt::ToolButtonTextOnly && a->text().isEmpty() && d)
                    a->setText(platform::LoadResString(d).section(QLatin1Char(' '), -1));
                if (desabilita_sem_texto && (!d || !s))
                    a->setEnabled(false);
            }
        };
        textos(tlb__aquisicao, false);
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
                        if (ganchos_.escrever_dica)
                            ganchos_.escrever_dica(a->statusTip().isEmpty() ? windowTitle() : a->statusTip());
                    });
        cbo__amplitudes->clear();
        cbo__amplitudes->addItems(textos_fundo_escala_visualizacao());
        cbo__amplitudes->setCurrentIndex(-1);
        cbo__qualificacao->setToolTip(platform::LoadResString(5549));
        cbo__latencia->setToolTip(platform::LoadResString(8704));
        cbo__tracados->setToolTip(platform::LoadResString(9007));
        cbo__amplitudes->setToolTip(platform::LoadResString(9008));
        // Transducer names from the dB relations, each once.
        QStringList fones;
        gfun__carrega_nome_fones(fones);
        for (const QString& f : fones)
            if (!painel_.cbo__tipo_de_fone.itens.contains(f))
                painel_.cbo__tipo_de_fone.itens << f;
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__carrega_controles_aquisicao"), e);
    }
}

// ---------------------------------------------------------------------------
// Opening, activation, closing (7.101)
// ---------------------------------------------------------------------------

void frm__22_aquisicao::Form_Load()
{
    try {
        cmd__exportar->setVisible(g_boo_exportar_sinais);
        g_sng_fator_latencia = 1;
        fra__Calibrador->setVisible(g_boo_modo_ajuste);
        execucao_.fra__Calibrador_visivel = g_boo_modo_ajuste;
        sub__carrega_controles_aquisicao();
        gsub__carrega_conteudo_combos_configuracao_exame(painel_);
        if (!g_ini.str_gerais_tipo_de_fone.isEmpty())
            painel_.definir_texto(painel_.cbo__tipo_de_fone, g_ini.str_gerais_tipo_de_fone);
        if (QAction* a = tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))) {
            a->setChecked(false);
            a->setEnabled(false);
        }
        tecla("key_linha_amplitude")->setChecked(g_ini.str_aquisicao_linha_amplitude == QLatin1String("SIM"));
        fboo_janela_ativada = false;
        Form_Activate();
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Load"), e);
    }
}

void frm__22_aquisicao::Form_Activate()
{
    if (fboo_janela_ativada)
        return;
    try {
        sub__carrega_modulo_aquisicao(g_lng_id_indice_consulta);
        // The tab shown is now the remembered type (BERA when none): the
        // switch already ran for it.
        const uint8_t tipo = uint8_t(sst__tipos_exames->currentIndex() + 1);
        g_tipo_exame = tipo;
        if (ganchos_.situacao_amplitude)
            ganchos_.situacao_amplitude();
        if (ganchos_.carrega_limites)
            ganchos_.carrega_limites(0);
        if (ganchos_.combo_qualificacao) {
            ganchos_.combo_qualificacao(0, 1, true);
            // The reloaded list shows the criterion of the trace the view
            // state chose, not "---" beside an analysed trace.
            mostra_criterio_do_tracado();
        }
        setWindowTitle(platform::LoadResString(1));
        classe_tela_ = platform::classe_tela(platform::largura_tela());
        sub__monta_tela_aquisicao(classe_tela_, g_tipo_exame);
        g_modulo_ativo = 2;
        fboo_janela_ativada = true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Activate"), e);
    }
}

void frm__22_aquisicao::sub__carrega_modulo_aquisicao(int32_t lng_id_indice_consulta)
{
    try {
        const std::optional<std::array<bool, 8>> abas = gsub__carrega_abas_exames(QStringLiteral("TabEnabled"));
        for (int k = 0; k < 8; ++k)
            sst__tipos_exames->setTabEnabled(k, abas ? (*abas)[size_t(k)] : k != ABA_SSP);
        sst__tipos_exames->setTabEnabled(ABA_EEG, true);
        sst__tipos_exames->setTabVisible(ABA_SSP, false);

        // A consultation whose remembered type is NULL or 0 (every one the
        // records window creates) opens on BERA without a message.
        int ultimo = 0;
        {
            QSqlQuery q(database::cnt_banco());
            q.prepare(QStringLiteral("SELECT Id_Ultimo_Tipo_Exame FROM Consulta WHERE id_indice_consulta = ?"));
            q.addBindValue(lng_id_indice_consulta);
            if (q.exec() && q.next() && !q.value(0).isNull())
                ultimo = q.value(0).toInt();
        }
        if (ultimo < 1 || ultimo > 9 || ultimo == 6 || !sst__tipos_exames->isTabEnabled(ultimo - 1))
            ultimo = 1;
        silencio_abas_ = true;
        sst__tipos_exames->setCurrentIndex(ultimo - 1);
        aba_anterior_ = ultimo - 1;
        silencio_abas_ = false;
        sst__tipos_exames_Click(ultimo - 1);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__carrega_modulo_aquisicao"), e);
    }
}

QStringList frm__22_aquisicao::textos_lista() const
{
    QStringList r;
    for (int i = 0; i < lsv__exames->topLevelItemCount(); ++i)
        r << lsv__exames->topLevelItem(i)->text(0);
    return r;
}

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

void frm__22_aquisicao::sub__estado_aquisicao_atualizar_type_ondas()
{
    if (g_tipo_exame < 1 || g_tipo_exame > 8 || !g_ondas.dimensionada())
        return;
    ::sub__estado_aquisicao_atualizar_type_ondas(controles_estado(), g_tipo_exame, g_ondas);
}

void frm__22_aquisicao::grava_estado(uint8_t tipo)
{
    if (tipo < 1 || tipo > 8 || !g_ondas.dimensionada())
        return;
    ::sub__estado_aquisicao_atualizar_type_ondas(controles_estado(), tipo, g_ondas);
    sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, tipo, fbyt_tracado_selecionado,
                                    textos_lista(), g_ondas);
}

void frm__22_aquisicao::restaura_estado(uint8_t tipo)
{
    estado_controles_aquisicao c;
    for (int i = 0; i < lsv__exames->topLevelItemCount(); ++i)
        c.lsv__exames.push_back({lsv__exames->topLevelItem(i)->text(0), false});
    c.cbo__tracados = cbo__tracados->currentText();
    uint8_t t = tipo;
    const estado_restaurado r =
        fun__estado_aquisicao_carregar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, t, c, itens_tracados(), g_ondas);
    carregando_lista_ = true;
    for (size_t i = 0; i < r.marcas.size() && int(i) < lsv__exames->topLevelItemCount(); ++i)
        lsv__exames->topLevelItem(int(i))->setCheckState(0, r.marcas[i] ? Qt::Checked : Qt::Unchecked);
    carregando_lista_ = false;
    if (r.key_esquerdo_ver)
        tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->setChecked(*r.key_esquerdo_ver);
    if (r.key_direito_ver)
        tecla("tlb__ouvido_visualizar", "key_direito_ver")->setChecked(*r.key_direito_ver);
    execucao_.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    execucao_.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    if (r.key_filtro_digital)
        tecla("key_filtro_digital")->setChecked(*r.key_filtro_digital);
    if (r.key_p300_raro_frequente)
        tecla("key_p300_raro_frequente")->setChecked(*r.key_p300_raro_frequente);
    if (r.key_sinaliza_pico)
        tecla("key_sinaliza_pico")->setChecked(*r.key_sinaliza_pico);
    if (r.habilitar_modulo)
        sub__habilita_desabilita_modulo_aquisicao(*r.habilitar_modulo, r.tipo ? r.tipo : tipo);
    if (!r.tracado.isEmpty())
        seleciona_tracado_por_texto(r.tracado);
}

bool frm__22_aquisicao::apagar_sem_sinal()
{
    return fun__apagar_exames_sem_sinal(g_lng_id_paciente, g_lng_id_indice_consulta);
}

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
        if (g_tipo_exame != 9)
            grava_estado(g_tipo_exame);
        else
            sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, 9, 0, {}, g_ondas);
        g_ini.str_estado_ultimo_paciente_selecionado = g_str_nome_paciente;
        g_ini.str_estado_ultima_consulta_selecionada = g_str_data_consulta;
        gsub__Gravar_Registro_Dados();
        if (ganchos_.encerrar_programa)
            ganchos_.encerrar_programa();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_sair"), e);
    }
}

void frm__22_aquisicao::sub__key_modulo_cadastro()
{
    try {
        if (fboo_fazendo_aquisicao() || fboo_EEG_fazendo_aquisicao())
            return;
        // A failed deletion of traces without signal keeps the window open.
        if (apagar_sem_sinal())
            return;
        if (g_tipo_exame != 9)
            grava_estado(g_tipo_exame);
        else
            sub__estado_aquisicao_gravar_BD(g_lng_id_paciente, g_lng_id_indice_consulta, 9, 0, {}, g_ondas);
        for (const char* m : {"mnu__aquisicao__abrir"})
            if (ganchos_.habilitar_menu)
                ganchos_.habilitar_menu(QString::fromLatin1(m), true);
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
        if (ganchos_.mostrar_menu)
            ganchos_.mostrar_menu(QStringLiteral("mnu__analise"), false);
        g_modulo_ativo = 1;
        setWindowTitle(platform::LoadResString(1));
        if (ganchos_.volta_cadastro)
            ganchos_.volta_cadastro();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_modulo_cadastro"), e);
    }
}

void frm__22_aquisicao::closeEvent(QCloseEvent* e)
{
    // The window has no control box: leaving goes through its keys.
    if (fboo_fazendo_aquisicao() || fboo_EEG_fazendo_aquisicao())
        e->ignore();
    else
        QWidget::closeEvent(e);
}

void frm__22_aquisicao::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The enlarged area stays within the window at its new size.
    if (cmd__amplia_area_sinal && cmd__amplia_area_sinal->text() == QLatin1String("-"))
        dimensiona_area_sinal();
}

bool frm__22_aquisicao::eventFilter(QObject* o, QEvent* e)
{
    if (o == txt__obs_tracado && e->type() == QEvent::FocusOut)
        txt__obs_tracado_LostFocus();
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if ((o == tlb__aquisicao || o == tlb__ouvido_visualizar) && e->type() == QEvent::MouseMove)
            tlb__aquisicao_MouseMove(int(static_cast<QMouseEvent*>(e)->position().x()), static_cast<QToolBar*>(o));
        else if (auto* w = qobject_cast<QWidget*>(o); w && w != tlb__aquisicao && w != tlb__ouvido_visualizar
                                                       && ganchos_.escrever_dica
                                                       && !w->toolTip().isEmpty())
            ganchos_.escrever_dica(w->toolTip());
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Toolbar (7.102)
// ---------------------------------------------------------------------------

void frm__22_aquisicao::tlb__aquisicao_MouseMove(int x, QToolBar* barra)
{
    if (!barra)
        barra = tlb__aquisicao;
    try {
        for (QAction* a : barra->actions()) {
            QWidget* w = barra->widgetForAction(a);
            if (!w || !w->isVisible() || x < w->x() || x > w->x() + w->width())
                continue;
            if (!a->statusTip().isEmpty()) {
                if (ganchos_.escrever_dica)
                    ganchos_.escrever_dica(a->statusTip());
                return;
            }
            if (ganchos_.escrever_dica)
                ganchos_.escrever_dica(windowTitle());
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("tlb__aquisicao_MouseMove"), e);
    }
}

void frm__22_aquisicao::tlb__aquisicao_ButtonClick(const QString& key)
{
    QAction* a = tecla(key);
    const bool parenteses = em_parenteses(key);
    if (parenteses && a)
        a->setEnabled(false);
    try {
        if (key == QLatin1String("key_sair"))
            sub__key_sair();
        else if (key == QLatin1String("key_iniciar"))
            g_tipo_exame == 9 ? inicia_eeg() : inicia_aquisicao();
        else if (key == QLatin1String("key_parar"))
            sub__key_parar();
        else if (key == QLatin1String("key_exame_incluir_esquerdo"))
            sub__key_exame_incluir(1);
        else if (key == QLatin1String("key_exame_incluir_direito"))
            sub__key_exame_incluir(2);
        else if (key == QLatin1String("key_incluir_roteiro")) {
            if (ganchos_.incluir_roteiro)
                ganchos_.incluir_roteiro();
        } else if (key == QLatin1String("key_exame_excluir")) {
            if (a)
                a->setEnabled(false);
            sub__key_exame_excluir();
            if (a)
                a->setEnabled(!cbo__tracados->currentText().isEmpty());
        } else if (key == QLatin1String("key_utilitarios"))
            sub__key_utilitarios();
        else if (key == QLatin1String("key_filtro_digital")) {
            execucao_.key_filtro_digital = pressionada(key);
            if (ganchos_.key_filtro_digital)
                ganchos_.key_filtro_digital();
            else {
                if (fbyt_tracado_selecionado > 0)
                    g_ondas(g_tipo_exame, fbyt_tracado_selecionado).boo_filtro_digital = pressionada(key);
                redesenha_tracado_selecionado();
            }
        } else if (key == QLatin1String("key_sinaliza_pico")) {
            if (ganchos_.key_sinaliza_pico)
                ganchos_.key_sinaliza_pico();
        } else if (key == QLatin1String("key_p300_raro_frequente")) {
            execucao_.key_p300_raro_frequente = pressionada(key);
            if (ganchos_.key_p300_raro_frequente)
                ganchos_.key_p300_raro_frequente();
            else
                redesenha_tracado_selecionado();
        } else if (key == QLatin1String("key_impedancia"))
            sub__key_impedancia();
        else if (key == QLatin1String("key_legenda"))
            sub__key_legenda();
        else if (key == QLatin1String("key_linha_amplitude")) {
            execucao_.key_linha_amplitude = pressionada(key);
            if (ganchos_.key_linha_amplitude)
                ganchos_.key_linha_amplitude();
            else
                redesenha_tracado_selecionado();
        } else if (key == QLatin1String("key_inverte_sinal")) {
            if (ganchos_.key_inverte_sinal)
                ganchos_.key_inverte_sinal();
            else if (g_tipo_exame >= 1 && g_tipo_exame <= 9) {
                g_ini.exame[g_tipo_exame].str_inverter_sinal =
                    pressionada(key) ? QStringLiteral("SIM") : QStringLiteral("NAO");
                redesenha_tracado_selecionado();
            }
        } else if (key == QLatin1String("key_bera_analise_diferencas")) {
            if (ganchos_.key_bera_analise_diferencas)
                ganchos_.key_bera_analise_diferencas();
        } else if (key == QLatin1String("key_analise_todos")) {
            if (ganchos_.key_analise_todos)
                ganchos_.key_analise_todos();
        } else if (key == QLatin1String("key_analise_selecionado")) {
            if (ganchos_.key_analise_selecionado)
                ganchos_.key_analise_selecionado(true);
        } else if (key == QLatin1String("key_analise_apagar_todas")) {
            if (ganchos_.key_analise_apagar_todas)
                ganchos_.key_analise_apagar_todas();
        } else if (key == QLatin1String("key_analise_apagar")) {
            if (ganchos_.key_analise_apagar)
                ganchos_.key_analise_apagar(true);
        } else if (key == QLatin1String("key_modulo_cadastro"))
            sub__key_modulo_cadastro();
        else if (key == QLatin1String("key_imprimir"))
            sub__key_imprimir();
        else if (key == QLatin1String("key_comprar_acessorios"))
            sub_key_comprar_acessorios();
        else if (key == QLatin1String("key_ultimas_noticias"))
            sub_key_ultimas_noticias();
        else if (key == QLatin1String("key_agendar_calibracao"))
            sub_key_agendar_calibracao();
    } catch (const std::exception& e) {
        erro(QStringLiteral("tlb__aquisicao_ButtonClick"), e);
    }
    // The window may be gone (back to the records window).
    if (parenteses && a)
        a->setEnabled(true);
}

namespace {
void pagina_fabricante(QWidget* janela, const QString& procedimento, const QString& frase, int id, bool branco_final)
{
    try {
        QString nota = platform::LoadResString(31040);
        if (branco_final)
            nota += QLatin1Char(' ');
        platform::MsgBox(frase + QStringLiteral("\r\n\r\n") + nota, platform::vbOKOnly | platform::vbInformation,
                         platform::app_title());
        platform::gsub__abrir_arquivo_shell(janela, records::endereco_pagina_fabricante(records::host_fabricante(), id));
    } catch (const std::exception& e) {
        platform::MsgBox(platform::simple_error_text(procedimento, QStringLiteral("frm__22_aquisicao"), 0,
                                                     QString::fromLocal8Bit(e.what())));
    }
}
} // namespace

void frm__22_aquisicao::sub_key_comprar_acessorios()
{
    pagina_fabricante(this, QStringLiteral("sub_key_comprar_acessorios"),
                      platform::LoadResString(30799), 2,
                      true);
}

void frm__22_aquisicao::sub_key_ultimas_noticias()
{
    pagina_fabricante(this, QStringLiteral("sub_key_ultimas_noticias"),
                      platform::LoadResString(30800), 1,
                      false);
}

void frm__22_aquisicao::sub_key_agendar_calibracao()
{
    pagina_fabricante(
        this, QStringLiteral("sub_key_agendar_calibracao"),
        platform::LoadResString(30801), 3,
        false);
}

void frm__22_aquisicao::sub__key_impedancia()
{
    try {
        impedancia::frm__22_aquisicao_impedancia janela(g_tipo_exame, this);
        platform::ShowModal(&janela);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_impedancia"), e);
    }
}

void frm__22_aquisicao::sub__key_legenda()
{
    try {
        dialogos::frm__22_aquisicao_legendas janela(g_tipo_exame, this);
        platform::ShowModal(&janela);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_legenda"), e);
    }
}

void frm__22_aquisicao::sub__key_utilitarios()
{
    try {
        if (!ganchos_.utilitarios)
            return;
        ganchos_.utilitarios();
        sub__atualiza_opcoes_na_aquisicao();
        if (g_tipo_exame != 9 && ganchos_.carrega_roteiro)
            ganchos_.carrega_roteiro(g_tipo_exame);
        if (ganchos_.combo_qualificacao)
            ganchos_.combo_qualificacao(0, 1, true);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_utilitarios"), e);
    }
}

void frm__22_aquisicao::sub__atualiza_opcoes_na_aquisicao()
{
    try {
        if (g_byt_estado_opcoes != 50)
            return;
        if (ganchos_.combo_qualificacao)
            ganchos_.combo_qualificacao(0, 1, true);
        tecla("key_linha_amplitude")->setChecked(g_ini.str_aquisicao_linha_amplitude == QLatin1String("SIM"));
        execucao_.key_linha_amplitude = pressionada("key_linha_amplitude");
        if (fbyt_tracado_selecionado != 0) {
            if (ganchos_.carrega_limites && g_tipo_exame >= 1 && g_tipo_exame <= 9)
                ganchos_.carrega_limites(g_ini.analise[g_tipo_exame].lng_id_criterio_analise);
            // The trace with its configuration again, at its own display scale.
            if (g_tipo_exame >= 1 && g_tipo_exame <= 8) {
                DesenhoTracado d;
                d.byt_cod_tracado = fbyt_tracado_selecionado;
                d.str_fundo_escala = g_ondas(g_tipo_exame, fbyt_tracado_selecionado).Str_Fundo_Escala_Visualizacao_Aquisicao[1];
                d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
                d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
                d.boo_linha_amplitude = pressionada("key_linha_amplitude");
                d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
                sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(d);
            }
        }
        // The ticks follow the traces (by trace code), not the row positions.
        sub__carrega_listagem_exames();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__atualiza_opcoes_na_aquisicao"), e);
    }
}

void frm__22_aquisicao::sub__key_imprimir()
{
    try {
        g_modulo_ativo = 2;
        if (ganchos_.imprimir)
            ganchos_.imprimir();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_imprimir"), e);
    }
}

void frm__22_aquisicao::sub__key_parar()
{
    try {
        if (g_tipo_exame == 9) {
            tecla("key_parar")->setEnabled(false);
            eeg_->sub__EEG_terminar_aquisicao();
            return;
        }
        controle_->sub__key_parar();
        tecla("key_aquisicao_automatica")->setChecked(execucao_.key_aquisicao_automatica);
        tecla("key_parar")->setEnabled(execucao_.key_parar_habilitado);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_parar"), e);
    }
}

// ---------------------------------------------------------------------------
// Exam-type switch (7.103) and layout (7.105)
// ---------------------------------------------------------------------------

void frm__22_aquisicao::define_aba_configuracao_visivel(int aba, bool visivel)
{
    if (auto* abas = findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
        abas->setTabVisible(aba, visivel);
}

void frm__22_aquisicao::sst__tipos_exames_Click(int PreviousTab)
{
    try {
        if (!sst__tipos_exames->isEnabled())
            return;
        // 2. The pending amplitude measure is dropped.
        if (QAction* a = tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
            a->setChecked(false);
        if (ganchos_.situacao_amplitude)
            ganchos_.situacao_amplitude();

        // 3. The new type from the tab's caption.
        const QString legenda = sst__tipos_exames->tabText(sst__tipos_exames->currentIndex());
        const int indice = tipo_exame::abas_tipos_exames().indexOf(legenda);
        const uint8_t novo = indice >= 0 ? uint8_t(indice + 1) : 0;

        // 4. Leaving the previous type: its view state and the panel of its trace.
        const uint8_t anterior = uint8_t(PreviousTab + 1);
        if (anterior != 9 && anterior >= 1 && fbyt_tracado_selecionado != 0 && g_ondas.dimensionada()) {
            if (fboo_janela_ativada)
                grava_estado(anterior);
            if (!tracado_com_sinal(anterior, fbyt_tracado_selecionado))
                gsub__carrega_type_ondas_configuracao_exame_controles(anterior, fbyt_tracado_selecionado, g_ondas,
                                                                      painel_);
        }

        // 5. Common preparation.
        tecla("key_inverte_sinal")->setEnabled(true);
        tecla("key_inverte_sinal")->setChecked(false);
        cbo__latencia->setVisible(true);
        tecla("key_iniciar")->setVisible(true);
        tlb__analise_medida->setVisible(true);

        // 6. The type and its vocabulary.
        if (novo == 7)
            tlb__analise_medida->setVisible(false);
        if (!tipo_exame::aplica_vocabulario(novo)) {
            platform::MsgBox(platform::LoadResString(31037) + QStringLiteral("\r\nsst__tipos_exames_Click\r\n")
                                 + platform::LoadResString(30542) + QStringLiteral("frm__22_aquisicao]"),
                             platform::vbOKOnly, platform::app_title());
        } else {
            lbl__tipo_exame->setText(platform::LoadResString(8113) + g_nome_tipo_exame);
            const tipo_exame::Vocabulario* v = tipo_exame::vocabulario(novo);
            if (v->nomes_definidos) {
                const QString prefixo = QString::fromLatin1(v->prefixo_botoes);
                for (QAction* a : tlb__analise_picos->actions()) {
                    const bool meu = a->objectName().startsWith(prefixo);
                    a->setVisible(meu);
                    if (meu && a->statusTip().isEmpty())
                        a->setEnabled(false);
                }
            }
            if (novo == 8)
                tecla("key_inverte_sinal")->setEnabled(true);
            if (novo == 9) {
                tecla("key_iniciar")->setVisible(true);
                tecla("key_iniciar")->setEnabled(true);
                fbyt_tracado_selecionado = 0;
                cbo__latencia->setVisible(false);
                dtc__lista_roteiros->setEnabled(false);
            }
        }
        controlador_->g_tipo_exame = g_tipo_exame;
        controle_->g_tipo_exame = g_tipo_exame;

        // 7. Inversion key.
        tecla("key_inverte_sinal")->setChecked(g_ini.exame[g_tipo_exame].str_inverter_sinal == QLatin1String("SIM"));
        // 8. Peak buttons without a status-bar text never show.
        for (QAction* a : tlb__analise_picos->actions())
            if (a->statusTip().isEmpty() && a->property("descricao").toInt() == 0)
                a->setVisible(false);
        ajusta_largura_teclas_picos();

        if (g_tipo_exame == 9)
            pagina_eeg();
        else
            pagina_potencial_evocado();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sst__tipos_exames_Click"), e);
    }
}

void frm__22_aquisicao::pagina_eeg()
{
    if (ganchos_.habilitar_menu) {
        for (const char* m : {"mnu__cadastro__abrir", "mnu__cadastro__sair", "mnu__aquisicao__iniciar",
                              "mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__posicao__dos__eletrodos",
                              "mnu__aquisicao__fazer__teste__impedancia", "mnu__utilitarios__opcoes",
                              "mnu__ajuda__sobre"})
            ganchos_.habilitar_menu(QString::fromLatin1(m), true);
        for (const char* m :
             {"mnu__cadastro__paciente", "mnu__cadastro__consulta", "mnu__cadastro__solicitante", "mnu__cadastro__mapa",
              "mnu__cadastro__imprimir", "mnu__cadastro__configurar_pagina", "mnu__aquisicao__abrir",
              "mnu__aquisicao__terminar", "mnu__aquisicao__exame__incluir_roteiro",
              "mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito",
              "mnu__aquisicao__exame__excluir", "mnu__analise", "mnu__utilitarios__copia", "mnu__utilitarios__registro",
              "mnu__utilitarios__pacientes", "mnu__utilitarios__compacta_banco_dados", "mnu__utilitarios__atualizacao"})
            ganchos_.habilitar_menu(QString::fromLatin1(m), false);
    }
    tecla("key_p300_raro_frequente")->setEnabled(false);
    tecla("key_linha_amplitude")->setEnabled(false);
    gsub__carrega_controles_EEG(g_ini, painel_.eeg);
    if (atualiza_painel)
        atualiza_painel();
    lbl__tipo_exame->setEnabled(true);
    classe_tela_ = platform::classe_tela(platform::largura_tela());
    sub__monta_tela_aquisicao(classe_tela_, 9);
    for (int k : {0, 1, 3})
        define_aba_configuracao_visivel(k, false);
    define_aba_configuracao_visivel(2, true);
    if (auto* abas = findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
        abas->setCurrentIndex(2);
    painel_.sst__tipos_estimulo.Tab = painel_.sst__tipos_estimulo.Tab;  // unchanged
    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_exames, lbl__exame, cbo__tracados, lbl__ouvido,
                                                     tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar})
        w->setVisible(false);
    fra__resultados_analises_->setVisible(false);
    tecla("key_parar")->setVisible(false);
    tecla("key_iniciar")->setVisible(true);
    for (const char* k : {"key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                          "key_exame_excluir", "key_aquisicao_automatica", "key_filtro_digital",
                          "key_bera_analise_diferencas", "key_sinaliza_pico", "key_analise_todos",
                          "key_analise_selecionado", "key_analise_apagar_todas", "key_analise_apagar", "key_imprimir"})
        tecla(QString::fromLatin1(k))->setEnabled(false);
    if (ganchos_.habilitar_menu) {
        ganchos_.habilitar_menu(QStringLiteral("mnu__cadastro__imprimir"), false);
        ganchos_.habilitar_menu(QStringLiteral("mnu__cadastro__configurar_pagina"), false);
    }
    paginas_sinal_->setCurrentIndex(1);
    pic__eeg->setEnabled(false);
    const int n = segundos_por_tela_eeg();
    eeg_display::prepara_picture(pic__eeg->picture(), n);
    if (!eeg::fun__EEG_carrega_sinal_BD(g_lng_id_paciente, g_lng_id_indice_consulta, eeg_esquerdo_, eeg_direito_)) {
        hsb__sinal_eeg->setEnabled(false);
        pic__eeg->update();
        return;
    }
    const eeg::FaixaRolagem f = eeg::sub__EEG_inicializa_scroll_bar(int32_t(eeg_esquerdo_.size()), 120, 2, 125 * (n - 1));
    hsb__sinal_eeg->blockSignals(true);
    hsb__sinal_eeg->setRange(0, f.maximo);
    hsb__sinal_eeg->setValue(0);
    hsb__sinal_eeg->setSingleStep(1);
    hsb__sinal_eeg->setPageStep(4);
    hsb__sinal_eeg->blockSignals(false);
    hsb__sinal_eeg->setEnabled(true);
    desenha_eeg_armazenado(0);
    eeg_->eventos.habilita_controles(true);
}

int frm__22_aquisicao::segundos_por_tela_eeg() const
{
    return eeg_display::segundos_por_tela(classe_tela_);
}

void frm__22_aquisicao::desenha_eeg_armazenado(int segundo)
{
    const int n = segundos_por_tela_eeg();
    eeg_display::prepara_picture(pic__eeg->picture(), n);
    if (!eeg_esquerdo_.isEmpty())
        lbl__valor_duracao_eeg->setText(
            eeg_display::fun__EEG_plota_sinal_BD(pic__eeg->picture(), eeg_esquerdo_, eeg_direito_, segundo, n));
    pic__eeg->update();
}

void frm__22_aquisicao::hsb__sinal_eeg_Change()
{
    try {
        if (!fboo_EEG_fazendo_aquisicao())
            desenha_eeg_armazenado(hsb__sinal_eeg->value());
    } catch (const std::exception& e) {
        platform::MsgBox(platform::simple_error_text(QStringLiteral("hsb__sinal_eeg_Change"), QStringLiteral("frm__22_aquisicao"),
                                                     0, QString::fromLocal8Bit(e.what()),
                                                     platform::SimpleErrorWords::Portugues));
    }
}

void frm__22_aquisicao::pagina_potencial_evocado()
{
    paginas_sinal_->setCurrentIndex(0);
    fra__resultados_analises_->setVisible(cmd__amplia_area_sinal->text() == QLatin1String("+"));
    if (ganchos_.carrega_roteiro)
        ganchos_.carrega_roteiro(g_tipo_exame);
    dtc__lista_roteiros->setEnabled(ganchos_.incluir_roteiro && dtc__lista_roteiros->count() > 0);
    for (QWidget* w : std::initializer_list<QWidget*>{pic__sinal, cbo__amplitudes, lbl__coordenada,
                                                     fra__status_aquisicao})
        w->setVisible(true);
    // 10.3 Results table for the trace the combo still shows.
    if (ganchos_.tabela_picos) {
        const uint8_t t = tracado_do_combo();
        ganchos_.tabela_picos(g_tipo_exame, t ? t : 1, 0);
    }
    classe_tela_ = platform::classe_tela(platform::largura_tela());
    sub__monta_tela_aquisicao(classe_tela_, g_tipo_exame);
    for (int k : {0, 1, 3})
        define_aba_configuracao_visivel(k, true);
    define_aba_configuracao_visivel(2, false);

    // 10.6 Stimulus pages by exam type.
    parametros::PainelParametros& p = painel_;
    const bool raro = g_tipo_exame == 4 || g_tipo_exame == 5;
    if (raro) {
        p.sst__tipos_estimulo.TabVisible = {false, false, true};
        p.selecionar_pagina(p.sst__tipos_estimulo, 2);
        p.sst__tipos_tom.TabVisible = {false, true, true};
        p.selecionar_pagina(p.sst__tipos_tom, 1);
        if (!p.cbo__paradigma.itens.isEmpty() && p.cbo__paradigma.itens.last() == QLatin1String("---"))
            p.cbo__paradigma.itens.removeLast();
        p.cbo__paradigma.Enabled = true;
    } else {
        p.sst__tipos_estimulo.TabVisible = {true, true, true};
        p.selecionar_pagina(p.sst__tipos_estimulo, 0);
        p.sst__tipos_tom.TabVisible = {true, false, false};
        p.selecionar_pagina(p.sst__tipos_tom, 0);
        if (p.cbo__paradigma.itens.isEmpty() || p.cbo__paradigma.itens.last() != QLatin1String("---"))
            p.cbo__paradigma.itens << QStringLiteral("---");
        p.cbo__paradigma.Enabled = false;
    }
    for (const char* n : {"lbl__rejeitados", "lbl__valor_rejeitados"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
            w->setVisible(!raro);

    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_exames, lbl__exame, cbo__tracados, lbl__ouvido,
                                                     tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar})
        w->setVisible(true);
    tecla("key_parar")->setEnabled(false);
    for (const char* k : {"key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                          "key_exame_excluir", "key_aquisicao_automatica", "key_filtro_digital", "key_sinaliza_pico",
                          "key_analise_todos", "key_analise_selecionado", "key_analise_apagar_todas",
                          "key_analise_apagar", "key_imprimir"})
        tecla(QString::fromLatin1(k))->setEnabled(true);

    // 10.9 - 10.11 List, time windows, trace combo.
    sub__carrega_listagem_exames();
    gsub__carega_valores_janela_temporal_no_combobox(g_tipo_exame, p.cbo__janela_temporal, true, p);
    carrega_combo_tracados();
    if (cbo__tracados->count() == 0)
        fbyt_tracado_selecionado = 0;

    // 10.12 Analysis controls wait for a trace.
    cmd__ok_analisar->setEnabled(false);
    cbo__qualificacao->setEnabled(false);
    define_cor(cbo__qualificacao, estados::COR_FACE_BOTAO);

    // 10.13 Limits.
    if (!p.cbo__janela_temporal.itens.isEmpty())
        p.selecionar(p.cbo__janela_temporal, 0);
    for (auto [ciclos, frequencia] : {std::pair{&p.sld__ciclos_tom, &p.cbo__frequencia_tom},
                                      std::pair{&p.sld__ciclos_tom_raro, &p.cbo__frequencia_tom_raro},
                                      std::pair{&p.sld__ciclos_tom_frequente, &p.cbo__frequencia_tom_frequente}}) {
        QString texto = frequencia->Text();
        gsub__tom_ajusta_configuracao(*ciclos, p.sld__frequencia_estimulo, gfun__retorna_freq_tom(texto),
                                      p.cbo__janela_temporal.Text(), g_tipo_exame, p);
    }
    gsub__seta_val_max_min_freq_estimulo(g_tipo_exame, p.sld__frequencia_estimulo, p.cbo__janela_temporal.Text(), p);
    gsub__seta_val_max_min_promediacoes(g_tipo_exame, p.sld__numero_promediacoes, p);
    controlador_->slider_Change(p.sld__frequencia_estimulo);
    controlador_->slider_Change(p.sld__numero_promediacoes);

    // 10.14 The type's view state: last trace, ticks, control states.
    restaura_estado(g_tipo_exame);
    if (atualiza_painel)
        atualiza_painel();
}

void frm__22_aquisicao::sub__monta_tela_aquisicao(int lng_resolucao_video, uint8_t byt_id_tipo_exame)
{
    try {
        lbl__coordenada->clear();
        cmd__amplia_area_sinal->setText(QStringLiteral("+"));
        dimensiona_area_sinal();
        fra__lista_exames->setVisible(true);
        const bool eeg = byt_id_tipo_exame == 9;
        cmd__amplia_area_sinal->setVisible(!eeg);
        fra__resultados_analises_->setVisible(!eeg);
        // The 800 layout puts the trace list under the signal and results
        // panels, beside the parameter panel; the 1024 layout spans it
        // under all three.
        // The EEG page takes the room of the results column and the list.
        corpo_->setColumnStretch(2, eeg ? 0 : 2);
        corpo_->setRowStretch(1, eeg ? 0 : 1);
        corpo_->removeWidget(fra__configuracao_exame_);
        corpo_->removeWidget(fra__lista_exames);
        if (lng_resolucao_video >= 1024) {
            corpo_->addWidget(fra__configuracao_exame_, 0, 0);
            corpo_->addWidget(fra__lista_exames, 1, 0, 1, 3);
        } else {
            corpo_->addWidget(fra__configuracao_exame_, 0, 0, 2, 1);
            corpo_->addWidget(fra__lista_exames, 1, 1, 1, 2);
        }
        // The rare-stimulus counters show for P300 and MMN only.
        linhas_raras_->setVisible(g_tipo_exame == 4 || g_tipo_exame == 5);
        if (QWidget* f = findChild<QWidget*>(QStringLiteral("fra__est_tom_raro_freq_polaridade")))
            f->setVisible(byt_id_tipo_exame == 4 || byt_id_tipo_exame == 5);
        if (painel_widget_)
            painel_widget_->define_largura_tela(lng_resolucao_video);
        dispoe_layout_teclas(lng_resolucao_video >= 1024);
        fint_largura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->width() * 15);
        fint_altura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->height() * 15);
        gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub_monta_tela_aquisicao"), e);
    }
}

void frm__22_aquisicao::cmd__amplia_area_sinal_Click()
{
    const bool ampliar = cmd__amplia_area_sinal->text() == QLatin1String("+");
    if (ampliar) {
        // The normal size is the one the layout gives the area now.
        fint_largura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->width() * 15);
        fint_altura_padrao_sinal = int16_t(fra__sinal_tipos_exames_->height() * 15);
    }
    cmd__amplia_area_sinal->setText(ampliar ? QStringLiteral("-") : QStringLiteral("+"));
    // The enlarged area lies over the results column and the trace list.
    fra__resultados_analises_->setVisible(!ampliar && g_tipo_exame != 9);
    fra__lista_exames->setVisible(!ampliar);
    dimensiona_area_sinal();
}

void frm__22_aquisicao::txt__obs_tracado_LostFocus()
{
    if (cbo__tracados->count() == 0 || cbo__tracados->currentText().isEmpty())
        return;
    gsub__grava_observacao_tracado(g_lng_id_indice_consulta, g_tipo_exame, cbo__tracados->currentText(),
                                   txt__obs_tracado->toPlainText(), g_ondas);
}

void frm__22_aquisicao::dimensiona_area_sinal()
{
    QWidget* f = fra__sinal_tipos_exames_;
    corpo_->removeWidget(f);
    f->setMinimumSize(0, 0);
    f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (cmd__amplia_area_sinal->text() != QLatin1String("-")) {
        corpo_->addWidget(f, 0, 1);
        cbo__amplitudes->setMinimumWidth(800 / 15);
        return;
    }
    // Within the window as it stands: no status bar of its own below it.
    const area_ampliada a = gfun__area_sinal_ampliada(fint_largura_padrao_sinal / 15.0, fint_altura_padrao_sinal / 15.0,
                                                      width(), height(), f->x(), f->y(), 0, 15);
    f->setFixedSize(std::max(1, int(a.largura)), std::max(1, int(a.altura)));
    cbo__amplitudes->setMinimumWidth(int(a.largura_amplitudes));
    corpo_->addWidget(f, 0, 1, 2, 2, Qt::AlignLeft | Qt::AlignTop);
}

void frm__22_aquisicao::dispoe_layout_teclas(bool larga)
{
    // Every key of every toolbar stays on screen, never folded behind an
    // overflow arrow. At the 800 layout the main toolbar's images shrink
    // and the protocol list narrows; the ear keys move up to the title row,
    // so that the parameter column keeps the width of its peak keys.
    tlb__aquisicao->setIconSize(larga ? QSize(20, 20) : QSize(16, 16));
    tlb__aquisicao->setStyleSheet(larga ? QString() : QStringLiteral("QToolButton { padding: 0px; }"));
    dtc__lista_roteiros->setMinimumContentsLength(larga ? 12 : 6);
    // The exam-type tabs too: at the 800 layout their padding shrinks so
    // that all of them sit in the signal column without scroll arrows.
    sst__tipos_exames->setStyleSheet(larga ? QString() : QStringLiteral("QTabBar::tab { padding: 3px 2px; }"));
    sst__tipos_exames->setUsesScrollButtons(larga);
    QWidget* ouvidos[] = {lbl__ouvido, tlb__ouvido_estimular, lbl__ver, tlb__ouvido_visualizar};
    for (QWidget* w : ouvidos) {
        cabecalho_->removeWidget(w);
        escolha_->removeWidget(w);
    }
    // There the title ("CONFIGURAÇÕES DE " and the type's name) takes a row
    // of its own above them, as beside them it would widen the window.
    auto* coluna = static_cast<QVBoxLayout*>(fra__sinal_tipos_exames_->layout());
    cabecalho_->removeWidget(lbl__tipo_exame);
    coluna->removeWidget(lbl__tipo_exame);
    for (int k = cabecalho_->count() - 1; k >= 0; --k)
        if (cabecalho_->itemAt(k)->spacerItem())
            delete cabecalho_->takeAt(k);
    if (larga)
        cabecalho_->insertWidget(0, lbl__tipo_exame, 1);
    else
        coluna->insertWidget(coluna->indexOf(cabecalho_), lbl__tipo_exame);
    QHBoxLayout* destino = larga ? escolha_ : cabecalho_;
    int i = larga ? destino->indexOf(cbo__tracados) + 1 : 0;
    for (QWidget* w : ouvidos)
        destino->insertWidget(i++, w);
    if (!larga)
        cabecalho_->insertStretch(i, 1);
    ajusta_largura_teclas_picos();
}

void frm__22_aquisicao::ajusta_largura_teclas_picos()
{
    // The column of the analysis page is as wide as the exam type's peak keys.
    tlb__analise_picos->setMinimumWidth(0);
    tlb__analise_picos->updateGeometry();
    tlb__analise_picos->setMinimumWidth(tlb__analise_picos->sizeHint().width());
}

// ---------------------------------------------------------------------------
// Traces: combo, list, include, delete, repeat, defaults
// ---------------------------------------------------------------------------

QStringList frm__22_aquisicao::itens_tracados() const
{
    QStringList r;
    for (int i = 0; i < cbo__tracados->count(); ++i)
        r << cbo__tracados->itemText(i);
    return r;
}

void frm__22_aquisicao::carrega_combo_tracados()
{
    silencio_tracados_ = true;
    cbo__tracados->clear();
    if (g_ondas.dimensionada() && g_tipo_exame >= 1 && g_tipo_exame <= g_ondas.tipo_final())
        cbo__tracados->addItems(gsub__carrega_combo_tracados(g_tipo_exame, g_ondas));
    cbo__tracados->setCurrentIndex(-1);
    silencio_tracados_ = false;
}

void frm__22_aquisicao::seleciona_tracado_por_texto(const QString& texto)
{
    const int i = cbo__tracados->findText(texto);
    if (i < 0)
        return;
    if (cbo__tracados->currentIndex() == i)
        cbo__tracados_Click();  // a selection made again still runs its Click
    else
        cbo__tracados->setCurrentIndex(i);
}

void frm__22_aquisicao::sub__carrega_listagem_exames()
{
    if (g_tipo_exame == 9 || !g_ondas.dimensionada() || g_tipo_exame < 1 || g_tipo_exame > g_ondas.tipo_final())
        return;
    listagem_exames l;
    gsub__carrega_listagem_exames(l, QStringLiteral("Listagem_Tela_Aquisicao"), lsv__exames->width() * 15.0,
                                  g_ini.str_gerais_escala_dB, g_ondas, g_tipo_exame, 99, -1, QString::number(coluna_ordem_));
    if (ordem_decrescente_)
        std::reverse(l.itens.begin(), l.itens.end());
    carregando_lista_ = true;
    lsv__exames->clear();
    for (const item_listagem_exames& it : l.itens) {
        auto* w = new QTreeWidgetItem(lsv__exames, {it.chave, it.janela, it.propriedades});
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(0, it.marcado ? Qt::Checked : Qt::Unchecked);
    }
    for (int c = 0; c < 3; ++c)
        if (l.larguras[size_t(c)] > 0)
            lsv__exames->setColumnWidth(c, l.larguras[size_t(c)] / 15);
    carregando_lista_ = false;
}

void frm__22_aquisicao::sub__ordena_lista(bool decrescente)
{
    ordem_decrescente_ = decrescente;
    coluna_ordem_ = 1;
    sub__carrega_listagem_exames();
}

void frm__22_aquisicao::lsv__exames_ColumnClick(int coluna)
{
    if (coluna < 1 || coluna > 3)
        return;
    coluna_ordem_ = coluna;
    ordem_decrescente_ = false;
    sub__carrega_listagem_exames();
}

bool frm__22_aquisicao::mostra_configuracao_do_tracado(uint8_t tracado)
{
    const typ__ondas& o = g_ondas(g_tipo_exame, tracado);
    const bool sinal = o.boo_possui_sinal;
    // The ear keys: stimulated, shown and analysed ears of the trace.
    teclas_ouvidos_tracado t;
    QAction* analise_e = tecla("tlb__analise_Canal", "key_esquerdo");
    QAction* analise_d = tecla("tlb__analise_Canal", "key_direito");
    t.ver.key_esquerdo = analise_e && analise_e->isChecked();
    t.ver.key_direito = analise_d && analise_d->isChecked();
    auto local_1 = [] {
        platform::MsgBox(platform::LoadResString(30543)
                             + QStringLiteral("[sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela] ")
                             + QStringLiteral("\r\n") + platform::LoadResString(30541) + QStringLiteral("frm__22_aquisicao]")
                             + QStringLiteral("\r\n") + platform::LoadResString(31036) + QStringLiteral("1"),
                         platform::vbCritical, platform::app_title());
    };
    if (!sinal) {
        // A trace still to be acquired: its ears first; an unknown ear ends the view there.
        tlb__ouvido_estimular->setEnabled(!fboo_fazendo_aquisicao());
        if (!gfun__teclas_ouvidos_tracado(t, o.Str_Ouvido, o.Str_Ouvido_visualizado, false)) {
            local_1();
            return false;
        }
    }
    // The trace's stored configuration through a scratch settings record.
    typ__ini copia;
    QString amplitude;
    if (gsub__transferencia_de_dados_configuracao_exame_entre_types(g_ondas, copia, g_tipo_exame, 1, tracado))
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, copia, 1, painel_, &amplitude);
    lbl__amplitude_tracado_valor->setText(amplitude);
    exibe_rotulos_valores(sinal);
    if (sinal) {
        // Panel and counters are filled before the ears are checked.
        mostra_contadores(o);
        if (!gfun__teclas_ouvidos_tracado(t, o.Str_Ouvido, o.Str_Ouvido_visualizado, true)) {
            if (atualiza_painel)
                atualiza_painel();
            local_1();
            return false;
        }
    }
    painel_.key_esquerdo = t.key_esquerdo;
    painel_.key_direito = t.key_direito;
    tecla("tlb__ouvido_estimular", "key_esquerdo")->setChecked(painel_.key_esquerdo);
    tecla("tlb__ouvido_estimular", "key_direito")->setChecked(painel_.key_direito);
    tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->setChecked(t.ver.key_esquerdo_ver);
    tecla("tlb__ouvido_visualizar", "key_direito_ver")->setChecked(t.ver.key_direito_ver);
    execucao_.key_esquerdo_ver = painel_.key_esquerdo_ver = t.ver.key_esquerdo_ver;
    execucao_.key_direito_ver = painel_.key_direito_ver = t.ver.key_direito_ver;
    if (analise_e && analise_d) {
        analise_e->setChecked(t.ver.key_esquerdo);
        analise_d->setChecked(t.ver.key_direito);
    }
    controlador_->sub__verifica_campos_mascaramento();
    if (atualiza_painel)
        atualiza_painel();
    if (sinal)
        aplica(estados::travas_tracado_com_sinal(o.Str_Tipo_Estimulo));
    return true;
}

void frm__22_aquisicao::mostra_criterio_do_tracado()
{
    if (!ganchos_.combo_qualificacao || g_tipo_exame < 1 || g_tipo_exame > 9)
        return;
    const uint8_t c = tracado_do_combo();
    const bool existe = c != 0 && g_ondas.dimensionada() && g_tipo_exame >= g_ondas.tipo_inicial()
                        && g_tipo_exame <= g_ondas.tipo_final();
    ganchos_.combo_qualificacao(existe ? g_ondas(g_tipo_exame, c).resultados_analise.id_criterio_analise : 0,
                                g_tipo_exame, false);
}

void frm__22_aquisicao::mostra_combo_latencia()
{
    QStringList atuais;
    for (int i = 0; i < cbo__latencia->count(); ++i)
        atuais << cbo__latencia->itemText(i);
    const QSignalBlocker quieto(cbo__latencia);
    if (atuais != painel_.cbo__latencia.itens) {
        cbo__latencia->clear();
        cbo__latencia->addItems(painel_.cbo__latencia.itens);
    }
    cbo__latencia->setCurrentIndex(painel_.cbo__latencia.ListIndex);
}

void frm__22_aquisicao::mostra_contadores(const typ__ondas& o)
{
    const contadores_estimulos k =
        gfun__contadores_estimulos(o.Str_Estimulos_Gerados_canais_1_2, o.Str_Promediacoes, o.Str_Frequencia,
                                   o.Str_Estimulos_Gerados_canais_5_6, o.Str_Estimulos_Promediados_canais_5_6);
    lbl__estimulos_gerados2->setText(k.gerados);
    lbl__estimulos_promediados2->setText(k.promediados);
    lbl__duracao_exame2->setText(k.duracao);
    lbl__valor_rejeitados->setText(k.rejeitados);
    lbl__estimulos_raros_gerados2->setText(k.raros_gerados);
    lbl__estimulos_raros_promediados2->setText(k.raros_promediados);
    lbl__valor_raros_rejeitados->setText(k.raros_rejeitados);
    prg__estimulos_gerados->setValue(int(k.barra_gerados));
    prg__estimulos_promediados->setValue(int(k.barra_promediados));
}

void frm__22_aquisicao::cbo__tracados_Click()
{
    try {
        const uint8_t novo = tracado_do_combo();
        if (novo == 0 || !g_ondas.dimensionada())
            return;
        if (fbyt_tracado_selecionado > 0 && fbyt_tracado_selecionado != novo
            && !tracado_com_sinal(g_tipo_exame, fbyt_tracado_selecionado)) {
            fra__status_aquisicao->setVisible(true);
            gsub__carrega_type_ondas_configuracao_exame_controles(g_tipo_exame, fbyt_tracado_selecionado, g_ondas,
                                                                  painel_);
        }
        fbyt_tracado_selecionado = novo;
        const typ__ondas& o = g_ondas(g_tipo_exame, novo);
        gsub__seta_val_max_min_freq_estimulo(g_tipo_exame, painel_.sld__frequencia_estimulo, o.Str_Janela_Temporal,
                                             painel_);
        gsub__seta_val_max_min_promediacoes(g_tipo_exame, painel_.sld__numero_promediacoes, painel_);
        gsub__seta_valor_combo_latencia(painel_.cbo__latencia, janela_ms(o.Str_Janela_Temporal), painel_);
        mostra_combo_latencia();
        if (ganchos_.carrega_limites)
            ganchos_.carrega_limites(o.resultados_analise.id_criterio_analise);
        // The display scale the trace was stored with, when it has one.
        const QString escala = o.Str_Fundo_Escala_Visualizacao_Aquisicao[1].isEmpty()
                                   ? o.Str_Fundo_Escala_Sinal_Aquisitado[1]
                                   : o.Str_Fundo_Escala_Visualizacao_Aquisicao[1];
        const int ie = cbo__amplitudes->findText(escala);
        if (ie >= 0) {
            cbo__amplitudes->setCurrentIndex(ie);
            execucao_.cbo__amplitudes_indice = ie;
        } else if (cbo__amplitudes->currentIndex() < 0) {
            cbo__amplitudes->setCurrentIndex(execucao_.cbo__amplitudes_indice);
        }
        DesenhoTracado d;
        d.byt_cod_tracado = novo;
        d.str_fundo_escala = cbo__amplitudes->currentText();
        d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
        d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
        d.boo_linha_amplitude = pressionada("key_linha_amplitude");
        d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
        sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(d);
        QAction* ve = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver");
        QAction* vd = tecla("tlb__ouvido_visualizar", "key_direito_ver");
        if (g_tipo_exame == 7) {
            // EcochG shows the stimulated ears; only a shown one stays clickable.
            ve->setChecked(tecla("tlb__ouvido_estimular", "key_esquerdo")->isChecked());
            vd->setChecked(tecla("tlb__ouvido_estimular", "key_direito")->isChecked());
            vd->setEnabled(vd->isChecked());
            ve->setEnabled(ve->isChecked());
            execucao_.key_esquerdo_ver = painel_.key_esquerdo_ver = ve->isChecked();
            execucao_.key_direito_ver = painel_.key_direito_ver = vd->isChecked();
        }
        // The analysed channels are the shown ears.
        if (QAction* ae = tecla("tlb__analise_Canal", "key_esquerdo"))
            ae->setChecked(ve->isChecked());
        if (QAction* ad = tecla("tlb__analise_Canal", "key_direito"))
            ad->setChecked(vd->isChecked());
        if (ganchos_.posiciona_linhas)
            ganchos_.posiciona_linhas(novo);
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(!o.boo_possui_sinal, g_tipo_exame, false);
        txt__obs_tracado->setPlainText(o.str_Observacao_tracado);
        lbl__obs_tracado->setText(QStringLiteral("Observação do Traçado ") + cbo__tracados->currentText());
        // Without the trace views the stored counts are shown as they are.
        if (o.boo_possui_sinal && !ganchos_.desenha_tracado) {
            lbl__nome_procedimento->setText(QString());
            lbl__estimulos_gerados2->setText(o.Str_Estimulos_Gerados_canais_1_2);
            lbl__estimulos_promediados2->setText(o.Str_Promediacoes);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("cbo__tracados_Click"), e);
    }
}

void frm__22_aquisicao::sub__key_exame_incluir(uint8_t byt_canal)
{
    try {
        if (g_tipo_exame < 1 || g_tipo_exame > 8)
            return;
        const bool vazio = cbo__tracados->count() == 0;
        QStringList itens = itens_tracados();
        const QString r = gsub__aquisicao_exame_incluir(g_lng_id_indice_consulta, g_tipo_exame, byt_canal, itens, false,
                                                        0, g_ini, g_ini.str_gerais_tipo_de_fone, QString());
        const int codigo = r.toInt();
        if (codigo <= 0)
            return;
        uint8_t tipo = g_tipo_exame;
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, uint8_t(codigo), tipo, g_ondas);
        silencio_tracados_ = true;
        cbo__tracados->addItem(QString::number(codigo));
        silencio_tracados_ = false;
        seleciona_tracado_por_texto(QString::number(codigo));
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
        if (vazio)
            sub__habilita_desabilita_modulo_aquisicao(true, g_tipo_exame);
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_exame_incluir"), e);
    }
}

void frm__22_aquisicao::sub__key_exame_excluir()
{
    try {
        if (g_tipo_exame < 1 || g_tipo_exame > 8 || cbo__tracados->currentIndex() < 0)
            return;
        QStringList itens = itens_tracados();
        const exclusao_tracado r =
            ::sub__key_exame_excluir(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame,
                                     fbyt_tracado_selecionado, itens, cbo__tracados->currentIndex(), g_ondas);
        if (!r.excluido)
            return;
        silencio_tracados_ = true;
        cbo__tracados->clear();
        cbo__tracados->addItems(itens);
        cbo__tracados->setCurrentIndex(-1);
        silencio_tracados_ = false;
        sub__carrega_listagem_exames();
        if (r.combo_vazio) {
            for (QLabel* l : {lbl__estimulos_gerados2, lbl__estimulos_promediados2, lbl__duracao_exame2,
                              lbl__valor_rejeitados, lbl__estimulos_raros_gerados2, lbl__valor_raros_rejeitados,
                              lbl__estimulos_raros_promediados2})
                l->clear();
            pic__sinal->picture().Cls();
            pic__sinal->update();
            sub__habilita_desabilita_modulo_aquisicao(false, g_tipo_exame);
        } else if (r.indice_a_selecionar >= 0) {
            cbo__tracados->setCurrentIndex(r.indice_a_selecionar);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_exame_excluir"), e);
    }
}

void frm__22_aquisicao::tlb__aquisicao_ButtonMenuClick(const QString& key)
{
    if (key != QLatin1String("key_repete_tracado"))
        return;
    try {
        if (cbo__tracados->currentText().isEmpty()) {
            platform::MsgBox(platform::LoadResString(31039),
                             platform::vbOKOnly | platform::vbExclamation, platform::app_title());
            return;
        }
        const uint8_t canal = painel_.key_direito && !painel_.key_esquerdo ? 2 : 1;
        if (g_tipo_exame == 9)
            return;
        typ__ini rascunho;
        gsub__carrega_type_ini_configuracao_exame_controles(g_tipo_exame, rascunho, canal, painel_);
        QStringList itens = itens_tracados();
        const int codigo = gsub__aquisicao_exame_incluir(g_lng_id_indice_consulta, g_tipo_exame, canal, itens, false, 0,
                                                         rascunho, g_ini.str_gerais_tipo_de_fone, QString())
                               .toInt();
        if (codigo <= 0)
            return;
        uint8_t tipo = g_tipo_exame;
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, uint8_t(codigo), tipo, g_ondas);
        typ__ondas& o = g_ondas(g_tipo_exame, codigo);
        if (painel_.key_esquerdo && painel_.key_direito)
            o.Str_Ouvido = QStringLiteral("Ambos");
        else if (painel_.key_esquerdo)
            o.Str_Ouvido = QStringLiteral("Esquerdo");
        else if (painel_.key_direito)
            o.Str_Ouvido = QStringLiteral("Direito");
        o.boo_possui_sinal = false;
        for (int c = 1; c <= 6; ++c)
            o.Str_Sinal_Aquisitado[size_t(c)].clear();
        o.str_Observacao_tracado.clear();
        for (int k = 1; k <= 20; ++k) {
            if (g_nomes_picos[size_t(k)].isEmpty())
                continue;
            for (int c = 1; c <= 2; ++c) {
                o.resultados_analise.Analise(c, k) = 0;
                o.resultados_analise.Latencia(c, k) = 0;
                o.resultados_analise.Amplitude_resultante(c, k) = 0;
            }
        }
        silencio_tracados_ = true;
        cbo__tracados->addItem(QString::number(codigo));
        silencio_tracados_ = false;
        seleciona_tracado_por_texto(QString::number(codigo));
        // The panel shows again what was read, the tone limits refitted.
        QString amplitude;
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, rascunho, canal, painel_, &amplitude);
        lbl__amplitude_tracado_valor->setText(amplitude);
        parametros::PainelParametros& p = painel_;
        for (auto [ciclos, frequencia] : {std::pair{&p.sld__ciclos_tom_frequente, &p.cbo__frequencia_tom_frequente},
                                          std::pair{&p.sld__ciclos_tom_raro, &p.cbo__frequencia_tom_raro},
                                          std::pair{&p.sld__ciclos_tom, &p.cbo__frequencia_tom}}) {
            QString texto = frequencia->Text();
            gsub__tom_ajusta_configuracao(*ciclos, p.sld__frequencia_estimulo, gfun__retorna_freq_tom(texto),
                                          p.cbo__janela_temporal.Text(), g_tipo_exame, p);
        }
        exibe_rotulos_valores(true);
        if (atualiza_painel)
            atualiza_painel();
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(true, g_tipo_exame, false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("tlb__aquisicao_ButtonMenuClick"), e);
    }
}

void frm__22_aquisicao::exibe_rotulos_valores(bool intensidades)
{
    parametros::PainelParametros& p = painel_;
    for (parametros::Slider* s : {&p.sld__subida_trapezio, &p.sld__plato_trapezio, &p.sld__descida_trapezio,
                                  &p.sld__subida_tom, &p.sld__plato_tom, &p.sld__descida_tom,
                                  &p.sld__subida_tom_frequente, &p.sld__plato_tom_frequente,
                                  &p.sld__descida_tom_frequente, &p.sld__subida_tom_raro, &p.sld__plato_tom_raro,
                                  &p.sld__descida_tom_raro})
        controlador_->exibe(*s);
    if (intensidades) {
        controlador_->exibe(p.sld__estimulo);
        controlador_->exibe(p.sld__mascaramento);
    }
}

void frm__22_aquisicao::sub__key_configuracao_padrao()
{
    try {
        if (g_tipo_exame == 9) {
            cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
            return;
        }
        // With no trace chosen there is no trace to protect: the defaults load.
        if (fbyt_tracado_selecionado > 0 && tracado_com_sinal(g_tipo_exame, fbyt_tracado_selecionado))
            return;
        const uint8_t canal = painel_.key_esquerdo ? 1 : 2;
        QString amplitude;
        gsub_carrega_valores_padroes_configuracao_exame(g_tipo_exame, g_ini, canal, painel_, &amplitude);
        lbl__amplitude_tracado_valor->setText(amplitude);
        exibe_rotulos_valores(true);
        if (atualiza_painel)
            atualiza_painel();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__key_configuracao_padrao"), e);
    }
}

void frm__22_aquisicao::cmd__seta_configuracoes_padroes_amplificadores_eeg_Click()
{
    try {
        gsub__carrega_controles_configuracao_exame_EEG(9, g_ini_fabrica, 1, painel_.eeg);
        if (atualiza_painel)
            atualiza_painel();
        // While a recording runs the module takes the new amplifier block,
        // once for the whole button however many combos changed.
        amplificadores_eeg_->cmd__seta_configuracoes_padroes_amplificadores_eeg_Click();
        painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__seta_configuracoes_padroes_amplificadores_eeg_Click"), e);
    }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void frm__22_aquisicao::desenha_grade(float janela)
{
    parametros_grade_sinal g;
    g.lng_largura_tela = classe_tela_;
    g.sng_janela_tempo = janela;
    g.str_opcao_grade = g_ini.str_aquisicao_utilizar_grade.isEmpty() ? QStringLiteral("SIM")
                                                                     : g_ini.str_aquisicao_utilizar_grade;
    g.str_titulo_tempo = platform::LoadResString(8114);
    g.str_titulo_lateral = cbo__amplitudes->currentText();
    g.str_titulo_interno = platform::LoadResString(5067);
    g.boo_filtro_digital = pressionada("key_filtro_digital");
    g.str_inverter_sinal = g_tipo_exame >= 1 && g_tipo_exame <= 9 ? g_ini.exame[g_tipo_exame].str_inverter_sinal
                                                                  : QStringLiteral("NAO");
    gsub__configura_picture(pic__sinal->picture(), 4295, 910, 0);
    gsub__desenha_grade_sinal(pic__sinal->picture(), g);
    pic__sinal->update();
}

void frm__22_aquisicao::desenho_proprio(const DesenhoTracado& d)
{
    if (!g_ondas.dimensionada() || d.byt_cod_tracado == 0)
        return;
    typ__ondas& o = g_ondas(g_tipo_exame, d.byt_cod_tracado);
    desenha_grade(janela_ms(o.Str_Janela_Temporal));
    if (!o.boo_possui_sinal && !d.durante_aquisicao)
        return;
    bool ok = false;
    const int n = o.str_numero_de_amostras.toInt(&ok);
    if (!ok || n <= 0)
        return;
    const matriz_amostras& origem = d.boo_usar_filtro_digital ? o.sng_sinal_filtrado : o.sng_sinal;
    const bool esquerdo = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    const bool direito = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    matriz_amostras escalado;
    for (int canal = 1; canal <= 2; ++canal) {
        if ((canal == 1 && !esquerdo) || (canal == 2 && !direito))
            continue;
        const QString armazenado = o.Str_Fundo_Escala_Sinal_Aquisitado[size_t(canal)];
        const matriz_amostras* fonte = &origem;
        if (!d.str_fundo_escala.isEmpty() && fator_fundo_escala_visualizacao(armazenado) > 0
            && armazenado != d.str_fundo_escala) {
            escalado = origem;
            gsub__aplica_relacao_fundo_escala(escalado, origem, int16_t(n), d.str_fundo_escala, armazenado,
                                              uint8_t(canal), o);
            fonte = &escalado;
        }
        float primeiro = 0;
        gsub__plota_sinal(*fonte, int16_t(n), pic__sinal->picture(), canal == 1 ? 0xFF0000 : 0x0000FF,
                          o.Sng_Offset_Sinal[size_t(canal)], 0, 4096, 100, 898, uint8_t(canal), 0,
                          d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal, primeiro);
        // The analysed peaks of the channel over its curve.
        parametros_marcas marcas;
        marcas.offset = o.Sng_Offset_Sinal[size_t(canal)];
        marcas.fator_latencia = g_sng_fator_latencia;
        marcas.linhas_amplitude = d.boo_linha_amplitude;
        marcas.inverter = d.str_inverte_sinal.isEmpty() ? QStringLiteral("NAO") : d.str_inverte_sinal;
        marcas.estilo = g_ini.str_aquisicao_tipo_marcacao_analise;
        gsub__plota_picos_analise(pic__sinal->picture(), *fonte, g_tipo_exame, d.byt_cod_tracado, uint8_t(canal),
                                  g_ondas, g_numero_picos, g_nomes_picos, marcas, 0x008000, 0x808080, 0x0080FF);
    }
    pic__sinal->update();
}

void frm__22_aquisicao::sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela(const DesenhoTracado& d)
{
    try {
        // An unknown stimulated ear ends the view after its message: no
        // grid, no curves, no table of peaks.
        pic__possui_exame_aquisitado->setVisible(false);
        if (!mostra_configuracao_do_tracado(d.byt_cod_tracado))
            return;
        if (ganchos_.desenha_tracado)
            ganchos_.desenha_tracado(d);
        else
            desenho_proprio(d);
        pic__possui_exame_aquisitado->setVisible(tracado_com_sinal(g_tipo_exame, tracado_do_combo()));
        mostra_criterio_do_tracado();
        if (ganchos_.tabela_picos)
            ganchos_.tabela_picos(g_tipo_exame, d.byt_cod_tracado, 0);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__coloca_sinal_aquisitado_e_sua_configuracao_na_tela"), e);
    }
}

void frm__22_aquisicao::redesenha_tracado_selecionado()
{
    if (fbyt_tracado_selecionado == 0 || g_tipo_exame < 1 || g_tipo_exame > 8)
        return;
    DesenhoTracado d;
    d.byt_cod_tracado = fbyt_tracado_selecionado;
    d.str_fundo_escala = cbo__amplitudes->currentText();
    d.boo_usar_filtro_digital = pressionada("key_filtro_digital");
    d.boo_mostrar_raro_frequente = pressionada("key_p300_raro_frequente");
    d.boo_linha_amplitude = pressionada("key_linha_amplitude");
    d.str_inverte_sinal = g_ini.exame[g_tipo_exame].str_inverter_sinal;
    d.durante_aquisicao = fboo_fazendo_aquisicao();
    if (ganchos_.desenha_tracado)
        ganchos_.desenha_tracado(d);
    else
        desenho_proprio(d);
}

// ---------------------------------------------------------------------------
// Acquisition
// ---------------------------------------------------------------------------

bool frm__22_aquisicao::fboo_fazendo_aquisicao() const
{
    return controle_ && controle_->fboo_fazendo_aquisicao;
}

bool frm__22_aquisicao::fboo_EEG_fazendo_aquisicao() const
{
    return eeg_ && eeg_->fboo_EEG_fazendo_aquisicao;
}

void frm__22_aquisicao::liga_execucao()
{
    controle_ = std::make_unique<aquisicao::ControleAquisicao>(msc_, tmr_, execucao_, g_ondas);
    aquisicao::EventosAquisicao& ev = controle_->eventos;
    ev.atualiza_tela = [this] { execucao_para_tela(); };
    ev.habilita_controles = [this](bool e, uint8_t t, bool m) {
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(e, t, m);
    };
    ev.carrega_painel_no_tracado = [this](uint8_t t, uint8_t c) {
        gsub__carrega_type_ondas_configuracao_exame_controles(t, c, g_ondas, painel_);
    };
    ev.desenha_grade = [this](double janela, bool) { desenha_grade(float(janela)); };
    // The display copy of each epoch's average goes through the digital filter.
    ev.filtro_digital = [](matriz_amostras& m, int16_t n, uint8_t coluna) {
        int16_t pontos = n;
        gfun__filtro_digital(m, pontos, coluna);
    };
    ev.carrega_listagem = [this](uint8_t, int, int) { sub__carrega_listagem_exames(); };
    ev.redesenha = [this](const aquisicao::ParametrosRedesenho& r) {
        DesenhoTracado d;
        d.byt_cod_tracado = r.byt_cod_tracado;
        d.str_fundo_escala = r.str_fundo_escala;
        d.boo_usar_filtro_digital = r.boo_usar_filtro_digital;
        d.boo_mostrar_raro_frequente = r.boo_mostrar_raro_frequente;
        d.boo_linha_amplitude = r.boo_linha_amplitude;
        d.str_inverte_sinal = r.str_inverte_sinal;
        d.manter_offset_sinal = r.manter_offset_sinal;
        d.durante_aquisicao = true;
        if (ganchos_.desenha_tracado)
            ganchos_.desenha_tracado(d);
        else
            desenho_proprio(d);
    };
    ev.analisa_tracado = [this](uint8_t c) {
        if (ganchos_.analisa_tracado)
            ganchos_.analisa_tracado(c);
    };
    // The automatic sequence moved to the next trace: its configuration is
    // now in the panel, and the run's copy must follow before that trace is
    // played, or it would be stimulated with the previous trace's settings.
    ev.seleciona_tracado = [this](uint8_t c) {
        seleciona_tracado_por_texto(QString::number(c));
        painel_para_execucao();
    };
    ev.cronometro = [this] { return dialogos::gfun__mostra_cronometro(&controle_->contexto.g_boo_inicio_automatico); };
    ev.termina_eeg = [this] { eeg_->sub__EEG_terminar_aquisicao(); };
    ev.beep = [] { QApplication::beep(); };

    eeg_ = std::make_unique<eeg::GravacaoEEG>(msc_, tmr_, painel_eeg_);
    amplificadores_eeg_ = std::make_unique<eeg::ControlesAmplificadorEEG>(*eeg_, msc_, painel_eeg_);
    eeg::EventosEEG& ee = eeg_->eventos;
    ee.atualiza_tela = [this] {
        lbl__valor_duracao_eeg->setText(painel_eeg_.lbl__valor_duracao_eeg);
        pic__eeg->update();
    };
    ee.habilita_controles = [this](bool livre) {
        sst__tipos_exames->setEnabled(livre);
        hsb__sinal_eeg->setEnabled(livre && !eeg_esquerdo_.isEmpty());
        for (const char* k : {"key_sair", "key_utilitarios", "key_impedancia", "key_legenda", "key_modulo_cadastro"})
            tecla(QString::fromLatin1(k))->setEnabled(livre);
        tecla("key_iniciar")->setVisible(livre);
        tecla("key_iniciar")->setEnabled(livre);
        tecla("key_parar")->setVisible(!livre);
        tecla("key_parar")->setEnabled(!livre);
        if (ganchos_.habilitar_menu) {
            for (const char* m : {"mnu__cadastro", "mnu__aquisicao__configuracao__padrao",
                                  "mnu__aquisicao__posicao__dos__eletrodos", "mnu__aquisicao__fazer__teste__impedancia",
                                  "mnu__utilitarios", "mnu__ajuda", "mnu__aquisicao__iniciar"})
                ganchos_.habilitar_menu(QString::fromLatin1(m), livre);
            ganchos_.habilitar_menu(QStringLiteral("mnu__aquisicao__terminar"), !livre);
        }
    };
    ee.apos_quadro = [this](int32_t) { pic__eeg->update(); };
    ee.carrega_sinal_bd = [this](QByteArray& e, QByteArray& d) {
        const bool ok = eeg::fun__EEG_carrega_sinal_BD(g_lng_id_paciente, g_lng_id_indice_consulta, e, d);
        eeg_esquerdo_ = e;
        eeg_direito_ = d;
        return ok;
    };
    ee.inicializa_scroll_bar = [this](int comprimento, int taxa, int bytes, int largura) {
        const eeg::FaixaRolagem f = eeg::sub__EEG_inicializa_scroll_bar(comprimento, taxa, bytes, largura);
        hsb__sinal_eeg->blockSignals(true);
        hsb__sinal_eeg->setRange(0, f.maximo);
        hsb__sinal_eeg->setValue(0);
        hsb__sinal_eeg->blockSignals(false);
        hsb__sinal_eeg->setEnabled(f.habilitada);
    };
    ee.plota_sinal_bd = [this](const QByteArray& e, const QByteArray& d, int segundo, int n) {
        eeg_esquerdo_ = e;
        eeg_direito_ = d;
        eeg_display::prepara_picture(pic__eeg->picture(), n);
        lbl__valor_duracao_eeg->setText(eeg_display::fun__EEG_plota_sinal_BD(pic__eeg->picture(), e, d, segundo, n));
        pic__eeg->update();
    };
    eeg::DesenhoEEG& de = eeg_->desenho;
    de.retangulo_fundo = [this](double x0, double y0, double x1, double y1) {
        pic__eeg->picture().LineBoxFilled(x0, y0, x1, y1, eeg_display::COR_FUNDO_EEG);
    };
    de.linha = [this](double x0, double y0, double x1, double y1, eeg::DesenhoEEG::Cor cor, bool pontilhada) {
        static const int64_t cores[] = {eeg_display::COR_FUNDO_EEG, eeg_display::COR_AZUL, eeg_display::COR_VERMELHO,
                                        eeg_display::COR_MARINHO};
        platform::PictureBox& p = pic__eeg->picture();
        p.setDrawStyle(pontilhada ? platform::vbDot : platform::vbSolid);
        p.Line(x0, y0, x1, y1, cores[int(cor)]);
        p.setDrawStyle(platform::vbSolid);
    };
    de.texto = [this](double x, double y, const QString& t) {
        platform::PictureBox& p = pic__eeg->picture();
        p.setCurrentX(x);
        p.setCurrentY(y);
        p.setForeColor(eeg_display::COR_MARINHO);
        p.Print(t);
    };
}

void frm__22_aquisicao::liga_amplificadores_eeg()
{
    for (parametros::Combo* c : painel_.eeg.em_ordem()) {
        QComboBox* w = painel_widget_->combo(c->nome);
        if (!w)
            continue;
        // Connected after the panel's binder: the record already holds the
        // chosen item when the recording's block is built from it.
        connect(w, &QComboBox::activated, this, [this, nome = c->nome] {
            painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
            amplificadores_eeg_->cbo__amplificador_eeg_Click(nome + QStringLiteral("_Click"));
        });
    }
}

void frm__22_aquisicao::painel_para_execucao()
{
    execucao_.estimulo = parametros::para_painel_aquisicao(painel_);
    execucao_.amplificadores = parametros::para_amplificadores(painel_);
    execucao_.cbo__amplitudes_indice = cbo__amplitudes->currentIndex() >= 0 ? cbo__amplitudes->currentIndex()
                                                                            : execucao_.cbo__amplitudes_indice;
    execucao_.key_filtro_digital = pressionada("key_filtro_digital");
    execucao_.key_p300_raro_frequente = pressionada("key_p300_raro_frequente");
    execucao_.key_linha_amplitude = pressionada("key_linha_amplitude");
    execucao_.key_aquisicao_automatica = pressionada("key_aquisicao_automatica");
    execucao_.key_esquerdo_ver = tecla("tlb__ouvido_visualizar", "key_esquerdo_ver")->isChecked();
    execucao_.key_direito_ver = tecla("tlb__ouvido_visualizar", "key_direito_ver")->isChecked();
    execucao_.cbo__tracados = itens_tracados();
    execucao_.cbo__tracados_indice = cbo__tracados->currentIndex();
    execucao_.fra__Calibrador_visivel = g_boo_modo_ajuste;
    controle_->contexto.lng_id_indice_consulta = g_lng_id_indice_consulta;
    controle_->contexto.g_boo_modo_ajuste = g_boo_modo_ajuste;
    controle_->g_tipo_exame = g_tipo_exame;
}

void frm__22_aquisicao::execucao_para_tela()
{
    const aquisicao::PainelExecucao& x = execucao_;
    lbl__estimulos_gerados2->setText(x.lbl__estimulos_gerados2);
    lbl__estimulos_promediados2->setText(x.lbl__estimulos_promediados2);
    lbl__duracao_exame2->setText(x.lbl__duracao_exame2);
    lbl__valor_rejeitados->setText(x.lbl__valor_rejeitados);
    lbl__valor_raros_rejeitados->setText(x.lbl__valor_raros_rejeitados);
    lbl__estimulos_raros_gerados2->setText(x.lbl__estimulos_raros_gerados2);
    lbl__estimulos_raros_promediados2->setText(x.lbl__estimulos_raros_promediados2);
    prg__estimulos_gerados->setValue(int(x.prg__estimulos_gerados));
    prg__estimulos_promediados->setValue(int(x.prg__estimulos_promediados));
    lbl__nome_procedimento->setText(x.lbl__nome_procedimento);
    lbl__amplitude_tracado_valor->setText(x.lbl__amplitude_tracado_valor);
    fra__status_aquisicao->setVisible(x.fra__status_aquisicao_visivel);
    txt__ajustar_ouvido_esquerdo->setText(x.txt__ajustar_ouvido_esquerdo);
    txt__ajustar_ouvido_direito->setText(x.txt__ajustar_ouvido_direito);
    tecla("key_aquisicao_automatica")->setChecked(x.key_aquisicao_automatica);
    if (x.ponteiro == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    if (painel_.sld__numero_promediacoes.Value != x.estimulo.sld__numero_promediacoes && !fboo_fazendo_aquisicao())
        painel_.definir_valor(painel_.sld__numero_promediacoes, x.estimulo.sld__numero_promediacoes);
}

void frm__22_aquisicao::inicia_aquisicao()
{
    const uint8_t t = g_tipo_exame;
    const uint8_t n = tracado_do_combo();
    if (n == 0 || !g_ondas.dimensionada())
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    typ__ondas& o = g_ondas(t, n);
    // The slider's intensity reaches the trace only when the run really
    // starts; until then it is on loan for the intensity check.
    const QString anterior = o.Str_Estimulo;
    o.Str_Estimulo = QString::number(painel_.sld__estimulo.Value);
    if (o.Str_Canal_Esquerdo_Fundo_Escala == QLatin1String("---")) {
        o.Str_Estimulo = anterior;
        platform::MsgBox(platform::LoadResString(31038),
                         platform::vbOKOnly | platform::vbInformation, platform::app_title());
        return;
    }
    const bool automatico = pressionada("key_aquisicao_automatica");
    if (!gfun__verifica_intensidade_estimulo(t, g_ondas, itens_tracados(), cbo__tracados->currentText(), automatico)) {
        o.Str_Estimulo = anterior;
        return;
    }
    controle_->contexto.g_boo_inicio_automatico = false;
    painel_para_execucao();
    controle_->sub__iniciar_aquisicao(t, n);
    execucao_para_tela();
    if (controle_->resultado().fim == aquisicao::FimExecucao::Recusada) {
        g_ondas(t, n).Str_Estimulo = anterior;
        tecla("key_iniciar")->setVisible(true);
        tecla("key_parar")->setVisible(false);
        return;
    }
    // A run that stored nothing leaves the trace as the database holds it
    // (its earlier signal, if any, is still there).
    if (!controle_->resultado().armazenado) {
        uint8_t tipo = t;
        g_ondas(t, n).boo_possui_sinal = false;
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, n, tipo, g_ondas);
        if (g_ondas(t, n).boo_possui_sinal)
            sub__habilita_desabilita_controles_para_aquisicao_de_sinal(false, t, false);
    }
    // The stored trace is shown as the list and the combo hold it now, its
    // table of peaks too: a replaced signal has none of the old one's.
    sub__carrega_listagem_exames();
    if (g_ondas(t, n).boo_possui_sinal) {
        redesenha_tracado_selecionado();
        if (ganchos_.tabela_picos && fbyt_tracado_selecionado > 0)
            ganchos_.tabela_picos(g_tipo_exame, fbyt_tracado_selecionado, 0);
    }
}

void frm__22_aquisicao::inicia_eeg()
{
    painel_eeg_.amplificadores = parametros::para_amplificadores(painel_.eeg);
    painel_eeg_.largura_tela = classe_tela_;
    eeg_->g_lng_id_paciente = g_lng_id_paciente;
    eeg_->g_lng_id_indice_consulta = g_lng_id_indice_consulta;
    eeg_display::prepara_picture(pic__eeg->picture(), segundos_por_tela_eeg());
    eeg_->sub__EEG_iniciar_aquisicao();
    lbl__valor_duracao_eeg->setText(painel_eeg_.lbl__valor_duracao_eeg.isEmpty() ? lbl__valor_duracao_eeg->text()
                                                                                   : painel_eeg_.lbl__valor_duracao_eeg);
    pic__eeg->update();
}
