#include "app/mdi__22_potencial.h"
#include "app/restos_interrompidos.h"

#include "app/command_line.h"
#include "app/criterio_inicio.h"
#include "app/alerta_uso.h"
#include "app/frm__22_alerta_de_uso.h"
#include "app/pastas_inicio.h"
#include "app/single_instance.h"
#include "app/trava_pasta_dados.h"
#include "calibration/frm__22_gera_dat_quorvel.h"
#include "config/config.h"
#include "database/database.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "device/serial_log.h"
#include "exchange/banco_antigo.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/arquivo_privado.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "records/records_state.h"
#include "support/frm__22_iniciar.h"
#include "support/program_version.h"
#include "records/frm__22_cadastro.h"
#include "acquisition/trace_exames.h"
#include "acquisition/trace_load.h"
#include "display/digital_filter.h"
#include "records/frm__22_mapa.h"
#include "records/entry_hooks.h"
#include "records/records_commands.h"
#include "reports/frm__22_imprimir.h"
#include "reports/frm__22_relatorio.h"
#include "maintenance/copia_banco.h"
#include "support/atualizacao.h"
#include "support/notifica_atualizacao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

using namespace platform;

namespace {
const QString JANELA = QStringLiteral("mdi__22_potencial");
constexpr int TWIPS = 15;
} // namespace

QIcon gfun__icone_programa()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(16, 52, 96));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(QPen(Qt::white, 2));
    // A response trace across the icon.
    const QPointF onda[] = {{4, 20}, {9, 20}, {11, 10}, {13, 24}, {16, 14}, {19, 22}, {22, 17}, {28, 18}};
    p.drawPolyline(onda, 8);
    p.end();
    return QIcon(pm);
}

mdi__22_potencial::mdi__22_potencial(const opcoes_inicio& opcoes, QWidget* parent)
    : QMainWindow(parent), opcoes_(opcoes)
{
    setObjectName(JANELA);
    pasta_programa_ = QDir::cleanPath(opcoes_.pasta_programa.isEmpty() ? gfun__pasta_programa()
                                                                         : opcoes_.pasta_programa);
    g_str_pasta_programa = pasta_programa_;
    setWindowIcon(gfun__icone_programa());
    setWindowTitle(app_title());

    mdi_area_ = new QMdiArea(this);
    mdi_area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi_area_);

    menus_ = gfun__monta_menu(this);
    // Windows the records commands open; the others come with their windows.
    janelas_.mapa = [this] {
        QWidget* dono = cadastro_ ? static_cast<QWidget*>(cadastro_) : this;
        gsub__mostrar_mapa(dono, [dono] { relatorio::gsub__mostra_relatorio_tipo(g_tipo_relatorio, dono); });
    };
    janelas_.imprimir = [this] {
        gsub__mostra_imprimir(cadastro_ ? static_cast<QWidget*>(cadastro_) : this,
                              uint8_t(cadastro_ ? cadastro_->codigo_exame_selecionado() : 1));
    };
    entry_hooks::mostrar_relatorio = [](QWidget* dono) { relatorio::gsub__mostra_relatorio_tipo(g_tipo_relatorio, dono); };
    ligar_menu_cadastro();
    ligar_menu_ajuda_utilitarios();
    ligar_aquisicao();
    ligar_menu_analise();
    criar_barra_de_status();

    // The software update ends the program through the records window's
    // exit, without its question, so that the selection and the settings
    // are saved; without a records window the settings are saved here.
    support::definir_encerrar_programa([this] {
        if (cadastro_) {
            cadastro_->sub__key_sair(false);
        } else {
            gsub__Gravar_Registro_Dados();
            encerrar_programa(0);
        }
    });
    // The check-in the records window runs at every activation, as long as
    // the settings do not mark it done.
    records::definir_verificacao_atualizacao([] {
        if (support::notificacao_pendente())
            support::gsub__notifica_atualizacao();
    });

    tmr_iniciar = new QTimer(this);
    tmr_iniciar->setObjectName(QStringLiteral("tmr_iniciar"));
    tmr_iniciar->setSingleShot(true);
    connect(tmr_iniciar, &QTimer::timeout, this, [this] { tmr_iniciar_tag = QStringLiteral("T"); });

    resize(1024, 740);
}

mdi__22_potencial::~mdi__22_potencial()
{
    set_status_sink({});
    set_prompt_parent(nullptr);
    support::definir_encerrar_programa({});
    database::set_folder_locator({});
    database::set_trava_exclusiva({});
    database::set_segura_pasta({});
    entry_hooks::mostrar_relatorio = {};
    records::definir_verificacao_atualizacao({});
    if (bandeja_)
        bandeja_->hide();
    sub__fecha_splash();
    if (registro_redirecionado_)
        registro_usar_arquivo(QString());
}

// ---- Status bar --------------------------------------------------------------

void mdi__22_potencial::criar_barra_de_status()
{
    auto* stb = new QStatusBar(this);
    stb->setObjectName(QStringLiteral("stb__potencial"));
    setStatusBar(stb);
    // Widths of the design; panel 1 takes whatever the others leave.
    const int larguras[4] = {2240, 1090, 1100, 600};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("stb__potencial_painel_%1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(larguras[i] / TWIPS);
        l->setContentsMargins(4, 0, 4, 0);
        paineis_[i] = l;
        if (i == 0)
            stb->addWidget(l, 1);
        else
            stb->addPermanentWidget(l);
    }
    paineis_[1]->setText(platform::LoadResString(30552));
    paineis_[2]->setAlignment(Qt::AlignCenter);
    paineis_[3]->setAlignment(Qt::AlignCenter);
    relogio_ = new QTimer(this);
    connect(relogio_, &QTimer::timeout, this, &mdi__22_potencial::atualiza_relogio);
    relogio_->start(1000);
    atualiza_relogio();
    set_status_sink([this](int painel, const QString& texto) { escreve_painel(painel, texto); });
}

void mdi__22_potencial::atualiza_relogio()
{
    const QDateTime agora = QDateTime::currentDateTime();
    paineis_[2]->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    paineis_[3]->setText(agora.time().toString(QStringLiteral("HH:mm")));
}

QString mdi__22_potencial::painel(int numero) const
{
    return numero >= 1 && numero <= 4 ? paineis_[numero - 1]->text() : QString();
}

void mdi__22_potencial::escreve_painel(int numero, const QString& texto)
{
    if (numero >= 1 && numero <= 2)
        paineis_[numero - 1]->setText(texto);
}

void mdi__22_potencial::sub__mostra_escala_db(const QString& escala)
{
    if (escala == QLatin1String("SPL"))
        escreve_painel(2, LoadResString(5114));
    else if (escala == QLatin1String("NHL"))
        escreve_painel(2, LoadResString(5115));
}

void mdi__22_potencial::habilitar_menu(const QString& nome, bool habilitado)
{
    if (QAction* a = mnu(nome))
        a->setEnabled(habilitado && !item_sem_janela(nome));
}

// ---- Start-up ----------------------------------------------------------------

// Procedures that one library calls through another's hook, because the
// callee lives above the caller: the cascade delete removes each trace with
// everything stored for it, and the trace loader filters its display copy.
static void instalar_procedimentos_compartilhados()
{
    gsub__instalar_exclusao_de_tracados();
    gsub__instalar_filtro_digital();
}

bool mdi__22_potencial::iniciar()
{
    set_prompt_parent(this);
    instalar_procedimentos_compartilhados();
    if (!MDIForm_Initialize())
        return false;
    MDIForm_Load();
    if (encerrado_)
        return false;
    // Without a window manager "maximised" means nothing: the frame then
    // takes the screen's working area itself.
    if (const QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    showMaximized();
    return true;
}

void mdi__22_potencial::validar_configuracoes() { gsub__validar_configuracoes_exames(g_ini, g_ini_fabrica); }

bool mdi__22_potencial::sub__conecta_banco()
{
    // An old Jet database met here is offered for conversion.
    database::set_old_database_converter(exchange::gfun__oferece_conversao_banco_antigo);
    const database::ConnectResult r = gsub__conecta_bd(g_ini.str_path_banco_dados);
    // A cancelled folder choice, a file that is no database or a failed
    // connection (each reported by the connection itself) end the program.
    if (!r.ok())
        return false;
    if (r.folder_changed || QDir::cleanPath(r.data_folder) != QDir::cleanPath(g_ini.str_path_banco_dados)) {
        g_ini.str_path_banco_dados = r.data_folder;
        // Said when the drive refuses it: the next start would not find
        // this folder again.
        FalhaGravacao falha;
        if (!gsub_Win_Registro_Salvar(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, r.data_folder, &falha))
            erro_gravacao_registro(QStringLiteral("sub__conecta_banco"), JANELA, registro_arquivo(chave::APLICACAO),
                                   falha, false);
    }
    return true;
}

namespace {
// Whether `trava` holds `pasta`: its lock file is the one of that folder as
// the system names it (two folder names, a link or a trailing separator,
// may name one folder; a lock file removed meanwhile holds nothing).
bool segura(const std::unique_ptr<TravaPastaDados>& trava, const QString& pasta)
{
    const QString arquivo =
        QFileInfo(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo))).canonicalFilePath();
    return trava && trava->mantida() && !arquivo.isEmpty() &&
           arquivo == QFileInfo(trava->caminho()).canonicalFilePath();
}
} // namespace

void mdi__22_potencial::sub__segura_pasta_dados(const QString& pasta_dados,
                                                const std::function<void()>& enquanto_sozinha)
{
    if (segura(trava_pasta_, pasta_dados)) {
        // Held already: taken alone for the work only while no other copy
        // holds the folder, and shared again after it unless a job of this
        // copy holds it alone.
        const bool ja_sozinha = trava_pasta_->sozinha();
        if (enquanto_sozinha && (ja_sozinha || trava_pasta_->tomar_sozinha())) {
            enquanto_sozinha();
            if (!ja_sozinha)
                trava_pasta_->partilhar();
        }
        return;
    }
    // A job of this copy holds that folder alone (the restore reconnects
    // before it ends): its hold becomes the one kept, shared again when the
    // job ends. A new hold would wait for this copy itself.
    if (segura(trava_trabalho_, pasta_dados)) {
        trava_pasta_ = std::move(trava_trabalho_);
        if (enquanto_sozinha)
            enquanto_sozinha();
        return;
    }
    // A run killed in the middle of a job left its copies behind. Other
    // sessions and workstations may run a copy on this folder too: only a
    // copy that holds the folder alone sweeps, and every copy keeps a shared
    // hold while it runs, so no start sweeps another's work. A copy that
    // finds the folder held runs on beside it, sweeping nothing.
    // The first start makes its database in the same moment alone: a copy
    // started beside it waits, and then finds that database.
    auto trava = std::make_unique<TravaPastaDados>(pasta_dados);
    if (trava->sozinha()) {
        gfun__remove_restos_interrompidos(pasta_dados);
        if (enquanto_sozinha)
            enquanto_sozinha();
        trava->partilhar();
    }
    // The folder held before is let go: a job alone there no longer waits for this copy.
    trava_pasta_ = std::move(trava);
}

bool mdi__22_potencial::MDIForm_Initialize()
{
    if (inicializado_)
        return !encerrado_;
    inicializado_ = true;
    bool conectado = false;
    try {
        g_str_data_versao = data_versao_programa();

        // A second copy must refuse before it touches the device data file
        // or the database that the running copy is using.
        instancia_ = std::make_unique<InstanciaUnica>(opcoes_.arquivo_lock);
        if (!instancia_->adquirir()) {
            QApplication::beep();
            QApplication::beep();
            MsgBox(LoadResString(71), vbInformation);
            instancia_->pedir_frente();
            instancia_.reset();
            encerrado_ = true;
            return false;
        }
        connect(instancia_.get(), &InstanciaUnica::frente_pedida, this, [this] {
            if (isMinimized() || !isVisible())
                showMaximized();
            raise();
            activateWindow();
            // A box or dialog the operator still has to answer stays on top
            // of the frame, so that it is not lost behind it.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->raise();
                modal->activateWindow();
            }
        });

        if (!opcoes_.arquivo_registro.isEmpty()) {
            registro_usar_arquivo(opcoes_.arquivo_registro);
            registro_redirecionado_ = true;
        }

        // Device data: a reader's failure is reported by the reader and the
        // start goes on with empty device data.
        gsub__carrega_informacoes_do_dat(gfun__arquivo_dat_inicializacao(pasta_programa_));

        gsub__carrega_type_ini();

        // Data folder. With none in the settings the default folder is used,
        // and a first start creates its database there without asking.
        const QString pasta_padrao = opcoes_.pasta_dados_padrao.isEmpty()
                                         ? gfun__pasta_dados_padrao(pasta_programa_)
                                         : QDir::cleanPath(opcoes_.pasta_dados_padrao);
        gsub__define_pasta_programa_fabrica(pasta_padrao);
        const QString pasta_registro =
            gfun_Registro_Ler(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, QString());
        // The folder is held before its database is looked for, made or
        // opened, at this start and at every later connection: a copy
        // started while another makes, converts, compacts or restores the
        // database there waits, and then works on the database that job
        // left.
        database::set_segura_pasta([this](const QString& pasta, const std::function<void()>& enquanto_sozinha) {
            sub__segura_pasta_dados(pasta, enquanto_sozinha);
        });
        // The compaction, the restore and the conversion of an old database
        // (met at this start's connection already) replace the database
        // only while this copy holds its folder alone. A folder other than
        // the one held is taken alone for the job through a hold of its own.
        // A refusal names the system's reason when this copy cannot hold the
        // folder at all (its lock file another user's, not to be opened).
        auto motivo = std::make_shared<QString>();
        database::set_trava_exclusiva(
            {[this, motivo](const QString& pasta) {
                 if (segura(trava_pasta_, pasta)) {
                     *motivo = trava_pasta_->motivo();
                     return trava_pasta_->tomar_sozinha();
                 }
                 trava_trabalho_ = std::make_unique<TravaPastaDados>(pasta, false);
                 *motivo = trava_trabalho_->motivo();
                 if (trava_trabalho_->sozinha())
                     return true;
                 trava_trabalho_.reset();
                 return false;
             },
             [this](const QString&) {
                 if (trava_trabalho_)
                     trava_trabalho_.reset();
                 else if (trava_pasta_)
                     trava_pasta_->partilhar();
             },
             [motivo](const QString&) { return *motivo; }});

        if (pasta_registro.isEmpty())
            database::prepare_first_start_database(pasta_padrao);
        g_ini.str_path_banco_dados = pasta_registro.isEmpty() ? pasta_padrao : pasta_registro;

        // Without a database the program does not run: a missing or
        // unreachable folder is asked for in the data-folder window. Its
        // close box lets the connection go on with the folder it had (and
        // ask again while that folder still lacks the database); Cancelar
        // ends the program at once, wherever the connection was asked for.
        database::set_folder_locator([this](const QString& atual) {
            return maintenance::localizar_pasta_dados(atual, [this] { encerrar_programa(0); });
        });
        if (!sub__conecta_banco()) {
            encerrado_ = true;
            return false;
        }
        conectado = true;
        const QString pasta_dados = g_ini.str_path_banco_dados;

        // Report copies live in "laudos" of the data folder actually in use.
        if (!platform::criar_pasta_privada(QDir(pasta_dados).filePath(QStringLiteral("laudos"))))
            gsub__erro_padrao(QStringLiteral("MDIForm_Initialize"), JANELA, 75,
                              QStringLiteral("Path/File access error: ") + QDir(pasta_dados).filePath(QStringLiteral("laudos")));

        gsub__verifica_tabelas_se_necessitam_alteracao();

        for (uint8_t codigo = 0; codigo <= 9; ++codigo)
            gsub_carrega_padroes_fabrica(g_ini_fabrica, codigo);
        gsub__Ler_Registro_Dados();
        // The folder connected is the data folder, whatever the store held.
        g_ini.str_path_banco_dados = pasta_dados;
        validar_configuracoes();
    } catch (const std::exception& e) {
        gsub__erro_padrao(QStringLiteral("MDIForm_Initialize"), JANELA, e);
    }
    if (!conectado) {
        // The program never runs on without its database.
        encerrado_ = true;
        return false;
    }
    return true;
}

void mdi__22_potencial::MDIForm_Load()
{
    try {
        validar_configuracoes();
        gsub__Gravar_Registro_Dados();

        if (gsub__define_criterio_padrao()) {
            validar_configuracoes();
            gsub__Gravar_Registro_Dados();
        }

        // The system's folders, as far as this system has them.
        g_str_pasta_sistema = QStringLiteral("/usr/lib");
        g_str_pasta_windows = QStringLiteral("/usr");

        setWindowTitle(LoadResString(1));
        sub__carrega_menus(menus_);

        if (!gfun__arquivo_sem_caixa(pasta_programa_, QStringLiteral("Quorvel.dat")).isEmpty()) {
            splash_ = new frm__22_iniciar(g_ini.str_path_banco_dados, g_str_data_versao);
            splash_->setAttribute(Qt::WA_DeleteOnClose);
            splash_->show();
            splash_->setCursor(Qt::WaitCursor);
        }
        sub__espera_splash();

        g_arquivos_copia_seguranca = {QStringLiteral("/QUORVEL.MDB"), QStringLiteral("/LogoPag.bmp"),
                                      QStringLiteral("/atualizador.exe")};

        mnu(QStringLiteral("mnu__aquisicao__exame__incluir_roteiro"))->setEnabled(false);
        mnu(QStringLiteral("mnu__analise"))->setVisible(false);
        mnu(QStringLiteral("mnu__ordenar"))->setVisible(false);

        escreve_painel(1, LoadResString(5087));
    } catch (const std::exception& e) {
        gsub__erro_padrao(QStringLiteral("MDIForm_Load"), JANELA, e);
    }
}

void mdi__22_potencial::sub__espera_splash()
{
    // Window events keep running during the wait, so the splash paints; the
    // loop sleeps until the timer fires instead of polling for it.
    tmr_iniciar->setInterval(opcoes_.espera_splash_ms);
    QEventLoop espera;
    const auto fim = connect(tmr_iniciar, &QTimer::timeout, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    tmr_iniciar->start();
    if (tmr_iniciar_tag.isEmpty())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(fim);
    tmr_iniciar->stop();
    tmr_iniciar->setInterval(0);
}

void mdi__22_potencial::sub__fecha_splash()
{
    if (splash_) {
        splash_->close();
        splash_ = nullptr;
    }
}

void mdi__22_potencial::MDIForm_Activate()
{
    if (encerrado_)
        return;
    try {
        if (fbyt_ja_ativado == 0) {
            setCursor(Qt::WaitCursor);
            escreve_painel(1, QString());
            sub__mostra_escala_db(g_ini.str_gerais_escala_dB);
            gsub__coloca_no_systray(g_ini.boo_gerais_estou_no_systray);
        }
        gsub__le_linha_de_comando(opcoes_.linha_comando);
        sub__fecha_splash();
        if (fbyt_ja_ativado == 0) {
            fbyt_ja_ativado = 1;
            sub__abre_cadastro();
            unsetCursor();
            sub__mostra_alerta_de_uso();
        }
    } catch (const std::exception& e) {
        unsetCursor();
        gsub__erro_padrao(QStringLiteral("MDIForm_Activate"), JANELA, e);
    }
}

void mdi__22_potencial::sub__mostra_alerta_de_uso()
{
    if (!gfun__alerta_de_uso_pendente())
        return;
    frm__22_alerta_de_uso alerta(this);
    ShowModal(&alerta);
}

void mdi__22_potencial::sub__abre_cadastro()
{
    if (cadastro_) {
        if (sub_cadastro_)
            sub_cadastro_->showMaximized();
        mdi_area_->setActiveSubWindow(sub_cadastro_);
        return;
    }
    // The maker's pages are served by the update server.
    {
        const int porta = support::porta_atualizacao();
        records::definir_host_fabricante(QStringLiteral("http://") + support::host_atualizacao() +
                                         (porta != 80 ? QStringLiteral(":%1").arg(porta) : QString()));
    }
    records::RecordsFrameHooks hooks;
    hooks.escrever_dica = [this](const QString& t) { sub__escreve_dica(t); };
    hooks.habilitar_menu = [this](const QString& m, bool h) { habilitar_menu(m, h); };
    hooks.menu_popup = [this](const QString& m, const QPoint& pos) {
        if (QMenu* menu = submenu(m))
            menu->popup(pos);
    };
    hooks.remover_icone_bandeja = [this] {
        if (bandeja_)
            bandeja_->hide();
    };
    hooks.encerrar_programa = [this] { encerrar_programa(0); };
    hooks.definir_arquivo_log = [](const QString& arquivo) { g_str_arquivo_log_debug = arquivo; };
    // The yearly calibration reminder runs when the records window first opens.
    hooks.verificar_calibracao = [] { gsub__verifica_calibracao(); };
    hooks.abrir_gerador_dat = [this] {
        frm__22_gera_dat_quorvel janela(this);
        ShowModal(&janela);
    };
    // The operator has already been asked; the restore reports its own failures.
    hooks.restaurar_banco = [](const QString& arquivo) { return gfun__restaurar_demo(arquivo); };
    hooks.sair_aquisicao = [this] {
        if (saida_aquisicao_)
            saida_aquisicao_();
    };
    auto* janela = new frm__22_cadastro(hooks, g_boo_modo_debug);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->definir_janelas_comandos(janelas_);
    cadastro_ = janela;
    sub_cadastro_ = mdi_area_->addSubWindow(janela);
    sub_cadastro_->showMaximized();
    // Showing the window ran its activation; it runs again each time the
    // window becomes the active child after another one was.
    ultima_ativa_ = sub_cadastro_;
    connect(mdi_area_, &QMdiArea::subWindowActivated, janela, [this](QMdiSubWindow* w) {
        if (!w)
            return;
        if (w == sub_cadastro_ && ultima_ativa_ != w && cadastro_)
            cadastro_->Form_Activate();
        ultima_ativa_ = w;
    });
}

// ---- Tray icon -------------------------------------------------------------------

void mdi__22_potencial::gsub__coloca_no_systray(bool boo_systray)
{
    try {
        g_ini.boo_gerais_estou_no_systray = boo_systray;
        if (boo_systray) {
            // Where the desktop offers no notification area the program goes
            // on without the icon.
            const bool disponivel = opcoes_.bandeja_disponivel ? opcoes_.bandeja_disponivel()
                                                                : QSystemTrayIcon::isSystemTrayAvailable();
            if (!disponivel)
                return;
            if (!bandeja_) {
                bandeja_ = new QSystemTrayIcon(gfun__icone_programa(), this);
                bandeja_->setToolTip(app_title());
                connect(bandeja_, &QSystemTrayIcon::activated, this, &mdi__22_potencial::sub__icone_bandeja);
            }
            bandeja_->show();
        } else if (bandeja_) {
            bandeja_->hide();
        }
    } catch (const std::exception& e) {
        gsub__erro_padrao(QStringLiteral("gsub__coloca_no_systray"), QStringLiteral("bas__22_funcoes_gerais"), e, true);
    }
}

frm__22_cadastro* mdi__22_potencial::cadastro() const { return cadastro_.data(); }
frm__22_iniciar* mdi__22_potencial::splash() const { return splash_.data(); }

bool mdi__22_potencial::icone_bandeja_visivel() const { return bandeja_ && bandeja_->isVisible(); }

void mdi__22_potencial::sub__icone_bandeja(QSystemTrayIcon::ActivationReason motivo)
{
    if (g_modulo_ativo != 1 && g_modulo_ativo != 2)
        return;
    switch (motivo) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // A double click arrives after a click: the frame ends maximised.
        showMaximized();
        raise();
        activateWindow();
        break;
    case QSystemTrayIcon::Context:
        activateWindow();
        submenu(QStringLiteral("mnu__cadastro"))->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

// ---- Events ----------------------------------------------------------------------

void mdi__22_potencial::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Without a window manager the frame may never be made active: its
    // first showing then counts as its first activation.
    if (fbyt_ja_ativado == 0)
        QTimer::singleShot(0, this, [this] {
            if (fbyt_ja_ativado == 0)
                MDIForm_Activate();
        });
}

void mdi__22_potencial::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && inicializado_) {
        MDIForm_Activate();
    } else if (event->type() == QEvent::WindowStateChange) {
        try {
            // With the tray setting on, a minimised frame lives only as the
            // icon; without an icon to bring it back it stays on the taskbar.
            if (g_ini.boo_gerais_estou_no_systray && isMinimized() && icone_bandeja_visivel())
                QTimer::singleShot(0, this, &QWidget::hide);
        } catch (const std::exception& e) {
            gsub__erro_padrao(QStringLiteral("MDIForm_Resize"), JANELA, e);
        }
    }
}

// ---- Shut-down ----------------------------------------------------------------------

void mdi__22_potencial::closeEvent(QCloseEvent* event)
{
    bool cancelar = false;
    MDIForm_QueryUnload(cancelar);
    if (cancelar || encerrado_) {
        event->ignore();
        return;
    }
    // The close request itself failed: the frame closes.
    if (bandeja_)
        bandeja_->hide();
    event->accept();
}

void mdi__22_potencial::MDIForm_QueryUnload(bool& Cancel)
{
    try {
        if (g_modulo_ativo == 2 && saida_aquisicao_) {
            saida_aquisicao_();
        } else if (cadastro_) {
            // The records window hands over to the acquisition window's
            // exit itself while that one is the work window; whenever it is
            // open its exit saves the last patient and consultation too.
            cadastro_->sub__key_sair(true);
        } else {
            sub__sair_sem_janela_de_trabalho();
        }
        Cancel = true;
    } catch (const std::exception& e) {
        gsub__erro_padrao(QStringLiteral("MDIForm_QueryUnload"), JANELA, e);
    }
}

void mdi__22_potencial::sub__sair_sem_janela_de_trabalho()
{
    if (MsgBox(LoadResString(2051), vbYesNo | vbQuestion) != vbYes)
        return;
    gsub__Gravar_Registro_Dados();
    encerrar_programa(0);
}

void mdi__22_potencial::encerrar_programa(int codigo)
{
    encerrado_ = true;
    codigo_encerramento_ = codigo;
    if (bandeja_)
        bandeja_->hide();
    sub__fecha_splash();
    if (opcoes_.encerrar)
        opcoes_.encerrar(codigo);
    else
        QTimer::singleShot(0, qApp, [codigo] { QCoreApplication::exit(codigo); });
}
