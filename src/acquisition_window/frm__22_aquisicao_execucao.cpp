// The acquisition window: glue between the window and the evoked-potential acquisition run.
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/vistas_janela.h"

#include "acquisition/eeg_stored.h"
#include "acquisition/frm__22_aquisicao_cronometro.h"
#include "acquisition/frm__22_aquisicao_impedancia.h"
#include "acquisition/frm__22_aquisicao_legendas.h"
#include "acquisition/sequencia_automatica.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/eeg_display.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/exam_validation.h"
#include "database/database.h"
#include "display/digital_filter.h"
#include "display/signal_picture.h"
#include "display/trace_view.h"
#include "parameters/carga_painel.h"
#include "parameters/limites_parametros.h"
#include "parameters/painel_parametros_widget.h"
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

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>

bool frm__22_aquisicao::fboo_fazendo_aquisicao() const
{
    return controle_ && controle_->fboo_fazendo_aquisicao;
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
    ev.tabela_resultados = [this](uint8_t t, uint8_t c) {
        if (ganchos_.tabela_picos)
            ganchos_.tabela_picos(t, c, 0);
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

void frm__22_aquisicao::painel_para_execucao()
{
    parametros::para_execucao(painel_, execucao_);
    if (cbo__amplitudes->currentIndex() >= 0)
        execucao_.cbo__amplitudes = cbo__amplitudes->currentText();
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
    // The run's display scale and filter key are the window's: the picture,
    // its grid title, the stored scale and every later redraw read these
    // controls, so the run's choice (the exam type's automatic scale, the
    // filter of the options) must show in them. The list's Click does
    // nothing here: the run draws at the new scale from its next epoch.
    const int escala = cbo__amplitudes->findText(x.cbo__amplitudes);
    if (escala >= 0 && cbo__amplitudes->currentIndex() != escala) {
        const QSignalBlocker quieto(cbo__amplitudes);
        cbo__amplitudes->setCurrentIndex(escala);
    }
    if (fboo_fazendo_aquisicao())
        cbo__amplitudes->setEnabled(x.cbo__amplitudes_habilitado);
    tecla("key_filtro_digital")->setChecked(x.key_filtro_digital);
    mostra_amplitude_tracado();
    fra__status_aquisicao->setVisible(x.fra__status_aquisicao_visivel);
    txt__ajustar_ouvido_esquerdo->setText(x.txt__ajustar_ouvido_esquerdo);
    txt__ajustar_ouvido_direito->setText(x.txt__ajustar_ouvido_direito);
    tecla("key_aquisicao_automatica")->setChecked(x.key_aquisicao_automatica);
    if (x.ponteiro == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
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
    if (aquisicao::tracado_de_operacao(o)) {
        o.Str_Estimulo = anterior;
        platform::MsgBox(platform::LoadResString(31038),
                         platform::vbOKOnly | platform::vbInformation, platform::app_title());
        return;
    }
    const bool automatico = pressionada("key_aquisicao_automatica");
    // The shown trace sounds as the panel holds it; the later traces of a
    // sequence as each will load.
    const SomTracado mostrado = som_do_painel(t, painel_);
    if (!gfun__verifica_intensidade_estimulo(t, g_ondas, itens_tracados(), cbo__tracados->currentText(), automatico,
                                             &mostrado, g_ini.str_gerais_tipo_de_fone)) {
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
    // The result is the last run's: with the automatic sequence that is the
    // run of a later trace, which the combo shows now. A run that stored
    // nothing leaves its trace as the database holds it (its earlier signal,
    // if any, is still there).
    const aquisicao::ResultadoExecucao& r = controle_->resultado();
    const uint8_t ultimo = r.tracado ? r.tracado : n;
    if (!r.armazenado) {
        uint8_t tipo = t;
        g_ondas(t, ultimo).boo_possui_sinal = false;
        gfun__carrega_exames(g_lng_id_paciente, g_lng_id_indice_consulta, ultimo, tipo, g_ondas);
        // A trace still without a signal is what the panel shows of it: the
        // values the operator set stay its own for the next Start, and for
        // every view that loads the panel from the trace (the options'
        // OK among them), not the ones its row held before.
        if (ultimo == tracado_do_combo() && !tracado_com_sinal(t, ultimo))
            gsub__carrega_type_ondas_configuracao_exame_controles(t, ultimo, g_ondas, painel_);
    }
    // The controls follow the trace on screen, whichever run ended last.
    const uint8_t na_tela = tracado_do_combo();
    if (!r.armazenado && na_tela != 0 && tracado_com_sinal(t, na_tela))
        sub__habilita_desabilita_controles_para_aquisicao_de_sinal(false, t, false);
    // The stored trace is shown as the list and the combo hold it now, its
    // table of peaks too: a replaced signal has none of the old one's.
    sub__carrega_listagem_exames();
    if (na_tela != 0 && tracado_com_sinal(t, na_tela)) {
        redesenha_tracado_selecionado();
        if (ganchos_.tabela_picos && fbyt_tracado_selecionado > 0)
            ganchos_.tabela_picos(g_tipo_exame, fbyt_tracado_selecionado, 0);
    }
}
