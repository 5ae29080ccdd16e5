// The panel loaded from a settings record, read back into a settings
// record and into a trace record, and the EEG amplifier lists.
#include "parameters/rotulos_valores.h"
#include "parameters_fixture.h"

using parametros::PainelParametros;
using teste_parametros::ParametrosTeste;
using teste_parametros::prepara_painel;

namespace {

// Follows the exam parameters on their round trip: a settings record is loaded into the panel, and
// the panel is read back into a settings record or a trace record. The panel's lists must be
// filled first, because loading selects among existing items and a value with no item leaves the
// selection as it was. Tests then change controls or stored fields and check what arrives on the
// other side. The fixture's prompt script collects message boxes, so a test can demand silence or
// an exact error. Tracado builds on this with a loaded BERA panel and a trace matrix.
class Carga : public ParametrosTeste {};

// Stands for "not written" in a channel field, so it must be a text the panel never produces; a
// control that read "#" would be counted as skipped.
const QString MARCA = QStringLiteral("#");

// Reads the panel back over a record whose channel fields all hold a mark
// and returns how many fields were written; each written one must match
// the source record.
int confere_leitura(uint8_t tipo, uint8_t canal, const typ__ini& origem, const PainelParametros& p)
{
    // The copy supplies everything the reader does not handle. The table's member pointers then
    // overlay the mark on this channel alone.
    typ__ini volta = origem;
    for (const auto& c : g_campos_canal_exame)
        (volta.exame[tipo].*(c.membro))[canal] = MARCA;
    // The transducer belongs to the general settings and not to a channel, so it is emptied
    // separately; it can match the source only if the reader wrote it.
    volta.str_gerais_tipo_de_fone.clear();
    gsub__carrega_type_ini_configuracao_exame_controles(tipo, volta, canal, p);
    int escritos = 0;
    for (const auto& c : g_campos_canal_exame) {
        const QString& v = (volta.exame[tipo].*(c.membro))[canal];
        // A field left alone is not an error here. The caller judges it by the returned count.
        if (v == MARCA)
            continue;
        ++escritos;
        EXPECT_EQ(v, (origem.exame[tipo].*(c.membro))[canal]) << "tipo " << int(tipo) << " campo " << c.nome;
    }
    EXPECT_EQ(volta.str_gerais_tipo_de_fone, origem.str_gerais_tipo_de_fone);
    return escritos;
}

TEST_F(Carga, FabricaCarregadaELidaDeVoltaParaCadaTipoECanal)
{
    // A fresh panel for each pair keeps one load from hiding behind selections left by the one
    // before.
    for (uint8_t tipo = 1; tipo <= 8; ++tipo)
        for (uint8_t canal = 1; canal <= 2; ++canal) {
            PainelParametros p;
            prepara_painel(p, tipo);
            gsub_carrega_valores_padroes_configuracao_exame(tipo, g_ini_fabrica, canal, p);
            const bool odd = tipo == EXAME_P300 || tipo == EXAME_MMN;
            // The odd-ball types write one channel field fewer than the others. An exact count
            // catches a field that is silently no longer read back, which the value comparison
            // alone would miss.
            EXPECT_EQ(confere_leitura(tipo, canal, g_ini_fabrica, p), odd ? 29 : 30) << int(tipo);
        }
    EXPECT_TRUE(script.asked().empty()) << script.message_texts().join("|").toStdString();
}

TEST_F(Carga, ConfiguracaoAlteradaVoltaIgual)
{
    using E = typ__configuracao_exame;
    // Member pointers let one table name any channel field, and the loop below sets it only for
    // the case's channel.
    struct Caso {
        uint8_t tipo, canal;
        // The fields of the exam's channel that differ from the factory's.
        std::vector<std::pair<str_canais E::*, const char*>> muda;
    };
    // The values are in their stored spelling, without accents: "Compressao" and "SIM" or "NAO",
    // where the lists show "Compressão" and "NÃO". The round trip therefore covers both
    // translations.
    const Caso casos[] = {
        {EXAME_BERA, 2,
         {{&E::str_tipo_estimulo, "Trapezio"}, {&E::str_frequencia, "400"},
          {&E::str_trapezio_polaridade, "Rarefacao"}, {&E::str_trapezio_subida, "20"},
          {&E::str_trapezio_descida, "25"}, {&E::str_trapezio_plato, "55"}, {&E::str_tom_envoltoria, "Trapezoidal"},
          {&E::str_tom_frequencia, "8000"}, {&E::str_canal_direito_filtro_notch, "SIM"},
          {&E::str_canal_esquerdo_fundo_escala, "1mV"}, {&E::str_janela_temporal, "20ms"},
          {&E::str_limite_ruido, "55"}}},
        {EXAME_MLR, 1,
         {{&E::str_tipo_estimulo, "Tom"}, {&E::str_tom_polaridade, "Compressao"}, {&E::str_tom_frequencia, "500"},
          {&E::str_tom_ciclos, "3"}}},
        {EXAME_MMN, 2,
         {{&E::str_paradigma, "90/10"}, {&E::str_tom_raro_frequencia, "2000"}, {&E::str_tom_freq_frequencia, "250"},
          {&E::str_tom_raro_envoltoria, "Blackman"}, {&E::str_tom_raro_freq_polaridade, "Rarefacao"},
          {&E::str_tom_freq_ciclos, "7"}}},
    };
    for (const Caso& c : casos) {
        typ__ini ini = g_ini_fabrica;
        for (const auto& [campo, valor] : c.muda)
            (ini.exame[c.tipo].*campo)[c.canal] = QString::fromUtf8(valor);
        // This differs from the factory TDH-39, so the transducer list has to move as well.
        ini.str_gerais_tipo_de_fone = QStringLiteral("B-71");
        PainelParametros p;
        prepara_painel(p, c.tipo);
        gsub_carrega_valores_padroes_configuracao_exame(c.tipo, ini, c.canal, p);
        // The count is not used here; a mismatch already fails inside the helper.
        confere_leitura(c.tipo, c.canal, ini, p);
    }
}

TEST_F(Carga, SlidersRecebemValorSelecaoETag)
{
    PainelParametros p;
    prepara_painel(p, EXAME_BERA);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 171);
    // The selected range starts at 1 and is the value less 1 long: 1 + 170 = 171, so it ends at
    // the slider's value.
    EXPECT_EQ(p.sld__frequencia_estimulo.SelStart, 1);
    EXPECT_EQ(p.sld__frequencia_estimulo.SelLength, 170);
    // Tag keeps the loaded value as text beside the control's own value.
    EXPECT_EQ(p.sld__frequencia_estimulo.Tag, QStringLiteral("171"));
    EXPECT_EQ(p.cbo__polaridade_click.Text(), QStringLiteral("Alternada"));
    EXPECT_EQ(p.cbo__polaridade_click.Tag, QStringLiteral("Alternada"));
    EXPECT_EQ(p.cbo__notch_canal_esquerdo_aquisicao.Text(), QStringLiteral("NÃO"));
    EXPECT_EQ(p.cbo__notch_canal_esquerdo_aquisicao.Tag, QStringLiteral("NÃO"));
    EXPECT_EQ(p.cbo__frequencia_tom.Text(), QStringLiteral("Tom 4000 Hz"));
    // The tone frequency, time window and transducer lists are selected without a Tag, unlike the
    // polarity, notch and paradigm lists.
    EXPECT_TRUE(p.cbo__frequencia_tom.Tag.isEmpty());
    EXPECT_EQ(p.cbo__janela_temporal.Text(), QStringLiteral("10ms"));
    EXPECT_TRUE(p.cbo__janela_temporal.Tag.isEmpty());
    EXPECT_EQ(p.cbo__tipo_de_fone.Text(), QStringLiteral("TDH-39"));
    EXPECT_TRUE(p.cbo__tipo_de_fone.Tag.isEmpty());
    // "---" can be selected only because prepara_painel adds it for the types without odd-ball.
    EXPECT_EQ(p.cbo__paradigma.Text(), QStringLiteral("---"));
    EXPECT_EQ(p.cbo__paradigma.Tag, QStringLiteral("---"));
}

TEST_F(Carga, CasosDeBorda)
{
    // P300 with "---" in the paradigm leaves the list alone.
    {
        typ__ini ini = g_ini_fabrica;
        ini.exame[EXAME_P300].str_paradigma[1] = "---";
        PainelParametros p;
        prepara_painel(p, EXAME_P300);
        // A selection and a Tag are planted first, so that leaving the list alone can be told from
        // loading the same thing again.
        p.selecionar(p.cbo__paradigma, 0);
        p.cbo__paradigma.Tag = "antes";
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_P300, ini, 1, p);
        EXPECT_EQ(p.cbo__paradigma.Text(), QStringLiteral("90/10"));
        EXPECT_EQ(p.cbo__paradigma.Tag, QStringLiteral("antes"));
        // The click and single-tone controls keep theirs.
        EXPECT_TRUE(p.sld__duracao_click.Tag.isEmpty());
        EXPECT_EQ(p.sst__tipos_estimulo.Tab, 2);
    }
    // Click polarity written with "+"/"-" is skipped; frequency no item holds keeps the selection.
    {
        typ__ini ini = g_ini_fabrica;
        ini.exame[EXAME_BERA].str_click_polaridade[1] = "+";
        ini.exame[EXAME_BERA].str_tom_frequencia[1] = "1500";
        ini.exame[EXAME_BERA].str_tom_envoltoria[1] = "";
        ini.str_gerais_tipo_de_fone.clear();
        PainelParametros p;
        prepara_painel(p, EXAME_BERA);
        // Each list starts on a selection of its own, and the checks look for exactly these after
        // the load. The third item of the frequency list, for example, is 1000 Hz and must still
        // be chosen although the record says 1500.
        p.selecionar(p.cbo__polaridade_click, 1);
        p.selecionar(p.cbo__frequencia_tom, 2);
        p.selecionar(p.cbo__tom_envoltoria, 3);
        p.selecionar(p.cbo__tipo_de_fone, 2);
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p);
        EXPECT_EQ(p.cbo__polaridade_click.Text(), QStringLiteral("Compressão"));
        EXPECT_EQ(p.cbo__frequencia_tom.Text(), QStringLiteral("Tom 1000 Hz"));
        EXPECT_EQ(p.cbo__tom_envoltoria.ListIndex, 3);
        EXPECT_EQ(p.cbo__tipo_de_fone.Text(), QStringLiteral("B-71"));
    }
    // Stimulus types and their page; an unforeseen one shows "Local: 1" and loading goes on.
    const std::pair<const char*, int> paginas[] = {
        {"Click", 0}, {"Trapezio", 1}, {"Tom", 2}, {"Tom_Raro_Freq", 2}, {"Subt 01-02", 0}, {"Soma", 0}};
    for (auto [tipo_estimulo, pagina] : paginas) {
        typ__ini ini = g_ini_fabrica;
        ini.exame[EXAME_MLR].str_tipo_estimulo[1] = tipo_estimulo;
        PainelParametros p;
        prepara_painel(p, EXAME_MLR);
        // Starts on a page other than the expected one, so the load has to move it: page 0 when 1
        // is expected, otherwise page 1. "Tom" goes from 1 to 2, "Trapezio" from 0 to 1.
        p.sst__tipos_estimulo.Tab = 1 - (pagina == 1);
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_MLR, ini, 1, p);
        EXPECT_EQ(p.sst__tipos_estimulo.Tab, pagina) << tipo_estimulo;
    }
    // No box has appeared up to this point, so the single message counted below belongs to the
    // last load.
    EXPECT_TRUE(script.asked().empty());
    typ__ini ini = g_ini_fabrica;
    ini.exame[EXAME_MLR].str_tipo_estimulo[1] = "";
    PainelParametros p;
    prepara_painel(p, EXAME_MLR);
    // Set beforehand to show that an unforeseen type leaves the current page where it is.
    p.sst__tipos_estimulo.Tab = 1;
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_MLR, ini, 1, p);
    EXPECT_EQ(p.sst__tipos_estimulo.Tab, 1);
    EXPECT_EQ(p.sld__limite_ruido.Value, 90);  // loading went on
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt,
              QStringLiteral("Situação não prevista em: [gsub_carrega_valores_padroes_configuracao_exame] \r\n"
                             " Módulo: [bas__22_aquisicao]\r\nLocal: 1"));
    EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
}

TEST_F(Carga, RotuloDeAmplitudeOpcional)
{
    typ__ini ini = g_ini_fabrica;
    ini.str_fundo_escala_sinal_aquisitado = QStringLiteral("1µV");
    PainelParametros p;
    prepara_painel(p, EXAME_BERA);
    QString rotulo = QStringLiteral("antes");
    // The label is an optional last argument, which the other tests omit. It receives the general
    // full-scale text and not the channel's own.
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p, &rotulo);
    EXPECT_EQ(rotulo, QStringLiteral("1µV"));
    // The channel's left full scale decides whether the label is written at all: with "---" the
    // earlier text stays.
    ini.exame[EXAME_BERA].str_canal_esquerdo_fundo_escala[1] = "---";
    rotulo = QStringLiteral("antes");
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p, &rotulo);
    EXPECT_EQ(rotulo, QStringLiteral("antes"));
}

TEST_F(Carga, ErrosTerminamNaCaixaPadrao)
{
    typ__ini ini = g_ini_fabrica;
    // A level that is not a number stops the load at that point. Controls set earlier keep their
    // new values, since nothing is rolled back.
    ini.exame[EXAME_BERA].str_estimulo[1] = "abc";
    PainelParametros p;
    prepara_painel(p, EXAME_BERA);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p);
    // The levels load last, after the context that bounds them.
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 171);  // set before the error
    EXPECT_EQ(p.sld__limite_ruido.Value, 90);           // set before the error
    EXPECT_NE(p.sld__mascaramento.Value, 85);           // never reached
    // Channel 3 is outside the channel array and ends in error 9, the classic Visual Basic number
    // for a subscript out of range. Both errors finish in a message box inside the routine, so no
    // exception reaches the caller.
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 3, p);
    const QStringList t = script.message_texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].contains("[gsub_carrega_valores_padroes_configuracao_exame]")) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(" Módulo: [bas__22_aquisicao]"));
    EXPECT_TRUE(t[1].contains("Erro:9"));
}

TEST_F(Carga, LeituraParaRegistroPorTipoEPagina)
{
    PainelParametros p;
    prepara_painel(p, EXAME_BERA);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    p.selecionar_pagina(p.sst__tipos_estimulo, 1);
    // The record takes only the digits of the item: "Tom 4000 Hz" is stored as "4000".
    p.selecionar(p.cbo__frequencia_tom, 5);
    // Two lists without a selection are stored differently: the click polarity becomes "---" while
    // the tone envelope becomes an empty text.
    p.cbo__polaridade_click.ListIndex = -1;
    p.cbo__tom_envoltoria.ListIndex = -1;
    typ__ini ini = g_ini_fabrica;
    // BERA has no odd-ball tones, so the reader must leave these fields as they were.
    ini.exame[EXAME_BERA].str_tom_raro_ciclos[1] = "guardado";
    gsub__carrega_type_ini_configuracao_exame_controles(EXAME_BERA, ini, 1, p);
    const auto& e = ini.exame[EXAME_BERA];
    EXPECT_EQ(e.str_tipo_estimulo[1], QStringLiteral("Trapezio"));
    EXPECT_EQ(e.str_tom_frequencia[1], QStringLiteral("4000"));
    EXPECT_EQ(e.str_click_polaridade[1], QStringLiteral("---"));
    EXPECT_EQ(e.str_tom_envoltoria[1], QString());
    EXPECT_EQ(e.str_tom_raro_ciclos[1], QStringLiteral("guardado"));

    PainelParametros q;
    prepara_painel(q, EXAME_P300);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_P300, g_ini_fabrica, 1, q);
    // For P300 the exam type decides the stimulus and not the open page: even on the click page
    // the record gets "Tom_Raro_Freq" and the click fields stay untouched.
    q.sst__tipos_estimulo.Tab = 0;
    typ__ini ini2 = g_ini_fabrica;
    ini2.exame[EXAME_P300].str_click_duracao[2] = "guardado";
    // The panel was loaded from channel 1 but is stored into channel 2; the panel itself is not
    // tied to a channel.
    gsub__carrega_type_ini_configuracao_exame_controles(EXAME_P300, ini2, 2, q);
    EXPECT_EQ(ini2.exame[EXAME_P300].str_tipo_estimulo[2], QStringLiteral("Tom_Raro_Freq"));
    EXPECT_EQ(ini2.exame[EXAME_P300].str_click_duracao[2], QStringLiteral("guardado"));
    EXPECT_EQ(ini2.exame[EXAME_P300].str_tom_raro_frequencia[2], QStringLiteral("4000"));
}

TEST_F(Carga, ListasEEGNosDoisSentidos)
{
    // The EEG lists need only this call, so the rest of prepara_painel is left out.
    PainelParametros p;
    gsub__carrega_conteudo_combos_configuracao_exame(p);
    typ__ini ini = g_ini_fabrica;
    auto& e = ini.exame[EXAME_EEG];
    e.str_canal_direito_fundo_escala[2] = "200µV";
    e.str_canal_esquerdo_filtro_notch[2] = "NAO";
    gsub__carrega_controles_configuracao_exame_EEG(EXAME_EEG, ini, 2, p.eeg);
    EXPECT_EQ(p.eeg.cbo__ganho_canal_direito_eeg.Text(), QStringLiteral("200µV"));
    EXPECT_EQ(p.eeg.cbo__notch_canal_esquerdo_eeg.Text(), QStringLiteral("NÃO"));
    EXPECT_EQ(p.eeg.cbo__notch_canal_esquerdo_eeg.Tag, QStringLiteral("NÃO"));
    // Starts from a blank record and not a copy, so matching values can only have come through the
    // lists.
    typ__ini volta;
    gsub__carrega_type_configuracao_exame_controles_EEG(EXAME_EEG, volta, 2, p.eeg);
    for (const auto& c : g_campos_amplificador_eeg)
        EXPECT_EQ((volta.exame[EXAME_EEG].*(c.membro))[2], (e.*(c.membro))[2]) << c.nome;

    // The acquisition window: left lists from entry 1, right lists from entry 2; "---" leaves a list.
    typ__ini ini3 = g_ini_fabrica;
    auto& e3 = ini3.exame[EXAME_EEG];
    // The entries that must not be used both hold "1mV". Reading the wrong entry for either side
    // would show that in place of 10µV or 500µV.
    e3.str_canal_esquerdo_fundo_escala[1] = "10µV";
    e3.str_canal_esquerdo_fundo_escala[2] = "1mV";
    e3.str_canal_direito_fundo_escala[1] = "1mV";
    e3.str_canal_direito_fundo_escala[2] = "500µV";
    e3.str_canal_direito_filtro_passa_altas[2] = "---";
    PainelParametros q;
    gsub__carrega_conteudo_combos_configuracao_exame(q);
    // The first item, "0,1Hz", is chosen beforehand so that the "---" stored for this list can be
    // seen to leave it in place.
    q.selecionar(q.eeg.cbo__passa_altas_canal_direito_eeg, 0);
    gsub__carrega_controles_EEG(ini3, q.eeg);
    EXPECT_EQ(q.eeg.cbo__ganho_canal_esquerdo_eeg.Text(), QStringLiteral("10µV"));
    EXPECT_EQ(q.eeg.cbo__ganho_canal_direito_eeg.Text(), QStringLiteral("500µV"));
    EXPECT_EQ(q.eeg.cbo__passa_altas_canal_direito_eeg.Text(), QStringLiteral("0,1Hz"));
    EXPECT_EQ(q.eeg.cbo__notch_canal_direito_eeg.Text(), QStringLiteral("SIM"));
}

// ---- Panel into a trace record ----

class Tracado : public Carga {
protected:
    // The base set-up has to run first, since it prepares the factory record that is loaded into
    // the panel here.
    void SetUp() override
    {
        Carga::SetUp();
        // The bounds are 1 to 10 and 1 to 99, so the index pair (1, 100) used further down falls
        // outside.
        ondas.redimensionar(1, 10, 1, 99);
        prepara_painel(p, EXAME_BERA);
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, g_ini_fabrica, 1, p);
    }
    typ__ondas_matriz ondas;
    PainelParametros p;
};

TEST_F(Tracado, OuvidoPelasTeclas)
{
    struct Caso {
        bool esq, dir;
        const char* esperado;
    };
    const Caso casos[] = {{true, false, "Esquerdo"}, {false, true, "Direito"}, {true, true, "Ambos"},
                          {false, false, "anterior"}};
    for (const Caso& c : casos) {
        // Refilled for each case, because with neither ear stimulated the field must keep its
        // earlier text.
        ondas(1, 3).Str_Ouvido = "anterior";
        gsub__carrega_type_ondas_configuracao_exame_controles(1, 3, ondas, p, c.esq, c.dir);
        EXPECT_EQ(ondas(1, 3).Str_Ouvido, QString::fromLatin1(c.esperado));
    }
}

TEST_F(Tracado, TomHanningETrapezoidal)
{
    p.selecionar_pagina(p.sst__tipos_estimulo, 2);
    p.definir_texto(p.cbo__tom_envoltoria, "Hanning");
    p.definir_texto(p.cbo__frequencia_tom, "Tom 4000 Hz");
    p.definir_valor(p.sld__ciclos_tom, 12);
    p.definir_valor(p.sld__frequencia_estimulo, 171);
    p.definir_valor(p.sld__estimulo, 105);
    // Even on the NHL scale the level is stored as the slider holds it, 105, with no correction
    // applied.
    g_ini.str_gerais_escala_dB = "NHL";
    typ__ondas& o = ondas(1, 2);
    // The routine does not write the third channel, so this text must survive the call.
    o.Str_Canal_3_Fundo_Escala = "guardado";
    gsub__carrega_type_ondas_configuracao_exame_controles(1, 2, ondas, p);
    EXPECT_EQ(o.Str_Tipo_Estimulo, "Tom");
    EXPECT_EQ(o.Str_Tom_Envoltoria, "Hanning");
    EXPECT_EQ(o.Str_Tom_Polaridade, "Alternada");
    EXPECT_EQ(o.Str_Tom_Frequencia, "4000");
    EXPECT_EQ(o.Str_Tom_Ciclos, "12");
    EXPECT_EQ(o.Str_Frequencia, "171");
    EXPECT_EQ(o.Str_Estimulo, "105");
    // Fields that do not belong to a Hanning tone are overwritten with "---", so no value of an
    // earlier stimulus lingers in the trace. This includes the ramps and plateau.
    for (const QString* c : {&o.Str_Tom_Subida, &o.Str_Tom_Descida, &o.Str_Tom_Plato, &o.Str_Click_Polaridade,
                             &o.str_click_duracao, &o.Str_Trapezio_Duracao, &o.Str_Tom_Raro_Envoltoria,
                             &o.Str_Tom_Freq_Plato, &o.Str_Tom_Raro_Freq_Polaridade})
        EXPECT_EQ(*c, "---");
    EXPECT_EQ(o.Str_Canal_3_Fundo_Escala, "guardado");
    EXPECT_EQ(o.Str_Canal_Esquerdo_Filtro_Notch, "NAO");
    EXPECT_EQ(o.Str_Janela_Temporal, "10ms");
    EXPECT_EQ(o.str_tipo_de_fone, "TDH-39");

    // The same record is written again: a trapezoidal envelope does have ramps, so the "---" gives
    // way to the slider values.
    p.definir_texto(p.cbo__tom_envoltoria, "Trapezoidal");
    p.definir_valor(p.sld__subida_tom, 20);
    p.definir_valor(p.sld__descida_tom, 25);
    p.definir_valor(p.sld__plato_tom, 55);
    // A notch list without a selection is stored as "---", which keeps it distinct from a real
    // "NAO".
    p.cbo__notch_canal_direito_aquisicao.ListIndex = -1;
    gsub__carrega_type_ondas_configuracao_exame_controles(1, 2, ondas, p);
    EXPECT_EQ(o.Str_Tom_Subida, "20");
    EXPECT_EQ(o.Str_Tom_Descida, "25");
    EXPECT_EQ(o.Str_Tom_Plato, "55");
    EXPECT_EQ(o.Str_Canal_Direito_Filtro_Notch, "---");
}

TEST_F(Tracado, OddBallGuardaTomRaroFreqMesmoNaPaginaClick)
{
    PainelParametros q;
    prepara_painel(q, EXAME_P300);
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_P300, g_ini_fabrica, 1, q);
    // The page is moved to click after loading; the trace must still describe the rare and
    // frequent tones, here 4000 and 1000 Hz.
    q.sst__tipos_estimulo.Tab = 0;
    gsub__carrega_type_ondas_configuracao_exame_controles(4, 1, ondas, q);
    const typ__ondas& o = ondas(4, 1);
    EXPECT_EQ(o.Str_Tipo_Estimulo, "Tom_Raro_Freq");
    EXPECT_EQ(o.Str_Tom_Raro_Frequencia, "4000");
    EXPECT_EQ(o.Str_Tom_Freq_Frequencia, "1000");
    EXPECT_EQ(o.Str_Tom_Raro_Subida, "---");  // Hamming has no ramps
    EXPECT_EQ(o.Str_Tom_Raro_Freq_Polaridade, "Alternada");
    EXPECT_EQ(o.Str_Paradigma, "80/20");
    for (const QString* c : {&o.Str_Click_Polaridade, &o.str_click_duracao, &o.Str_Trapezio_Polaridade,
                             &o.Str_Tom_Envoltoria, &o.Str_Tom_Frequencia, &o.Str_Tom_Plato})
        EXPECT_EQ(*c, "---");
}

TEST_F(Tracado, IndiceForaDosLimitesMostraErro)
{
    // The bad index must end in a box naming the routine, and the call returns normally.
    gsub__carrega_type_ondas_configuracao_exame_controles(1, 100, ondas, p);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].prompt.contains("[gsub__carrega_type_ondas_configuracao_exame_controles]"));
}

} // namespace

namespace {

TEST_F(Carga, ToneFrequenciesMatchByValueAndAListWithoutAToneNeverStoresZero)
{
    PainelParametros p;
    prepara_painel(p, EXAME_BERA);
    typ__ini ini = g_ini_fabrica;
    struct Caso {
        const char* guardado;
        const char* mostrado;
    } casos[] = {{"1000", "Tom 1000 Hz"}, {"8000", "Tom 8000 Hz"}, {"500", "Tom 500 Hz"}};
    for (const Caso& k : casos) {
        // Moved to 250 Hz before each load, a tone none of the cases expects, so every case has to
        // change the selection.
        p.definir_texto(p.cbo__frequencia_tom, "Tom 250 Hz");
        ini.exame[EXAME_BERA].str_tipo_estimulo[1] = "Tom";
        ini.exame[EXAME_BERA].str_tom_frequencia[1] = k.guardado;
        gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p);
        EXPECT_EQ(p.cbo__frequencia_tom.Text(), k.mostrado) << k.guardado;
    }
    // "100" is no tone of the list: the choice stays.
    ini.exame[EXAME_BERA].str_tom_frequencia[1] = "100";
    // Matching by part of the text would take "100" for "Tom 1000 Hz". The list must stay on 500
    // Hz, left by the last case of the loop.
    gsub_carrega_valores_padroes_configuracao_exame(EXAME_BERA, ini, 1, p);
    EXPECT_EQ(p.cbo__frequencia_tom.Text(), "Tom 500 Hz");

    // With nothing selected there is no text to take a number from. The tone page is opened so
    // that the frequency matters for the stimulus being stored.
    p.selecionar(p.cbo__frequencia_tom, -1);
    p.sst__tipos_estimulo.Tab = 2;
    typ__ini volta = ini;
    gsub__carrega_type_ini_configuracao_exame_controles(EXAME_BERA, volta, 1, p);
    EXPECT_NE(volta.exame[EXAME_BERA].str_tom_frequencia[1], "0");
}

} // namespace
