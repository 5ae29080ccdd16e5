// The Ajuda menu, the calibration-date revalidation and the maintenance
// commands of the Utilitários menu, against the windows they open, the
// shell and a small update server on 127.0.0.1.
#include "app/mdi__22_potencial.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/arquivo_10_fixture.h"
#include "arquivo_20.h"
#include "app/menu_ajuda_utilitarios.h"
#include "app_fixture.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "calibration/calibracao.h"
#include "calibration/frm__22_calibracao.h"
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "config/config.h"
#include "database/database.h"
#include "device/device_data.h"
#include "maintenance/destino_copia.h"
#include "maintenance/janela_copia.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "options/frm__22_utilitarios.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"
#include "platform/shell.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"
#include "records/estacoes.h"
#include "support/atualizacao.h"
#include "common/assinatura_teste.h"
#include "platform/assinatura.h"

#include <QTreeWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QLineEdit>
#include <QPointer>
#include <QDir>
#include <QTest>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

using namespace platform;

namespace {

// One page for every request; the paths asked are kept.
class ServidorPagina {
public:
    // Listens on the loopback address at a free port chosen by the system; a test reads it with
    // porta() and writes it to the settings before the request is made. The server lives on the
    // test's own thread, so a request is answered only while an event loop is turning there, as it
    // does while the code under test waits for its reply.
    explicit ServidorPagina(QByteArray corpo) : corpo_(std::move(corpo))
    {
        EXPECT_TRUE(servidor_.listen(QHostAddress::LocalHost));
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request can arrive in pieces. The text is gathered until the blank line
                    // that ends the HTTP header, and shorter input just waits for the next
                    // readyRead. The buffer is shared by the connections, so requests are expected
                    // one after another.
                    pedido_ += s->readAll();
                    if (!pedido_.contains("\r\n\r\n"))
                        return;
                    // For "GET /x?a=1 HTTP/1.0" the split gives three parts and the second,
                    // "/x?a=1", is kept. Percent escapes are left as they were sent, which lets a
                    // test check the encoding too.
                    const QList<QByteArray> linha = pedido_.left(pedido_.indexOf("\r\n")).split(' ');
                    if (linha.size() >= 2)
                        caminhos.push_back(QString::fromLatin1(linha[1]));
                    // Emptied before the answer goes out, so the next request starts clean and
                    // this one is not counted twice.
                    pedido_.clear();
                    // The length is counted in bytes of the body. An empty body gives 0, which is
                    // still a complete answer and not a failed request.
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(corpo_.size()) + "\r\n\r\n" + corpo_);
                    // Qt sends the bytes still waiting before it closes the connection; the
                    // disconnected signal then deletes the socket.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    int porta() const { return servidor_.serverPort(); }
    // One entry per complete request, in order of arrival, so its size tells how many times the
    // program called the server.
    QStringList caminhos;

private:
    QTcpServer servidor_;
    QByteArray corpo_;
    QByteArray pedido_;
};

// Base of the menu tests. The frame is not built in SetUp but by iniciar(), so a test can first
// write settings, such as the update server's port, that the start-up has to find. Requests to the
// shell are recorded in abertos_ instead of being run, and the global serial number and
// calibration date are saved in SetUp and put back in TearDown.
class HelpUtilities : public StartFixture {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        serie_antes_ = g_str_num_serie_modulo;
        calibracao_antes_ = g_str_data_calibracao;
        // A module calibrated today: the records window's reminder, which
        // every reload runs again, has nothing to say.
        g_str_data_calibracao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Fixed answers for whatever path is asked, so that the backup and restore windows do not
        // depend on the disk of the machine that runs the tests.
        maintenance::ambiente_disco().espaco_livre_mb = [](const QString&) { return 1000.0; };
        maintenance::ambiente_disco().tipo_unidade = [](const QString&) { return 3; };
        // Returning true tells the caller that the request was carried out, so the program goes on
        // as if the file or program had opened.
        definir_gancho_shell([this](const PedidoShell& p) {
            abertos_.push_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        // The frame goes first, while the hooks, the disk answers and the globals are still the
        // test's own, because its windows may use them as they are destroyed.
        frame_.reset();
        // The hook holds a pointer to this fixture, so it has to be taken out before the fixture
        // is gone.
        definir_gancho_shell({});
        maintenance::restaurar_ambiente_disco();
        g_boo_atualizacao_automatica = false;
        g_str_num_serie_modulo = serie_antes_;
        g_str_data_calibracao = calibracao_antes_;
        StartFixture::TearDown();
    }

    // The frame on a database with Ana Souza (consultation of 10/05/2024)
    // and Bruno Lima (02/04/2024), the records window open on Ana Souza.
    void iniciar(const QString& linha_comando = QString())
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes(linha_comando));
        // An ASSERT in a helper returns from the helper and not from the test. A test that must
        // not go on after a failed start wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        // The patients are inserted after the load, which brings the database up, and before the
        // frame is shown and activated, so the records window finds them when it first fills its
        // list.
        for (const char* p : {"(1, 'Ana Souza', 2, '1980-05-10')", "(2, 'Bruno Lima', 1, '1975-01-20')"})
            sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES ") +
                QLatin1String(p));
        // Patient and consultation share their number: consultation 1 belongs to Ana Souza and 2
        // to Bruno Lima. Queries for id_indice_consulta=1 in the tests rely on this.
        for (const char* c : {"(1, 1, 1, '2024-05-10')", "(2, 2, 2, '2024-04-02')"})
            sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES ") +
                QLatin1String(c));
        frame_->show();
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        // The choice goes through the window's own patient list instead of setting the global, so
        // that the patient is really loaded; the check that follows shows the global went along.
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        ASSERT_EQ(g_lng_id_paciente, 1);
    }

    // Runs on the program's main connection, the same one the windows under test work with. A
    // failed statement marks the test as failed but returns only to the caller.
    void sql(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.exec(texto)) << texto.toStdString() << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row. With no row the result is an invalid QVariant,
    // which reads as 0 through toInt() and as empty text through toString(), so a check for 0 or
    // empty text does not prove that a row was there.
    QVariant valor(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec(texto)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // Reads the names as the combo box shows them, in its order. The box is looked up on each call
    // because many commands destroy the records window and build another one.
    QStringList pacientes_na_lista()
    {
        QStringList r;
        auto* combo = frame_->cadastro()->findChild<QComboBox*>(QStringLiteral("dtc__lista_pacientes"));
        EXPECT_NE(combo, nullptr);
        // EXPECT_NE does not leave the function, so the loop tests the pointer itself and a window
        // without the box yields an empty list.
        for (int i = 0; combo && i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }
    // Triggers the action as a click on the menu would. The call is synchronous: the dialogs a
    // command opens are answered by the active PromptScript within it, so the script has to be
    // prepared beforehand and the results can be checked right after. A disabled action ignores
    // the trigger.
    void escolher(const char* item) { frame_->mnu(QString::fromLatin1(item))->trigger(); }
    // Read from the settings at each call, because several tests point the data folder elsewhere
    // after the start.
    QString pasta_dados() const { return g_ini.str_path_banco_dados; }

    using somas = somas_importacao;
    // Passes the fixture's frame on to the shared import helper. The two sums it returns, antes
    // and depois, are compared by the callers: equal sums stand for an import that left no trace,
    // different ones for an import that wrote.
    somas importar_pelo_menu(PromptScript& script, const QString& zip, const QString& nome, const std::string& etiqueta)
    {
        return importa_pelo_menu(*frame_, script, zip, nome, etiqueta);
    }

    std::unique_ptr<mdi__22_potencial> frame_;
    std::vector<PedidoShell> abertos_;
    QString serie_antes_, calibracao_antes_;
};

// The script keeps message boxes, file dialogs and modal windows in one list. This picks the modal
// ones in the order they came; their prompt is the class name, with its namespace where it has
// one, as in "maintenance::frm__22_backup_criar".
QStringList modais(const PromptScript& s)
{
    QStringList r;
    for (const PromptRecord& p : s.asked())
        if (p.kind == PromptRecord::Modal)
            r << p.prompt;
    return r;
}

// ---- Items that open a dialog -----------------------------------------------------

struct CasoDialogo {
    const char* item;
    const char* classe;
};

TEST_F(HelpUtilities, EachDialogItemOpensItsWindow)
{
    const CasoDialogo casos[] = {
        {"mnu__ajuda__manuais_atualizar", "frm__22_atualizacao_web_manuais"},
        {"mnu__utilitarios__atualizacao_internet", "frm__22_atualizacao_web"},
        {"mnu__ajuda__informacoes_para_suporte", "frm__22_suporte"},
        {"mnu__ajuda__sobre", "frm__22_sobre"},
        {"mnu__utilitarios__copia__criar", "maintenance::frm__22_backup_criar"},
        {"mnu__utilitarios__copia__restaurar", "maintenance::frm__22_backup_restaurar"},
        {"mnu__utilitarios__registro_criar", "maintenance::frm__22_configuracoes_registro_criar"},
        {"mnu__utilitarios__registro_restaurar", "maintenance::frm__22_configuracoes_registro_restaurar"},
    };
    // One start serves all the cases, so each command must also leave the frame fit for the next
    // one.
    iniciar();
    for (const CasoDialogo& c : casos) {
        SCOPED_TRACE(c.item);
        PromptScript script;  // the dialog is rejected as it opens
        escolher(c.item);
        EXPECT_EQ(modais(script), QStringList{QString::fromLatin1(c.classe)});
        EXPECT_TRUE(script.messages().empty()) << script.message_texts().join('|').toStdString();
        EXPECT_TRUE(abertos_.empty());
        // Every maintenance command hands the records window back, on the
        // patient the operator was on.
        ASSERT_NE(frame_->cadastro(), nullptr);
        EXPECT_EQ(g_modulo_ativo, 1);
        EXPECT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), QStringLiteral("Ana Souza"));
    }
}

TEST_F(HelpUtilities, MaintenanceCommandsCloseTheRecordsWindowAroundTheirDialog)
{
    iniciar();
    const char* itens[] = {"mnu__utilitarios__copia__criar", "mnu__utilitarios__copia__restaurar",
                           "mnu__utilitarios__registro_criar", "mnu__utilitarios__registro_restaurar"};
    for (const char* item : itens) {
        SCOPED_TRACE(item);
        // QPointer turns null when the window is deleted. That proves the window found after the
        // command is a new one, not the old one hidden and shown again.
        QPointer<frm__22_cadastro> antes = frame_->cadastro();
        // Starts as true, the value that fails, so a command that opens no dialog at all cannot
        // pass.
        bool aberta_durante = true;
        PromptScript script;
        // The hook runs at the moment the dialog would be on the screen, which is when the records
        // window has to be closed already.
        script.on_modal([&](QDialog*) {
            aberta_durante = frame_->cadastro() != nullptr;
            return int(QDialog::Rejected);
        });
        escolher(item);
        EXPECT_FALSE(aberta_durante);
        EXPECT_TRUE(antes.isNull());
        ASSERT_NE(frame_->cadastro(), nullptr);
    }
}

TEST_F(HelpUtilities, BackupStoresTheRecordsWindowsPendingTexts)
{
    iniciar();
    auto* diagnostico = frame_->cadastro()->findChild<QLineEdit*>(QStringLiteral("txt__diagnostico"));
    ASSERT_NE(diagnostico, nullptr);
    // The text is left in the box with no save key pressed; the backup command itself has to store
    // it.
    diagnostico->setText(QStringLiteral("Diagnóstico por guardar"));
    PromptScript script;
    // The dialog is rejected here, yet the text is expected in the database: storing comes before
    // the dialog and does not depend on its outcome.
    escolher("mnu__utilitarios__copia__criar");
    EXPECT_EQ(valor(QStringLiteral("SELECT Diagnostico FROM Consulta_Historicos WHERE id_indice_consulta=1 "
                                   "AND id_tipo_exame=1"))
                  .toString(),
              QStringLiteral("Diagnóstico por guardar"));
}

// Two stations on Ana Souza's consultation: the program's records window
// and a second one, standing for the other station's program with its own
// current patient and consultation. Before a maintenance dialog the records
// window stores only what its operator typed there: the text the other
// station stored survives a station that merely showed the consultation,
// and a station's maintenance store is not undone by the other's exit.
class TwoStationsMaintenance : public HelpUtilities {
protected:
    // Brings both stations to the same point: one consultation with three stored texts, shown by
    // both windows, each with its own selection.
    void iniciar_as_duas()
    {
        ASSERT_NO_FATAL_FAILURE(iniciar());
        // The row is written after the program's window has already shown the consultation, which
        // is why sub__consulta is called next to load the texts into its boxes.
        sql(QStringLiteral("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, id_tipo_exame, "
                           "Diagnostico, Historia_Clinica, Avaliacao_Final) VALUES (1, 1, 1, 'Diagnostico antigo', "
                           "'Historia antiga', 'Avaliacao antiga')"));
        frame_->cadastro()->sub__consulta(QString());
        // Keeps the program's selection before the second window works on the same globals;
        // na_estacao(programa_, ...) later acts with it.
        programa_.guardar();
        // Set before the second window is given the hooks, so that its exit is counted here and
        // does not end the test.
        ganchos_.encerrar_programa = [this] { ++outra_encerrada_; };
        recfix::na_estacao(outra_, [this] {
            outra_janela_ = std::make_unique<frm__22_cadastro>(ganchos_);
            outra_janela_->resize(1000, 700);
            outra_janela_->show();
        });
        ASSERT_EQ(outra_.consulta, 1);
        // Both windows must start from the stored text. Otherwise a later check that a text
        // survived would not show that an outdated box was kept from being written.
        for (frm__22_cadastro* j : {frame_->cadastro(), outra_janela_.get()})
            ASSERT_EQ(j->textos_das_caixas().historia_clinica, QStringLiteral("Historia antiga"));
    }
    void TearDown() override
    {
        // The second window goes before the base tear-down takes the frame away.
        outra_janela_.reset();
        HelpUtilities::TearDown();
    }
    // The column name is put into the query text, not bound, so it has to be a plain column name
    // written in the test.
    QVariant gravado(const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM Consulta_Historicos WHERE id_indice_consulta=1 AND id_tipo_exame=1")
                         .arg(QString::fromLatin1(coluna)));
    }

    recfix::SelecaoEstacao programa_, outra_;
    records::RecordsFrameHooks ganchos_;
    std::unique_ptr<frm__22_cadastro> outra_janela_;
    int outra_encerrada_ = 0;
};

// The four backup and settings commands plus the patient export and import: the menu items that
// have to treat the records window's pending texts alike.
const char* const k_itens_manutencao[] = {
    "mnu__utilitarios__pacientes__exportar", "mnu__utilitarios__pacientes__importar",
    "mnu__utilitarios__copia__criar",        "mnu__utilitarios__copia__restaurar",
    "mnu__utilitarios__registro_criar",      "mnu__utilitarios__registro_restaurar",
};

// The other station stores a new history, then the program opens a maintenance dialog while its
// own window was loaded earlier. As nobody typed in the program's window, the command has no text
// of its own to store and the database must stay untouched.
TEST_F(TwoStationsMaintenance, AMaintenanceDialogDoesNotWriteBackTextsNobodyTypedThere)
{
    ASSERT_NO_FATAL_FAILURE(iniciar_as_duas());
    int n = 0;
    for (const char* item : k_itens_manutencao) {
        SCOPED_TRACE(item);
        // The text changes with each item, "Zumbido 1", "Zumbido 2" and so on, so a value written
        // back from an earlier round would be noticed.
        const QString texto = QStringLiteral("Zumbido %1").arg(++n);
        recfix::na_estacao(outra_, [&] {
            digita_historia(*outra_janela_, texto);
            clica_tecla_cadastro(*outra_janela_, "key_salvar_dados");
        });
        ASSERT_EQ(gravado("Historia_Clinica").toString(), texto);
        // SQLite's total_changes() counts the rows this connection has changed since it was
        // opened. Taken before and after the command, it also catches a rewrite with the same
        // text, which the text comparisons below would let through.
        const int escritas = valor(QStringLiteral("SELECT total_changes()")).toInt();
        recfix::na_estacao(programa_, [&] {
            PromptScript script;  // the dialog is rejected as it opens
            escolher(item);
            EXPECT_EQ(modais(script).size(), 1) << modais(script).join('|').toStdString();
        });
        EXPECT_EQ(gravado("Historia_Clinica").toString(), texto);
        EXPECT_EQ(gravado("Diagnostico").toString(), QStringLiteral("Diagnostico antigo"));
        EXPECT_EQ(gravado("Avaliacao_Final").toString(), QStringLiteral("Avaliacao antiga"));
        EXPECT_EQ(valor(QStringLiteral("SELECT total_changes()")).toInt(), escritas);
    }
}

TEST_F(TwoStationsMaintenance, WhatAMaintenanceDialogStoredSurvivesTheOtherStationsExit)
{
    ASSERT_NO_FATAL_FAILURE(iniciar_as_duas());
    // The history is typed but not saved by key; the backup command stores it. The check after
    // this block confirms that before the other station leaves.
    recfix::na_estacao(programa_, [&] {
        digita_historia(*frame_->cadastro(), QStringLiteral("Otite media"));
        PromptScript script;
        escolher("mnu__utilitarios__copia__criar");
    });
    ASSERT_EQ(gravado("Historia_Clinica").toString(), QStringLiteral("Otite media"));
    recfix::na_estacao(outra_, [&] {
        PromptScript script;
        // Yes to the question on leaving. The other window still shows "Historia antiga" in its
        // box and must not put that over the text stored meanwhile.
        script.answer_msgbox(vbYes);
        clica_tecla_cadastro(*outra_janela_, "key_sair");
        EXPECT_EQ(outra_encerrada_, 1);
    });
    EXPECT_EQ(gravado("Historia_Clinica").toString(), QStringLiteral("Otite media"));
    EXPECT_EQ(gravado("Diagnostico").toString(), QStringLiteral("Diagnostico antigo"));
}

TEST_F(HelpUtilities, WithoutAWorkWindowTheDialogOpensAndTheRecordsWindowComesBack)
{
    iniciar();
    // Any value but the records window's own would leave the pending texts and the window alone;
    // here the one for the acquisition is used.
    g_modulo_ativo = 2;  // the acquisition window's turn: no save step, no close
    QPointer<frm__22_cadastro> antes = frame_->cadastro();
    bool aberta_durante = false;
    PromptScript script;
    script.on_modal([&](QDialog*) {
        aberta_durante = frame_->cadastro() != nullptr;
        return int(QDialog::Rejected);
    });
    escolher("mnu__utilitarios__registro_criar");
    EXPECT_TRUE(aberta_durante);
    // The same object as before the command: it was neither closed nor built again.
    EXPECT_EQ(frame_->cadastro(), antes.data());
    EXPECT_EQ(modais(script), QStringList{QStringLiteral("maintenance::frm__22_configuracoes_registro_criar")});
}

// ---- Options -------------------------------------------------------------------------

TEST_F(HelpUtilities, OptionsOkShowsAChangedDiagnosisLabelInTheRecordsWindowAtOnce)
{
    iniciar();
    // The label is taken before the command and read again after it, so the new text has to reach
    // the window that is already open.
    auto* rotulo = frame_->cadastro()->findChild<QLabel*>(QStringLiteral("lbl__cadastro_diagnostico"));
    ASSERT_NE(rotulo, nullptr);
    PromptScript script;
    // Starts at a value no page has, so the check for page 0 also fails when the hook leaves
    // early.
    int paginas = -1;
    script.on_modal([&](QDialog* d) {
        auto* janela = qobject_cast<frm__22_utilitarios*>(d);
        EXPECT_NE(janela, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so a wrong window is
        // reported by EXPECT_NE and then left with a plain return.
        if (!janela)
            return int(QDialog::Rejected);
        d->show();  // the first activation chooses the page
        paginas = janela->tab__configuracao->currentIndex();
        // Entry 6 of these boxes is the one whose text the diagnosis label of the records window
        // takes on.
        janela->txt__impressao[6]->setText(QStringLiteral("CONCLUSÃO:"));
        janela->cmd__ok->click();
        // Hands the command the result that the OK button set on the window, as running the dialog
        // would.
        return janela->result();
    });
    escolher("mnu__utilitarios__opcoes");
    EXPECT_EQ(modais(script), QStringList{QStringLiteral("frm__22_utilitarios")});
    EXPECT_EQ(paginas, 0);  // General, from the records window
    EXPECT_EQ(rotulo->text(), QStringLiteral("CONCLUSÃO:"));
    EXPECT_TRUE(script.messages().empty()) << script.message_texts().join('|').toStdString();
}

TEST_F(HelpUtilities, OptionsWhileAcquiringGoThroughTheAcquisitionWindowsOwnCommand)
{
    iniciar();
    g_modulo_ativo = 2;
    int chamadas = 0;
    // With the acquisition active the menu item calls this hook and opens no window itself, hence
    // the empty list of modal windows below.
    frame_->definir_opcoes_aquisicao([&] { ++chamadas; });
    PromptScript script;
    escolher("mnu__utilitarios__opcoes");
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(modais(script).isEmpty());
    // The hook refers to the local counter, so it is removed before the counter goes out of scope.
    frame_->definir_opcoes_aquisicao({});
    g_modulo_ativo = 1;
    // The function only builds the text from a number and a description; no error has to happen
    // for this check.
    EXPECT_EQ(gfun__texto_erro_opcoes(5, QStringLiteral("Invalid procedure call")),
              QStringLiteral("Error 5 (Invalid procedure call) no procedimento mnu__utilitarios__opcoes_Click de "
                             "Formulário mdi__22_potencial"));
}

// ---- Database backup and restore through the menu ------------------------------------

TEST_F(HelpUtilities, RestoreOfABackupOfTheEarlierProgramOffersTheStartUpsConversion)
{
    iniciar();
    ASSERT_TRUE(testsupport::write_file(QDir(pasta_dados()).filePath(QStringLiteral("LogoPag.bmp")),
                                        QByteArray("BM") + QByteArray(64, '\x22')));
    // cs*.zip of the earlier program: its QUORVEL.MDB is a Jet file.
    const QString origem = tmp(QStringLiteral("programa_antigo"));
    // The length is given explicitly because the text begins with a zero byte; without it the
    // array would end up empty.
    QByteArray jet("\x00\x01\x00\x00", 4);
    jet += "Standard Jet DB";
    // Fills the file up to 2048 bytes: 4 bytes and the 15 of the name make 19, so 2029 are added.
    // It is recognised as a Jet file by its beginning and holds no tables to convert.
    jet += QByteArray(2048 - jet.size(), '\x5a');
    ASSERT_TRUE(testsupport::write_file(QDir(origem).filePath(QStringLiteral("QUORVEL.MDB")), jet));
    ASSERT_TRUE(testsupport::write_file(QDir(origem).filePath(QStringLiteral("LogoPag.bmp")), "BM antigo"));
    const QString copia = tmp(QStringLiteral("cs050312.zip"));
    platform::ZipCreator zip;
    zip.ZIPFile = copia;
    zip.itens = {QDir(origem).filePath(QStringLiteral("QUORVEL.MDB")), QDir(origem).filePath(QStringLiteral("LogoPag.bmp"))};
    ASSERT_TRUE(zip.criar()) << zip.erro().toStdString();

    PromptScript script;
    // Yes to the restore, the archive, then No to the conversion it offers.
    script.answer_msgbox(vbYes).answer_file(copia).answer_msgbox(vbNo);
    script.on_modal([](QDialog* d) {
        // The copy advances on the window's status timer. No event loop turns while the hook runs,
        // so the tick is called by hand before the window counts as accepted. The cast relies on
        // the restore window being the one modal window this command opens.
        static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
        return int(QDialog::Accepted);
    });
    escolher("mnu__utilitarios__copia__restaurar");
    const QStringList textos = script.message_texts();
    // Stops here if a message did not come, since the next lines read the second one by index.
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos[1].endsWith(QStringLiteral("\n") + LoadResString(17102))) << textos.join("|").toStdString();
    // No is the default button, so pressing Enter without reading does not start a conversion.
    EXPECT_EQ(script.messages()[1].style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_TRUE(textos.contains(copia.toUpper() + LoadResString(1264)));
    // Declined: the current database stays, and nothing of the copy is left.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente")).toInt(), 2);
    // Folders whose names begin with TEMP_ would be what the restore unpacked and did not clear
    // away.
    for (const QString& nome : QDir(pasta_dados()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(nome.startsWith(QStringLiteral("TEMP_"))) << nome.toStdString();
}

TEST_F(HelpUtilities, RestoreThroughTheMenuPutsTheBackedUpPatientsBackInTheRecordsWindow)
{
    iniciar();
    ASSERT_TRUE(testsupport::write_file(QDir(pasta_dados()).filePath(QStringLiteral("LogoPag.bmp")),
                                        QByteArray("BM") + QByteArray(64, '\x22')));
    const QString copia = tmp(QStringLiteral("copia.zip"));

    {
        // Each command gets a script in a block of its own, so its answers and its record end
        // before the next command begins.
        PromptScript script;
        script.answer_file(copia);
        script.on_modal([](QDialog* d) {
            // As in the conversion test, the timer's work is called by hand; without it the
            // archive would not be written and the check below would stop the test.
            static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
            return int(QDialog::Accepted);
        });
        escolher("mnu__utilitarios__copia__criar");
        ASSERT_TRUE(QFileInfo::exists(copia));
    }

    // A patient registered after the backup, shown by the records window.
    sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                       "VALUES (3, 'Aaron Depois', 1, '1990-01-01')"));
    {
        PromptScript script;  // a settings backup, rejected: the window reloads
        escolher("mnu__utilitarios__registro_criar");
    }
    ASSERT_TRUE(pacientes_na_lista().contains(QStringLiteral("Aaron Depois")));
    // Makes a patient that the backup does not contain the current one, so the restore cannot
    // simply go back to the patient shown before.
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Aaron Depois"));
    ASSERT_EQ(g_lng_id_paciente, 3);

    {
        PromptScript script;
        script.answer_msgbox(vbYes).answer_file(copia).answer_msgbox(vbYes);
        script.on_modal([](QDialog* d) {
            static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
            return int(QDialog::Accepted);
        });
        escolher("mnu__utilitarios__copia__restaurar");
        EXPECT_EQ(modais(script), QStringList{QStringLiteral("maintenance::frm__22_backup_restaurar")});
    }

    // The backup takes the place of the database and is not merged into it, so the patient added
    // later is gone.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE nome='Aaron Depois'")).toInt(), 0);
    ASSERT_NE(frame_->cadastro(), nullptr);
    EXPECT_EQ(pacientes_na_lista(), (QStringList{"Ana Souza", "Bruno Lima"}));
    // The restore leaves no saved patient: the first one by name is shown.
    EXPECT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), QStringLiteral("Ana Souza"));
    // Patient and consultation numbers have to follow the name on the screen; left at the old
    // patient 3, they would point at a row that no longer exists.
    EXPECT_EQ(g_lng_id_paciente, 1);
    EXPECT_EQ(g_lng_id_indice_consulta, 1);
    // The records window selected again in the restored database as the
    // command ended; a later showing of it selects nothing anew.
    EXPECT_EQ(g_byt_lista_pacientes_ativa, 1);
}

TEST_F(HelpUtilities, CompactionReconnectsAndBringsTheRecordsWindowBack)
{
    iniciar();
    // Expected to be null after the command: the window is closed for the compaction and a new one
    // is built on the reopened connection.
    QPointer<frm__22_cadastro> antes = frame_->cadastro();
    PromptScript script;
    escolher("mnu__utilitarios__compacta_banco_dados");
    EXPECT_TRUE(antes.isNull());
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 1);
    // The middle of the message is left out of the comparison, which looks just at its fixed start
    // and end.
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Compactação do Banco de Dados ")));
    EXPECT_TRUE(textos[0].endsWith(QStringLiteral(" executada com sucesso.")));
    ASSERT_TRUE(database::main_connection_open());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente")).toInt(), 2);
    ASSERT_NE(frame_->cadastro(), nullptr);
    EXPECT_EQ(pacientes_na_lista(), (QStringList{"Ana Souza", "Bruno Lima"}));
}

TEST_F(HelpUtilities, CancellingTheDataFolderWindowAfterCompactionEndsTheProgram)
{
    iniciar();
    // The database is gone from its folder by the time the compaction reconnects.
    g_ini.str_path_banco_dados = tmp(QStringLiteral("sem_banco"));
    // The folder exists but holds no database, so the reconnection fails on the file and not on
    // the path.
    QDir().mkpath(g_ini.str_path_banco_dados);
    PromptScript script;
    int locadores = 0;
    script.on_modal([&](QDialog* d) {
        auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return int(QDialog::Rejected);
        // Counts how often the data folder window opens: once, so cancelling it does not lead back
        // to the same question.
        ++locadores;
        janela->cmd__cancelar->click();
        return janela->result();
    });
    escolher("mnu__utilitarios__compacta_banco_dados");
    EXPECT_EQ(locadores, 1);
    // One recorded end with code 0, as with an ordinary exit by the operator.
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    EXPECT_TRUE(frame_->encerrado());
    // Ended, not left running without its database behind an error box.
    for (const QString& t : script.message_texts())
        EXPECT_FALSE(t.contains(QStringLiteral("3051"))) << t.toStdString();
    EXPECT_TRUE(script.message_texts().contains(LoadResString(6850)));
}

// ---- Manuals ---------------------------------------------------------------------------

struct CasoManual {
    const char* item;
    const char* arquivo;
};
// The pairing is easy to misread: the item named after quorvel opens the software manual, the one
// named after kelto the hardware manual.
const CasoManual kManuais[] = {
    {"mnu__ajuda__manuais_quorvel", "kelto_software.pdf"},
    {"mnu__ajuda__manuais_kelto", "kelto_hardware.pdf"},
};

TEST_F(HelpUtilities, EachManualItemOpensItsOwnFileFromTheDataFolderBeforeTheProgramFolder)
{
    iniciar();
    // The program's folder holds the manuals installed with it; the data
    // folder the ones the manuals update brought later.
    for (const char* f : {"kelto_software.pdf", "kelto_hardware.pdf"}) {
        // Both folders get files with the same names, so the address that is opened is what tells
        // which folder won.
        ASSERT_TRUE(testsupport::write_file(QDir(programa()).filePath(QLatin1String(f)), "%PDF programa"));
        ASSERT_TRUE(testsupport::write_file(QDir(tmp("dados_outros")).filePath(QLatin1String(f)), "%PDF dados"));
    }
    // The folder changes after the start, so the command has to look it up when the item is
    // chosen.
    g_ini.str_path_banco_dados = tmp(QStringLiteral("dados_outros"));
    for (const CasoManual& c : kManuais) {
        SCOPED_TRACE(c.item);
        // Emptied for each item, so that the size check means one request for this item alone.
        abertos_.clear();
        PromptScript script;
        escolher(c.item);
        EXPECT_TRUE(script.asked().empty());
        ASSERT_EQ(abertos_.size(), 1u);
        EXPECT_EQ(abertos_[0].tipo, PedidoShell::ABRIR);
        EXPECT_EQ(abertos_[0].url, QUrl::fromLocalFile(QDir(tmp("dados_outros")).filePath(QLatin1String(c.arquivo))));
        // The request also carries the name of the window it came from, here the main frame.
        EXPECT_EQ(abertos_[0].janela, QStringLiteral("mdi__22_potencial"));
    }
    // Without one in the data folder, the program's own is opened.
    for (const char* f : {"kelto_software.pdf", "kelto_hardware.pdf"})
        ASSERT_TRUE(QFile::remove(QDir(tmp("dados_outros")).filePath(QLatin1String(f))));
    for (const CasoManual& c : kManuais) {
        SCOPED_TRACE(c.item);
        abertos_.clear();
        PromptScript script;
        escolher(c.item);
        // Now the data folder exists without the manuals, and the search has to move on to the
        // program's folder without asking anything.
        ASSERT_EQ(abertos_.size(), 1u);
        EXPECT_EQ(abertos_[0].url, QUrl::fromLocalFile(QDir(programa()).filePath(QLatin1String(c.arquivo))));
    }
}

TEST_F(HelpUtilities, AManualInstalledByTheManualsUpdateIsFoundInTheDataFolder)
{
    iniciar();
    const QString dados = tmp(QStringLiteral("dados_manuais"));
    for (const CasoManual& c : kManuais)
        ASSERT_TRUE(testsupport::write_file(QDir(dados).filePath(QLatin1String(c.arquivo)), "%PDF"));
    // Nothing was put in the program's folder in this test, so a manual can be found here through
    // the data folder alone.
    g_ini.str_path_banco_dados = dados;
    for (const CasoManual& c : kManuais) {
        abertos_.clear();
        PromptScript script;
        escolher(c.item);
        ASSERT_EQ(abertos_.size(), 1u);
        EXPECT_EQ(abertos_[0].url, QUrl::fromLocalFile(QDir(dados).filePath(QLatin1String(c.arquivo))));
    }
}

TEST_F(HelpUtilities, AMissingManualOffersTheManualsUpdate)
{
    iniciar();
    // Neither this folder nor the program's holds a manual here, which is what brings up the
    // question.
    g_ini.str_path_banco_dados = tmp(QStringLiteral("vazia"));
    const QString pergunta = QStringLiteral("O manual não foi encontrado.\nDesejas verificar se há uma versão "
                                            "disponível para download agora?\n(requer conexão com a internet)");
    for (const CasoManual& c : kManuais) {
        // Both answers are tried for each item. No ends the command there; Yes opens the manuals
        // update window. In neither case is the shell asked to open a file.
        for (int resposta : {vbNo, vbYes}) {
            SCOPED_TRACE(std::string(c.item) + (resposta == vbYes ? " Yes" : " No"));
            PromptScript script;
            script.answer_msgbox(resposta);
            escolher(c.item);
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].prompt, pergunta);
            EXPECT_EQ(script.messages()[0].style, vbYesNo | vbQuestion);
            EXPECT_EQ(modais(script), resposta == vbYes ? QStringList{"frm__22_atualizacao_web_manuais"}
                                                        : QStringList{});
            EXPECT_TRUE(abertos_.empty());
        }
    }
}

TEST_F(HelpUtilities, ManualLookupRefusesFolders)
{
    const QString pasta = tmp(QStringLiteral("p"));
    // Creates a folder that carries the manual's name. A test for mere existence would accept it
    // and hand a folder to the shell.
    QDir().mkpath(QDir(pasta).filePath(QStringLiteral("kelto_software.pdf")));
    EXPECT_EQ(gfun__caminho_manual(pasta, QString(), QStringLiteral("kelto_software.pdf")), QString());
    // With both folders empty the answer is an empty path, not the bare file name, which would be
    // looked up in the current directory.
    EXPECT_EQ(gfun__caminho_manual(QString(), QString(), QStringLiteral("kelto_software.pdf")), QString());
}

// ---- Disabled items ---------------------------------------------------------------------

TEST_F(HelpUtilities, ItemsWithoutTheirWindowStayDisabledAndInert)
{
    iniciar();
    // The list is empty at present, as the check after the loop states, so the body does not run.
    // A name added to that list is covered by the loop at once, but the check for the empty list
    // then has to change with it.
    for (const QString& nome : gfun__itens_sem_janela_ajuda_utilitarios()) {
        SCOPED_TRACE(nome.toStdString());
        QAction* a = frame_->mnu(nome);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled());
        // Whatever another window asks (the records window enables the
        // export when a patient is shown).
        frame_->habilitar_menu(nome, true);
        EXPECT_FALSE(a->isEnabled());
        PromptScript script;
        a->trigger();
        EXPECT_TRUE(script.asked().empty());
    }
    EXPECT_EQ(gfun__itens_sem_janela_ajuda_utilitarios(),
              QStringList{});
    // The wired items are not held back.
    for (const char* n : {"mnu__utilitarios__opcoes", "mnu__utilitarios__copia__criar", "mnu__calibracao", "mnu__revalidar_calibracao",
                          "mnu__ajuda__sobre", "mnu__utilitarios__pacientes__exportar", "mnu__utilitarios__pacientes__importar"}) {
        // Enabling is asked for first because an item may be off for an ordinary reason, such as
        // no patient being shown; what matters is that the request is obeyed.
        frame_->habilitar_menu(QString::fromLatin1(n), true);
        EXPECT_TRUE(frame_->mnu(QString::fromLatin1(n))->isEnabled()) << n;
    }
}

// ---- Calibration-date revalidation -------------------------------------------------------

TEST_F(HelpUtilities, RevalidationCancelledRunsNeitherTheUpdateNorThePage)
{
    // The page holds a date later than today's, so a request made in spite of Cancel would not go
    // by quietly: it would show in the paths and in the messages.
    ServidorPagina servidor("01/01/2030");
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Porta"), QString::number(servidor.porta()));
    iniciar();
    PromptScript script;
    script.answer_msgbox(vbCancel);
    escolher("mnu__revalidar_calibracao");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].style, vbOKCancel | vbQuestion);
    EXPECT_TRUE(modais(script).isEmpty());
    EXPECT_TRUE(servidor.caminhos.isEmpty());
}

struct CasoRevalidacao {
    const char* pagina;
    // A key, not the message itself: "nova" and "sem" choose one of the two texts in the test, and
    // an empty key means that no message follows.
    const char* mensagem;
};

TEST_F(HelpUtilities, RevalidationComparesThePagesDateWithTheStoredOne)
{
    // The date is the one on the page, in the same day, month and year order.
    const QString nova = QStringLiteral("A data de calibração do esquipamento foi atualizada para: 15/08/2025.");
    const QString sem = QStringLiteral("Não há atualização disponível referente ao período de calibração do seu "
                                       "equipamento número de série: QVR 12/345\nPara agendar a verificação de "
                                       "calibração do seu equipamento entre em contato com a QUENDRALI.");
    const CasoRevalidacao casos[] = {
        {"<html><body>15/08/2025</body></html>", "nova"},
        {"10/03/2025", "sem"},   // the same date
        {"01/01/2024", "sem"},   // an earlier date
        {"", ""},                // an empty page: nothing shown
    };
    iniciar();
    for (const CasoRevalidacao& c : casos) {
        SCOPED_TRACE(c.pagina);
        // A new server for each case has its own port and an empty list of paths. The settings are
        // written again each time, so the command has to read them when it runs and not just at
        // the start.
        ServidorPagina servidor(c.pagina);
        grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Porta"), QString::number(servidor.porta()));
        // Holds a space and a slash on purpose, to show how the serial number is put into the
        // address.
        g_str_num_serie_modulo = QStringLiteral("QVR 12/345");
        g_str_data_calibracao = QStringLiteral("10/03/2025");
        bool automatica_durante = false;
        PromptScript script;
        script.answer_msgbox(vbOK);
        script.on_modal([&](QDialog*) {
            // The flag is on while the update window is open and off again once the command ends.
            // Taking it inside the hook is the way to see the first half.
            automatica_durante = g_boo_atualizacao_automatica;
            return int(QDialog::Rejected);
        });
        escolher("mnu__revalidar_calibracao");
        EXPECT_TRUE(automatica_durante);
        EXPECT_FALSE(g_boo_atualizacao_automatica);
        // The update window comes first. Although it is rejected, the calibration page is still
        // asked, as the next check shows.
        EXPECT_EQ(modais(script), QStringList{"frm__22_atualizacao_web"});
        ASSERT_EQ(servidor.caminhos.size(), 1);
        // The space becomes %20 and the slash %2F, so the serial number stays one value of the
        // query.
        EXPECT_EQ(servidor.caminhos[0], QStringLiteral("/atualizacoes/quorvel.php?num_serie=QVR%2012%2F345"));
        const QStringList textos = script.message_texts();
        const QString esperado = QString::fromLatin1(c.mensagem) == QLatin1String("nova") ? nova
                                 : QString::fromLatin1(c.mensagem) == QLatin1String("sem") ? sem
                                                                                            : QString();
        // The first message is the confirmation that was answered with OK. An empty page adds
        // nothing to it, while any other page in the table adds one message, found at index 1.
        ASSERT_EQ(textos.size(), esperado.isEmpty() ? 1 : 2);
        if (!esperado.isEmpty()) {
            EXPECT_EQ(textos[1], esperado);
            EXPECT_EQ(script.messages()[1].style, vbOKOnly | vbInformation);
        }
        // Nothing is stored: the stored date stays.
        EXPECT_EQ(g_str_data_calibracao, QStringLiteral("10/03/2025"));
    }
}

TEST_F(HelpUtilities, APageThatIsNoDateEndsInThePlainErrorBox)
{
    ServidorPagina servidor("serviço indisponível");
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Porta"), QString::number(servidor.porta()));
    iniciar();
    // The stored date is a valid one, so the error can come only from the text on the page.
    g_str_data_calibracao = QStringLiteral("10/03/2025");
    PromptScript script;
    script.answer_msgbox(vbOK);
    escolher("mnu__revalidar_calibracao");
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 2);
    // The message keeps the Visual Basic number and wording for a type mismatch, and its style
    // below has no icon, unlike the information box of the normal outcome.
    EXPECT_EQ(textos[1], QStringLiteral("Error 13 (Type mismatch) in procedure mnu__revalidar_calibracao_Click of "
                                        "Formulário mdi__22_potencial"));
    EXPECT_EQ(script.messages()[1].style, vbOKOnly);
}

TEST(HelpUtilitiesPage, DatesOfThePage)
{
    // Read with the day first: 05/03 is 5 March, not 3 May.
    EXPECT_EQ(gfun__data_da_pagina(QStringLiteral("05/03/2012")), QDate(2012, 3, 5));
    // Tags and white space around the date are ignored, and day and month may have one digit.
    EXPECT_EQ(gfun__data_da_pagina(QStringLiteral("<HTML><BODY>\n 5/3/2012 \n</BODY></HTML>")), QDate(2012, 3, 5));
    EXPECT_EQ(gfun__data_da_pagina(QStringLiteral("2012-03-05")), QDate(2012, 3, 5));
    // 31 February has the right form but does not exist. The result is empty rather than moved on
    // to a day in March.
    EXPECT_FALSE(gfun__data_da_pagina(QStringLiteral("31/02/2012")).has_value());
    EXPECT_FALSE(gfun__data_da_pagina(QStringLiteral("amanhã")).has_value());
}

// ---- Update check-in, maker host, end by the update ----------------------------------------

TEST_F(HelpUtilities, TheRecordsWindowsActivationChecksInWhileItIsDue)
{
    ServidorPagina servidor("obrigado");
    // This value marks the check-in as due. All the settings and the serial number are in place
    // before iniciar(), because the check-in happens as the records window is first activated.
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag"), QStringLiteral("EXECUTA"));
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Porta"), QString::number(servidor.porta()));
    g_str_num_serie_modulo = QStringLiteral("QVR0001");
    iniciar();
    ASSERT_EQ(servidor.caminhos.size(), 1);
    // Just the beginning is compared, as the program's version follows and changes with each
    // release.
    EXPECT_TRUE(servidor.caminhos[0].startsWith(
        QStringLiteral("/atualizacoes/index.php?serial=QVR0001&produto=Quorvel_2.2&versao=")));
    // The changed flag is what keeps the next activation from calling the server again.
    EXPECT_EQ(ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag")), QStringLiteral("OK"));
    // Done: a later activation does not check in again.
    frame_->cadastro()->Form_Activate();
    EXPECT_EQ(servidor.caminhos.size(), 1);
}

TEST_F(HelpUtilities, TheMakersPagesComeFromTheUpdateServer)
{
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    // No server has to listen on this port: the test looks at the address that is put together and
    // sends no request.
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Porta"), QStringLiteral("8123"));
    iniciar();
    EXPECT_EQ(records::host_fabricante(), QStringLiteral("http://127.0.0.1:8123"));
}

TEST_F(HelpUtilities, TheSoftwareUpdateEndsTheProgramThroughTheRecordsWindowWithoutAsking)
{
    iniciar();
    // A different patient from the one iniciar() leaves selected, so that the name saved at the
    // end can come only from this choice.
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Bruno Lima"));
    PromptScript script;
    // No answer was prepared, so a question on the way out would be recorded by the script and
    // fail the next check.
    support::encerrar_programa();
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    EXPECT_EQ(ini(secao::ESTADO_SISTEMA, QStringLiteral("str_estado_ultimo_paciente_selecionado")),
              QStringLiteral("Bruno Lima"));
}

// ---- Software update from a disk --------------------------------------------------------

TEST_F(HelpUtilities, TheInternetUpdateItemOpensTheUpdateWindowForTheOperator)
{
    iniciar();
    g_boo_atualizacao_automatica = true;  // left over by nothing: the item clears it
    PromptScript script;
    escolher("mnu__utilitarios__atualizacao_internet");
    EXPECT_EQ(modais(script), QStringList{"frm__22_atualizacao_web"});
    EXPECT_FALSE(g_boo_atualizacao_automatica);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(HelpUtilities, TheDiskUpdateInstallsOnlyASignedNewerReleaseAndEndsTheProgram)
{
    iniciar();
    // The manifests below are signed with the matching test key. The setting is global to the
    // process, so the last line of the test takes the key out again.
    platform::definir_chave_publica_downloads(testsupport::chave_publica_teste());
    const QByteArray instalador("PK\x03\x04 instalador do disco");
    const QString disco = tmp(QStringLiteral("pendrive"));
    const QString arquivo = QDir(disco).filePath(QStringLiteral("inst_qvr.zip"));
    ASSERT_TRUE(testsupport::write_file(arquivo, instalador));
    // Where an accepted installer is copied to. After each refusal this path must not exist.
    const QString no_dados = QDir(pasta_dados()).filePath(QStringLiteral("inst_qvr.zip"));
    const QString flag_antes = ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag"));

    // Refusals: nothing reaches the data folder, nothing runs, the program goes on.
    const struct {
        const char* nome;
        // Left empty for the case in which no .sig file is written next to the installer.
        QByteArray manifesto;
        QString mensagem;
    } recusas[] = {
        {"no manifest", QByteArray(), support::texto_assinatura_recusada()},
        {"bare signature", testsupport::assina_teste(instalador), support::texto_assinatura_recusada()},
        {"older release", testsupport::manifesto_teste("inst_qvr.zip", "2.1.9", instalador),
         support::texto_versao_nao_nova("2.1.9", "2.2.0")},
        {"another file's manifest", testsupport::manifesto_teste("remoto", "2.2.15", instalador),
         support::texto_assinatura_recusada()},
    };
    // The cases differ in what lies next to the installer: no file, a signature with no name or
    // version around it, a manifest for 2.1.9 when 2.2.0 is in use, and a manifest made for the
    // name "remoto". The older release has a message of its own that names both versions; the
    // other three share one.
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.nome);
        // Takes away the file of the case before, which would otherwise be read again.
        QFile::remove(arquivo + QStringLiteral(".sig"));
        if (!c.manifesto.isEmpty())
            ASSERT_TRUE(testsupport::write_file(arquivo + QStringLiteral(".sig"), c.manifesto));
        PromptScript script;
        script.answer_file(arquivo);
        escolher("mnu__utilitarios__atualizacao_path");
        // Exactly one message for each refusal. As an ASSERT it also covers the index used in the
        // next check.
        ASSERT_EQ(script.message_texts(), QStringList{c.mensagem});
        EXPECT_EQ(script.messages()[0].style, vbCritical);
        EXPECT_FALSE(QFile::exists(no_dados));
        EXPECT_TRUE(abertos_.empty());
        EXPECT_TRUE(encerrados_.empty());
        // An unchanged flag means that a refusal does not put the program into its update state.
        EXPECT_EQ(ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag")), flag_antes);
    }
    {
        // Cancelling the file dialog asks nothing more.
        PromptScript script;
        // An empty path is how the script expresses that the file dialog was cancelled.
        script.answer_file(QString());
        escolher("mnu__utilitarios__atualizacao_path");
        EXPECT_TRUE(script.messages().empty());
    }

    ASSERT_TRUE(testsupport::write_file(arquivo + QStringLiteral(".sig"),
                                        testsupport::manifesto_teste("inst_qvr.zip", "2.2.15", instalador)));
    PromptScript script;
    // The archive is chosen, then the first question is answered with Yes. The second message only
    // informs, so no answer is prepared for it.
    script.answer_file(arquivo).answer_msgbox(vbYes);
    escolher("mnu__utilitarios__atualizacao_path");
    ASSERT_EQ(script.message_texts().size(), 2);
    EXPECT_EQ(script.message_texts()[0], "Foi identificada uma nova versão do software Quorvel.  Deseja continuar ?");
    EXPECT_EQ(script.message_texts()[1],
              "Foi detectada uma nova Versão: 2.2.15.  Será ativado o modo de atualização.");
    // The copy in the data folder has to match the chosen file byte for byte.
    EXPECT_EQ(testsupport::read_file(no_dados), instalador);
    // The value that makes the records window check in with the server at its next activation, as
    // the check-in test shows.
    EXPECT_EQ(ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag")), QStringLiteral("EXECUTA"));
    ASSERT_EQ(abertos_.size(), 1u);
    EXPECT_EQ(abertos_[0].tipo, PedidoShell::EXECUTAR);
    // The updater is started from the data folder, where the installer was just copied, and not
    // from the program's folder.
    EXPECT_EQ(abertos_[0].programa, QDir(pasta_dados()).filePath(QStringLiteral("atualizador")));
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    platform::definir_chave_publica_downloads(QByteArray());
}

} // namespace

// ---- Patient export and import ------------------------------------------------------------

TEST_F(HelpUtilities, PatientExportAndImportOpenTheirWindowsAndTheImportedPatientIsShown)
{
    iniciar();
    PromptScript script;
    QStringList abertas;
    int pacientes_listados = -1;
    // The two hooks serve the modal windows in the order they were added: this one the export, the
    // next one the import.
    script.on_modal([&](QDialog* d) {
        abertas << d->objectName();
        // Reads the list while the window is open. Starting from -1, the expected 2 shows that
        // both patients were listed and that the cast succeeded.
        if (auto* w = qobject_cast<frm__22_cadastro_paciente_exportar*>(d))
            pacientes_listados = w->lvw__pacientes->topLevelItemCount();
        return int(QDialog::Rejected);
    });
    script.on_modal([&](QDialog* d) {
        abertas << d->objectName();
        // What the import button leaves for the main window.
        g_str_paciente_importado = QStringLiteral("Bruno Lima");
        return int(QDialog::Rejected);
    });
    escolher("mnu__utilitarios__pacientes__exportar");
    escolher("mnu__utilitarios__pacientes__importar");
    EXPECT_EQ(abertas, QStringList({"frm__22_cadastro_paciente_exportar", "frm__22_cadastro_paciente_importar"}));
    EXPECT_EQ(pacientes_listados, 2);
    ASSERT_NE(frame_->cadastro(), nullptr);
    EXPECT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), "Bruno Lima");
    EXPECT_EQ(g_lng_id_paciente, 2);
    // The name is used once and then cleared, so a later command does not jump back to the
    // imported patient.
    EXPECT_TRUE(g_str_paciente_importado.isEmpty());
}

// A run of a 2.0 archive that fails is rolled back whole: the patient it
// was to bring is not in the database, and the records window, shown again,
// stays on the patient it had instead of looking for that one.
TEST_F(HelpUtilities, AFailedVersionTwoImportLeavesTheRecordsWindowOnAStoredPatient)
{
    iniciar();
    // Holds the archive, so it has to live until the import has read it.
    testsupport::TempDir arquivos;
    // The change is made to the archive's own database before it is packed, so the failure comes
    // in the middle of the import and not as it opens the file.
    const QString zip = extest20::monta_arquivo_20(arquivos, [](QSqlDatabase& db) {
        // The consultation of the patient to import cannot be written.
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE Consulta SET Data=NULL WHERE id_indice_consulta=200")));
    });
    PromptScript script;
    const somas soma = importar_pelo_menu(script, zip, QStringLiteral("Bruno D'Ângelo"), "failed 2.0 import");
    // Two empty sums would be equal as well; this makes the comparison below mean something.
    EXPECT_FALSE(soma.antes.isEmpty());
    EXPECT_EQ(soma.depois, soma.antes);
    const QStringList textos = script.message_texts();
    ASSERT_GE(textos.size(), 2) << textos.join('\n').toStdString();
    // The first message names the routine that failed, the second is the general text of the
    // import. The exact count below shows that no further box follows, such as one about a patient
    // that cannot be found.
    EXPECT_TRUE(textos[0].contains(QStringLiteral("[sub__processa_importacao_versao_2_0]"))) << textos[0].toStdString();
    EXPECT_EQ(textos[1], LoadResString(1096) + QLatin1Char('\t'));
    EXPECT_EQ(textos.size(), 2) << textos.join('\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM paciente")).toInt(), 2);

    frm__22_cadastro* cadastro = frame_->cadastro();
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(cadastro->dtc__lista_pacientes_texto(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(g_lng_id_paciente, 1);
    EXPECT_TRUE(g_str_paciente_importado.isEmpty());
}

// A consultation brought from a 1.0 archive through the menu's import
// window opens as the operator opens it, by the records window's
// acquisition key: every trace is listed with its curve and results, and
// no message comes.
TEST_F(HelpUtilities, EveryTraceOfAnImportedVersionOneConsultationOpensInTheAcquisitionWindow)
{
    iniciar();
    testsupport::TempDir arquivos;
    // Patient 7 in the archive. The name is what the later checks go by, since the database gives
    // its own numbers.
    arq10::paciente zeca{7, "Zeca Prado", 1};
    const arq10::consulta consulta = arq10::consulta_de_dois_tracados();
    const QString zip = arquivos.file(QStringLiteral("pendrive/pacientes v1.zip"));
    QDir().mkpath(arquivos.file(QStringLiteral("pendrive")));
    // The helper that builds the archive has assertions of its own; without this wrapper the test
    // would go on after a failed build.
    ASSERT_NO_FATAL_FAILURE(
        arq10::monta_arquivo(arquivos.file(QStringLiteral("fontes")), zip, {{7, zeca.nome}}, {zeca}, {consulta}));
    PromptScript script;
    const somas soma = importar_pelo_menu(script, zip, QString(), "1.0 import through the menu");
    // Different sums show that the import wrote to the database, the opposite of the failed import
    // above.
    EXPECT_NE(soma.depois, soma.antes);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    ASSERT_NE(frame_->cadastro(), nullptr);
    ASSERT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), QStringLiteral("Zeca Prado"));

    script.clear();
    // Calls the toolbar handler with the key of the acquisition button, the way the operator goes
    // from a consultation to its traces.
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    // Lets events that are still queued from opening the window be handled before the list and the
    // messages are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QStringList listados;
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i)
        listados << janela->lsv__exames->topLevelItem(i)->text(0).trimmed();
    std::printf("[1.0 traces] acquisition window lists %s\n", qPrintable(listados.join(QLatin1Char(' '))));
    EXPECT_EQ(listados, QStringList({"01", "02"}));
    // The second index is the number of the trace as listed: "01" is found in g_ondas(1, 1) and
    // "02" in g_ondas(1, 2).
    EXPECT_TRUE(g_ondas(1, 1).boo_possui_sinal);
    EXPECT_EQ(g_ondas(1, 1).sng_sinal(2, 1000), float(0x7f7f));
    // Values such as 5.5 and 3.25 have an exact binary form, so a direct comparison of floats is
    // right here; the sample values are whole numbers small enough for the same to hold.
    EXPECT_EQ(g_ondas(1, 1).resultados_analise.Latencia(1, 5), 5.5f);
    EXPECT_TRUE(g_ondas(1, 2).boo_possui_sinal);
    EXPECT_EQ(g_ondas(1, 2).sng_sinal(1, 2), float(0x0820));
    EXPECT_EQ(g_ondas(1, 2).resultados_analise.Latencia(1, 3), 3.25f);
}

// A consultation without its date cannot take what is typed for it: the
// maintenance commands that store the texts first stop there and say why,
// and open nothing.
TEST_F(HelpUtilities, AConsultationWithoutItsDateStopsTheMaintenanceCommandsWithItsReason)
{
    iniciar();
    sql(QStringLiteral("UPDATE consulta SET data=NULL WHERE id_indice_consulta=1"));
    // Going to the other patient and back makes the window read the consultation again, this time
    // without its date.
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Bruno Lima"));
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
    ASSERT_EQ(g_lng_id_paciente, 1);
    ASSERT_EQ(g_lng_id_indice_consulta, 1);
    auto* diagnostico = frame_->cadastro()->findChild<QLineEdit*>(QStringLiteral("txt__diagnostico"));
    ASSERT_NE(diagnostico, nullptr);
    diagnostico->setFocus();
    diagnostico->selectAll();
    // The text is typed with key events in the focused box, replacing what was selected, so that
    // it counts as the operator's own entry waiting to be stored.
    QTest::keyClicks(diagnostico, QStringLiteral("Perda leve"));
    const QString banco = database::database_file(pasta_dados());
    // Comparing the whole file before and after shows that the commands wrote nothing at all, not
    // merely that this one text was not stored.
    const QString soma_antes = testsupport::sha256_file(banco, "dateless consultation, before");
    const QVariant diagnosticos = valor(QStringLiteral("SELECT group_concat(Diagnostico) FROM Consulta_Historicos"));
    for (const char* item : {"mnu__utilitarios__pacientes__importar", "mnu__utilitarios__copia__criar",
                             "mnu__utilitarios__copia__restaurar"}) {
        SCOPED_TRACE(item);
        PromptScript script;
        // Should a dialog open in spite of the stop, it is closed at once and shows up in the list
        // checked below.
        script.on_modal([](QDialog*) { return int(QDialog::Rejected); });
        escolher(item);
        EXPECT_EQ(script.message_texts(), QStringList{LoadResString(9640)});
        EXPECT_TRUE(modais(script).isEmpty());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Diagnostico) FROM Consulta_Historicos")), diagnosticos);
    // The typed text is still in its box, so the operator loses nothing through the refusal.
    EXPECT_EQ(diagnostico->text(), QStringLiteral("Perda leve"));
    EXPECT_EQ(testsupport::sha256_file(banco, "dateless consultation, after"), soma_antes);
}

// ---- Calibration module -------------------------------------------------------------------

TEST_F(HelpUtilities, CalibrationAsksTheLoginEveryTimeAndOpensTheWindowOnlyWhenAccepted)
{
    iniciar();
    ASSERT_TRUE(frame_->mnu(QStringLiteral("mnu__calibracao"))->isEnabled());
    PromptScript script;
    script.on_modal([](QDialog*) { return int(QDialog::Rejected); });  // "Cancelar"
    escolher("mnu__calibracao");
    EXPECT_EQ(modais(script), QStringList{QStringLiteral("frm__22_calibracao_login")});
    // The refused login leaves the authorisation at 0, and the calibration window does not follow.
    EXPECT_EQ(g_boo_calibracao_autorizada, 0);

    script.clear();
    bool pagina_de_ajustes = false;
    // Does what an accepted login leaves behind: both flags at -1, the Visual Basic value for
    // true. The command reads these globals after the window closes.
    script.on_modal([](QDialog*) {
        g_boo_calibracao_autorizada = -1;
        g_boo_calibracao_acesso_total = -1;
        return int(QDialog::Accepted);
    });
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_calibracao*>(d);
        // The page is read while the window is open. A window of another class gives false, which
        // fails the check below.
        pagina_de_ajustes = w && w->sst__calibracao->currentIndex() == 2;
        return int(QDialog::Accepted);
    });
    escolher("mnu__calibracao");
    EXPECT_EQ(modais(script),
              (QStringList{QStringLiteral("frm__22_calibracao_login"), QStringLiteral("frm__22_calibracao")}));
    EXPECT_TRUE(pagina_de_ajustes);
    EXPECT_EQ(g_boo_calibracao_acesso_total, 0);  // cleared as the window closes

    // A second F7 asks again: a login that refuses opens nothing.
    script.clear();
    // The earlier acceptance does not carry over: the login window comes first again, and refusing
    // it keeps the calibration window closed.
    script.on_modal([](QDialog*) { return int(QDialog::Rejected); });
    escolher("mnu__calibracao");
    EXPECT_EQ(modais(script), QStringList{QStringLiteral("frm__22_calibracao_login")});
    // The flag is global to the process, so it is put back for the tests that follow.
    g_boo_calibracao_autorizada = 0;
}

TEST_F(HelpUtilities, DeviceFileToolButtonHiddenWithoutTheAdjustSwitch)
{
    iniciar();
    auto* botao = frame_->cadastro()->findChild<QPushButton*>(QStringLiteral("Command"));
    // The button exists without the switch too; it is just not visible. The pointer is checked on
    // its own, so a renamed button is not mistaken for a hidden one.
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isVisible());
}

TEST_F(HelpUtilities, DeviceFileToolButtonWithTheAdjustSwitchOpensTheTool)
{
    // The switch is part of the command line given to the frame at its start, so it cannot be
    // turned on later in the test.
    iniciar(QStringLiteral("/ajustar"));
    auto* botao = frame_->cadastro()->findChild<QPushButton*>(QStringLiteral("Command"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isVisible());
    EXPECT_EQ(botao->text(), QStringLiteral("Gerador de DAT"));
    PromptScript script;
    script.on_modal([](QDialog*) { return int(QDialog::Rejected); });
    // A real mouse click, which also needs the button to be visible and enabled, instead of a call
    // to its handler.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(modais(script), QStringList{QStringLiteral("frm__22_gera_dat_quorvel")});
}

// ---- A version 1.0 patient archive, from the menu to the records window --------------------

TEST_F(HelpUtilities, AVersionOneArchiveImportedFromTheMenuIsShownInTheRecordsWindow)
{
    iniciar();
    // Number 7 belongs to the archive. In the database, where 1 and 2 are taken, the same patient
    // is expected as number 3.
    arq10::paciente zeca{7, QStringLiteral("Zeca Prado"), 1};
    zeca.endereco = QStringLiteral("Rua Velha, 10");
    arq10::consulta c7;
    c7.arquivo = QStringLiteral("PEC00007001.MDB");
    c7.data = QStringLiteral("2002-01-02");
    c7.historia = QStringLiteral("História antiga");
    c7.exames = {{1, 3, arq10::codigos({9, 12, 0, 1, 15, 8, 1, 0}), arq10::texto_exame(), QVariant()}};
    c7.sinais = {{1, 1, QByteArray(1500, '\x81')}, {1, 2, QByteArray(1500, '\x7f')}};
    const QString zip = tmp(QStringLiteral("pacientes v1.zip"));
    // The archive holds two patients, but just one is marked below, so the final count of 3 also
    // shows that the other one stayed out.
    ASSERT_NO_FATAL_FAILURE(arq10::monta_arquivo(tmp(QStringLiteral("fontes10")), zip,
                                                 {{7, zeca.nome}, {3, QStringLiteral("Outro Paciente")}},
                                                 {zeca, arq10::paciente{3, QStringLiteral("Outro Paciente")}}, {c7}));
    PromptScript script;
    // Used inside the import window, when its open button asks for a file.
    script.answer_file(zip);
    int listados = -1;
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente_importar*>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->show();  // as the modal loop would
        QTest::mouseClick(w->cmd__abrir_arquivo, Qt::LeftButton);
        QTreeWidget* lista = w->lvw__importacao_paciente;
        listados = lista->topLevelItemCount();
        for (int i = 0; i < listados; ++i)
            if (lista->topLevelItem(i)->text(0) == QStringLiteral("Zeca Prado")) {
                const QRect r = lista->visualItemRect(lista->topLevelItem(i));
                // The click goes to the list's viewport because the row's rectangle is given in
                // its coordinates. It lands 8 pixels in from the left edge at half the row's
                // height and marks the patient for the import.
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            }
        QTest::mouseClick(w->cmd__importar, Qt::LeftButton);
        // The import has already run through the button, so leaving the window as rejected must
        // not keep the patient from being shown.
        return int(QDialog::Rejected);
    });
    escolher("mnu__utilitarios__pacientes__importar");
    EXPECT_EQ(listados, 2);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM paciente")).toInt(), 3);

    frm__22_cadastro* cadastro = frame_->cadastro();
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(cadastro->dtc__lista_pacientes_texto(), QStringLiteral("Zeca Prado"));
    EXPECT_EQ(g_lng_id_paciente, 3);
    // The first argument serves only to name the type: callers pass a null pointer cast to it, and
    // the lambda searches for a child of that type with the given name. It reports a child that is
    // not found but still returns null, hence the joint check before the pointers are used.
    auto filho = [&](auto* tipo, const char* nome) {
        auto* w = cadastro->findChild<std::remove_pointer_t<decltype(tipo)>*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    };
    QLabel* endereco = filho(static_cast<QLabel*>(nullptr), "lbd__paciente__endereco");
    QLabel* bairro = filho(static_cast<QLabel*>(nullptr), "lbd__paciente__bairro");
    QTabBar* datas = filho(static_cast<QTabBar*>(nullptr), "tab__data_consultas");
    QPlainTextEdit* historia = filho(static_cast<QPlainTextEdit*>(nullptr), "txt__historia_clinica");
    ASSERT_TRUE(endereco && bairro && datas && historia);
    EXPECT_EQ(endereco->text(), QStringLiteral("Rua Velha, 10"));
    // The archive's patient was given an address here but no district, and the window shows a
    // question mark for it.
    EXPECT_EQ(bairro->text(), QStringLiteral("?"));
    ASSERT_EQ(datas->count(), 1);
    // The archive stores 2002-01-02; the tab shows the day first, which makes it 2 January.
    EXPECT_TRUE(datas->tabText(0).contains(QStringLiteral("02/01/2002"))) << datas->tabText(0).toStdString();
    EXPECT_EQ(historia->toPlainText(), QStringLiteral("História antiga"));
    QLineEdit* diagnostico = filho(static_cast<QLineEdit*>(nullptr), "txt__diagnostico");
    ASSERT_NE(diagnostico, nullptr);
    // No diagnosis was set for this consultation, and the window shows "ND" in its place.
    EXPECT_EQ(diagnostico->text(), QStringLiteral("ND"));
}
