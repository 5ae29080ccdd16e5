#include "acquisition_window/estados_controles.h"
#include "platform/string_table.h"

namespace estados {

namespace {

const QString AQ = QStringLiteral("tlb__aquisicao:");
// Built at use, not at start-up: the string table is read on first use.
QString msg_nao_previsto()
{
    return platform::LoadResString(31045) + QStringLiteral("sub__habilita_desabilita_controles_para_aquisicao_de_sinal");
}

class Lista {
public:
    std::vector<Alteracao> v;
    void set(const QString& c, Propriedade p, const QVariant& valor, int aba = -1) { v.push_back({c, p, valor, aba}); }
    void enabled(const QString& c, bool e) { set(c, Propriedade::Enabled, e); }
    void enabled(std::initializer_list<const char*> cs, bool e)
    {
        for (const char* c : cs)
            enabled(QString::fromLatin1(c), e);
    }
    void tecla(const QString& barra, std::initializer_list<const char*> keys, bool e)
    {
        for (const char* k : keys)
            enabled(barra + QLatin1Char(':') + QString::fromLatin1(k), e);
    }
    void cor(const QString& c, int64_t cor) { set(c, Propriedade::BackColor, QVariant::fromValue<qlonglong>(cor)); }
    // "E, coloured": Enabled = E, white when E, grey text when not.
    void colorido(std::initializer_list<const char*> cs, bool e)
    {
        for (const char* c : cs) {
            enabled(QString::fromLatin1(c), e);
            cor(QString::fromLatin1(c), e ? COR_BRANCO : COR_TEXTO_CINZA);
        }
    }
    void aba(const QString& c, int indice, bool e) { set(c, Propriedade::TabEnabled, e, indice); }
};

const QString TLB = QStringLiteral("tlb__aquisicao");

void teclas_analise(Lista& l, bool e, bool incluir_diferencas)
{
    if (incluir_diferencas)
        l.tecla(TLB, {"key_bera_analise_diferencas"}, e);
    l.tecla(TLB, {"key_analise_todos", "key_analise_selecionado", "key_analise_apagar_todas", "key_analise_apagar"}, e);
}

// The stimulus-type tabs around a run, and for a trace shown with its
// signal: the tab of the stimulus being played stays open, the others
// follow E, so that a run's stimulus type cannot change under it.
void abas_estimulo(Lista& l, const Situacao& s, QString& mensagem, const char* prefixo)
{
    const int t = s.aba_estimulo;
    if (t < 0 || t > 2) {
        mensagem = QString::fromLatin1(prefixo) + msg_nao_previsto();
        return;
    }
    for (int k = 0; k < 3; ++k)
        l.aba(QStringLiteral("sst__tipos_estimulo"), k, k == t ? true : s.E);
    if (t == 0)
        l.enabled(QStringLiteral("fra__est_click"), s.E);
}

} // namespace

Estados controles_para_aquisicao(const Situacao& s, bool aquisicao)
{
    Lista l;
    Estados r;
    const bool E = s.E;
    if (aquisicao) {
        // While a run goes on, nothing that could disturb it: leaving, adding
        // or deleting traces, the options, the impedance test, printing.
        l.tecla(TLB,
                {"key_sair", "key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                 "key_aquisicao_automatica", "key_exame_excluir", "key_utilitarios", "key_impedancia", "key_legenda",
                 "key_modulo_cadastro", "key_imprimir"},
                E);
        l.enabled({"mnu__cadastro__imprimir", "mnu__cadastro__configurar_pagina"}, E);

        // Analysis follows the trace: only a BERA trace with a signal has
        // something to analyse, and its criterion stays open to be chosen.
        const char* menus_analise[] = {"mnu__analise_todos", "mnu__analise_selecionado", "mnu__analise_excluir_todas",
                                       "mnu__analise_excluir_selecionado", "mnu__analise_analisar"};
        if (s.tipo == 1 && s.tracado_com_sinal) {
            teclas_analise(l, E, true);
            for (const char* m : menus_analise)
                l.enabled(QString::fromLatin1(m), E);
            l.enabled(QStringLiteral("cmd__ok_analisar"), true);
            l.enabled(QStringLiteral("cbo__qualificacao"), true);
            l.cor(QStringLiteral("cbo__qualificacao"), COR_BRANCO);
        } else if (s.tipo == 1) {
            teclas_analise(l, false, true);
            for (const char* m : menus_analise)
                l.enabled(QString::fromLatin1(m), false);
            l.enabled(QStringLiteral("cmd__ok_analisar"), false);
            l.enabled(QStringLiteral("cbo__qualificacao"), false);
            l.cor(QStringLiteral("cbo__qualificacao"), COR_FACE_BOTAO);
        } else {
            teclas_analise(l, false, false);
            for (const char* m : menus_analise)
                l.enabled(QString::fromLatin1(m), false);
            l.enabled(QStringLiteral("cbo__qualificacao"), false);
            l.cor(QStringLiteral("cbo__qualificacao"), COR_FACE_BOTAO);
        }

        // The trace, its stimulus and its ears stay as the run plays them.
        l.enabled({"cbo__tracados", "fra__configuracao_estimulo", "fra__est_tom_raro_freq_polaridade",
                   "tlb__ouvido_estimular", "tlb__ouvido_visualizar"},
                  E);
        l.aba(QStringLiteral("sst__configuracao_exame"), 3, E);

        // The frame's menus follow the toolbar: only "Terminar" stays open
        // while a run goes on.
        l.enabled(QStringLiteral("mnu__aquisicao__abrir"), false);
        l.enabled({"mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__exame__excluir",
                   "mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito",
                   "mnu__aquisicao__exame__incluir_roteiro", "mnu__aquisicao__fazer__teste__impedancia",
                   "mnu__aquisicao__iniciar", "mnu__aquisicao__posicao__dos__eletrodos"},
                  E);
        l.enabled(QStringLiteral("mnu__aquisicao__terminar"), !E);
        l.enabled({"mnu__utilitarios__opcoes", "mnu__cadastro__abrir", "mnu__cadastro__sair", "mnu__ajuda__sobre"}, E);

        // Exam-type tabs: only the acquired type's own stays as it is.
        if (s.tipo >= 1 && s.tipo <= 8 && s.tipo != 6) {
            for (int k = 0; k < 9; ++k)
                if (k != s.tipo - 1)
                    l.aba(QStringLiteral("sst__tipos_exames"), k, E);
            if (s.tipo != 1)
                l.enabled(QStringLiteral("cbo__qualificacao"), false);
            if (E)
                l.aba(QStringLiteral("sst__tipos_exames"), 5, false);
        }

        abas_estimulo(l, s, r.mensagem, "(1)");

        // Start gives way to Stop.
        l.set(AQ + QStringLiteral("key_iniciar"), Propriedade::Visible, E);
        l.set(AQ + QStringLiteral("key_parar"), Propriedade::Visible, !E);

        // The parameter frames hold what the run plays; set after the
        // stimulus frame above, whose state they end with.
        l.enabled({"fra__configuracao_estimulo", "fra__est_click", "fra__est_trapezio", "fra__est_tom_tom",
                   "fra__est_tom_raro", "fra__est_tom_freq", "fra__configuracao_aquisicao"},
                  E);
    } else {
        // Analysis follows the shown trace: its signal, and for the
        // BERA-only commands its exam type.
        const bool sinal = s.tracado_com_sinal;
        const bool bera = s.tipo == 1;
        l.enabled({"mnu__analise_todos", "mnu__analise_selecionado"}, sinal && bera);
        l.enabled({"mnu__analise_excluir_todas", "mnu__analise_excluir_selecionado", "mnu__analise_analisar"}, sinal);
        l.tecla(TLB, {"key_analise_apagar_todas", "key_analise_apagar"}, sinal);
        if (!sinal || bera)
            l.tecla(TLB, {"key_analise_todos", "key_analise_selecionado", "key_bera_analise_diferencas"}, sinal);
        // The criterion list and its OK together: a trace without a signal
        // has nothing to analyse, and OK beside a closed list would ask to.
        l.enabled(QStringLiteral("cmd__ok_analisar"), sinal && bera);
        l.enabled(QStringLiteral("cbo__qualificacao"), sinal && bera);
        l.cor(QStringLiteral("cbo__qualificacao"), sinal && bera ? COR_BRANCO : COR_FACE_BOTAO);
        l.enabled(QStringLiteral("mnu__aquisicao__configuracao__padrao"), !sinal);

        // Open controls show no earlier run: every stimulus tab, the
        // display closed, the counters cleared. Otherwise the trace keeps
        // its stimulus type and its signal shows.
        if (E) {
            for (int k = 0; k < 3; ++k)
                l.aba(QStringLiteral("sst__tipos_estimulo"), k, true);
            l.enabled({"pic__sinal", "cbo__amplitudes", "cbo__latencia"}, false);
            for (const char* c : {"lbl__estimulos_gerados2", "lbl__estimulos_promediados2",
                                  "lbl__estimulos_raros_gerados2", "lbl__valor_raros_rejeitados",
                                  "lbl__estimulos_raros_promediados2", "lbl__duracao_exame2", "lbl__valor_rejeitados"})
                l.set(QString::fromLatin1(c), Propriedade::Caption, QString());
            l.set(QStringLiteral("prg__estimulos_gerados"), Propriedade::Value, 0);
            l.set(QStringLiteral("prg__estimulos_promediados"), Propriedade::Value, 0);
        } else {
            abas_estimulo(l, s, r.mensagem, "(2)");
            l.enabled({"pic__sinal", "cbo__amplitudes", "cbo__latencia"}, true);
        }

        // The ears and the parameters are set only while the controls are open.
        l.enabled({"tlb__ouvido_estimular", "fra__configuracao_estimulo", "fra__est_tom_raro_freq_polaridade",
                   "fra__est_click", "fra__est_trapezio", "fra__est_tom_tom", "fra__est_tom_raro", "fra__est_tom_freq",
                   "fra__configuracao_aquisicao"},
                  E);
    }
    l.enabled(QStringLiteral("fra__configuracao_aquisicao"), E);
    r.alteracoes = std::move(l.v);
    return r;
}

Estados travas_tracado_com_sinal(const QString& str_tipo_estimulo)
{
    Lista l;
    l.enabled({"tlb__ouvido_estimular", "fra__configuracao_estimulo", "fra__est_tom_raro_freq_polaridade"}, false);
    struct Regra {
        const char* tipo;
        bool click, trapezio, tom;
    };
    static const Regra regras[] = {
        {"Click", true, false, false},
        {"Trapezio", false, true, true},
        {"Tom", false, false, true},
        {"Tom_Raro_Freq", false, false, true},
    };
    for (const Regra& r : regras)
        if (str_tipo_estimulo == QLatin1String(r.tipo)) {
            l.aba(QStringLiteral("sst__tipos_estimulo"), 0, r.click);
            l.aba(QStringLiteral("sst__tipos_estimulo"), 1, r.trapezio);
            l.aba(QStringLiteral("sst__tipos_estimulo"), 2, r.tom);
        }
    Estados e;
    e.alteracoes = std::move(l.v);
    return e;
}

Estados controles_modulo_aquisicao(const Situacao& s)
{
    Lista l;
    const bool E = s.E;
    const bool raro = s.tipo == 4 || s.tipo == 5;

    // What adds a trace or leaves is always open; what works on a trace
    // follows E.
    l.tecla(TLB, {"key_sair", "key_incluir_roteiro", "key_exame_incluir_esquerdo", "key_exame_incluir_direito",
                  "key_utilitarios", "key_modulo_cadastro"},
            true);
    l.tecla(TLB, {"key_iniciar", "key_aquisicao_automatica", "key_filtro_digital", "key_sinaliza_pico",
                  "key_exame_excluir", "key_imprimir"},
            E);
    l.tecla(TLB, {"key_p300_raro_frequente"}, raro && E);
    if (s.tipo == 7) {
        l.tecla(TLB, {"key_linha_amplitude"}, false);
        l.set(AQ + QStringLiteral("key_linha_amplitude"), Propriedade::Value, false);
    } else {
        l.tecla(TLB, {"key_linha_amplitude"}, E);
    }
    teclas_analise(l, false, true);

    // Nothing to analyse until a trace holds a signal.
    l.tecla(QStringLiteral("tlb__analise_Canal"), {"key_esquerdo", "key_direito"}, E);
    l.tecla(QStringLiteral("tlb__laudo"), {"key_laudo"}, E);
    l.tecla(QStringLiteral("tlb__operacao"), {"key_soma", "key_subtracao"}, E);
    for (const QString& k : s.botoes_picos_visiveis)
        l.enabled(QStringLiteral("tlb__analise_picos:") + k, !k.isEmpty() && E);
    l.tecla(QStringLiteral("tlb__analise_medida"), {"key_amplitude"}, false);
    if (s.tipo == 1)
        l.enabled(QStringLiteral("lbl__criterio_analise_automatica"), E);
    // The criterion's OK waits for a trace with the list it belongs to.
    l.enabled(QStringLiteral("cmd__ok_analisar"), false);
    l.enabled(QStringLiteral("cbo__qualificacao"), false);
    l.cor(QStringLiteral("cbo__qualificacao"), COR_FACE_BOTAO);

    // The trace list and its headings, with a colour that says whether
    // there is a trace to choose.
    l.enabled(QStringLiteral("cbo__tracados"), E);
    l.cor(QStringLiteral("cbo__tracados"), E ? COR_AMARELO_CLARO : COR_TEXTO_CINZA);
    l.enabled({"lbl__tipo_exame", "lbl__exame", "lbl__ouvido", "lbl__ver"}, E);

    // The stimulus panel: the rare-tone controls only on the odd-ball
    // types; a plateau only shows what its duration, rise and fall leave.
    l.enabled({"lbl__frequencia", "lbl__valor_frequencia", "sld__frequencia_estimulo", "lbl__promediacoes",
               "lbl__valor_promediacoes", "sld__numero_promediacoes", "lbl__intensidade_estimulo",
               "lbl__valor_intensidade_estimulo", "sld__estimulo", "lbl__mascaramento", "lbl__valor_mascaramento",
               "sld__mascaramento", "lbl__paradigma", "cmd_teste_estimulo_frequente", "cmd_teste_estimulo_raro"},
              E);
    if (raro)
        l.colorido({"cbo__paradigma"}, E);
    l.enabled({"lbl__polaridade_click", "lbl__duracao_click", "lbl__valor_duracao_click"}, E);
    l.colorido({"cbo__polaridade_click"}, E);
    l.enabled({"lbl__polaridade_trapezio", "lbl__duracao_trapezio", "lbl__valor_duracao_trapezio",
               "sld__duracao_trapezio", "lbl__subida_trapezio", "lbl__valor_subida_trapezio", "sld__subida_trapezio",
               "lbl__descida_trapezio", "lbl__valor_descida_trapezio", "sld__descida_trapezio", "lbl_plato_trapezio",
               "lbl__valor_plato_trapezio"},
              E);
    l.colorido({"cbo__polaridade_trapezio"}, E);
    l.enabled({"lbl__janela_tom", "lbl__polaridade_tom", "lbl__frequencia_tom", "cbo__frequencia_tom",
               "lbl__ciclos_tom", "lbl__valor_ciclos_tom", "sld__ciclos_tom", "lbl__subida_tom",
               "lbl__valor_subida_tom", "sld__subida_tom", "lbl__descida_tom", "lbl__valor_descida_tom",
               "sld__descida_tom", "lbl__plato_tom", "lbl__valor_plato_tom"},
              E);
    l.colorido({"cbo__tom_envoltoria", "cbo__polaridade_tom"}, E);
    l.enabled({"sld__plato_trapezio", "sld__plato_tom", "sld__plato_tom_raro", "sld__plato_tom_frequente"}, false);
    const bool e_raro = raro && E;
    l.enabled({"lbl__janela_tom_raro", "lbl__frequencia_tom_raro", "cbo__frequencia_tom_raro", "lbl__ciclos_tom_raro",
               "lbl__valor_ciclos_tom_raro", "sld__ciclos_tom_raro", "lbl__subida_tom_raro",
               "lbl__valor_subida_tom_raro", "sld__subida_tom_raro", "lbl__descida_tom_raro",
               "lbl__valor_descida_tom_raro", "sld__descida_tom_raro", "lbl__plato_tom_raro",
               "lbl__valor_plato_tom_raro", "fra__est_tom_raro_freq_polaridade"},
              e_raro);
    if (raro)
        l.colorido({"cbo__tom_raro_envoltoria"}, E);
    else
        l.enabled(QStringLiteral("cbo__tom_raro_envoltoria"), false);
    l.cor(QStringLiteral("cbo__tom_raro_freq_polaridade"), E ? COR_BRANCO : COR_TEXTO_CINZA);
    l.enabled({"lbl__janela_tom_frequente", "lbl__frequencia_tom_frequente", "cbo__frequencia_tom_frequente",
               "lbl__cilcos_tom_frequente", "lbl__valor_cilcos_tom_frequente", "sld__ciclos_tom_frequente",
               "lbl__subida_tom_frequente", "lbl__valor_subida_tom_frequente", "sld__subida_tom_frequente",
               "lbl__descida_tom_frequente", "lbl__valor_descida_tom_frequente", "sld__descida_tom_frequente",
               "lbl__plato_tom_frequente", "lbl__valor_plato_tom_frequente"},
              E);
    l.colorido({"cbo__tom_freq_envoltoria"}, E);

    // The recording panel.
    l.enabled({"lbl__configuracao_amplificadores", "lbl__canal_esquerdo", "lbl__fundo_escala_canal_esquerdo",
               "lbl__passa_altas_canal_esquerdo", "lbl__passa_baixas_canal", "lbl__filtro_notch_canal_esquerdo",
               "lbl__canal_direito", "lbl__fundo_escala_canal_direito", "lbl__passa_altas_canal_direito",
               "lbl__passa_baixas_canal_direito", "lbl__filtro_notch_canal_direito"},
              E);
    l.colorido({"cbo__ganho_canal_esquerdo_aquisicao", "cbo__passa_altas_canal_esquerdo_aquisicao",
                "cbo__passa_baixas_canal_esquerdo_aquisicao", "cbo__notch_canal_esquerdo_aquisicao",
                "cbo__ganho_canal_direito_aquisicao", "cbo__passa_altas_canal_direito_aquisicao",
                "cbo__passa_baixas_canal_direito_aquisicao", "cbo__notch_canal_direito_aquisicao"},
               E);
    l.enabled({"cmd__seta_configuracoes_padroes_amplificadores_aquisicao", "lbl__limite_ruido",
               "lbl__valor_limite_ruido", "sld__limite_ruido", "lbl__janela_temporal"},
              E);
    l.colorido({"cbo__janela_temporal"}, E);

    // The display and its readouts wait for a trace to be chosen.
    l.enabled(QStringLiteral("lbl__amplitude_tracado"), E);
    l.enabled(QStringLiteral("cbo__amplitudes"), false);
    l.cor(QStringLiteral("cbo__amplitudes"), E ? COR_BRANCO : COR_TEXTO_CINZA);
    l.enabled(QStringLiteral("cbo__latencia"), false);
    l.cor(QStringLiteral("cbo__latencia"), E ? s.cor_pic_sinal : COR_TEXTO_CINZA);
    l.enabled(QStringLiteral("pic__sinal"), false);
    if (!E)
        l.cor(QStringLiteral("pic__sinal"), COR_TEXTO_CINZA);
    l.cor(QStringLiteral("lbl__coordenada"), E ? s.cor_pic_sinal : COR_TEXTO_CINZA);
    if (!E)
        l.set(QStringLiteral("lbl__coordenada"), Propriedade::Caption, QString());

    // The run's counters.
    l.enabled({"lbl__estimulos_gerados", "lbl__estimulos_gerados2", "lbl__estimulos_raros_gerados",
               "lbl__estimulos_raros_gerados2", "lbl__rejeitados_raros", "lbl__valor_raros_rejeitados",
               "lbl__estimulos_raros_promediados", "lbl__estimulos_raros_promediados2", "lbl__estimulos_promediados",
               "lbl__estimulos_promediados2", "lbl__duracao_exame", "lbl__duracao_exame2", "lbl__rejeitados",
               "lbl__valor_rejeitados", "prg__estimulos_gerados", "prg__estimulos_promediados"},
              E);

    // The ear keys.
    l.tecla(QStringLiteral("tlb__ouvido_estimular"), {"key_esquerdo", "key_direito"}, E);
    l.enabled(QStringLiteral("tlb__ouvido_visualizar"), E);
    l.tecla(QStringLiteral("tlb__ouvido_visualizar"), {"key_esquerdo_ver", "key_direito_ver"}, E);

    // The list of traces; the acquired-trace mark waits for a signal.
    l.enabled(QStringLiteral("lsv__exames"), E);
    l.cor(QStringLiteral("lsv__exames"), E ? COR_AMARELO_CLARO : COR_TEXTO_CINZA);
    l.set(QStringLiteral("pic__possui_exame_aquisitado"), Propriedade::Visible, false);

    // The frame's menus: adding a trace is always open; what works on a
    // trace follows E; the other windows of the frame stay closed while
    // this one is open.
    l.enabled({"mnu__aquisicao__exame__incluir_esquerdo", "mnu__aquisicao__exame__incluir_direito",
               "mnu__aquisicao__exame__incluir_roteiro"},
              true);
    l.enabled({"mnu__aquisicao__exame__excluir", "mnu__cadastro__imprimir", "mnu__cadastro__configurar_pagina"}, E);
    l.enabled(QStringLiteral("mnu__aquisicao__abrir"), false);
    l.enabled({"mnu__aquisicao__configuracao__padrao", "mnu__aquisicao__fazer__teste__impedancia",
               "mnu__aquisicao__iniciar", "mnu__aquisicao__posicao__dos__eletrodos"},
              E);
    l.enabled(QStringLiteral("mnu__aquisicao__terminar"), false);
    l.enabled(QStringLiteral("mnu__analise"), true);
    l.enabled({"mnu__analise_todos", "mnu__analise_selecionado", "mnu__analise_excluir_todas",
               "mnu__analise_excluir_selecionado", "mnu__analise_analisar"},
              false);
    l.enabled(QStringLiteral("mnu__cadastro__abrir"), true);
    l.enabled({"mnu__cadastro__paciente", "mnu__cadastro__consulta", "mnu__cadastro__solicitante", "mnu__cadastro__mapa",
               "mnu__utilitarios__copia", "mnu__utilitarios__registro", "mnu__utilitarios__pacientes",
               "mnu__utilitarios__compacta_banco_dados", "mnu__utilitarios__atualizacao",
               "mnu__utilitarios__estatisticas"},
              false);

    // Last, over what E opened above: the display stays closed until a
    // trace is chosen, and Stop is hidden while it cannot be used.
    l.enabled({"cbo__amplitudes", "cbo__latencia", "pic__sinal"}, false);
    l.set(AQ + QStringLiteral("key_parar"), Propriedade::OcultaSeDesabilitado, true);

    Estados r;
    r.alteracoes = std::move(l.v);
    return r;
}

QVariant valor_final(const std::vector<Alteracao>& lista, const QString& controle, Propriedade p, int aba)
{
    QVariant v;
    for (const Alteracao& a : lista)
        if (a.controle == controle && a.propriedade == p && (aba < 0 || a.aba == aba))
            v = a.valor;
    return v;
}

} // namespace estados
