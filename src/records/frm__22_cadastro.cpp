/*
 * Runs the records window: patient combo, date tabs, exam-type tabs with three text boxes, report
 * copies and tool bar. A choice flows downwards: the combo's change fills the patient panel, then
 * sub__consulta rebuilds the date tabs and shows one consultation. Before another patient, date or
 * exam type is shown, fun__salva_dados_consulta stores the edited texts, and a result other than 0
 * stops the move. The selection lives in globals shared with the dialogs; flags such as
 * g_byt_lista_pacientes_ativa, g_byt_modo_paciente and g_boo_ignorar_click_exames silence handlers
 * while code changes controls. Construction leaves the panels hidden until the first activation
 * selects a patient.
 */
#include "records/frm__22_cadastro.h"
#include "records/laudos_copias.h"

#include "config/exam_types.h"
#include "config/settings_keys.h"
#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "device/serial_log.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/nomes_acessiveis.h"
#include "platform/string_table.h"
#include "records/entry_consultation.h"
#include "records/entry_db.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/frm__22_cadastro_paciente_buscar.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_data.h"
#include "records/records_state.h"

#include "database/database.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QFile>
#include "platform/shell.h"
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace records;

namespace records {
namespace {
// While this date is invalid, hoje() gives the system date. A valid one takes its place for the
// patient's age and for the name of the debug log.
QDate g_hoje_fixo;
QString g_host_fabricante = QStringLiteral("http://www.quendrali.com.br");
// The automatic restore is offered once per run, however often the window
// is loaded again.
bool g_restauracao_verificada = false;
std::function<void()> g_verificacao_atualizacao;
bool g_verificando_atualizacao = false;
} // namespace

void definir_hoje(const QDate& data) { g_hoje_fixo = data; }
QDate hoje() { return g_hoje_fixo.isValid() ? g_hoje_fixo : QDate::currentDate(); }
void definir_host_fabricante(const QString& host) { g_host_fabricante = host; }
void definir_verificacao_atualizacao(std::function<void()> verificar) { g_verificacao_atualizacao = std::move(verificar); }
// Clears the once-per-run mark, so that the next first activation may offer the restore archive
// again while the program keeps running.
void permitir_nova_restauracao_automatica() { g_restauracao_verificada = false; }
QString host_fabricante() { return g_host_fabricante; }
} // namespace records

namespace {

const QString k_janela = QStringLiteral("frm__22_cadastro");
// The window the entry hooks call. A window loaded again is built before the
// old one goes, so only the window that set the hooks may clear them.
const frm__22_cadastro* g_janela_dos_ganchos = nullptr;
const QString k_arquivo_restauracao = QStringLiteral("cs_demo_v2.zip");

// The toolbar: key, tool tip string, hint string (0: none); an empty key is a
// separator, "<>" the stretch that pushes the maker-page keys to the right.
struct BotaoBarra {
    const char* key;
    int tooltip;
    int tag;
    QStyle::StandardPixmap icone;
};
// The order here is the order on screen. A key becomes the object name of its action, and
// comando_tecla, the table of actions and the state tables reach the button by that text, so a key
// renamed here has to be renamed there as well.
const BotaoBarra k_botoes[] = {
    {"", 0, 0, QStyle::SP_CustomBase},
    {"key_sair", 190, 110, QStyle::SP_DialogCloseButton},
    {"", 0, 0, QStyle::SP_CustomBase},
    {"key_paciente_incluir", 178, 111, QStyle::SP_FileDialogNewFolder},
    {"key_paciente_excluir", 179, 112, QStyle::SP_TrashIcon},
    {"key_paciente_alterar", 180, 113, QStyle::SP_FileDialogDetailedView},
    {"key_consulta_incluir", 181, 114, QStyle::SP_FileIcon},
    {"key_consulta_excluir", 182, 115, QStyle::SP_DialogDiscardButton},
    {"key_move_anterior", 183, 116, QStyle::SP_ArrowLeft},
    {"key_move_proximo", 184, 117, QStyle::SP_ArrowRight},
    {"key_paciente_procurar", 185, 118, QStyle::SP_FileDialogContentsView},
    {"key_paciente_mapa", 186, 119, QStyle::SP_DirIcon},
    {"key_salvar_dados", 187, 120, QStyle::SP_DialogSaveButton},
    {"", 0, 0, QStyle::SP_CustomBase},
    {"key_aquisicao", 188, 121, QStyle::SP_MediaPlay},
    {"", 0, 0, QStyle::SP_CustomBase},
    {"key_imprimir", 189, 122, QStyle::SP_DriveFDIcon},
    {"<>", 0, 0, QStyle::SP_CustomBase},
    {"key_comprar_acessorios", 9023, 0, QStyle::SP_DriveNetIcon},
    {"key_ultimas_noticias", 9024, 0, QStyle::SP_MessageBoxInformation},
    {"key_agendar_calibracao", 9025, 0, QStyle::SP_BrowserReload},
};

// The caption labels: index -> string.
const int k_tags_rotulos[18] = {140, 141, 142, 143, 144, 145, 140, 144, 145,
                                233, 232, 231, 233, 231, 232, 230, 230, 143};

// The string number is only kept in the Tag property here; sub__carrega_captions_cadastro turns it
// into the text later, and until then the label is empty.
QLabel* rotulo(int tag_ou_zero, QWidget* pai, const QString& nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (tag_ou_zero)
        l->setProperty("Tag", tag_ou_zero);
    return l;
}

// The horizontal policy is Ignored, so a long value is cut instead of widening the window, and the
// stretch factors given to grade_dados decide how the width is shared. The height stays fixed, so
// the rows do not grow when the window does.
QLabel* dado(QWidget* pai, const QString& nome, bool negrito = false, bool centro = false)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setMinimumHeight(17);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (centro)
        l->setAlignment(Qt::AlignCenter);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Inalterada leaves that side of the palette as it is. Window, Base and Button are set together
// because labels, edit boxes and buttons paint their background from different roles; the same
// goes for the three text roles. Labels, frames and group boxes also need autoFillBackground,
// without which their new background colour would not be painted.
void pintar(QWidget* w, Cor fundo, Cor frente = Cor::Inalterada)
{
    QPalette p = w->palette();
    if (fundo != Cor::Inalterada) {
        const QColor c = cor_qt(fundo);
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        if (qobject_cast<QLabel*>(w) || qobject_cast<QFrame*>(w) || qobject_cast<QGroupBox*>(w))
            w->setAutoFillBackground(true);
    }
    if (frente != Cor::Inalterada) {
        const QColor c = cor_qt(frente);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
    }
    w->setPalette(p);
}

void negrito(QWidget* w, bool sim)
{
    QFont f = w->font();
    f.setBold(sim);
    w->setFont(f);
}

// A bold frame of data, its caption's entry in Tag.
QGroupBox* quadro_dados(QWidget* pai, const QString& nome, int tag)
{
    auto* q = new QGroupBox(pai);
    q->setObjectName(nome);
    q->setProperty("Tag", tag);
    // The children of the frame inherit this bold font, which is why the captions and values
    // placed in it get their own weight or font again from the code that makes them.
    negrito(q, true);
    return q;
}

// One line of a data frame: widgets with the stretch factors that keep the
// design's proportions; a null widget is a stretch.
using LinhaDados = std::vector<std::pair<QWidget*, int>>;

// The rows of a data frame: a caption in the first column, the line of
// values beside it.
void grade_dados(QWidget* quadro, const std::vector<std::pair<QLabel*, LinhaDados>>& linhas)
{
    auto* g = new QGridLayout(quadro);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    int r = 0;
    for (const auto& [rotulo_linha, itens] : linhas) {
        g->addWidget(rotulo_linha, r, 0);
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        // The number beside a widget is its stretch factor: with 333 for the patient combo and 66
        // for the sex, the combo gets about five times the width. A 0 keeps a caption at its
        // natural size.
        for (auto [w, s] : itens) {
            if (w)
                h->addWidget(w, s);
            else
                h->addStretch(s);
        }
        g->addLayout(h, r, 1);
        ++r;
    }
    // The value column takes the spare width, so the captions keep to a column as wide as the
    // longest of them and the rows stay aligned.
    g->setColumnStretch(1, 1);
}

// A tab bar over its framed page, filling `area`; returns the page.
QFrame* abas_sobre_pagina(QWidget* area, QTabBar* abas, const QString& nome_pagina)
{
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    abas->setExpanding(false);
    abas->setDrawBase(true);
    v->addWidget(abas);
    auto* pagina = new QFrame(area);
    pagina->setObjectName(nome_pagina);
    pagina->setFrameShape(QFrame::StyledPanel);
    v->addWidget(pagina, 1);
    return pagina;
}

} // namespace

// ============================================================================
// Load and construction

frm__22_cadastro::frm__22_cadastro(const RecordsFrameHooks& hooks, bool boo_modo_debug, QWidget* parent)
    : QWidget(parent), m_hooks(hooks), m_modo_debug(boo_modo_debug)
{
    setObjectName(k_janela);
    setProperty("Tag", QStringLiteral("101"));
    // This has to come first: Form_Load writes captions, colours and tabs into the controls, and
    // the hooks set by ligar_dialogos use them whenever a dialog calls.
    criar_controles();
    ligar_dialogos();
    Form_Load();
}

frm__22_cadastro::~frm__22_cadastro()
{
    // The hooks hold `this`, so the window that set them has to empty them before it goes; a
    // dialog calling one afterwards would reach a destroyed window. If another window has taken
    // them over they already point there and are left alone.
    if (g_janela_dos_ganchos != this)
        return;
    g_janela_dos_ganchos = nullptr;
    entry_hooks::patient_saved = nullptr;
    entry_hooks::consultation_saved = nullptr;
    entry_hooks::patient_chosen = nullptr;
    entry_hooks::standard_text_records = nullptr;
    entry_hooks::colours = nullptr;
}

void frm__22_cadastro::ligar_dialogos()
{
    g_janela_dos_ganchos = this;
    // A patient the entry dialog stored is selected through the combo:
    // the list is bound again and the name set, so the change runs
    // even when the name itself did not change.
    entry_hooks::patient_saved = [this](int32_t, const QString& nome) {
        g_byt_lista_pacientes_ativa = 0;
        // definir_texto_combo raises the change only for a text that differs from the last one, so
        // the text is emptied quietly first. Saving a changed address for a patient whose name
        // stays the same would otherwise leave the old address on display.
        definir_texto_combo(QString(), false);
        g_byt_lista_pacientes_ativa = 1;
        definir_texto_combo(nome, true);
        // Kept as the name to go back to: the change handler puts it into the combo again when the
        // combo is found empty.
        g_str_paciente_lista = nome;
    };
    entry_hooks::consultation_saved = [this](const QString& data) {
        // sub__consulta looks the date up again and sets g_lng_id_indice_consulta to the
        // consultation found on it, or to 0 when there is none. The lines below therefore read the
        // global after this call and not before it.
        sub__consulta(data);
        fun__apresenta_exames_consulta(g_lng_id_indice_consulta, codigo_exame_selecionado());
        if (g_lng_id_indice_consulta != 0)
            sub__seta_controles_cadastro_consulta(1);
    };
    entry_hooks::patient_chosen = [this](const QString& nome) { dtc__lista_pacientes_definir(nome); };
    entry_hooks::standard_text_records = [this](uint8_t tipo, const QString& texto) {
        if (tipo == 0)
            txt__historia_clinica->setPlainText(texto);
        else if (tipo == 1)
            txt__avaliacao_final->setPlainText(texto);
        else if (tipo == 2)
            txt__diagnostico->setText(texto);
    };
    entry_hooks::colours = [this] {
        const CoresDialogos c = cores_dialogos();
        return entry_hooks::records_colours{c.lista_fundo.name(), c.lista_frente.name(), c.rotulo_fundo.name(),
                                            c.dado_fundo.name(), c.dado_frente.name()};
    };
}

void frm__22_cadastro::Form_Load()
{
    try {
        // 0 marks the window as loaded but not yet activated: the combo's change handler returns
        // at once, and Form_Activate takes the path of the first activation, which sets it to 1.
        g_byt_lista_pacientes_ativa = 0;
        g_lng_id_paciente = 0;
        g_str_nome_paciente.clear();
        g_modulo_ativo = 1;
        unsetCursor();
        sub__carrega_captions_cadastro();
        sub_carrega_botoes_cadastro();
        sub__cores_ambiente();
        sub__carrega_tipos_exames();
        // The empty states until the first activation selects a patient.
        fra__cadastro_quadro_paciente->setVisible(false);
        fra__cadastro_quadro_consultas->setVisible(false);
        // In debug mode the log's path is made from the database folder and the day's date. It
        // goes into the global and to the hook before the message box opens, as the box holds this
        // code up until the operator answers it.
        if (m_modo_debug) {
            m_arquivo_log_debug = device::caminho_log_debug(g_ini.str_path_banco_dados, records::hoje());
            g_str_arquivo_log_debug = m_arquivo_log_debug;
            if (m_hooks.definir_arquivo_log)
                m_hooks.definir_arquivo_log(m_arquivo_log_debug);
            platform::MsgBox(aviso_modo_debug(m_arquivo_log_debug), platform::vbExclamation);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), k_janela, e);
    }
}

// Builds the widget tree once, without texts or data for most of it. The object names given here
// are more than labels: sub__cores_ambiente paints by their prefix and aplicar_estado finds
// controls by the full name, so renaming one silently takes it out of both.
void frm__22_cadastro::criar_controles()
{
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(2);
    // Below the tool bar the panels scroll: at the 800 layout the window is
    // lower than they need and nothing may be cut.
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagem_cadastro"));
    rolagem->setFrameShape(QFrame::NoFrame);
    // The panels grow with the window and the scroll bars appear only when it becomes smaller than
    // the panels' minimum size.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* paineis = new QWidget(rolagem);
    auto* raiz = new QVBoxLayout(paineis);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);

    tlb__cadastro = new QToolBar(this);
    tlb__cadastro->setObjectName(QStringLiteral("tlb__cadastro"));
    tlb__cadastro->setIconSize(QSize(24, 24));
    tlb__cadastro->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const BotaoBarra& b : k_botoes) {
        const QString key = QString::fromLatin1(b.key);
        if (key.isEmpty()) {
            tlb__cadastro->addSeparator();
        } else if (key == QLatin1String("<>")) {
            auto* mola = new QWidget(tlb__cadastro);
            mola->setObjectName(QStringLiteral("tlb__cadastro_espaco"));
            mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            tlb__cadastro->addWidget(mola);
        } else {
            QAction* a = tlb__cadastro->addAction(style()->standardIcon(b.icone), QString());
            a->setObjectName(key);
            // Kept as a number, as the action is made without a text; sub_carrega_botoes_cadastro
            // reads it and sets both the tool tip and the text.
            a->setProperty("ToolTipText", b.tooltip);
            // A button without a hint gets no Tag. tlb__cadastro_MouseMove then reads the property
            // as 0 and clears the hint for that button.
            if (b.tag)
                a->setProperty("Tag", b.tag);
            // The key is captured by value, because the local string ends with this turn of the
            // loop while the connection lasts as long as the window.
            connect(a, &QAction::triggered, this, [this, key] { tlb__cadastro_ButtonClick(key); });
        }
    }
    // The device file tool's button: a service tool, offered only when the
    // program was started with the adjust switch.
    Command = new QPushButton(platform::LoadResString(19109), tlb__cadastro);
    Command->setObjectName(QStringLiteral("Command"));
    QAction* acao_command = tlb__cadastro->addWidget(Command);
    // A widget put into a tool bar is shown and hidden through the action that addWidget returns;
    // calling setVisible on the button itself has no lasting effect there.
    acao_command->setVisible(g_boo_modo_ajuste);
    connect(Command, &QPushButton::clicked, this, [this] {
        if (m_hooks.abrir_gerador_dat)
            m_hooks.abrir_gerador_dat();
    });
    // The pointer's events over a button go to the widget the tool bar made for that action and
    // not to the tool bar, so the filter has to watch those widgets one by one. Entries without a
    // widget are passed over.
    for (QAction* a : tlb__cadastro->actions())
        if (QWidget* w = tlb__cadastro->widgetForAction(a))
            w->installEventFilter(this);
    janela->addWidget(tlb__cadastro);
    janela->addWidget(rolagem, 1);

    // ---- Patient panel
    fra__cadastro_quadro_paciente = new QFrame(this);
    fra__cadastro_quadro_paciente->setObjectName(QStringLiteral("fra__cadastro_quadro_paciente"));
    auto* lq = new QVBoxLayout(fra__cadastro_quadro_paciente);
    lq->setContentsMargins(6, 2, 6, 2);
    fra__cadastro_dados_paciente =
        quadro_dados(fra__cadastro_quadro_paciente, QStringLiteral("fra__cadastro_dados_paciente"), 130);
    fra__cadastro_dados_paciente->installEventFilter(this);
    lq->addWidget(fra__cadastro_dados_paciente);

    QWidget* gp = fra__cadastro_dados_paciente;
    // The captions are all made in the patient frame with the index the string table uses; those
    // of the requester are moved to their own frame further down. The filter is what lets a right
    // click on a caption open a menu.
    for (int i = 0; i < 18; ++i) {
        lbl__cadastro[i] = rotulo(k_tags_rotulos[i], gp, QStringLiteral("lbl__cadastro(%1)").arg(i));
        negrito(lbl__cadastro[i], false);
        lbl__cadastro[i]->installEventFilter(this);
    }
    // Caption 17 has no place in either grid. It is hidden, as a visible label outside the layouts
    // would lie in the corner of the frame over the others.
    lbl__cadastro[17]->setVisible(false);
    dtc__lista_pacientes = new QComboBox(gp);
    dtc__lista_pacientes->setObjectName(QStringLiteral("dtc__lista_pacientes"));
    platform::nomear_pela_legenda(dtc__lista_pacientes, platform::LoadResString(k_tags_rotulos[0]));
    lbl__cadastro[0]->setBuddy(dtc__lista_pacientes);  // the caption it is labelled by on the bus
    dtc__lista_pacientes->setMinimumContentsLength(20);
    // The combo's width is worked out from the 20 characters set above and not from its entries,
    // so one long patient name cannot push the window wider.
    dtc__lista_pacientes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dtc__lista_pacientes->installEventFilter(this);
    // Without tracking, the combo would get pointer movements only while a mouse button is held
    // down, and the hint could not follow the pointer.
    dtc__lista_pacientes->setMouseTracking(true);
    negrito(dtc__lista_pacientes, false);
    // activated is sent for a choice made by the operator and not for setCurrentIndex. Code that
    // wants the same effect has to call definir_texto_combo, which is also what this handler does.
    connect(dtc__lista_pacientes, &QComboBox::activated, this, [this](int i) {
        definir_texto_combo(dtc__lista_pacientes->itemText(i), true);
    });
    lbd__paciente__sexo = dado(gp, QStringLiteral("lbd__paciente__sexo"), false, true);
    lbd__paciente__nascimento = dado(gp, QStringLiteral("lbd__paciente__nascimento"), false, true);
    lbd__paciente__idade = dado(gp, QStringLiteral("lbd__paciente__idade"), false, true);
    lbd__paciente__endereco = dado(gp, QStringLiteral("lbd__paciente__endereco"));
    lbd__paciente__fone = dado(gp, QStringLiteral("lbd__paciente__fone"));
    lbd__paciente__bairro = dado(gp, QStringLiteral("lbd__paciente__bairro"));
    lbd__paciente__cidade = dado(gp, QStringLiteral("lbd__paciente__cidade"));
    lbd__paciente__cep = dado(gp, QStringLiteral("lbd__paciente__cep"));
    lbd__paciente__estado = dado(gp, QStringLiteral("lbd__paciente__estado"), false, true);
    for (QLabel* l : {lbd__paciente__sexo, lbd__paciente__nascimento, lbd__paciente__idade, lbd__paciente__endereco,
                      lbd__paciente__fone, lbd__paciente__bairro, lbd__paciente__cidade, lbd__paciente__cep,
                      lbd__paciente__estado})
        negrito(l, false);
    // Three rows as designed; widths keep the design's proportions.
    grade_dados(gp, {{lbl__cadastro[0],
                      {{dtc__lista_pacientes, 333}, {lbl__cadastro[1], 0}, {lbd__paciente__sexo, 66},
                       {lbl__cadastro[2], 0}, {lbd__paciente__nascimento, 76}, {lbl__cadastro[3], 0},
                       {lbd__paciente__idade, 58}}},
                     {lbl__cadastro[4],
                      {{lbd__paciente__endereco, 333}, {lbl__cadastro[5], 0}, {lbd__paciente__fone, 113},
                       {nullptr, 210}}},
                     {lbl__cadastro[16],
                      {{lbd__paciente__bairro, 222}, {lbl__cadastro[11], 0}, {lbd__paciente__cidade, 222},
                       {lbl__cadastro[10], 0}, {lbd__paciente__cep, 78}, {lbl__cadastro[9], 0},
                       {lbd__paciente__estado, 24}}}});
    raiz->addWidget(fra__cadastro_quadro_paciente);

    // ---- Consultation panel
    fra__cadastro_quadro_consultas = new QFrame(this);
    fra__cadastro_quadro_consultas->setObjectName(QStringLiteral("fra__cadastro_quadro_consultas"));
    auto* lc = new QVBoxLayout(fra__cadastro_quadro_consultas);
    lc->setContentsMargins(6, 2, 6, 4);
    fra__cadastro_consultas = quadro_dados(fra__cadastro_quadro_consultas, QStringLiteral("fra__cadastro_consultas"), 132);
    lc->addWidget(fra__cadastro_consultas, 1);
    raiz->addWidget(fra__cadastro_quadro_consultas, 1);
    rolagem->setWidget(paineis);

    auto* hc = new QHBoxLayout(fra__cadastro_consultas);
    hc->setContentsMargins(4, 4, 4, 4);
    hc->setSpacing(8);

    // Date tabs with their page.
    auto* area_datas = new QWidget(fra__cadastro_consultas);
    area_datas->setObjectName(QStringLiteral("area_datas"));
    negrito(area_datas, false);
    // A copy of the font before any bold is added. It undoes the bold of the surrounding frame for
    // the requester's captions and for the column of report copies.
    const QFont normal = area_datas->font();
    tab__data_consultas = new QTabBar(area_datas);
    tab__data_consultas->setObjectName(QStringLiteral("tab__data_consultas"));
    tab__data_consultas->setUsesScrollButtons(true);
    tab__data_consultas->installEventFilter(this);
    ligar_abas(tab__data_consultas, m_aba_datas_atual, &frm__22_cadastro::tab__data_consultas_Click);
    QFrame* pagina_datas = abas_sobre_pagina(area_datas, tab__data_consultas, QStringLiteral("pagina_datas"));
    auto* vp = new QVBoxLayout(pagina_datas);
    vp->setContentsMargins(6, 6, 6, 6);
    vp->setSpacing(4);

    fra__cadastro_solicitante_exame =
        quadro_dados(pagina_datas, QStringLiteral("fra__cadastro_solicitante_exame"), 7060);
    // These captions were made in the patient frame by the loop above. They move to the requester
    // frame, whose grid places them, and keep their index in lbl__cadastro and their event filter.
    for (int i : {6, 7, 8, 12, 13, 14, 15}) {
        lbl__cadastro[i]->setParent(fra__cadastro_solicitante_exame);
        lbl__cadastro[i]->setFont(normal);
    }
    QWidget* gs = fra__cadastro_solicitante_exame;
    lbd__solicitante_nome = dado(gs, QStringLiteral("lbd__solicitante_nome"), true);
    lbd__solicitante_endereco = dado(gs, QStringLiteral("lbd__solicitante_endereco"), true);
    lbd__solicitante_fone = dado(gs, QStringLiteral("lbd__solicitante_fone"), true);
    lbd__solicitante_bairro = dado(gs, QStringLiteral("lbd__solicitante_bairro"), true);
    lbd__solicitante_cidade = dado(gs, QStringLiteral("lbd__solicitante_cidade"), true);
    lbd__solicitante_cep = dado(gs, QStringLiteral("lbd__solicitante_cep"), true);
    lbd__solicitante_estado = dado(gs, QStringLiteral("lbd__solicitante_estado"), true, true);
    // The short values are shown whole at any width; the long ones give way.
    for (auto [l, amostra] : {std::pair{lbd__solicitante_fone, "(00) 00000-0000"},
                              std::pair{lbd__solicitante_cep, "00000-000"}, std::pair{lbd__solicitante_estado, "WW"}})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1String(amostra)) + 2 * l->frameWidth() + 8);
    grade_dados(gs, {{lbl__cadastro[6],
                      {{lbd__solicitante_nome, 333}, {lbl__cadastro[8], 0}, {lbd__solicitante_fone, 113},
                       {nullptr, 20}}},
                     {lbl__cadastro[7],
                      {{lbd__solicitante_endereco, 333}, {lbl__cadastro[14], 0}, {lbd__solicitante_cep, 78},
                       {lbl__cadastro[12], 0}, {lbd__solicitante_estado, 24}}},
                     {lbl__cadastro[15],
                      {{lbd__solicitante_bairro, 190}, {lbl__cadastro[13], 0}, {lbd__solicitante_cidade, 222},
                       {nullptr, 60}}}});
    vp->addWidget(fra__cadastro_solicitante_exame);

    // Exam-type tabs with the texts of the pair.
    auto* area_exames = new QWidget(pagina_datas);
    tab__exames = new QTabBar(area_exames);
    tab__exames->setObjectName(QStringLiteral("tab__exames"));
    ligar_abas(tab__exames, m_aba_exames_atual, &frm__22_cadastro::tab__exames_Click);
    fra__cadastro_exame_anotacoes =
        abas_sobre_pagina(area_exames, tab__exames, QStringLiteral("fra__cadastro_exame_anotacoes"));
    vp->addWidget(area_exames, 1);

    auto* va = new QVBoxLayout(fra__cadastro_exame_anotacoes);
    va->setContentsMargins(6, 6, 6, 6);
    va->setSpacing(2);
    fra__cadastro_exame_detalhes = new QFrame(fra__cadastro_exame_anotacoes);
    fra__cadastro_exame_detalhes->setObjectName(QStringLiteral("fra__cadastro_exame_detalhes"));
    fra__cadastro_exame_detalhes->setFrameShape(QFrame::StyledPanel);
    {
        auto* h = new QHBoxLayout(fra__cadastro_exame_detalhes);
        h->setContentsMargins(4, 4, 4, 4);
        h->setSpacing(0);
        for (int i = 0; i < 3; ++i) {
            lbl__informar[i] = new QLabel(fra__cadastro_exame_detalhes);
            lbl__informar[i]->setObjectName(QStringLiteral("lbl__informar(%1)").arg(i));
        }
        auto valor = [this](const char* nome) {
            auto* l = new QLabel(fra__cadastro_exame_detalhes);
            l->setObjectName(QString::fromLatin1(nome));
            negrito(l, true);
            return l;
        };
        lbe__detalhe_data = valor("lbe__detalhe_data");
        lbe__detalhe_tipo_exame = valor("lbe__detalhe_tipo_exame");
        lbe__detalhe_tipo_exame->setMinimumWidth(50);  // its designed 750 twips
        lbe__detalhe_qtd_tracados = valor("lbe__detalhe_qtd_tracados");
        // Caption, value, caption, value...: a small gap after a caption and
        // a wide one after a value, as the line was designed.
        h->addWidget(lbl__informar[0]);
        h->addSpacing(1);
        h->addWidget(lbe__detalhe_data);
        h->addSpacing(15);
        h->addWidget(lbl__informar[1]);
        h->addSpacing(1);
        h->addWidget(lbe__detalhe_tipo_exame);
        h->addSpacing(15);
        h->addWidget(lbl__informar[2]);
        h->addSpacing(1);
        h->addWidget(lbe__detalhe_qtd_tracados);
        h->addStretch(1);
    }
    va->addWidget(fra__cadastro_exame_detalhes);

    auto botao_lista = [this](const char* nome, int tooltip) {
        auto* b = new QPushButton(fra__cadastro_exame_anotacoes);
        b->setObjectName(QString::fromLatin1(nome));
        b->setProperty("ToolTipText", tooltip);
        // A picture button: its hint is its name for screen readers.
        b->setAccessibleName(platform::LoadResString(tooltip));
        b->setFixedSize(34, 31);
        return b;
    };
    lbl__cadastro_diagnostico = new QLabel(fra__cadastro_exame_anotacoes);
    lbl__cadastro_diagnostico->setObjectName(QStringLiteral("lbl__cadastro_diagnostico"));
    txt__diagnostico = new QLineEdit(fra__cadastro_exame_anotacoes);
    txt__diagnostico->setObjectName(QStringLiteral("txt__diagnostico"));
    // The limit also cuts a longer text set by code, so the box may hold less than the stored
    // diagnosis. mostrar_textos allows for that when it notes what is on display.
    txt__diagnostico->setMaxLength(50);
    cmd__diagnostico = botao_lista("cmd__diagnostico", 125);
    lbl__cadastro_historia_clinica = new QLabel(fra__cadastro_exame_anotacoes);
    lbl__cadastro_historia_clinica->setObjectName(QStringLiteral("lbl__cadastro_historia_clinica"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPointSizeF(8.25);
    auto caixa_texto = [this, &mono](const char* nome) {
        auto* t = new QPlainTextEdit(fra__cadastro_exame_anotacoes);
        t->setObjectName(QString::fromLatin1(nome));
        t->setFont(mono);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setMinimumHeight(0);
        t->installEventFilter(this);
        // The viewport covers the inside of a text box and receives the mouse events there, so
        // watching the box alone would miss the pointer over the text.
        t->viewport()->installEventFilter(this);
        return t;
    };
    txt__historia_clinica = caixa_texto("txt__historia_clinica");
    cmd__historia_clinica = botao_lista("cmd__historia_clinica", 126);
    lbl__cadastro_avaliacao = new QLabel(fra__cadastro_exame_anotacoes);
    lbl__cadastro_avaliacao->setObjectName(QStringLiteral("lbl__cadastro_avaliacao"));
    txt__avaliacao_final = caixa_texto("txt__avaliacao_final");
    cmd__avaliacao_final = botao_lista("cmd__avaliacao_final", 127);
    // Each box is named by the caption above it.
    lbl__cadastro_diagnostico->setBuddy(txt__diagnostico);
    lbl__cadastro_historia_clinica->setBuddy(txt__historia_clinica);
    lbl__cadastro_avaliacao->setBuddy(txt__avaliacao_final);

    auto par = [](QWidget* caixa, QWidget* botao) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        h->addWidget(caixa, 1);
        h->addWidget(botao, 0, Qt::AlignTop);
        return h;
    };
    va->addSpacing(4);
    va->addWidget(lbl__cadastro_diagnostico);
    va->addLayout(par(txt__diagnostico, cmd__diagnostico));
    va->addSpacing(4);
    va->addWidget(lbl__cadastro_historia_clinica);
    va->addLayout(par(txt__historia_clinica, cmd__historia_clinica), 1);
    va->addSpacing(2);
    va->addWidget(lbl__cadastro_avaliacao);
    va->addLayout(par(txt__avaliacao_final, cmd__avaliacao_final), 1);

    hc->addWidget(area_datas, 1);

    // Report copies beside the date tabs.
    auto* coluna_laudos = new QWidget(fra__cadastro_consultas);
    coluna_laudos->setFont(normal);
    auto* vl = new QVBoxLayout(coluna_laudos);
    vl->setContentsMargins(0, 8, 0, 0);
    tab__laudos = new QTabWidget(coluna_laudos);
    tab__laudos->setObjectName(QStringLiteral("tab__laudos"));
    lsv__laudos_todos = new QTreeWidget(tab__laudos);
    lsv__laudos_todos->setObjectName(QStringLiteral("lsv__laudos_todos"));
    lsv__laudos_consulta = new QTreeWidget(tab__laudos);
    lsv__laudos_consulta->setObjectName(QStringLiteral("lsv__laudos_consulta"));
    for (QTreeWidget* lista : {lsv__laudos_todos, lsv__laudos_consulta}) {
        lista->setRootIsDecorated(false);
        lista->setFrameShape(QFrame::Box);
        lista->setSelectionBehavior(QAbstractItemView::SelectRows);
        connect(lista, &QTreeWidget::itemDoubleClicked, this, [this] { cmd__visualizar_laudo_Click(); });
    }
    // copia_escolhida relies on the order of these two tabs: index 1 is the list of the current
    // consultation, otherwise the list of all copies is used.
    tab__laudos->addTab(lsv__laudos_todos, QStringLiteral("Todos Laudos"));
    tab__laudos->addTab(lsv__laudos_consulta, QStringLiteral("Consulta"));
    // Each list is named by its tab.
    for (int i = 0; i < tab__laudos->count(); ++i)
        tab__laudos->widget(i)->setAccessibleName(tab__laudos->tabText(i));
    vl->addWidget(tab__laudos, 1);
    auto* hb = new QHBoxLayout;
    cmd__visualizar_laudo = new QPushButton(QStringLiteral("Visualizar"), coluna_laudos);
    cmd__visualizar_laudo->setObjectName(QStringLiteral("cmd__visualizar_laudo"));
    cmd_exluir_laudo = new QPushButton(QStringLiteral("Excluir"), coluna_laudos);
    cmd_exluir_laudo->setObjectName(QStringLiteral("cmd_exluir_laudo"));
    connect(cmd__visualizar_laudo, &QPushButton::clicked, this, &frm__22_cadastro::cmd__visualizar_laudo_Click);
    connect(cmd_exluir_laudo, &QPushButton::clicked, this, &frm__22_cadastro::cmd_exluir_laudo_Click);
    hb->addWidget(cmd__visualizar_laudo);
    hb->addWidget(cmd_exluir_laudo);
    vl->addLayout(hb);
    coluna_laudos->setFixedWidth(200);  // the design's 2700 twips, with room for both tab captions
    hc->addWidget(coluna_laudos, 0);

    connect(cmd__diagnostico, &QPushButton::clicked, this, &frm__22_cadastro::cmd__diagnostico_Click);
    connect(cmd__historia_clinica, &QPushButton::clicked, this, &frm__22_cadastro::cmd__historia_clinica_Click);
    connect(cmd__avaliacao_final, &QPushButton::clicked, this, &frm__22_cadastro::cmd__avaliacao_final_Click);
}

void frm__22_cadastro::ligar_abas(QTabBar* abas, int& atual, void (frm__22_cadastro::*clique)(int))
{
    // The tab strip's Click received the tab that was current before.
    connect(abas, &QTabBar::currentChanged, this, [this, abas, &atual, clique](int) {
        // `atual` refers to a member of the window, which has to outlive the connection. When the
        // signal comes it still holds the former index; it is brought up to date before the
        // handler runs, so a handler that moves the tabs itself finds the right value there.
        const int anterior = atual;
        atual = abas->currentIndex();
        (this->*clique)(anterior);
    });
}

void frm__22_cadastro::sub__posicionar_paineis()
{
    // The layouts place everything; this only settles them at once after a
    // rebuild of the date tabs changed the tab bar's height.
    if (layout())
        layout()->activate();
}

// ============================================================================
// Texts, toolbar, exam tabs

void frm__22_cadastro::sub__carrega_captions_cadastro()
{
    try {
        // The map key can stay on only after definir_janelas_comandos has handed over the map
        // command; until then manter_indisponiveis switches it off again after a state table is
        // applied.
        if (QAction* mapa = tecla(QStringLiteral("key_paciente_mapa")))
            mapa->setEnabled(false);
        setWindowTitle(platform::LoadResString(101));
        for (QGroupBox* f : {fra__cadastro_dados_paciente, fra__cadastro_solicitante_exame, fra__cadastro_consultas})
            f->setTitle(platform::LoadResString(f->property("Tag").toInt()));
        for (QLabel* l : lbl__cadastro)
            l->setText(platform::LoadResString(l->property("Tag").toInt()));
        lbl__cadastro_diagnostico->setText(g_ini.str_impressao_rotulo_diagnostico);
        lbl__cadastro_historia_clinica->setText(g_ini.str_impressao_rotulo_historia_clinica);
        lbl__cadastro_avaliacao->setText(g_ini.str_impressao_rotulo_avaliacao_final);
        // The captions are the operator's print labels: one left blank
        // still leaves its box a name, the factory label's.
        const auto nomeia = [](QWidget* caixa, const QString& rotulo, int fabrica) {
            caixa->setAccessibleName(platform::nome_da_legenda(
                rotulo.trimmed().isEmpty() ? platform::LoadResString(fabrica) : rotulo));
        };
        nomeia(txt__diagnostico, g_ini.str_impressao_rotulo_diagnostico, 5011);
        nomeia(txt__historia_clinica, g_ini.str_impressao_rotulo_historia_clinica, 5020);
        nomeia(txt__avaliacao_final, g_ini.str_impressao_rotulo_avaliacao_final, 5021);
    } catch (const std::exception& e) {
        // Shows the standard error text by hand instead of through gsub__erro_padrao, because the
        // word before the window's name is taken out of it first.
        platform::MsgBox(platform::standard_error_text(QStringLiteral("sub_carrega_captions_cadastro"), k_janela,
                                                       0, QString::fromLocal8Bit(e.what()))
                             .replace(QStringLiteral(" Formulário: ["), QStringLiteral(" [")),
                         platform::vbCritical);
    }
}

void frm__22_cadastro::sub_carrega_botoes_cadastro()
{
    for (QAction* a : tlb__cadastro->actions()) {
        const int tip = a->property("ToolTipText").toInt();
        // Separators, the stretch and the service button carry no ToolTipText. The property then
        // reads as 0 and they are passed over.
        if (tip) {
            a->setToolTip(platform::LoadResString(tip));
            a->setText(platform::LoadResString(tip));
        }
    }
    const QIcon lista = style()->standardIcon(QStyle::SP_FileDialogListView);
    for (QPushButton* b : {cmd__diagnostico, cmd__historia_clinica, cmd__avaliacao_final}) {
        b->setIcon(lista);
        b->setToolTip(platform::LoadResString(b->property("ToolTipText").toInt()));
    }
}

void frm__22_cadastro::sub__carrega_tipos_exames()
{
    try {
        const std::vector<AbaExame> abas = abas_exames(ler_tipos_exame());
        const int atual = tab__exames->currentIndex();
        {
            // Adding, removing and hiding tabs can move the current index. Without the blocker
            // that would run tab__exames_Click in the middle of the change, which stores the boxes
            // and loads other texts. Existing tabs are renamed in place, and surplus ones are
            // taken from the end so the indexes before them stay valid.
            const QSignalBlocker b(tab__exames);
            while (tab__exames->count() > static_cast<int>(abas.size()))
                tab__exames->removeTab(tab__exames->count() - 1);
            for (size_t i = 0; i < abas.size(); ++i) {
                const int idx = static_cast<int>(i);
                if (idx >= tab__exames->count())
                    tab__exames->addTab(abas[i].caption);
                else
                    tab__exames->setTabText(idx, abas[i].caption);
            }
            // A hidden exam type keeps its tab, so hiding one does not shift the others. That
            // matters to the commands that take the exam code as tab index + 1 instead of reading
            // the caption.
            for (size_t i = 0; i < abas.size(); ++i)
                tab__exames->setTabVisible(static_cast<int>(i), abas[i].visivel);
            // Hiding tabs can move the selection; the tabs on display stay the
            // pair's, so the old one is put back quietly.
            if (atual >= 0 && atual < tab__exames->count())
                tab__exames->setCurrentIndex(atual);
        }
        // The blocked signals did not reach the handler that keeps this index, so it is brought up
        // to date here; the next click takes it as the tab being left.
        m_aba_exames_atual = tab__exames->currentIndex();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub_carrega_tipos_exames"), k_janela, e);
    }
}

QAction* frm__22_cadastro::tecla(const QString& key) const
{
    // A search by object name, which is the key from k_botoes. The result is null for a key the
    // tool bar does not have, so callers test it before use where the key may be missing.
    for (QAction* a : tlb__cadastro->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frm__22_cadastro::pagina_fabricante(const QString& procedimento, const QString& frase, int id_pagina)
{
    try {
        platform::MsgBox(frase + platform::LoadResString(30796),
                         platform::vbOKOnly | platform::vbInformation, platform::app_title());
        const QString endereco = endereco_pagina_fabricante(host_fabricante(), id_pagina);
        // A hook, when set, takes the address in place of the desktop's own browser. The message
        // above comes first in both cases, so the operator knows what is about to open.
        if (m_hooks.abrir_endereco)
            m_hooks.abrir_endereco(endereco);
        else
            QDesktopServices::openUrl(QUrl(endereco));
    } catch (const std::exception& e) {
        platform::MsgBox(platform::LoadResString(30797) + QString::fromLocal8Bit(e.what()) + platform::LoadResString(30536)
                         + procedimento + platform::LoadResString(30537) + k_janela);
    }
}

void frm__22_cadastro::sub_key_comprar_acessorios()
{
    pagina_fabricante(QStringLiteral("sub_key_comprar_acessorios"),
                      platform::LoadResString(30799), 2);
}

void frm__22_cadastro::sub_key_ultimas_noticias()
{
    pagina_fabricante(QStringLiteral("sub_key_ultimas_noticias"),
                      platform::LoadResString(30800), 1);
}

void frm__22_cadastro::sub_key_agendar_calibracao()
{
    pagina_fabricante(QStringLiteral("sub_key_agendar_calibracao"),
                      platform::LoadResString(30801),
                      3);
}

void frm__22_cadastro::tlb__cadastro_ButtonClick(const QString& key)
{
    // The name on display before the command. Should the command leave the combo empty,
    // dtc__lista_pacientes_Change goes back to this patient.
    g_str_paciente_lista = m_texto_combo;
    // An unknown key gives no command, and the click then ends without touching a button.
    const std::optional<ComandoTecla> comando = comando_tecla(key);
    if (!comando)
        return;
    QAction* a = tecla(key);
    // em_volta says what happens to the key's own enabled state around its command. Greyed
    // beforehand, it cannot be pressed a second time while the command waits in a dialog.
    // DesabilitaEHabilita turns it on again at the end of this method; after DesabilitaAntes that
    // is left to the command and to the state tables it applies.
    switch (comando->em_volta) {
    case TeclaEmVolta::DesabilitaEHabilita:
    case TeclaEmVolta::DesabilitaAntes:
        if (a)
            a->setEnabled(false);
        break;
    case TeclaEmVolta::RestauraExclusao:
        // Remembers whether the delete key was on, and the command may overrule it.
        // sub__key_exclui_dados sets the flag when the operator says no or the delete fails, so
        // the key returns; sub__consulta clears it when the patient has no consultation left, so
        // the key is not turned on again at the end.
        fboo_habilitar_exclusao = a && a->isEnabled();
        if (a)
            a->setEnabled(false);
        break;
    case TeclaEmVolta::Intocada:
        break;
    }

    // What each key runs.
    static const std::pair<const char*, void (*)(frm__22_cadastro&)> acoes[] = {
        {"key_sair", [](frm__22_cadastro& w) { w.sub__key_sair(true); }},
        {"key_paciente_incluir", [](frm__22_cadastro& w) { w.sub__key_paciente_incluir(); }},
        {"key_paciente_excluir", [](frm__22_cadastro& w) { w.sub__key_exclui_dados(0); }},
        {"key_paciente_alterar", [](frm__22_cadastro& w) { w.sub__key_paciente_alterar(); }},
        {"key_consulta_incluir", [](frm__22_cadastro& w) { w.sub__key_consulta_incluir(); }},
        {"key_consulta_excluir", [](frm__22_cadastro& w) { w.sub__key_exclui_dados(1); }},
        {"key_move_anterior", [](frm__22_cadastro& w) { w.sub__key_paciente_mover(1); }},
        {"key_move_proximo", [](frm__22_cadastro& w) { w.sub__key_paciente_mover(0); }},
        {"key_paciente_procurar", [](frm__22_cadastro& w) { w.sub__key_paciente_procurar(); }},
        {"key_paciente_mapa", [](frm__22_cadastro& w) { w.sub__key_mapa(); }},
        {"key_salvar_dados", [](frm__22_cadastro& w) { w.sub__key_salvar_dados(); }},
        {"key_aquisicao", [](frm__22_cadastro& w) { w.sub__key_aquisicao(); }},
        {"key_imprimir", [](frm__22_cadastro& w) { w.sub__key_imprimir(); }},
        {"key_comprar_acessorios", [](frm__22_cadastro& w) { w.sub_key_comprar_acessorios(); }},
        {"key_ultimas_noticias", [](frm__22_cadastro& w) { w.sub_key_ultimas_noticias(); }},
        {"key_agendar_calibracao", [](frm__22_cadastro& w) { w.sub_key_agendar_calibracao(); }},
    };
    // The table is static and so shared by all windows of this class; that is why an action
    // receives the window as its argument and captures nothing.
    for (const auto& [nome, acao] : acoes)
        if (key == QLatin1String(nome)) {
            acao(*this);
            break;
        }

    if (a && comando->em_volta == TeclaEmVolta::DesabilitaEHabilita)
        a->setEnabled(true);
    else if (a && comando->em_volta == TeclaEmVolta::RestauraExclusao && fboo_habilitar_exclusao)
        a->setEnabled(true);
    // "Enabled after" never brings back the key of a window not available.
    manter_indisponiveis();
}

void frm__22_cadastro::tlb__cadastro_MouseMove(int x)
{
    std::vector<BotaoDica> botoes;
    for (QAction* a : tlb__cadastro->actions()) {
        // Only widgets on display take part. Their x and width are in the tool bar's coordinates,
        // the same in which eventFilter hands over the pointer's place.
        QWidget* w = tlb__cadastro->widgetForAction(a);
        if (!w || !w->isVisible())
            continue;
        botoes.push_back({w->x(), w->width(), a->property("Tag").toInt()});
    }
    // No button at that place gives no value, and the hint shown last stays. A button found with
    // tag 0 is a different case: it empties the hint.
    if (const std::optional<int> tag = dica_na_posicao(botoes, x))
        dica(*tag ? platform::LoadResString(*tag) : QString());
}

// Hints leave the window through this one hook; without it they are dropped.
void frm__22_cadastro::dica(const QString& texto)
{
    if (m_hooks.escrever_dica)
        m_hooks.escrever_dica(texto);
}

bool frm__22_cadastro::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Enter || t == QEvent::MouseMove) {
        if (watched == dtc__lista_pacientes) {
            dica(platform::LoadResString(160));
            dtc__lista_pacientes->setToolTip(platform::LoadResString(160));
        } else if (watched == txt__historia_clinica || watched == txt__historia_clinica->viewport()) {
            dica(platform::LoadResString(170));
        } else if (watched == txt__avaliacao_final || watched == txt__avaliacao_final->viewport()) {
            dica(platform::LoadResString(171));
        } else if (auto* w = qobject_cast<QWidget*>(watched); w && w->parentWidget() == tlb__cadastro) {
            // The toolbar's hint: only the pointer's place along the toolbar counts.
            // An entry without a position (raised by code) counts as the
            // middle of the button entered.
            const auto* ponto = dynamic_cast<const QSinglePointEvent*>(event);
            const QPoint local = ponto ? ponto->position().toPoint() : w->rect().center();
            tlb__cadastro_MouseMove(w->mapTo(tlb__cadastro, local).x());
        }
    } else if (t == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Menus belong to the owner of the window, so a right click does nothing unless the owner
        // set the hook. The place is given in screen coordinates because the menu is opened
        // outside this window.
        if (me->button() == Qt::RightButton && m_hooks.menu_popup) {
            const QPoint pos = me->globalPosition().toPoint();
            if (watched == dtc__lista_pacientes || watched == fra__cadastro_dados_paciente) {
                m_hooks.menu_popup(QStringLiteral("mnu__cadastro__paciente"), pos);
            } else if (watched == tab__data_consultas) {
                m_hooks.menu_popup(QStringLiteral("mnu__cadastro__consulta"), pos);
            } else {
                for (int i = 0; i < 18; ++i)
                    if (watched == lbl__cadastro[i])
                        m_hooks.menu_popup(i <= 8 ? QStringLiteral("mnu__cadastro__paciente")
                                                  : QStringLiteral("mnu__cadastro__consulta"),
                                           pos);
            }
        }
    }
    // The filter only adds hints and menus. The event goes on to the base class and from there to
    // its control, which still handles the click or movement itself.
    return QWidget::eventFilter(watched, event);
}

// ============================================================================
// Colours and states

void frm__22_cadastro::sub__cores_ambiente()
{
    try {
        // The window is painted first, since children without a colour of their own take over its
        // palette. After that the colours follow the prefix of the object name: a new control is
        // painted only if its name starts in a way cores_por_prefixo knows.
        pintar(this, Cor::FaceBotao);
        const auto filhos = findChildren<QWidget*>();
        for (QWidget* w : filhos) {
            if (auto c = cores_por_prefixo(w->objectName()))
                pintar(w, c->fundo, c->frente);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__cores_ambiente"), k_janela, e);
    }
}

frm__22_cadastro::CoresDialogos frm__22_cadastro::cores_dialogos() const
{
    // Read from the live controls and not from a table, so the dialogs get the colours as they are
    // on screen, including those a state table has changed since the window was loaded.
    CoresDialogos c;
    c.lista_fundo = dtc__lista_pacientes->palette().color(QPalette::Base);
    c.lista_frente = dtc__lista_pacientes->palette().color(QPalette::Text);
    c.rotulo_fundo = lbl__cadastro[0]->palette().color(QPalette::Window);
    c.dado_fundo = lbd__paciente__endereco->palette().color(QPalette::Window);
    c.dado_frente = lbd__paciente__endereco->palette().color(QPalette::WindowText);
    c.informar_frente = lbl__informar[0]->palette().color(QPalette::WindowText);
    return c;
}

// Works down a state table row by row. The start of the name picks the target: mnu__ goes to the
// owner's menu hook, key_ to an action of the tool bar, and the rest to the child widget of that
// name. A name that matches nothing is passed over without a message.
void frm__22_cadastro::aplicar_estado(const std::vector<EstadoControle>& tabela)
{
    for (const EstadoControle& e : tabela) {
        if (e.nome.startsWith(QLatin1String("mnu__"))) {
            if (m_hooks.habilitar_menu)
                m_hooks.habilitar_menu(e.nome, e.habilitado);
            continue;
        }
        if (e.nome.startsWith(QLatin1String("key_"))) {
            if (QAction* a = tecla(e.nome))
                a->setEnabled(e.habilitado);
            continue;
        }
        auto* w = findChild<QWidget*>(e.nome);
        if (!w)
            continue;
        w->setEnabled(e.habilitado);
        if (e.fundo != Cor::Inalterada)
            pintar(w, e.fundo);
        // Labels, line edits and text boxes each have their own clear, hence the casts; another
        // kind of widget marked for clearing keeps its content.
        if (e.limpar_texto) {
            if (auto* l = qobject_cast<QLabel*>(w))
                l->clear();
            else if (auto* le = qobject_cast<QLineEdit*>(w))
                le->clear();
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
                pe->clear();
        }
    }
    // A table knows nothing of the commands handed over so far and may enable a key that has none.
    // Those are switched off last, so that they win over the table.
    manter_indisponiveis();
}

void frm__22_cadastro::sub__seta_controles_cadastro(uint8_t byt_existe)
{
    try {
        aplicar_estado(estado_paciente(byt_existe));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__seta_controles_cadastro"), k_janela, e);
    }
}

void frm__22_cadastro::sub__seta_controles_cadastro_consulta(uint8_t byt_existe)
{
    try {
        if (byt_existe == 1) {
            // While the flag is not 0, tab__exames_Click returns at once. A change of the exam
            // tabs caused by the new state therefore neither stores the boxes nor loads others.
            g_boo_ignorar_click_exames = -1;
            aplicar_estado(estado_consulta(byt_existe, g_ini.byt_gerais_porta_serial));
            g_boo_ignorar_click_exames = 0;
            return;
        }
        // The exam tabs go back to the first type without storing: the date
        // tabs are already disabled, so there is no pair on display to keep.
        // Showing consultation 0 then fills the requester and texts with "ND".
        g_boo_ignorar_click_exames = -1;
        selecionar_aba_exames(0);
        g_boo_ignorar_click_exames = 0;
        fun__apresenta_dados_consulta(0, 1);
        // Applied after the display call, not before it: the table can clear boxes that the call
        // has just filled, and in the other order the placeholder texts would remain.
        aplicar_estado(estado_consulta(byt_existe, g_ini.byt_gerais_porta_serial));
        lbl__informar[0]->setText(QStringLiteral("Data Consulta: "));
        lbe__detalhe_data->setText(k_data_vazia);
        lbl__informar[1]->setText(QStringLiteral("Tipo Exame: "));
        lbe__detalhe_tipo_exame->setText(QStringLiteral("     "));
        lbl__informar[2]->setText(QStringLiteral("Nº de Exames: "));
        lbe__detalhe_qtd_tracados->setText(contagem_exames(0));
    } catch (const std::exception& e) {
        // An error can come while the flag is still -1. Left so, the exam tabs would move at the
        // operator's click but show the texts of the former type.
        g_boo_ignorar_click_exames = 0;
        platform::gsub__erro_padrao(QStringLiteral("sub__seta_controles_cadastro_consulta"), k_janela, e);
    }
}

// ============================================================================
// Helpers that change controls by code

void frm__22_cadastro::definir_texto_combo(const QString& texto, bool levantar_change)
{
    // m_texto_combo, and not the widget, is the window's record of the chosen name. A name missing
    // from the list leaves the combo blank but is still kept here, and whether a change is raised
    // is judged against this text, not against the combo's index.
    const bool mudou = texto != m_texto_combo;
    m_texto_combo = texto;
    {
        const QSignalBlocker b(dtc__lista_pacientes);
        int indice = -1;
        for (int i = 0; i < dtc__lista_pacientes->count(); ++i)
            if (database::same_name(dtc__lista_pacientes->itemText(i), texto)) {
                indice = i;
                break;
            }
        dtc__lista_pacientes->setCurrentIndex(texto.isEmpty() ? -1 : indice);
    }
    // The change handler runs inside this call. When it returns, the panels show the new patient
    // already, or the combo has gone back to the old one because the texts could not be stored.
    if (levantar_change && mudou)
        dtc__lista_pacientes_Change();
}

void frm__22_cadastro::dtc__lista_pacientes_definir(const QString& nome)
{
    definir_texto_combo(nome, true);
}

void frm__22_cadastro::selecionar_aba(QTabBar* abas, int& atual, void (frm__22_cadastro::*clique)(int), int indice)
{
    // Chosen by code, the tab raises its Click only when it really changed.
    const int anterior = abas->currentIndex();
    {
        const QSignalBlocker b(abas);
        abas->setCurrentIndex(indice);
    }
    // Read back from the bar and not taken from `indice`, since setCurrentIndex ignores an index
    // that does not exist. In that case nothing changed and no click is raised.
    atual = abas->currentIndex();
    if (atual != anterior)
        (this->*clique)(anterior);
}

void frm__22_cadastro::selecionar_aba_exames(int indice)
{
    selecionar_aba(tab__exames, m_aba_exames_atual, &frm__22_cadastro::tab__exames_Click, indice);
}

void frm__22_cadastro::selecionar_aba_datas(int indice)
{
    selecionar_aba(tab__data_consultas, m_aba_datas_atual, &frm__22_cadastro::tab__data_consultas_Click, indice);
}

void frm__22_cadastro::restaurar_combo()
{
    // A change that could not go on shows the current patient again.
    const bool ativa = g_byt_lista_pacientes_ativa;
    g_byt_lista_pacientes_ativa = 0;
    definir_texto_combo(g_str_nome_paciente, false);
    g_byt_lista_pacientes_ativa = ativa;
}

void frm__22_cadastro::restaurar_aba_data()
{
    // Finds the tab whose date is the one on display and makes it current without a click. The
    // remembered index and g_str_data_consulta go back with it, because the click handler had
    // already set the global date to the tab the operator chose. If no tab has that date, nothing
    // changes.
    for (int i = 0; i < tab__data_consultas->count(); ++i) {
        if (mesma_data(tab__data_consultas->tabText(i), fstr_data_consulta_exibida)) {
            const QSignalBlocker b(tab__data_consultas);
            tab__data_consultas->setCurrentIndex(i);
            m_aba_datas_atual = i;
            g_str_data_consulta = tab__data_consultas->tabText(i);
            return;
        }
    }
}

// ============================================================================
// Patient selection

void frm__22_cadastro::dtc__lista_pacientes_Change()
{
    const QString proc = QStringLiteral("dtc__lista_pacientes_Change");
    try {
        // The guard is 0 before the first activation and while code refills the list; changes
        // raised in that time are none of the operator's.
        if (g_byt_lista_pacientes_ativa == 0)
            return;
        if (m_texto_combo.isEmpty()) {
            // An emptied combo goes back to the last patient shown. The call enters this handler a
            // second time, now with a name, and the work is done there; without an earlier patient
            // the combo stays empty.
            if (!g_str_paciente_lista.isEmpty())
                definir_texto_combo(g_str_paciente_lista, true);
            return;
        }
        const QString escolhido = m_texto_combo;
        // The list is read anew, so patients added, renamed or deleted since are taken into
        // account. The window's own list and row are replaced only after the chosen name was found
        // in it.
        std::vector<PacienteLinha> lista = ler_pacientes();
        int achado = -1;
        for (size_t i = 0; i < lista.size(); ++i)
            if (database::same_name(lista[i].nome, escolhido)) {
                achado = static_cast<int>(i);
                break;
            }
        if (achado < 0) {
            restaurar_combo();
            // Thrown to reach the catch below, which shows the standard error box. By then the
            // combo names the current patient again.
            throw platform::RuntimeError(3021, QStringLiteral("Não há registro atual."));
        }
        m_pacientes = std::move(lista);
        {
            const QSignalBlocker b(dtc__lista_pacientes);
            dtc__lista_pacientes->clear();
            for (const PacienteLinha& p : m_pacientes)
                dtc__lista_pacientes->addItem(p.nome);
        }
        const int linha_anterior = m_linha_atual;
        m_linha_atual = achado;
        definir_texto_combo(m_pacientes[achado].nome, false);

        // The globals still name the patient and consultation being left, and the boxes still hold
        // their texts. They have to be stored before the ids move on, or the texts would be
        // written under the new patient. With no consultation on display there is nothing to
        // store.
        if (g_lng_id_paciente > 0 && g_lng_id_indice_consulta > 0) {
            m_salvar_reconstruiu = false;
            const int32_t r = fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta,
                                                        codigo_exame_selecionado());
            if (r != 0) {
                // The change stops: the list stays on the patient still current.
                m_linha_atual = linha_anterior;
                // m_pacientes has just been replaced, so the old row number may now belong to
                // somebody else. The current patient is looked up by id, and the old number stands
                // only if that patient is no longer in the list.
                for (size_t i = 0; i < m_pacientes.size(); ++i)
                    if (m_pacientes[i].id_paciente == g_lng_id_paciente)
                        m_linha_atual = static_cast<int>(i);
                restaurar_combo();
                return;
            }
            g_lng_id_paciente = m_pacientes[achado].id_paciente;
            g_str_nome_paciente = m_texto_combo;
        }
        // This takes the row at m_linha_atual and sets the current patient's id and name.
        // sub__consulta further down reads that id, so the two calls cannot change places.
        sub__paciente();
        if (!m_texto_combo.isEmpty()) {
            sub__seta_controles_cadastro(1);
            g_str_paciente_lista = m_texto_combo;
        } else {
            sub__seta_controles_cadastro(0);
        }
        // No date is given, so the first consultation in the order of ler_consultas is shown.
        sub__consulta(QString());
        sub__seta_estado_botao_anterior_posterior();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(proc, k_janela, e);
    }
}

void frm__22_cadastro::sub__paciente()
{
    try {
        // With an empty combo the list is filled again and the row at m_linha_atual becomes the
        // choice, or the first row when that number is out of range. With a name already in the
        // combo this part is skipped and the row is used as the caller left it.
        if (m_texto_combo.isEmpty()) {
            g_byt_lista_pacientes_ativa = 0;
            {
                const QSignalBlocker b(dtc__lista_pacientes);
                dtc__lista_pacientes->clear();
                for (const PacienteLinha& p : m_pacientes)
                    dtc__lista_pacientes->addItem(p.nome);
            }
            definir_texto_combo(QString(), false);
            // Without patients the method ends with an empty combo, and the callers read that as
            // the sign to apply the state for no patient. The guard has to be back at 1 on this
            // way out too.
            if (m_pacientes.empty()) {
                g_byt_lista_pacientes_ativa = 1;
                return;
            }
            if (m_linha_atual < 0 || m_linha_atual >= static_cast<int>(m_pacientes.size()))
                m_linha_atual = 0;
            definir_texto_combo(m_pacientes[m_linha_atual].nome, false);
            g_byt_lista_pacientes_ativa = 1;
            if (m_texto_combo.isEmpty())
                return;
        }
        sub__seta_estado_botao_anterior_posterior();
        // An empty date on display says that no consultation of this patient is shown yet. The
        // date tabs and the save then skip their comparison of dates, which would otherwise hold
        // the new patient's tabs against the former patient's date.
        fstr_data_consulta_exibida.clear();
        if (m_linha_atual < 0 || m_linha_atual >= static_cast<int>(m_pacientes.size()))
            throw platform::RuntimeError(3021, QStringLiteral("Não há registro atual."));
        const PacienteLinha& p = m_pacientes[m_linha_atual];
        if (p.id_paciente < 1) {
            for (QLabel* l : {lbd__paciente__sexo, lbd__paciente__nascimento, lbd__paciente__idade,
                              lbd__paciente__endereco, lbd__paciente__fone, lbd__paciente__bairro,
                              lbd__paciente__cidade, lbd__paciente__cep, lbd__paciente__estado})
                l->setText(QStringLiteral("?"));
            mostrar_solicitante(solicitante_desconhecido());
            return;
        }
        g_lng_id_paciente = p.id_paciente;
        g_str_nome_paciente = p.nome;
        const CabecalhoPaciente c = cabecalho_paciente(p, records::hoje());
        lbd__paciente__sexo->setText(c.sexo);
        lbd__paciente__nascimento->setText(c.nascimento);
        lbd__paciente__idade->setText(c.idade);
        lbd__paciente__endereco->setText(c.endereco);
        lbd__paciente__fone->setText(c.fone);
        lbd__paciente__bairro->setText(c.bairro);
        lbd__paciente__cidade->setText(c.cidade);
        lbd__paciente__cep->setText(c.cep);
        lbd__paciente__estado->setText(c.estado);
    } catch (const std::exception& e) {
        // The error may have come while the guard was at 0. Left there, the combo would ignore the
        // operator's choices from then on.
        g_byt_lista_pacientes_ativa = 1;
        platform::gsub__erro_padrao(QStringLiteral("sub__paciente"), k_janela, e);
    }
}

void frm__22_cadastro::sub__consulta(const QString& str_data_consulta)
{
    // An empty text means that no date is asked for. A date that was given but matches no
    // consultation is another case: it leads to the empty state, not to the first consultation.
    const QDate D = data_de_texto(str_data_consulta);
    const bool com_data = !str_data_consulta.isEmpty();
    // The texts on display belong to the consultation they were read for,
    // whatever has been made current since (a consultation just added).
    const int32_t consulta_exibida = m_consulta_dos_textos;
    const bool datas_habilitadas = tab__data_consultas->isEnabled();
    try {
        // Stays 1 for the whole rebuild. tab__data_consultas_Click then neither stores the boxes
        // nor returns to the former date when the tabs move under it.
        g_byt_modo_paciente = 1;
        {
            const int anterior = tab__data_consultas->currentIndex();
            {
                const QSignalBlocker b(tab__data_consultas);
                // The bar is cut back to a single tab with the empty date instead of being
                // emptied, so there is a current tab whose caption can be read at each point
                // below.
                while (tab__data_consultas->count() > 1)
                    tab__data_consultas->removeTab(tab__data_consultas->count() - 1);
                if (tab__data_consultas->count() == 0)
                    tab__data_consultas->addTab(k_data_vazia);
                tab__data_consultas->setTabText(0, k_data_vazia);
                tab__data_consultas->setCurrentIndex(0);
            }
            m_aba_datas_atual = 0;
            // The blocker held back the click that this change of tab would have raised, so it is
            // run here by hand. With g_byt_modo_paciente at 1 it stores nothing.
            if (anterior > 0)
                tab__data_consultas_Click(anterior);
        }
        int32_t K = 0;
        int T = 0;
        const std::vector<ConsultaLinha> consultas = ler_consultas(g_lng_id_paciente);
        if (consultas.empty()) {
            // Read by the tool bar once a delete command is over: with no consultation left, the
            // delete key is not turned on again.
            fboo_habilitar_exclusao = false;
            gsub__fecha_tabela(QStringLiteral("qry_consulta"));
            tab__exames->setEnabled(false);
        } else {
            {
                const QSignalBlocker b(tab__data_consultas);
                // The first consultation takes over the tab already there and the others get new
                // ones, so tab i stands for consultas[i] and the position found below can be used
                // as a tab index.
                for (size_t i = 0; i < consultas.size(); ++i) {
                    const QString caption = entry_db::to_display(consultas[i].data);
                    if (i == 0)
                        tab__data_consultas->setTabText(0, caption);
                    else
                        tab__data_consultas->addTab(caption);
                }
            }
            // K becomes the id of the consultation to show and T its tab. With consultations on
            // 10/03/2024 and 05/01/2024, in that order, an empty argument gives the id of the
            // first and T 0; 05/01/2024 gives the id of the second and T 1; 07/02/2024 matches
            // nothing and K stays 0.
            for (size_t i = 0; i < consultas.size(); ++i) {
                if (!com_data && i == 0) {
                    K = consultas[i].id_indice_consulta;
                    g_str_data_consulta = entry_db::to_display(consultas[i].data);
                }
                if (com_data && D.isValid() && D == consultas[i].data) {
                    T = static_cast<int>(i);
                    K = consultas[i].id_indice_consulta;
                    g_str_data_consulta = entry_db::to_display(consultas[i].data);
                }
            }
            tab__exames->setEnabled(true);
        }
        sub__posicionar_paineis();

        if (K != 0) {
            // The texts on display are stored only when they belong to the
            // consultation selected again (its date was given); a change of the
            // exam tab made here never stores them under another consultation.
            if (com_data && K == consulta_exibida && datas_habilitadas && tab__exames->currentIndex() != 0)
                fun__salva_dados_consulta(g_lng_id_paciente, K, codigo_exame_selecionado());
            g_lng_id_indice_consulta = K;
            // The first exam type is selected without its click, because g_lng_id_indice_consulta
            // already names the new consultation while the boxes may hold the texts of the former
            // one. The call below then loads the texts for type 1.
            g_boo_ignorar_click_exames = -1;
            selecionar_aba_exames(0);
            g_boo_ignorar_click_exames = 0;
            // A consultation that cannot be read is treated like none: id and date are cleared and
            // the empty state applied. Otherwise the new id would stand beside texts that belong
            // elsewhere, and the next save could bring the two together.
            if (fun__apresenta_dados_consulta(K, 1) != 0) {
                g_lng_id_indice_consulta = 0;
                g_str_data_consulta.clear();
                sub__seta_controles_cadastro_consulta(0);
                g_byt_modo_paciente = 0;
                return;
            }
            sub__seta_controles_cadastro_consulta(1);
            sub__carrega_tipos_exames();
            // The bar is on tab 0 until here. If T is another tab, the move raises
            // tab__data_consultas_Click, which loads that consultation; the mode flag is still 1,
            // so it does so without storing. For T 0 there is no click, and the texts loaded above
            // stand.
            selecionar_aba_datas(T);
        } else {
            g_lng_id_indice_consulta = 0;
            g_str_data_consulta.clear();
            sub__seta_controles_cadastro_consulta(0);
        }
        // From here on a click on a date tab comes from the operator again, and stores before it
        // moves.
        g_byt_modo_paciente = 0;
        const QString caption = tab__data_consultas->tabText(tab__data_consultas->currentIndex());
        fstr_data_consulta_exibida = caption == k_data_vazia ? k_data_vazia : caption;
        // Without a current consultation the details line keeps the empty
        // form the consultation state gave it.
        if (g_lng_id_indice_consulta != 0)
            fun__apresenta_exames_consulta(g_lng_id_indice_consulta, codigo_exame_selecionado());
    } catch (const std::exception& e) {
        g_boo_ignorar_click_exames = 0;
        g_byt_modo_paciente = 0;
        platform::gsub__erro_padrao(QStringLiteral("sub__consulta"), k_janela, e);
    }
    // Outside the try, so the lists of report copies follow the current patient and date even
    // after an error above has been shown.
    fsub__carrega_laudos(g_lng_id_paciente, g_str_data_consulta);
}

void frm__22_cadastro::tab__data_consultas_Click(int PreviousTab)
{
    const QString proc = QStringLiteral("tab__data_consultasClick");
    try {
        const QString caption = tab__data_consultas->tabText(tab__data_consultas->currentIndex());
        g_str_data_consulta = caption;
        // Asks whether the clicked date still has a consultation. If it was deleted since the tabs
        // were built, they are built again on the date shown before and the click ends. The mode
        // flag keeps the clicks raised by that rebuild out of this check.
        if (g_byt_modo_paciente == 0 && !fstr_data_consulta_exibida.isEmpty()
            && !mesma_data(fstr_data_consulta_exibida, g_str_data_consulta)) {
            const QDate escolhida = data_de_texto(g_str_data_consulta);
            if (escolhida.isValid() && existe_consulta_na_data(g_lng_id_paciente, escolhida) == 0) {
                g_byt_modo_paciente = 1;
                sub__consulta(fstr_data_consulta_exibida);
                g_byt_modo_paciente = 0;
                return;
            }
        }
        if (g_byt_modo_paciente == 0) {
            // Cleared before the save so that it speaks for this save alone. If the save finds the
            // date gone it rebuilds the tabs itself and sets the flag; the bar then already stands
            // where it should, and restaurar_aba_data must not move it. In the other cases of a
            // refusal the clicked tab is given up here.
            m_salvar_reconstruiu = false;
            const int32_t r = fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta,
                                                        codigo_exame_selecionado());
            if (r != 0) {
                // The consultation on display stays current, and so does its tab.
                if (!m_salvar_reconstruiu)
                    restaurar_aba_data();
                return;
            }
        }
        int32_t K = 0;
        const QDate d = data_de_texto(caption);
        if (d.isValid()) {
            // A tab carries nothing but its caption, so the consultation is found again from
            // patient and date. The global date is cleared when there is none, and the handler
            // then ends without loading anything.
            K = consulta_na_data(g_lng_id_paciente, d);
            if (K == 0)
                g_str_data_consulta.clear();
        } else {
            g_str_data_consulta.clear();
        }
        if (K < 1)
            return;
        // From here the id, the exam tab and the texts move to the chosen consultation. The id is
        // already the new one while the boxes still hold the old texts, so the exam tab returns to
        // the first type with its click silenced; that click could store the old texts under the
        // new id.
        g_lng_id_indice_consulta = K;
        g_boo_ignorar_click_exames = -1;
        selecionar_aba_exames(0);
        g_boo_ignorar_click_exames = 0;
        fun__apresenta_dados_consulta(K, 1);
        fstr_data_consulta_exibida = caption;
        fsub__carrega_laudos(g_lng_id_paciente, g_str_data_consulta);
    } catch (const std::exception& e) {
        g_boo_ignorar_click_exames = 0;
        platform::gsub__erro_padrao(proc, k_janela, e);
    }
}

void frm__22_cadastro::tab__exames_Click(int PreviousTab)
{
    try {
        // Code that moves the exam tab for a new consultation sets this flag and loads the texts
        // itself.
        if (g_boo_ignorar_click_exames != 0)
            return;
        // The boxes still hold the texts of the tab being left, while the bar already shows the
        // new one. They are therefore stored under the code taken from the former tab's caption.
        // An index outside the bar, such as -1 when no tab was current, means there is nothing to
        // store.
        if (PreviousTab >= 0 && PreviousTab < tab__exames->count()) {
            m_salvar_reconstruiu = false;
            const int32_t r = fun__salva_dados_consulta(
                g_lng_id_paciente, g_lng_id_indice_consulta,
                gfun__retorna_codigo_exame(tab__exames->tabText(PreviousTab)));
            if (r != 0) {
                // The typed texts were not stored: stay on their exam type.
                if (!m_salvar_reconstruiu) {
                    const QSignalBlocker b(tab__exames);
                    tab__exames->setCurrentIndex(PreviousTab);
                    m_aba_exames_atual = PreviousTab;
                }
                return;
            }
        }
        // The new type is shown only after the former one's texts were stored, as loading
        // overwrites the boxes.
        fun__apresenta_exames_consulta(g_lng_id_indice_consulta, codigo_exame_selecionado());
        fun__apresenta_dados_consulta(g_lng_id_indice_consulta, codigo_exame_selecionado());
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tab__exames_Click"), k_janela, e);
    }
}

void frm__22_cadastro::sub__seta_estado_botao_anterior_posterior()
{
    try {
        // The names are read from the database and not from m_pacientes, and the place of the name
        // in the combo decides which arrow has somewhere to go. Without an answer both arrows stay
        // as they are.
        const auto estado = estado_botoes_mover(ler_nomes_pacientes(), m_texto_combo, database::same_name);
        if (estado) {
            tecla(QStringLiteral("key_move_anterior"))->setEnabled(estado->anterior);
            tecla(QStringLiteral("key_move_proximo"))->setEnabled(estado->proximo);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__seta_estado_botao_anterior_posterior"), k_janela, e);
    }
}

void frm__22_cadastro::sub__key_paciente_mover(uint8_t byt_direcao)
{
    const QString proc = QStringLiteral("sub__key_paciente_mover");
    try {
        // The texts are stored before anything moves. The exam code is taken from the position
        // here: the first tab, index 0, gives 1.
        const int32_t r = fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta,
                                                    tab__exames->currentIndex() + 1);
        // A store that failed said why in its own box.
        if (r != 0)
            return;
        QAction* anterior = tecla(QStringLiteral("key_move_anterior"));
        QAction* proximo = tecla(QStringLiteral("key_move_proximo"));
        // Direction 1 goes towards the start of the list and anything else towards its end.
        // `desta` is the arrow that was pressed, `outra` the opposite one, and `passo` is -1 or 1
        // to match.
        QAction* desta = byt_direcao == 1 ? anterior : proximo;
        QAction* outra = byt_direcao == 1 ? proximo : anterior;
        const int passo = byt_direcao == 1 ? -1 : 1;
        g_byt_lista_pacientes_ativa = 0;
        const int destino = m_linha_atual + passo;
        // Nothing lies that way, so the pressed arrow goes off and the patient stays. The guard
        // has to be set back to 1 on this way out as well.
        if (destino < 0 || destino >= static_cast<int>(m_pacientes.size())) {
            desta->setEnabled(false);
            g_byt_lista_pacientes_ativa = 1;
            return;
        }
        desta->setEnabled(true);
        // `alem` is the row one step past the destination and shows whether a further press would
        // still find somebody. In a list of three, going on from row 1 gives destino 2 and alem 3:
        // row 3 does not exist, so the arrow pressed goes off and the other one on.
        const int alem = destino + passo;
        if (alem < 0 || alem >= static_cast<int>(m_pacientes.size())) {
            desta->setEnabled(false);
            outra->setEnabled(true);
        } else {
            outra->setEnabled(true);
        }
        // The change raised below sets the arrows again through
        // sub__seta_estado_botao_anterior_posterior. The states worked out from the row numbers
        // are kept here and put back after it.
        const bool estado_anterior = anterior->isEnabled();
        const bool estado_proximo = proximo->isEnabled();
        // The guard has to be open before the name is set, or the change handler would return at
        // once and the panels would keep showing the former patient.
        g_byt_lista_pacientes_ativa = 1;
        m_linha_atual = destino;
        definir_texto_combo(m_pacientes[destino].nome, true);
        anterior->setEnabled(estado_anterior);
        proximo->setEnabled(estado_proximo);
    } catch (const std::exception& e) {
        g_byt_lista_pacientes_ativa = 1;
        platform::gsub__erro_padrao(proc, k_janela, e);
    }
}

// ============================================================================
// Consultation texts

int32_t frm__22_cadastro::codigo_exame_selecionado() const
{
    // 0 stands for no exam tab at all. Otherwise the code is looked up from the caption, so it
    // does not depend on the position of the tab.
    const int i = tab__exames->currentIndex();
    if (i < 0)
        return 0;
    return gfun__retorna_codigo_exame(tab__exames->tabText(i));
}

void frm__22_cadastro::mostrar_solicitante(const Solicitante& s)
{
    lbd__solicitante_nome->setText(s.nome);
    lbd__solicitante_endereco->setText(s.endereco);
    lbd__solicitante_fone->setText(s.fone);
    lbd__solicitante_bairro->setText(s.bairro);
    lbd__solicitante_cidade->setText(s.cidade);
    lbd__solicitante_cep->setText(s.cep);
    lbd__solicitante_estado->setText(s.estado);
}

void frm__22_cadastro::mostrar_textos(const TextosConsulta& t)
{
    txt__diagnostico->setText(t.diagnostico);
    txt__historia_clinica->setPlainText(t.historia_clinica);
    txt__avaliacao_final->setPlainText(t.avaliacao_final);
    // Taken from the boxes, not from `t`: what a box made of the text (a
    // diagnosis cut at its length) is what the operator has not changed.
    m_textos_mostrados = textos_das_caixas();
}

TextosConsulta frm__22_cadastro::textos_das_caixas() const
{
    return TextosConsulta{txt__diagnostico->text(), txt__historia_clinica->toPlainText(),
                          txt__avaliacao_final->toPlainText()};
}

uint8_t frm__22_cadastro::fun__apresenta_dados_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame)
{
    try {
        const std::optional<DadosConsulta> d = ler_dados_consulta(id_indice_consulta, id_tipo_exame);
        if (d) {
            mostrar_solicitante(d->solicitante);
            mostrar_textos(d->textos);
            g_str_data_consulta = entry_db::to_display(d->data);
            // Notes whose texts the boxes hold. sub__consulta reads it before it stores them,
            // since the current id may by then belong to a consultation that was just added.
            m_consulta_dos_textos = id_indice_consulta;
        } else {
            mostrar_textos(textos_para_mostrar(std::nullopt));
            mostrar_solicitante(solicitante_todos(platform::LoadResString(5080)));
            // The boxes now hold stand-by texts that belong to nobody. With 0 here they cannot
            // match a real consultation when sub__consulta decides whether to store them.
            m_consulta_dos_textos = 0;
        }
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QStringLiteral("qry_tabela"));
        platform::gsub__erro_padrao(QStringLiteral("fun_apresenta_dados_consulta"), k_janela, e);
        return 1;
    }
    // Outside the try and without a look at its result: a count that fails does not make the
    // display of the texts a failure.
    fun__apresenta_exames_consulta(id_indice_consulta, id_tipo_exame);
    return 0;
}

uint8_t frm__22_cadastro::fun__apresenta_exames_consulta(int32_t id_indice_consulta, int32_t id_tipo_exame)
{
    try {
        // The count comes before the labels are touched, so when it fails the line keeps what it
        // showed. No box is opened for it; the caller just gets 1.
        const int n = contar_exames(id_indice_consulta, id_tipo_exame);
        lbl__informar[0]->setText(QStringLiteral("Data Consulta: "));
        lbe__detalhe_data->setText(tab__data_consultas->tabText(tab__data_consultas->currentIndex()));
        lbl__informar[1]->setText(QStringLiteral("Tipo Exame: "));
        lbe__detalhe_tipo_exame->setText(tab__exames->tabText(tab__exames->currentIndex()));
        lbl__informar[2]->setText(QStringLiteral("Nº de Exames: "));
        lbe__detalhe_qtd_tracados->setText(contagem_exames(n));
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

// Stores the three boxes under one consultation and exam type if they differ from what was put on
// display. The result tells the caller whether to go on: 0 means yes, also when there was nothing
// to store; 1 means stop, because the date is missing or its consultation is gone; -1 means stop
// after an error that was already shown.
int32_t frm__22_cadastro::fun__salva_dados_consulta(int32_t id_paciente, int32_t id_indice_consulta,
                                                    int32_t id_tipo_exame)
{
    try {
        // Disabled date tabs are taken as the sign that no consultation is on display. Whatever
        // the boxes hold then is not the operator's text, and the caller may go on.
        if (!tab__data_consultas->isEnabled())
            return 0;
        const QDate atual = data_de_texto(g_str_data_consulta);
        if (g_str_data_consulta != k_data_vazia && !atual.isValid()) {
            // Without a date the texts cannot be told to belong to the
            // consultation on display: they are not stored, and the step
            // that wanted them stored does not go on. The operator is told
            // why, whatever left the consultation without its date.
            platform::MsgBox(platform::LoadResString(9640), platform::vbExclamation);
            return 1;
        }
        // After a click on a date tab g_str_data_consulta is the new date, while
        // fstr_data_consulta_exibida is still the one the texts belong to. When they differ and
        // the new date has no consultation, the tabs are rebuilt on the date on display, and
        // m_salvar_reconstruiu tells the caller not to move them again. When the new date does
        // exist, the texts are stored under the ids passed in.
        if (!fstr_data_consulta_exibida.isEmpty() && fstr_data_consulta_exibida != k_data_vazia && atual.isValid()
            && !mesma_data(g_str_data_consulta, fstr_data_consulta_exibida)) {
            if (existe_consulta_na_data(id_paciente, atual) == 0) {
                m_salvar_reconstruiu = true;
                sub__consulta(fstr_data_consulta_exibida);
                return 1;
            }
        }
        const TextosConsulta caixas = textos_das_caixas();
        // Compared with the texts noted at the last display or store, not with the database.
        // Without an edit nothing is written, so merely looking through consultations does not
        // overwrite what somebody else may have stored meanwhile.
        const TextosAlterados alterados = textos_alterados(m_textos_mostrados, caixas);
        if (!alterados.algum())
            return 0;
        // A consultation that no longer exists for this patient is no failure here: nothing is
        // written and the caller goes on.
        if (!existe_consulta(id_indice_consulta, id_paciente))
            return 0;
        // The measure for edits moves only after a write that succeeded. After another result the
        // texts still count as changed, and the next save tries them again.
        if (gravar_textos(id_indice_consulta, id_tipo_exame, caixas, alterados))
            m_textos_mostrados = caixas;
        return 0;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(QStringLiteral("qry_tabela"));
        platform::gsub__erro_padrao(QStringLiteral("fun_salva_dados_consulta"), k_janela, e);
        return -1;
    }
}

void frm__22_cadastro::sub__key_salvar_dados()
{
    const QString proc = QStringLiteral("sub__key_salvar_dados");
    try {
        // A failed store has said why in its own box; the key has nothing
        // to add to it.
        if (fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta, codigo_exame_selecionado()) == 0)
            gsub__Gravar_Registro_Dados();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(proc, k_janela, e);
    }
}

// ============================================================================
// Activation and exit

void frm__22_cadastro::showEvent(QShowEvent* event)
{
    // Showing the window counts as its activation. Form_Activate tells the first time from the
    // later ones by g_byt_lista_pacientes_ativa, so a window shown again does not select its
    // patient anew.
    QWidget::showEvent(event);
    Form_Activate();
}

void frm__22_cadastro::Form_Activate()
{
    try {
        if (g_byt_lista_pacientes_ativa == 0)
            primeira_ativacao();
        else if (g_lng_id_indice_consulta != 0)
            // Traces were stored or deleted while another window was the
            // work window (an acquisition): the details line counts what is
            // stored now, not what stood when the consultation was chosen.
            fun__apresenta_exames_consulta(g_lng_id_indice_consulta, codigo_exame_selecionado());
    } catch (const std::exception&) {
        // The activation's duties end quietly; the guard is already set, so
        // they are not tried again at the next activation.
    }
    unsetCursor();
    // The check-in waits for its page with window events running, during
    // which this window may be activated again: one check-in at a time.
    if (g_verificacao_atualizacao && !g_verificando_atualizacao) {
        g_verificando_atualizacao = true;
        // Whatever the callback throws has to end here: the flag after it must be cleared, or no
        // further check-in would start in this run.
        try {
            g_verificacao_atualizacao();
        } catch (...) {
            // A failed check-in is silent and tried again next time.
        }
        g_verificando_atualizacao = false;
    }
}

void frm__22_cadastro::primeira_ativacao()
{
    // Set before any reading, so an error further down does not make the next showing count as the
    // first again, and so the combo already answers to the operator.
    g_byt_lista_pacientes_ativa = 1;
    fra__cadastro_quadro_paciente->setVisible(true);
    fra__cadastro_quadro_consultas->setVisible(true);

    // A lambda because it may run twice: once for the database as found, and again when the
    // automatic restore has replaced it.
    auto selecionar_ultimos = [this]() {
        m_pacientes = ler_pacientes();
        m_linha_atual = m_pacientes.empty() ? -1 : 0;
        // Dropping the remembered name of an empty database also keeps the fallback below valid:
        // m_pacientes[0] is reached only with a remembered name, and so only when there is at
        // least one patient.
        if (m_pacientes.empty())
            g_ini.str_estado_ultimo_paciente_selecionado.clear();
        const QString salvo = g_ini.str_estado_ultimo_paciente_selecionado;
        {
            const QSignalBlocker b(dtc__lista_pacientes);
            dtc__lista_pacientes->clear();
            for (const PacienteLinha& p : m_pacientes)
                dtc__lista_pacientes->addItem(p.nome);
        }
        // An empty combo makes sub__paciente choose by m_linha_atual, which is set below to the
        // remembered patient or to the first one.
        definir_texto_combo(QString(), false);
        if (!salvo.isEmpty()) {
            int achado = -1;
            // The stored name is checked in the database and then looked for in the list just
            // read; both have to succeed for the patient to count as found.
            if (existe_paciente(salvo) == 1) {
                for (size_t i = 0; i < m_pacientes.size(); ++i)
                    if (database::same_name(m_pacientes[i].nome, salvo)) {
                        achado = static_cast<int>(i);
                        break;
                    }
            }
            if (achado >= 0) {
                m_linha_atual = achado;
                g_lng_id_paciente = m_pacientes[achado].id_paciente;
                g_str_nome_paciente = m_pacientes[achado].nome;
            } else {
                // The remembered patient is gone, so the first one is taken. The remembered date
                // goes too, since it belonged to the other patient and could by chance match a
                // consultation of this one.
                m_linha_atual = 0;
                g_lng_id_paciente = m_pacientes[0].id_paciente;
                g_ini.str_estado_ultima_consulta_selecionada.clear();
            }
        }
        sub__paciente();
        QString data;
        // The remembered date is used only if this patient still has a consultation on it.
        // Otherwise the text stays empty, and sub__consulta takes the first consultation.
        const QDate salva = data_de_texto(g_ini.str_estado_ultima_consulta_selecionada);
        if (salva.isValid() && existe_consulta_na_data(g_lng_id_paciente, salva) == 1)
            data = entry_db::to_display(salva);
        // The patient state first, so that the consultation state (texts off
        // for a patient without consultations) is the one left standing.
        sub__seta_controles_cadastro(m_texto_combo.isEmpty() ? 0 : 1);
        sub__consulta(data);
        if (!m_texto_combo.isEmpty())
            g_str_paciente_lista = m_texto_combo;
        sub__seta_estado_botao_anterior_posterior();
    };
    selecionar_ultimos();

    // The restore is settled before the calibration hook runs, so that hook already finds the
    // database that will stay in use.
    const bool restaurado = verificar_restauracao_automatica();
    if (m_hooks.verificar_calibracao)
        m_hooks.verificar_calibracao();
    if (restaurado) {
        // The database changed under the window: select again from what the
        // restore left as the last patient and consultation.
        g_lng_id_indice_consulta = 0;
        // Both ids point into the database that was replaced. At 0 they cannot name a row of the
        // restored one before the selection below sets them again.
        g_lng_id_paciente = 0;
        selecionar_ultimos();
    }
}

bool frm__22_cadastro::verificar_restauracao_automatica()
{
    const QString arquivo = QDir(g_ini.str_path_banco_dados).filePath(k_arquivo_restauracao);
    const QFileInfo info(arquivo);
    // A folder that happens to bear the archive's name does not count, hence the test for a file.
    if (g_restauracao_verificada || !info.exists() || !info.isFile())
        return false;
    g_restauracao_verificada = true;
    // Without a restore hook the operator is merely told about the archive. It stays where it is
    // and keeps its name.
    if (!m_hooks.restaurar_banco) {
        platform::MsgBox(platform::LoadResString(30802) + arquivo
                             + platform::LoadResString(30803),
                         platform::vbOKOnly | platform::vbInformation);
        return false;
    }
    // "No" is the default button, so pressing Enter without reading does not replace the database.
    const int resposta = platform::MsgBox(
        platform::LoadResString(30802) + arquivo
            + platform::LoadResString(30804),
        platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    if (resposta != platform::vbYes)
        return false;
    if (!m_hooks.restaurar_banco(arquivo))
        return false;
    // Renamed so that the restore never comes back at the next start.
    QString destino = arquivo + QStringLiteral(".restaurado");
    // QFile::rename does not overwrite, so a free name is needed. If the names ending in
    // .restaurado and .restaurado2 are taken, the loop stops at .restaurado3.
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = arquivo + QStringLiteral(".restaurado%1").arg(n);
    // The restore itself has succeeded by now, so a failed rename changes nothing in the result.
    // The operator is told because an archive that keeps its name would be offered again at the
    // next start.
    if (!QFile::rename(arquivo, destino))
        platform::MsgBox(platform::LoadResString(30805) + arquivo
                             + platform::LoadResString(30806),
                         platform::vbOKOnly | platform::vbExclamation);
    return true;
}

void frm__22_cadastro::sub__key_sair(bool boo_perguntar)
{
    try {
        // While the acquisition is the active module, this key leaves the acquisition and not the
        // program: no question is asked and nothing is stored here.
        if (g_modulo_ativo == 2) {
            if (m_hooks.sair_aquisicao)
                m_hooks.sair_aquisicao();
            return;
        }
        if (boo_perguntar
            && platform::MsgBox(platform::LoadResString(2051), platform::vbYesNo | platform::vbQuestion)
                   != platform::vbYes)
            return;
        // The consultation's texts (a failure says so in its own box), then
        // the settings with the selection, in one write: a drive that
        // refuses it is told once, and the earlier file stays.
        fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta, codigo_exame_selecionado());
        // primeira_ativacao reads these two at the next start to return to the same patient and
        // consultation. They are set before the settings are written, or the file would keep the
        // former selection.
        g_ini.str_estado_ultimo_paciente_selecionado = g_str_nome_paciente;
        g_ini.str_estado_ultima_consulta_selecionada = g_str_data_consulta;
        gsub__Gravar_Registro_Dados();
        if (g_ini.boo_gerais_estou_no_systray && m_hooks.remover_icone_bandeja)
            m_hooks.remover_icone_bandeja();
        selecionar_aba_exames(0);
        // The owner may have its own way to end the program; without the hook the application's
        // event loop is told to quit.
        if (m_hooks.encerrar_programa)
            m_hooks.encerrar_programa();
        else
            QCoreApplication::quit();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_sair"), k_janela, e);
    }
}

// ============================================================================
// Commands

void frm__22_cadastro::definir_janelas_comandos(const JanelasComandos& janelas)
{
    m_janelas = janelas;
    // The keys follow the window's states again, now that the windows exist.
    const bool paciente = !m_texto_combo.isEmpty();
    if (QAction* a = tecla(QStringLiteral("key_paciente_mapa")))
        a->setEnabled(paciente);
    if (m_hooks.habilitar_menu)
        m_hooks.habilitar_menu(QStringLiteral("mnu__cadastro__mapa"), paciente);
    // Acquisition and printing work on a consultation, so a patient alone is not enough to enable
    // them.
    const bool consulta = paciente && g_lng_id_indice_consulta != 0;
    for (const char* k : {"key_aquisicao", "key_imprimir"})
        if (QAction* a = tecla(QString::fromLatin1(k)))
            a->setEnabled(consulta);
    if (m_hooks.habilitar_menu) {
        m_hooks.habilitar_menu(QStringLiteral("mnu__cadastro__imprimir"), consulta);
        m_hooks.habilitar_menu(QStringLiteral("mnu__aquisicao"), consulta && g_ini.byt_gerais_porta_serial != 0);
    }
    manter_indisponiveis();
}

void frm__22_cadastro::manter_indisponiveis()
{
    struct Indisponivel {
        const char* key;
        const char* menu;
        bool disponivel;
    };
    // A command counts as available once its function in m_janelas is set. This method only
    // switches things off; switching them on is left to the state tables and to
    // definir_janelas_comandos, which is why both end by calling it.
    const Indisponivel itens[] = {
        {"key_aquisicao", "mnu__aquisicao", static_cast<bool>(m_janelas.mostrar_aquisicao)},
        {"key_imprimir", "mnu__cadastro__imprimir", static_cast<bool>(m_janelas.imprimir)},
        {"key_paciente_mapa", "mnu__cadastro__mapa", static_cast<bool>(m_janelas.mapa)},
    };
    for (const Indisponivel& i : itens) {
        if (i.disponivel)
            continue;
        if (QAction* a = tecla(QString::fromLatin1(i.key)))
            a->setEnabled(false);
        if (m_hooks.habilitar_menu)
            m_hooks.habilitar_menu(QString::fromLatin1(i.menu), false);
    }
}

void frm__22_cadastro::erro_comando(const QString& procedimento, int numero, const QString& descricao,
                                    bool form_curto)
{
    QString texto = platform::standard_error_text(procedimento, k_janela, numero, descricao);
    if (form_curto)
        texto.replace(QStringLiteral(" Formulário: ["), QStringLiteral(" Form: ["));
    platform::MsgBox(texto, platform::vbCritical);
}

void frm__22_cadastro::erro_comando(const QString& procedimento, const std::exception& e, bool form_curto)
{
    // A RuntimeError brings its own number and description. Another exception has just its text
    // and is reported under number -1.
    if (const auto* re = dynamic_cast<const platform::RuntimeError*>(&e))
        erro_comando(procedimento, re->number, re->description(), form_curto);
    else
        erro_comando(procedimento, -1, QString::fromLocal8Bit(e.what()), form_curto);
}

// The save a command runs before it opens another window; false tells the command to stop. With
// `por_posicao` the exam code is the tab index + 1, otherwise it comes from the caption of the
// tab. A result of -1 is also reported under the command's name; a result of 1 is not, and the
// command simply ends.
bool frm__22_cadastro::passo_salvar(const QString& procedimento, bool por_posicao, bool form_curto)
{
    const int32_t codigo = por_posicao ? tab__exames->currentIndex() + 1 : codigo_exame_selecionado();
    const int32_t r = fun__salva_dados_consulta(g_lng_id_paciente, g_lng_id_indice_consulta, codigo);
    if (r < 0)
        erro_comando(procedimento, 0, QString(), form_curto);
    return r == 0;
}

void frm__22_cadastro::sub__key_exclui_dados(uint8_t byt_tipo)
{
    const QString proc = QStringLiteral("sub__key_exclui_dados");
    try {
        const int pergunta = byt_tipo != 0 ? 2052 : 2053;
        if (platform::MsgBox(platform::LoadResString(pergunta), platform::vbYesNo | platform::vbQuestion)
            != platform::vbYes) {
            // Nothing was deleted, so the tool bar is told through this flag to turn the key on
            // again.
            fboo_habilitar_exclusao = true;
            return;
        }
        setCursor(Qt::WaitCursor);
        bool excluido = false;
        // The result is just the name of the patient to show next. Whether something was really
        // deleted is told by `excluido` alone, so an empty name must not be read as a failure.
        const QString proximo = gfun__exluir_consultas(g_lng_id_paciente, g_lng_id_indice_consulta, byt_tipo, &excluido);
        if (!excluido) {
            // The delete has shown its error and changed nothing: the window
            // keeps showing the patient and consultation still there.
            fboo_habilitar_exclusao = true;
            unsetCursor();
            return;
        }
        if (byt_tipo == 0) {
            // The list without the deleted patient, showing the name the
            // delete chose (or, without one, the first patient).
            std::vector<PacienteLinha> lista;
            try {
                lista = ler_pacientes();
            } catch (const std::exception& e) {
                erro_comando(proc, e);
                unsetCursor();
                return;
            }
            // The guard stays at 0 while list, row and text are replaced. A change raised in
            // between would try to store the boxes for the patient that was just deleted.
            g_byt_lista_pacientes_ativa = 0;
            m_pacientes = std::move(lista);
            {
                const QSignalBlocker b(dtc__lista_pacientes);
                dtc__lista_pacientes->clear();
                for (const PacienteLinha& p : m_pacientes)
                    dtc__lista_pacientes->addItem(p.nome);
            }
            m_linha_atual = m_pacientes.empty() ? -1 : 0;
            for (size_t i = 0; i < m_pacientes.size(); ++i)
                if (!proximo.isEmpty() && database::same_name(m_pacientes[i].nome, proximo)) {
                    m_linha_atual = static_cast<int>(i);
                    break;
                }
            // An empty `proximo` leaves the combo empty, and sub__paciente below then shows the
            // row at m_linha_atual, here the first.
            definir_texto_combo(proximo, false);
            g_byt_lista_pacientes_ativa = 1;
            if (m_pacientes.empty()) {
                // Nobody is current any more: nothing may go on naming the
                // deleted patient (a consultation added to it, its name
                // stored as the last patient).
                g_lng_id_paciente = 0;
                g_str_nome_paciente.clear();
                g_lng_id_indice_consulta = 0;
            }
            sub__paciente();
            sub__seta_controles_cadastro(m_texto_combo.isEmpty() ? 0 : 1);
            QAction* anterior = tecla(QStringLiteral("key_move_anterior"));
            QAction* seguinte = tecla(QStringLiteral("key_move_proximo"));
            if (anterior && anterior->isEnabled())
                sub__key_paciente_mover(1);
            else if (seguinte && seguinte->isEnabled())
                sub__key_paciente_mover(0);
        }
        g_str_paciente_lista = m_texto_combo;
        gsub__fecha_tabela(QStringLiteral("qry_consulta_lista_de_exames"));
        // Both kinds of delete end here. The patient panel is drawn again, and the empty date
        // shows the first consultation left or, if there is none, the empty state.
        sub__paciente();
        sub__seta_controles_cadastro(m_texto_combo.isEmpty() ? 0 : 1);
        sub__consulta(QString());
        unsetCursor();
    } catch (const std::exception& e) {
        // The error may have come while the list was being replaced; without this the combo would
        // stay deaf to the operator, and without the next line the wait cursor would remain.
        g_byt_lista_pacientes_ativa = 1;
        unsetCursor();
        erro_comando(proc, e);
    }
}

void frm__22_cadastro::sub__key_paciente_dialogo(uint8_t modo, const QString& procedimento)
{
    try {
        if (!passo_salvar(procedimento, false, true))
            return;
        // The mode travels to the dialog in a global, 0 to add and 1 to alter, and the date tabs
        // use the same global as their guard. Left at 1 after the dialog, a click on a date tab
        // would show another consultation without storing the edited texts, so both ways out set
        // it to 0.
        g_byt_modo_paciente = modo;
        gfun__cadastro_paciente(this);
        // The dialog reads the mode once; the date tabs' guard is 0 again.
        g_byt_modo_paciente = 0;
    } catch (const std::exception& e) {
        g_byt_modo_paciente = 0;
        erro_comando(procedimento, e, true);
    }
}

void frm__22_cadastro::sub__key_paciente_incluir()
{
    sub__key_paciente_dialogo(0, QStringLiteral("sub__key_paciente_incluir"));
}

void frm__22_cadastro::sub__key_paciente_alterar()
{
    sub__key_paciente_dialogo(1, QStringLiteral("sub__key_paciente_alterar"));
}

void frm__22_cadastro::sub__key_paciente_procurar()
{
    const QString proc = QStringLiteral("sub__key_paciente_procurar");
    try {
        if (!passo_salvar(proc))
            return;
        // The name found does not come back as a result. The search calls the patient_chosen hook,
        // and the change of the combo does the rest.
        gfun__paciente_buscar(this);
    } catch (const std::exception& e) {
        erro_comando(proc, e);
    }
}

void frm__22_cadastro::sub__key_consulta_incluir()
{
    const QString proc = QStringLiteral("sub__key_consulta_incluir");
    try {
        fboo_consulta_incluir = true;
        // Asked before the save, so a patient who may not get a new consultation leaves the window
        // untouched.
        if (!entry::gfun__consulta_incluir_permitida(entry_db::connection(), g_lng_id_paciente))
            return;
        if (!passo_salvar(proc))
            return;
        gfun__consulta_incluir(fboo_consulta_incluir, this);
    } catch (const std::exception& e) {
        erro_comando(proc, e);
    }
}

void frm__22_cadastro::sub__key_consulta_alterar()
{
    const QString proc = QStringLiteral("sub__key_consulta_alterar");
    try {
        fboo_consulta_incluir = false;
        gfun__consulta_incluir(fboo_consulta_incluir, this);
    } catch (const std::exception& e) {
        erro_comando(proc, e);
    }
}

// Each list command reports its own failure under its own name, with the
// report kind put back.
void frm__22_cadastro::abrir_lista_modelos(const ListaModelos& lista, const QString& procedimento)
{
    try {
        g_byt_tipo_lista_modelos = lista.tipo_lista;
        // The report kind is meant for the time the list is open, when the list may print; both
        // ways out set it back to 0. The text the operator picks arrives through the
        // standard_text_records hook and not as a result of the call.
        g_tipo_relatorio = lista.relatorio;
        gsub__listas_modelos(g_byt_tipo_lista_modelos, this);
        g_tipo_relatorio = 0;
    } catch (const std::exception& e) {
        g_tipo_relatorio = 0;
        erro_comando(procedimento, e);
    }
}

void frm__22_cadastro::sub__key_lista_diagnostico()
{
    abrir_lista_modelos(k_lista_diagnostico, QStringLiteral("sub__key_lista_diagnostico"));
}

void frm__22_cadastro::sub__key_lista_historia_clinica()
{
    abrir_lista_modelos(k_lista_historia_clinica, QStringLiteral("sub__key_lista_historia_clinica"));
}

void frm__22_cadastro::sub__key_lista_avaliacao_final()
{
    abrir_lista_modelos(k_lista_avaliacao_final, QStringLiteral("sub__key_lista_avaliacao_final"));
}

void frm__22_cadastro::cmd__diagnostico_Click()
{
    try {
        sub__key_lista_diagnostico();
    } catch (const std::exception& e) {
        QString texto = platform::standard_error_text(QStringLiteral("cmd__diagnostico_Click"), k_janela, -1,
                                                      QString::fromLocal8Bit(e.what()));
        texto.replace(QStringLiteral(" [cmd__diagnostico_Click] "), QStringLiteral(" Err[cmd__diagnostico_Click] "));
        texto.replace(QStringLiteral(" Formulário: ["), QStringLiteral(" : ["));
        platform::MsgBox(texto, platform::vbCritical);
    }
}

void frm__22_cadastro::cmd__historia_clinica_Click()
{
    sub__key_lista_historia_clinica();
}

void frm__22_cadastro::cmd__avaliacao_final_Click()
{
    sub__key_lista_avaliacao_final();
}

void frm__22_cadastro::sub__key_solicitante()
{
    try {
        mnu__cadastro__solicitante_Click(this);
        // The requester of the consultation on display may have changed.
        // The texts in the boxes are those of the selected exam tab, so they
        // are stored under it, never under the first tab's exam type.
        tab__exames_Click(tab__exames->currentIndex());
    } catch (const std::exception& e) {
        erro_comando(QStringLiteral("sub__key_solicitante"), e);
    }
}

void frm__22_cadastro::sub__key_aquisicao()
{
    const QString proc = QStringLiteral("sub__key_aquisicao");
    QAction* tecla_aquisicao = tecla(QStringLiteral("key_aquisicao"));
    try {
        // Both commands are needed, one to load the traces and one to show the window. Tested
        // before the cursor and the key are changed, so there is nothing to undo on this way out.
        if (!m_janelas.mostrar_aquisicao || !m_janelas.carregar_exames) {
            manter_indisponiveis();
            return;
        }
        setCursor(Qt::WaitCursor);
        // Off while the texts are stored and the traces loaded, so a second press cannot start
        // another acquisition.
        if (tecla_aquisicao)
            tecla_aquisicao->setEnabled(false);
        if (!passo_salvar(proc)) {
            // A save that stopped may have shown another consultation; the
            // key follows the state that left.
            unsetCursor();
            if (tecla_aquisicao)
                tecla_aquisicao->setEnabled(g_lng_id_indice_consulta != 0);
            return;
        }
        // With traces to load, this window and the main window are disabled during the load, so
        // the operator cannot change patient or consultation under it. With none, the load is
        // called with 0 and the windows stay as they are.
        const int total = contar_tracos_consulta(g_lng_id_indice_consulta);
        if (total < 1) {
            m_janelas.carregar_exames(g_lng_id_paciente, g_lng_id_indice_consulta, 0);
        } else {
            setEnabled(false);
            if (m_janelas.habilitar_janela_principal)
                m_janelas.habilitar_janela_principal(false);
            m_janelas.carregar_exames(g_lng_id_paciente, g_lng_id_indice_consulta, total);
            setEnabled(true);
            if (m_janelas.habilitar_janela_principal)
                m_janelas.habilitar_janela_principal(true);
        }
        unsetCursor();
        if (tecla_aquisicao)
            tecla_aquisicao->setEnabled(true);
        g_str_paciente_lista = m_texto_combo;
        m_janelas.mostrar_aquisicao();
        // On success this window stays disabled while the acquisition is on display. The call
        // comes after mostrar_aquisicao, so an error there goes to the catch, which enables the
        // window.
        setEnabled(false);
    } catch (const std::exception& e) {
        // The error may have come before, during or after the time the windows were disabled.
        // Enabling both covers all three cases and does no harm if they were enabled already.
        setEnabled(true);
        if (m_janelas.habilitar_janela_principal)
            m_janelas.habilitar_janela_principal(true);
        unsetCursor();
        if (tecla_aquisicao)
            tecla_aquisicao->setEnabled(true);
        erro_comando(proc, e);
    }
}

void frm__22_cadastro::sub__key_imprimir()
{
    const QString proc = QStringLiteral("sub__key_imprimir");
    try {
        // One key serves both modules. For the records window (1) the texts are stored first, so
        // what is printed is what is in the boxes; for the acquisition (2) printing is handed over
        // and this window's texts are left alone.
        if (g_modulo_ativo == 1) {
            if (!m_janelas.imprimir || !passo_salvar(proc))
                return;
            m_janelas.imprimir();
        } else if (g_modulo_ativo == 2) {
            if (m_janelas.imprimir_aquisicao)
                m_janelas.imprimir_aquisicao();
        }
    } catch (const std::exception& e) {
        erro_comando(proc, e);
    }
}

void frm__22_cadastro::sub__key_mapa()
{
    const QString proc = QStringLiteral("sub__key_mapa");
    try {
        if (!m_janelas.mapa)
            return;
        // Only while the records window is the active module are its boxes stored first. In the
        // acquisition the map opens straight away.
        if (g_modulo_ativo == 1 && !passo_salvar(proc, true))
            return;
        m_janelas.mapa();
    } catch (const std::exception& e) {
        erro_comando(proc, e);
    }
}

// ---- Report copies ----------------------------------------------------------------

void frm__22_cadastro::fsub__carrega_laudos(int32_t P, const QString& D)
{
    // Widths in twips of the design; 0 hides a column and keeps its value.
    static const int larguras_todos[] = {1100, 950, 1200, 0, 0};
    // The list of one consultation hides the date of the consultation as well, since it is the
    // same for all its rows.
    static const int larguras_consulta[] = {1100, 950, 0, 0, 0};
    const QStringList cabecalhos = {platform::LoadResString(16225), platform::LoadResString(16226), platform::LoadResString(16227),
                                    platform::LoadResString(16228), platform::LoadResString(16229)};
    for (QTreeWidget* lista : {lsv__laudos_todos, lsv__laudos_consulta}) {
        lista->clear();
        lista->setColumnCount(5);
        lista->setHeaderLabels(cabecalhos);
        const int* larguras = lista == lsv__laudos_todos ? larguras_todos : larguras_consulta;
        for (int c = 0; c < 5; ++c) {
            lista->setColumnHidden(c, larguras[c] == 0);
            // The design's widths are in twips, at 15 to the pixel: 1100 gives 73 pixels, 950
            // gives 63 and 1200 gives 80. A hidden column gets no width.
            if (larguras[c])
                lista->setColumnWidth(c, larguras[c] / 15);
        }
    }
    try {
        // Each copy goes into the list of all copies, and those of the consultation's date into
        // the second list too. File name and id travel in the hidden columns 3 and 4, where the
        // view and delete commands read them; moving a column here means changing those as well.
        for (const laudos::copia& c : laudos::fun__carrega_copias(P)) {
            const QString id = QString::number(c.id);
            lsv__laudos_todos->addTopLevelItem(
                new QTreeWidgetItem({c.gerado_em, c.hora, c.data_consulta, c.nome_arquivo, id}));
            // The test for an empty date keeps a patient without a current consultation from being
            // shown copies whose own date is empty.
            if (!D.isEmpty() && c.data_consulta == D)
                lsv__laudos_consulta->addTopLevelItem(
                    new QTreeWidgetItem({c.gerado_em, c.hora, QString(), c.nome_arquivo, id}));
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral(" [fsub__carrega_laudos] "), k_janela, e);
    }
    // The first row is made current, so the buttons have a copy to work on before the operator has
    // clicked one.
    for (QTreeWidget* lista : {lsv__laudos_todos, lsv__laudos_consulta})
        if (lista->topLevelItemCount() > 0)
            lista->setCurrentItem(lista->topLevelItem(0));
}

namespace {
QTreeWidgetItem* copia_escolhida(QTabWidget* abas, QTreeWidget* todos, QTreeWidget* consulta)
{
    // Works on the list of the tab on display. Without a current row the first one is taken; null
    // means the list is empty, and the callers then do nothing.
    QTreeWidget* lista = abas->currentIndex() == 1 ? consulta : todos;
    if (lista->topLevelItemCount() == 0)
        return nullptr;
    return lista->currentItem() ? lista->currentItem() : lista->topLevelItem(0);
}
} // namespace

void frm__22_cadastro::cmd__visualizar_laudo_Click()
{
    QTreeWidgetItem* item = copia_escolhida(tab__laudos, lsv__laudos_todos, lsv__laudos_consulta);
    if (!item)
        return;
    const std::optional<QString> caminho = laudos::caminho_copia(g_ini.str_path_banco_dados, item->text(3));
    // The message is for a file that exists and could not be opened. Without a path or without the
    // file the command ends here quietly.
    if (caminho && QFile::exists(*caminho) && !platform::gsub__abrir_arquivo_shell(this, *caminho))
        platform::MsgBox(platform::LoadResString(9580) + QDir::toNativeSeparators(*caminho), platform::vbExclamation);
}

void frm__22_cadastro::cmd_exluir_laudo_Click()
{
    QTreeWidgetItem* item = copia_escolhida(tab__laudos, lsv__laudos_todos, lsv__laudos_consulta);
    if (!item)
        return;
    const QString nome = item->text(3);
    const qint64 id = item->text(4).toLongLong();
    const std::optional<QString> caminho = laudos::caminho_copia(g_ini.str_path_banco_dados, nome);
    // An entry whose file is missing can still be deleted. The operator is asked a different
    // question then, and exclui_copia gets no path, so it deals with the entry alone.
    const bool existe = caminho && QFile::exists(*caminho);
    const QString mostrado = caminho ? *caminho : laudos::caminho_mostrado(g_ini.str_path_banco_dados, nome);
    // Both questions have "No" as their default button, so Enter alone does not delete a copy.
    const int resposta =
        existe ? platform::MsgBox(laudos::pergunta_excluir(mostrado),
                                  platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2)
               : platform::MsgBox(laudos::pergunta_sem_arquivo(mostrado),
                                  platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
    if (resposta != platform::vbYes)
        return;
    // A file that could not be removed is reported with the number and wording of a path/file
    // access error, together with the path shown in the question.
    if (laudos::exclui_copia(id, existe ? caminho : std::nullopt) == laudos::exclusao::arquivo_preso)
        platform::gsub__erro_padrao(QStringLiteral("cmd_exluir_laudo_Click"), k_janela, 75,
                                    QStringLiteral("Path/File access error: ") + mostrado);
    // Read again whatever the outcome was, so the lists show the copies stored now and not the
    // ones expected.
    fsub__carrega_laudos(g_lng_id_paciente, g_str_data_consulta);
}
