// The peak analysis as the operator meets it in the acquisition window: a
// stored BERA trace with three waves, the analysis keys and their
// questions, the results table and the marks drawn, the criteria list, the
// report-texts key, the differences key and the saving of the table.
#include "janela_fixture.h"

#include "common/window_fit.h"

#include "acquisition/signal_encoding.h"
#include "acquisition/trace_load.h"
#include "acquisition_window/analise_janela.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "acquisition_window/picture_widget.h"
#include "acquisition_window/vistas_janela.h"
#include "acquisition_window/vista_janela_aquisicao.h"
#include "analysis/criteria_limits.h"
#include "config/typ_ini.h"
#include "display/digital_filter.h"
#include "display/linha_zero.h"
#include "platform/font_map.h"
#include "platform/picture_box.h"
#include "platform/vb_numbers.h"
#include "reports/frm__22_imprimir.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QSqlQuery>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace janela_teste;

namespace {

using testsupport::responde_menu;

// Every stored result of signal row `sinal`, slot by slot: judgement,
// latency, amplitudes and valley, one line each.
std::string resultados_gravados(int sinal)
{
    QStringList r;
    QSqlQuery q = testdb::run(QStringLiteral("SELECT Pico_analise, Analise, Latencia, Amplitude_resultante, "
                                             "Amplitude_pico, Latencia_vale, Amplitude_vale FROM "
                                             "Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=? "
                                             "ORDER BY Pico_analise"),
                              {sinal});
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < 7; ++i)
            campos << q.value(i).toString();
        r << campos.join(QLatin1Char(' '));
    }
    return r.join(QLatin1Char('\n')).toStdString();
}

// 500 samples over 10 ms (50 per ms): dips of 500 units at I 1.40 ms,
// III 3.80 ms and V 5.60 ms on the zero line 2047, each followed by a bump.
// `zero` is where the curve rests in the stored whole numbers: the storage
// adds the offset the curve was drawn at.
std::vector<int64_t> tres_ondas(int64_t zero = 2047)
{
    std::vector<int64_t> v(500, zero);
    for (int c : {70, 190, 280}) {
        for (int k = -4; k <= 4; ++k)
            v[size_t(c - 1 + k)] = zero - 500 + 125 * std::abs(k);
        for (int k = -4; k <= 4; ++k)
            v[size_t(c + 8 + k)] = zero + 250 - 62 * std::abs(k);
    }
    return v;
}

class AnaliseNaJanela : public JanelaFixture {
protected:
    void SetUp() override
    {
        JanelaFixture::SetUp();
        g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 1;
        g_ini.str_aquisicao_tipo_marcacao_analise = QStringLiteral("SIMBOLOGIA");
        for (int codigo : {1, 2})
            insere_tracado(codigo);
        antes_de_carregar = [this](frm__22_aquisicao& j) { analise = new AnaliseJanela(j); };
    }
    // A stored BERA trace at 110 dB on the right ear with the three waves
    // on both channels (configuration 100 + code, list row 10 + code).
    void insere_tracado(int codigo, int64_t zero_esquerdo = 2047, int64_t zero_direito = 2047,
                        bool com_offset = true)
    {
        QVariantList valores;
        const typ__configuracao_exame& e = g_ini_fabrica.exame[EXAME_BERA];
        QStringList nomes{QStringLiteral("Id_Configuracao_Exame"), QStringLiteral("Str_Tipo_Exame"),
                          QStringLiteral("str_ouvido"), QStringLiteral("Str_Tipo_de_Fone")};
        valores << 99 + codigo << QStringLiteral("Tracado") << QStringLiteral("Direito") << QStringLiteral("TDH-39");
        for (const campo_canal_exame& c : g_campos_canal_exame) {
            const QString coluna = QString::fromLatin1(c.coluna);
            if (nomes.contains(coluna, Qt::CaseInsensitive))
                continue;
            const QString v = (e.*c.membro)[1];
            nomes << coluna;
            valores << (v.isEmpty() ? QStringLiteral("---") : v);
        }
        auto define = [&](const char* coluna, const QVariant& v) {
            const int i = int(nomes.indexOf(QString::fromLatin1(coluna), 0));
            if (i >= 0)
                valores[i] = v;
            else {
                nomes << QString::fromLatin1(coluna);
                valores << v;
            }
        };
        define("Str_Estimulo", QStringLiteral("110"));
        define("Str_Janela_Temporal", QStringLiteral("10ms"));
        define("Str_Tipo_Estimulo", QStringLiteral("Click"));
        define("Str_Click_Polaridade", QStringLiteral("Alternada"));
        define("Str_Mascaramento", QStringLiteral("---"));
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        testdb::exec(QStringLiteral("INSERT INTO Configuracao_Exame (") + nomes.join(QLatin1Char(',')) +
                         QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                     valores);
        testdb::exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                                    "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, "
                                    "str_ouvido_visualizado, boo_checked_lista_exames, boo_filtro_digital, "
                                    "boo_linhas_comparacao, boo_mostrar_raro_frequente) "
                                    "VALUES (?, 1, 1, ?, ?, 1, 0, 'Ambos', ?, 0, 0, 0)"),
                     {9 + codigo, codigo, 99 + codigo, codigo == 1 ? -1 : 0});
        for (int canal : {1, 2})
            testdb::exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, "
                                        "Id_indice_lista_exames, Id_Canal, Str_Sinal_Aquisitado, "
                                        "Str_numero_de_bytes_amostra, Str_Estimulos_Gerados, Str_Estimulos_Promediados, "
                                        "Sng_Offset_Sinal, Str_Fundo_Escala_Sinal_Aquisitado, "
                                        "Str_Fundo_Escala_Visualizacao_Aquisicao) VALUES (?,?,?,?,'3','2000','2000',?,'1µV','1µV')"),
                         {10 * codigo + 10 + canal, 9 + codigo, canal,
                          sinal::codificar_3_bytes(tres_ondas(canal == 1 ? zero_esquerdo : zero_direito)),
                          com_offset ? (canal == 1 ? -1000.0 : 1000.0) : 0.0});
    }
    // Chooses trace 1 in the trace combo as the operator does.
    void escolhe_tracado_1()
    {
        QComboBox* c = janela->cbo__tracados;
        const int i = c->findText(QStringLiteral("1"));
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    QStringList textos(const platform::PictureBox& p) const
    {
        QStringList r;
        for (const platform::picture_op& op : p.journal())
            if (op.kind == platform::picture_op::text)
                r << op.str.trimmed();
        return r;
    }
    QPoint px(float x, float y) const
    {
        const platform::PictureBox& p = janela->pic__sinal->picture();
        return {int(std::lround(p.to_px_x(x))), int(std::lround(p.to_px_y(y)))};
    }
    // Analyses every trace through its key, answering its question.
    void analisa_todos()
    {
        prompts.answer_msgbox(platform::vbYes);
        clica(QStringLiteral("key_analise_todos"));
        QCoreApplication::processEvents();
    }
    // The right channel in analysis and the peak key of slot `pico`.
    void analisa_direito(int pico)
    {
        mostra_pagina_analise();
        if (!janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"))->isChecked())
            clica(QStringLiteral("key_esquerdo"), QStringLiteral("tlb__analise_Canal"));
        ASSERT_TRUE(janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"))->isChecked());
        clica(QStringLiteral("key_bera_%1").arg(pico), QStringLiteral("tlb__analise_picos"));
    }
    // One stored value of a result row of signal row `sinal`.
    QVariant resultado(int sinal, int slot, const char* coluna) const
    {
        return testdb::scalar(QStringLiteral("SELECT %1 FROM Consulta_Resultados_analise WHERE Id_Sinais_Aquisitados=? "
                                             "AND Pico_analise=?").arg(QLatin1String(coluna)),
                              {sinal, slot});
    }
    int circulos(const platform::PictureBox& p, int64_t cor) const
    {
        int n = 0;
        for (const platform::picture_op& op : p.journal())
            n += op.kind == platform::picture_op::circle && op.color == cor ? 1 : 0;
        return n;
    }
    std::string linhas_resultado(int sinal) const { return resultados_gravados(sinal); }
    // Trace 1 acquired again on the simulator (40 averages at `estimulo`
    // dB, replacing its stored signal), then every trace analysed.
    void adquire_e_analisa_tracado_1(int estimulo)
    {
        abre_janela();
        escolhe_tracado_1();
        ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=13"}));
        auto& p = janela->painel();
        p.definir_valor(p.sld__estimulo, estimulo);
        p.definir_valor(p.sld__numero_promediacoes, 40);
        prompts.answer_msgbox(platform::vbYes);  // replace the stored signal
        clica(QStringLiteral("key_iniciar"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
        analisa_todos();
    }
    // The results table as the window paints (and prints) it for trace `codigo`.
    std::string tabela_do_tracado(int codigo)
    {
        QComboBox* c = janela->cbo__tracados;
        c->setCurrentIndex(c->findText(QString::number(codigo)));
        QCoreApplication::processEvents();
        return textos(janela->pic__resultados->picture()).join(QLatin1Char('|')).toStdString();
    }
    AnaliseJanela* analise = nullptr;
};

// The program's own digital filter on the loaded copy, as the program
// installs it at start, for one test.
struct FiltroDoPrograma {
    FiltroDoPrograma() { gsub__instalar_filtro_digital(); }
    ~FiltroDoPrograma() { definir_filtro_digital({}); }
};

// Moves the stored samples of channel `canal` of list row `lista` by a whole
// number of units so that the channel rests (its median) at `repouso`, as a
// run whose curve stood there would have stored it.
void armazena_no_nivel(int lista, int canal, int64_t repouso)
{
    QSqlQuery q = testdb::run(QStringLiteral("SELECT Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra FROM "
                                             "Consulta_Sinais_aquisitados WHERE Id_indice_lista_exames=? AND Id_Canal=?"),
                              {lista, canal});
    ASSERT_TRUE(q.next());
    const std::vector<int32_t> v =
        sinal::decodificar(sinal::bytes_do_valor(q.value(0)), sinal::bytes_por_amostra(q.value(1)));
    ASSERT_FALSE(v.empty());
    matriz_amostras m;
    for (size_t i = 0; i < v.size(); ++i)
        m(uint8_t(canal), int(i) + 1) = float(v[i]);
    const int64_t passo =
        repouso - int64_t(std::floor(double(gfun__linha_zero_do_canal(m, uint8_t(canal), int16_t(v.size()))) + 0.5));
    std::vector<int64_t> novos;
    for (int32_t x : v)
        novos.push_back(int64_t(x) + passo);
    ASSERT_GE(*std::min_element(novos.begin(), novos.end()), 0) << repouso;
    testdb::exec(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Str_Sinal_Aquisitado=?, "
                                "Str_numero_de_bytes_amostra='3' WHERE Id_indice_lista_exames=? AND Id_Canal=?"),
                 {sinal::codificar_3_bytes(novos), lista, canal});
}

TEST_F(AnaliseNaJanela, AnalysingEveryTraceFillsTheTableAndMarksThePeaks)
{
    abre_janela();
    escolhe_tracado_1();
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_analise_todos"));
    QCoreApplication::processEvents();

    ASSERT_FALSE(prompts.message_texts().isEmpty());
    EXPECT_EQ(prompts.message_texts()[0],
              QStringLiteral("Analisar todos os traçados desta consulta, utilizando\r\n"
                             "o critério selecionado nas opções do programa:\r\n"
                             "Critério:[Quorvel-Pirov-Adultos]\r\nContinuar ?"));
    EXPECT_EQ(prompts.message_texts().size(), 1) << prompts.message_texts().join('\n').toStdString();
    // Stored: 14 rows per channel, the range the search chose on the trace's row.
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56);  // two traces
    const int faixa_110 = testdb::scalar(QStringLiteral("SELECT id_faixa FROM Criterio_Analise_Dados WHERE "
                                                        "id_criterio_analise=1 AND FaixaEstimulo='110-110'")).toInt();
    EXPECT_EQ(testdb::scalar(QStringLiteral("SELECT Id_faixa FROM Consulta_Lista_de_exames WHERE Id_Exame=1")).toInt(),
              faixa_110);
    for (int slot : {8, 9, 10})
        EXPECT_EQ(testdb::scalar(QStringLiteral("SELECT Analise FROM Consulta_Resultados_analise WHERE "
                                                "Id_Sinais_Aquisitados=21 AND Pico_analise=?"), {slot}).toInt(), 1)
            << slot;
    // The table shows the latencies of both ears; the marks stand on the curves.
    const QStringList t = textos(janela->pic__resultados->picture());
    EXPECT_EQ(t.value(0), QStringLiteral("Resultados BERA"));
    EXPECT_GE(t.count(QStringLiteral("1,40ms")), 2);
    EXPECT_GE(t.count(QStringLiteral("5,60ms")), 2);
    EXPECT_EQ(circulos(janela->pic__resultados->picture(), 0x008000), 6);  // I, III, V of both ears
    EXPECT_EQ(circulos(janela->pic__sinal->picture(), 0x008000), 6);
    EXPECT_TRUE(textos(janela->pic__sinal->picture()).contains(QStringLiteral("V")));
    // The list shows "---" again.
    EXPECT_EQ(janela->cbo__qualificacao->currentText(), QStringLiteral("---"));
    captura(QStringLiteral("analise_1280.png"));

    // Deleting the selected trace's results, after its question.
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_analise_apagar"));
    EXPECT_EQ(prompts.message_texts().last(), QStringLiteral("Tem certeza que deseja excluir as análises do traçado 1?"));
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 28);  // trace 2 keeps its rows
    EXPECT_EQ(circulos(janela->pic__resultados->picture(), 0x008000), 0);
    EXPECT_FALSE(textos(janela->pic__resultados->picture()).contains(QStringLiteral("1,40ms")));
}

// A new signal over an analysed trace: the old peaks go with the old
// signal, from the rows and from what the window draws and lists, and
// from the Start of the new run on they are neither drawn over the curve
// that grows epoch by epoch nor listed in the table beside it.
TEST_F(AnaliseNaJanela, AReplacedSignalIsShownWithoutTheOldSignalsPeaks)
{
    abre_janela();
    escolhe_tracado_1();
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_analise_todos"));
    QCoreApplication::processEvents();
    ASSERT_EQ(circulos(janela->pic__sinal->picture(), 0x008000), 6);
    ASSERT_TRUE(textos(janela->pic__resultados->picture()).contains(QStringLiteral("1,40ms")));
    ASSERT_EQ(g_ondas(1, 1).resultados_analise.Analise(1, 8), 1);

    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=13"}));
    auto& p = janela->painel();
    p.definir_valor(p.sld__estimulo, 80);
    p.definir_valor(p.sld__numero_promediacoes, 40);
    // The list already at the scale the run starts at, so that no change of
    // scale repaints the table either.
    const int escala = janela->cbo__amplitudes->findText(g_ini.exame[1].str_aquisicao_valor_escala_automatica);
    ASSERT_GE(escala, 0);
    janela->cbo__amplitudes->setCurrentIndex(escala);
    QCoreApplication::processEvents();
    ASSERT_TRUE(textos(janela->pic__resultados->picture()).contains(QStringLiteral("1,40ms")));
    // The table keeps its size through the Start (the layout may or may not
    // move it): what it shows during the run is what the run painted.
    janela->pic__resultados->setFixedSize(janela->pic__resultados->size());
    QCoreApplication::processEvents();
    const auto marcados = [](const typ__resultados_analise& r) {
        int n = 0;
        for (int canal : {1, 2})
            for (int slot = 0; slot < NUM_SLOTS_ANALISE; ++slot)
                n += r.Analise(canal, slot) != 0 || r.Latencia(canal, slot) != 0.f ? 1 : 0;
        return n;
    };
    // At every epoch: the results the painter reads for the shown trace,
    // the marks on the picture and the latencies in the table.
    QStringList durante;
    janela->controle().eventos.apos_epoca = [&](const auto&, const auto&) {
        durante << QStringLiteral("%1 %2 %3 %4")
                       .arg(marcados(g_ondas(1, 1).resultados_analise))
                       .arg(circulos(janela->pic__sinal->picture(), 0x008000))
                       .arg(textos(janela->pic__resultados->picture()).count(QStringLiteral("1,40ms")))
                       .arg(circulos(janela->pic__resultados->picture(), 0x008000));
    };
    prompts.clear();
    prompts.answer_msgbox(platform::vbYes);  // replace the stored signal
    clica(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.message_texts().size(), 1) << prompts.message_texts().join('\n').toStdString();
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    ASSERT_FALSE(durante.isEmpty());
    EXPECT_EQ(durante.join('|').toStdString(), QStringList(durante.size(), QStringLiteral("0 0 0 0")).join('|').toStdString());

    // Trace 2 keeps its rows; trace 1 has none, in the database and in memory.
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 28);
    EXPECT_EQ(marcados(g_ondas(1, 1).resultados_analise), 0);
    EXPECT_EQ(g_ondas(1, 2).resultados_analise.Analise(1, 8), 1);
    // The new curve carries no old mark, and the table no old latency.
    EXPECT_EQ(circulos(janela->pic__sinal->picture(), 0x008000), 0);
    EXPECT_FALSE(textos(janela->pic__resultados->picture()).contains(QStringLiteral("1,40ms")));
    EXPECT_EQ(circulos(janela->pic__resultados->picture(), 0x008000), 0);
}

TEST_F(AnaliseNaJanela, TheCriterionChosenInTheListIsWhatTheTraceStores)
{
    // A criterion whose id needs five digits, with the adult 110 dB range.
    testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (12345, 'Cinco', 1)"));
    testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo, "
                                "str_tipo_estimulo) VALUES (900, 12345, '110-110', 'Click')"));
    testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1, "
                                "Pico_2, Pico_3, Pico_4, Pico_5, Pico_6, Pico_7, Pico_8) SELECT 9000 + Tipo_dado, 900, "
                                "Tipo_dado, Pico_1, Pico_2, Pico_3, Pico_4, Pico_5, Pico_6, Pico_7, Pico_8 FROM "
                                "Criterio_Analise_Dados_Picos WHERE id_faixa = (SELECT id_faixa FROM Criterio_Analise_Dados "
                                "WHERE id_criterio_analise=1 AND FaixaEstimulo='110-110')"));
    abre_janela();
    escolhe_tracado_1();
    QComboBox* c = janela->cbo__qualificacao;
    ASSERT_TRUE(c->isEnabled());
    const int i = c->findData(12345);
    ASSERT_GE(i, 0);
    EXPECT_EQ(c->itemText(i), QStringLiteral("Cinco - [12345]"));
    c->setCurrentIndex(i);
    // No: nothing changes.
    prompts.answer_msgbox(platform::vbNo);
    QTest::mouseClick(janela->cmd__ok_analisar, Qt::LeftButton);
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 0);
    EXPECT_EQ(g_ondas(1, 1).resultados_analise.id_criterio_analise, 1);
    c->setCurrentIndex(c->findData(12345));
    prompts.answer_msgbox(platform::vbYes);
    QTest::mouseClick(janela->cmd__ok_analisar, Qt::LeftButton);
    EXPECT_TRUE(prompts.message_texts().last().startsWith(QStringLiteral("Você está prestes a analisar o Traçado 1")))
        << prompts.message_texts().join('\n').toStdString();
    EXPECT_EQ(g_ondas(1, 1).resultados_analise.id_criterio_analise, 12345);
    EXPECT_EQ(g_ondas(1, 1).resultados_analise.id_faixa, 900);
    EXPECT_EQ(testdb::scalar(QStringLiteral("SELECT Id_Criterio_Analise FROM Consulta_Lista_de_exames WHERE Id_Exame=1")).toInt(),
              12345);
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 28);
}

TEST_F(AnaliseNaJanela, ReportTextsDifferencesAndTheTablePicture)
{
    abre_janela();
    escolhe_tracado_1();
    // The report-texts key opens its dialog modally, titled with the exam type.
    QString titulo;
    prompts.on_modal([&](QDialog* d) {
        titulo = d->windowTitle();
        return int(QDialog::Rejected);
    });
    ASSERT_NE(analise->tlb__laudo, nullptr);
    clica(QStringLiteral("key_laudo"), QStringLiteral("tlb__laudo"));
    EXPECT_EQ(titulo, QStringLiteral("Aquisição - Laudo Exame: BERA"));
    // The differences key opens the differences window.
    QString classe;
    prompts.on_modal([&](QDialog* d) {
        classe = QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    clica(QStringLiteral("key_bera_analise_diferencas"));
    EXPECT_TRUE(classe.endsWith(QStringLiteral("frm__22_aquisicao_diferencas"))) << classe.toStdString();

    // Saving the results picture: the proposed name, Cancel writes nothing.
    g_ini.str_path_banco_dados = dir.path();
    const QString nome = QStringLiteral("img_tab_") + QDate::currentDate().toString(QStringLiteral("ddMMyy")) +
                         QStringLiteral(".bmp");
    prompts.answer_file(QString());
    analise->salva_figura_tabela();
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(nome)));
    const QString escolhido = QDir(dir.path()).filePath(QStringLiteral("tabela.bmp"));
    prompts.answer_file(escolhido);
    analise->salva_figura_tabela();
    QImage lida(escolhido);
    EXPECT_EQ(lida.size(), janela->pic__resultados->picture().image().size());
}

TEST_F(AnaliseNaJanela, TheSumOfTheCheckedTracesBecomesANewStoredTrace)
{
    abre_janela();
    escolhe_tracado_1();
    ASSERT_EQ(janela->lsv__exames->topLevelItemCount(), 2);
    janela->lsv__exames->topLevelItem(1)->setCheckState(0, Qt::Checked);
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_soma"), QStringLiteral("tlb__operacao"));
    EXPECT_EQ(prompts.message_texts().value(0),
              QStringLiteral("Esta operação criará um novo traçado com a SOMA dos traçados selecionados.  Continuar ?"));
    EXPECT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("3"));
    const int lista = testdb::scalar(QStringLiteral("SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames "
                                                    "WHERE Id_Exame=3 AND Id_Tipo_Exame=1")).toInt();
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Sinais_aquisitados"), QStringLiteral("Id_indice_lista_exames=?"),
                            {lista}),
              2);
    EXPECT_EQ(testdb::scalar(QStringLiteral("SELECT Str_Click_Polaridade FROM Configuracao_Exame c JOIN "
                                            "Consulta_Lista_de_exames l ON l.Id_Configuracao_Exame=c.Id_Configuracao_Exame "
                                            "WHERE l.Id_indice_lista_exames=?"), {lista}).toString(),
              QStringLiteral("01A+02A"));
    // Listed and checked.
    ASSERT_EQ(janela->lsv__exames->topLevelItemCount(), 3);
    EXPECT_EQ(janela->lsv__exames->topLevelItem(2)->checkState(0), Qt::Checked);
    // A subtraction of one checked trace alone is refused.
    for (int i = 0; i < 3; ++i)
        janela->lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_subtracao"), QStringLiteral("tlb__operacao"));
    EXPECT_EQ(prompts.message_texts().last(),
              QStringLiteral("Para realizar a operação é necessário ter mais de um traçado selecionado."));
    EXPECT_EQ(janela->cbo__tracados->count(), 3);
}

// A new trace whose samples cannot be stored does not stay half made: no
// list row without signal rows, no record that says it has a signal, and
// the list and combo as they were.
TEST_F(AnaliseNaJanela, ASumThatCannotBeStoredLeavesNoHalfMadeTrace)
{
    abre_janela();
    escolhe_tracado_1();
    janela->lsv__exames->topLevelItem(1)->setCheckState(0, Qt::Checked);
    testdb::exec(QStringLiteral("CREATE TRIGGER disco_cheio BEFORE INSERT ON Consulta_Sinais_aquisitados "
                                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_soma"), QStringLiteral("tlb__operacao"));
    // The failure is told once, under the command's name.
    ASSERT_EQ(prompts.message_texts().size(), 2) << prompts.message_texts().join('\n').toStdString();
    EXPECT_TRUE(prompts.message_texts()[1].contains(QStringLiteral("[tlb__operacao_ButtonClick]")));
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_Exame=3")), 0);
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Lista_de_exames")), 2);
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Sinais_aquisitados")), 4);
    EXPECT_EQ(testdb::count(QStringLiteral("Configuracao_Exame")), 2);
    EXPECT_FALSE(g_ondas(1, 3).boo_possui_sinal);
    EXPECT_EQ(janela->cbo__tracados->count(), 2);
    EXPECT_EQ(janela->cbo__tracados->findText(QStringLiteral("3")), -1);
    EXPECT_EQ(janela->lsv__exames->topLevelItemCount(), 2);

    // With the store back, the same sum takes code 3 and is whole.
    testdb::exec(QStringLiteral("DROP TRIGGER disco_cheio"));
    escolhe_tracado_1();
    janela->lsv__exames->topLevelItem(1)->setCheckState(0, Qt::Checked);
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_soma"), QStringLiteral("tlb__operacao"));
    EXPECT_EQ(janela->cbo__tracados->currentText(), QStringLiteral("3"));
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Sinais_aquisitados")), 6);
    EXPECT_TRUE(g_ondas(1, 3).boo_possui_sinal);
}

TEST_F(AnaliseNaJanela, ManualControlsChooseChannelPeakAndMeasure)
{
    abre_janela();
    escolhe_tracado_1();
    ASSERT_NE(analise->tlb__analise_Canal, nullptr);
    QAction* esquerdo = janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_esquerdo"));
    QAction* direito = janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"));
    ASSERT_TRUE(esquerdo && direito);
    EXPECT_TRUE(esquerdo->isChecked());
    EXPECT_FALSE(direito->isChecked());
    EXPECT_EQ(analise->lbl__analise_medida_informacao->text(),
              QStringLiteral("Marque no traçado com o botão esquerdo do mouse a análise."));
    // Opening the tab follows the stimulated ear; clicking the pressed
    // channel moves the analysis to the other one.
    mostra_pagina_analise();
    QAction* pressionado = esquerdo->isChecked() ? esquerdo : direito;
    QAction* outro = pressionado == esquerdo ? direito : esquerdo;
    EXPECT_FALSE(outro->isChecked());
    clica(pressionado->objectName(), QStringLiteral("tlb__analise_Canal"));
    EXPECT_FALSE(pressionado->isChecked());
    EXPECT_TRUE(outro->isChecked());
    clica(pressionado->objectName(), QStringLiteral("tlb__analise_Canal"));
    EXPECT_TRUE(pressionado->isChecked());
    EXPECT_FALSE(outro->isChecked());
    // A peak key: the peak in analysis, the measure key disabled until a marking.
    clica(QStringLiteral("key_bera_5"), QStringLiteral("tlb__analise_picos"));
    EXPECT_EQ(analise->fun__retorna_pico_em_analise(), 5);
    EXPECT_TRUE(janela->tecla(QStringLiteral("tlb__analise_picos"), QStringLiteral("key_bera_5"))->isChecked());
    EXPECT_FALSE(janela->tecla(QStringLiteral("tlb__analise_picos"), QStringLiteral("key_bera_1"))->isChecked());
    EXPECT_FALSE(janela->tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))->isEnabled());
    clica(QStringLiteral("key_bera_8"), QStringLiteral("tlb__analise_picos"));
    EXPECT_EQ(analise->fun__retorna_pico_em_analise(), 8);
}

// How the results table's texts come out on screen: the smallest pixel
// size and digit height any of them is painted at, the texts that run past
// the rule or frame to their right, and whatever is painted past the
// picture's own edges.
struct LeituraTabela {
    int menor_pixels = 1000;
    int menor_altura_algarismo = 1000;
    QStringList transbordam;
    QStringList fora_da_figura;
    int textos = 0;
    int mais_estreita = 100;  // the narrowest letters, in percent of the face's width
    int numero_mais_estreito = 100;  // the same, of the measured values
    double direita_quadro = 0;  // the frame's right side, in the picture's units
};

LeituraTabela le_tabela(const platform::PictureBox& p)
{
    LeituraTabela r;
    const auto& j = p.journal();
    const double largura = p.width_px(), altura = p.height_px();
    for (const platform::picture_op& op : j)
        if (op.kind == platform::picture_op::box)
            r.direita_quadro = std::max({r.direita_quadro, op.x1, op.x2});
    for (const platform::picture_op& op : j) {
        // A rule is painted with its pen's width about its line.
        if (op.kind == platform::picture_op::line || op.kind == platform::picture_op::box) {
            const double meia_pena = op.draw_width > 1 ? op.draw_width / 2.0 : 0.5;
            const double direita = std::max(p.to_px_x(op.x1), p.to_px_x(op.x2)) + meia_pena;
            const double baixo = std::max(p.to_px_y(op.y1), p.to_px_y(op.y2)) + meia_pena;
            if (direita > largura + 0.01 || baixo > altura + 0.01)
                r.fora_da_figura << QStringLiteral("rule to %1,%2").arg(direita).arg(baixo);
        }
        if (op.kind != platform::picture_op::text || op.str.trimmed().isEmpty())
            continue;
        ++r.textos;
        // As the picture paints it: points at 96 dpi, one image pixel per pixel.
        QFont f(platform::font_family(op.font_name));
        f.setPixelSize(std::max(1, int(std::lround(op.font_size * 96.0 / 72.0))));
        f.setBold(op.font_bold);
        if (op.font_stretch != 100)
            f.setStretch(op.font_stretch);
        r.mais_estreita = std::min(r.mais_estreita, op.font_stretch);
        // A value ("312,44ms", "-12,34uV", "1,97"), not a label that holds
        // a figure ("N2-P300", known as a name even slightly narrowed).
        if (op.str.contains(QRegularExpression(QStringLiteral("^\\s*-?[0-9]"))))
            r.numero_mais_estreito = std::min(r.numero_mais_estreito, op.font_stretch);
        const QFontMetricsF fm(f);
        r.menor_pixels = std::min(r.menor_pixels, f.pixelSize());
        r.menor_altura_algarismo = std::min(r.menor_altura_algarismo, int(std::lround(fm.tightBoundingRect(QStringLiteral("0")).height())));
        // The nearest rule of the text's row to its right (white rules join
        // merged cells and bound nothing), else the frame.
        double limite = r.direita_quadro;
        const double meio = op.y1 + 20;
        for (const platform::picture_op& l : j)
            if (l.kind == platform::picture_op::line && l.x1 == l.x2 && l.color != 0xFFFFFF && l.x1 > op.x1
                && std::min(l.y1, l.y2) <= meio && std::max(l.y1, l.y2) >= meio)
                limite = std::min(limite, l.x1);
        QString visivel = op.str;
        while (!visivel.isEmpty() && visivel.back().isSpace())
            visivel.chop(1);
        const double fim = p.to_px_x(op.x1) + fm.horizontalAdvance(visivel);
        if (fim > p.to_px_x(limite) + 0.5)
            r.transbordam << QStringLiteral("%1 (%2 > %3)").arg(op.str).arg(fim).arg(p.to_px_x(limite));
        // Letters and figures down to their baseline (the descent of the
        // last row may touch the frame).
        const double baixo = p.to_px_y(op.y1) + fm.ascent();
        if (fim > largura || baixo > altura)
            r.fora_da_figura << QStringLiteral("\"%1\" to %2,%3").arg(op.str).arg(fim).arg(baixo);
    }
    return r;
}

// The clear pixels between each text's ink and the nearest rule on either
// side across its row, as the picture paints them: the text alone, and the
// cells' upright rules and the frame's sides alone (in the frame's colour:
// the white rules joining merged cells bound nothing), each painted in its
// own entry's scale into a blank picture of the same size, so that
// rounding, hinting and the pen's width count as they do on screen. A rule
// through the ink counts -1. The "An" titles fill their two-character
// columns by the table's own design, and are not read.
struct FolgaTexto {
    QString texto;
    int esquerda = 0, direita = 0;
};

void pinta_so(platform::PictureBox& so, const platform::picture_op& op)
{
    so.Scale(op.scale_left, op.scale_top, op.scale_left + op.scale_width, op.scale_top + op.scale_height);
    so.setDrawWidth(op.draw_width);
    so.setDrawStyle(platform::vbSolid);
    switch (op.kind) {
    case platform::picture_op::line: so.Line(op.x1, op.y1, op.x2, op.y2, 0); break;
    case platform::picture_op::box:
        so.setFillStyle(platform::vbFSTransparent);
        so.LineBox(op.x1, op.y1, op.x2, op.y2, 0);
        break;
    case platform::picture_op::text:
        so.setFontName(op.font_name);
        so.setFontSize(op.font_size);
        so.setFontBold(op.font_bold);
        so.setFontStretch(op.font_stretch);
        so.setForeColor(0);
        so.setCurrentX(op.x1);
        so.setCurrentY(op.y1);
        so.PrintSameLine(op.str);
        break;
    default: break;
    }
}

// Inked pixels of a picture painted in black on white.
struct Tinta {
    QImage img;
    bool operator()(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.pixel(x, y) != qRgb(255, 255, 255);
    }
};

std::vector<FolgaTexto> folgas_dos_textos(const platform::PictureBox& p)
{
    const int w = p.width_px(), h = p.height_px();
    int64_t cor_regras = -1;
    for (const platform::picture_op& op : p.journal())
        if (op.kind == platform::picture_op::box)
            cor_regras = op.color;
    // The frame is painted as a box; its sides are the columns it inks
    // halfway down, from its top to its bottom.
    platform::PictureBox em_pe(w, h), quadro(w, h);
    for (platform::PictureBox* b : {&em_pe, &quadro})
        b->setBackColor(0xFFFFFF);
    for (const platform::picture_op& op : p.journal())
        if (op.color == cor_regras && op.kind == platform::picture_op::line && op.x1 == op.x2)
            pinta_so(em_pe, op);
        else if (op.color == cor_regras && op.kind == platform::picture_op::box)
            pinta_so(quadro, op);
    const Tinta linha_em_pe{em_pe.image()}, borda{quadro.image()};
    int cima = h, baixo = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (borda(x, y))
                cima = std::min(cima, y), baixo = std::max(baixo, y);
    const int meio = (cima + baixo) / 2;
    auto regra = [&](int x, int y) { return linha_em_pe(x, y) || (y >= cima && y <= baixo && borda(x, meio)); };
    std::vector<FolgaTexto> folgas;
    for (const platform::picture_op& op : p.journal()) {
        if (op.kind != platform::picture_op::text || op.str.trimmed().isEmpty() || op.str.trimmed() == QLatin1String("An"))
            continue;
        platform::PictureBox so(w, h);
        so.setBackColor(0xFFFFFF);
        pinta_so(so, op);
        const Tinta texto{so.image()};
        int a = w, b = -1, topo = h, fundo = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (texto(x, y))
                    a = std::min(a, x), b = std::max(b, x), topo = std::min(topo, y), fundo = std::max(fundo, y);
        if (b < 0)
            continue;
        FolgaTexto f{op.str, a, w - 1 - b};
        for (int y = topo; y <= fundo; ++y)
            for (int x = 0; x < w; ++x)
                if (regra(x, y)) {
                    if (x < a)
                        f.esquerda = std::min(f.esquerda, a - 1 - x);
                    else if (x > b)
                        f.direita = std::min(f.direita, x - b - 1);
                    else
                        f.esquerda = f.direita = -1;
                }
        folgas.push_back(f);
    }
    return folgas;
}

// The share of the frame's right side, from the title's rule down, that
// shows in the painted picture in the rules' colour.
double lado_direito_visivel(const platform::PictureBox& p, double direita_quadro)
{
    const QImage img = p.image();
    double topo = 1e9, fundo = 0;
    for (const platform::picture_op& op : p.journal())
        if (op.kind == platform::picture_op::box) {
            topo = std::min({topo, op.y1, op.y2});
            fundo = std::max({fundo, op.y1, op.y2});
        }
    const int x = int(std::lround(p.to_px_x(direita_quadro)));
    const int y0 = int(std::lround(p.to_px_y(topo))) + 2, y1 = int(std::lround(p.to_px_y(fundo))) - 2;
    if (y1 <= y0)
        return 0;
    int vistos = 0;
    for (int y = y0; y <= y1; ++y) {
        bool visto = false;
        for (int dx = -1; dx <= 1; ++dx)
            visto = visto || (x + dx >= 0 && x + dx < img.width() && img.pixelColor(x + dx, y) == QColor(0, 0, 128));
        vistos += visto ? 1 : 0;
    }
    return double(vistos) / double(y1 - y0 + 1);
}

// At the 800 layout the results picture is narrow (the picture's design
// width 3550 twips against 5235 at 1024): the table keeps its own narrow
// font, 7 points, and its figures stay readable; every text ends before
// the rule or frame on its right, its ink stands at least a clear pixel
// from the rules on both sides (a name against the frame, "I-III", reads
// "FIII"), and the whole table, its frame included, lies inside the
// picture. The 1280 layout is the control (Courier New 8
// on the wider picture). Every exam type with a table: BERA on its two
// analysed traces, the others on values as wide as their latencies and
// amplitudes come (three-figure latencies of the late responses).
TEST_F(AnaliseNaJanela, AtTheNarrowLayoutTheTableStillFits)
{
    struct Layout {
        int largura;
        const char* fonte;
        int pixels;  // the layout's points at 96 dpi
    } layouts[] = {{800, "Smallfonts", 9}, {1280, "Courier New", 11}};
    struct Tipo {
        uint8_t tipo;
        float latencia;   // ms
        float amplitude;  // µV
        const char* titulo;
    } tipos[] = {{EXAME_BERA, 0, 0, "Resultados BERA"},
                 {EXAME_MLR, 52.41f, -12.34f, "Resultados MLR"},
                 {EXAME_LLR, 245.63f, -12.34f, "Resultados LLR"},
                 {EXAME_P300, 312.44f, -12.34f, "Resultados P300 (Resultante)"},
                 {EXAME_MMN, 182.27f, -12.34f, "Resultados MMN (Resultante)"},
                 {EXAME_ECOCHG, 2.14f, -1.25f, "Resultados ECOCHG"},
                 {EXAME_VEMP, 23.40f, -12.34f, "Resultados VEMP"}};
    for (const Layout& l : layouts)
        for (const Tipo& c : tipos) {
            SCOPED_TRACE(testing::Message() << l.largura << " " << c.titulo);
            abre_janela(l.largura);
            if (c.tipo == EXAME_BERA) {
                escolhe_tracado_1();
                prompts.answer_msgbox(platform::vbYes);
                clica(QStringLiteral("key_analise_todos"));
                EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56);
            } else {
                // Results of both ears on every row of the type's first
                // trace, then the type's tab as the operator opens it.
                ASSERT_GE(g_ondas.tipo_final(), int(c.tipo));
                typ__resultados_analise& r = g_ondas(c.tipo, 1).resultados_analise;
                for (int canal = 1; canal <= 6; ++canal)
                    for (int s = 1; s <= 20; ++s) {
                        r.Latencia(canal, s) = c.latencia;
                        r.Amplitude_resultante(canal, s) = c.amplitude;
                        r.Analise(canal, s) = 1;
                    }
                clica_aba(c.tipo - 1);
                QCoreApplication::processEvents();
                ASSERT_EQ(g_tipo_exame, c.tipo);
                // The analysis page, as the operator reads the table (its
                // narrower peak keys leave the results column less room).
                mostra_pagina_analise();
                QCoreApplication::processEvents();
            }
            const platform::PictureBox& p = janela->pic__resultados->picture();
            EXPECT_EQ(p.width_px() * 15 <= 5000, l.largura == 800) << p.width_px();
            bool fonte = false;
            for (const platform::picture_op& op : p.journal())
                fonte = fonte || (op.kind == platform::picture_op::text && op.font_name == QString::fromLatin1(l.fonte));
            EXPECT_TRUE(fonte);
            const QStringList t = textos(p);
            ASSERT_EQ(t.value(0), QString::fromUtf8(c.titulo));
            ASSERT_TRUE(t.contains(c.tipo == EXAME_BERA ? QStringLiteral("1,40ms")
                                                        : vb::Format(double(c.latencia), QStringLiteral("0.00")) +
                                                              QStringLiteral("ms")))
                << t.join(QLatin1Char('|')).toStdString();
            const LeituraTabela m = le_tabela(p);
            EXPECT_GE(m.textos, c.tipo == EXAME_MMN || c.tipo == EXAME_VEMP ? 12 : 30);
            EXPECT_GE(m.menor_pixels, l.pixels);
            EXPECT_GE(m.menor_altura_algarismo, 6) << "figures a few pixels high are misread";
            EXPECT_TRUE(m.transbordam.isEmpty()) << m.transbordam.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(m.fora_da_figura.isEmpty()) << p.width_px() << "x" << p.height_px() << ": "
                                                    << m.fora_da_figura.join(QStringLiteral(" | ")).toStdString();
            EXPECT_GE(lado_direito_visivel(p, m.direita_quadro), 0.9) << "the frame's right side";
            QStringList rentes;
            for (const FolgaTexto& f : folgas_dos_textos(p))
                if (std::min(f.esquerda, f.direita) < 1)
                    rentes << QStringLiteral("\"%1\": %2 px clear left, %3 right").arg(f.texto).arg(f.esquerda).arg(f.direita);
            EXPECT_TRUE(rentes.isEmpty()) << p.width_px() << "x" << p.height_px() << ":\n"
                                          << rentes.join(QLatin1Char('\n')).toStdString();
            EXPECT_GE(m.mais_estreita, 60) << "letters squeezed past reading";
            EXPECT_EQ(m.numero_mais_estreito, 100) << "figures drawn narrower than their face";
            captura(QStringLiteral("analise_%1_%2.png").arg(l.largura).arg(c.tipo));
            janela.reset();
            testdb::exec(QStringLiteral("DELETE FROM Consulta_Resultados_analise"));
        }
}

} // namespace

TEST_F(AnaliseNaJanela, TheDeleteCommandRemovesThePeakMarkedOnTheChosenChannel)
{
    abre_janela();
    escolhe_tracado_1();
    prompts.answer_msgbox(platform::vbYes);
    clica(QStringLiteral("key_analise_todos"));
    ASSERT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56);
    auto linhas = [](int sinal, int pico) {
        return testdb::scalar(QStringLiteral("SELECT COUNT(*) FROM Consulta_Resultados_analise WHERE "
                                             "Id_Sinais_Aquisitados=%1 AND Pico_analise=%2")
                                  .arg(sinal)
                                  .arg(pico))
            .toInt();
    };
    // The right channel (signal 22 of trace 1) and wave V.
    mostra_pagina_analise();
    if (!janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"))->isChecked())
        clica(QStringLiteral("key_esquerdo"), QStringLiteral("tlb__analise_Canal"));
    clica(QStringLiteral("key_bera_5"), QStringLiteral("tlb__analise_picos"));
    menu_analise_da_janela(*janela, QStringLiteral("mnu__analise_avaliacao_manual_excluir_esquerdo"));
    EXPECT_EQ(linhas(22, 5), 0);
    EXPECT_EQ(linhas(21, 5), 1);
    EXPECT_EQ(linhas(22, 1), 1);
    EXPECT_EQ(linhas(32, 5), 1);  // trace 2 untouched
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 55);
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).resultados_analise.Analise(2, 5), 0);
    // Back on the left channel, wave I.
    clica(QStringLiteral("key_direito"), QStringLiteral("tlb__analise_Canal"));
    clica(QStringLiteral("key_bera_1"), QStringLiteral("tlb__analise_picos"));
    menu_analise_da_janela(*janela, QStringLiteral("mnu__analise_avaliacao_manual_excluir_esquerdo"));
    EXPECT_EQ(linhas(21, 1), 0);
    EXPECT_EQ(linhas(22, 1), 1);
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 54);
}

TEST_F(AnaliseNaJanela, TheAnalysisTabFollowsTheStimulatedEarAndTheKeysWriteTheirHints)
{
    QStringList dicas;
    antes_de_carregar = [this, &dicas](frm__22_aquisicao& j) {
        j.ganchos().escrever_dica = [&dicas](const QString& t) { dicas << t; };
        analise = new AnaliseJanela(j);
    };
    abre_janela();
    escolhe_tracado_1();
    auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("sst__configuracao_exame"));
    ASSERT_NE(abas, nullptr);
    QAction* esquerdo = janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_esquerdo"));
    QAction* direito = janela->tecla(QStringLiteral("tlb__analise_Canal"), QStringLiteral("key_direito"));
    QAction* estimula_e = janela->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"));
    QAction* estimula_d = janela->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"));
    ASSERT_TRUE(esquerdo && direito && estimula_e && estimula_d);
    struct caso {
        bool e, d, esperado_e, esperado_d;
    };
    for (const caso& c : {caso{false, true, false, true}, caso{true, false, true, false}, caso{true, true, true, false},
                          caso{false, false, true, false}}) {
        abas->setCurrentIndex(0);
        estimula_e->setChecked(c.e);
        estimula_d->setChecked(c.d);
        abas->setCurrentIndex(3);
        EXPECT_EQ(esquerdo->isChecked(), c.esperado_e) << c.e << c.d;
        EXPECT_EQ(direito->isChecked(), c.esperado_d) << c.e << c.d;
    }
    // A channel chosen from the stimulated ear is what a peak click keeps.
    abas->setCurrentIndex(0);
    estimula_e->setChecked(false);
    estimula_d->setChecked(true);
    abas->setCurrentIndex(3);
    clica(QStringLiteral("key_bera_3"), QStringLiteral("tlb__analise_picos"));
    EXPECT_TRUE(direito->isChecked());
    EXPECT_FALSE(esquerdo->isChecked());

    // The clicks above moved the pointer over the main toolbar, whose keys
    // write their own sentences: only the hovers below are checked.
    QCoreApplication::processEvents();
    dicas.clear();
    direito->hover();
    janela->tecla(QStringLiteral("tlb__laudo"), QStringLiteral("key_laudo"))->hover();
    janela->tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"))->hover();
    janela->tecla(QStringLiteral("tlb__analise_picos"), QStringLiteral("key_bera_3"))->hover();
    EXPECT_EQ(dicas, (QStringList{QStringLiteral("Seleciona a orelha direita para aplicar o estímulo."),
                                  QStringLiteral("Realiza anotações no laudo do exame selecionado"),
                                  QStringLiteral("Marcar o Pico selecionado no traçado"), QStringLiteral("Pico III")}));
}

TEST_F(AnaliseNaJanela, TheResultsPopUpIsTheMainWindowsAnalysisMenuWithOnlyTheTableSave)
{
    QMenu principal;
    principal.setObjectName(QStringLiteral("mnu__analise_analisar"));
    QStringList nomes{QStringLiteral("mnu__analise_avaliacao_manual_excluir_esquerdo"),
                      QStringLiteral("mnu__analise_normal"),
                      QStringLiteral("mnu__analise_alterado"),
                      QStringLiteral("mnu__analise_cancela_marcacao"),
                      QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao"),
                      QStringLiteral("mnu__analise_arquivo_salvar_figura_tabela")};
    for (const QString& n : nomes)
        principal.addAction(n)->setObjectName(n);
    antes_de_carregar = [this, &principal](frm__22_aquisicao& j) {
        analise = new AnaliseJanela(j);
        analise->menu_analisar = [&principal] { return &principal; };
    };
    abre_janela();
    escolhe_tracado_1();
    QStringList visiveis;
    QTimer::singleShot(0, &principal, [&] {
        for (QAction* a : principal.actions())
            if (a->isVisible())
                visiveis << a->objectName();
        principal.close();
    });
    QTest::mouseClick(janela->pic__resultados, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(visiveis, QStringList{QStringLiteral("mnu__analise_arquivo_salvar_figura_tabela")});
    // Shared with the menu bar: every item shows there again.
    for (QAction* a : principal.actions())
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
}

namespace {

// The visible keys of every toolbar of the window that a folded overflow
// arrow would hide, one line each ("tlb__analise_picos:key_bera_7").
QStringList teclas_fora_da_tela(frm__22_aquisicao& janela)
{
    QCoreApplication::processEvents();
    QStringList r;
    for (QToolBar* barra : janela.findChildren<QToolBar*>()) {
        if (!barra->isVisible())
            continue;
        for (QAction* a : barra->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            QWidget* w = barra->widgetForAction(a);
            if (!w || !w->isVisible())
                r << barra->objectName() + QLatin1Char(':') + a->objectName();
        }
    }
    // Tabs folded behind a tab bar's scroll arrows are as hidden as keys.
    for (QTabBar* abas : janela.findChildren<QTabBar*>()) {
        if (!abas->isVisible())
            continue;
        bool setas = false;
        for (QToolButton* seta : abas->findChildren<QToolButton*>())
            setas = setas || seta->isVisible();
        for (int i = 0; i < abas->count(); ++i)
            if (abas->isTabVisible(i) && (setas || !abas->rect().contains(abas->tabRect(i))))
                r << abas->objectName() + QLatin1Char(':') + abas->tabText(i);
    }
    return r;
}

class TeclasNaTela : public AnaliseNaJanela, public ::testing::WithParamInterface<int> {};

TEST_P(TeclasNaTela, EveryPeakKeyOfEveryExamTypeIsOnScreen)
{
    const int largura = GetParam();
    abre_janela(largura);
    escolhe_tracado_1();
    mostra_pagina_analise();
    const QSize tela = largura >= 1024 ? testsupport::kScreen1024 : testsupport::kScreen800;
    testsupport::expect_window_fits(janela.get(), tela, QStringLiteral("BERA, analysis page"));
    // Every evoked-potential exam type in turn, its own peak keys shown.
    for (int aba = 0; aba < janela->sst__tipos_exames->count(); ++aba) {
        if (aba > 0) {
            clica_aba(aba);
            mostra_pagina_analise();
        }
        if (g_tipo_exame == 9)
            continue;
        QStringList visiveis;
        for (QAction* a : janela->tlb__analise_picos->actions())
            if (a->isVisible())
                visiveis << a->text();
        EXPECT_FALSE(visiveis.isEmpty()) << "exam type " << int(g_tipo_exame);
        EXPECT_EQ(teclas_fora_da_tela(*janela).join(' ').toStdString(), "")
            << "exam type " << int(g_tipo_exame) << " keys " << visiveis.join(' ').toStdString();
        testsupport::expect_window_fits(janela.get(), tela,
                                        QStringLiteral("analysis page of exam type %1").arg(g_tipo_exame));
    }
}

INSTANTIATE_TEST_SUITE_P(Larguras, TeclasNaTela, ::testing::Values(1280, 800));

// Deleting one wave of the right channel takes every interval and amplitude
// relation made of it from the stored rows and the table, and they stay
// away after the consultation is opened again.
TEST_F(AnaliseNaJanela, DeletingOnePeakTakesItsIntervalsAlong)
{
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    auto tabela = [this] { return textos(janela->pic__resultados->picture()); };
    // I-III 2,40, I-V 4,20, III-V 1,80 and V/I 1,00 on both ears.
    for (const char* v : {"2,40ms", "4,20ms", "1,80ms", "1,00"})
        ASSERT_EQ(tabela().count(QString::fromLatin1(v)), 2) << v;
    ASSERT_NO_FATAL_FAILURE(analisa_direito(1));
    responde_menu(QStringLiteral("Canal Direito -Excluir Analise Pico"));
    QTest::mouseClick(janela->pic__sinal, Qt::RightButton, {}, px(500, 2000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.message_texts().size() == 1) << prompts.message_texts().join('\n').toStdString();

    auto confere = [&](const char* quando) {
        // Signal row 22 is trace 1's right channel.
        EXPECT_FALSE(resultado(22, 1, "Latencia").isValid()) << quando;
        for (int slot : {8, 9}) {
            EXPECT_EQ(resultado(22, slot, "Latencia").toDouble(), 0.0) << quando << " " << slot;
            EXPECT_EQ(resultado(22, slot, "Analise").toInt(), 0) << quando << " " << slot;
        }
        for (int slot : {11, 12, 14})
            EXPECT_EQ(resultado(22, slot, "Amplitude_resultante").toDouble(), 0.0) << quando << " " << slot;
        EXPECT_NEAR(resultado(22, 10, "Latencia").toDouble(), 1.8, 1e-5) << quando;
        EXPECT_NEAR(resultado(21, 8, "Latencia").toDouble(), 2.4, 1e-5) << quando;  // the left channel keeps its own
        const QStringList t = tabela();
        for (const char* v : {"2,40ms", "4,20ms", "1,00"})
            EXPECT_EQ(t.count(QString::fromLatin1(v)), 1) << quando << " " << v;
        EXPECT_EQ(t.count(QStringLiteral("1,80ms")), 2) << quando;
    };
    confere("após excluir");
    janela.reset();
    abre_janela();
    escolhe_tracado_1();
    confere("reaberta");
}

// A wave marked by hand without its amplitude: the inter-amplitudes and
// the V/I ratio made of it have no value, stored or shown.
TEST_F(AnaliseNaJanela, ARelationOnAWaveMarkedWithoutItsAmplitudeHasNoValue)
{
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    // Each wave measures 1,83 µV: six amplitude cells, both ears.
    ASSERT_EQ(textos(janela->pic__resultados->picture()).count(QStringLiteral("1,83uV")), 6);
    ASSERT_NO_FATAL_FAILURE(analisa_direito(1));
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 1.4f * 79.8f, 2000));
    QCoreApplication::processEvents();
    ASSERT_EQ(resultado(22, 1, "Analise").toInt(), 3);
    EXPECT_EQ(resultado(22, 1, "Amplitude_resultante").toDouble(), 0.0);
    for (int slot : {11, 12, 14})
        EXPECT_EQ(resultado(22, slot, "Amplitude_resultante").toDouble(), 0.0) << slot;
    EXPECT_NEAR(resultado(22, 8, "Latencia").toDouble(), 2.4, 0.03);  // the interval itself stands
    // Right wave I shows "---"; no inter-amplitude passes A(III) or A(V) off as one.
    const QStringList t = textos(janela->pic__resultados->picture());
    EXPECT_EQ(t.count(QStringLiteral("1,83uV")), 5) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.count(QStringLiteral("1,00")), 1);
}

// A run from the module: the trace is stored with both curves' drawing
// offsets in its whole numbers and analysed; every wave found on either
// channel, the stimulated ear's and the other, has its amplitude measured
// in full from its crest to its valley.
TEST_F(AnaliseNaJanela, AfterARunEveryWaveFoundOnEitherChannelHasItsAmplitude)
{
    ASSERT_NO_FATAL_FAILURE(adquire_e_analisa_tracado_1(80));
    int medidas = 0;
    for (int sinal : {21, 22})
        for (int slot = 1; slot <= 7; ++slot) {
            if (!(resultado(sinal, slot, "Latencia").toDouble() > 0))
                continue;
            const double pico = resultado(sinal, slot, "Amplitude_pico").toDouble();
            const double vale = resultado(sinal, slot, "Amplitude_vale").toDouble();
            const double a = resultado(sinal, slot, "Amplitude_resultante").toDouble();
            EXPECT_GT(a, 0.0) << sinal << " " << slot;
            EXPECT_NEAR(a, pico - vale, 0.011) << sinal << " " << slot;
            medidas += a > 0 ? 1 : 0;
        }
    EXPECT_GE(medidas, 4);
}

// Stored whole numbers carry the offset the curve was drawn at, far beyond
// the 12-bit range on either channel: every wave is measured in full, the
// same as a curve stored at the middle line.
TEST_F(AnaliseNaJanela, AmplitudesAreMeasuredInFullWhereverTheCurveWasStored)
{
    // Trace 3: the left curve rests at 4147 (its valleys past the old edge of
    // five divisions), the right at 7047 (wholly outside it).
    insere_tracado(3, 2047 + 2100, 2047 + 5000, false);
    abre_janela();
    QComboBox* c = janela->cbo__tracados;
    c->setCurrentIndex(c->findText(QStringLiteral("3")));
    QCoreApplication::processEvents();
    ASSERT_EQ(janela->fbyt_tracado_selecionado, 3);
    analisa_todos();
    // Each wave: crest 500 units above its zero line (1,22 µV), valley 250
    // below it (−0,61 µV), 1,83 µV from crest to valley.
    for (int sinal : {41, 42, 21, 22})
        for (int slot : {1, 3, 5}) {
            EXPECT_NEAR(resultado(sinal, slot, "Amplitude_resultante").toDouble(), 1.83, 1e-5) << sinal << " " << slot;
            EXPECT_NEAR(resultado(sinal, slot, "Amplitude_pico").toDouble(), 1.22, 1e-5) << sinal << " " << slot;
            EXPECT_NEAR(resultado(sinal, slot, "Amplitude_vale").toDouble(), -0.61, 1e-5) << sinal << " " << slot;
        }
    for (int sinal : {41, 42})
        EXPECT_NEAR(resultado(sinal, 14, "Amplitude_resultante").toDouble(), 1.0, 1e-5) << sinal;
    const QStringList t = textos(janela->pic__resultados->picture());
    EXPECT_EQ(t.count(QStringLiteral("1,83uV")), 6) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.count(QStringLiteral("1,00")), 2);
}

// The same traces as the program loads them, through its digital filter:
// wherever the curves were stored (a few hundred units, a crest just under
// or over 4095, tens of thousands of units), every channel gives the rows
// and the results table of the curves stored at the middle line.
TEST_F(AnaliseNaJanela, ThroughTheProgramsFilterNoStoredLevelChangesAResult)
{
    FiltroDoPrograma filtro;
    // Traces 3..7: left and right curves resting at these levels.
    const std::pair<int64_t, int64_t> niveis[] = {
        {796, 18330}, {3672, 4672}, {4595, 5172}, {5472, 31000}, {8771, 1000}};
    for (int k = 0; k < 5; ++k)
        insere_tracado(3 + k, niveis[k].first, niveis[k].second, k % 2 == 0);
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    ASSERT_EQ(prompts.message_texts().size(), 1) << prompts.message_texts().join('\n').toStdString();
    // Trace 1 rests at 2047 on both channels: I, III and V found on each,
    // within the norm, with their amplitudes.
    for (int sinal : {21, 22})
        for (int slot : {1, 3, 5}) {
            EXPECT_EQ(resultado(sinal, slot, "Analise").toInt(), 1) << sinal << " " << slot;
            EXPECT_GT(resultado(sinal, slot, "Amplitude_resultante").toDouble(), 0.3) << sinal << " " << slot;
        }
    const std::string referencia_esquerda = linhas_resultado(21);
    const std::string referencia_direita = linhas_resultado(22);
    ASSERT_EQ(std::count(referencia_esquerda.begin(), referencia_esquerda.end(), '\n'), 13);
    const std::string tabela = tabela_do_tracado(1);
    for (int k = 0; k < 5; ++k) {
        const int codigo = 3 + k;
        const std::string caso = "trace " + std::to_string(codigo) + " resting at " + std::to_string(niveis[k].first) +
                                 " / " + std::to_string(niveis[k].second);
        EXPECT_EQ(linhas_resultado(10 * codigo + 11), referencia_esquerda) << caso;
        EXPECT_EQ(linhas_resultado(10 * codigo + 12), referencia_direita) << caso;
        EXPECT_EQ(tabela_do_tracado(codigo), tabela) << caso;
    }
}

// A trace from the module, analysed right after its run through the
// program's filter; then stored again at other levels and reloaded as the
// records window reopens the acquisition window: every reanalysis stores
// the rows of the run.
TEST_F(AnaliseNaJanela, AfterARunAndAfterAReloadAtAnyStoredLevelTheRowsAreTheRunsOwn)
{
    FiltroDoPrograma filtro;
    ASSERT_NO_FATAL_FAILURE(adquire_e_analisa_tracado_1(90));
    auto sinal_do_canal = [](int canal) {
        return testdb::scalar(QStringLiteral("SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados WHERE "
                                             "Id_indice_lista_exames=10 AND Id_Canal=?"),
                              {canal})
            .toInt();
    };
    const std::string da_execucao[3] = {{}, linhas_resultado(sinal_do_canal(1)), linhas_resultado(sinal_do_canal(2))};
    int achados = 0;
    for (int canal : {1, 2})
        for (int slot : {1, 3, 5})
            achados += resultado(sinal_do_canal(canal), slot, "Latencia").toDouble() > 0 ? 1 : 0;
    ASSERT_GE(achados, 4);
    const std::string tabela = tabela_do_tracado(1);
    const int mensagens = int(prompts.message_texts().size());

    // 0: reloaded as the run stored it.
    const std::pair<int64_t, int64_t> niveis[] = {{0, 0}, {796, 31000}, {4095, 4600}, {5472, 2047}, {18330, 5172}};
    for (const auto& [esquerdo, direito] : niveis) {
        const std::string caso = "resting at " + std::to_string(esquerdo) + " / " + std::to_string(direito);
        ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_modulo_cadastro")));
        janela.reset();
        if (esquerdo > 0) {
            ASSERT_NO_FATAL_FAILURE(armazena_no_nivel(10, 1, esquerdo));
            ASSERT_NO_FATAL_FAILURE(armazena_no_nivel(10, 2, direito));
        }
        abre_janela();
        escolhe_tracado_1();
        analisa_todos();
        for (int canal : {1, 2})
            EXPECT_EQ(linhas_resultado(sinal_do_canal(canal)), da_execucao[canal]) << caso << " channel " << canal;
        EXPECT_EQ(tabela_do_tracado(1), tabela) << caso;
    }
    // Only the questions of the analysis keys: no error box.
    EXPECT_EQ(int(prompts.message_texts().size()), mensagens + int(std::size(niveis)))
        << prompts.message_texts().join('\n').toStdString();
}

// Eight brainstem traces acquired as a clinic acquires them: the BERA
// start scale (300nV), the filter key pressed, the automatic analysis after
// each run, ears and intensities in turn, through the program's filter.
// At that scale a first epoch's noise spans thousands of units, and the
// channel not shown keeps the offset placed on it: it is stored resting
// far from the middle line, now and then with a crest about 4095. No
// analysis ends in an error box, and the rows stored after each run are
// those of the same samples stored anywhere else and reloaded.
TEST_F(AnaliseNaJanela, TracesAcquiredAtTheStartScaleMeasureWhatTheirSamplesHoldWithoutAnErrorBox)
{
    FiltroDoPrograma filtro;
    g_ini.str_aquisicao_filtro_digital = QStringLiteral("SIM");
    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("SIM");
    ASSERT_EQ(g_ini.exame[EXAME_BERA].str_aquisicao_valor_escala_automatica, QStringLiteral("300nV"));
    abre_janela();
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=8", "--stimuli=10", "--seed=29"}));
    // Levels the adult criterion has a range for: the run leaves a trace it
    // does not fit (40 dB, below its lowest range) unanalysed, without asking.
    const int intensidades[] = {110, 90, 80, 70, 60, 100, 50, 45};
    for (int k = 0; k < 8; ++k) {
        ASSERT_NO_FATAL_FAILURE(clica(k % 2 ? QStringLiteral("key_exame_incluir_direito")
                                            : QStringLiteral("key_exame_incluir_esquerdo")));
        auto& p = janela->painel();
        p.definir_valor(p.sld__estimulo, intensidades[k]);
        p.definir_valor(p.sld__numero_promediacoes, 200);
        ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_iniciar")));
        QCoreApplication::processEvents();
        ASSERT_TRUE(g_ondas(1, uint8_t(3 + k)).boo_possui_sinal) << "trace " << 3 + k;
    }
    auto caixas_de_erro = [this] {
        int n = 0;
        for (const QString& m : prompts.message_texts())
            n += m.contains(QStringLiteral("Erro:")) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(caixas_de_erro(), 0) << prompts.message_texts().join('\n').toStdString();
    // The list row and the two signal rows of each acquired trace, with what
    // the analysis after its run stored.
    struct Tracado {
        int lista;
        int sinal[3];
        std::string linhas[3];
    };
    std::vector<Tracado> tracados;
    for (int codigo = 3; codigo <= 10; ++codigo) {
        Tracado t{};
        t.lista = testdb::scalar(QStringLiteral("SELECT Id_indice_lista_exames FROM Consulta_Lista_de_exames WHERE "
                                                "Id_Tipo_Exame=1 AND Id_Exame=?"),
                                 {codigo})
                      .toInt();
        for (int canal : {1, 2}) {
            t.sinal[canal] = testdb::scalar(QStringLiteral("SELECT Id_Sinais_Aquisitados FROM Consulta_Sinais_aquisitados "
                                                           "WHERE Id_indice_lista_exames=? AND Id_Canal=?"),
                                            {t.lista, canal})
                                 .toInt();
            t.linhas[canal] = linhas_resultado(t.sinal[canal]);
            EXPECT_EQ(std::count(t.linhas[canal].begin(), t.linhas[canal].end(), '\n'), 13) << codigo << " " << canal;
        }
        tracados.push_back(t);
    }
    // Every channel stored again resting at one level and reloaded: the rows
    // of the reanalysis are the rows of the run.
    ASSERT_NO_FATAL_FAILURE(clica(QStringLiteral("key_modulo_cadastro")));
    janela.reset();
    for (const Tracado& t : tracados)
        for (int canal : {1, 2})
            ASSERT_NO_FATAL_FAILURE(armazena_no_nivel(t.lista, canal, 20000));
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    EXPECT_EQ(caixas_de_erro(), 0) << prompts.message_texts().join('\n').toStdString();
    for (size_t k = 0; k < tracados.size(); ++k)
        for (int canal : {1, 2})
            EXPECT_EQ(linhas_resultado(tracados[k].sinal[canal]), tracados[k].linhas[canal])
                << "trace " << k + 3 << " channel " << canal;
}

} // namespace

namespace {

// The analysis window as the program builds it for printing too: the print
// key prints the window's traces.
class AnaliseImpressa : public AnaliseNaJanela {
protected:
    void SetUp() override
    {
        AnaliseNaJanela::SetUp();
        antes_de_carregar = [this](frm__22_aquisicao& j) {
            analise = new AnaliseJanela(j);
            liga_impressao_aquisicao(j);
        };
    }
    static std::string linhas_gravadas(int sinal) { return resultados_gravados(sinal); }
    // The result rows of trace 1 on the printed page ("01 110dB Esq ...",
    // then "01 110dB Dir ..."): the print key, Imprimir, the viewer closed.
    QStringList linhas_impressas()
    {
        QStringList linhas;
        prompts.on_modal([&linhas](QDialog* d) {
            auto* impressao = qobject_cast<frm__22_imprimir*>(d);
            EXPECT_NE(impressao, nullptr) << d->metaObject()->className();
            if (!impressao)
                return int(QDialog::Rejected);
            QTest::mouseClick(impressao->cmd__ok, Qt::LeftButton);
            static const QRegularExpression linha(QStringLiteral("^01 [ 0-9]{3}dB (Esq|Dir)"));
            for (const platform::picture_op& op : impressao->pic__sinal_analise().journal())
                if (op.kind == platform::picture_op::text && op.str.contains(linha))
                    linhas << op.str;
            return int(QDialog::Rejected);
        });
        prompts.on_modal([](QDialog*) { return int(QDialog::Rejected); });  // the report viewer
        clica(QStringLiteral("key_imprimir"));
        EXPECT_TRUE(prompts.all_answers_used());
        EXPECT_EQ(linhas.size(), 2) << linhas.join('\n').toStdString();
        return linhas;
    }
    // A BERA criterion with the adult 110 dB range, but wave V searched up
    // to `fim_v` ms (ranges are written for 20 ms traces too), stored over
    // `faixa` for the stimulus `estimulo`.
    static void criterio_tardio(int id, const QString& nome, double fim_v, const QString& faixa = QStringLiteral("110-110"),
                                const QString& estimulo = QStringLiteral("Click"))
    {
        const int id_faixa = 900 + id;
        testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (?, ?, 1)"),
                     {id, nome});
        testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados (id_faixa, id_criterio_analise, FaixaEstimulo, "
                                    "str_tipo_estimulo) VALUES (?, ?, ?, ?)"),
                     {id_faixa, id, faixa, estimulo});
        testdb::exec(QStringLiteral("INSERT INTO Criterio_Analise_Dados_Picos (Id_Dados_Picos, id_faixa, Tipo_dado, Pico_1, "
                                    "Pico_2, Pico_3, Pico_4, Pico_5, Pico_6, Pico_7, Pico_8) SELECT ? * 10 + Tipo_dado, ?, "
                                    "Tipo_dado, Pico_1, Pico_2, Pico_3, Pico_4, Pico_5, Pico_6, Pico_7, Pico_8 FROM "
                                    "Criterio_Analise_Dados_Picos WHERE id_faixa = (SELECT id_faixa FROM Criterio_Analise_Dados "
                                    "WHERE id_criterio_analise=1 AND FaixaEstimulo='110-110')"),
                     {id_faixa, id_faixa});
        testdb::exec(QStringLiteral("UPDATE Criterio_Analise_Dados_Picos SET Pico_5=? WHERE id_faixa=? AND Tipo_dado=?"),
                     {fim_v, id_faixa, int(DADO_JANELA_FIM)});
    }
    static QString mensagem_falha(const QStringList& orelhas)
    {
        QString m = QStringLiteral("A análise não foi concluída e nenhum resultado novo foi gravado para:");
        for (const QString& o : orelhas)
            m += QStringLiteral("\r\nBERA - traçado 01 - ") + o;
        return m + QStringLiteral("\r\nOs resultados já gravados foram mantidos.");
    }
};

// The driver of the analysis that meets the failure.
enum class comando_analise { ok_da_lista, analisar_todos };

struct CasoFalha {
    const char* nome;
    double fim_v;               // where the chosen criterion ends wave V's window, ms
    bool vale_profundo;         // trace 1's right curve rests at 40000 and dips to 0 at 8,5 ms
    comando_analise comando;
    const char* erro;           // the search's own report
    std::vector<int> sinais_falhos;  // signal rows that keep their rows (21 left, 22 right of trace 1)
    QStringList orelhas;
};

void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

class AnaliseQueFalha : public AnaliseImpressa, public ::testing::WithParamInterface<CasoFalha> {};

// An analysis that cannot run stores nothing new for the channels it failed
// on: their rows, the trace's criterion when no channel was stored, and the
// printed rows stay as the earlier analysis left them, and the operator is
// told which trace and ear. The roads: a criterion whose wave V window runs
// past the end of a 10 ms trace (the search reaches past the last sample),
// and a stored curve whose dip leaves the whole numbers of the search
// (overflow) on the right channel only, the left one and trace 2 stored.
TEST_P(AnaliseQueFalha, AFailedChannelKeepsItsRowsAndTheOperatorIsToldWhichTrace)
{
    const CasoFalha& c = GetParam();
    criterio_tardio(77, QStringLiteral("Tardio"), c.fim_v);
    if (c.vale_profundo) {
        std::vector<int64_t> v = tres_ondas(40000);
        v[424] = 0;  // sample 425, 8,5 ms: past the adult windows, inside the late one
        testdb::exec(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Str_Sinal_Aquisitado=? WHERE "
                                    "Id_Sinais_Aquisitados=22"),
                     {sinal::codificar_3_bytes(v)});
    }
    abre_janela();
    escolhe_tracado_1();
    // The earlier analysis, with the adult criterion of the settings.
    analisa_todos();
    ASSERT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56)
        << prompts.message_texts().join('\n').toStdString();
    std::map<int, std::string> antes;
    for (int sinal : {21, 22, 31, 32})
        antes[sinal] = linhas_gravadas(sinal);
    const QStringList impressas_antes = linhas_impressas();
    prompts.clear();

    if (c.comando == comando_analise::ok_da_lista) {
        QComboBox* lista = janela->cbo__qualificacao;
        ASSERT_TRUE(lista->isEnabled());
        lista->setCurrentIndex(lista->findData(77));
        ASSERT_EQ(lista->currentText(), QStringLiteral("Tardio - [0077]"));
        prompts.answer_msgbox(platform::vbYes);  // "Você está prestes a analisar o Traçado 1 ..."
        QTest::mouseClick(janela->cmd__ok_analisar, Qt::LeftButton);
    } else {
        g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 77;
        analisa_todos();
    }
    QCoreApplication::processEvents();

    const QStringList m = prompts.message_texts();
    ASSERT_GE(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_EQ(m.last().toStdString(), mensagem_falha(c.orelhas).toStdString()) << m.join('\n').toStdString();
    int relatos = 0;
    for (const QString& t : m)
        relatos += t.contains(QStringLiteral("[sub__analisar_sinal]")) && t.contains(QString::fromLatin1(c.erro)) ? 1 : 0;
    EXPECT_EQ(relatos, int(c.sinais_falhos.size())) << m.join('\n').toStdString();

    for (int sinal : {21, 22, 31, 32}) {
        const bool falhou = std::find(c.sinais_falhos.begin(), c.sinais_falhos.end(), sinal) != c.sinais_falhos.end();
        if (falhou) {
            EXPECT_EQ(linhas_gravadas(sinal), antes[sinal]) << sinal;
        } else {
            const std::string novas = linhas_gravadas(sinal);
            EXPECT_EQ(std::count(novas.begin(), novas.end(), '\n') + 1, 14) << sinal;  // one row per slot
        }
    }
    // Trace 1's row names the criterion that stored something, else the old one.
    const int criterio_1 = testdb::scalar(QStringLiteral("SELECT Id_Criterio_Analise FROM Consulta_Lista_de_exames "
                                                         "WHERE Id_Exame=1 AND Id_Tipo_Exame=1")).toInt();
    EXPECT_EQ(criterio_1, c.sinais_falhos.size() == 2 ? 1 : 77);
    EXPECT_EQ(g_ondas(EXAME_BERA, 1).resultados_analise.id_criterio_analise, criterio_1);
    // What the window prints of a failed channel is what it printed before.
    const QStringList impressas = linhas_impressas();
    ASSERT_EQ(impressas.size(), 2);
    ASSERT_EQ(impressas_antes.size(), 2);
    for (int i = 0; i < 2; ++i) {
        if (std::find(c.sinais_falhos.begin(), c.sinais_falhos.end(), 21 + i) != c.sinais_falhos.end()) {
            EXPECT_EQ(impressas[i].toStdString(), impressas_antes[i].toStdString());
        }
    }

    // Opened again, the consultation holds the same.
    janela.reset();
    abre_janela();
    escolhe_tracado_1();
    for (int sinal : c.sinais_falhos)
        EXPECT_EQ(linhas_gravadas(sinal), antes[sinal]) << sinal;
    const QStringList reabertas = linhas_impressas();
    ASSERT_EQ(reabertas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        if (std::find(c.sinais_falhos.begin(), c.sinais_falhos.end(), 21 + i) != c.sinais_falhos.end()) {
            EXPECT_EQ(reabertas[i].toStdString(), impressas_antes[i].toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Caminhos, AnaliseQueFalha,
    ::testing::Values(CasoFalha{"JanelaAlemDoTracado", 12.0, false, comando_analise::ok_da_lista, "Erro:9", {21, 22},
                                {QStringLiteral("Orelha Esquerda"), QStringLiteral("Orelha Direita")}},
                      CasoFalha{"EstouroNoCanalDireito", 9.0, true, comando_analise::analisar_todos, "Erro:6", {22},
                                {QStringLiteral("Orelha Direita")}}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });

// The analysis the run asks for after it stored a trace meets the same
// failure: the run's new signal is kept without results (the old ones went
// with the old signal), trace 2 keeps its rows, and the operator is told.
TEST_F(AnaliseImpressa, TheRunsAnalysisThatFailsStoresNoResultsForTheNewSignal)
{
    // The criterion of the automatic analysis: wave V searched to 12 ms,
    // over every intensity.
    criterio_tardio(78, QStringLiteral("Vinte"), 12.0, QStringLiteral("000-130"), QStringLiteral("---"));
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    ASSERT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56);
    const std::string tracado_2 = linhas_gravadas(31) + linhas_gravadas(32);

    g_ini.str_aquisicao_analise_sinal_automaticamente = QStringLiteral("SIM");
    g_ini.analise[EXAME_BERA].lng_id_criterio_analise = 78;
    g_ini.analise[EXAME_BERA].str_faixa_estimulo = QStringLiteral("000-130");
    ASSERT_NO_FATAL_FAILURE(liga_simulador({"--noise=0.5", "--stimuli=40", "--seed=13"}));
    auto& p = janela->painel();
    p.definir_valor(p.sld__estimulo, 80);
    p.definir_valor(p.sld__numero_promediacoes, 40);
    prompts.clear();
    prompts.answer_msgbox(platform::vbYes);  // replace the stored signal
    clica(QStringLiteral("key_iniciar"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(g_ondas(1, 1).boo_possui_sinal);

    // Trace 1 analysed with "Vinte" without a question before it.
    const QStringList m = prompts.message_texts();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.value(0).startsWith(QStringLiteral("O traçado: 1 já possui sinal aquisitado."))) << m.join('\n').toStdString();
    EXPECT_TRUE(m.filter(QStringLiteral("Você está prestes a analisar")).isEmpty()) << m.join('\n').toStdString();
    EXPECT_EQ(m.last().toStdString(),
              mensagem_falha({QStringLiteral("Orelha Esquerda"), QStringLiteral("Orelha Direita")}).toStdString())
        << m.join('\n').toStdString();
    EXPECT_EQ(m.filter(QStringLiteral("[sub__analisar_sinal]")).size(), 2) << m.join('\n').toStdString();
    EXPECT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise"), QStringLiteral("Id_Sinais_Aquisitados IN "
                                                                                          "(SELECT Id_Sinais_Aquisitados FROM "
                                                                                          "Consulta_Sinais_aquisitados s JOIN "
                                                                                          "Consulta_Lista_de_exames l ON "
                                                                                          "l.Id_indice_lista_exames="
                                                                                          "s.Id_indice_lista_exames WHERE "
                                                                                          "l.Id_Exame=1)")),
              0);
    EXPECT_EQ(linhas_gravadas(31) + linhas_gravadas(32), tracado_2);
    // The window holds no half search either: its table and the printed
    // rows of trace 1 carry no latency.
    for (int canal : {1, 2})
        for (int slot = 1; slot <= 20; ++slot)
            EXPECT_EQ(g_ondas(1, 1).resultados_analise.Latencia(canal, slot), 0.f) << canal << " " << slot;
    const QRegularExpression latencia(QStringLiteral("\\d,\\d\\d[NA]"));
    for (const QString& l : linhas_impressas())
        EXPECT_FALSE(l.contains(latencia)) << l.toStdString();
}


// A wave marked by hand gets its amplitude as the operator takes it: the
// amplitude key clicked on its toolbar asks for the lower point, a click on
// the trough measures it; the stored row, the relations the table shows and
// the printed row follow, and the same mark can be measured again.
TEST_F(AnaliseImpressa, TheAmplitudeKeyMeasuresAHandMarkedWaveFromItsTrough)
{
    abre_janela();
    escolhe_tracado_1();
    analisa_todos();
    ASSERT_EQ(testdb::count(QStringLiteral("Consulta_Resultados_analise")), 56);
    auto tabela = [this] { return textos(janela->pic__resultados->picture()); };
    // Right wave I marked "Normal" by hand: no amplitude, no relation on it.
    ASSERT_NO_FATAL_FAILURE(analisa_direito(1));
    responde_menu(QStringLiteral("Normal"));
    QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 1.4f * 79.8f, 2000));
    QCoreApplication::processEvents();
    ASSERT_EQ(resultado(22, 1, "Analise").toInt(), 3);
    ASSERT_EQ(resultado(22, 1, "Amplitude_resultante").toDouble(), 0.0);
    ASSERT_EQ(resultado(22, 14, "Amplitude_resultante").toDouble(), 0.0);  // V/I
    ASSERT_EQ(tabela().count(QStringLiteral("1,00")), 1);
    const QStringList marcada = linhas_impressas();
    ASSERT_EQ(marcada.size(), 2);
    // V/I printed on the left row only.
    ASSERT_TRUE(marcada[0].contains(QStringLiteral("1,00uV"))) << marcada.join('\n').toStdString();
    ASSERT_FALSE(marcada[1].contains(QStringLiteral("uV"))) << marcada.join('\n').toStdString();

    QAction* amplitude = janela->tecla(QStringLiteral("tlb__analise_medida"), QStringLiteral("key_amplitude"));
    ASSERT_NE(amplitude, nullptr);
    const typ__ondas& o = g_ondas(EXAME_BERA, 1);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        // The key as the operator clicks it: pressed, the prompt asks for the lower point.
        clica(QStringLiteral("key_amplitude"), QStringLiteral("tlb__analise_medida"));
        // Released, the next click would open the marking menu instead.
        ASSERT_TRUE(amplitude->isChecked());
        EXPECT_EQ(analise->lbl__analise_medida_informacao->text(),
                  QStringLiteral("Marque no traçado com o botão esquerdo do mouse a medida inferior da análise."));
        EXPECT_EQ(amplitude->toolTip(), QStringLiteral("Medir a Amplitude do Pico selecionado no traçado"));
        if (vez == 1)
            captura(QStringLiteral("amplitude_pressionada_1280.png"));
        // The trough 0,18 ms after the crest (sample 79), 750 units below it as drawn.
        const float y_vale = o.Sng_Offset_Sinal[2] + o.sng_sinal(2, 79);
        QTest::mouseClick(janela->pic__sinal, Qt::LeftButton, {}, px(100 + 1.58f * 79.8f, y_vale));
        QCoreApplication::processEvents();
        EXPECT_FALSE(amplitude->isChecked());
        EXPECT_TRUE(amplitude->isEnabled());  // the same mark can be measured again
        EXPECT_EQ(analise->lbl__analise_medida_informacao->text(),
                  QStringLiteral("Marque no traçado com o botão esquerdo do mouse a análise."));

        EXPECT_EQ(resultado(22, 1, "Analise").toInt(), 3);
        EXPECT_NEAR(resultado(22, 1, "Latencia").toDouble(), 1.40, 0.03);
        EXPECT_NEAR(resultado(22, 1, "Latencia_vale").toDouble(), 1.58, 0.03);
        const double a = resultado(22, 1, "Amplitude_resultante").toDouble();
        EXPECT_NEAR(a, 1.83, 0.05);
        EXPECT_NEAR(a, resultado(22, 1, "Amplitude_pico").toDouble() - resultado(22, 1, "Amplitude_vale").toDouble(),
                    0.011);
        // V/I is back, and the inter-amplitudes made of wave I are the left
        // channel's (its three waves are as tall as the right one's).
        const double v_i = resultado(22, 14, "Amplitude_resultante").toDouble();
        EXPECT_NEAR(v_i, 1.0, 0.05);
        for (int slot : {11, 12})
            EXPECT_NEAR(resultado(22, slot, "Amplitude_resultante").toDouble(),
                        resultado(21, slot, "Amplitude_resultante").toDouble(), 0.05)
                << slot;
        const QString texto_v_i = vb::Format(v_i, QStringLiteral("0.00"));
        // The table: the wave's amplitude, and V/I on both ears again
        // (the left one 1,00 from the automatic analysis).
        const QStringList t = tabela();
        EXPECT_TRUE(t.contains(vb::Format(a, QStringLiteral("0.00")) + QStringLiteral("uV")))
            << t.join(QLatin1Char('|')).toStdString();
        const int razoes = texto_v_i == QStringLiteral("1,00") ? t.count(texto_v_i)
                                                                : t.count(texto_v_i) + t.count(QStringLiteral("1,00"));
        EXPECT_EQ(razoes, 2) << t.join(QLatin1Char('|')).toStdString();
        // The printed right-ear row carries its V/I again.
        const QStringList impressas = linhas_impressas();
        ASSERT_EQ(impressas.size(), 2);
        EXPECT_TRUE(impressas[1].contains(texto_v_i + QStringLiteral("uV"))) << impressas.join('\n').toStdString();
    }
    EXPECT_TRUE(prompts.message_texts().filter(QStringLiteral("Erro")).isEmpty())
        << prompts.message_texts().join('\n').toStdString();
}

} // namespace
