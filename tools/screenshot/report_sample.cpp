// A stored BERA consultation (two traces, both ears, with analysis results)
// in a temporary database, printed as the operator prints it, for a look at
// the print dialog, the report viewer and the PDF copy.
//   quorvel_report_sample pdf <folder>          writes exame.pdf, lista.pdf and mapa.pdf there
//   quorvel_report_sample pdf4 <folder>         the same over four traces, two per ear, the right
//                                               ear's without wave I
//   quorvel_report_sample pdf6 <folder>         the same over six traces, three per ear (80, 60
//                                               and 40 dB), the right ear's without wave I
//   quorvel_report_sample dialog <seconds> [tab] shows the print dialog (tab 0 or 1)
//   quorvel_report_sample viewer <seconds>       shows the viewer of the exam report
//   quorvel_report_sample print <file.pdf>       prints from the viewer into that PDF file
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "records/records_commands.h"
#include "records/records_state.h"
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"
#include "reports/report_painter.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <vector>

namespace {

// Runs one statement on the program's shared connection, binding the values to the ? marks by
// position. A failure is only printed as a warning, so the caller carries on with that row absent.
void exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(database::cnt_banco());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("%s", qPrintable(q.lastError().text()));
}

// `nivel` 1, 2, 3: 80, 60, 40 dB.
QByteArray amostras(int nivel, int canal)
{
    // Builds 500 samples of three bytes each, 1500 bytes in all, which is the sample size stored
    // beside the signal as '3'. Nothing here is random, so each run draws the same curves.
    QByteArray b;
    for (int k = 0; k < 500; ++k) {
        // A brainstem response: five waves growing later with lower intensity.
        double y = 0;
        // The delay is counted in samples: 18 for each step down in intensity and 3 more for
        // channel 2. Level 3 on channel 2 gives 2 * 18 + 3 = 39.
        const double atraso = (nivel - 1) * 18 + (canal == 2 ? 3 : 0);
        for (int onda = 1; onda <= 5; ++onda) {
            // Without delay wave 1 peaks at sample 82 and wave 5 at 250. The largest delay moves
            // wave 5 to 289, still well inside the 500 samples.
            const double centro = 40 + atraso + onda * 42, largura = 9;
            y += (onda == 5 ? 260 : 140) * std::exp(-std::pow((k - centro) / largura, 2));
        }
        // A broad dip around sample 300 follows the last wave, so the curve does not simply return
        // to a flat line.
        y -= 60 * std::exp(-std::pow((k - 300.0) / 40, 2));
        // The curve is stored upside down: a peak lowers the number. Values run from about 1790 to
        // 2115, so they stay positive and fit in two bytes. The sine adds a small ripple of up to
        // 8.
        const int v = 2047 - int(y) + int(8 * std::sin(k * 1.7));
        // The order is a zero byte, the high byte, then the low byte. The value 2047 becomes 0, 7,
        // 255.
        b.append(char(0)).append(char(uint8_t(v >> 8))).append(char(uint8_t(v)));
    }
    return b;
}

// Four traces: 80 and 60 dB on the left ear, then on the right ear, each
// ear's pair starting at one height as the acquisition stores them; the
// right ear's wave I is not found.
struct tracado_amostra {
    QString ouvido;
    QString estimulo;
    // With 0 the trace holds a signal for both channels; with 1 or 2 it holds only that channel's.
    int canal;
    // When false, no row is stored for peak 1, and the intervals that need that peak are stored as
    // 0.
    bool onda_I;
};

// Creates the database in the folder, fills the settings and inserts one complete consultation. It
// returns false only when the database cannot be created, connected or checked; a failed insert
// does not stop it. The count must be 2, 4 or 6.
bool montar(const QString& pasta, int quantos)
{
    QDir().mkpath(pasta);
    // The three steps depend on each other and stop at the first failure: the file must exist
    // before the connection, and the table check works on that connection.
    if (!database::create_installed_database(database::database_file(pasta)) || !gsub__conecta_bd(pasta).ok()
        || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return false;
    gsub__define_fone_padrao_fabrica(QStringLiteral("TDH-39"));
    gsub__define_pasta_programa_fabrica(pasta);
    for (uint8_t c = 0; c <= 9; ++c)
        gsub_carrega_padroes_fabrica(g_ini_fabrica, c);
    // The working settings start as a copy of the factory ones. The changes below touch only the
    // copy, so the factory values read further down for the exam configuration keep their
    // defaults.
    g_ini = g_ini_fabrica;
    g_ini.str_path_banco_dados = pasta;
    g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
    g_ini.str_impressao_primeira_linha_cabecalho = QStringLiteral("Centro de Audiologia Vila Mariana");
    g_ini.str_impressao_segunda_linha_cabecalho = QStringLiteral("Rua Domingos de Morais, 2000 - São Paulo - SP");
    g_ini.str_impressao_rotulo_diagnostico = QStringLiteral("DIAGNÓSTICO:");
    g_ini.str_impressao_rotulo_historia_clinica = QStringLiteral("HISTÓRIA CLÍNICA:");
    g_ini.str_impressao_rotulo_avaliacao_final = QStringLiteral("AVALIAÇÃO FINAL:");
    g_ini.str_impressao_rotulo_fono = QStringLiteral("Fonoaudióloga");
    g_ini.str_impressao_rotulo_medico = QStringLiteral("Médico");
    g_ini.str_impressao_profissional_realizacao = QStringLiteral("Fga. Carla Mendes - CRFa 12345");
    g_ini.str_impressao_profissional_avaliacao = QStringLiteral("Dr. Paulo Ramos - CRM 54321");
    // This insert names no columns, as do those for the first patient, the histories and the
    // diagnoses. Their values must follow the column order of the tables, and a new column there
    // means changing them here.
    exec(QStringLiteral("INSERT INTO clinica VALUES (1, 'Clínica Otorrino Paulista', 'Av. Paulista, 900 - cj. 41', "
                        "'(11) 3333-0000', 'Bela Vista', 'São Paulo', '01310-100', 'SP')"));
    exec(QStringLiteral("INSERT INTO paciente VALUES (1, 'Ana Beatriz Lima', 2, '1984-02-29', 'Rua das Acácias, 120', "
                        "'(11) 5555-0101', 'Moema', 'São Paulo', '04077-000', 'SP')"));
    // A second patient with only a name and no consultation.
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (2, 'Bruno Souza')"));
    // Consultation index 1 of patient 1 is the one main loads into the view and the globals at the
    // end of this function point to. Change these ids together.
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, "
                        "Id_Ultimo_Tipo_Exame) VALUES (1, 1, 1, '2026-12-10', 1, 1)"));
    exec(QStringLiteral("INSERT INTO Consulta_Historicos VALUES (1, 1, 1, ?, ?, ?)"),
         {QStringLiteral("Limiar eletrofisiológico normal bilateralmente"),
          QStringLiteral("Queixa de zumbido à direita há seis meses.\r\nSem história de otites."),
          QStringLiteral("Ondas I, III e V presentes com latências e interpicos dentro da normalidade.")});
    exec(QStringLiteral("INSERT INTO diagnosticos VALUES (1, 'Audição normal'), (2, 'Perda auditiva neurossensorial'), "
                        "(3, 'Neuropatia auditiva')"));
    const typ__configuracao_exame& e = g_ini_fabrica.exame[1];
    // Numbers the signals across all traces, apart from the trace number. With two traces for both
    // ears, trace 1 owns signals 1 and 2, and trace 2 owns 3 and 4.
    int sinal = 0;
    std::vector<tracado_amostra> tracados = {{QStringLiteral("Ambos"), QStringLiteral("80"), 0, true},
                                             {QStringLiteral("Ambos"), QStringLiteral("60"), 0, true}};
    // The count is split evenly between the ears, all left traces first. Six gives 80, 60 and 40
    // on the left, then the same on the right. Three levels are listed, so an ear can have no more
    // than three traces.
    if (quantos > 2) {
        tracados.clear();
        const char* const niveis[] = {"80", "60", "40"};
        for (int canal = 1; canal <= 2; ++canal)
            for (int n = 0; n < quantos / 2; ++n)
                tracados.push_back({canal == 1 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito"),
                                    QString::fromLatin1(niveis[n]), canal, canal == 1});
    }
    // Counts from 1 because the number also serves as the key of the configuration and of the exam
    // list row; the vector index is one less.
    for (int tracado = 1; tracado <= int(tracados.size()); ++tracado) {
        const tracado_amostra& ta = tracados[size_t(tracado - 1)];
        // Turns the level's text back into the step that amostras and the latency delay expect, so
        // 80 is 1, 60 is 2 and anything else is 3.
        const int nivel = ta.estimulo == QLatin1String("80") ? 1 : ta.estimulo == QLatin1String("60") ? 2 : 3;
        // The names and the values grow side by side and must stay in the same order, since the
        // values are bound by position. Whatever is added to one list needs its partner in the
        // other.
        QStringList colunas = {QStringLiteral("Id_Configuracao_Exame"), QStringLiteral("Str_Tipo_Exame"),
                               QStringLiteral("str_ouvido"), QStringLiteral("Str_Tipo_de_Fone")};
        QVariantList valores = {tracado, QStringLiteral("Tracado"), ta.ouvido, QStringLiteral("TDH-39")};
        // Each entry pairs a column name with a pointer to a member of the exam settings. The
        // member is an array, and element 1 supplies the value. Going through the table keeps this
        // insert in step with the fields it lists.
        for (const campo_canal_exame& campo : g_campos_canal_exame) {
            QString v = (e.*campo.membro)[1];
            if (QLatin1String(campo.coluna) == QLatin1String("Str_Estimulo"))
                v = ta.estimulo;
            colunas << QString::fromLatin1(campo.coluna);
            // An empty setting is stored as three dashes rather than as an empty text.
            valores << (v.isEmpty() ? QStringLiteral("---") : v);
        }
        // Column names cannot be bound, so they are joined into the statement, with one ? for
        // each. Two columns would give (a,b) VALUES (?,?).
        exec(QStringLiteral("INSERT INTO Configuracao_Exame (") + colunas.join(u',') + QStringLiteral(") VALUES (")
                 + QStringList(colunas.size(), QStringLiteral("?")).join(u',') + u')',
             valores);
        // The trace number is bound three times, as the row's own key, as the exam and as the
        // configuration inserted just above.
        exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                            "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, "
                            "str_ouvido_visualizado, boo_checked_lista_exames, boo_filtro_digital, "
                            "boo_linhas_comparacao, boo_mostrar_raro_frequente) VALUES (?, 1, 1, ?, ?, 1, 2, ?, -1, 0, 0, 0)"),
             {tracado, tracado, tracado, ta.ouvido});
        for (int canal = 1; canal <= 2; ++canal) {
            // A trace for both ears passes twice; a trace for channel 2 skips channel 1, so it
            // gets a single signal.
            if (ta.canal != 0 && canal != ta.canal)
                continue;
            ++sinal;
            // The offset depends on the channel alone, -900 or 600, so all traces of one ear share
            // it whatever their level.
            exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                                "Id_Canal, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, Str_Estimulos_Gerados, "
                                "Str_Estimulos_Promediados, Sng_Offset_Sinal, Str_Fundo_Escala_Sinal_Aquisitado, "
                                "Str_Fundo_Escala_Visualizacao_Aquisicao) VALUES (?,?,?,?,'3','2210','2000',?, '1µV', '1µV')"),
                 {sinal, tracado, canal, amostras(nivel, canal), canal == 1 ? -900.0 : 600.0});
            // Uses the same proportion as the delay in amostras, 0.02 for each sample: 18 samples
            // give 0.36 and 3 give 0.06. The stored latencies therefore shift in step with the
            // drawn curve when the level falls.
            const double atraso = (nivel - 1) * 0.36 + (canal == 2 ? 0.06 : 0);
            // Slot 0 is a filler so that the wave number is the index. At 60 dB on channel 2 the
            // delay is 0.42, and wave 5 is stored at 5.64 + 0.42 = 6.06.
            const double lat[] = {0, 1.64, 2.48, 3.72, 4.56, 5.64};
            // Peak amplitudes that differ between the ears, and the
            // intervals the analysis stores from them: interlatencies in
            // Latencia, interamplitudes and V/I in Amplitude_resultante.
            const double amp[] = {0, 0.20 + 0.02 * canal, 0, 0.28 - 0.03 * canal + 0.01 * tracado, 0,
                                  0.42 + 0.05 * canal};
            const bool onda_I = ta.onda_I;
            // Only waves 1, 3 and 5 are stored as peaks, each with its valley 0.5 later.
            for (int pico : {1, 3, 5})
                if (pico != 1 || onda_I)
                exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, "
                                    "Pico_analise, Analise, Latencia, Amplitude_resultante, Latencia_vale, "
                                    "Amplitude_vale, Amplitude_pico) VALUES (?,?,?,1,?,?,?,0,0)"),
                     {sinal, canal, pico, lat[pico] + atraso, amp[pico], lat[pico] + atraso + 0.5});
            // Rounds to two decimals. For trace 1 on channel 1 the amplitudes are 0.22, 0.26 and
            // 0.47, so V/I is 0.47 / 0.22 = 2.14.
            auto dois = [](double v) { return std::round(v * 100) / 100; };
            // Rows 8 to 10 hold the latency intervals I-III, I-V and III-V: 2.08, 4.00 and 1.92.
            // The delay is left out because it cancels in a difference. Rows 11 to 13 hold the
            // same pairs for amplitude and row 14 the ratio V/I. All seven are written even
            // without wave I; then only 10 and 13 carry a value.
            exec(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, Id_canal, "
                                "Pico_analise, Analise, Latencia, Amplitude_resultante, Latencia_vale, Amplitude_vale, "
                                "Amplitude_pico) VALUES (?,?,8,0,?,0,0,0,0), (?,?,9,0,?,0,0,0,0), (?,?,10,0,?,0,0,0,0), "
                                "(?,?,11,0,0,?,0,0,0), (?,?,12,0,0,?,0,0,0), (?,?,13,0,0,?,0,0,0), "
                                "(?,?,14,0,0,?,0,0,0)"),
                 {sinal, canal, onda_I ? lat[3] - lat[1] : 0.0, sinal, canal, onda_I ? lat[5] - lat[1] : 0.0, sinal,
                  canal, lat[5] - lat[3], sinal, canal, onda_I ? dois(amp[3] - amp[1]) : 0.0, sinal, canal,
                  onda_I ? dois(amp[5] - amp[1]) : 0.0, sinal, canal, dois(amp[5] - amp[3]), sinal, canal,
                  onda_I ? dois(amp[5] / amp[1]) : 0.0});
        }
    }
    g_lng_id_paciente = 1;
    g_lng_id_indice_consulta = 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Holds the database, the settings and the report copies, and is deleted when main returns.
    // Being declared first, it outlives the application object and the dialogs.
    QTemporaryDir home;
    // Must come before QApplication, so that configuration looked up from its start on is taken
    // from the temporary folder and not from the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    platform::registro_usar_arquivo(home.filePath(QStringLiteral("Quorvel 2.2.ini")));
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pdf");
    // Filled from the consultation below and handed to the print dialog by pointer, so it has to
    // live as long as the dialog does.
    pagina_exame::vista_aquisicao vista;
    {
        // Nothing to answer while the consultation is made and loaded; a
        // message there is a fault of the sample, told on the console.
        platform::PromptScript montagem;
        const int quantos = modo == QLatin1String("pdf4") ? 4 : modo == QLatin1String("pdf6") ? 6 : 2;
        // The view is read only if the database was built, because it loads the consultation
        // montar has just inserted.
        const bool ok = montar(home.filePath(QStringLiteral("dados")), quantos)
                        && pagina_exame::vista_de_consulta(vista, 1, 1, 1);
        for (const QString& m : montagem.message_texts())
            qWarning("message: %s", qPrintable(m));
        if (!ok)
            return 1;
    }
    g_modulo_ativo = 2;

    if (modo == QLatin1String("pdf") || modo == QLatin1String("pdf4") || modo == QLatin1String("pdf6")) {
        const QString saida = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
        platform::PromptScript script;
        // Answers 1, the value of QDialog::Accepted, for the report viewer and 0 for any other
        // dialog, so the run needs nobody at the screen.
        script.on_modal([](QDialog* d) { return int(d->metaObject()->className() == QByteArray("frm__22_relatorio")); });
        frm__22_imprimir dialogo(&vista, 1);
        dialogo.cmd__ok_Click();
        // The name of the copy is read after the click, which is what produces the report.
        const QString copia = home.filePath(QStringLiteral("dados/laudos/")) + dialogo.ultima_copia();
        // QFile::copy refuses to overwrite, so a file left by an earlier run has to go first.
        QFile::remove(saida + QStringLiteral("/exame.pdf"));
        QFile::copy(copia, saida + QStringLiteral("/exame.pdf"));
        dialogo.pic__sinal_analise().save_png(saida + QStringLiteral("/picondas.png"));
        // The list and the map need no dialog: type 3 is written to lista.pdf and type 4 to
        // mapa.pdf straight from the report fields.
        for (auto [tipo, nome] : {std::pair{uint8_t(3), "lista.pdf"}, std::pair{uint8_t(4), "mapa.pdf"}}) {
            relatorio::contexto_relatorio ctx;
            ctx.tipo = tipo;
            relatorio::grava_pdf(relatorio::sub__carrega_campos_relatorio(ctx, QString()),
                                 saida + QLatin1Char('/') + QString::fromLatin1(nome));
        }
        for (const QString& m : script.message_texts())
            qWarning("message: %s", qPrintable(m));
        return 0;
    }
    if (modo == QLatin1String("print")) {
        // Imprimir in the dialog, then the viewer's own print command into
        // the PDF file named, as Qt's print-to-file writes it.
        const QString arquivo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("impresso.pdf");
        platform::PromptScript script;
        // The handlers are registered in the order the dialogs appear. This one clicks the
        // viewer's print button while the viewer is open, and that click brings up the print
        // dialog the next one handles.
        script.on_modal([](QDialog* d) {
            if (auto* r = qobject_cast<frm__22_relatorio*>(d))
                r->cmd__imprimir->click();
            return int(QDialog::Accepted);
        });
        script.on_modal([&arquivo](QDialog* d) {
            auto* p = qobject_cast<QPrintDialog*>(d);
            if (!p)
                return int(QDialog::Rejected);
            // The format and file name are set before the dialog is accepted, so the printing that
            // follows goes into the file.
            p->printer()->setOutputFormat(QPrinter::PdfFormat);
            p->printer()->setOutputFileName(arquivo);
            return int(QDialog::Accepted);
        });
        frm__22_imprimir dialogo(&vista, 1);
        dialogo.cmd__ok_Click();
        for (const QString& m : script.message_texts())
            qWarning("message: %s", qPrintable(m));
        // Success is judged by the file being there.
        return QFile::exists(arquivo) ? 0 : 1;
    }
    const int segundos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    // The timer fires only once the event loop runs, and it closes both the viewer and the dialog
    // mode. A text that is not a number gives 0 seconds, which ends the program as soon as the
    // loop starts.
    QTimer::singleShot(segundos * 1000, &app, [] { QApplication::exit(0); });
    if (modo == QLatin1String("viewer")) {
        // The viewer takes its data from the ids of the sample consultation, without the loaded
        // view or the print dialog.
        relatorio::contexto_relatorio ctx;
        ctx.id_paciente = 1;
        ctx.id_indice_consulta = 1;
        ctx.modulo_ativo = 1;
        frm__22_relatorio viewer(relatorio::sub__carrega_campos_relatorio(ctx, QString()));
        viewer.showMaximized();
        return app.exec();
    }
    // Reached by the dialog mode and by any mode name not handled above.
    frm__22_imprimir dialogo(&vista, 1);
    if (argc > 3)
        dialogo.tab__opcoes->setCurrentIndex(QString::fromLocal8Bit(argv[3]).toInt());
    dialogo.show();
    return app.exec();
}
