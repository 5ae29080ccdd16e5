/*
 * Connects the analysis controls of the acquisition window to the functions that analyse, clear,
 * compare and combine traces. The constructor fills the window's hooks and builds the analysis
 * toolbars; the commands that change traces go through those functions to g_ondas and then redraw
 * the result table and the trace. Two state objects stand between widgets and functions: a handler
 * reads the keys into controles_, lets a function change it and mirrors it back, and qualificacao_
 * does the same for the criterion combo. The exam type comes from g_tipo_exame, the trace from the
 * window's combo.
 */
#include "acquisition_window/analise_janela.h"

#include "acquisition/dialogos_aviso_carga.h"
#include "analysis/diferencas_ouvidos.h"
#include "analysis/grafico_diferencas.h"
#include "analysis/frm__22_aquisicao_diferencas.h"
#include "acquisition/frm__22_aquisicao_laudo.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "analysis/analysis_commands.h"
#include "analysis/criteria_limits.h"
#include "analysis/table_painter.h"
#include "analysis/trace_arithmetic.h"
#include "display/digital_filter.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/nomes_acessiveis.h"
#include "platform/string_table.h"
#include "records/entry_hooks.h"
#include "records/frm__22_cadastro_textos_modelos.h"
#include "records/records_commands.h"
#include "records/records_state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <tuple>

namespace {

const QString FORMULARIO = QStringLiteral("frm__22_aquisicao");

// The hourglass for the length of a command, whatever way it ends.
class Ampulheta {
public:
    // Qt keeps override cursors on a stack, so each one set needs its own restore. As a local
    // object it ends where its block does, which is why several commands open a block just for it.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

// The operator kept out of the acquisition window and the main window for
// the length of the analysis of every trace; both come back whatever way
// it ends, an error included.
class JanelasDesabilitadas {
public:
    // window() returns the widget itself when it is top-level; principal_ then stays empty and one
    // window is disabled instead of two.
    explicit JanelasDesabilitadas(QWidget& janela) : janela_(janela)
    {
        if (QWidget* w = janela.window(); w && w != &janela)
            principal_ = w;
        janela_.setEnabled(false);
        if (principal_)
            principal_->setEnabled(false);
    }
    ~JanelasDesabilitadas()
    {
        if (principal_)
            principal_->setEnabled(true);
        janela_.setEnabled(true);
    }
    JanelasDesabilitadas(const JanelasDesabilitadas&) = delete;
    JanelasDesabilitadas& operator=(const JanelasDesabilitadas&) = delete;

private:
    QWidget& janela_;
    // QPointer becomes null if the main window is destroyed meanwhile, which can happen because
    // events are processed during the analysis; the destructor tests it for that.
    QPointer<QWidget> principal_;
};

int perguntar(const QString& texto)
{
    return platform::MsgBox(texto, platform::vbQuestion | platform::vbYesNo);
}

} // namespace

// The window is the QObject parent and so deletes this object; the hooks below capture `this` and
// are valid only while it lives.
AnaliseJanela::AnaliseJanela(frm__22_aquisicao& janela) : QObject(&janela), j_(janela)
{
    GanchosAquisicao& g = j_.ganchos();
    g.tabela_picos = [this](uint8_t tipo, uint8_t tracado, float) { tabela(tipo, tracado); };
    g.combo_qualificacao = [this](int32_t id, uint8_t tipo, bool recarregar) {
        sub__carrega_e_seleciona_combo_qualificacao(id, tipo, recarregar);
    };
    // A trace never analysed (criterion 0) takes its exam type's criterion,
    // not the ranges of every type's criteria.
    g.carrega_limites = [](int32_t id) {
        if (id == 0 && g_tipo_exame >= 1 && g_tipo_exame <= 9)
            id = g_ini.analise[g_tipo_exame].lng_id_criterio_analise;
        gsub__carrega_limites_analise(g_limites_analise, id);
    };
    g.key_analise_todos = [this] { sub__key_analise_todos(); };
    g.key_analise_selecionado = [this](bool perguntar) { sub__key_analise_selecionado(perguntar); };
    g.key_analise_apagar_todas = [this] { sub__key_analise_apagar_todas(); };
    g.key_analise_apagar = [this](bool perguntar) { sub__key_analise_apagar(perguntar); };
    g.key_bera_analise_diferencas = [this] { sub__key_bera_analise_diferencas(); };
    // The running acquisition: the just stored BERA trace, no question before.
    g.analisa_tracado = [this](uint8_t) { sub__key_analise_selecionado(false); };

    connect(j_.cmd__ok_analisar, &QPushButton::clicked, this, [this] { cmd__ok_analisar_Click(); });
    connect(j_.pic__resultados, &PictureWidget::clicada, this,
            [this](double, double, Qt::MouseButton b) { popup_resultados(b); });
    // The picture is drawn anew at its new size.
    connect(j_.pic__resultados, &PictureWidget::redimensionada, this, [this] {
        // With no trace selected trace 1 is drawn, because tabela draws nothing for 0.
        if (g_tipo_exame >= 1 && g_tipo_exame <= 9)
            tabela(g_tipo_exame, tracado_selecionado() ? tracado_selecionado() : 1);
    });

    // The manual-analysis controls: the channel toolbar above the peaks, the
    // prompt under the amplitude-measure key.
    if (QWidget* pagina = j_.fra__configuracao_analise(); pagina && pagina->layout()) {
        // The channel keys and the prompt are created only when the analysis page exists and has a
        // layout; espelha_controles and sincroniza_ouvido test the pointers for that reason.
        auto* canal = new QGroupBox(platform::LoadResString(9297), pagina);
        canal->setObjectName(QStringLiteral("frm__analise_canal"));
        auto* lc = new QVBoxLayout(canal);
        tlb__analise_Canal = new QToolBar(canal);
        tlb__analise_Canal->setObjectName(QStringLiteral("tlb__analise_Canal"));
        tlb__analise_Canal->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (auto [key, texto, dica, descricao] :
             {std::tuple{"key_esquerdo", "E", 428, 460}, std::tuple{"key_direito", "D", 427, 461}}) {
            QAction* b = tlb__analise_Canal->addAction(QString::fromLatin1(texto));
            b->setObjectName(QString::fromLatin1(key));
            b->setCheckable(true);
            b->setToolTip(platform::LoadResString(dica));
            b->setStatusTip(platform::LoadResString(descricao));
            // triggered comes after Qt has toggled the key. Clicking a released E makes
            // isChecked() true, so false is stored as the state before the click and the called
            // function does the change.
            connect(b, &QAction::triggered, this, [this, b, k = QString::fromLatin1(key)] {
                // The keys may have been set by the views (a single shown
                // ear); the click acts on their state before its own toggle.
                le_teclas();
                (k == QLatin1String("key_esquerdo") ? controles_.key_esquerdo : controles_.key_direito) = !b->isChecked();
                ::tlb__analise_Canal_ButtonClick(controles_, k);
                // setChecked does not emit triggered, so writing the state back does not start
                // this handler again.
                espelha_controles();
            });
        }
        platform::nomear_teclas_pelo_grupo(tlb__analise_Canal, canal->title());
        lc->addWidget(tlb__analise_Canal);
        if (auto* v = qobject_cast<QVBoxLayout*>(pagina->layout()))
            v->insertWidget(0, canal);
        lbl__analise_medida_informacao = new QLabel(pagina);
        lbl__analise_medida_informacao->setObjectName(QStringLiteral("lbl__analise_medida_informacao"));
        lbl__analise_medida_informacao->setWordWrap(true);
        if (auto* v = qobject_cast<QVBoxLayout*>(pagina->layout()))
            v->insertWidget(v->indexOf(j_.tlb__analise_medida) + 1, lbl__analise_medida_informacao);
        for (QAction* a : j_.tlb__analise_picos->actions())
            connect(a, &QAction::triggered, this, [this, a] {
                le_teclas();
                ::tlb__analise_picos_ButtonClick(controles_, g_tipo_exame, a->objectName());
                espelha_controles();
            });
        if (QAction* a = j_.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
            connect(a, &QAction::triggered, this, [this, a] {
                le_teclas();
                // Qt has already toggled the key and the handler toggles it
                // itself: it starts from the state before the click, or the
                // key would read released again and the lower point would
                // never be asked for.
                controles_.key_amplitude = !a->isChecked();
                ::tlb__analise_medida_ButtonClick(controles_);
                espelha_controles();
            });
        g.situacao_amplitude = [this] { sub__situacao_amplitude(); };
        espelha_controles();
        liga_dicas(tlb__analise_Canal);
        liga_dicas(j_.tlb__analise_picos);
        liga_dicas(j_.findChild<QToolBar*>(QStringLiteral("tlb__analise_medida")));
        // The signal comes for tab changes made by the program too, so the ear is taken over
        // however the page is reached.
        if (auto* abas = j_.findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame")))
            connect(abas, &QTabWidget::currentChanged, this, [this](int aba) { sincroniza_ouvido(aba); });
    }

    // The report-texts key on the analysis page.
    if (QWidget* pagina = j_.fra__configuracao_analise()) {
        auto* frm = new QGroupBox(platform::LoadResString(9010), pagina);
        frm->setObjectName(QStringLiteral("frm__analise_laudo"));
        auto* l = new QVBoxLayout(frm);
        tlb__laudo = new QToolBar(frm);
        tlb__laudo->setObjectName(QStringLiteral("tlb__laudo"));
        tlb__laudo->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QAction* a = tlb__laudo->addAction(QStringLiteral("Laudo"));
        a->setObjectName(QStringLiteral("key_laudo"));
        a->setToolTip(platform::LoadResString(9009));
        a->setStatusTip(platform::LoadResString(9009));
        connect(a, &QAction::triggered, this, [this] { tlb__laudo_ButtonClick(); });
        l->addWidget(tlb__laudo);
        liga_dicas(tlb__laudo);
        if (pagina->layout())
            pagina->layout()->addWidget(frm);

        // Trace arithmetic.
        auto* op = new QGroupBox(platform::LoadResString(8500), pagina);
        op->setObjectName(QStringLiteral("frm__analise_operacao"));
        auto* lo = new QVBoxLayout(op);
        tlb__operacao = new QToolBar(op);
        tlb__operacao->setObjectName(QStringLiteral("tlb__operacao"));
        tlb__operacao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (auto [key, texto, dica] : {std::tuple{"key_soma", "+", 8501}, std::tuple{"key_subtracao", "-", 8503}}) {
            QAction* b = tlb__operacao->addAction(QString::fromLatin1(texto));
            b->setObjectName(QString::fromLatin1(key));
            b->setToolTip(platform::LoadResString(dica));
            b->setStatusTip(platform::LoadResString(dica));
            // "+" and "-" on screen; a screen reader says what they do.
            if (QWidget* w = tlb__operacao->widgetForAction(b))
                w->setAccessibleName(platform::LoadResString(dica));
            connect(b, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { tlb__operacao_ButtonClick(k); });
            if (QLatin1String(key) == QLatin1String("key_soma")) {
                // The keyless placeholder between the two keys, of almost no
                // width, with the texts of the averaging the toolbar offered.
                auto* espaco = new QWidget(tlb__operacao);
                espaco->setFixedWidth(4);
                espaco->setToolTip(platform::LoadResString(8502));
                espaco->setStatusTip(platform::LoadResString(8502));
                tlb__operacao->addWidget(espaco);
            }
        }
        lo->addWidget(tlb__operacao);
        liga_dicas(tlb__operacao);
        if (pagina->layout())
            pagina->layout()->addWidget(op);
    }
}

uint8_t AnaliseJanela::tracado_selecionado() const
{
    // "05" gives 5; an empty combo, text that is no number, or a number outside 1 to 99 gives 0,
    // which the callers take as no trace selected.
    bool ok = false;
    const int c = j_.cbo__tracados->currentText().toInt(&ok);
    return ok && c >= 1 && c <= 99 ? uint8_t(c) : 0;
}

void AnaliseJanela::tabela(uint8_t tipo, uint8_t tracado)
{
    if (!g_ondas.dimensionada() || tracado == 0)
        return;
    // The width the table's layout asks about is the picture's, in twips.
    const double largura_twips = double(j_.pic__resultados->width()) * 15.0;
    // A twip is 1/1440 inch, so at 96 pixels per inch a pixel has 15: a picture 400 pixels wide is
    // laid out as 6000 twips. The call draws into the stored picture; update() then has the widget
    // show it.
    gsub__tabela_atualiza_picos(j_.pic__resultados->picture(), tipo, tracado, g_nomes_picos, g_numero_picos,
                                g_nome_tipo_exame, g_ondas, largura_twips);
    j_.pic__resultados->update();
}

void AnaliseJanela::redesenha(uint8_t tracado)
{
    if (tracado == 0)
        return;
    // Fills the window's selection only when it is empty. A selection already made stays, so the
    // redraw shows that trace and not necessarily the one passed in.
    if (j_.fbyt_tracado_selecionado == 0)
        j_.fbyt_tracado_selecionado = tracado;
    j_.redesenha_tracado_selecionado();
}

void AnaliseJanela::espelha_combo()
{
    QComboBox* c = j_.cbo__qualificacao;
    // clear() and addItem() change the current index; with the signals blocked this is not taken
    // for a choice by the operator.
    const QSignalBlocker bloqueio(c);
    c->clear();
    // The criterion id travels as the item's data, which is where the analysis reads it; an item
    // without an id gets 0.
    for (int i = 0; i < qualificacao_.itens.size(); ++i)
        c->addItem(qualificacao_.itens[i], i < qualificacao_.ids.size() ? QVariant(qualificacao_.ids[i]) : QVariant(0));
    // The selection is set after the items, since an index beyond the present count would select
    // nothing; -1 leaves the combo without a choice.
    c->setCurrentIndex(qualificacao_.selecionado);
    // Items and selection only: whether the list and its OK can be used is
    // set by the window's control-state tables, from the trace on screen.
}

// Three steps: the combo's index goes into qualificacao_, the function of the same name loads or
// selects there, and the result is mirrored into the combo. Without a current item, or before the
// state has items, its own selection is kept.
void AnaliseJanela::sub__carrega_e_seleciona_combo_qualificacao(int32_t id, uint8_t tipo, bool recarregar)
{
    // The operator's choice in the combo is the state's selection.
    qualificacao_.selecionado = j_.cbo__qualificacao->currentIndex() >= 0 && !qualificacao_.itens.isEmpty()
                                    ? j_.cbo__qualificacao->currentIndex()
                                    : qualificacao_.selecionado;
    ::sub__carrega_e_seleciona_combo_qualificacao(qualificacao_, id, tipo, recarregar);
    espelha_combo();
}

void AnaliseJanela::cmd__ok_analisar_Click() { analisa_com_criterio_escolhido(true); }

// The checks run in this order: exam type, a usable criterion, a trace with signal, the
// confirmation if asked for, then the fit of the criterion to the trace. Each can end the call
// before the analysis has run.
void AnaliseJanela::analisa_com_criterio_escolhido(bool boo_perguntar_antes)
{
    try {
        if (g_tipo_exame != EXAME_BERA)
            return;
        QComboBox* c = j_.cbo__qualificacao;
        if (!c->isEnabled() || c->currentText() == QLatin1String("---") || j_.cbo__tracados->currentText().isEmpty())
            return;
        const uint8_t tracado = tracado_selecionado();
        // A trace never acquired has no samples to search.
        if (tracado == 0 || !g_ondas.dimensionada() || !g_ondas(g_tipo_exame, tracado).boo_possui_sinal)
            return;
        const int32_t id = c->currentData().toInt();
        if (boo_perguntar_antes
            && perguntar(gfun__pergunta_analisar_tracado(j_.cbo__tracados->currentText(), c->currentText()))
                   == platform::vbNo) {
            // After a No the combo returns to the criterion stored with the trace's last result,
            // so it does not show one that was never applied.
            sub__carrega_e_seleciona_combo_qualificacao(g_ondas(g_tipo_exame, tracado).resultados_analise.id_criterio_analise,
                                                        g_tipo_exame, false);
            return;
        }
        // The criterion check gets the range worked out here, while the analysis below receives
        // the chosen `id` itself.
        const int32_t faixa = gfun__faixa_para_validacao(g_tipo_exame, tracado, id, g_ondas);
        if (fun__analise_valida_criterio(faixa, g_tipo_exame, tracado, g_ondas, boo_perguntar_antes)
            != VALIDACAO_CONTINUAR)
            return;
        // The early returns all lie before this line, so the two places that enable the signal
        // picture again, after the analysis and in the handler, cover each way out.
        j_.pic__sinal->setEnabled(false);
        {
            Ampulheta a;
            // The table is drawn from g_ondas, so the analysis has to fill the results before
            // tabela runs.
            gsub__analisa_tracado_com_criterio(g_lng_id_indice_consulta, g_tipo_exame, tracado, id,
                                               j_.cbo__amplitudes->currentText(), g_ondas);
            tabela(g_tipo_exame, tracado);
        }
        j_.pic__sinal->setEnabled(true);
        redesenha(tracado);
    } catch (const std::exception& e) {
        j_.pic__sinal->setEnabled(true);
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_analisar_Click"), FORMULARIO, e);
    }
}

void AnaliseJanela::sub__key_analise_selecionado(bool boo_perguntar_antes)
{
    try {
        {
            Ampulheta a;
            // The operator's choice goes into the state first, the preparation may change it, and
            // the mirrored combo is what analisa_com_criterio_escolhido reads next. The block ends
            // the hourglass before a question can appear.
            qualificacao_.selecionado = j_.cbo__qualificacao->currentIndex();
            gsub__prepara_analise_selecionado(qualificacao_);
            espelha_combo();
        }
        // The run analyses the trace it has just stored without a question,
        // neither the confirmation nor the criterion check's: an automatic
        // sequence must not wait for an answer between traces. A trace the
        // criterion does not fit (a tone, a level outside its ranges) is left
        // unanalysed, for the operator's OK or "Analisar Todos" afterwards.
        analisa_com_criterio_escolhido(boo_perguntar_antes);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_analise_selecionado"), FORMULARIO, e);
    }
}

void AnaliseJanela::sub__key_analise_todos()
{
    try {
        const preparo_analise_todos p = gfun__prepara_analise_todos(g_tipo_exame);
        // Without ranges the call below is made for its message alone: no question, no progress
        // window, no disabled windows.
        if (g_tipo_exame == EXAME_BERA && !p.possui_faixas) {
            // Said once, before anything is asked or touched.
            gsub__analisa_todos_tracados(g_lng_id_indice_consulta, g_tipo_exame, p, j_.cbo__amplitudes->currentText(),
                                         g_ondas);
            return;
        }
        if (perguntar(gfun__pergunta_analisar_todos(p.nome)) == platform::vbNo)
            return;
        Ampulheta a;
        dialogos::frm__22_aviso_carga aviso(&j_);
        aviso.mostra(0, 99);
        aviso.define_mensagem(platform::LoadResString(31041));
        {
            // This block is shorter than the life of the hourglass: the windows are enabled again
            // before the table and the trace are redrawn.
            JanelasDesabilitadas desabilitadas(j_);
            gsub__analisa_todos_tracados(g_lng_id_indice_consulta, g_tipo_exame, p,
                                         j_.cbo__amplitudes->currentText(), g_ondas,
                                         [&aviso](int valor, int maximo) {
                                             aviso.define_maximo(maximo);
                                             aviso.define_valor(valor);
                                             // Lets the progress window repaint during the loop.
                                             // Clicks are delivered by this too, which is why both
                                             // windows are disabled around the analysis.
                                             QCoreApplication::processEvents();
                                         });
        }
        // May be 0, as nothing here requires a selected trace; redesenha returns on 0 by itself.
        const uint8_t t = tracado_selecionado();
        if (t)
            tabela(g_tipo_exame, t);
        redesenha(t);
        sub__carrega_e_seleciona_combo_qualificacao(0, g_tipo_exame, false);
        aviso.fecha();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_analise_todos"), FORMULARIO, e);
    }
}

void AnaliseJanela::sub__key_analise_apagar_todas()
{
    try {
        if (perguntar(gfun__pergunta_apagar_todas()) == platform::vbNo)
            return;
        // Taken once so that the table and the trace picture are renewed for the same trace. With
        // none selected the erasing still goes ahead and both redraws do nothing.
        const uint8_t t = tracado_selecionado();
        {
            Ampulheta a;
            gsub__apaga_analises_todos(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame, g_ondas);
            tabela(g_tipo_exame, t);
        }
        redesenha(t);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_analise_apagar_todas"), FORMULARIO, e);
    }
}

void AnaliseJanela::sub__key_analise_apagar(bool boo_exibir_pergunta)
{
    try {
        if (boo_exibir_pergunta && perguntar(gfun__pergunta_apagar_tracado(j_.cbo__tracados->currentText()))
                                       == platform::vbNo)
            return;
        const uint8_t t = tracado_selecionado();
        if (t == 0)
            return;
        {
            Ampulheta a;
            gsub__apaga_analise_tracado(g_lng_id_paciente, g_lng_id_indice_consulta, g_tipo_exame, t, g_ondas);
            tabela(g_tipo_exame, t);
        }
        // Criterion 0 is that of a trace not analysed, which is what the erased trace has become.
        sub__carrega_e_seleciona_combo_qualificacao(0, g_tipo_exame, false);
        redesenha(t);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_analise_apagar"), FORMULARIO, e);
    }
}

void AnaliseJanela::sub__key_bera_analise_diferencas()
{
    try {
        std::vector<diferencas::ItemListaExames> lista;
        for (int i = 0; i < j_.lsv__exames->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = j_.lsv__exames->topLevelItem(i);
            lista.push_back({uint8_t(it->text(0).toInt()), it->checkState(0) == Qt::Checked});
        }
        const diferencas::TabelasDiferencas t = diferencas::fun__carrega_resultados_analise(lista, 0, g_tipo_exame, g_ondas);
        dialogos::ParametrosGraficoDiferencas p;
        // The chart's one axis in the scale every point reads right on.
        const diferencas::EscalaDiferencas eixo =
            diferencas::escala_diferencas(lista, 0, g_tipo_exame, g_ondas, g_ini.str_gerais_escala_dB);
        // The scale and its correction belong together and are both taken from `eixo`, not from
        // g_ini, whose scale is only an input to that choice.
        p.str_gerais_escala_dB = eixo.escala;
        p.sng_gerais_relacao_db_NHL = eixo.correcao;
        // The normal band of wave V is the BERA criterion's own.
        for (const ponto_faixa_onda_v& f : gfun__faixa_normal_onda_v(g_ini.analise[EXAME_BERA].lng_id_criterio_analise))
            p.faixa_normal.push_back({f.intensidade, f.latencia, f.tolerancia});
        dialogos::frm__22_aquisicao_diferencas d(t, p, &j_);
        platform::ShowModal(&d);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__key_bera_analise_diferencas"), FORMULARIO, e);
    }
}

void AnaliseJanela::tlb__laudo_ButtonClick()
{
    try {
        // The dialog gets the consultation, the exam type and its tab caption as values, and the
        // choice of a model text and the record update as callbacks. Capturing `this` works
        // because ShowModal ends before this function does.
        dialogos::ContextoLaudo c;
        c.lng_id_indice_consulta = g_lng_id_indice_consulta;
        c.g_tipo_exame = g_tipo_exame;
        c.nome_tipo_exame = j_.sst__tipos_exames->tabText(j_.sst__tipos_exames->currentIndex());
        c.escolhe_modelo = [this](uint8_t tipo_lista, uint8_t relatorio) {
            return escolhe_texto_modelo(tipo_lista, relatorio);
        };
        c.atualiza_cadastro = atualiza_cadastro;
        dialogos::frm__22_aquisicao_laudo d(c, &j_);
        platform::ShowModal(&d);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tlb__laudo_ButtonClick"), FORMULARIO, e);
    }
}

std::optional<QString> AnaliseJanela::escolhe_texto_modelo(uint8_t tipo_lista, uint8_t relatorio)
{
    // The list writes its choice to the active work window's box; while the
    // report-texts dialog asks, the choice comes back here instead, and the
    // dialog puts it in its own box.
    std::optional<QString> escolhido;
    // The previous hook is saved when `volta` is created, before the assignment below replaces it,
    // and put back on every way out, an exception included. Left in place, the temporary hook
    // would write through a reference to a local variable that no longer exists.
    struct Volta {
        std::function<void(uint8_t, const QString&)> gancho = entry_hooks::standard_text_acquisition;
        ~Volta()
        {
            entry_hooks::standard_text_acquisition = gancho;
            g_tipo_relatorio = 0;
        }
    } volta;
    entry_hooks::standard_text_acquisition = [&escolhido](uint8_t, const QString& texto) { escolhido = texto; };
    g_byt_tipo_lista_modelos = tipo_lista;
    g_tipo_relatorio = relatorio;
    // The list belongs to the dialog that is asking, when one is modal; with the window as owner
    // it could open behind that dialog.
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &j_;
    gsub__listas_modelos(tipo_lista, dono);
    return escolhido;
}

void AnaliseJanela::popup_resultados(Qt::MouseButton)
{
    // menu_analisar hands over the window's shared menu, when it is set and has one; otherwise a
    // small menu with the save command alone is built below.
    if (QMenu* menu = menu_analisar ? menu_analisar() : nullptr) {
        // Over the results picture only the table's own save is offered.
        std::vector<std::pair<QAction*, bool>> antes;
        for (QAction* a : menu->actions()) {
            // The visibility is noted for each action before any change, whether or not its name
            // is tested below, so the restore after exec needs no list of names of its own.
            antes.emplace_back(a, a->isVisible());
            const QString nome = a->objectName();
            if (nome == QLatin1String("mnu__analise_arquivo_salvar_figura_tabela"))
                a->setVisible(true);
            else if (nome == QLatin1String("mnu__analise_arquivo_salvar_figura_aquisicao") ||
                     nome == QLatin1String("mnu__analise_avaliacao_manual_excluir_esquerdo") ||
                     nome == QLatin1String("mnu__analise_cancela_marcacao") ||
                     nome == QLatin1String("mnu__analise_normal") || nome == QLatin1String("mnu__analise_alterado"))
                a->setVisible(false);
        }
        menu->exec(QCursor::pos());
        // The same menu sits in the menu bar: it shows there as before.
        for (auto [a, visivel] : antes)
            a->setVisible(visivel);
        return;
    }
    QMenu menu(&j_);
    menu.setObjectName(QStringLiteral("mnu__analise_analisar"));
    QAction* salvar = menu.addAction(platform::LoadResString(95));
    salvar->setObjectName(QStringLiteral("mnu__analise_arquivo_salvar_figura_tabela"));
    connect(salvar, &QAction::triggered, this, [this] { salva_figura_tabela(); });
    menu.exec(QCursor::pos());
}

void AnaliseJanela::salva_figura_tabela()
{
    gsub__salva_figura_bmp(j_.pic__resultados->picture(), QStringLiteral("img_tab_"), g_ini.str_path_banco_dados,
                           QStringLiteral("mnu__analise_arquivo_salvar_figura_tabela_Click"));
}

void AnaliseJanela::tlb__operacao_ButtonClick(const QString& key)
{
    try {
        const operacao_tracados operacao =
            key == QLatin1String("key_subtracao") ? operacao_tracados::Subtracao : operacao_tracados::Soma;
        const QString titulo = platform::LoadResString(401);
        if (platform::MsgBox(gfun__operacao_confirmacao(operacao), platform::vbQuestion | platform::vbYesNo, titulo)
            == platform::vbNo)
            return;
        std::vector<linha_lista_exames> linhas;
        for (int i = 0; i < j_.lsv__exames->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = j_.lsv__exames->topLevelItem(i);
            linhas.push_back({it->text(0), it->text(2), it->checkState(0) == Qt::Checked});
        }
        // The check works on the copied rows and can change their ticks, which go back into the
        // list by position below, even when a message then refuses the operation.
        const operandos_tracados operandos =
            gfun__operacao_verifica_operandos(linhas, tracado_selecionado(), operacao, g_tipo_exame, g_ondas);
        for (int i = 0; i < j_.lsv__exames->topLevelItemCount() && i < int(linhas.size()); ++i)
            j_.lsv__exames->topLevelItem(i)->setCheckState(0, linhas[size_t(i)].marcada ? Qt::Checked : Qt::Unchecked);
        if (!operandos.mensagem.isEmpty()) {
            platform::MsgBox(operandos.mensagem, platform::vbExclamation, titulo);
            return;
        }
        // The new trace through the trace include; when it adds none (the
        // limit of 99, its own message) nothing is written over the trace shown.
        const int antes = j_.cbo__tracados->count();
        j_.sub__key_exame_incluir(1);
        if (j_.cbo__tracados->count() == antes)
            return;
        // The include must leave the combo on the trace it added: the result is written to
        // whatever number is selected there now.
        const uint8_t novo = tracado_selecionado();
        j_.pic__sinal->setEnabled(true);
        const QString escala = j_.cbo__amplitudes->currentText();
        bool gravado = false;
        // An inner try, so that a failure while calculating or storing still reaches the removal
        // of the new trace below. The outer handler would leave the empty trace in the list.
        try {
            gsub__operacao_calcula_tracado(operacao, g_tipo_exame, operandos, novo, escala, g_ondas,
                                           [](matriz_amostras& a, int16_t& n, uint8_t c) {
                                               gfun__filtro_digital(a, n, c);
                                           });
            gravado = gfun__operacao_grava_tracado(g_tipo_exame, novo, g_lng_id_indice_consulta, escala, g_ondas);
        } catch (const std::exception& e) {
            platform::gsub__erro_padrao(QStringLiteral("tlb__operacao_ButtonClick"), FORMULARIO, e);
        }
        // gravado is false both after an exception and when the storing function returned false.
        if (!gravado) {
            // Kept, the new trace would be a row without samples while its
            // record says it has a signal: it goes again, without a question.
            g_ondas(g_tipo_exame, novo).boo_possui_sinal = false;
            j_.sub__key_exame_excluir();
            return;
        }
        // The list is reloaded first, so that the new trace has a row to tick; it is looked up by
        // its number in column 0, not by position. The combo's click handler then runs for the
        // finished trace.
        j_.sub__carrega_listagem_exames();
        for (int i = 0; i < j_.lsv__exames->topLevelItemCount(); ++i)
            if (j_.lsv__exames->topLevelItem(i)->text(0).toInt() == novo)
                j_.lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Checked);
        j_.cbo__tracados_Click();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tlb__operacao_ButtonClick"), FORMULARIO, e);
    }
}

void AnaliseJanela::espelha_controles()
{
    // The toolbar and the label exist only if the page had a layout when the constructor ran, and
    // tecla may find no key, so each part is tested on its own.
    if (tlb__analise_Canal) {
        for (QAction* a : tlb__analise_Canal->actions())
            a->setChecked(a->objectName() == QLatin1String("key_esquerdo") ? controles_.key_esquerdo
                                                                          : controles_.key_direito);
    }
    for (const botao_pico& b : controles_.picos)
        if (QAction* a = j_.tecla(QStringLiteral("tlb__analise_picos"), b.key)) {
            a->setChecked(b.pressionado);
            a->setEnabled(b.habilitado);
        }
    if (QAction* a = j_.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))) {
        a->setChecked(controles_.key_amplitude);
        a->setEnabled(controles_.key_amplitude_habilitado);
        a->setToolTip(controles_.amplitude_texto);
        a->setStatusTip(controles_.amplitude_texto);
    }
    if (lbl__analise_medida_informacao) {
        lbl__analise_medida_informacao->setText(controles_.medida_informacao);
        lbl__analise_medida_informacao->setStyleSheet(controles_.medida_vermelha ? QStringLiteral("color: rgb(255, 0, 0);")
                                                                                 : QStringLiteral("color: black;"));
    }
}

uint8_t AnaliseJanela::fun__retorna_pico_em_analise() const
{
    return ::fun__retorna_pico_em_analise(controles_, g_tipo_exame);
}

void AnaliseJanela::sub__situacao_amplitude()
{
    // The window may have released or enabled the key itself (exam-type switch, marking).
    if (QAction* a = j_.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))) {
        // Reads the key before the calculation, because espelha_controles writes the state back
        // over it and would undo a change the window had made.
        controles_.key_amplitude = a->isChecked();
        controles_.key_amplitude_habilitado = a->isEnabled();
    }
    ::sub__situacao_amplitude(controles_);
    espelha_controles();
}

// Refreshes the part of controles_ that others may change on the widgets. The pressed state of the
// amplitude key is left out: its click handler sets that from the state before the click.
void AnaliseJanela::le_teclas()
{
    QAction* e = j_.tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_esquerdo"));
    QAction* d = j_.tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"));
    // Taken as a pair: with either key missing, the state keeps both former values.
    if (e && d) {
        controles_.key_esquerdo = e->isChecked();
        controles_.key_direito = d->isChecked();
    }
    // The marking menu enables the amplitude key on the key itself: a
    // handler that mirrors the state back must not disable it again.
    if (QAction* a = j_.tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude")))
        controles_.key_amplitude_habilitado = a->isEnabled();
}

void AnaliseJanela::sincroniza_ouvido(int aba)
{
    // Only the tab at index 3 takes over the stimulated ear; a change to another tab leaves the
    // analysis channel as it was.
    if (aba != 3 || !tlb__analise_Canal)
        return;
    const QAction* e = j_.tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"));
    const QAction* d = j_.tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"));
    // Called for the enabled state of the amplitude key, which the mirroring at the end writes
    // back; the two channel keys it reads are replaced at once.
    le_teclas();
    // A key that is not found counts as not pressed. Right alone gives the right channel; any pair
    // of equal states ends as left pressed, right released, so exactly one channel is set.
    controles_.key_esquerdo = e && e->isChecked();
    controles_.key_direito = d && d->isChecked();
    // Both ears stimulated, or none: the left one is analysed.
    if (controles_.key_esquerdo == controles_.key_direito) {
        controles_.key_esquerdo = true;
        controles_.key_direito = false;
    }
    espelha_controles();
}

void AnaliseJanela::liga_dicas(QToolBar* barra)
{
    // findChild hands over null for a toolbar that is not there. Only the actions present at this
    // call are connected, so it has to come after the toolbar is filled.
    if (!barra)
        return;
    // The hint line of the main window: the button's description, the
    // window's caption over a button without one.
    for (QAction* a : barra->actions())
        connect(a, &QAction::hovered, this, [this, a] {
            // Tested at each hover and not when connecting, because the hook may be set later.
            if (!j_.ganchos().escrever_dica)
                return;
            j_.ganchos().escrever_dica(a->statusTip().isEmpty() ? j_.windowTitle() : a->statusTip());
        });
}
