/*
 * Builds the print-options dialog, keeps its boxes and texts in step with the shared settings
 * record g_ini, and turns a press of the print button into a report. Loading fills the controls
 * from g_ini, and one snapshot of the controls feeds the button rule, the settings and the report
 * context. A second record, ftyp_ini_impressao, holds what the settings should be after closing:
 * it starts as a copy of g_ini and takes in just the field groups the user saves. Printing over an
 * acquisition view first draws the exam page and hands it to the report as a PNG path. Each way of
 * closing runs through cmd__cancelar_Click.
 */
#include "reports/frm__22_imprimir.h"

#include "config/exam_validation.h"
#include "config/settings_store.h"
#include "device/device_data.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

using platform::LoadResString;
#include "records/entry_hooks.h"
#include "records/records_commands.h"
#include "records/records_state.h"
#include "reports/frm__22_relatorio.h"
#include "platform/picture_files.h"
#include "platform/window_size.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

// Holds -1 for true and 0 for false, and outlives the dialog. An acquisition press sets it either
// way; a press without a view leaves it as it was.
int16_t g_boo_grafico_exames = 0;

namespace {

const QString FORM = QStringLiteral("frm__22_imprimir");

// The object name equals the member name, so a box can be found by name from outside; the parent
// owns the box.
QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QFrame* regua(QWidget* pai)
{
    auto* f = new QFrame(pai);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Adds the (*) mark to a box's caption; the header, logo and professionals boxes go without it.
QString estrela(int entrada) { return LoadResString(entrada) + QStringLiteral(" (*)"); }

// Checks exam types 0 to 9 with 1 and 2 as second key, 20 calls in all, with g_ini_fabrica passed
// beside g_ini. Run whenever g_ini has been replaced as a whole.
void valida_todos()
{
    for (uint8_t e = 0; e <= 9; ++e)
        for (uint8_t c = 1; c <= 2; ++c)
            gsub__validar_configuracao_exames_typ_ini(e, c, g_ini, g_ini_fabrica, false);
}

// Puts the pointer and the three buttons back however the press ends.
struct restaura_ao_sair {
    // Must hold a callable: an empty one would throw from the destructor and end the program. The
    // struct must not be copied either, or the action would run twice.
    std::function<void()> acao;
    ~restaura_ao_sair() { acao(); }
};

} // namespace

// The order matters: the snapshot of g_ini comes first, then the controls with their signals, then
// the stored values. Loading already fires handlers that write to g_ini, so a later snapshot could
// differ from the settings found on opening.
frm__22_imprimir::frm__22_imprimir(pagina_exame::vista_aquisicao* vista, uint8_t tipo_exame_textos, QWidget* parent)
    : QDialog(parent), m_vista(vista), m_tipo_exame_textos(tipo_exame_textos),
      m_picture(pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS)
{
    setObjectName(FORM);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fboo_padrao_gravado = false;
    // The state that closing returns to once something was saved. Each save button copies its own
    // fields in here.
    ftyp_ini_impressao = g_ini;
    g_tipo_relatorio = 0;
    criar_controles();
    sub__controles_carregar_do_type();
    if (g_modulo_ativo == 2 && m_vista) {
        fra__exames->show();
        // With an empty list the exams box and its three sub-options are disabled too. The loop is
        // needed because unticking a box that is already unticked emits no signal, so the handler
        // would not disable them.
        const bool com_itens = !m_vista->lsv__exames.empty();
        chk__impressao_exames->setChecked(com_itens);
        for (QCheckBox* c : {chk__impressao_exames, chk__impressao_exames_colorido, chk__impressao_exames_filtro,
                             chk__impressao_exames_usar_grade})
            c->setEnabled(com_itens);
    } else {
        fra__exames->hide();
        // The hidden box must read as unticked, since the choices are taken from it whether or not
        // it is visible.
        chk__impressao_exames->setChecked(false);
    }
    // Called explicitly because toggled fires only on a change: if all the boxes stay unticked
    // after loading, no handler has yet set the button.
    sub__verifica_status_do_botao_imprimir();
    // The design's 6675 x 5100 twips, never below what the layout needs
    // with the exam frame shown or hidden; the wrapped explanation below
    // must not take the tabs' height.
    ensurePolished();
    tab__opcoes->setMinimumSize(tab__opcoes->minimumSizeHint());
    layout()->activate();
    // At 15 twips per pixel, 6675 / 15 = 445 and 5100 / 15 = 340.
    platform::fit_to_screen(this, QSize(445, 340));
}

frm__22_imprimir::~frm__22_imprimir() = default;

// Creates and wires the widgets but leaves the values to sub__controles_carregar_do_type, which
// must come after it. The connections stand at the end because their handlers read boxes and texts
// from both tabs.
void frm__22_imprimir::criar_controles()
{
    setWindowTitle(LoadResString(1601));
    auto* raiz = new QVBoxLayout(this);
    tab__opcoes = new QTabWidget(this);
    tab__opcoes->setObjectName(QStringLiteral("tab__opcoes"));
    raiz->addWidget(tab__opcoes, 1);

    // Tab 0: page options.
    auto* pagina = new QGroupBox(tab__opcoes);
    pagina->setObjectName(QStringLiteral("fra__opcao_0"));
    auto* g0 = new QGridLayout(pagina);
    chk__impressao_cabecalho = caixa(pagina, "chk__impressao_cabecalho", LoadResString(622));
    chk__impressao_logotipo = caixa(pagina, "chk__impressao_logotipo", LoadResString(738));
    chk__impressao_rosto_dados_paciente = caixa(pagina, "chk__impressao_rosto_dados_paciente", estrela(623));
    chk__impressao_rosto_historia = caixa(pagina, "chk__impressao_rosto_historia", estrela(732));
    chk__impressao_rosto_clinica = caixa(pagina, "chk__impressao_rosto_clinica", estrela(730));
    chk__impressao_rosto_avaliacao = caixa(pagina, "chk__impressao_rosto_avaliacao", estrela(733));
    chk__impressao_rosto_diagnostico = caixa(pagina, "chk__impressao_rosto_diagnostico", estrela(731));
    chk__impressao_rosto_profissionais =
        caixa(pagina, "chk__impressao_rosto_profissionais", LoadResString(16220));
    g0->addWidget(chk__impressao_cabecalho, 0, 0);
    g0->addWidget(chk__impressao_logotipo, 0, 1);
    g0->addWidget(regua(pagina), 1, 0, 1, 2);
    g0->addWidget(chk__impressao_rosto_dados_paciente, 2, 0);
    g0->addWidget(chk__impressao_rosto_historia, 2, 1);
    g0->addWidget(chk__impressao_rosto_clinica, 3, 0);
    g0->addWidget(chk__impressao_rosto_avaliacao, 3, 1);
    g0->addWidget(chk__impressao_rosto_diagnostico, 4, 0);
    g0->addWidget(chk__impressao_rosto_profissionais, 4, 1);
    g0->addWidget(regua(pagina), 5, 0, 1, 2);

    fra__exames = new QWidget(pagina);
    fra__exames->setObjectName(QStringLiteral("fra__exames"));
    auto* ge = new QGridLayout(fra__exames);
    ge->setContentsMargins(0, 0, 0, 0);
    chk__impressao_exames = caixa(fra__exames, "chk__impressao_exames", estrela(624));
    chk__impressao_exames_colorido = caixa(fra__exames, "chk__impressao_exames_colorido", LoadResString(629));
    chk__impressao_exames_filtro = caixa(fra__exames, "chk__impressao_exames_filtro", LoadResString(5066));
    chk__impressao_exames_usar_grade = caixa(fra__exames, "chk__impressao_exames_usar_grade", LoadResString(16221));
    ge->addWidget(chk__impressao_exames, 0, 0, 1, 2);
    // The three sub-options hang from the exams box by a blue rule.
    auto* ligacao = new QFrame(fra__exames);
    ligacao->setFrameShape(QFrame::VLine);
    ligacao->setStyleSheet(QStringLiteral("color: #0000ff;"));
    ligacao->setLineWidth(3);
    // Spans the three sub-option rows in column 0, which is kept 24 pixels wide as their indent.
    ge->addWidget(ligacao, 1, 0, 3, 1);
    ge->addWidget(chk__impressao_exames_colorido, 1, 1);
    ge->addWidget(chk__impressao_exames_filtro, 2, 1);
    ge->addWidget(chk__impressao_exames_usar_grade, 3, 1);
    ge->setColumnMinimumWidth(0, 24);
    ge->setColumnStretch(1, 1);
    g0->addWidget(fra__exames, 6, 0, 1, 2);
    cmd__salvar_configuracoes_pagina = new QPushButton(LoadResString(8223), pagina);
    cmd__salvar_configuracoes_pagina->setObjectName(QStringLiteral("cmd__salvar_configuracoes_pagina"));
    QFont negrito = cmd__salvar_configuracoes_pagina->font();
    negrito.setBold(true);
    cmd__salvar_configuracoes_pagina->setFont(negrito);
    // Buttons in a QDialog are auto-default by default, so Enter in a text field could press one.
    // This is switched off on all the dialog's buttons.
    cmd__salvar_configuracoes_pagina->setAutoDefault(false);
    // The empty row 7 takes the spare height and keeps the save button at the foot of the tab.
    g0->setRowStretch(7, 1);
    g0->addWidget(cmd__salvar_configuracoes_pagina, 8, 0, 1, 2, Qt::AlignHCenter);
    tab__opcoes->addTab(pagina, LoadResString(621));

    // Tab 1: header lines and names.
    auto* rotulos = new QGroupBox(tab__opcoes);
    rotulos->setObjectName(QStringLiteral("fra__opcao_1"));
    auto* g1 = new QVBoxLayout(rotulos);
    // The index ties together a label, a text field, its length limit and its tip: field 2 takes
    // label 617 + 2 = 619 and tip 636 + 2 = 638.
    for (int i = 0; i < 4; ++i) {
        lbl__impressao_rotulos[size_t(i)] = new QLabel(LoadResString(617 + i), rotulos);
        lbl__impressao_rotulos[size_t(i)]->setObjectName(QStringLiteral("lbl__impressao_rotulos_%1").arg(i));
        txt__impressao[size_t(i)] = new QLineEdit(rotulos);
        txt__impressao[size_t(i)]->setObjectName(QStringLiteral("txt__impressao_%1").arg(i));
        // Set before any text is loaded; QLineEdit also cuts text set by code to this length, so
        // an overlong stored text is shown shortened.
        txt__impressao[size_t(i)]->setMaxLength(impressao::MAXIMO_TEXTOS[size_t(i)]);
        txt__impressao[size_t(i)]->setToolTip(LoadResString(636 + i));
        txt__impressao[size_t(i)]->installEventFilter(this);
        lbl__impressao_rotulos[size_t(i)]->setBuddy(txt__impressao[size_t(i)]);
        g1->addWidget(lbl__impressao_rotulos[size_t(i)]);
        g1->addWidget(txt__impressao[size_t(i)]);
    }
    g1->addStretch(1);
    cmd__salvar_configuracoes_rotulos = new QPushButton(LoadResString(8223), rotulos);
    cmd__salvar_configuracoes_rotulos->setObjectName(QStringLiteral("cmd__salvar_configuracoes_rotulos"));
    cmd__salvar_configuracoes_rotulos->setFont(negrito);
    cmd__salvar_configuracoes_rotulos->setAutoDefault(false);
    g1->addWidget(cmd__salvar_configuracoes_rotulos, 0, Qt::AlignHCenter);
    tab__opcoes->addTab(rotulos, LoadResString(796));
    tab__opcoes->setCurrentIndex(0);

    lbl_explicacao = new QLabel(LoadResString(9011), this);
    lbl_explicacao->setObjectName(QStringLiteral("lbl_explicacao"));
    lbl_explicacao->setWordWrap(true);
    raiz->addWidget(lbl_explicacao);

    auto* botoes = new QHBoxLayout;
    cmd__ok = new QPushButton(LoadResString(122), this);
    cmd__ok->setObjectName(QStringLiteral("cmd__ok"));
    cmd__impressora = new QPushButton(LoadResString(2006), this);
    cmd__impressora->setObjectName(QStringLiteral("cmd__impressora"));
    cmd__cancelar = new QPushButton(LoadResString(2001), this);
    cmd__cancelar->setObjectName(QStringLiteral("cmd__cancelar"));
    for (QPushButton* b : {cmd__ok, cmd__impressora, cmd__cancelar}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    botoes->addWidget(cmd__ok);
    botoes->addWidget(cmd__impressora);
    botoes->addStretch(1);
    botoes->addWidget(cmd__cancelar);
    raiz->addLayout(botoes);

    connect(cmd__ok, &QPushButton::clicked, this, &frm__22_imprimir::cmd__ok_Click);
    connect(cmd__cancelar, &QPushButton::clicked, this, &frm__22_imprimir::cmd__cancelar_Click);
    connect(cmd__impressora, &QPushButton::clicked, this, &frm__22_imprimir::cmd__impressora_Click);
    connect(cmd__salvar_configuracoes_pagina, &QPushButton::clicked, this,
            &frm__22_imprimir::cmd__salvar_configuracoes_pagina_Click);
    connect(cmd__salvar_configuracoes_rotulos, &QPushButton::clicked, this,
            &frm__22_imprimir::cmd__salvar_configuracoes_rotulos_Click);
    // Goes through the handler rather than straight to the button check, because this box also
    // enables or disables its three sub-options.
    connect(chk__impressao_exames, &QCheckBox::toggled, this, [this] { chk__impressao_exames_Click(); });
    // The header and logo boxes are not in this list, so toggling them does not re-evaluate the
    // print button.
    for (QCheckBox* c : {chk__impressao_rosto_dados_paciente, chk__impressao_rosto_historia,
                         chk__impressao_rosto_clinica, chk__impressao_rosto_avaliacao,
                         chk__impressao_rosto_diagnostico, chk__impressao_rosto_profissionais})
        connect(c, &QCheckBox::toggled, this, [this] { sub__verifica_status_do_botao_imprimir(); });
    // The viewer's header follows the box at once.
    connect(chk__impressao_cabecalho, &QCheckBox::toggled, this, [](bool on) {
        g_ini.str_impressao_imprimir_cabecalho = on ? QStringLiteral("SIM") : QStringLiteral("NAO");
    });
}

// Shows a status hint when the pointer enters a button or text field. The event is only observed:
// it goes on to QDialog, so normal handling is unaffected.
bool frm__22_imprimir::eventFilter(QObject* watched, QEvent* event)
{
    // The hook is optional; without one no hint is looked up.
    if (event->type() == QEvent::Enter && entry_hooks::status_hint) {
        int entrada = 0;
        if (watched == cmd__ok)
            entrada = 1650;
        else if (watched == cmd__cancelar)
            entrada = 1651;
        else if (watched == cmd__impressora)
            entrada = 640;
        // Uses the same entries as the tooltips, 636 to 639. Zero remains for a widget without a
        // hint and is skipped below.
        for (int i = 0; i < 4; ++i)
            if (watched == txt__impressao[size_t(i)])
                entrada = 636 + i;
        if (entrada)
            entry_hooks::status_hint(LoadResString(entrada));
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the controls as they stand, including disabled ones: a sub-option keeps its tick while the
// exams box is off. Button rule, saving and printing all use this one reading.
impressao::escolhas frm__22_imprimir::escolhas_atuais() const
{
    impressao::escolhas e;
    e.cabecalho = chk__impressao_cabecalho->isChecked();
    e.logotipo = chk__impressao_logotipo->isChecked();
    e.dados_paciente = chk__impressao_rosto_dados_paciente->isChecked();
    e.clinica = chk__impressao_rosto_clinica->isChecked();
    e.profissionais = chk__impressao_rosto_profissionais->isChecked();
    e.diagnostico = chk__impressao_rosto_diagnostico->isChecked();
    e.historia = chk__impressao_rosto_historia->isChecked();
    e.avaliacao = chk__impressao_rosto_avaliacao->isChecked();
    e.colorido = chk__impressao_exames_colorido->isChecked();
    e.filtro = chk__impressao_exames_filtro->isChecked();
    e.grade = chk__impressao_exames_usar_grade->isChecked();
    e.exames = chk__impressao_exames->isChecked();
    for (size_t i = 0; i < 4; ++i)
        e.textos[i] = txt__impressao[i]->text();
    return e;
}

// Copies the settings out of g_ini before touching a box, since ticking the header box writes back
// to g_ini at once. The exams tick is not loaded here; the constructor decides it from the view.
void frm__22_imprimir::sub__controles_carregar_do_type()
{
    const impressao::escolhas e = impressao::carregar(g_ini);
    chk__impressao_cabecalho->setChecked(e.cabecalho);
    chk__impressao_logotipo->setChecked(e.logotipo);
    chk__impressao_rosto_dados_paciente->setChecked(e.dados_paciente);
    chk__impressao_rosto_clinica->setChecked(e.clinica);
    chk__impressao_rosto_profissionais->setChecked(e.profissionais);
    chk__impressao_rosto_diagnostico->setChecked(e.diagnostico);
    chk__impressao_rosto_historia->setChecked(e.historia);
    chk__impressao_rosto_avaliacao->setChecked(e.avaliacao);
    chk__impressao_exames_colorido->setChecked(e.colorido);
    chk__impressao_exames_filtro->setChecked(e.filtro);
    chk__impressao_exames_usar_grade->setChecked(e.grade);
    for (size_t i = 0; i < 4; ++i)
        txt__impressao[i]->setText(e.textos[i]);
}

// Changes g_ini in memory; recording it is a separate step that the caller takes.
void frm__22_imprimir::sub__controles_passa_dados_type()
{
    impressao::passa_dados(escolhas_atuais(), g_ini);
}

// Asks the same choices that a press would print, so it must run after each change that may affect
// them.
void frm__22_imprimir::sub__verifica_status_do_botao_imprimir()
{
    cmd__ok->setEnabled(impressao::imprimir_habilitado(escolhas_atuais()));
}

// Disables the sub-options without unticking them, so their choices return when the exams box is
// ticked again.
void frm__22_imprimir::chk__impressao_exames_Click()
{
    sub__verifica_status_do_botao_imprimir();
    const bool on = chk__impressao_exames->isChecked();
    chk__impressao_exames_colorido->setEnabled(on);
    chk__impressao_exames_filtro->setEnabled(on);
    chk__impressao_exames_usar_grade->setEnabled(on);
}

// Hands over the choices of both tabs but copies just the page fields into the snapshot. On
// closing, the snapshot replaces g_ini, so header texts that were typed but not saved with their
// own button are dropped.
void frm__22_imprimir::cmd__salvar_configuracoes_pagina_Click()
{
    fboo_padrao_gravado = true;
    sub__controles_passa_dados_type();
    gsub__Gravar_Registro_Dados();
    impressao::copia_campos_pagina(g_ini, ftyp_ini_impressao);
}

// The counterpart for the header texts. Nothing is recorded here: the flag makes
// cmd__cancelar_Click record the snapshot when the dialog closes.
void frm__22_imprimir::cmd__salvar_configuracoes_rotulos_Click()
{
    fboo_padrao_gravado = true;
    sub__controles_passa_dados_type();
    impressao::copia_campos_rotulos(g_ini, ftyp_ini_impressao);
}

// The single way out. If defaults were saved, the snapshot becomes g_ini again, is validated and
// recorded; then the stored settings are read back and validated. Without a save only the reading
// back happens, which discards changes made for this print.
void frm__22_imprimir::cmd__cancelar_Click()
{
    // Closing can come back here, as QDialog's own close handling may call reject(). The flag
    // keeps the settings from being restored and recorded twice.
    if (m_fechando)
        return;
    m_fechando = true;
    if (fboo_padrao_gravado) {
        g_ini = ftyp_ini_impressao;
        valida_todos();
        gsub__Gravar_Registro_Dados();
    }
    gsub__Ler_Registro_Dados();
    valida_todos();
    done(QDialog::Rejected);
}

void frm__22_imprimir::reject()
{
    // Escape and the close box act as Cancelar.
    cmd__cancelar_Click();
}

void frm__22_imprimir::closeEvent(QCloseEvent* event)
{
    // The first close event is refused and turned into a Cancelar press, so the settings are
    // restored before the window goes. Once closing is under way the event passes.
    if (!m_fechando) {
        event->ignore();
        cmd__cancelar_Click();
        return;
    }
    QDialog::closeEvent(event);
}

// The print dialog edits the shared printer object itself, so what is accepted there stays set on
// that object after this dialog is gone.
void frm__22_imprimir::cmd__impressora_Click()
{
    QPrintDialog dialogo(&g_relatorio_impressora(), this);
    dialogo_configurar_impressora(dialogo);
    platform::ShowModal(&dialogo);
}

void frm__22_imprimir::habilita_botoes(bool on)
{
    cmd__ok->setEnabled(on);
    cmd__cancelar->setEnabled(on);
    cmd__impressora->setEnabled(on);
}

// Runs selection, settings, exam picture and report in that order. Any early return or standard
// exception leaves through the restore object, so no exit path has to put back pointer or buttons
// itself.
void frm__22_imprimir::cmd__ok_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    habilita_botoes(false);
    restaura_ao_sair restaura{[this] {
        // Override cursors form a stack, so one restore may not be enough; and on paths that
        // already restored it, the loop simply does nothing.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        habilita_botoes(true);
        tab__opcoes->setEnabled(true);
        // Must follow habilita_botoes(true), which enables the print button whatever is ticked;
        // this applies the rule again.
        sub__verifica_status_do_botao_imprimir();
    }};
    const bool aquisicao = g_modulo_ativo == 2 && m_vista;
    // Declared outside the try block so that the folder and its PNG still exist while
    // gsub__mostra_relatorio runs.
    QTemporaryDir pasta_grafico;  // private to this user, removed with the press
    QString arquivo_grafico;
    try {
        if (aquisicao) {
            // Also ticks the trace on screen in the view if it was not ticked, and does so even
            // when the exams box is off. Zero therefore means there was nothing to select.
            if (pagina_exame::selecao_tracados(*m_vista).tracados == 0) {
                // The message waits for the user, so the wait pointer is taken off first.
                QApplication::restoreOverrideCursor();
                platform::MsgBox(platform::LoadResString(30831),
                                 platform::vbInformation);
                return;
            }
        }
        // The viewer prints what the dialog shows: the header lines and
        // names typed for this print too, not only saved defaults. The
        // settings come back from the registry when the dialog closes.
        sub__controles_passa_dados_type();
        const impressao::escolhas e = escolhas_atuais();
        if (aquisicao && e.exames && !m_vista->lsv__exames.empty()) {
            // Any result but construida ends the press before the flag is set or a report is
            // opened.
            const auto r = pagina_exame::desenha_pagina_exame(m_picture, *m_vista, {e.colorido, e.filtro, e.grade});
            if (r != pagina_exame::resultado::construida)
                return;
            g_boo_grafico_exames = -1;
            if (pasta_grafico.isValid()) {
                arquivo_grafico = pasta_grafico.filePath(QStringLiteral("picondas.png"));
                // A failed save leaves the path empty and the press goes on; the flag set above
                // still says that the picture was built.
                if (!gfun__salva_picture_png(m_picture.image(), arquivo_grafico))
                    arquivo_grafico.clear();
            }
        } else if (aquisicao) {
            g_boo_grafico_exames = 0;
        }
        cmd__cancelar->setEnabled(true);
        cmd__ok->setEnabled(true);

        relatorio::contexto_relatorio ctx;
        ctx.tipo = relatorio::RELATORIO_EXAME;
        // Only a print over the acquisition window's state files the
        // acquisition copy: a dialog opened without it prints as the
        // records window does.
        ctx.modulo_ativo = aquisicao ? uint8_t(2) : (g_modulo_ativo == 2 ? uint8_t(1) : g_modulo_ativo);
        ctx.id_paciente = g_lng_id_paciente;
        ctx.id_indice_consulta = g_lng_id_indice_consulta;
        // The view's exam type wins over the one given to the constructor, which serves dialogs
        // opened without a view.
        ctx.tipo_exame_textos = aquisicao ? m_vista->g_tipo_exame : m_tipo_exame_textos;
        // Filled by position, and the order differs from escolhas_atuais: evaluation comes before
        // diagnosis and history. A new box must be placed to match the receiving type.
        ctx.caixas = {e.dados_paciente, e.clinica, e.profissionais, e.avaliacao, e.diagnostico, e.historia, e.exames};
        ctx.arquivo_grafico = arquivo_grafico;
        ctx.grafico_exames = g_boo_grafico_exames == -1;
        ctx.pasta_dados = g_ini.str_path_banco_dados;
        ctx.data_calibracao = g_str_data_calibracao;
        // Lifts the wait pointer before the report is shown.
        QApplication::restoreOverrideCursor();
        m_ultima_copia = relatorio::gsub__mostra_relatorio(ctx, this);
    } catch (const std::exception&) {
        // The press ends; the pointer and the buttons come back below.
    }
}

// Opens the dialog without a view: the exam options stay hidden and tipo_exame_textos goes to the
// report as its exam type. The active module is left alone.
void gsub__mostra_imprimir(QWidget* parent, uint8_t tipo_exame_textos)
{
    frm__22_imprimir dialogo(nullptr, tipo_exame_textos, parent);
    platform::ShowModal(&dialogo);
}

// The module must be set before the dialog is built, as the constructor reads it to decide whether
// to show the exam options. It stays 2 afterwards. The dialog keeps a pointer to vista, and a
// press may tick a trace in it.
void sub__key_imprimir(pagina_exame::vista_aquisicao& vista, QWidget* parent)
{
    g_modulo_ativo = 2;
    frm__22_imprimir dialogo(&vista, vista.g_tipo_exame, parent);
    platform::ShowModal(&dialogo);
}
