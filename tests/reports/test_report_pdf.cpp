// The report as a user meets it: the print dialog over a stored BERA
// consultation (two traces, both ears), the viewer, the PDF copy and its
// row, the records-window print, the line limit, the listings and the map.
#include "reports/exam_page.h"
#include "database/database.h"
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"
#include "reports/report_copies.h"
#include "reports/report_painter.h"
#include "platform/gravacao_conferida.h"

#include "exam_page_traces.h"
#include "test_trace_fixture.h"
#include "../common/como_na_clinica.h"
#include "../common/limite_tamanho.h"
#include "../common/unidade_pequena.h"

#include "records/records_state.h"
#include "acquisition/trace_load.h"
#include "analysis/analysis_results.h"
#include "analysis/criteria_limits.h"
#include "analysis/peak_names.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/display_scales.h"
#include "config/settings_store.h"
#include "acquisition_window/vista_janela_aquisicao.h"

#include <QTreeWidget>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTest>
#include <QApplication>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace tracetest;

namespace {

QString run_tool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportPdf : public TraceDb {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TraceDb::SetUp());
        dados_ = dir_.file(QStringLiteral("dados"));
        g_ini.str_path_banco_dados = dados_;
        exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado) "
                            "VALUES (3, 'Clínica Ouvir Bem', 'Rua das Flores 10', '(11) 5555-0000', NULL, 'São Paulo', "
                            "'01000-000', 'SP')"));
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, Bairro, "
                            "Cidade, CEP, Estado) VALUES (1, 'Maria Aparecida Souza', 2, '1980-05-04', 'Av. Brasil 200', "
                            "NULL, 'Centro', 'Campinas', '13000-000', 'SP')"));
        exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, "
                            "Id_Ultimo_Tipo_Exame) VALUES (10, 10, 1, '2026-12-01', 3, 1)"));
        g_lng_id_paciente = 1;
        g_lng_id_indice_consulta = 10;
        g_ini.str_impressao_rotulo_diagnostico = QStringLiteral("DIAGNÓSTICO:");
        g_ini.str_impressao_rotulo_historia_clinica = QStringLiteral("HISTÓRIA CLÍNICA:");
        g_ini.str_impressao_rotulo_avaliacao_final = QStringLiteral("AVALIAÇÃO FINAL:");
        g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("Centro Auditivo Modelo");
    }
    void TearDown() override
    {
        g_modulo_ativo = 0;
        g_lng_id_paciente = 0;
        g_lng_id_indice_consulta = 0;
        TraceDb::TearDown();
    }

    void textos(int tipo, const QString& diag, const QString& hist, const QString& aval)
    {
        exec(QStringLiteral("INSERT INTO Consulta_Historicos (id_indice_consulta, id_tipo_exame, Diagnostico, "
                            "Historia_Clinica, Avaliacao_Final) VALUES (10, ?, ?, ?, ?)"),
             {tipo, diag, hist, aval});
    }

    // Two BERA traces stimulated on both ears, with a wave and results.
    void dois_tracados()
    {
        std::vector<int> onda;
        for (int k = 0; k < 500; ++k)
            onda.push_back(2047 + int(300 * std::sin(k / 12.0)));
        for (int exame = 1; exame <= 2; ++exame) {
            const qint64 lista = add_trace(10, 1, exame,
                                           {{QStringLiteral("str_ouvido"), QStringLiteral("Ambos")},
                                            {QStringLiteral("Str_Estimulo"), exame == 1 ? QStringLiteral("80") : QStringLiteral("60")}},
                                           {{QStringLiteral("str_ouvido_visualizado"), QStringLiteral("Ambos")},
                                            {QStringLiteral("boo_checked_lista_exames"), -1}});
            for (int canal = 1; canal <= 2; ++canal) {
                SignalRow s;
                s.canal = canal;
                s.bytes = samples3(onda);
                const qint64 sinal = add_signal(lista, s);
                add_result(sinal, canal, 1, 1, 1.6 + 0.1 * exame, 0.2);
                add_result(sinal, canal, 5, 1, 5.6 + 0.2 * exame + 0.1 * canal, 0.4);
            }
        }
    }

    // The acquisition window over the consultation's stored traces, its
    // print key wired as the program wires it, shown and loaded.
    void abre_janela_aquisicao(std::unique_ptr<frm__22_aquisicao>& janela)
    {
        gsub__carrega_type_ini();
        uint8_t tipo = 0;
        ASSERT_TRUE(gfun__carrega_exames(1, 10, 0, tipo, g_ondas));
        janela = std::make_unique<frm__22_aquisicao>(GanchosAquisicao{});
        liga_impressao_aquisicao(*janela);
        janela->resize(1260, 900);
        janela->show();
        janela->Form_Load();
        QCoreApplication::processEvents();
    }
    // Qt's print dialog answered with "print to file" at `destino`, the
    // path the user types.
    void responde_impressao_em_arquivo(const QString& destino)
    {
        prompts_.on_modal([destino](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            EXPECT_NE(pd, nullptr);
            if (!pd)
                return int(QDialog::Rejected);
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(destino);
            return int(QDialog::Accepted);
        });
    }

    // The print dialog (no acquisition window), its viewer and the viewer's
    // Imprimir with "print to file" at `destino`, as the user goes through
    // them; `em_volta` (when given) runs the click on Imprimir, so that a
    // drive's limit holds only meanwhile.
    void imprime_em_arquivo(const QString& destino,
                            const std::function<void(const std::function<void()>&)>& em_volta = {})
    {
        frm__22_imprimir dialogo(nullptr, 1);
        prompts_.on_modal([&](QDialog* d) {
            auto* r = qobject_cast<frm__22_relatorio*>(d);
            EXPECT_NE(r, nullptr);
            if (!r)
                return int(QDialog::Rejected);
            const auto clique = [r] { QTest::mouseClick(r->cmd__imprimir, Qt::LeftButton); };
            if (em_volta)
                em_volta(clique);
            else
                clique();
            return int(QDialog::Accepted);
        });
        responde_impressao_em_arquivo(destino);
        QTest::mouseClick(dialogo.cmd__ok, Qt::LeftButton);
        EXPECT_TRUE(prompts_.all_answers_used());
    }

    // The exam report of the consultation over the acquisition window's
    // view, filed as a copy once whole (the data folder's module is the
    // one that files copies): the copy's bytes, with the files of
    // `laudos` after it in `antes`.
    QByteArray copia_inteira(pagina_exame::vista_aquisicao& v, const QString& laudos, QStringList& antes)
    {
        textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Queixa de zumbido à esquerda"),
               QStringLiteral("Limiares eletrofisiológicos dentro da normalidade"));
        dois_tracados();
        EXPECT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
        g_modulo_ativo = 2;
        {
            frm__22_imprimir dialogo(&v, 1);
            imprimir(dialogo);
        }
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
        antes = QDir(laudos).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(antes.size(), 1);
        return antes.isEmpty() ? QByteArray() : testsupport::read_file(laudos + QLatin1Char('/') + antes.first());
    }
    // The standard error box of a copy a full drive could not take in `laudos`.
    static QRegularExpression erro_copia_disco_cheio(const QString& laudos)
    {
        return QRegularExpression(
            QStringLiteral("^Erro:61 \\(Disk full: ") + QRegularExpression::escape(laudos)
            + QStringLiteral("/[0-9A-F-]{36}\\.PDF\\) no procedimento \\[sub__carrega_campos_relatorio\\] do "
                             "Formulário Formulário: \\[frm__22_relatorio\\]$"));
    }

    // Runs Imprimir of the dialog; the viewer is answered by `viewer`.
    void imprimir(frm__22_imprimir& dialogo, std::function<void(frm__22_relatorio*)> viewer = {})
    {
        prompts_.on_modal([viewer](QDialog* d) {
            auto* r = qobject_cast<frm__22_relatorio*>(d);
            EXPECT_NE(r, nullptr);
            if (r && viewer)
                viewer(r);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(dialogo.cmd__ok, Qt::LeftButton);
    }

    QString dados_;
};

} // namespace

TEST_F(ReportPdf, ExamReportFromTheAcquisitionWindowFilesItsCopy)
{
    textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Queixa de zumbido à esquerda"),
           QStringLiteral("Limiares eletrofisiológicos dentro da normalidade"));
    dois_tracados();
    pagina_exame::vista_aquisicao v;
    ASSERT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
    ASSERT_EQ(v.lsv__exames.size(), 2u);
    g_modulo_ativo = 2;
    frm__22_imprimir dialogo(&v, 1);
    ASSERT_TRUE(dialogo.chk__impressao_exames->isChecked());
    ASSERT_FALSE(dialogo.fra__exames->isHidden());
    int paginas = 0;
    imprimir(dialogo, [&paginas](frm__22_relatorio* r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Visualizando Relatorio"));
        EXPECT_TRUE(r->windowState() & Qt::WindowMaximized);
        EXPECT_DOUBLE_EQ(r->CRV_Visualizar->zoomFactor(), 1.0);
        EXPECT_EQ(r->cmd__impressora->text(), QStringLiteral("Configurar Im&pressora"));
        EXPECT_TRUE(r->modelo().secao_visivel(QStringLiteral("detal_grafico_analise")));
        paginas = r->paginas();
    });
    EXPECT_GE(paginas, 1);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(g_boo_grafico_exames, -1);
    // Buttons back after the press.
    EXPECT_TRUE(dialogo.cmd__ok->isEnabled());
    EXPECT_TRUE(dialogo.cmd__cancelar->isEnabled());

    ASSERT_EQ(count(QStringLiteral("consulta_laudos")), 1);
    const QVariantMap r = row(QStringLiteral("SELECT * FROM consulta_laudos"));
    const QString nome = r.value(QStringLiteral("nome_arquivo")).toString();
    EXPECT_EQ(nome, dialogo.ultima_copia());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}\\.PDF$")).match(nome).hasMatch()) << nome.toStdString();
    EXPECT_EQ(r.value(QStringLiteral("id_consulta")).toInt(), 10);
    EXPECT_EQ(r.value(QStringLiteral("data")).toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(r.value(QStringLiteral("hora")).toString()).hasMatch());
    EXPECT_EQ(r.value(QStringLiteral("titulo")).toString(), QStringLiteral("TESTE"));
    const QString pdf = dados_ + QStringLiteral("/laudos/") + nome;
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = run_tool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(paginas)).match(info).hasMatch()) << info.toStdString();
    const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& esperado :
         {QStringLiteral("Maria Aparecida Souza"), QStringLiteral("Clínica Ouvir Bem"), QStringLiteral("Centro Auditivo Modelo"),
          QStringLiteral("DIAGNÓSTICO:"), QStringLiteral("Audição normal bilateral"), QStringLiteral("HISTÓRIA CLÍNICA:"),
          QStringLiteral("Queixa de zumbido à esquerda"), QStringLiteral("AVALIAÇÃO FINAL:"),
          QStringLiteral("Limiares eletrofisiológicos dentro da normalidade"), QStringLiteral("Feminino"),
          QStringLiteral("01/12/2026"), QStringLiteral("Quorvel-Versão 2.2.0"), QStringLiteral("Laudo:[") + nome + QLatin1Char(']')})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    const QString imagens = run_tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    bool a_192 = false;
    for (const QString& linha : imagens.split(QLatin1Char('\n'))) {
        const QStringList c = linha.simplified().split(QLatin1Char(' '));
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        if (c.size() >= 14 && c[3] == QString::number(pagina_exame::LARGURA_PIXELS) && c[12] == QStringLiteral("192")
            && c[13] == QStringLiteral("192"))
            a_192 = true;
    }
    EXPECT_TRUE(a_192) << imagens.toStdString();

    // The exam picture does not outlive the press.
    const QStringList restos = QDir(QDir::tempPath()).entryList({QStringLiteral("*picondas*")});
    EXPECT_TRUE(restos.isEmpty());
}

// The printed exam page of a stored consultation: trace 1 (right ear) had
// wave I deleted after its intervals were stored, trace 2 (right ear) has
// wave I marked by hand without its amplitude and the relations an earlier
// version stored from it, trace 3 is the left ear at trace 1's intensity.
// No printed row, nor the differences row, holds an interval or a relation
// made of a deleted or unmeasured wave.
TEST_F(ReportPdf, ThePrintedPageHoldsNoIntervalOrRelationOfAMissingWave)
{
    std::vector<int> onda;
    for (int k = 0; k < 500; ++k)
        onda.push_back(2047 + int(300 * std::sin(k / 12.0)));
    for (int exame = 1; exame <= 3; ++exame) {
        const int canal_resultados = exame == 3 ? 1 : 2;
        const qint64 lista = add_trace(10, 1, exame,
                                       {{QStringLiteral("str_ouvido"), exame == 3 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito")},
                                        {QStringLiteral("Str_Estimulo"), exame == 2 ? QStringLiteral("60") : QStringLiteral("80")}},
                                       {{QStringLiteral("str_ouvido_visualizado"), exame == 3 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito")},
                                        {QStringLiteral("boo_checked_lista_exames"), -1}});
        for (int canal = 1; canal <= 2; ++canal) {
            SignalRow s;
            s.canal = canal;
            s.bytes = samples3(onda);
            const qint64 sinal = add_signal(lista, s);
            if (canal != canal_resultados)
                continue;
            const double l3 = exame == 2 ? 3.83 : 3.93;
            add_result(sinal, canal, 1, 3, 1.71, exame == 2 ? 0.0 : 0.4);
            add_result(sinal, canal, 3, 1, l3, 0.44);
            add_result(sinal, canal, 5, 1, 5.91, 0.86);
            add_result(sinal, canal, 8, 1, l3 - 1.71, 0);
            add_result(sinal, canal, 9, 1, 5.91 - 1.71, 0);
            add_result(sinal, canal, 10, 1, 5.91 - l3, 0);
            add_result(sinal, canal, 11, 0, 0, exame == 2 ? 0.44 : 0.04);
            add_result(sinal, canal, 12, 0, 0, exame == 2 ? 0.86 : 0.46);
            add_result(sinal, canal, 13, 0, 0, 0.42);
            add_result(sinal, canal, 14, 0, 0, exame == 2 ? 0 : 2.15);
        }
    }
    // "Canal Direito -Excluir Analise Pico" on wave I of trace 1.
    uint8_t tipo = 0;
    ASSERT_TRUE(gfun__carrega_exames(1, 10, 0, tipo, g_ondas));
    ASSERT_TRUE(gsub__carrega_limites_analise(g_limites_analise, 1));
    ASSERT_TRUE(gsub__analise_excluir(1, 10, 1, 1, 2, 1, false, g_ondas, gfun__nomes_picos_exame(1)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Latencia FROM Consulta_Resultados_analise WHERE Id_canal=2 AND "
                                    "Pico_analise=8 AND Id_Sinais_Aquisitados=(SELECT MIN(Id_Sinais_Aquisitados) + 1 "
                                    "FROM Consulta_Sinais_aquisitados)")).toDouble(),
              0.0);

    // The page as printed, from the consultation read again.
    g_ondas = typ__ondas_matriz{};
    pagina_exame::vista_aquisicao v;
    ASSERT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
    platform::PictureBox pic(pagina_exame::LARGURA_PIXELS, pagina_exame::ALTURA_PIXELS);
    ASSERT_EQ(pagina_exame::desenha_pagina_exame(pic, v, {}), pagina_exame::resultado::construida);
    QString linha1, linha2, diferencas;
    for (const auto& op : pic.journal()) {
        if (op.kind != platform::picture_op::text)
            continue;
        if (op.str.contains(QStringLiteral("Dir")) && op.str.contains(QStringLiteral("3,93")))
            linha1 = op.str;
        if (op.str.contains(QStringLiteral("Dir")) && op.str.contains(QStringLiteral("3,83")))
            linha2 = op.str;
        if (op.str.simplified().startsWith(QStringLiteral("80 dB ")))
            diferencas = op.str;
    }
    ASSERT_FALSE(linha1.isEmpty());
    ASSERT_FALSE(linha2.isEmpty());
    // Trace 1: III-V (1,98) and its 0,42 µV stand; I-III (2,22), I-V (4,20)
    // and the relations made of I are gone.
    EXPECT_TRUE(linha1.contains(QStringLiteral("1,98"))) << linha1.toStdString();
    for (const char* nao : {"2,22", "4,20", "0,04uV", "0,46uV", "2,15uV"})
        EXPECT_FALSE(linha1.contains(QLatin1String(nao))) << nao << " in " << linha1.toStdString();
    EXPECT_TRUE(linha1.contains(QStringLiteral("0,42uV"))) << linha1.toStdString();
    // Trace 2: the intervals stand (wave I was found), the relations made of
    // its unmeasured amplitude print "---".
    EXPECT_TRUE(linha2.contains(QStringLiteral("2,12"))) << linha2.toStdString();
    for (const char* nao : {"0,44uV", "0,86uV"})
        EXPECT_FALSE(linha2.contains(QLatin1String(nao))) << nao << " in " << linha2.toStdString();
    EXPECT_TRUE(linha2.contains(QStringLiteral("0,42uV"))) << linha2.toStdString();
    // The 80 dB differences: I-III, I-V and their inter-amplitudes "---",
    // III-V 0,00 (the same on both ears).
    ASSERT_FALSE(diferencas.isEmpty());
    const QStringList celulas = diferencas.simplified().split(QLatin1Char(' '));
    ASSERT_EQ(celulas.size(), 11) << diferencas.toStdString();
    EXPECT_EQ(celulas.mid(2, 6),
              (QStringList{QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("0,00"), QStringLiteral("---"),
                           QStringLiteral("---"), QStringLiteral("0,00")}))
        << diferencas.toStdString();
}

TEST_F(ReportPdf, TheViewerPrintsIntoAPdfFileTheUserNames)
{
    textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Sem queixas"), QStringLiteral("Normal"));
    dois_tracados();
    pagina_exame::vista_aquisicao v;
    ASSERT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
    g_modulo_ativo = 2;
    frm__22_imprimir dialogo(&v, 1);
    const QString destino = dir_.file(QStringLiteral("impresso/laudo maria.pdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    int paginas = 0;
    bool impresso = false;
    // The viewer: its print command, as the user clicks it.
    prompts_.on_modal([&paginas, &impresso](QDialog* d) {
        auto* r = qobject_cast<frm__22_relatorio*>(d);
        EXPECT_NE(r, nullptr);
        if (!r)
            return int(QDialog::Rejected);
        EXPECT_EQ(r->cmd__imprimir->text(), QStringLiteral("Imprimir"));
        EXPECT_TRUE(r->cmd__imprimir->isVisibleTo(r));
        paginas = r->paginas();
        QTest::mouseClick(r->cmd__imprimir, Qt::LeftButton);
        impresso = true;
        return int(QDialog::Accepted);
    });
    responde_impressao_em_arquivo(destino);
    QTest::mouseClick(dialogo.cmd__ok, Qt::LeftButton);
    ASSERT_TRUE(impresso);
    EXPECT_TRUE(prompts_.all_answers_used());
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(destino));
    EXPECT_EQ(QDir(QFileInfo(destino).path()).entryList(QDir::Files), QStringList{QStringLiteral("laudo maria.pdf")});
    // The printed file is the report: every page, the patient, the exam
    // page's picture at 192 ppi and the footer.
    const QString info = run_tool(QStringLiteral("pdfinfo"), {destino});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(paginas)).match(info).hasMatch()) << info.toStdString();
    const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), destino, QStringLiteral("-")});
    for (const QString& esperado : {QStringLiteral("Maria Aparecida Souza"), QStringLiteral("Audição normal bilateral"),
                                    QStringLiteral("Quorvel-Versão 2.2.0"), QStringLiteral("Página 1"),
                                    QStringLiteral("Laudo:[") + dialogo.ultima_copia() + QLatin1Char(']')})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    const QString imagens = run_tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), destino});
    bool pagina_exame_192 = false;
    for (const QString& linha : imagens.split(QLatin1Char('\n'))) {
        const QStringList c = linha.simplified().split(QLatin1Char(' '));
        if (c.size() >= 14 && c[3] == QString::number(pagina_exame::LARGURA_PIXELS) && c[12] == QStringLiteral("192"))
            pagina_exame_192 = true;
    }
    EXPECT_TRUE(pagina_exame_192) << imagens.toStdString();
    // The copy in "laudos" is filed as before, once.
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
}

TEST_F(ReportPdf, APrintThatCannotStartIsToldAndACancelPrintsNothing)
{
    textos(1, QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("A"));
    relatorio::contexto_relatorio ctx;
    ctx.id_paciente = 1;
    ctx.id_indice_consulta = 10;
    frm__22_relatorio viewer(relatorio::sub__carrega_campos_relatorio(ctx, QString()));
    const QString ruim = dir_.file(QStringLiteral("nao_existe/nem_esta/laudo.pdf"));
    prompts_.on_modal([](QDialog*) { return int(QDialog::Rejected); });
    responde_impressao_em_arquivo(ruim);
    EXPECT_FALSE(viewer.cmd__imprimir_Click());
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
    EXPECT_FALSE(viewer.cmd__imprimir_Click());
    EXPECT_FALSE(QFile::exists(ruim));
    EXPECT_EQ(prompts_.message_texts(),
              QStringList{QStringLiteral("Erro ao iniciar a impressão. Por favor verifique sua impressora ou a conexão de rede.")});
}

// Print to file over an earlier print of the report, on a drive that
// takes half of the new file: the standard error box names the full drive,
// the procedure and the file, and the earlier file stays byte for byte.
TEST_F(ReportPdf, PrintToFileOnAFullDriveIsToldAndKeepsTheEarlierFile)
{
    textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Sem queixas"), QStringLiteral("Normal"));
    g_modulo_ativo = 1;
    const QString destino = dir_.file(QStringLiteral("impresso/laudo maria.pdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destino).path()));
    imprime_em_arquivo(destino);
    ASSERT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
    const QByteArray anterior = testsupport::read_file(destino);
    ASSERT_TRUE(platform::pdf_inteiro(anterior));
    ASSERT_GT(anterior.size(), 4096);

    // The same report again: the drive takes half of it, or all but its
    // last hundred bytes (what only the last flush would have found).
    for (const rlim_t limite : {rlim_t(anterior.size() / 2), rlim_t(anterior.size() - 100)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite << " of " << anterior.size());
        prompts_.clear();
        bool limitado = false;
        imprime_em_arquivo(destino, [&](const std::function<void()>& clique) {
            testsupport::LimiteTamanhoArquivo l(limite);
            limitado = l.ativo();
            clique();
        });
        ASSERT_TRUE(limitado);
        EXPECT_EQ(prompts_.message_texts(),
                  QStringList{QStringLiteral("Erro:61 (Disk full: ") + QDir::toNativeSeparators(destino)
                              + QStringLiteral(") no procedimento [cmd__imprimir_Click] do Formulário Formulário: "
                                               "[frm__22_relatorio]")});
        EXPECT_EQ(testsupport::read_file(destino), anterior);
        EXPECT_EQ(QDir(QFileInfo(destino).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("laudo maria.pdf")});
    }
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
}

// A clinic's station (pt_BR, Qt's texts in Portuguese) prints to a file on
// a pen drive that has room for half of the report: the drive's own "no
// space left" (worded in Portuguese by Qt) is named as the full drive, not
// as a printer that cannot start, and the earlier file stays byte for byte.
TEST_F(ReportPdf, PrintToFileOnAFullPenDriveIsNamedAsTheFullDriveInPortuguese)
{
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    testsupport::UnidadePequena pen(dir_.file(QStringLiteral("pen")), 8 << 20);
    if (!pen.ativa())
        GTEST_SKIP() << pen.erro();
    textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Sem queixas"), QStringLiteral("Normal"));
    g_modulo_ativo = 1;
    const QString destino = pen.pasta() + QStringLiteral("/laudo maria.pdf");
    imprime_em_arquivo(destino);
    ASSERT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
    const QByteArray anterior = testsupport::read_file(destino);
    ASSERT_TRUE(platform::pdf_inteiro(anterior));
    ASSERT_GT(anterior.size(), 16384);

    ASSERT_TRUE(pen.encher(quint64(anterior.size() / 2)));
    prompts_.clear();
    imprime_em_arquivo(destino);
    EXPECT_EQ(prompts_.message_texts().join(u'|').toStdString(),
              (QStringLiteral("Erro:61 (Disk full: ") + QDir::toNativeSeparators(destino)
               + QStringLiteral(") no procedimento [cmd__imprimir_Click] do Formulário Formulário: [frm__22_relatorio]"))
                  .toStdString());
    EXPECT_EQ(testsupport::read_file(destino), anterior);
    EXPECT_EQ(QDir(pen.pasta()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("enchimento"), QStringLiteral("laudo maria.pdf")}));
}

// The copy filed with the exam report, at a clinic's station (pt_BR, Qt's
// texts in Portuguese) whose report folder is on a drive with room for
// half of it: the standard error box names the full drive and the copy
// ("Disk full", 61), no file is left and no row points at one.
TEST_F(ReportPdf, ACopyOnAFullDriveIsNamedAsTheFullDriveInPortuguese)
{
    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    const QString laudos = dados_ + QStringLiteral("/laudos");
    testsupport::UnidadePequena unidade(laudos, 8 << 20);
    if (!unidade.ativa())
        GTEST_SKIP() << unidade.erro();
    pagina_exame::vista_aquisicao v;
    QStringList antes;
    const QByteArray primeira = copia_inteira(v, laudos, antes);
    ASSERT_TRUE(platform::pdf_inteiro(primeira));

    ASSERT_TRUE(unidade.encher(quint64(primeira.size() / 2)));
    prompts_.clear();
    frm__22_imprimir dialogo(&v, 1);
    imprimir(dialogo);
    ASSERT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(u'|').toStdString();
    const QString mensagem = prompts_.message_texts().first();
    EXPECT_TRUE(erro_copia_disco_cheio(laudos).match(mensagem).hasMatch()) << mensagem.toStdString();
    EXPECT_TRUE(dialogo.ultima_copia().isEmpty());
    QStringList esperados = QStringList(antes) << QStringLiteral("enchimento");
    QStringList presentes = QDir(laudos).entryList(QDir::Files | QDir::Hidden);
    esperados.sort();
    presentes.sort();
    EXPECT_EQ(presentes, esperados);
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
}

// The copy filed when the exam report is printed over the acquisition
// window, on a drive that takes the exam picture but not the whole copy:
// the standard error box names the full drive and the copy, no file is
// left in "laudos" and no row points at one; the viewer names no copy.
TEST_F(ReportPdf, ACopyTheDriveCannotTakeWholeLeavesNoFileAndNoRow)
{
    const QString laudos = dados_ + QStringLiteral("/laudos");
    // A whole copy first, for its size.
    pagina_exame::vista_aquisicao v;
    QStringList antes;
    const QByteArray primeira = copia_inteira(v, laudos, antes);
    ASSERT_TRUE(platform::pdf_inteiro(primeira));
    // The exam picture of the press is well under this limit; the copy,
    // which holds it with the rest of the report, is over it.
    const rlim_t limite = rlim_t(primeira.size() * 3 / 4);
    // Over every page the database would write: a limit under it would
    // refuse the row for the database's sake, not the copy's.
    ASSERT_GT(qint64(limite), QFileInfo(database::database_file(dados_)).size() + 64 * 1024);

    prompts_.clear();
    frm__22_imprimir dialogo(&v, 1);
    QString copia_no_visualizador = QStringLiteral("(not seen)");
    bool limitado = false;
    prompts_.on_modal([&](QDialog* d) {
        auto* r = qobject_cast<frm__22_relatorio*>(d);
        EXPECT_NE(r, nullptr);
        if (r)
            copia_no_visualizador = r->modelo().nome_copia;
        return int(QDialog::Accepted);
    });
    {
        testsupport::LimiteTamanhoArquivo l(limite);
        limitado = l.ativo();
        QTest::mouseClick(dialogo.cmd__ok, Qt::LeftButton);
    }
    ASSERT_TRUE(limitado);
    ASSERT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(u'|').toStdString();
    const QString mensagem = prompts_.message_texts().first();
    EXPECT_TRUE(erro_copia_disco_cheio(laudos).match(mensagem).hasMatch()) << mensagem.toStdString();
    EXPECT_TRUE(copia_no_visualizador.isEmpty()) << copia_no_visualizador.toStdString();
    EXPECT_TRUE(dialogo.ultima_copia().isEmpty());
    EXPECT_EQ(QDir(laudos).entryList(QDir::Files | QDir::Hidden), antes);
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT nome_arquivo FROM consulta_laudos")).value(QStringLiteral("nome_arquivo")).toString(),
              antes.first());
}

TEST_F(ReportPdf, FromTheRecordsWindowNoCopyIsMade)
{
    textos(1, QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("A"));
    g_modulo_ativo = 1;
    frm__22_imprimir dialogo(nullptr, 1);
    EXPECT_TRUE(dialogo.fra__exames->isHidden());
    EXPECT_FALSE(dialogo.chk__impressao_exames->isChecked());
    bool visto = false;
    imprimir(dialogo, [&visto](frm__22_relatorio* r) {
        visto = true;
        EXPECT_TRUE(r->modelo().nome_copia.isEmpty());
        EXPECT_FALSE(r->modelo().secao_visivel(QStringLiteral("detal_grafico_analise")));
        EXPECT_TRUE(r->modelo().secao_visivel(QStringLiteral("detal_paciente")));
    });
    EXPECT_TRUE(visto);
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
    EXPECT_TRUE(QDir(dados_ + QStringLiteral("/laudos")).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportPdf, WhatTheDialogShowsIsWhatPrints)
{
    textos(1, QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("A"));
    // From the records window, and from a dialog opened without the
    // acquisition window's state while that window is the work window:
    // neither files the acquisition copy.
    for (const uint8_t modulo : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(modulo));
        g_modulo_ativo = modulo;
        g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("Centro Auditivo Modelo");
        frm__22_imprimir dialogo(nullptr, 1);
        QTest::keyClicks(dialogo.txt__impressao[0], QStringLiteral(" Otorrino"));
        dialogo.txt__impressao[1]->setText(QStringLiteral("Rua do Exame 5"));
        dialogo.txt__impressao[2]->setText(QStringLiteral("Dra. Ana Lima"));
        dialogo.txt__impressao[3]->setText(QStringLiteral("Fga. Bia Reis"));
        const QString pdf = dir_.file(QStringLiteral("dialogo%1.pdf").arg(modulo));
        bool visto = false;
        imprimir(dialogo, [&visto, &pdf](frm__22_relatorio* r) {
            visto = true;
            EXPECT_EQ(r->modelo().cabecalho_1, QStringLiteral("Centro Auditivo Modelo Otorrino"));
            EXPECT_EQ(r->modelo().nome_avaliacao, QStringLiteral("Dra. Ana Lima"));
            EXPECT_EQ(r->modelo().nome_realizacao, QStringLiteral("Fga. Bia Reis"));
            EXPECT_TRUE(relatorio::grava_pdf(r->modelo(), pdf));
        });
        ASSERT_TRUE(visto);
        const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& esperado : {QStringLiteral("Centro Auditivo Modelo Otorrino"), QStringLiteral("Rua do Exame 5"),
                                        QStringLiteral("Dra. Ana Lima"), QStringLiteral("Fga. Bia Reis")})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
        // Cancelar: the typed texts were for this print only.
        dialogo.cmd__cancelar_Click();
        EXPECT_EQ(g_ini.str_impressao_profissional_avaliacao, g_ini_fabrica.str_impressao_profissional_avaliacao);
    }
}

TEST_F(ReportPdf, LongHistoryIsWarnedAndCutAt220Lines)
{
    // CR LF as older data holds it, LF alone as the records window stores it.
    for (const QString fim : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        SCOPED_TRACE(fim == QLatin1String("\n") ? "LF" : "CR LF");
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        prompts_.clear();
        QStringList linhas;
        for (int i = 1; i <= 300; ++i)
            linhas << QStringLiteral("Linha %1 da história").arg(i);
        textos(1, QStringLiteral("ND"), linhas.join(fim), QStringLiteral("curta"));
        relatorio::contexto_relatorio ctx;
        ctx.modulo_ativo = 1;
        ctx.id_paciente = 1;
        ctx.id_indice_consulta = 10;
        const relatorio::modelo_relatorio m = relatorio::sub__carrega_campos_relatorio(ctx, QString());
        const QStringList avisos = prompts_.message_texts();
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("História Clínica: 301 Linha(s)")));
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("Avaliação Final: 2 Linha(s)")));
        const QString pdf = dir_.file(QStringLiteral("longo.pdf"));
        ASSERT_TRUE(relatorio::grava_pdf(m, pdf));
        const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Every kept line printed whole on a line of its own, none after the 220th.
        const QStringList impressas = texto.split(QLatin1Char('\n'));
        for (int i : {1, 2, 119, 220}) {
            const QString esperada = QStringLiteral("Linha %1 da história").arg(i);
            EXPECT_EQ(impressas.filter(QRegularExpression(QStringLiteral("^\\s*") + esperada + QStringLiteral("\\s*$"))).size(), 1)
                << esperada.toStdString();
        }
        EXPECT_FALSE(texto.contains(QStringLiteral("Linha 221 da história")));
        EXPECT_TRUE(texto.contains(QStringLiteral("curta")));
    }
}

TEST_F(ReportPdf, WithoutTextsTheThreeBlocksPrintDashes)
{
    relatorio::contexto_relatorio ctx;
    ctx.id_paciente = 1;
    ctx.id_indice_consulta = 10;
    const relatorio::modelo_relatorio m = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    EXPECT_EQ(m.diagnostico.texto, QStringLiteral("---"));
    EXPECT_EQ(m.historia_clinica.texto, QStringLiteral("---"));
    EXPECT_EQ(m.avaliacao_final.texto, QStringLiteral("---"));
    // The phone column holds no value: an empty text, no failure; the
    // requester's district a single blank.
    ASSERT_GE(m.paciente.size(), 4u);
    EXPECT_EQ(m.paciente[3].valor, QString());
    EXPECT_EQ(m.clinica[3].valor, QStringLiteral(" "));
    EXPECT_TRUE(prompts_.message_texts().isEmpty());
}

TEST_F(ReportPdf, AFailedExportIsToldOnceAndLeavesNoRow)
{
    // The data folder is a file: no "laudos" can be made in it.
    const QString arquivo = dir_.file(QStringLiteral("nao_pasta"));
    ASSERT_TRUE(testsupport::write_file(arquivo, "x"));
    relatorio::modelo_relatorio m;
    EXPECT_FALSE(relatorio::gsub__arquiva_copia(m, arquivo, 10, relatorio::nome_arquivo_copia()));
    EXPECT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
    // A missing "laudos" folder is made.
    prompts_.clear();
    EXPECT_TRUE(relatorio::gsub__arquiva_copia(m, dados_, 10, QStringLiteral("X.PDF")));
    EXPECT_TRUE(QFile::exists(dados_ + QStringLiteral("/laudos/X.PDF")));
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
}

TEST_F(ReportPdf, AListingShowsOnlyItsSection)
{
    exec(QStringLiteral("INSERT INTO diagnosticos (id_diagnostico, diagnostico) VALUES (1, 'Perda auditiva neurossensorial'), "
                        "(2, 'Neuropatia auditiva')"));
    relatorio::contexto_relatorio ctx;
    ctx.tipo = relatorio::RELATORIO_DIAGNOSTICO;
    const relatorio::modelo_relatorio m = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    for (const QString& s : relatorio::nomes_secoes())
        EXPECT_EQ(m.secao_visivel(s), s == QLatin1String("detal_listas_diagnostico")) << s.toStdString();
    ASSERT_EQ(m.listagem.grupos.size(), 1u);
    EXPECT_EQ(m.listagem.grupos[0].linhas.size(), 2u);
    const QString pdf = dir_.file(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(relatorio::grava_pdf(m, pdf));
    const QString texto = run_tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Neuropatia auditiva")));
    EXPECT_TRUE(texto.contains(QStringLiteral("LISTA DE DIAGNÓSTICOS")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Maria Aparecida Souza")));
}

TEST_F(ReportPdf, MapByPatientListsAPatientWithoutConsultationsOnce)
{
    textos(1, QStringLiteral("Normal"), QStringLiteral("H1"), QStringLiteral("A1"));
    textos(3, QStringLiteral("Alterado"), QStringLiteral("H3"), QStringLiteral("A3"));
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (2, 'Antônio Sem Consulta')"));
    relatorio::contexto_relatorio ctx;
    ctx.tipo = relatorio::RELATORIO_MAPA_NOME;
    const relatorio::modelo_relatorio m = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    ASSERT_EQ(m.listagem.grupos.size(), 2u);
    EXPECT_EQ(m.listagem.grupos[0].titulo, QStringLiteral("Antônio Sem Consulta"));
    EXPECT_TRUE(m.listagem.grupos[0].linhas.empty());
    EXPECT_EQ(m.listagem.grupos[1].titulo, QStringLiteral("Maria Aparecida Souza"));
    // One row per exam type with texts.
    ASSERT_EQ(m.listagem.grupos[1].linhas.size(), 2u);
    EXPECT_EQ(m.listagem.grupos[1].linhas[0].at(0), QStringLiteral("01/12/2026"));
    EXPECT_TRUE(m.secao_visivel(QStringLiteral("detal_mapa_consulta_nome")));
    EXPECT_FALSE(m.secao_visivel(QStringLiteral("detal_paciente")));
    relatorio::contexto_relatorio por_data = ctx;
    por_data.tipo = relatorio::RELATORIO_MAPA_DATA;
    const relatorio::modelo_relatorio d = relatorio::sub__carrega_campos_relatorio(por_data, QString());
    EXPECT_TRUE(d.secao_visivel(QStringLiteral("detal_mapa_consulta_data")));
    EXPECT_FALSE(d.secao_visivel(QStringLiteral("detal_mapa_consulta_nome")));
}

TEST_F(ReportPdf, AListingCellTallerThanAPageContinuesOnTheNext)
{
    QStringList linhas;
    for (int i = 1; i <= 150; ++i)
        linhas << QStringLiteral("Historia%1").arg(i, 3, 10, QLatin1Char('0'));
    textos(1, QStringLiteral("Normal"), linhas.join(QLatin1Char('\n')), QStringLiteral("Final"));
    relatorio::contexto_relatorio ctx;
    ctx.tipo = relatorio::RELATORIO_MAPA_NOME;
    const relatorio::modelo_relatorio m = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    const QString pdf = dir_.file(QStringLiteral("mapa.pdf"));
    ASSERT_TRUE(relatorio::grava_pdf(m, pdf));
    // Word boxes per page: every line of the cell once, each inside its
    // page and above the footer's rule.
    const QString caixas = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">(.*?)</page>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression palavra(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                                    "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::map<QString, int> vistas;
    int paginas = 0;
    std::vector<int> pagina_da_linha(151, 0);
    for (auto p = pagina.globalMatch(caixas); p.hasNext();) {
        const auto mp = p.next();
        ++paginas;
        const double altura = mp.captured(2).toDouble();
        const double rodape = altura - (12.0 + 7.0) / 25.4 * 72.0;
        for (auto w = palavra.globalMatch(mp.captured(3)); w.hasNext();) {
            const auto mw = w.next();
            const QString t = mw.captured(3);
            if (!t.startsWith(QStringLiteral("Historia")))
                continue;
            ++vistas[t];
            pagina_da_linha[size_t(t.mid(8).toInt())] = paginas;
            EXPECT_LT(mw.captured(2).toDouble(), rodape) << t.toStdString() << " on page " << paginas;
        }
    }
    EXPECT_GE(paginas, 2);
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(vistas[QStringLiteral("Historia%1").arg(i, 3, 10, QLatin1Char('0'))], 1) << i;
    EXPECT_EQ(pagina_da_linha[1], 1);
    EXPECT_GT(pagina_da_linha[150], 1);
    EXPECT_TRUE(std::is_sorted(pagina_da_linha.begin() + 1, pagina_da_linha.end()));
}

TEST_F(ReportPdf, TheAcquisitionWindowsPrintKeyPrintsItsState)
{
    textos(1, QStringLiteral("Normal"), QStringLiteral("Sem queixas"), QStringLiteral("Respostas presentes"));
    dois_tracados();
    // Only trace 2 ticked in the stored list; trace 1 will be on screen.
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET boo_checked_lista_exames = 0 WHERE Id_Exame = 1"));
    std::unique_ptr<frm__22_aquisicao> janela;
    ASSERT_NO_FATAL_FAILURE(abre_janela_aquisicao(janela));
    ASSERT_EQ(g_tipo_exame, 1);
    const pagina_exame::vista_aquisicao antes = vista_da_janela(*janela);
    ASSERT_EQ(antes.lsv__exames.size(), 2u);
    EXPECT_EQ(antes.g_nome_tipo_exame, QStringLiteral("BERA"));
    int sem_marca = 0;
    for (const auto& item : antes.lsv__exames)
        sem_marca += item.checked ? 0 : 1;
    EXPECT_EQ(sem_marca, 1);
    EXPECT_FALSE(antes.cbo__tracados.isEmpty());
    prompts_.clear();
    std::vector<int> marcados;
    prompts_.on_modal([&marcados](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        EXPECT_TRUE(p->chk__impressao_exames->isChecked());
        p->cmd__ok_Click();
        return int(QDialog::Rejected);
    });
    prompts_.on_modal([](QDialog* d) {
        auto* r = qobject_cast<frm__22_relatorio*>(d);
        EXPECT_NE(r, nullptr);
        if (r)
            EXPECT_TRUE(r->modelo().secao_visivel(QStringLiteral("detal_grafico_analise")));
        return int(QDialog::Accepted);
    });
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    EXPECT_EQ(g_modulo_ativo, 2);
    EXPECT_TRUE(prompts_.all_answers_used());
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
    // Both traces are ticked in the window afterwards: the one on screen was added.
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
        EXPECT_EQ(janela->lsv__exames->topLevelItem(i)->checkState(0), Qt::Checked) << i;
    janela.reset();
}

TEST_F(ReportPdf, NoTraceTickedPrintsTheTraceOnScreenOrSaysWhy)
{
    textos(1, QStringLiteral("Normal"), QStringLiteral("H"), QStringLiteral("A"));
    dois_tracados();
    exec(QStringLiteral("UPDATE Consulta_Lista_de_exames SET boo_checked_lista_exames = 0"));
    std::unique_ptr<frm__22_aquisicao> janela;
    ASSERT_NO_FATAL_FAILURE(abre_janela_aquisicao(janela));
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
        janela->lsv__exames->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    const pagina_exame::vista_aquisicao antes = vista_da_janela(*janela);
    ASSERT_FALSE(antes.cbo__tracados.isEmpty());
    prompts_.clear();
    // The trace on screen is ticked and printed: the viewer gets the exam page.
    bool com_pagina = false;
    prompts_.on_modal([](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        if (p)
            p->cmd__ok_Click();
        return int(QDialog::Rejected);
    });
    prompts_.on_modal([&com_pagina](QDialog* d) {
        if (auto* r = qobject_cast<frm__22_relatorio*>(d))
            com_pagina = r->modelo().secao_visivel(QStringLiteral("detal_grafico_analise"));
        return int(QDialog::Accepted);
    });
    janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    EXPECT_TRUE(prompts_.all_answers_used());
    EXPECT_TRUE(com_pagina);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('|')).toStdString();
    int marcados = 0;
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
        marcados += janela->lsv__exames->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    EXPECT_EQ(marcados, 1);
    janela.reset();

    // Nothing ticked and nothing on screen: the message, and no viewer.
    pagina_exame::vista_aquisicao v;
    ASSERT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
    for (auto& item : v.lsv__exames)
        item.checked = false;
    v.cbo__tracados.clear();
    g_modulo_ativo = 2;
    frm__22_imprimir dialogo(&v, 1);
    prompts_.clear();
    bool viewer = false;
    prompts_.on_modal([&viewer](QDialog*) {
        viewer = true;
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(dialogo.cmd__ok, Qt::LeftButton);
    EXPECT_FALSE(viewer);
    EXPECT_EQ(prompts_.message_texts(),
              QStringList{QStringLiteral("Selecione pelo menos um traçado da lista de traçados com sinais aquisitados "
                                         "para que seja possível gerar o laudo do paciente.")});
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 1);
}

TEST_F(ReportPdf, TheLogoFollowsItsSettingAndFile)
{
    relatorio::contexto_relatorio ctx;
    ctx.id_paciente = 1;
    ctx.id_indice_consulta = 10;
    ctx.pasta_dados = dados_;
    g_ini.str_impressao_logotipo = QStringLiteral("SIM");
    EXPECT_TRUE(relatorio::sub__carrega_campos_relatorio(ctx, QString()).logotipo.isNull());  // no file
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dados_ + QStringLiteral("/LogoPag.bmp"), "BMP"));
    const relatorio::modelo_relatorio com = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    EXPECT_EQ(com.logotipo.size(), QSize(60, 20));
    g_ini.str_impressao_logotipo = QStringLiteral("NAO");
    EXPECT_TRUE(relatorio::sub__carrega_campos_relatorio(ctx, QString()).logotipo.isNull());
    // The header lines follow their box.
    g_ini.str_impressao_imprimir_cabecalho = QStringLiteral("NAO");
    const QString pdf = dir_.file(QStringLiteral("sem_cabecalho.pdf"));
    ASSERT_TRUE(relatorio::grava_pdf(relatorio::sub__carrega_campos_relatorio(ctx, QString()), pdf));
    EXPECT_FALSE(run_tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Centro Auditivo Modelo")));
}

namespace {

struct caixa_palavra {
    double x0, y0, x1, y1;
    QString texto;
};

// The word boxes of every page of a PDF, page by page (pdftotext -bbox).
std::vector<std::vector<caixa_palavra>> palavras_por_pagina(const QString& pdf)
{
    const QString caixas = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pagina(QStringLiteral("<page width=\"[0-9.]+\" height=\"[0-9.]+\">(.*?)</page>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression palavra(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                    "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<std::vector<caixa_palavra>> paginas;
    for (auto p = pagina.globalMatch(caixas); p.hasNext();) {
        const auto mp = p.next();
        paginas.emplace_back();
        for (auto w = palavra.globalMatch(mp.captured(1)); w.hasNext();) {
            const auto mw = w.next();
            paginas.back().push_back({mw.captured(1).toDouble(), mw.captured(2).toDouble(), mw.captured(3).toDouble(),
                                      mw.captured(4).toDouble(), mw.captured(5)});
        }
    }
    return paginas;
}

// The footers' page numbers, in the order the pages come.
QStringList rodapes(const QString& pdf)
{
    QStringList numeros;
    for (const auto& pagina : palavras_por_pagina(pdf))
        for (size_t i = 0; i + 1 < pagina.size(); ++i)
            if (pagina[i].texto == QStringLiteral("Página"))
                numeros << pagina[i + 1].texto;
    return numeros;
}

} // namespace

TEST_F(ReportPdf, TextContinuedOnANewPageKeepsItsFontAndLinePitch)
{
    // A long clinical history in the exam report and a consultation map
    // cell taller than a page, with and without the bold page header.
    QStringList linhas;
    for (int i = 1; i <= 200; ++i)
        linhas << QStringLiteral("Historia%1").arg(i, 3, 10, QLatin1Char('0'));
    textos(1, QStringLiteral("Normal"), linhas.join(QLatin1Char('\n')), QStringLiteral("Final"));
    const struct {
        const char* nome;
        uint8_t tipo;
        const char* cabecalho;
    } casos[] = {{"exam report", relatorio::RELATORIO_EXAME, "SIM"}, {"exam report", relatorio::RELATORIO_EXAME, "NAO"},
                 {"map", relatorio::RELATORIO_MAPA_NOME, "SIM"}, {"map", relatorio::RELATORIO_MAPA_NOME, "NAO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " header " + c.cabecalho);
        prompts_.clear();
        g_ini.str_impressao_imprimir_cabecalho = QString::fromLatin1(c.cabecalho);
        relatorio::contexto_relatorio ctx;
        ctx.tipo = c.tipo;
        ctx.id_paciente = 1;
        ctx.id_indice_consulta = 10;
        const QString pdf = dir_.file(QStringLiteral("continua_%1_%2.pdf").arg(c.tipo).arg(QString::fromLatin1(c.cabecalho)));
        ASSERT_TRUE(relatorio::grava_pdf(relatorio::sub__carrega_campos_relatorio(ctx, QString()), pdf));
        const auto paginas = palavras_por_pagina(pdf);
        // Per page: the boxes of the history's lines, and their pitch.
        struct medida {
            double altura = 0, largura = 0, passo = 0;
            int linhas = 0;
        };
        std::vector<medida> medidas;
        for (const auto& pagina : paginas) {
            medida m;
            double anterior = -1;
            for (const caixa_palavra& w : pagina) {
                if (!QRegularExpression(QStringLiteral("^Historia\\d{3}$")).match(w.texto).hasMatch())
                    continue;
                if (m.linhas == 0) {
                    m.altura = w.y1 - w.y0;
                    m.largura = w.x1 - w.x0;
                } else if (m.linhas == 1) {
                    m.passo = w.y0 - anterior;
                }
                EXPECT_NEAR(w.y1 - w.y0, m.altura, 0.05) << w.texto.toStdString();
                EXPECT_NEAR(w.x1 - w.x0, m.largura, 0.05) << w.texto.toStdString();
                if (m.linhas >= 1) {
                    EXPECT_NEAR(w.y0 - anterior, m.passo, 0.05) << w.texto.toStdString();
                }
                anterior = w.y0;
                ++m.linhas;
            }
            if (m.linhas > 0)
                medidas.push_back(m);
        }
        ASSERT_GE(medidas.size(), 2u) << "the history must continue on a new page";
        for (size_t p = 1; p < medidas.size(); ++p) {
            EXPECT_NEAR(medidas[p].altura, medidas[0].altura, 0.05) << "page " << p + 1;
            EXPECT_NEAR(medidas[p].largura, medidas[0].largura, 0.05) << "page " << p + 1;
            if (medidas[p].linhas > 1) {
                EXPECT_NEAR(medidas[p].passo, medidas[0].passo, 0.05) << "page " << p + 1;
            }
        }
        // Without the header nothing on a continued page is bold.
        if (QString::fromLatin1(c.cabecalho) == QLatin1String("NAO")) {
            const QString fontes = run_tool(QStringLiteral("pdffonts"),
                                            {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                             QStringLiteral("2"), pdf});
            EXPECT_TRUE(fontes.contains(QStringLiteral("LiberationSans"))) << fontes.toStdString();
            EXPECT_FALSE(fontes.contains(QStringLiteral("Bold"))) << fontes.toStdString();
        }
    }
}

TEST_F(ReportPdf, AFailedCopyExportNamesNoCopyInTheFooter)
{
    textos(1, QStringLiteral("Audição normal"), QStringLiteral("H"), QStringLiteral("A"));
    dois_tracados();
    pagina_exame::vista_aquisicao v;
    ASSERT_TRUE(pagina_exame::vista_de_consulta(v, 1, 10, 1));
    // The data folder is a file: no "laudos" folder, no copy.
    const QString arquivo = dir_.file(QStringLiteral("dados_arquivo"));
    ASSERT_TRUE(testsupport::write_file(arquivo, "x"));
    g_ini.str_path_banco_dados = arquivo;
    g_modulo_ativo = 2;
    frm__22_imprimir dialogo(&v, 1);
    const QString pdf = dir_.file(QStringLiteral("sem_copia.pdf"));
    QString nome_no_modelo = QStringLiteral("(not seen)");
    imprimir(dialogo, [&](frm__22_relatorio* r) {
        nome_no_modelo = r->modelo().nome_copia;
        EXPECT_TRUE(relatorio::grava_pdf(r->modelo(), pdf));
    });
    EXPECT_TRUE(nome_no_modelo.isEmpty()) << nome_no_modelo.toStdString();
    EXPECT_TRUE(dialogo.ultima_copia().isEmpty());
    EXPECT_EQ(count(QStringLiteral("consulta_laudos")), 0);
    EXPECT_EQ(prompts_.message_texts().size(), 1) << prompts_.message_texts().join(u'|').toStdString();
    const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Audição normal"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Laudo:["))) << texto.toStdString();
}

TEST_F(ReportPdf, TheViewersPrintDialogChoicesAreWhatPrints)
{
    // A report of three pages: a long history.
    QStringList linhas;
    for (int i = 1; i <= 140; ++i)
        linhas << QStringLiteral("Linha %1").arg(i);
    textos(1, QStringLiteral("D"), linhas.join(QLatin1Char('\n')), QStringLiteral("A"));
    relatorio::contexto_relatorio ctx;
    ctx.id_paciente = 1;
    ctx.id_indice_consulta = 10;
    const relatorio::modelo_relatorio modelo = relatorio::sub__carrega_campos_relatorio(ctx, QString());
    const struct {
        const char* nome;
        int de, ate;  // 0: every page
        bool inversa;
        int copias;
        bool agrupar;
        QStringList paginas;  // footers' numbers in the file's order
    } casos[] = {
        {"pages 2 to 2", 2, 2, false, 1, true, {"2"}},
        {"pages 2 to 3", 2, 3, false, 1, true, {"2", "3"}},
        {"reverse", 0, 0, true, 1, true, {"3", "2", "1"}},
        {"two copies collated", 0, 0, false, 2, true, {"1", "2", "3", "1", "2", "3"}},
        {"two copies of pages 1 to 2 in reverse, not collated", 1, 2, true, 2, false, {"2", "2", "1", "1"}},
        {"everything", 0, 0, false, 1, true, {"1", "2", "3"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        prompts_.clear();
        frm__22_relatorio viewer(modelo);
        ASSERT_EQ(viewer.paginas(), 3);
        const QString destino = dir_.file(QStringLiteral("escolha_%1.pdf").arg(&c - casos));
        viewer.impressora().setOutputFormat(QPrinter::PdfFormat);
        viewer.impressora().setOutputFileName(destino);
        bool visto = false;
        // Qt's print dialog as the user fills it in.
        prompts_.on_modal([&](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            EXPECT_NE(pd, nullptr);
            if (!pd)
                return int(QDialog::Rejected);
            visto = true;
            pd->show();
            // What the print cannot do is not offered.
            for (const char* nome : {"pageSetCombo", "pagesRadioButton"})
                if (auto* w = pd->findChild<QWidget*>(QString::fromLatin1(nome))) {
                    EXPECT_FALSE(w->isVisible() && w->isEnabled()) << nome;
                }
            auto* intervalo = pd->findChild<QRadioButton*>(QStringLiteral("printRange"));
            auto* de = pd->findChild<QSpinBox*>(QStringLiteral("from"));
            auto* ate = pd->findChild<QSpinBox*>(QStringLiteral("to"));
            auto* inversa = pd->findChild<QCheckBox*>(QStringLiteral("reverse"));
            auto* copias = pd->findChild<QSpinBox*>(QStringLiteral("copies"));
            auto* agrupar = pd->findChild<QCheckBox*>(QStringLiteral("collate"));
            EXPECT_TRUE(intervalo && de && ate && inversa && copias && agrupar);
            if (!(intervalo && de && ate && inversa && copias && agrupar))
                return int(QDialog::Rejected);
            EXPECT_EQ(ate->maximum(), 3);
            if (c.de > 0) {
                intervalo->setChecked(true);
                de->setValue(c.de);
                ate->setValue(c.ate);
            }
            inversa->setChecked(c.inversa);
            copias->setValue(c.copias);
            agrupar->setChecked(c.agrupar);
            pd->accept();
            EXPECT_EQ(pd->printer()->outputFormat(), QPrinter::PdfFormat);
            EXPECT_EQ(pd->printer()->outputFileName(), destino);
            return pd->result();
        });
        QTest::mouseClick(viewer.cmd__imprimir, Qt::LeftButton);
        ASSERT_TRUE(visto);
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
        ASSERT_TRUE(QFile::exists(destino));
        EXPECT_EQ(rodapes(destino), c.paginas);
        const QString info = run_tool(QStringLiteral("pdfinfo"), {destino});
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(c.paginas.size())).match(info).hasMatch())
            << info.toStdString();
        // The copies were for this print: the next starts at one.
        EXPECT_EQ(viewer.impressora().copyCount(), 1);
    }
}

namespace {

// The exam report of the consultation, from the records window.
relatorio::modelo_relatorio relatorio_da_consulta()
{
    relatorio::contexto_relatorio ctx;
    ctx.id_paciente = 1;
    ctx.id_indice_consulta = 10;
    return relatorio::sub__carrega_campos_relatorio(ctx, QString());
}

QSpinBox* caixa_copias(QPrintDialog* pd) { return pd->findChild<QSpinBox*>(QStringLiteral("copies")); }

} // namespace

TEST_F(ReportPdf, EveryPrintStartsAtOneCopy)
{
    QStringList linhas;
    for (int i = 1; i <= 140; ++i)
        linhas << QStringLiteral("Linha %1").arg(i);
    textos(1, QStringLiteral("D"), linhas.join(QLatin1Char('\n')), QStringLiteral("A"));
    const relatorio::modelo_relatorio modelo = relatorio_da_consulta();
    // Prints into `destino`, setting `copias` in the dialog when above 0;
    // returns the copies the dialog showed when it opened.
    auto imprime = [this](frm__22_relatorio& viewer, const QString& destino, int copias) {
        int ao_abrir = -1;
        viewer.impressora().setOutputFormat(QPrinter::PdfFormat);
        viewer.impressora().setOutputFileName(destino);
        prompts_.on_modal([&](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            if (!pd || !caixa_copias(pd))
                return int(QDialog::Rejected);
            pd->show();
            ao_abrir = caixa_copias(pd)->value();
            if (copias > 0)
                caixa_copias(pd)->setValue(copias);
            pd->accept();
            return pd->result();
        });
        QTest::mouseClick(viewer.cmd__imprimir, Qt::LeftButton);
        return ao_abrir;
    };
    {
        frm__22_relatorio viewer(modelo);
        ASSERT_EQ(viewer.paginas(), 3);
        const QString duas = dir_.file(QStringLiteral("duas_copias.pdf"));
        EXPECT_EQ(imprime(viewer, duas, 2), 1);
        EXPECT_EQ(rodapes(duas), (QStringList{"1", "2", "3", "1", "2", "3"}));
        // The same viewer again, the copies left as the dialog shows them.
        const QString outra = dir_.file(QStringLiteral("outra.pdf"));
        EXPECT_EQ(imprime(viewer, outra, 0), 1);
        EXPECT_EQ(rodapes(outra), (QStringList{"1", "2", "3"}));
    }
    // A later print, in a new viewer.
    frm__22_relatorio viewer(modelo);
    const QString depois = dir_.file(QStringLiteral("depois.pdf"));
    EXPECT_EQ(imprime(viewer, depois, 0), 1);
    EXPECT_EQ(rodapes(depois), (QStringList{"1", "2", "3"}));

    // The printer set-up offers no copies to carry into a print, not even
    // under its options.
    bool visto = false;
    prompts_.on_modal([&visto](QDialog* d) {
        auto* pd = qobject_cast<QPrintDialog*>(d);
        if (!pd)
            return int(QDialog::Rejected);
        visto = true;
        pd->show();
        for (QPushButton* b : pd->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral(">>")))
                QTest::mouseClick(b, Qt::LeftButton);
        for (const char* nome : {"copies", "collate", "from", "printRange"})
            if (auto* w = pd->findChild<QWidget*>(QString::fromLatin1(nome))) {
                EXPECT_FALSE(w->isVisible() && w->isEnabled()) << nome;
            }
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(viewer.cmd__impressora, Qt::LeftButton);
    EXPECT_TRUE(visto);
    EXPECT_EQ(g_relatorio_impressora().copyCount(), 1);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
}

TEST_F(ReportPdf, ThePaperChosenInThePrintDialogIsThePaperOfThePdf)
{
    textos(1, QStringLiteral("Audição normal bilateral"), QStringLiteral("Sem queixas"), QStringLiteral("Normal"));
    const relatorio::modelo_relatorio modelo = relatorio_da_consulta();
    const QString destino = dir_.file(QStringLiteral("a5_paisagem.pdf"));
    frm__22_relatorio viewer(modelo);
    viewer.impressora().setOutputFormat(QPrinter::PdfFormat);
    viewer.impressora().setOutputFileName(destino);
    bool propriedades = false;
    // Qt's print dialog: print to file, and its page set-up (the
    // properties) as the user fills it in: A5, landscape.
    prompts_.on_modal([&](QDialog* d) {
        auto* pd = qobject_cast<QPrintDialog*>(d);
        if (!pd)
            return int(QDialog::Rejected);
        pd->show();
        auto* botao = pd->findChild<QPushButton*>(QStringLiteral("properties"));
        EXPECT_NE(botao, nullptr);
        if (!botao)
            return int(QDialog::Rejected);
        QTimer::singleShot(0, [&propriedades] {
            for (QWidget* janela : QApplication::topLevelWidgets()) {
                auto* tamanho = janela->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                auto* paisagem = janela->findChild<QRadioButton*>(QStringLiteral("landscape"));
                if (!janela->isVisible() || !tamanho || !paisagem || janela->findChild<QPushButton*>(QStringLiteral("properties")))
                    continue;
                const int a5 = tamanho->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
                EXPECT_GE(a5, 0);
                tamanho->setCurrentIndex(a5);
                QTest::mouseClick(paisagem, Qt::LeftButton, {}, QPoint(5, paisagem->height() / 2));
                auto* botoes = janela->findChild<QDialogButtonBox*>();
                if (botoes && botoes->button(QDialogButtonBox::Ok)) {
                    propriedades = true;
                    QTest::mouseClick(botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
                }
            }
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        pd->accept();
        return pd->result();
    });
    QTest::mouseClick(viewer.cmd__imprimir, Qt::LeftButton);
    ASSERT_TRUE(propriedades);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(destino));
    // Every page of the file is A5 lying down: 595 x 420 points.
    const QString info = run_tool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("99"), destino});
    const QRegularExpression tamanho(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    int paginas = 0;
    for (auto it = tamanho.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        ++paginas;
        EXPECT_NEAR(m.captured(1).toDouble(), 595.3, 1.0) << info.toStdString();
        EXPECT_NEAR(m.captured(2).toDouble(), 419.5, 1.0) << info.toStdString();
    }
    EXPECT_GE(paginas, 1) << info.toStdString();
    // The report itself, laid out on that paper.
    const QString texto = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), destino, QStringLiteral("-")});
    for (const QString& esperado : {QStringLiteral("Maria Aparecida Souza"), QStringLiteral("Audição normal bilateral"),
                                    QStringLiteral("Página 1")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The viewer shows that paper, and the next print starts from it.
    EXPECT_EQ(viewer.impressora().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(viewer.impressora().pageLayout().pageSize().id(), QPageSize::A5);
    frm__22_relatorio seguinte(modelo);
    EXPECT_EQ(seguinte.impressora().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(seguinte.impressora().pageLayout().orientation(), QPageLayout::Landscape);
    g_relatorio_impressora().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

namespace {

// A stored signal of 500 samples flat on the middle line with one crest of
// `microvolts` (lower counts, drawn upwards) held from sample `inicio` for
// 20 samples, its edges one sample wide, held at the acquisition scale
// `escala`: 409.6 counts a division.
std::vector<int> sinal_com_crista(double microvolts, const QString& escala, int inicio)
{
    const double contagens = microvolts / double(fator_fundo_escala_visualizacao(escala)) * 409.6;
    std::vector<int> s(500, 2047);
    for (int k = inicio; k < inicio + 20; ++k)
        s[size_t(k)] = 2047 - int(std::lround(contagens));
    return s;
}

// The first sample of the crest of trace `exame` on channel `canal`: each
// crest stands alone in time, the right ear's after the left's.
int inicio_da_crista(int exame, int canal) { return 60 + 48 * (exame - 1) + (canal == 2 ? 12 : 0); }

// The picture of the exam page in a PDF copy, as pdfimages takes it out
// (the picture's own pixels).
QImage imagem_do_exame(const QString& pdf, const QString& pasta)
{
    QDir().mkpath(pasta);
    run_tool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, pasta + QStringLiteral("/img")});
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("img-*.png")})) {
        const QImage i(f.filePath());
        if (i.width() == pagina_exame::LARGURA_PIXELS)
            return i.convertToFormat(QImage::Format_RGB32);
    }
    return QImage();
}

// The colours of the panel as they come out of the PDF's picture, which
// the copy stores as JPEG: a one-pixel line keeps its lightness but loses
// some of its hue, so each is told by which channel leads and how bright it
// stays. The frame's navy is darker than the left ear's blue.
enum class cor_painel { outra, moldura, esquerda, direita };

cor_painel cor_do_pixel(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (b - std::max(r, g) > 50 && b >= 85)
        return cor_painel::esquerda;
    if (r - std::max(g, b) > 50 && r >= 85)
        return cor_painel::direita;
    if (b - std::max(r, g) > 25 && b < 85)
        return cor_painel::moldura;
    return cor_painel::outra;
}

// The longest run down rows `de`..`ate` of the rows where `tem` holds,
// across breaks of up to four rows: where another line crosses, the JPEG
// blurs both over a few pixels.
struct trecho {
    int de = -1, ate = -1;
    int altura() const { return ate - de; }
};

template <typename F>
trecho maior_trecho(int de, int ate, F tem)
{
    trecho maior, atual{-1, -100};
    for (int y = de; y <= ate; ++y) {
        if (!tem(y))
            continue;
        if (y - atual.ate > 5)
            atual.de = y;
        atual.ate = y;
        if (maior.de < 0 || atual.altura() > maior.altura())
            maior = atual;
    }
    return maior;
}

// The plot's frame in the page's picture, in pixels: its sides are the
// first two columns the frame colour runs down for a quarter of the
// picture from the highest row any such run starts at, which is its top;
// its foot is the last row near the side's end that the colour runs across
// (the time ticks run on below it).
struct moldura_px {
    int esquerda = -1, direita = -1, topo = -1, fundo = -1;
    double divisao() const { return (fundo - topo) / 10.0; }
};

moldura_px moldura_do_painel(const QImage& img)
{
    auto da_moldura = [&img](int x, int y) { return cor_do_pixel(img.pixel(x, y)) == cor_painel::moldura; };
    std::vector<trecho> colunas;
    for (int x = 0; x < img.width(); ++x)
        colunas.push_back(maior_trecho(0, img.height() - 1, [&](int y) { return da_moldura(x, y); }));
    auto lado = [&](const trecho& t) { return t.de >= 0 && t.altura() >= img.height() / 4; };
    moldura_px m;
    for (const trecho& t : colunas)
        if (lado(t) && (m.topo < 0 || t.de < m.topo))
            m.topo = t.de;
    int fim_lado = -1;
    for (int x = 0; x < img.width() && m.direita < 0; ++x) {
        if (!lado(colunas[size_t(x)]) || std::abs(colunas[size_t(x)].de - m.topo) > 3)
            continue;
        if (m.esquerda < 0) {
            m.esquerda = x;
            fim_lado = colunas[size_t(x)].ate;
        } else if (x > m.esquerda + 20) {
            m.direita = x;
        }
    }
    for (int y = fim_lado; m.direita > 0 && y > fim_lado - 20 && m.fundo < 0; --y) {
        int n = 0;
        for (int x = m.esquerda; x <= m.direita; ++x)
            n += da_moldura(x, y) ? 1 : 0;
        if (n > (m.direita - m.esquerda) * 8 / 10)
            m.fundo = y;
    }
    return m;
}

// How tall, in pixels, the rising edge of a crest stands at column `x`:
// the tallest run of the curve's colour down the columns around it, inside
// the frame.
int altura_da_borda(const QImage& img, const moldura_px& m, int x, cor_painel cor)
{
    const trecho t = maior_trecho(m.topo + 1, m.fundo - 1, [&](int y) {
        for (int xx = x - 4; xx <= x + 4; ++xx)
            if (cor_do_pixel(img.pixel(xx, y)) == cor)
                return true;
        return false;
    });
    return t.de < 0 ? 0 : t.altura();
}

} // namespace

// Traces ticked on both ears, printed from the acquisition window through
// the print dialog to the PDF copy: the panel keeps the window's scale and
// every wave spans the divisions its microvolts make at that scale, in the
// dialog's picture and in the picture of the PDF. Only a wave taller than
// the plot makes the panel coarser, and then only as far as it needs.
TEST_F(ReportPdf, PrintedWavesSpanTheDivisionsOfTheWindowsScale)
{
    const struct caso {
        const char* nome;
        int tracados;               // ticked, each on both ears
        const char* escala_sinal;   // scale the samples were acquired at
        const char* escala_janela;  // chosen in the window
        double crista;              // µV of every crest
        double crista_primeiro;     // µV of trace 1's crest on the left ear
        const char* escala_painel;  // scale the panel prints at
    } casos[] = {
        {"nine traces", 9, "1µV", "500nV", 0.5, 0.5, "500nV"},
        {"six traces", 6, "1µV", "500nV", 0.5, 0.5, "500nV"},
        {"four traces", 4, "1µV", "500nV", 0.5, 0.5, "500nV"},
        {"nine traces at a coarse window scale", 9, "5µV", "10µV", 6, 6, "10µV"},
        // 12 divisions at the window's 1µV: 8 at 1.5µV, the first that holds it.
        {"a wave taller than the plot", 4, "5µV", "1µV", 0.5, 12, "1.5µV"},
    };
    textos(1, QStringLiteral("Normal"), QStringLiteral("H"), QStringLiteral("A"));
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Consulta_Sinais_aquisitados"));
        exec(QStringLiteral("DELETE FROM Consulta_Lista_de_exames"));
        const QString escala_sinal = QString::fromUtf8(c.escala_sinal);
        for (int exame = 1; exame <= c.tracados; ++exame) {
            const qint64 lista = add_trace(10, 1, exame,
                                           {{QStringLiteral("str_ouvido"), QStringLiteral("Ambos")},
                                            {QStringLiteral("Str_Estimulo"), QString::number(90 - 10 * exame)}},
                                           {{QStringLiteral("str_ouvido_visualizado"), QStringLiteral("Ambos")},
                                            {QStringLiteral("boo_checked_lista_exames"), -1}});
            for (int canal = 1; canal <= 2; ++canal) {
                SignalRow s;
                s.canal = canal;
                s.bytes = samples3(sinal_com_crista(exame == 1 && canal == 1 ? c.crista_primeiro : c.crista, escala_sinal,
                                                    inicio_da_crista(exame, canal)));
                // Where the acquisition puts each ear: left above, right below.
                s.offset = canal == 1 ? -409.0 : 1233.0;
                s.escala = escala_sinal;
                s.escala_visualizacao = escala_sinal;
                add_signal(lista, s);
            }
        }
        std::unique_ptr<frm__22_aquisicao> janela;
        ASSERT_NO_FATAL_FAILURE(abre_janela_aquisicao(janela));
        ASSERT_EQ(janela->lsv__exames->topLevelItemCount(), c.tracados);
        ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(janela->cbo__amplitudes, QString::fromUtf8(c.escala_janela)));
        prompts_.clear();
        std::vector<platform::picture_op> journal;
        QString copia;
        prompts_.on_modal([&](QDialog* d) {
            auto* p = qobject_cast<frm__22_imprimir*>(d);
            EXPECT_NE(p, nullptr);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            // The raw samples, so that each crest is exactly its microvolts.
            if (p->chk__impressao_exames_filtro->isChecked())
                QTest::mouseClick(p->chk__impressao_exames_filtro, Qt::LeftButton, {},
                                  QPoint(5, p->chk__impressao_exames_filtro->height() / 2));
            EXPECT_FALSE(p->chk__impressao_exames_filtro->isChecked());
            EXPECT_TRUE(p->chk__impressao_exames_colorido->isChecked());
            QTest::mouseClick(p->cmd__ok, Qt::LeftButton);
            journal = p->pic__sinal_analise().journal();
            copia = p->ultima_copia();
            return int(QDialog::Rejected);
        });
        prompts_.on_modal([](QDialog*) { return int(QDialog::Accepted); });
        janela->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
        janela.reset();
        EXPECT_TRUE(prompts_.all_answers_used());
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();

        // The dialog's picture: the scale named, and each curve as tall as
        // its crest makes it at that scale (409.6 units a division).
        const QString escala_painel = QString::fromUtf8(c.escala_painel);
        EXPECT_EQ(escala_do_painel(journal), escala_painel);
        const double fator = fator_fundo_escala_visualizacao(escala_painel);
        auto divisoes = [&](int exame, int canal) {
            return (exame == 1 && canal == 1 ? c.crista_primeiro : c.crista) / fator;
        };
        std::vector<const platform::picture_op*> curvas;
        for (const auto& op : journal)
            if (op.kind == platform::picture_op::polyline && op.points.size() >= 100)
                curvas.push_back(&op);
        ASSERT_EQ(curvas.size(), size_t(2 * c.tracados));
        for (size_t k = 0; k < curvas.size(); ++k) {
            double menor = 1e9, maior = -1e9;
            for (const QPointF& p : curvas[k]->points) {
                menor = std::min(menor, p.y());
                maior = std::max(maior, p.y());
            }
            // Whole inside the plot, above the notes at its foot.
            EXPECT_GE(menor, 500) << "curve " << k;
            EXPECT_LE(maior, 500 + 4096 - 300) << "curve " << k;
            // Drawn trace by trace, left ear first.
            EXPECT_NEAR((maior - menor) / 409.6, divisoes(int(k / 2) + 1, int(k % 2) + 1), 0.02) << "curve " << k;
        }

        // The PDF copy: its picture shows each crest, blue on the left ear
        // and red on the right, as many divisions of its frame tall.
        ASSERT_FALSE(copia.isEmpty());
        const QString pdf = dados_ + QStringLiteral("/laudos/") + copia;
        ASSERT_TRUE(QFile::exists(pdf));
        const QImage img = imagem_do_exame(pdf, dir_.file(QStringLiteral("imagens_%1").arg(&c - casos)));
        ASSERT_FALSE(img.isNull()) << run_tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).toStdString();
        const QString pasta = qEnvironmentVariable("QUORVEL_SHOTS");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            const QString nome = QStringLiteral("%1/%2_tracados_%3").arg(pasta).arg(c.tracados).arg(&c - casos);
            run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), pdf, nome});
            img.save(nome + QStringLiteral("_quadro.png"));
        }
        const moldura_px m = moldura_do_painel(img);
        ASSERT_GT(m.fundo, m.topo);
        ASSERT_GT(m.direita, m.esquerda + 100);
        for (int exame = 1; exame <= c.tracados; ++exame) {
            for (int canal = 1; canal <= 2; ++canal) {
                const int x = int(m.esquerda
                                  + (inicio_da_crista(exame, canal) + 0.5) / 500.0 * (m.direita - m.esquerda));
                const cor_painel cor = canal == 1 ? cor_painel::esquerda : cor_painel::direita;
                EXPECT_NEAR(altura_da_borda(img, m, x, cor), divisoes(exame, canal) * m.divisao(), 4)
                    << "trace " << exame << (canal == 1 ? " left" : " right");
            }
        }
    }
}
