/*
 * Exercises the main frame's start-up, first activation and exit against the program folder and
 * settings file that StartFixture supplies. A typical test plants settings, device files or a
 * database, sets up a PromptScript that answers and records the dialogs, builds mdi__22_potencial
 * from opcoes(), and calls iniciar() and then MDIForm_Activate(). Where the state between steps
 * matters, MDIForm_Initialize() and MDIForm_Load() are called one by one instead. Results are read
 * from the disk, the settings, the database and process-wide globals such as g_ini and the device
 * data. Those globals and the main database connection outlive a frame, so blocks that start again
 * usually disconnect and reset them first.
 */
#include "app/mdi__22_potencial.h"
#include "app/pastas_inicio.h"
#include "app_fixture.h"
#include "common/data_modificacao.h"
#include "config/config.h"
#include "database/database.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "support/frm__22_iniciar.h"
#include "maintenance/copia_banco.h"
#include "maintenance/frm__22_procurar_bd.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "reports/report_copies.h"
#include <sys/stat.h>
#include <QMenu>
#include <QDir>
#include <QTest>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// Adds 1 for each recorded prompt that is both a modal window and named classe, so message boxes
// in the same script do not count. One message box and one frm__22_alerta_de_uso give 1 for that
// name; a window that was not shown gives 0.
int modais(const PromptScript& s, const char* classe)
{
    int n = 0;
    for (const auto& r : s.asked())
        n += r.kind == PromptRecord::Modal && r.prompt == QLatin1String(classe);
    return n;
}
QString banco(const QString& pasta) { return database::database_file(pasta); }

// A device data file as a calibration writes it, of module KELTOC00042
// calibrated on `data` (every adjustment 0 dB), copied in at `quando`.
void grava_dat(const QString& caminho, const char* data, const QDateTime& quando)
{
    DadosDispositivo dados;
    dados.num_serie_modulo = QStringLiteral("KELTOC00042");
    dados.data_calibracao = QString::fromLatin1(data);
    // The calibration table is flat, with ten places per transducer: transducer 1 with signal 2
    // lands at index 12. More than ten signals would run into the next transducer's places.
    for (size_t f = 0; f < g_fones_calibracao.size(); ++f)
        for (size_t s = 0; s < g_sinais_calibracao.size(); ++s)
            dados.calibracao[f * 10 + s] = {g_fones_calibracao[f], g_sinais_calibracao[s], QStringLiteral("0"),
                                            QStringLiteral("0")};
    // The writer is given nothing but a path and takes its content from the global device data, so
    // the record has to be installed before the call.
    define_dados_dispositivo(dados);
    PromptScript silencio;
    // An ASSERT_ failure returns from this helper alone, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(gfun__grava_informacoes_do_dat(caminho), 0);
    // Set after the write, since writing stamps the file with the current time. The start's
    // messages quote this date and put the newest file first.
    ASSERT_TRUE(testsupport::define_data_modificacao(caminho, quando));
    // Emptied again so that a value a later start shows must have come from the file and not from
    // what was left in memory here.
    define_dados_dispositivo(DadosDispositivo{});
}
} // namespace

// Plants no settings, database or device file, so what is checked after the activation was made by
// the start itself: the database, the reports folder, the stored path and the open records window.
TEST_F(StartFixture, FirstStartCreatesTheDatabaseAndShowsTheFrameWithTheWarning)
{
    // Declared before the frame and therefore destroyed after it, so the script is still in place
    // while the frame is torn down.
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    frame.MDIForm_Activate();

    EXPECT_TRUE(QFileInfo::exists(banco(programa())));
    EXPECT_TRUE(QFileInfo(QDir(programa()).filePath(QStringLiteral("laudos"))).isDir());
    // Both sides go through cleanPath because the same folder may be spelled with a trailing slash
    // or redundant parts. The setting on disk and the copy in g_ini are checked separately, as one
    // could be updated without the other.
    EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(programa()));
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(programa()));
    // Every start writes the whole settings store back.
    EXPECT_EQ(ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_escala_dB), QStringLiteral("SPL"));

    // The script recorded the warning as one modal window; a second one during the same activation
    // would make this 2.
    EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 1);
    // The maximised records window adds its caption after the frame's, as MDI frames do.
    EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("Software de Audiometria de Tronco Cerebral")))
        << frame.windowTitle().toStdString();
    ASSERT_NE(frame.cadastro(), nullptr);
    EXPECT_EQ(frame.area()->activeSubWindow()->widget(), static_cast<QWidget*>(frame.cadastro()));
    // The value 1 goes with the open records window. The closing tests rely on it, and one of them
    // sets it to 0 to stand for no marked work window.
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_FALSE(frame.mnu(QStringLiteral("mnu__analise"))->isVisible());
    EXPECT_FALSE(frame.mnu(QStringLiteral("mnu__ordenar"))->isVisible());
    EXPECT_FALSE(frame.mnu(QStringLiteral("mnu__aquisicao__exame__incluir_roteiro"))->isEnabled());
    EXPECT_EQ(frame.submenu(QStringLiteral("mnu__cadastro"))->title(), QStringLiteral("&Cadastro"));
    EXPECT_EQ(frame.painel(2), QStringLiteral("dB SPL/NPS"));
    // MDIForm_Load puts a loading notice in this panel, so an empty text shows that the activation
    // finished and cleared it.
    EXPECT_EQ(frame.painel(1), QString());
    EXPECT_EQ(frame.fbyt_ja_ativado, 1);
    EXPECT_EQ(g_str_data_versao, QStringLiteral("27/03/2012"));
    EXPECT_EQ(g_arquivos_copia_seguranca[0], QStringLiteral("/QUORVEL.MDB"));
    EXPECT_EQ(g_arquivos_copia_seguranca[2], QStringLiteral("/atualizador.exe"));
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_FALSE(frame.encerrado());
    EXPECT_FALSE(frame.icone_bandeja_visivel());
}

// Stops between load and activation. The notice is up, fbyt_ja_ativado is still 0 and no warning
// has been shown, which places the warning and the change of the flag to 1 in MDIForm_Activate.
TEST_F(StartFixture, LoadLeavesTheLoadingNoticeForTheFirstActivation)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.MDIForm_Initialize());
    frame.MDIForm_Load();
    EXPECT_EQ(frame.painel(1), QStringLiteral("CARREGANDO MÓDULO CADASTRO..."));
    EXPECT_EQ(frame.fbyt_ja_ativado, 0);
    EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 0);
}

// Three starts share one database. The first postpones the warning, the second acknowledges it and
// the third expects silence, so what is remembered has to travel through the database and not
// through the frame, which is new in each block.
TEST_F(StartFixture, WarningComesBackUntilAcknowledgedAndNotOnReactivation)
{
    {
        PromptScript script;
        // Pressing the real button runs the window's own handling, and the result that handling
        // left is handed back as the outcome of the modal call.
        script.on_modal([](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("cmd__ainda_nao_li"))->click();
            return d->result();
        });
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        frame.MDIForm_Activate();
        frame.MDIForm_Activate();  // a later activation shows nothing again
        EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 1);
        // Closes the main connection so that the next block's start opens the same database file
        // afresh.
        gsub__desconecta_bd();
    }
    {
        PromptScript script;
        script.on_modal([](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("cmd_li_entendi"))->click();
            return d->result();
        });
        script.answer_msgbox(vbYes);
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        frame.MDIForm_Activate();
        EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 1);
        gsub__desconecta_bd();
    }
    // Read from the database file after the second start has disconnected. The flag is compared as
    // the text 1, and the third start depends on it.
    EXPECT_EQ(consulta(banco(programa()), QStringLiteral("SELECT valor FROM Alerta WHERE campo='boo_exibiu_alerta'")),
              QVariant(QStringLiteral("1")));
    {
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        frame.MDIForm_Activate();
        // No window handler is scripted here: with the flag stored, the activation must not open
        // the warning at all.
        EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 0);
    }
}

// The delivered file is named in capitals, so the start has to recognise QuorvelNum.dat without
// regard to letter case before it removes Quorvel.dat.
TEST_F(StartFixture, DeliveredDeviceFileReplacesTheOldOne)
{
    const QString antigo = QDir(programa()).filePath(QStringLiteral("Quorvel.dat"));
    const QString novo = QDir(programa()).filePath(QStringLiteral("QUORVELNUM.DAT"));
    ASSERT_NO_FATAL_FAILURE(grava_dat(antigo, "10/03/2025", QDateTime(QDate(2025, 3, 10), QTime(9, 0))));
    ASSERT_NO_FATAL_FAILURE(grava_dat(novo, "12/03/2026", QDateTime(QDate(2026, 3, 12), QTime(9, 0))));
    // Taken before the start, so the later comparison shows that the delivery was neither renamed
    // over the old file nor rewritten.
    const QByteArray entregue = testsupport::read_file(novo);
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    // The replacement and the reading both happen in MDIForm_Initialize; the test needs no load or
    // activation to see them.
    ASSERT_TRUE(frame.MDIForm_Initialize());
    EXPECT_FALSE(QFileInfo::exists(antigo));
    EXPECT_EQ(testsupport::read_file(novo), entregue);
    EXPECT_EQ(g_str_data_calibracao, QStringLiteral("12/03/2026"));
    // One file replaced by one file: nothing to say.
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// A delivered QuorvelNum.dat beside the file the program read before in
// several letter cases (copies of different calibrations, as a Windows copy
// can bring them): each one the start can read goes, so that none of them is
// ever read again in place of the delivery, and the operator is told which
// went and which stayed. What the start cannot read as device data (a
// broken-off copy, another file under that name) is not deleted; a delivered
// file it cannot read replaces nothing.
TEST_F(StartFixture, ADeliveredDeviceFileReplacesTheEarlierFileInEveryLetterCaseItCanRead)
{
    // One file to plant in the program folder. Its quando becomes the modification time, which the
    // warning prints and uses to order its lines.
    struct Arquivo {
        const char* nome;
        const char* data;  // the calibration it holds; nullptr: text that is no device data
        QDateTime quando;
    };
    // One start with the files it finds and what must be left. An empty calibracao stands for a
    // delivery that could not be read, and the checks below branch on that.
    struct Caso {
        const char* nome;
        QList<Arquivo> arquivos;  // the delivered QuorvelNum.dat first
        const char* calibracao;   // the calibration date the start runs on
        QStringList ficam;        // what the program folder holds afterwards
        QString aviso;            // the start's warning, %1 the program folder ("" none)
    };
    // The times differ down to the second, and 08:00:01 also shows that the message pads hours and
    // seconds with zeros.
    const QDateTime d2023(QDate(2023, 5, 2), QTime(8, 0, 1));
    const QDateTime d2024(QDate(2024, 6, 3), QTime(10, 30, 0));
    const QDateTime d2025(QDate(2025, 3, 10), QTime(9, 15, 0));
    const QDateTime d2026(QDate(2026, 3, 12), QTime(14, 40, 5));
    // The %1 stays open in these texts and is filled with the program folder, in native
    // separators, when a case is checked.
    const QString substitui = QStringLiteral(
        "O arquivo de dados do equipamento entregue com o módulo, QuorvelNum.dat, modificado em 12/03/2026 "
        "14:40:05, substitui o arquivo Quorvel.dat da pasta do programa (%1):\r\n");
    // This advice belongs to the two cases where the delivery is readable and an unreadable
    // earlier file stays. With everything deleted, or with an unreadable delivery, it is not
    // added.
    const QString apague = QStringLiteral("\r\n\r\nApague os que ficaram: sem o QuorvelNum.dat, o programa voltaria a "
                                          "usar um deles, de uma calibração anterior.");
    const QString ilegivel = QStringLiteral("ficou na pasta, pois não é um arquivo de dados do equipamento que o "
                                            "programa consiga ler.");
    // The first case plants the earlier files in the order 2024, 2023, 2025, yet its message lists
    // 2025, 2024, 2023. That ties the lines to the modification time, newest first, and not to the
    // order of creation or of names.
    const Caso casos[] = {
        {"three earlier calibrations",
         {{"QuorvelNum.dat", "12/03/2026", d2026},
          {"Quorvel.dat", "03/06/2024", d2024},
          {"QUORVEL.DAT", "02/05/2023", d2023},
          {"quorvel.DAT", "10/03/2025", d2025}},
         "12/03/2026",
         {"QuorvelNum.dat"},
         substitui + QStringLiteral("quorvel.DAT, modificado em 10/03/2025 09:15:00: apagado.\r\n"
                                    "Quorvel.dat, modificado em 03/06/2024 10:30:00: apagado.\r\n"
                                    "QUORVEL.DAT, modificado em 02/05/2023 08:00:01: apagado.")},
        {"one of them no device data",
         {{"QuorvelNum.dat", "12/03/2026", d2026},
          {"Quorvel.dat", "03/06/2024", d2024},
          {"QUORVEL.DAT", nullptr, d2025}},
         "12/03/2026",
         {"QUORVEL.DAT", "QuorvelNum.dat"},
         substitui + QStringLiteral("QUORVEL.DAT, modificado em 10/03/2025 09:15:00: ") + ilegivel +
             QStringLiteral("\r\nQuorvel.dat, modificado em 03/06/2024 10:30:00: apagado.") + apague},
        {"the only earlier file no device data",
         {{"QuorvelNum.dat", "12/03/2026", d2026}, {"Quorvel.dat", nullptr, d2025}},
         "12/03/2026",
         {"Quorvel.dat", "QuorvelNum.dat"},
         substitui + QStringLiteral("Quorvel.dat, modificado em 10/03/2025 09:15:00: ") + ilegivel + apague},
        {"a delivered file that is no device data",
         {{"QuorvelNum.dat", nullptr, d2026},
          {"Quorvel.dat", "03/06/2024", d2024},
          {"QUORVEL.DAT", "10/03/2025", d2025}},
         "",
         {"QUORVEL.DAT", "Quorvel.dat", "QuorvelNum.dat"},
         QStringLiteral("O arquivo de dados do equipamento entregue com o módulo, QuorvelNum.dat, modificado em "
                        "12/03/2026 14:40:05, não pôde ser lido: nenhum arquivo Quorvel.dat da pasta do programa "
                        "(%1) foi apagado.\r\n"
                        "QUORVEL.DAT, modificado em 10/03/2025 09:15:00\r\n"
                        "Quorvel.dat, modificado em 03/06/2024 10:30:00")},
    };
    // The cases share one program folder and its database, so each round ends by disconnecting,
    // removing its device files and emptying the device data.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir pasta(programa());
        QHash<QString, QByteArray> conteudos;
        for (const Arquivo& a : c.arquivos) {
            const QString caminho = pasta.filePath(QString::fromLatin1(a.nome));
            // Without a date the file gets plain text under the device file's name. It is still
            // given its modification time, because the warning quotes that for unreadable files
            // too.
            if (a.data) {
                ASSERT_NO_FATAL_FAILURE(grava_dat(caminho, a.data, a.quando));
            } else {
                ASSERT_TRUE(testsupport::write_file(caminho, "anotações do técnico\r\n"));
                ASSERT_TRUE(testsupport::define_data_modificacao(caminho, a.quando));
            }
            // The content is read back from disk because grava_dat does not return the bytes it
            // wrote.
            conteudos.insert(QString::fromLatin1(a.nome), testsupport::read_file(caminho));
        }
        {
            PromptScript script;
            mdi__22_potencial frame(opcoes());
            ASSERT_TRUE(frame.MDIForm_Initialize());
            // For the unreadable delivery the expected date is empty: the start must not fall back
            // on the readable Quorvel.dat files, although they hold the dates 03/06/2024 and
            // 10/03/2025.
            EXPECT_EQ(g_str_data_calibracao, QString::fromLatin1(c.calibracao));
            const QStringList avisos = script.message_texts();
            if (c.aviso.isEmpty()) {
                EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
            } else {
                // Said before the reader says anything of the file it reads.
                EXPECT_EQ(avisos.value(0).toStdString(), c.aviso.arg(QDir::toNativeSeparators(programa())).toStdString());
                // With no message, value(0) above yields an empty string and fails cleanly, but
                // front() needs a list with something in it, hence the guard.
                if (!avisos.isEmpty())
                    EXPECT_EQ(script.messages().front().style, vbExclamation | vbOKOnly);
                // A delivery that reads has nothing else said of it.
                if (*c.calibracao)
                    EXPECT_EQ(avisos.size(), 1) << avisos.join('|').toStdString();
            }
            gsub__desconecta_bd();
        }
        QStringList ficam;
        // Collects names that begin with quorvel and end in .dat in any letter case. That takes in
        // the delivery as well and leaves out the database and other files of the folder.
        for (const QString& f : pasta.entryList(QDir::Files))
            if (f.startsWith(QLatin1String("quorvel"), Qt::CaseInsensitive) &&
                f.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
                ficam << f;
        // Sorting by character code puts capitals first, so the result reads QUORVEL.DAT,
        // Quorvel.dat, QuorvelNum.dat. The ficam lists in the cases must be written in that order.
        ficam.sort();
        EXPECT_EQ(ficam.join(' ').toStdString(), c.ficam.join(' ').toStdString());
        // What stays is as it was.
        for (const QString& f : ficam)
            EXPECT_EQ(testsupport::read_file(pasta.filePath(f)), conteudos.value(f)) << f.toStdString();
        // A file left here would be found by the next case's start and change both its warning and
        // its list.
        for (const QString& f : ficam)
            QFile::remove(pasta.filePath(f));
        // The device data is global; without this the next case could see the calibration date of
        // this one.
        define_dados_dispositivo(DadosDispositivo{});
    }
}

// Starts twice on the same program folder, first without Quorvel.dat and then with it, so that the
// file is the difference behind both the splash and LogoPag.bmp.
TEST_F(StartFixture, SplashOnlyWithTheDeviceFileAndGoneAtActivation)
{
    const QString logo = QDir(programa()).filePath(QStringLiteral("LogoPag.bmp"));
    {
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        EXPECT_EQ(frame.splash(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(logo));
        frame.MDIForm_Activate();
        gsub__desconecta_bd();
    }
    // An empty file is enough: the splash depends on the file being there, not on its holding
    // usable device data.
    ASSERT_TRUE(testsupport::write_file(QDir(programa()).filePath(QStringLiteral("Quorvel.dat")), ""));
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    // Fatal, because the next check reads a label through this pointer.
    ASSERT_NE(frame.splash(), nullptr);
    EXPECT_EQ(frame.splash()->lbl__build->text(), QStringLiteral("Build 2.2.0 - 27/03/2012"));
    EXPECT_TRUE(QFileInfo::exists(logo));
    frame.MDIForm_Activate();
    EXPECT_EQ(frame.splash(), nullptr);
}

// The check between iniciar() and the activation fixes the moment: the switch is given from the
// beginning but takes effect in MDIForm_Activate. The two other modes stay off, so one switch does
// not turn on its neighbours.
TEST_F(StartFixture, SwitchesReadAtActivation)
{
    PromptScript script;
    // The spaces around the switch are part of the case: it has to be found inside a longer
    // argument text.
    mdi__22_potencial frame(opcoes(QStringLiteral(" /debug ")));
    ASSERT_TRUE(frame.iniciar());
    EXPECT_FALSE(g_boo_modo_debug);
    frame.MDIForm_Activate();
    EXPECT_TRUE(g_boo_modo_debug);
    EXPECT_FALSE(g_boo_modo_ajuste);
    EXPECT_FALSE(g_boo_exportar_sinais);
}

// Each case starts from settings that already hold the child criterion's id and then shows what
// the stored name does to it. MDIForm_Load leaves the outcome in g_ini.
TEST_F(StartFixture, CriterionByNameFromTheSettings)
{
    {
        // Creates the database the cases below share.
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.MDIForm_Initialize());
        gsub__desconecta_bd();
    }
    // The id is looked up by name, so the expectations do not depend on the order in which the
    // criteria were stored.
    const QVariant id_crianca = consulta(banco(programa()), QStringLiteral("SELECT id_criterio_analise FROM criterio_analise WHERE nome=?"),
                                         {QStringLiteral("Quorvel-Pirov-Criança 3-6 M.")});
    ASSERT_TRUE(id_crianca.isValid());
    // The preset id must differ from 1. Otherwise a result of 1 could not tell the fall-back for
    // an unknown name from the preset simply being kept.
    ASSERT_NE(id_crianca.toInt(), 1);
    const QString adulto = consulta(banco(programa()), QStringLiteral("SELECT nome FROM criterio_analise WHERE id_criterio_analise=1")).toString();
    ASSERT_FALSE(adulto.isEmpty());

    struct Case { QString nome; bool definido; int esperado; };
    // A known name selects its criterion with or without the text of string 5800 behind it and in
    // any letter case. An unknown name gives 1, while -1 or no name at all keeps the child id from
    // the settings.
    const Case cases[] = {
        {adulto + LoadResString(5800), true, 1},
        {QStringLiteral("Quorvel-Pirov-Criança 3-6 M."), true, id_crianca.toInt()},
        {QStringLiteral("quorvel-pirov-criança 3-6 m.") + LoadResString(5800), true, id_crianca.toInt()},
        {QStringLiteral("Critério que não existe"), true, 1},
        {QStringLiteral("-1"), true, id_crianca.toInt()},
        {QString(), false, id_crianca.toInt()},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case gets its own settings file, reg1.ini to reg6.ini, so the last case really has
        // no name stored and does not inherit one from a case before it.
        const QString reg = tmp(QStringLiteral("reg%1.ini").arg(++i));
        QSettings s(reg, QSettings::IniFormat);
        // The criterion loaded from the settings before the name is applied.
        s.beginGroup(secao::analise(EXAME_BERA));
        s.setValue(chave::lng_id_criterio_analise, id_crianca.toString());
        s.endGroup();
        // Names the folder whose database was made above, so the start opens it without asking for
        // a data folder.
        s.beginGroup(secao::PATH);
        s.setValue(chave::PATH_BANCO_DADOS, programa());
        s.endGroup();
        if (c.definido) {
            s.beginGroup(secao::ANALISE_AUTOMATICA);
            s.setValue(chave::NOME_CRITERIO_ANALISE, c.nome);
            s.endGroup();
        }
        // QSettings holds changes back for a while; sync() puts them in the file before the frame
        // reads it.
        s.sync();
        PromptScript script;
        opcoes_inicio o = opcoes();
        o.arquivo_registro = reg;
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.MDIForm_Initialize());
        frame.MDIForm_Load();
        EXPECT_EQ(g_ini.analise[EXAME_BERA].lng_id_criterio_analise, c.esperado) << c.nome.toStdString();
        gsub__desconecta_bd();
    }
}

// Covers a folder that exists without a database and a path whose parent is missing too. Both must
// lead to the same question and, once cancelled, to an end that leaves nothing new on disk.
TEST_F(StartFixture, MissingDatabaseAsksForTheFolderAndCancellingEnds)
{
    const QString vazia = tmp(QStringLiteral("vazia"));
    const QString longe = tmp(QStringLiteral("nao/existe"));
    for (const QString& pasta : {vazia, longe}) {
        // mkpath also succeeds when the folder is already there, so repeating it in the second
        // round does no harm.
        QDir().mkpath(vazia);
        grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, pasta);
        PromptScript script;
        // The data-folder window asks; the operator cancels it.
        script.on_modal(cancela_janela_pasta_dados);
        mdi__22_potencial frame(opcoes());
        EXPECT_FALSE(frame.iniciar()) << pasta.toStdString();
        EXPECT_TRUE(frame.encerrado());
        EXPECT_TRUE(script.message_texts().contains(LoadResString(6850)));
        // A cancelled start must not create a database in the configured folder or in the program
        // folder, and must not make the missing path either.
        EXPECT_FALSE(QFileInfo::exists(banco(pasta)));
        EXPECT_FALSE(QFileInfo::exists(banco(programa())));
        EXPECT_FALSE(QFileInfo::exists(longe));
        EXPECT_FALSE(frame.isVisible());
    }
}

// The close box and the cancel button differ here. Closing lets the start try the configured
// folder again, whatever is in it by then, and cancelling ends the program.
TEST_F(StartFixture, CloseBoxOfTheDataFolderWindowGoesOnWithTheUnchangedFolder)
{
    const QString pendrive = tmp(QStringLiteral("pendrive"));
    // The folder is stored in the settings but not created, which is how an unplugged drive looks
    // to the start.
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, pendrive);
    {
        // The drive is plugged in while the window is up; the close box goes on with it.
        PromptScript script;
        // The folder and its database appear while the window is up, and then reject() closes it.
        // The start sees the window rejected and still has to look at the unchanged path again.
        script.on_modal([&](QDialog* d) {
            EXPECT_NE(qobject_cast<maintenance::frm__22_procurar_bd*>(d), nullptr);
            QDir().mkpath(pendrive);
            EXPECT_TRUE(database::create_installed_database(banco(pendrive)));
            d->reject();
            return int(QDialog::Rejected);
        });
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        EXPECT_FALSE(frame.encerrado());
        // The fixture's list of program ends is empty here; the block below expects exactly one
        // entry in it.
        EXPECT_TRUE(encerrados_.empty());
        EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(pendrive));
        EXPECT_TRUE(database::main_connection_open());
        gsub__desconecta_bd();
    }
    {
        // Still without the database: the connection asks again, and only Cancelar ends.
        QFile::remove(banco(pendrive));
        PromptScript script;
        // Counts the windows shown. The first is closed with the close box and the second with its
        // cancel button, so the expected total is 2.
        int vezes = 0;
        const auto fechar = [&](QDialog* d) {
            ++vezes;
            d->reject();
            return int(QDialog::Rejected);
        };
        // The handlers are used up in the order they were added: fechar answers the first window
        // and the lambda the second.
        script.on_modal(fechar).on_modal([&](QDialog* d) {
            ++vezes;
            auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
            // The ASSERT_ macros return without a value and cannot stand in a lambda that returns
            // int. The type is therefore checked with EXPECT_NE, and a null pointer is handled by
            // hand afterwards.
            EXPECT_NE(janela, nullptr);
            if (janela)
                janela->cmd__cancelar->click();
            return janela ? janela->result() : int(QDialog::Rejected);
        });
        mdi__22_potencial frame(opcoes());
        EXPECT_FALSE(frame.iniciar());
        EXPECT_EQ(vezes, 2);
        // Message 6850 accompanies each of the two windows, so it must have been recorded twice.
        EXPECT_EQ(script.message_texts().count(LoadResString(6850)), 2);
        EXPECT_TRUE(frame.encerrado());
        // The program was ended once, with exit code 0, and not once per window.
        EXPECT_EQ(encerrados_, std::vector<int>{0});
        EXPECT_FALSE(QFileInfo::exists(banco(pendrive)));
    }
}

// The settings name a folder that does not exist while a usable database lies in another. The
// choice made in the window must reach g_ini, the settings file and the place where the reports
// folder is made.
TEST_F(StartFixture, MissingDatabaseFoundElsewhereIsRememberedAndUsed)
{
    const QString outra = tmp(QStringLiteral("outra"));
    QDir().mkpath(outra);
    ASSERT_TRUE(database::create_installed_database(banco(outra)));
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, tmp(QStringLiteral("sumiu")));
    PromptScript script;
    // In the data-folder window the operator shows the folder and records it.
    script.on_modal([&](QDialog* d) {
        auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return int(QDialog::Rejected);
        janela->mostrar_pasta(outra);
        // click() does nothing on a disabled button, so checking this first points to the cause if
        // the folder is not recorded.
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        janela->cmd__gravar->click();
        return janela->result();
    });
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(outra));
    EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(outra));
    EXPECT_TRUE(QFileInfo(QDir(outra).filePath(QStringLiteral("laudos"))).isDir());
    // The folder named before must not have been created on the way to the one that was found.
    EXPECT_FALSE(QFileInfo::exists(tmp(QStringLiteral("sumiu"))));
}

// Started from the source tree, the settings name a folder that is gone:
// the data-folder window opens on the user's data location, where the
// clinic's database lives, not on the program folder (build output that
// still holds an old database). Accepting what it shows keeps the data
// there.
TEST_F(StartFixture, DataFolderWindowOpensOnTheDataLocationNotTheProgramFolder)
{
    const QString dados = tmp(QStringLiteral("usuario/QUENDRALI/Quorvel 2.2"));
    QDir().mkpath(dados);
    ASSERT_TRUE(database::create_installed_database(banco(dados)));
    // A second database lies in the program folder, so that folder would be just as acceptable to
    // the window. The path shown is then what proves which of the two was offered.
    ASSERT_TRUE(database::create_installed_database(banco(programa())));
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, tmp(QStringLiteral("sumiu")));
    PromptScript script;
    QString mostrada;
    script.on_modal([&](QDialog* d) {
        auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return int(QDialog::Rejected);
        // Copied while the window is up, since the comparison comes after the start has finished
        // with it.
        mostrada = janela->lbl__pasta->text();
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        QTest::mouseClick(janela->cmd__gravar, Qt::LeftButton);
        return janela->result();
    });
    opcoes_inicio o = opcoes();
    o.pasta_dados_padrao = dados;
    mdi__22_potencial frame(o);
    ASSERT_TRUE(frame.iniciar()) << script.message_texts().join("|").toStdString();
    // The label shows the path with native separators; both sides are brought to the same form
    // before comparing.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(mostrada)), QDir::cleanPath(dados));
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados));
    EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(dados));
    // The reports folder follows the chosen database, so its absence here shows that the program
    // folder was not used for data.
    EXPECT_FALSE(QFileInfo::exists(QDir(programa()).filePath(QStringLiteral("laudos"))));
    gsub__desconecta_bd();
}

// The first frame stays alive while a second one starts with its own program folder and settings
// file. Traces of the second start would therefore show up in places the first does not use.
TEST_F(StartFixture, SecondCopyRefusesBeforeTouchingAnything)
{
    PromptScript script;
    mdi__22_potencial primeira(opcoes());
    ASSERT_TRUE(primeira.iniciar());

    testsupport::TempDir outro;
    const QString prog2 = outro.file(QStringLiteral("programa"));
    ASSERT_TRUE(testsupport::write_file(QDir(prog2).filePath(QStringLiteral("Quorvel.dat")), "a"));
    ASSERT_TRUE(testsupport::write_file(QDir(prog2).filePath(QStringLiteral("QuorvelNum.dat")), "b"));
    opcoes_inicio o = opcoes();
    o.pasta_programa = prog2;
    o.arquivo_registro = outro.file(QStringLiteral("reg.ini"));
    // Drops what the first start recorded, so the exact comparison below sees the refusal alone.
    script.clear();
    mdi__22_potencial segunda(o);
    EXPECT_FALSE(segunda.iniciar());
    ASSERT_EQ(script.message_texts(), QStringList{QStringLiteral("O Aplicativo já está sendo executado.")});
    EXPECT_EQ(script.messages()[0].style, vbInformation);
    EXPECT_TRUE(QFileInfo::exists(QDir(prog2).filePath(QStringLiteral("Quorvel.dat"))));
    // No database and no settings file: the refusal comes before the steps that would create them.
    EXPECT_FALSE(QFileInfo::exists(banco(prog2)));
    EXPECT_FALSE(QFileInfo::exists(o.arquivo_registro));
    // The first copy goes on with its database.
    EXPECT_TRUE(database::main_connection_open());
}

// Round trip through the file: a serial number, a date and a transducer are written, the memory is
// emptied, and the start has to bring them back.
TEST_F(StartFixture, DeviceDataReadFromTheDeliveredFile)
{
    DadosDispositivo dados;
    dados.num_serie_modulo = QStringLiteral("KELTOC00042");
    dados.data_calibracao = QStringLiteral("01/02/2012");
    dados.fone_padrao = QStringLiteral("B-71");
    define_dados_dispositivo(dados);
    {
        PromptScript silencio;
        ASSERT_EQ(gfun__grava_informacoes_do_dat(QDir(programa()).filePath(QStringLiteral("QuorvelNum.dat"))), 0);
    }
    // The writer works from these same globals, so they must be emptied or the checks below would
    // pass without reading the file.
    define_dados_dispositivo(DadosDispositivo{});
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.MDIForm_Initialize());
    EXPECT_EQ(g_str_num_serie_modulo, QStringLiteral("KELTOC00042"));
    EXPECT_EQ(g_str_data_calibracao, QStringLiteral("01/02/2012"));
    // The factory settings take the transducer the file names.
    EXPECT_EQ(g_ini_fabrica.str_gerais_tipo_de_fone, QStringLiteral("B-71"));
    define_dados_dispositivo(DadosDispositivo{});
}

// A recalibration copied in as QuorvelNum.dat beside the module's earlier
// delivery, QUORVELNUM.DAT (or the other way round): the start runs on the
// newer calibration, whichever name sorts first, and says, before anything
// else, that both are there, when each was modified and which one it read.
// Neither is deleted: the older one is the operator's to remove.
TEST_F(StartFixture, ARecalibrationBesideAnEarlierDeliveryOfAnotherCaseIsTheOneReadAndBothAreNamed)
{
    struct Caso {
        const char* anterior;
        const char* nova;
    };
    const QDateTime entrega(QDate(2025, 3, 10), QTime(9, 15, 0));
    const QDateTime recalibracao(QDate(2026, 3, 12), QTime(14, 40, 5));
    // Capitals sort before small letters, so the newer file comes second by name in one round and
    // first in the other. A choice made by name would fail one of them.
    for (const Caso& c : {Caso{"QUORVELNUM.DAT", "QuorvelNum.dat"}, Caso{"QuorvelNum.dat", "QUORVELNUM.DAT"}}) {
        SCOPED_TRACE(c.nova);
        const QString anterior = QDir(programa()).filePath(QString::fromLatin1(c.anterior));
        const QString nova = QDir(programa()).filePath(QString::fromLatin1(c.nova));
        // Both dates are set explicitly, so the order in which the two files are written here
        // plays no part in which one counts as newer.
        ASSERT_NO_FATAL_FAILURE(grava_dat(anterior, "10/03/2025", entrega));
        ASSERT_NO_FATAL_FAILURE(grava_dat(nova, "12/03/2026", recalibracao));
        {
            PromptScript script;
            mdi__22_potencial frame(opcoes());
            ASSERT_TRUE(frame.MDIForm_Initialize());
            EXPECT_EQ(g_str_data_calibracao, QStringLiteral("12/03/2026"));
            ASSERT_FALSE(script.message_texts().isEmpty());
            // The newer file fills %2, which occurs twice, and the older one %3. One arg() call
            // with three texts replaces them in a single pass, so a percent sign in the folder's
            // path is not taken for a placeholder.
            EXPECT_EQ(script.message_texts().front(),
                      QStringLiteral("Há mais de um arquivo de dados do equipamento com o nome QuorvelNum.dat na pasta "
                                     "do programa (%1), em letras maiúsculas e minúsculas diferentes:\r\n"
                                     "%2, modificado em 12/03/2026 14:40:05\r\n"
                                     "%3, modificado em 10/03/2025 09:15:00\r\n\r\n"
                                     "O programa usa o mais recente, %2. Deixe na pasta só o arquivo da última "
                                     "calibração do módulo: apague os outros.")
                          .arg(QDir::toNativeSeparators(programa()), QString::fromLatin1(c.nova),
                               QString::fromLatin1(c.anterior)));
            EXPECT_EQ(script.messages().front().style, vbExclamation | vbOKOnly);
            gsub__desconecta_bd();
        }
        EXPECT_TRUE(QFileInfo::exists(anterior));
        EXPECT_TRUE(QFileInfo::exists(nova));
        // The next round uses the same two names with their parts exchanged, so both files have to
        // go first.
        QFile::remove(anterior);
        QFile::remove(nova);
        define_dados_dispositivo(DadosDispositivo{});
    }
}

// A device data file holding adjustments the calibration could never have
// produced: the start-up says which values it cannot use, and the stimulus
// guard refuses what needs them while the rest of the file is in use.
TEST_F(StartFixture, DeviceAdjustmentsTheCalibrationCannotProduceAreNamedAtStartUp)
{
    QByteArray bytes;
    for (const char* l : {"0;KELTOC00042;01/02/2026", "7;TDH-39;click;-200;5", "7;TDH-39;1000;3;21",
                          "7;E-A-RTONE;rbr;-16;4", "7;B-71;click;61", "7;E-A-RTONE;click;-15;50", "7;B-71;1000;60"})
        bytes += gfun_Encrypta(QString::fromLatin1(l)).toLatin1() + "\r\n";
    ASSERT_TRUE(testsupport::write_file(QDir(programa()).filePath(QStringLiteral("Quorvel.dat")), bytes));
    define_dados_dispositivo(DadosDispositivo{});
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.MDIForm_Initialize());
    QStringList avisos;
    for (const QString& t : script.message_texts())
        if (t.startsWith(QStringLiteral("O arquivo de dados do equipamento (")))
            avisos << t;
    // Fatal, because the checks below index this list; it also shows that the four values are
    // reported in one message and not one by one.
    ASSERT_EQ(avisos.size(), 1) << script.message_texts().join(u'|').toStdString();
    // The rejected figures lie outside their transducer's range: -200 and 21 against -15 to 20,
    // -16 against -15 to 50, and 61 against 0 to 60. Three of them miss a limit by a single dB.
    for (const char* valor : {"linha 2: TDH-39, Click, ouvido esquerdo: -200 dB, fora da faixa de -15 a 20 dB",
                              "linha 3: TDH-39, 1000 Hz, ouvido direito: 21 dB, fora da faixa de -15 a 20 dB",
                              "linha 4: E-A-RTONE, Ruído branco, ouvido esquerdo: -16 dB, fora da faixa de -15 a 50 dB",
                              "linha 5: B-71, Click: 61 dB, fora da faixa de 0 a 60 dB"})
        EXPECT_TRUE(avisos[0].contains(QString::fromUtf8(valor))) << valor << "\n" << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(LoadResString(9743)));
    EXPECT_EQ(g_str_num_serie_modulo, QStringLiteral("KELTOC00042"));
    // In range, at the ends too: in use.
    EXPECT_EQ(gfun__correcao_db(QStringLiteral("TDH-39"), QStringLiteral("click"), QStringLiteral("DIR")), 5);
    // The file says E-A-RTONE and the query E-A-RTONE 3A, and both have to lead to the same row.
    // The 50 is the upper limit itself, so the range includes its ends.
    EXPECT_EQ(gfun__correcao_db(QStringLiteral("E-A-RTONE 3A"), QStringLiteral("click"), QStringLiteral("DIR")), 50);
    EXPECT_EQ(gfun__correcao_db(QStringLiteral("B-71"), 1000, QStringLiteral("ESQ")), 60);
    // The left figure of this same row, -200, is refused, while the right one, 5, stays in use:
    // values are judged one by one and not by row.
    EXPECT_TRUE(device::ajustes_recusados(QStringLiteral("TDH-39"), QStringLiteral("click"), QStringLiteral("DIR")).isEmpty());
    // Refused: no figure, and the values named for the guard.
    EXPECT_EQ(gfun__correcao_db(QStringLiteral("TDH-39"), QStringLiteral("click"), QStringLiteral("ESQ")), 0);
    // A refused adjustment reads as 0, which is also what a genuine 0 dB adjustment gives. This
    // list is what tells the two apart.
    EXPECT_EQ(device::ajustes_recusados(QStringLiteral("TDH-39"), QStringLiteral("click"), QStringLiteral("ESQ")).size(), 1);
    EXPECT_EQ(device::ajustes_recusados(QStringLiteral("B-71"), QStringLiteral("click"), QStringLiteral("DIR")).size(), 1);
    define_dados_dispositivo(DadosDispositivo{});
}

// Closes the frame twice, answering No and then Yes. The question comes up both times, and the
// answer decides whether the program ends and the settings are stored.
TEST_F(StartFixture, ClosingWithTheRecordsWindowGoesThroughItsExit)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    frame.MDIForm_Activate();
    ASSERT_EQ(g_modulo_ativo, 1);
    // Changed in memory alone, so finding the name in the settings file at the end proves that the
    // exit wrote it.
    g_ini.str_gerais_clinica_nome = QStringLiteral("Clínica do Teste");
    script.clear();
    script.answer_msgbox(vbNo);
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(2051)});
    EXPECT_FALSE(frame.encerrado());
    script.answer_msgbox(vbYes);
    // close() returns false after a Yes as well, so its result cannot be used to tell the answers
    // apart; encerrado() does that.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.encerrado());
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    EXPECT_EQ(ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica do Teste"));
}

TEST_F(StartFixture, ReadOnlyProgramFolderKeepsDatabaseAndReportCopiesInTheUsersDataLocation)
{
    // An installed program: its folder is not the user's to write.
    QString bin = programa();
    // Mode 0555 leaves reading and entering the folder to everyone and takes writing away, as in
    // an installed program's folder.
    ASSERT_EQ(::chmod(QFile::encodeName(bin).constData(), 0555), 0);
    // Gives the folder its write permission back when the scope ends, also after a failed ASSERT
    // or a skip, so that it can be cleaned up. It keeps its own copy of the path, because bin may
    // be pointed elsewhere below.
    struct Devolve {
        QString pasta;
        ~Devolve() { ::chmod(QFile::encodeName(pasta).constData(), 0755); }
    } devolve{bin};
    if (gfun__pasta_gravavel(bin)) {
        // The superuser writes through the mode bits; a kernel folder is
        // read-only for everyone.
        bin = QStringLiteral("/sys/kernel");
        // When even this folder is missing or writable there is no way to set up the case, so the
        // test is skipped and not failed.
        if (!QFileInfo(bin).isDir() || gfun__pasta_gravavel(bin))
            GTEST_SKIP() << "no folder this process cannot write";
    }
    opcoes_inicio o = opcoes();
    o.pasta_programa = bin;
    PromptScript script;
    mdi__22_potencial frame(o);
    ASSERT_TRUE(frame.iniciar()) << script.message_texts().join("|").toStdString();

    // The expected place is asked from Qt, whose application data location follows XDG_DATA_HOME;
    // the next line confirms that it lies under that folder.
    const QString usuario = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    ASSERT_TRUE(usuario.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), usuario);
    EXPECT_TRUE(QFileInfo::exists(banco(usuario)));
    const QString laudos = QDir(usuario).filePath(QStringLiteral("laudos"));
    ASSERT_TRUE(QFileInfo(laudos).isDir());
    // Masks out everything but the read bits of group and others; an empty result means that
    // neither can read the reports.
    EXPECT_EQ(QFile::permissions(laudos) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // A report copy is filed there, the owner's alone, and never beside the program.
    ASSERT_TRUE(relatorio::gsub__arquiva_copia(relatorio::modelo_relatorio{}, g_ini.str_path_banco_dados, 1,
                                               QStringLiteral("COPIA-TESTE.PDF")))
        << script.message_texts().join("|").toStdString();
    const QString copia = QDir(laudos).filePath(QStringLiteral("COPIA-TESTE.PDF"));
    EXPECT_TRUE(QFileInfo(copia).isFile());
    EXPECT_EQ(QFile::permissions(copia) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFileInfo::exists(QDir(bin).filePath(QStringLiteral("laudos"))));
    EXPECT_FALSE(QFileInfo::exists(banco(bin)));
    EXPECT_EQ(relatorio::gfun__pasta_laudos(g_ini.str_path_banco_dados), laudos);
    // The copy lies in the user's data location, outside the program folder, so the test removes
    // it itself.
    QFile::remove(copia);
}

// Started from the source tree the program folder is build output: the
// data goes to the folder the start names (the user's data location), is
// remembered there, and a clean rebuild (the program folder deleted and
// made again) finds the same database. A data folder already configured is
// kept.
TEST_F(StartFixture, DataFolderNamedByTheStartOutlivesTheProgramFolder)
{
    // Deliberately not created beforehand: the first start has to make the folder along with the
    // database in it.
    const QString dados = tmp(QStringLiteral("usuario/QUENDRALI/Quorvel 2.2"));
    {
        opcoes_inicio o = opcoes();
        o.pasta_dados_padrao = dados;
        PromptScript script;
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.iniciar()) << script.message_texts().join("|").toStdString();
        EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados));
        EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(dados));
        EXPECT_TRUE(QFileInfo(QDir(dados).filePath(QStringLiteral("laudos"))).isDir());
        // The folder made for the data is the owner's alone.
        EXPECT_EQ(QFile::permissions(dados) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeGroup | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        EXPECT_FALSE(QFileInfo::exists(banco(programa())));
        EXPECT_FALSE(QFileInfo::exists(QDir(programa()).filePath(QStringLiteral("laudos"))));
        gsub__desconecta_bd();
    }
    ASSERT_TRUE(QFileInfo::exists(banco(dados)));
    // A marker row, written after the start has disconnected. Finding it later tells the kept
    // database from a newly created one, which the path alone could not.
    executa(banco(dados), QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo) VALUES (7, ?, 1)"),
            {QStringLiteral("Paciente Guardado")});

    // rm -rf build; the next start builds the program folder again.
    ASSERT_TRUE(QDir(programa()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(programa()));
    // Deleting the program folder must not have touched the database; if it had, the next start
    // would have nothing to find again.
    ASSERT_TRUE(QFileInfo::exists(banco(dados)));
    {
        opcoes_inicio o = opcoes();
        o.pasta_dados_padrao = dados;
        PromptScript script;
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.iniciar()) << script.message_texts().join("|").toStdString();
        EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados));
        EXPECT_EQ(consulta(banco(dados), QStringLiteral("SELECT nome FROM paciente WHERE id_paciente = 7")).toString(),
                  QStringLiteral("Paciente Guardado"));
        EXPECT_FALSE(QFileInfo::exists(banco(programa())));
        gsub__desconecta_bd();
    }

    // A folder the user chose stays the data folder, whatever the start names.
    const QString escolhida = tmp(QStringLiteral("clinica"));
    ASSERT_TRUE(QDir().mkpath(escolhida));
    // The chosen folder needs a usable database, or the start would ask for a folder instead of
    // simply going on with it.
    ASSERT_TRUE(QFile::copy(banco(dados), banco(escolhida)));
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, escolhida);
    {
        opcoes_inicio o = opcoes();
        // The default is still given here and has to lose to the path already in the settings.
        o.pasta_dados_padrao = dados;
        PromptScript script;
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.iniciar()) << script.message_texts().join("|").toStdString();
        EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(escolhida));
        EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(escolhida));
    }
}

// Checks the two folder functions directly, without a frame. A writable folder is returned
// cleaned, here without its trailing slash, and one that does not exist counts as not writable and
// gives way to the user's data location.
TEST(DataFolder, DefaultIsTheProgramFolderWhenWritableElseTheUsersDataLocation)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(gfun__pasta_gravavel(dir.path()));
    EXPECT_EQ(gfun__pasta_dados_padrao(dir.path() + QStringLiteral("/")), QDir::cleanPath(dir.path()));
    const QString inexistente = dir.file(QStringLiteral("nao/existe"));
    EXPECT_FALSE(gfun__pasta_gravavel(inexistente));
    EXPECT_EQ(gfun__pasta_dados_padrao(inexistente),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_TRUE(QDir(gfun__pasta_dados_padrao(inexistente)).path().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

// The lookup returns the name as it stands on disk, not as it was asked for, which matters where
// the file system tells letter cases apart. A name that is merely similar does not match, and no
// match gives an empty string.
TEST(DataFolder, FileNamesCompareWithoutRegardToCase)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file(QStringLiteral("QUORVEL.DAT")), "x"));
    EXPECT_EQ(gfun__arquivo_sem_caixa(dir.path(), QStringLiteral("Quorvel.dat")), dir.file(QStringLiteral("QUORVEL.DAT")));
    EXPECT_EQ(gfun__arquivo_sem_caixa(dir.path(), QStringLiteral("QuorvelNum.dat")), QString());
}

TEST_F(StartFixture, PlaceholderLogoDrawnOverTheDatabasesLogoPicture)
{
    ASSERT_TRUE(database::create_installed_database(banco(programa())));
    // A plain red picture, 60 by 30, makes its extent in the finished logo easy to probe with
    // single pixels.
    QImage vermelho(60, 30, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QByteArray png;
    // Encodes the picture in memory, because the database stores the image bytes and not a path.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(vermelho.save(&buffer, "PNG"));
    executa(banco(programa()), QStringLiteral("INSERT INTO logotipo (imagem_Logotipo) VALUES (?)"), {png});
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, programa());
    // As the splash test shows, LogoPag.bmp appears when Quorvel.dat is present, so an empty one
    // is planted to have the logo written.
    ASSERT_TRUE(testsupport::write_file(QDir(programa()).filePath(QStringLiteral("Quorvel.dat")), ""));
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    const QImage logo(QDir(programa()).filePath(QStringLiteral("LogoPag.bmp")));
    ASSERT_FALSE(logo.isNull());
    // Pixel (30, 15) is the middle of the 60 by 30 picture. The white pixel at x = 300 lies far
    // beyond its width, so the picture was not stretched over the whole logo.
    EXPECT_EQ(logo.pixelColor(30, 15), QColor(Qt::red));
    EXPECT_EQ(logo.pixelColor(300, 15), QColor(Qt::white));
}

// Two sources of messages are told apart: the reader reports the missing file exactly once, and
// the calibration reminder says nothing because there is no date to judge.
TEST_F(StartFixture, WithoutADeviceFileTheReaderReportsTheReminderIsSilentAndTheStartGoesOn)
{
    define_dados_dispositivo(DadosDispositivo{});
    // Cleared so that a silent reminder cannot be explained by its having been shown already in
    // this process.
    g_boo_aviso_calibracao_exibido = false;
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    frame.MDIForm_Activate();
    const QStringList textos = script.message_texts();
    EXPECT_EQ(textos.count(QStringLiteral("Error 53 (File not found) in procedure gsub_carrega_arquivo_dat of Módulo bas__22_DAT")), 1)
        << textos.join(u'|').toStdString();
    // No calibration date was read: the reminder shows nothing when the records window opens.
    for (const QString& t : textos)
        EXPECT_FALSE(t.contains(QStringLiteral("gsub__verifica_calibracao"))) << t.toStdString();
    // The total is pinned to one as well, so that no other message slips in beside the expected
    // one.
    EXPECT_EQ(textos.size(), 1) << textos.join(u'|').toStdString();
    EXPECT_EQ(g_str_num_serie_modulo, QString());
    EXPECT_FALSE(frame.encerrado());
    EXPECT_EQ(g_modulo_ativo, 1);
    EXPECT_EQ(modais(script, "frm__22_alerta_de_uso"), 1);
}

TEST_F(StartFixture, CalibrationReminderRunsWhenTheRecordsWindowOpens)
{
    struct Case { int dias; QString inicio; };
    // The limit is 365 days. At 400 days the calibration has expired, at 350 there are 365 - 350 =
    // 15 days left and the message says so, and at 100 nothing is due.
    const Case cases[] = {
        {400, LoadResString(7040)},
        {350, LoadResString(7030) + QStringLiteral("15") + LoadResString(7031)},
        {100, QString()},
    };
    for (const auto& c : cases) {
        DadosDispositivo dados;
        dados.num_serie_modulo = QStringLiteral("KELTOC00042");
        // Counted back from today and written in the day/month/year form of the device file, so
        // the cases do not age.
        dados.data_calibracao = QDate::currentDate().addDays(-c.dias).toString(QStringLiteral("dd/MM/yyyy"));
        define_dados_dispositivo(dados);
        {
            PromptScript silencio;
            ASSERT_EQ(gfun__grava_informacoes_do_dat(QDir(programa()).filePath(QStringLiteral("Quorvel.dat"))), 0);
        }
        define_dados_dispositivo(DadosDispositivo{});
        // This flag is global and would silence the reminder in the later rounds once an earlier
        // round had shown it.
        g_boo_aviso_calibracao_exibido = false;
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        EXPECT_EQ(g_str_num_serie_modulo, QStringLiteral("KELTOC00042"));
        // Drops the messages of the start, so what is collected next comes from the activation
        // that opens the records window.
        script.clear();
        frame.MDIForm_Activate();
        QStringList lembretes;
        // Besides the two reminder texts this collects error messages that name the reminder's
        // procedure, so a failure inside it cannot pass for silence.
        for (const QString& t : script.message_texts())
            if (t.startsWith(LoadResString(7040)) || t.startsWith(LoadResString(7030)) ||
                t.contains(QStringLiteral("gsub__verifica_calibracao")))
                lembretes << t;
        if (c.inicio.isEmpty()) {
            EXPECT_TRUE(lembretes.isEmpty()) << c.dias << ": " << lembretes.join(u'|').toStdString();
        } else {
            ASSERT_EQ(lembretes.size(), 1) << c.dias << ": " << lembretes.join(u'|').toStdString();
            EXPECT_TRUE(lembretes[0].startsWith(c.inicio)) << lembretes[0].toStdString();
        }
        // A later activation of the frame does not remind again.
        script.clear();
        frame.MDIForm_Activate();
        EXPECT_TRUE(script.message_texts().isEmpty()) << c.dias;
        gsub__desconecta_bd();
    }
    define_dados_dispositivo(DadosDispositivo{});
}

TEST_F(StartFixture, StartUpWaitDispatchesWindowEventsWithOrWithoutTheSplash)
{
    // The round without the file has to come first, because the Quorvel.dat written in the second
    // round stays in the folder.
    for (const bool com_arquivo : {false, true}) {
        if (com_arquivo) {
            ASSERT_TRUE(testsupport::write_file(QDir(programa()).filePath(QStringLiteral("Quorvel.dat")), ""));
        }
        PromptScript script;
        opcoes_inicio o = opcoes();
        // A wait of one millisecond keeps the test short and still takes the frame through its
        // waiting step.
        o.espera_splash_ms = 1;
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.MDIForm_Initialize());
        bool despachado = false;
        // A zero timer fires only when events are dispatched. The flag can therefore be true after
        // MDIForm_Load only if the load ran the event loop while it waited.
        QTimer::singleShot(0, &frame, [&] { despachado = true; });
        frame.MDIForm_Load();
        EXPECT_TRUE(despachado) << com_arquivo;
        EXPECT_EQ(frame.splash() != nullptr, com_arquivo);
        const QTimer* tmr = frame.findChild<QTimer*>(QStringLiteral("tmr_iniciar"));
        ASSERT_NE(tmr, nullptr);
        // The start's timer must be at rest again with a zero interval, or it could fire into the
        // running program.
        EXPECT_FALSE(tmr->isActive());
        EXPECT_EQ(tmr->interval(), 0);
        gsub__desconecta_bd();
    }
}

TEST_F(StartFixture, TrayIconAtFirstActivationWhenTheSettingsAskForIt)
{
    struct Case { QString valor; bool disponivel; bool icone; bool ajuste_salvo; };
    // The last column is the setting after the start. In the third case no icon can be shown, but
    // the setting stays true, so a missing notification area does not overwrite the user's choice.
    const Case cases[] = {
        {valor_chave::SYSTRAY, true, true, true},
        {valor_chave::TASKBAR, true, false, false},
        // Without a notification area the program goes on without the icon.
        {valor_chave::SYSTRAY, false, false, true},
    };
    for (const auto& c : cases) {
        grava_ini(secao::CONFIGURACOES_GERAIS, chave::boo_gerais_estou_no_systray, c.valor);
        PromptScript script;
        opcoes_inicio o = opcoes();
        // Replaces the question to the desktop with the case's own answer. The lambda refers to c,
        // which lives longer than the frame of this round.
        o.bandeja_disponivel = [&] { return c.disponivel; };
        mdi__22_potencial frame(o);
        ASSERT_TRUE(frame.iniciar());
        // The start alone must not show the icon; it comes with the first activation.
        EXPECT_FALSE(frame.icone_bandeja_visivel());
        frame.MDIForm_Activate();
        EXPECT_EQ(frame.icone_bandeja_visivel(), c.icone) << c.valor.toStdString() << c.disponivel;
        EXPECT_EQ(g_ini.boo_gerais_estou_no_systray, c.ajuste_salvo);
        EXPECT_FALSE(frame.encerrado());
        // Leaving through the records window's exit takes the icon away.
        script.answer_msgbox(vbYes);
        frame.close();
        EXPECT_TRUE(frame.encerrado());
        EXPECT_FALSE(frame.icone_bandeja_visivel());
        gsub__desconecta_bd();
    }
}

TEST_F(StartFixture, InvalidExamSettingsAreReplacedByFactoryValuesAndWrittenBack)
{
    // The section holds the BERA exam's settings for the left channel; the in-memory value is
    // checked below at the same exam and channel.
    const QString secao_bera = secao::canal(EXAME_BERA, CANAL_ESQUERDO);
    grava_ini(secao_bera, QStringLiteral("str_tipo_estimulo"), QStringLiteral("Inexistente"));
    grava_ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome, QStringLiteral("Clínica Guardada"));
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.MDIForm_Initialize());
    frame.MDIForm_Load();
    // The expected value is taken from the factory settings the program holds, so the test does
    // not repeat a literal that could change there.
    const QString fabrica = g_ini_fabrica.exame[EXAME_BERA].str_tipo_estimulo[CANAL_ESQUERDO];
    ASSERT_FALSE(fabrica.isEmpty());
    // If the factory value equalled the planted one, the replacement could not be seen.
    ASSERT_NE(fabrica, QStringLiteral("Inexistente"));
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_tipo_estimulo[CANAL_ESQUERDO], fabrica);
    // The correction must also reach the settings file, or the invalid value would be loaded again
    // at the next start.
    EXPECT_EQ(ini(secao_bera, QStringLiteral("str_tipo_estimulo")), fabrica);
    // Valid values loaded from the store are kept and written back as they were.
    EXPECT_EQ(g_ini.str_gerais_clinica_nome, QStringLiteral("Clínica Guardada"));
    EXPECT_EQ(ini(secao::CONFIGURACOES_GERAIS, chave::str_gerais_clinica_nome), QStringLiteral("Clínica Guardada"));
}

// Shows that the exit hangs on the records window being open and not on g_modulo_ativo, which is
// set to 0 before closing. The question, the stored state and the end are the same as with the
// marker set.
TEST_F(StartFixture, ClosingWhileTheRecordsWindowIsOpenAlwaysGoesThroughItsExit)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    frame.MDIForm_Activate();
    ASSERT_NE(frame.cadastro(), nullptr);
    // No work window marked (as while the patient import runs), the records window still open.
    g_modulo_ativo = 0;
    // The exit stores this global as the last selected patient, so the settings file can show that
    // the window's own exit code ran.
    g_str_nome_paciente = QStringLiteral("Paciente de Saída");
    script.clear();
    script.answer_msgbox(vbYes);
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(2051)});
    EXPECT_TRUE(frame.encerrado());
    EXPECT_EQ(ini(secao::ESTADO_SISTEMA, chave::str_estado_ultimo_paciente_selecionado),
              QStringLiteral("Paciente de Saída"));
    // The name is global and would otherwise still be set for the tests that follow.
    g_str_nome_paciente.clear();
}

// The demonstration archive in the data folder is offered once at the
// first activation; on Yes the database comes back from it and the archive
// is renamed so that it is never offered again.
TEST_F(StartFixture, DemoArchiveIsRestoredAfterTheOperatorAgreesAndNotOfferedAgain)
{
    {
        // This first start is there to create the database that is then archived; no activation is
        // needed for that.
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
    }
    gsub__desconecta_bd();
    const QString db = banco(programa());
    executa(db, QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, ?)"),
            {QStringLiteral("Paciente Demonstração")});
    const QString logo = QDir(programa()).filePath(QStringLiteral("LogoPag.bmp"));
    // The copy is to be made with LogoPag.bmp in the folder, so a small white one is drawn if the
    // start did not leave one.
    if (!QFileInfo::exists(logo)) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::white);
        ASSERT_TRUE(img.save(logo, "BMP"));
    }
    const QString demo = QDir(programa()).filePath(QStringLiteral("cs_demo_v2.zip"));
    ASSERT_FALSE(maintenance::criar_copia_banco(programa(), demo, 0).falhou);
    // With the patient gone from the live database, finding the name again later proves that it
    // came out of the archive.
    executa(db, QStringLiteral("DELETE FROM paciente"));

    // Counts messages that hold both the archive's name and the question, so other messages that
    // mention just one of them are left out.
    const auto pergunta = [](const PromptScript& s) {
        int n = 0;
        for (const QString& t : s.message_texts())
            n += t.contains(QStringLiteral("cs_demo_v2.zip")) && t.contains(QStringLiteral("Deseja restaurar"));
        return n;
    };
    {
        PromptScript script;
        // Six Yes answers are more than the single offer counted below; the rest are there for
        // further questions on the way through the restore.
        for (int i = 0; i < 6; ++i)
            script.answer_msgbox(vbYes);
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        frame.MDIForm_Activate();
        EXPECT_EQ(pergunta(script), 1) << script.message_texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(consulta(db, QStringLiteral("SELECT COUNT(*) FROM paciente WHERE nome=?"),
                           {QStringLiteral("Paciente Demonstração")}).toInt(), 1);
        EXPECT_FALSE(QFileInfo::exists(demo));
        // Renaming keeps the archive's content on disk while taking away the name under which the
        // start looks for it.
        EXPECT_TRUE(QFileInfo::exists(demo + QStringLiteral(".restaurado")));
    }
    gsub__desconecta_bd();
    {
        PromptScript script;
        mdi__22_potencial frame(opcoes());
        ASSERT_TRUE(frame.iniciar());
        frame.MDIForm_Activate();
        // The archive under its new name must not bring up the question, although this is a new
        // frame with its own first activation.
        EXPECT_EQ(pergunta(script), 0);
    }
}

// After start-up, deleting a consultation removes its traces with
// everything stored for them (list row, signal rows, configuration row).
TEST_F(StartFixture, ConsultationDeleteRemovesItsTracesWithEverythingStoredForThem)
{
    PromptScript script;
    mdi__22_potencial frame(opcoes());
    ASSERT_TRUE(frame.iniciar());
    // Uses the program's main connection, opened by the start, so the rows planted here are in the
    // database the deletion works on.
    QSqlDatabase cnt = database::cnt_banco();
    QSqlQuery q(cnt);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Ana')")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                                      "VALUES (1, 1, 1, '2012-03-05')")));
    // The configuration row goes in before the list row that refers to it by id 7. The chain is
    // consultation 1, list row 3, signal row 5 and configuration 7, and the deletion has to follow
    // it to the end.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame) VALUES (7)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (id_indice_lista_exames, id_indice_consulta, "
                                      "id_tipo_exame, id_exame, id_configuracao_exame) VALUES (3, 1, 1, 1, 7)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (id_sinais_aquisitados, "
                                      "id_indice_lista_exames, id_canal) VALUES (5, 3, 1)")));
    bool excluido = false;
    // Whether the deletion took place comes back through the last argument, which starts as false
    // so that a call that leaves it alone fails the check.
    gfun__exluir_consultas(1, 1, 1, &excluido);
    EXPECT_TRUE(excluido);
    // One consultation was planted with one row in each of these tables, so a complete deletion
    // leaves them empty. The patient is not in the list and is not checked.
    for (const char* t : {"consulta", "Consulta_Lista_de_exames", "Consulta_Sinais_aquisitados", "Configuracao_Exame"}) {
        QSqlQuery c(cnt);
        // A table name cannot be bound as a query parameter, so it is joined to the text; the
        // names come from the fixed list above.
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), 0) << t;
    }
}
