/*
 * Sets up and drives the whole program for the application tests: isolated settings and program
 * folder, then the main window with one patient, then the acquisition window on a simulated
 * module. Three fixtures build on each other, and each TearDown undoes its own layer before
 * calling the one below. The program keeps much of its state in globals, so these are saved or
 * reset around each test. Free helpers click real widgets, answer modal dialogs through a
 * PromptScript and read the database. Those using database::cnt_banco() need the main window to
 * have connected it first.
 */
#include "app_fixture.h"

#include "acquisition/module_setup.h"
#include "acquisition/trace_exames.h"
#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "config/typ_ini.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/picture_widget.h"
#include "database/database.h"
#include "device/device_data.h"
#include "device/module_protocol.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "maintenance/janela_copia.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "records/frm__22_cadastro.h"
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"
#include "records/records_state.h"

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

// Copies the globals that starting the program changes, before anything touches them, so that
// TearDown can put the same values back for the next test in the process.
void StartFixture::SetUp()
{
    // The order of the values has to match the order of the members of estado_.
    estado_ = {dados_dispositivo_atuais(), gfun__fone_padrao_fabrica(), gfun__pasta_programa_fabrica(), g_ini,
               g_ini_fabrica};
    QDir().mkpath(programa());
    g_modulo_ativo = 0;
    g_boo_modo_ajuste = g_boo_modo_debug = g_boo_exportar_sinais = false;
    // No test reaches the maker's server: the update check-in is marked
    // done, and the tests that need the server serve it on 127.0.0.1.
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag"), QStringLiteral("OK"));
}

// Disconnects the database first, then restores what SetUp saved. g_modulo_ativo is not saved; it
// simply goes back to 0.
void StartFixture::TearDown()
{
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
    g_modulo_ativo = 0;
    define_dados_dispositivo(estado_.dados);
    gsub__define_fone_padrao_fabrica(estado_.fone_padrao_fabrica);
    gsub__define_pasta_programa_fabrica(estado_.pasta_programa_fabrica);
    g_ini = estado_.ini;
    g_ini_fabrica = estado_.ini_fabrica;
}

opcoes_inicio StartFixture::opcoes(const QString& linha)
{
    opcoes_inicio o;
    o.pasta_programa = programa();
    o.arquivo_registro = registro();
    o.arquivo_lock = lock();
    o.linha_comando = linha;
    o.espera_splash_ms = 0;
    // Records the exit code instead of ending the process, which would take the test run with it.
    // The lambda holds this, so the options must not be used after the fixture is gone.
    o.encerrar = [this](int codigo) { encerrados_.push_back(codigo); };
    return o;
}

QString StartFixture::ini(const QString& secao, const QString& chave) const
{
    QSettings s(registro(), QSettings::IniFormat);
    s.beginGroup(secao);
    // A missing key gives an empty string, so a test cannot tell it from a key stored empty.
    return s.value(chave).toString();
}

void StartFixture::grava_ini(const QString& secao, const QString& chave, const QString& valor) const
{
    QDir().mkpath(QFileInfo(registro()).absolutePath());
    // The value reaches the file when this local QSettings is destroyed at the end of the
    // function, so a program started afterwards reads it.
    QSettings s(registro(), QSettings::IniFormat);
    s.beginGroup(secao);
    s.setValue(chave, valor);
}

namespace {
// Opens a second connection of its own to the database file, so a test can look at it whether or
// not the program is connected.
template <class F>
void com_banco(const QString& banco, F f)
{
    const QString nome = QStringLiteral("test_app_consulta");
    {
        // The inner block matters: the QSqlDatabase handle has to be gone before removeDatabase,
        // or Qt warns that the connection is still in use. Removing it frees the fixed name for
        // the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(banco);
        EXPECT_TRUE(db.open()) << banco.toStdString();
        // SQLite keeps collations per connection, so the one the program registered for itself
        // does not exist here, and statements that need it would fail.
        database::register_name_collation(db);
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
} // namespace

// Returns the first column of the first row, or an invalid QVariant when the statement is no
// SELECT or finds no row. The query lives inside the lambda, so it is destroyed before com_banco
// closes the connection.
QVariant StartFixture::consulta(const QString& banco, const QString& sql, const QVariantList& valores) const
{
    QVariant r;
    com_banco(banco, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const auto& v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        if (q.isSelect() && q.next())
            r = q.value(0);
    });
    return r;
}

void StartFixture::executa(const QString& banco, const QString& sql, const QVariantList& valores) const
{
    // Statements that return nothing take the same path; the empty result is dropped, while errors
    // are still reported by consulta.
    consulta(banco, sql, valores);
}

void digita_historia(frm__22_cadastro& janela, const QString& texto)
{
    auto* caixa = janela.findChild<QPlainTextEdit*>(QStringLiteral("txt__historia_clinica"));
    ASSERT_NE(caixa, nullptr);
    caixa->setFocus();
    // Ctrl+A selects the old text, so the typed text replaces it instead of being added to it.
    QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caixa, texto);
}

void clica_tecla_cadastro(frm__22_cadastro& janela, const char* nome)
{
    auto* barra = janela.findChild<QToolBar*>(QStringLiteral("tlb__cadastro"));
    ASSERT_NE(barra, nullptr);
    // Clicks the button the toolbar made for the action rather than triggering the action, so an
    // absent or disabled button fails the test. widgetForAction gives null if the action is not on
    // this bar.
    QWidget* tecla = barra->widgetForAction(janela.tecla(QString::fromLatin1(nome)));
    ASSERT_TRUE(tecla && tecla->isEnabled()) << nome;
    QTest::mouseClick(tecla, Qt::LeftButton);
}

void FrameFixture::TearDown()
{
    // The window goes first, while the database connection and the settings it may use on closing
    // are still there; StartFixture::TearDown removes those at the end.
    frame_.reset();
    // Tests may shorten these process-wide times; assigning fresh objects brings the defaults
    // back.
    device::tempos() = device::TemposProtocolo{};
    aquisicao::tempos_aquisicao() = aquisicao::TemposAquisicao{};
    // A test that calibrates the module leaves no corrections to the next
    // test of the same process.
    for (auto& linha : g_mstr_calibracao_fones)
        linha = {};
    StartFixture::TearDown();
}

// Runs on the program's own connection, so it only works once the main window has connected. A
// failed ASSERT leaves this function only; callers that must stop wrap the call in
// ASSERT_NO_FATAL_FAILURE.
void FrameFixture::sql(const QString& texto, const QVariantList& valores)
{
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.prepare(texto)) << texto.toStdString() << q.lastError().text().toStdString();
    for (const QVariant& v : valores)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << texto.toStdString() << q.lastError().text().toStdString();
}

// Takes the main window through its start steps in order: Initialize, Load, show, Activate. The
// two hooks let a test act between them: the first with the database filled but the window hidden,
// the second once it is shown and not yet activated.
void FrameFixture::abre_com_paciente(const std::function<void()>& antes_de_mostrar,
                                     const std::function<void()>& ao_mostrar)
{
    frame_ = std::make_unique<mdi__22_potencial>(opcoes(linha_comando_));
    ASSERT_TRUE(frame_->MDIForm_Initialize());
    frame_->MDIForm_Load();
    // The rows go in after Load, when the connection is usable, and before Activate, so the
    // patient exists by the time the records window is asked for it.
    sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                       "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
    sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                       "VALUES (1, 1, 1, '2024-03-01')"));
    if (antes_de_mostrar) {
        ASSERT_NO_FATAL_FAILURE(antes_de_mostrar());
    }
    frame_->show();
    if (ao_mostrar) {
        ASSERT_NO_FATAL_FAILURE(ao_mostrar());
    }
    frame_->MDIForm_Activate();
    ASSERT_NE(frame_->cadastro(), nullptr);
    // The name must be the one inserted above, since the patient is selected by name.
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
}

void FrameFixture::abre_aquisicao(const std::function<void()>& antes_de_mostrar,
                                  const std::function<void()>& ao_mostrar)
{
    // An ASSERT inside the called function would only end that function; this wrapper stops here
    // too, before frame_->cadastro() is used.
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente(antes_de_mostrar, ao_mostrar));
    frame_->cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    ASSERT_NE(frame_->aquisicao(), nullptr);
    QCoreApplication::processEvents();
}

// Imports patients as a user would, from the menu to the import button, and returns checksums of
// the database file taken right before and right after the import. Equal sums mean the import left
// the file unchanged.
somas_importacao importa_pelo_menu(mdi__22_potencial& frame, platform::PromptScript& script, const QString& zip,
                                   const QString& nome, const std::string& etiqueta)
{
    const QString banco = database::database_file(g_ini.str_path_banco_dados);
    somas_importacao r;
    // The answers are queued before the menu is triggered, because trigger() only returns after
    // the dialog has closed. That is also why the handler can capture locals by reference.
    script.answer_file(zip);
    script.on_modal([&](QDialog* d) {
        auto* w = qobject_cast<frm__22_cadastro_paciente_importar*>(d);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        QTest::mouseClick(w->cmd__abrir_arquivo, Qt::LeftButton);
        QTreeWidget* lista = w->lvw__importacao_paciente;
        // An empty nome marks every row; otherwise only rows whose first column equals it are
        // clicked.
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (nome.isEmpty() || lista->topLevelItem(i)->text(0) == nome) {
                const QRect ret = lista->visualItemRect(lista->topLevelItem(i));
                // The point lies 8 pixels inside the row's left edge at half its height.
                // visualItemRect gives viewport coordinates, so the click goes to the viewport and
                // not to the list itself.
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(ret.left() + 8, ret.center().y()));
            }
        // Taken after the file was opened and the rows were marked, so any change between the two
        // sums belongs to the import alone.
        r.antes = testsupport::sha256_file(banco, (etiqueta + ", before").c_str());
        QTest::mouseClick(w->cmd__importar, Qt::LeftButton);
        r.depois = testsupport::sha256_file(banco, (etiqueta + ", after").c_str());
        return int(QDialog::Rejected);
    });
    frame.mnu(QStringLiteral("mnu__utilitarios__pacientes__importar"))->trigger();
    return r;
}

// Finds a trace's label by moving the pointer down one column of the picture until the properties
// box names that trace. On failure it returns a readable text instead of an empty one, so a failed
// comparison shows why.
QString propriedades_na_tela(frm__22_aquisicao& janela, int tracado, QPoint* onde)
{
    auto* caixa = janela.findChild<QGroupBox*>(QStringLiteral("pnl__tooltip"));
    auto* texto = janela.findChild<QLabel*>(QStringLiteral("txt__tooltip"));
    if (!caixa || !texto)
        return QStringLiteral("(no properties box)");
    // The line break at the end is part of the match; without it, a search for trace 1 would also
    // accept the text of trace 10.
    const QString procurado = QStringLiteral("Traçado: %1\r\n").arg(tracado);
    const int x = int(std::lround(janela.pic__sinal->picture().to_px_x(40)));
    // Steps of 3 pixels keep the sweep short, but a label less than 3 pixels high could be stepped
    // over. Events are processed after each move so that the box can appear.
    for (int y = 2; y < janela.pic__sinal->height(); y += 3) {
        QTest::mouseMove(janela.pic__sinal, QPoint(x, y));
        QCoreApplication::processEvents();
        if (caixa->isVisible() && texto->text().startsWith(procurado)) {
            if (onde)
                *onde = QPoint(x, y);
            return texto->text();
        }
    }
    return QStringLiteral("(the pointer found no label of trace %1)").arg(tracado);
}

void clica_incluir_roteiro(frm__22_aquisicao& janela)
{
    QAction* incluir = janela.tecla(QStringLiteral("tlb__aquisicao"), QStringLiteral("key_incluir_roteiro"));
    auto* barra = janela.findChild<QToolBar*>(QStringLiteral("tlb__aquisicao"));
    ASSERT_TRUE(incluir && barra);
    QWidget* tecla = barra->widgetForAction(incluir);
    ASSERT_TRUE(tecla && tecla->isVisible() && tecla->isEnabled());
    // Clicks 3 pixels from the left edge rather than in the centre, so the press lands on the
    // leftmost part of the button.
    QTest::mouseClick(tecla, Qt::LeftButton, {}, QPoint(3, tecla->height() / 2));
    QCoreApplication::processEvents();
}

// Same before-and-after checksums as the patient import, for a window the caller has already
// opened. No file answer is queued here, so the script must already hold one for the open button.
somas_importacao importa_roteiros_na_janela(frm__22_roteiros_importar& w, platform::PromptScript& script,
                                            const std::string& etiqueta)
{
    const QString banco = database::database_file(g_ini.str_path_banco_dados);
    somas_importacao r;
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    QTreeWidget* lista = w.lvw__importacao_roteiro;
    EXPECT_EQ(lista->topLevelItemCount(), 1);
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QRect ret = lista->visualItemRect(lista->topLevelItem(i));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(ret.left() + 8, ret.center().y()));
    }
    r.antes = testsupport::sha256_file(banco, (etiqueta + ", before").c_str());
    script.clear();
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    r.depois = testsupport::sha256_file(banco, (etiqueta + ", after").c_str());
    return r;
}

// Lists the stored ears of a script in exam order, keeping NULL apart from an empty text:
// 'Direito', NULL and empty come out as 'Direito' (null) ''.
QString ouvidos_gravados_do_roteiro(const QString& nome)
{
    QSqlQuery q(database::cnt_banco());
    q.prepare(QStringLiteral("SELECT c.str_ouvido FROM roteiros r JOIN roteiros_dados d ON d.id_roteiro = r.id_roteiro "
                             "JOIN Configuracao_Exame c ON c.Id_Configuracao_Exame = d.Id_Configuracao_Exame "
                             "WHERE r.Nome = ? ORDER BY d.id_exame"));
    q.addBindValue(nome);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList l;
    while (q.next())
        l << (q.value(0).isNull() ? QStringLiteral("(null)") : QLatin1Char('\'') + q.value(0).toString() + QLatin1Char('\''));
    return l.join(QLatin1Char(' '));
}

void FrameFixture::liga_ao_simulador_com_diario(std::unique_ptr<testsupport::SimulatorProcess>& simulador,
                                                const QString& diario, int semente)
{
    // The caller owns the process through simulador and must keep it alive as long as the program
    // talks to it. The journal goes to the path given, and semente is passed on as the seed.
    simulador = std::make_unique<testsupport::SimulatorProcess>(
        QStringList{QStringLiteral("--journal=") + diario, QStringLiteral("--noise=0.5"),
                    QStringLiteral("--stimuli=20"), QStringLiteral("--seed=%1").arg(semente)});
    ASSERT_TRUE(simulador->running());
    liga_ao_simulador(simulador->path());
}

void FrameFixture::liga_ao_simulador(const QString& pty)
{
    // Ports are cleared first and port 1 set afterwards, so the simulator is the only port
    // configured. The setting below then points the program at that same port 1.
    testsupport::configure_no_ports();
    testsupport::configure_port(1, pty);
    g_ini.byt_gerais_porta_serial = 1;
}

// Adds three traces of exam type 1 to consultation 1, each with one signal row and one analysis
// row whose values depend on the trace number. It needs a connected database without earlier
// exams, because the rows are found by Id_Exame alone.
void grava_tres_tracados_bera()
{
    // A local counterpart of FrameFixture::sql, since this is a free function. Its ASSERTs only
    // leave the lambda, hence the ASSERT_NO_FATAL_FAILURE around each call.
    auto sql = [](const QString& texto, const QVariantList& valores) {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(texto)) << texto.toStdString() << q.lastError().text().toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << texto.toStdString() << q.lastError().text().toStdString();
    };
    for (int t = 1; t <= 3; ++t) {
        QStringList itens;
        // The include must hand out the codes 1, 2 and 3 in turn; the statements below use t as
        // the exam number and would hit the wrong rows otherwise.
        ASSERT_EQ(gsub__aquisicao_exame_incluir(1, 1, 2, itens, false, 0, g_ini, g_ini.str_gerais_tipo_de_fone,
                                                QString()),
                  QString::number(t));
        // The levels become 20, 40 and 60, so the three traces can be told apart by intensity.
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("UPDATE Configuracao_Exame SET Str_Estimulo=?, str_ouvido='Direito' "
                                                   "WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame FROM "
                                                   "Consulta_Lista_de_exames WHERE Id_Exame=?)"),
                                    {20 * t, t}));
        // Signal ids are 101 to 103, and the analysis rows refer to them. Four bytes at '2' bytes
        // per sample make two samples. The list index comes from a SELECT, so if the exam were
        // absent nothing would be inserted and no error raised.
        ASSERT_NO_FATAL_FAILURE(sql(
            QStringLiteral("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, "
                           "Id_Canal, Str_Sinal_Aquisitado, Str_numero_de_bytes_amostra, Sng_Offset_Sinal, "
                           "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
                           "SELECT ?, Id_indice_lista_exames, 1, ?, '2', 0, '1µV', '2000', '2000' FROM "
                           "Consulta_Lista_de_exames WHERE Id_Exame=?"),
            {100 + t, QByteArray("\x10\x08\x20\x08", 4), t}));
        // Peak latencies are 6, 7 and 8 and trough latencies 7, 8 and 9 for traces 1 to 3, so a
        // value shown under the wrong trace is noticed.
        ASSERT_NO_FATAL_FAILURE(sql(QStringLiteral("INSERT INTO Consulta_Resultados_analise (Id_Sinais_Aquisitados, "
                                                   "Id_canal, Pico_analise, Analise, Latencia, Amplitude_resultante, "
                                                   "Amplitude_pico, Latencia_vale, Amplitude_vale) VALUES (?, 1, 5, 1, "
                                                   "?, 0.5, 0.5, ?, -0.25)"),
                                    {100 + t, 5.0 + t, 6.0 + t}));
    }
}

// Runs a program and returns its standard output. A null string means it did not start or did not
// end within 30 seconds; the exit code is not looked at.
QString roda(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000)) {
        p.kill();
        // kill() does not wait, so this lets the process end before the QProcess object is
        // destroyed.
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void mostra_pagina(QTabWidget* abas, int pagina)
{
    ASSERT_NE(abas, nullptr);
    QTabBar* barra = abas->tabBar();
    // tabRect is in the tab bar's own coordinates, so the bar and not the tab widget receives the
    // click. The check at the end catches a click that did not change the page.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pagina).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(abas->currentIndex(), pagina);
}

void FrameFixture::menu(const char* nome)
{
    QAction* a = frame_->mnu(QString::fromLatin1(nome));
    ASSERT_NE(a, nullptr) << nome;
    // trigger() bypasses the menu a user would open, so the enabled state has to be checked
    // separately.
    ASSERT_TRUE(a->isEnabled()) << nome;
    a->trigger();
    QCoreApplication::processEvents();
}

QStringList FrameFixture::restaura_pelo_menu(const QString& zip)
{
    platform::PromptScript script;
    // The answers are used in the order the program asks: yes, the file to restore, yes again.
    // They have to be queued before the menu call, which runs the whole restore.
    script.answer_msgbox(platform::vbYes).answer_file(zip).answer_msgbox(platform::vbYes);
    script.on_modal([](QDialog* d) {
        // Calls the dialog's timer step directly instead of waiting for the timer. The cast is
        // unchecked, so the only modal dialog opened here must be the copy window.
        static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
        return int(QDialog::Accepted);
    });
    menu("mnu__utilitarios__copia__restaurar");
    return script.message_texts();
}

void AcquisitionFixture::SetUp()
{
    FrameFixture::SetUp();
    // Needed for each test, because FrameFixture::TearDown puts default times back after each one.
    testsupport::tempos_rapidos();
}

void AcquisitionFixture::TearDown()
{
    // The window is closed while the simulator still runs, so its connection does not lose the
    // other end first. The reset repeated in FrameFixture::TearDown then does nothing.
    frame_.reset();
    simulador_.reset();
    FrameFixture::TearDown();
}

void AcquisitionFixture::abre_janela(const std::function<void()>& antes_de_mostrar)
{
    ASSERT_NO_FATAL_FAILURE(FrameFixture::abre_aquisicao(antes_de_mostrar));
    // janela_ is not owned: it belongs to the main window and must not be used after frame_ is
    // reset.
    janela_ = frame_->aquisicao();
}

QString AcquisitionFixture::rotulo(const char* nome) const
{
    auto* l = controle<QLabel>(nome);
    return l ? l->text() : QStringLiteral("(none)");
}

void AcquisitionFixture::mostra_pagina(int pagina)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes other arguments.
    ASSERT_NO_FATAL_FAILURE(::mostra_pagina(controle<QTabWidget>("sst__tipos_estimulo"), pagina));
}

void AcquisitionFixture::escolhe_tracado(const QString& codigo)
{
    // findText gives −1 for an unknown code, which the next line turns into a failure. Choosing
    // the code already shown emits no change signal, so nothing is reloaded then.
    const int i = janela_->cbo__tracados->findText(codigo);
    ASSERT_GE(i, 0) << codigo.toStdString();
    janela_->cbo__tracados->setCurrentIndex(i);
    QCoreApplication::processEvents();
}

void AcquisitionFixture::clica_iniciar()
{
    // Lets pending events settle first, so the button's visible and enabled state is current when
    // it is checked.
    QCoreApplication::processEvents();
    QAction* a = janela_->tecla(QStringLiteral("key_iniciar"));
    ASSERT_NE(a, nullptr);
    auto* tb = janela_->findChild<QToolBar*>(QStringLiteral("tlb__aquisicao"));
    ASSERT_NE(tb, nullptr);
    QWidget* w = tb->widgetForAction(a);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible() && w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton);
    // However long a loaded machine takes, the run ends on its own; the
    // bound only keeps a run that never ends from hanging the test.
    QTest::qWaitFor([this] { return !janela_->fboo_fazendo_aquisicao(); }, 300000);
    // The result of the wait is not used; the state is read again here, so a run still going after
    // 300000 ms fails the test.
    ASSERT_FALSE(janela_->fboo_fazendo_aquisicao());
}

// Prints through the toolbar key: the first queued handler serves the print dialog, where
// no_dialogo does the test's work, and the second accepts the report window.
void AcquisitionFixture::imprime_pela_tecla(platform::PromptScript& script,
                                            const std::function<void(frm__22_imprimir&)>& no_dialogo)
{
    script.on_modal([no_dialogo](QDialog* d) {
        auto* p = qobject_cast<frm__22_imprimir*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        no_dialogo(*p);
        return int(QDialog::Rejected);
    });
    script.on_modal([](QDialog* d) {
        EXPECT_NE(qobject_cast<frm__22_relatorio*>(d), nullptr);
        return int(QDialog::Accepted);
    });
    janela_->tlb__aquisicao_ButtonClick(QStringLiteral("key_imprimir"));
    // Fails if either dialog did not appear, since its handler would then still be waiting in the
    // script.
    EXPECT_TRUE(script.all_answers_used());
}

// A ready-made handler for PromptScript::on_modal that cancels the data folder window. It presses
// the real button and returns the dialog's own result, so the program sees what a user's cancel
// would give.
int cancela_janela_pasta_dados(QDialog* d)
{
    auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
    EXPECT_NE(janela, nullptr);
    if (!janela)
        return int(QDialog::Rejected);
    janela->cmd__cancelar->click();
    return janela->result();
}
