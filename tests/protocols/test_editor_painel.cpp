// The exam editor's rules on top of the shared parameter panel, as tables:
// calibrated maxima by tone frequency, page and ear; ramp coupling and its
// clamps; value labels; typed entry; the ear toolbar; the time window.
#include "parameters/frm__22_configurador.h"
#include "parameters/rotulos_valores.h"
#include "protocols/editor_exame_roteiro.h"
#include "protocols_fixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace teste_roteiros;
using roteiros::EditorExameRoteiro;

namespace {

// The fixture fills the calibration and nHL tables with made-up entries that differ between rows
// and mostly between ears, so an expected number shows which row and which ear decided it.
class EditorPainel : public RoteirosDb {
protected:
    void SetUp() override
    {
        RoteirosDb::SetUp();
        // Each row holds transducer, stimulus, left entry and right entry. The tests expect a
        // slider maximum of 130 minus the entry, so the 1000 Hz tone allows 118 on the left and
        // 121 on the right. There is no 4000 Hz row, which the frequent and rare tone test relies
        // on.
        auto& t = g_mstr_calibracao_fones;
        t[0] = {"TDH-39", "1000", "12", "9"};
        t[1] = {"TDH-39", "rbr", "5", "8"};
        t[2] = {"TDH-39", "click", "12", "15"};
        t[3] = {"TDH-39", "2000", "20", "20"};
        t[4] = {"TDH-39", "500", "-4", "-4"};
        // These rows give the dB taken off an SPL level to show it in nHL: a click at 80 dB SPL
        // reads 80 - 30 = 50. They are separate from the calibration rows, which only limit the
        // sliders.
        device::set_fonte_relacao_db([] {
            return std::vector<device::LinhaRelacaoDb>{{"TDH-39", "1000", "7"},
                                                       {"TDH-39", "2000", "9"},
                                                       {"TDH-39", "click", "30"},
                                                       {"TDH-39", "ruido_branco", "5"}};
        });
        // The numbers 1 and 2 are the routines that abre picks from, the second one for exam type
        // 4.
        roteiro(1, "Rotina", 1);
        roteiro(2, "Oddball", 4);
    }
    // An editor adding an exam of `tipo` after the left standard button.
    void abre(EditorExameRoteiro& ed, uint8_t tipo = 1)
    {
        // ASSERT_TRUE needs a void function and leaves only this helper when it fails: the
        // standard button is then not pressed, but the calling test goes on.
        ASSERT_TRUE(ed.Form_Load({"I", tipo == 4 ? 2 : 1, tipo, tipo == 4 ? "P300" : "BERA", ""}));
        ed.cmd__padrao_Click(1);
    }
    // Finds a tone by its displayed text, so the tests don't depend on the order of the combo. A
    // frequency that isn't listed gives -1.
    static int indice_tom(const parametros::Combo& c, int hz)
    {
        return int(c.itens.indexOf(QStringLiteral("Tom %1 Hz").arg(hz)));
    }
};

// The tone limit is 130 - 12 = 118 for the left ear alone and 130 - 9 = 121 for the other three
// ear states. The noise limit is 130 - 8 = 122, except with both ears on, where it is 130 - 5 =
// 125.
TEST_F(EditorPainel, MaximosPelaFrequenciaDoTomEPeloOuvido)
{
    struct Caso {
        bool esq, dir;
        int max_estimulo, max_mascaramento;
    } casos[] = {
        // Masking: the stricter of the stimulated ear's noise entry and that of
        // the ear receiving the noise (left 5, right 8), as in the acquisition window.
        {true, false, 118, 122}, {false, true, 121, 122}, {false, false, 121, 122}, {true, true, 121, 125}};
    for (const Caso& c : casos) {
        EditorExameRoteiro ed;
        abre(ed);
        auto& p = ed.p;
        p.selecionar_pagina(p.sst__tipos_estimulo, 2);
        // The ear keys are set directly, without the toolbar, so they must be in place before the
        // tone is selected: the maxima checked below are those left by that selection.
        p.key_esquerdo = c.esq;
        p.key_direito = c.dir;
        // Zeroed in each round so that the check below would notice the tone's 7 being written
        // into the shared settings.
        g_ini.sng_gerais_relacao_db_NHL = 0;
        p.selecionar(p.cbo__frequencia_tom, indice_tom(p.cbo__frequencia_tom, 1000));
        EXPECT_EQ(p.sld__estimulo.Max, c.max_estimulo) << c.esq << c.dir;
        EXPECT_EQ(p.sld__mascaramento.Max, c.max_mascaramento) << c.esq << c.dir;
        EXPECT_EQ(ed.correcoes_nhl_painel().estimulo, 7.0f);  // the tone's nHL correction
        EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 0.0f);      // the settings' is not the editor's
        EXPECT_EQ(g_ini.str_gerais_tipo_de_fone, "TDH-39");
    }
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// The left click entry gives 130 - 12 = 118 and the click correction is 30. If the 2000 Hz row
// took over, the results would be 110 and 9 instead.
TEST_F(EditorPainel, PaginaDeCliqueDecideMaximoECorrecao)
{
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    p.selecionar_pagina(p.sst__tipos_estimulo, 2);
    p.key_esquerdo = true;
    p.key_direito = false;
    // The test went to the tone page first so that this is a real page change, made with the left
    // ear already set.
    p.selecionar_pagina(p.sst__tipos_estimulo, 0);
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    EXPECT_EQ(ed.correcoes_nhl_painel().estimulo, 30.0f);
    // A tone frequency chosen while the page is "Click": the click row decides.
    p.selecionar(p.cbo__frequencia_tom, indice_tom(p.cbo__frequencia_tom, 2000));
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    EXPECT_EQ(ed.correcoes_nhl_painel().estimulo, 30.0f);
}

TEST_F(EditorPainel, TomFrequenteERaro)
{
    EditorExameRoteiro ed;
    abre(ed, 4);
    auto& p = ed.p;
    EXPECT_EQ(p.sst__tipos_estimulo.Tab, 2);
    EXPECT_EQ(p.sst__tipos_tom.Tab, 1);
    // A value that matches none of the corrections in the table, so any write to the shared
    // settings during this test would show.
    g_ini.sng_gerais_relacao_db_NHL = 3;
    p.selecionar(p.cbo__frequencia_tom_frequente, indice_tom(p.cbo__frequencia_tom_frequente, 1000));
    // The rare tone is still the one chosen on opening. Having no calibration row, it adds no
    // limit, and the frequent tone alone sets the maximum.
    ASSERT_EQ(p.cbo__frequencia_tom_raro.Text(), "Tom 4000 Hz");  // no calibration row
    EXPECT_EQ(p.sld__estimulo.Max, 118);       // left ear: 130 - 12
    EXPECT_EQ(p.sld__mascaramento.Max, 122);   // the noise reaches the right ear (8)
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 3.0f);  // untouched
    // One byte, slider + 12 for the frequent tone, plays both tones: a rare
    // 2000 Hz tone (20) sounds 8 dB below the slider and stays within its
    // 110, so the frequent tone still caps; a rare 500 Hz tone (-4) sounds
    // 16 dB above it and caps the slider at 114 (its own 130).
    p.selecionar(p.cbo__frequencia_tom_raro, indice_tom(p.cbo__frequencia_tom_raro, 2000));
    EXPECT_EQ(p.sld__estimulo.Max, 118);
    p.selecionar(p.cbo__frequencia_tom_raro, indice_tom(p.cbo__frequencia_tom_raro, 500));
    EXPECT_EQ(p.sld__estimulo.Max, 114);
    EXPECT_EQ(p.sld__mascaramento.Max, 122);
    // The page change keeps the rare tone's cap; the nHL correction follows the frequent tone.
    p.selecionar_pagina(p.sst__tipos_estimulo, 0);
    p.selecionar_pagina(p.sst__tipos_estimulo, 2);
    EXPECT_EQ(p.sld__estimulo.Max, 114);
    EXPECT_EQ(ed.correcoes_nhl_painel().estimulo, 7.0f);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 3.0f);
}

// The plateau gives way first: from 30/30/40, moving the rise to 50 leaves 50/30/20. When rise and
// descent would pass 99 together, the expected descent is 99 minus the target, at least 1, and the
// rise is 99 minus the old descent. Moving to 80 thus gives descent 19, rise 69 and plateau 12.
TEST_F(EditorPainel, AcoplamentoDasRampas)
{
    struct Caso {
        const char* envoltoria;
        int subida, descida, move_para;
        int subida_final, descida_final, plato_final;
    } casos[] = {
        {"raro", 59, 40, 60, 59, 39, 2},   {"tom", 30, 30, 80, 69, 19, 12}, {"tom", 30, 30, 50, 50, 30, 20},
        {"trapezio", 59, 40, 60, 59, 39, 2}, {"tom", 50, 1, 99, 98, 1, 1},  {"tom", 50, 1, 100, 98, 1, 1},
        {"frequente", 1, 50, 99, 49, 1, 50},
    };
    for (const Caso& c : casos) {
        EditorExameRoteiro ed;
        // The rare and frequent ramps are tested in an exam of type 4, the plain tone and
        // trapezoid ramps in one of type 1.
        abre(ed, QLatin1String(c.envoltoria) == QLatin1String("raro") ||
                         QLatin1String(c.envoltoria) == QLatin1String("frequente")
                     ? 4
                     : 1);
        auto& p = ed.p;
        // Sliders and labels start on the plain tone and are redirected together, since a label
        // left behind would be compared with another envelope's value.
        parametros::Slider *sub = &p.sld__subida_tom, *des = &p.sld__descida_tom, *pla = &p.sld__plato_tom;
        QString *ls = &p.lbl__valor_subida_tom, *ld = &p.lbl__valor_descida_tom, *lp = &p.lbl__valor_plato_tom;
        if (QLatin1String(c.envoltoria) == QLatin1String("raro")) {
            sub = &p.sld__subida_tom_raro, des = &p.sld__descida_tom_raro, pla = &p.sld__plato_tom_raro;
            ls = &p.lbl__valor_subida_tom_raro, ld = &p.lbl__valor_descida_tom_raro, lp = &p.lbl__valor_plato_tom_raro;
        } else if (QLatin1String(c.envoltoria) == QLatin1String("trapezio")) {
            sub = &p.sld__subida_trapezio, des = &p.sld__descida_trapezio, pla = &p.sld__plato_trapezio;
            ls = &p.lbl__valor_subida_trapezio, ld = &p.lbl__valor_descida_trapezio,
            lp = &p.lbl__valor_plato_trapezio;
        } else if (QLatin1String(c.envoltoria) == QLatin1String("frequente")) {
            sub = &p.sld__subida_tom_frequente, des = &p.sld__descida_tom_frequente,
            pla = &p.sld__plato_tom_frequente;
            ls = &p.lbl__valor_subida_tom_frequente, ld = &p.lbl__valor_descida_tom_frequente,
            lp = &p.lbl__valor_plato_tom_frequente;
        }
        p.definir_valor(*sub, c.subida);
        p.definir_valor(*des, c.descida);
        // The plateau takes the remainder, so each case starts from a sum of 100: 59 and 40 leave
        // 1.
        p.definir_valor(*pla, 100 - c.subida - c.descida);
        ed.operador_move(*sub, c.move_para);
        const std::string nome = std::string(c.envoltoria) + " -> " + std::to_string(c.move_para);
        EXPECT_EQ(sub->Value, c.subida_final) << nome;
        EXPECT_EQ(des->Value, c.descida_final) << nome;
        EXPECT_EQ(pla->Value, c.plato_final) << nome;
        // The invariant behind the table: whatever gets clamped, the three parts still add up to
        // 100.
        EXPECT_EQ(sub->Value + des->Value + pla->Value, 100) << nome;
        EXPECT_EQ(*ls, QString::number(c.subida_final) + "%") << nome;
        EXPECT_EQ(*ld, QString::number(c.descida_final) + "%") << nome;
        EXPECT_EQ(*lp, QString::number(c.plato_final) + "%") << nome;
    }
}

TEST_F(EditorPainel, CliqueNoValorDaSubidaVoltaERefazOAcoplamento)
{
    // Set before the editor opens, because these are the values it loads and the ones a click on a
    // value label returns to.
    g_ini.exame[1].str_tom_subida[1] = "30";
    g_ini.exame[1].str_tom_descida[1] = "30";
    g_ini.exame[1].str_tom_plato[1] = "40";
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    // The same step as in the ramp table: 30/30/40 becomes 69/19/12, so the click below has a
    // changed descent and plateau to deal with.
    ed.operador_move(p.sld__subida_tom, 80);
    ASSERT_EQ(p.sld__descida_tom.Value, 19);
    ed.lbl__valor_Click(p.sld__subida_tom);
    EXPECT_EQ(p.sld__subida_tom.Value, 30);
    // Only the rise is pinned to its loaded value; the descent and plateau are checked through the
    // sum, as the coupling runs again from the current descent.
    EXPECT_EQ(p.sld__subida_tom.Value + p.sld__descida_tom.Value + p.sld__plato_tom.Value, 100);
    EXPECT_EQ(p.lbl__valor_subida_tom, "30%");
    EXPECT_EQ(p.lbl__valor_plato_tom, QString::number(p.sld__plato_tom.Value) + "%");
    // The plateau's value label does nothing.
    const int plato = p.sld__plato_tom.Value;
    ed.lbl__valor_Click(p.sld__plato_tom);
    EXPECT_EQ(p.sld__plato_tom.Value, plato);
    // The noise limit goes back to its loaded value and rewrites its label.
    const QString carregado = p.sld__limite_ruido.Tag;
    // The target is chosen to differ from the loaded value; otherwise the return would prove
    // nothing.
    ed.operador_move(p.sld__limite_ruido, carregado.toInt() == 50 ? 60 : 50);
    ed.lbl__valor_Click(p.sld__limite_ruido);
    EXPECT_EQ(QString::number(p.sld__limite_ruido.Value), carregado);
    EXPECT_EQ(p.lbl__valor_limite_ruido, carregado + "%");
}

TEST_F(EditorPainel, RotulosDeValor)
{
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    // The rate slider counts tenths of a stimulus per second: 211 reads 21,1, and 750 reads 75
    // with no decimal part.
    struct Taxa {
        int valor;
        QString texto;
    } taxas[] = {{5, "0,5estim/s"}, {211, "21,1estim/s"}, {750, "75estim/s"}};
    for (const Taxa& t : taxas) {
        p.definir_valor(p.sld__frequencia_estimulo, t.valor);
        EXPECT_EQ(p.lbl__valor_frequencia, t.texto);
    }
    // The click row of the exam's transducer (30), not what the settings
    // hold; on the scale of the editor's working settings.
    ed.ftyp_ini_editor.str_gerais_escala_dB = "NHL";
    // Both settings hold 10, which would turn 80 into 70. The expected 50 can only come from the
    // click row's 30.
    ed.ftyp_ini_editor.sng_gerais_relacao_db_NHL = 10;
    g_ini.sng_gerais_relacao_db_NHL = 10;
    p.definir_valor(p.sld__estimulo, 80);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "50dB nHL/NA");
    ed.ftyp_ini_editor.str_gerais_escala_dB = "SPL";
    p.definir_valor(p.sld__estimulo, 100);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "100dB SPL/NPS");
    p.definir_valor(p.sld__ciclos_tom, 1);
    // The maximum is raised before 40 is set, so that 40 lies within the range whatever limit was
    // loaded.
    p.definir_maximo(p.sld__ciclos_tom, 60);
    p.definir_valor(p.sld__ciclos_tom, 40);
    EXPECT_EQ(p.lbl__valor_ciclos_tom, "40ciclos");
}

TEST_F(EditorPainel, EntradaDigitadaDaTaxa)
{
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    // Fixed limits make the range text predictable: 1 and 700 tenths are offered as 0,1 to 70.
    p.definir_minimo(p.sld__frequencia_estimulo, 1);
    p.definir_maximo(p.sld__frequencia_estimulo, 700);
    p.definir_valor(p.sld__frequencia_estimulo, 211);
    QString faixa, valor;
    // Stands in for the operator. The range and current value reach the dialog through globals,
    // and the answer goes back the same way, in slider units: 123 means 12,3 per second. The flag
    // is set to -1 to confirm, and the editor must clear it and the range text afterwards.
    script.on_modal([&](QDialog*) {
        faixa = g_str_configurador_faixa;
        valor = g_str_configurador_valor;
        g_str_configurador_valor = "123";
        g_boo_configurador_confirmado = -1;
        return int(QDialog::Accepted);
    });
    ed.lbl__nome_Click("lbl__frequencia");
    EXPECT_EQ(faixa, "Valores aceitáveis de: 0,1 até 70 estim/s");
    EXPECT_EQ(valor, "211");
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 123);
    EXPECT_EQ(p.lbl__valor_frequencia, "12,3estim/s");
    EXPECT_EQ(g_str_configurador_faixa, "");
    EXPECT_EQ(g_boo_configurador_confirmado, 0);
    // Cancelled: the slider keeps its value.
    script.on_modal([](QDialog*) { return int(QDialog::Rejected); });
    ed.lbl__nome_Click("lbl__frequencia");
    EXPECT_EQ(p.sld__frequencia_estimulo.Value, 123);
    // Masking disabled with both ears: its name label opens nothing.
    ed.clica_tlb__ouvido("key_direito");
    // Cleared so that the check below concerns only the masking label, not the dialogs opened
    // before.
    script.clear();
    ed.lbl__nome_Click("lbl__mascaramento");
    EXPECT_TRUE(script.asked().empty());
}

// On the nHL scale the editor's level labels and its value entry convert by
// the exam it shows (its transducer's click or tone row, the masking
// noise's row), on every page, whatever offsets another window left in the
// settings; what is stored is the level in dB SPL.
TEST_F(EditorPainel, NiveisEmNhlPeloExameMostrado)
{
    g_ini.str_gerais_escala_dB = "NHL";
    // An offset of 99 would show 80 dB SPL as -19, so a label that read the shared settings could
    // not pass.
    g_ini.sng_gerais_relacao_db_NHL = 99;
    g_ini.sng_gerais_relacao_db_NHL_mascaramento = 99;
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    p.definir_valor(p.sld__estimulo, 80);
    p.definir_valor(p.sld__mascaramento, 85);
    struct Caso {
        int pagina;
        int tom_hz;  // 0: the click page
        const char* estimulo;
    } casos[] = {{0, 0, "50dB nHL/NA"}, {2, 1000, "73dB nHL/NA"}, {2, 2000, "71dB nHL/NA"}, {1, 0, "50dB nHL/NA"}};
    // At 80 dB SPL the rows give 80 - 30 = 50, 80 - 7 = 73 and 80 - 9 = 71. Page 1 comes last,
    // with 2000 Hz still selected, and must return to the click row. The noise stays at 85 - 5 =
    // 80 throughout.
    for (const Caso& c : casos) {
        if (c.tom_hz)
            p.selecionar(p.cbo__frequencia_tom, indice_tom(p.cbo__frequencia_tom, c.tom_hz));
        p.selecionar_pagina(p.sst__tipos_estimulo, c.pagina);
        EXPECT_EQ(p.lbl__valor_intensidade_estimulo, c.estimulo) << c.pagina << " " << c.tom_hz;
        EXPECT_EQ(p.lbl__valor_mascaramento, "80dB nHL/NA") << c.pagina << " " << c.tom_hz;
    }
    // Typed in dB nHL, held in dB SPL; the settings' offsets untouched.
    const auto digita = [&](const char* rotulo, const char* nivel, QString* mostrado) {
        script.on_modal([nivel, mostrado](QDialog* d) {
            auto* f = qobject_cast<frm__22_configurador*>(d);
            // ASSERT_NE can't be used in a lambda that returns int, so a wrong dialog is recorded
            // as a failure and then rejected.
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            *mostrado = f->txt__campo->text();
            f->txt__campo->setText(nivel);
            f->cmd__ok->click();
            return d->result();
        });
        ed.lbl__nome_Click(rotulo);
    };
    QString estimulo_mostrado, mascaramento_mostrado;
    // Typing reverses the conversion: 40 + 30 is held as 70 for the stimulus, and 50 + 5 as 55 for
    // the noise.
    digita("lbl__intensidade_estimulo", "40", &estimulo_mostrado);
    digita("lbl__mascaramento", "50", &mascaramento_mostrado);
    EXPECT_EQ(estimulo_mostrado, "50");
    EXPECT_EQ(mascaramento_mostrado, "80");
    EXPECT_EQ(p.sld__estimulo.Value, 70);
    EXPECT_EQ(p.sld__mascaramento.Value, 55);
    EXPECT_EQ(p.lbl__valor_intensidade_estimulo, "40dB nHL/NA");
    EXPECT_EQ(p.lbl__valor_mascaramento, "50dB nHL/NA");
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL, 99.0f);
    EXPECT_EQ(g_ini.sng_gerais_relacao_db_NHL_mascaramento, 99.0f);
    EXPECT_TRUE(ed.cmd__ok_Click());
    // Saving must write the SPL levels the sliders hold, not the nHL figures typed.
    EXPECT_EQ(scalar("SELECT Str_Estimulo FROM Configuracao_Exame").toString(), "70");
    EXPECT_EQ(scalar("SELECT Str_Mascaramento FROM Configuracao_Exame").toString(), "55");
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// A click toggles its ear, and if that leaves none, the left is turned on: right alone with right
// clicked ends as left alone. The channel is 1 for left, 2 for right and 3 for both, and masking
// is enabled only with a single ear.
TEST_F(EditorPainel, BarraDeOuvidos)
{
    struct Caso {
        bool esq, dir;
        const char* clicado;
        bool esq_depois, dir_depois;
        uint8_t canal;
        bool mascaramento;
    } casos[] = {
        {true, false, "key_esquerdo", true, false, 1, true},  {true, false, "key_direito", true, true, 3, false},
        {false, true, "key_esquerdo", true, true, 3, false},  {false, true, "key_direito", true, false, 1, true},
        {true, true, "key_esquerdo", false, true, 2, true},   {true, true, "key_direito", true, false, 1, true},
    };
    for (const Caso& c : casos) {
        EditorExameRoteiro ed;
        abre(ed);
        ed.p.key_esquerdo = c.esq;
        ed.p.key_direito = c.dir;
        ed.clica_tlb__ouvido(c.clicado);
        const std::string nome = std::to_string(c.esq) + std::to_string(c.dir) + c.clicado;
        EXPECT_EQ(ed.p.key_esquerdo, c.esq_depois) << nome;
        EXPECT_EQ(ed.p.key_direito, c.dir_depois) << nome;
        EXPECT_EQ(ed.fbyt_canal_editor, c.canal) << nome;
        EXPECT_EQ(ed.p.sld__mascaramento.Enabled, c.mascaramento) << nome;
        EXPECT_EQ(ed.p.lbl__mascaramento.Enabled, c.mascaramento) << nome;
    }
}

TEST_F(EditorPainel, JanelaTemporalMudaTaxaENaoOsCiclos)
{
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    // Read after opening, so the loop compares with this exam's own limit for cycles.
    const int ciclos_max = p.sld__ciclos_tom.Max;
    struct Caso {
        const char* janela;
        int max_taxa;
    } casos[] = {{"20ms", 400}, {"10ms", 750}};
    // The limits are in tenths, so 40 and 75 stimuli per second. Going from 20ms to 10ms shows
    // that the maximum can rise again as well as fall.
    for (const Caso& c : casos) {
        p.definir_texto(p.cbo__janela_temporal, c.janela);
        EXPECT_EQ(p.sld__frequencia_estimulo.Max, c.max_taxa) << c.janela;
        EXPECT_EQ(p.sld__numero_promediacoes.Max, 20000);
        // The rate may have been clamped to the new maximum, so the label is compared with the
        // text for the slider's current value instead of a fixed string.
        EXPECT_EQ(p.lbl__valor_frequencia, texto_rotulo_slider("sld__frequencia_estimulo",
                                                               p.sld__frequencia_estimulo.Value, g_ini, {}));
        EXPECT_EQ(p.sld__ciclos_tom.Max, ciclos_max);
    }
}

TEST_F(EditorPainel, EnvoltoriaMostraOuEscondeAsRampas)
{
    EditorExameRoteiro ed;
    abre(ed);
    auto& p = ed.p;
    // Walks the combo's own list, so an envelope added later is also expected to hide the ramp
    // frame unless it is "Trapezoidal".
    for (const QString& e : p.cbo__tom_envoltoria.itens) {
        p.definir_texto(p.cbo__tom_envoltoria, e);
        EXPECT_EQ(p.fra__tom_trapezoidal_Visible, e == "Trapezoidal") << e.toStdString();
    }
}

} // namespace
