/*
 * Lists facts about Windows, the computer, the program and the attached module, and downloads and
 * starts a remote assistance program. The constructor adds the Windows rows and wires two
 * downloads; Form_Activate, queued at the first showing, adds the rest and queries the module over
 * the serial port. The program is downloaded first, then its signature, and executar_remoto checks
 * the one against the other before running anything. boo_download_em_andamento, -1 during a
 * download, blocks closing, while tmr_time_out and int_contador_inatividade end a transfer that
 * has gone quiet.
 */
#include "support/frm__22_suporte.h"

#include "config/typ_ini.h"
#include "database/database.h"
#include "database/recordset.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/link_check.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/simple_error.h"
#include "platform/startup_globals.h"
#include "platform/string_table.h"
#include "platform/system_info.h"
#include "platform/window_size.h"
#include "support/atualizacao.h"
#include "support/janela_download.h"
#include "support/program_version.h"
#include "platform/nomes_acessiveis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

using namespace support;

namespace {
const QString k_janela = QStringLiteral("frm__22_suporte");
const QString k_remoto = QStringLiteral("remoto");
} // namespace

namespace support {

// Ends with a blank row and the heading for the computer's facts, so the result is meant to be
// followed directly by linhas_computador. Both the window and texto_informacao_sistema join them
// in that order.
QList<linha_suporte> linhas_windows(const QDateTime& agora, const QSize& tela)
{
    using L = linha_suporte;
    return {
        {L::SECAO, QStringLiteral("Informações sobre Windows:"), {}},
        {L::INFORMACAO, QStringLiteral("Sistema operacional:"), platform::gfun_get_sistema_operacional()},
        {L::INFORMACAO, QStringLiteral("Versão:"), platform::gfun_get_versao_sistema_operacional()},
        {L::INFORMACAO, QStringLiteral("Resolução de tela:"),
         QString::number(tela.width()) + QLatin1Char('x') + QString::number(tela.height())},
        {L::INFORMACAO, QStringLiteral("Usuário do Windows:"), platform::gfun_get_usuario_windows()},
        {L::INFORMACAO, QStringLiteral("Tipo de usuário:"), platform::gfun_get_tipo_usuario()},
        {L::INFORMACAO, QStringLiteral("Endereço IP:"), platform::gfun_get_ip_principal()},
        {L::INFORMACAO, QStringLiteral("Data e hora do computador:"),
         agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
        {L::INFORMACAO, QStringLiteral("Padrão de data:"), platform::gfun_get_padrao_data()},
        {L::INFORMACAO, QStringLiteral("Idioma atual:"), platform::gfun_get_idioma()},
        {L::BRANCO, {}, {}},
        {L::SECAO, QStringLiteral("Informações sobre o computador:"), {}},
    };
}

// Turns a list separated by bars into port names: "1|3" becomes " COM1 COM3", and the trim removes
// the leading space.
QString texto_portas(const QString& portas)
{
    QString t;
    for (const QString& p : portas.split(QLatin1Char('|')))
        t += QStringLiteral(" COM") + p;
    return t.trimmed();
}

QString texto_par_fones(const QString& esquerdo, const QString& direito)
{
    return QStringLiteral("Esquerdo:") + esquerdo + QStringLiteral(" Direito:") + direito;
}

// Translates the module's one-letter state. Any other text, including the error text that
// consultar_modulo passes in when the command could not be sent, comes out as ERRO_COMUNICACAO.
// The comparison is exact, so a lower-case letter or an extra character is not recognised.
QString texto_estado_modulo(const QString& r)
{
    if (r == QLatin1String("L"))
        return QStringLiteral("Livre");
    if (r == QLatin1String("C"))
        return QStringLiteral("Em modo calibração");
    if (r == QLatin1String("O"))
        return QStringLiteral("Realizando aquição");
    return ERRO_COMUNICACAO;
}

QList<linha_suporte> linhas_computador()
{
    using L = linha_suporte;
    // The disk space rows describe the drive that holds the executable, which need not be the one
    // that holds the database.
    const QString arquivo = QCoreApplication::applicationFilePath();
    return {
        {L::INFORMACAO, QStringLiteral("Impressora padrão:"), platform::gfun_get_impressora_padrao()},
        {L::INFORMACAO, QStringLiteral("Memória RAM total:"), platform::gfun_get_memoria_total()},
        {L::INFORMACAO, QStringLiteral("Memória RAM disponível:"), platform::gfun_get_memoria_disponivel()},
        {L::INFORMACAO, QStringLiteral("Espaço total da unidade:"), platform::gfun_get_espaco_total_unidade(arquivo)},
        {L::INFORMACAO, QStringLiteral("Espaço livre:"), platform::gfun_get_espaco_livre_unidade(arquivo)},
        {L::INFORMACAO, QStringLiteral("Temperatura do processador:"), QStringLiteral("Não suportado.")},
        {L::INFORMACAO, QStringLiteral("Processador:"), platform::gfun_get_nome_processador()},
        {L::INFORMACAO, QStringLiteral("Portas de comunicação disponíveis:"), texto_portas(platform::gfun_get_portas_com())},
    };
}

// Flattens the rows into text, one per line. Information rows become "label value"; headings and
// blank rows give their label alone, so a blank row becomes an empty line between the sections.
QString texto_informacao_sistema(const QDateTime& agora, const QSize& tela)
{
    QStringList texto;
    for (const linha_suporte& l : linhas_windows(agora, tela) + linhas_computador()) {
        if (l.tipo == linha_suporte::INFORMACAO)
            texto << l.rotulo + QLatin1Char(' ') + l.valor;
        else
            texto << l.rotulo;
    }
    return texto.join(QLatin1Char('\n')).trimmed();
}

} // namespace support

frm__22_suporte::frm__22_suporte(QWidget* parent) : QDialog(parent)
{
    setObjectName(k_janela);
    setWindowTitle(QStringLiteral("Informações para suporte técnico"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grade = new QGridLayout(this);
    lsv__suporte = new QTreeWidget(this);
    lsv__suporte->setRootIsDecorated(false);
    lsv__suporte->setAccessibleName(windowTitle());  // the window's one list
    grade->addWidget(lsv__suporte, 0, 0, 1, 4);
    // A child of the list and not part of the grid, so it lies over the rows until Form_Activate
    // hides it.
    pic__aviso = new QLabel(lsv__suporte);
    pic__aviso->setAlignment(Qt::AlignCenter);
    pic__aviso->setStyleSheet(QStringLiteral("background: rgb(128,0,0); color: white; font-size: 12pt; font-weight: bold;"));
    pic__aviso->setGeometry(64, 104, 553, 129);
    Label1 = new QLabel(QStringLiteral("Situação:"), this);
    lblStatus = new QLabel(platform::LoadResString(30563), this);
    lblStatus->setStyleSheet(QStringLiteral("background: white; color: rgb(0,0,192); font-weight: bold;"));
    pgb__download = new QProgressBar(this);
    pgb__download->setTextVisible(false);
    platform::nomear_pela_legenda(pgb__download, Label1->text());
    cmd__assistencia_remota = new QPushButton(QStringLiteral("Assistência Remota"), this);
    grade->addWidget(Label1, 1, 0);
    grade->addWidget(lblStatus, 1, 1);
    grade->addWidget(pgb__download, 1, 2);
    grade->addWidget(cmd__assistencia_remota, 1, 3);
    tmr_time_out = new QTimer(this);
    // One tick a second, so int_contador_inatividade counts seconds without progress.
    tmr_time_out->setInterval(1000);
    connect(tmr_time_out, &QTimer::timeout, this, &frm__22_suporte::tmr_time_out_Timer);
    connect(cmd__assistencia_remota, &QPushButton::clicked, this, &frm__22_suporte::cmd__assistencia_remota_Click);
    // The designed size, so that both columns and the notice show whole.
    platform::set_starting_size(this, 10305, 6690);

    try {
        // Form_Load
        tmr_time_out->stop();
        pic__aviso->setText(QStringLiteral("Aguarde... Carregando informações sobre o\nSistema..."));
        pic__aviso->show();
        pgb__download->setValue(0);
        // Both downloads are prepared alike, with the same data folder as destination, and differ
        // only in the remote name. The signature's name is the program's name plus
        // SUFIXO_ASSINATURA, and executar_remoto relies on the same suffix to find it on disk.
        auto criar = [this](const QString& remoto) {
            auto* obj = new cls__winsock(this);
            aponta_servidor_atualizacao(*obj, remoto, g_ini.str_path_banco_dados);
            return obj;
        };
        obj__Download_sistema = criar(ARQUIVO_REMOTO);
        obj__Download_assinatura = criar(ARQUIVO_REMOTO + SUFIXO_ASSINATURA);
        auto* o = obj__Download_sistema;
        liga_mensagens_download(o, this, [this](const QString& t) { sub__mensagem(t); });
        connect(o, &cls__winsock::Connected, this, [this] {
            // Starting from -1, the first tick after connecting brings the counter to 0, so the
            // limit of 45 is reached at the 46th tick. After progress has set it to 0, it takes
            // 45.
            int_contador_inatividade = -1;
            tmr_time_out->start();
            sub__mensagem(platform::LoadResString(30566));
        });
        connect(o, &cls__winsock::DownloadStarted, this, [this] {
            sub__mensagem(platform::LoadResString(30570));
        });
        connect(o, &cls__winsock::DownloadProgress, this, [this](int32_t recebidos, int32_t restantes) {
            // Any data received restarts the count, so a slow transfer is not cut off as long as
            // it keeps moving.
            int_contador_inatividade = 0;
            mostra_progresso_download(pgb__download, recebidos, restantes);
        });
        connect(o, &cls__winsock::DownloadCompleted, this, &frm__22_suporte::obj__Download_sistema_DownloadCompleted);
        connect(o, &cls__winsock::Error, this,
                [this](int32_t n, const QString&, const QString& d) { obj__Download_sistema_Error(n, d); });
        // The signature download has no Connected handler: it relies on the timer, which is still
        // running from the program's download, and just resets the count.
        connect(obj__Download_assinatura, &cls__winsock::DownloadProgress, this, [this] { int_contador_inatividade = 0; });
        connect(obj__Download_assinatura, &cls__winsock::DownloadCompleted, this,
                &frm__22_suporte::obj__Download_assinatura_DownloadCompleted);
        // Shares the program's error handler, so a failed signature download ends the whole
        // operation and nothing is run.
        connect(obj__Download_assinatura, &cls__winsock::Error, this,
                [this](int32_t n, const QString&, const QString& d) { obj__Download_sistema_Error(n, d); });

        lsv__suporte->clear();
        lsv__suporte->setColumnCount(2);
        lsv__suporte->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora")});
        lsv__suporte->header()->resizeSection(0, 253);
        lsv__suporte->header()->resizeSection(1, 400);
        // Without a screen the resolution row reads "0x0".
        QSize tela(0, 0);
        if (const QScreen* s = QGuiApplication::primaryScreen())
            tela = s->size();
        for (const linha_suporte& l : linhas_windows(QDateTime::currentDateTime(), tela))
            adicionar(l);
    } catch (const std::exception& e) {
        // Leaves the serial port closed whatever step failed.
        gfun__porta_comunicacao_serial_fechar(msc_suporte);
        unsetCursor();
        platform::MsgBox(platform::simple_error_text(QStringLiteral("Form_Load"), k_janela, e, 0));
    }
}

// Deletes the downloads while the label, bar and timer used by their handlers still exist. An
// object deleted this way leaves its parent's list, so the base class does not delete it again.
frm__22_suporte::~frm__22_suporte()
{
    delete obj__Download_sistema;
    delete obj__Download_assinatura;
}

// Adds a row at the end of the list; constructing the item with the list as parent inserts it.
// Bold falls on the label of a heading and on the value of an information row, and a blank row has
// none.
void frm__22_suporte::adicionar(const linha_suporte& l)
{
    auto* item = new QTreeWidgetItem(lsv__suporte, {l.rotulo, l.valor});
    QFont negrito = item->font(0);
    negrito.setBold(true);
    if (l.tipo == linha_suporte::SECAO)
        item->setFont(0, negrito);
    else if (l.tipo == linha_suporte::INFORMACAO)
        item->setFont(1, negrito);
}

// Gives the list as plain text, one "label|value" entry per row in display order. Headings and
// blank rows keep the bar with nothing after it.
QStringList frm__22_suporte::linhas_texto() const
{
    QStringList t;
    for (int i = 0; i < lsv__suporte->topLevelItemCount(); ++i)
        t << lsv__suporte->topLevelItem(i)->text(0) + QLatin1Char('|') + lsv__suporte->topLevelItem(i)->text(1);
    return t;
}

void frm__22_suporte::sub__mensagem(const QString& texto)
{
    lblStatus->setText(texto);
    // Paints at once, so the message appears even if the caller goes on working without returning
    // to the event loop.
    lblStatus->repaint();
}

void frm__22_suporte::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Form_Activate appends rows, so a second run would repeat them; the flag limits it to the
    // first showing. The zero timer puts it off until control is back in the event loop, so this
    // event finishes before the serial queries start.
    if (!ativado_) {
        ativado_ = true;
        QTimer::singleShot(0, this, &frm__22_suporte::Form_Activate);
    }
}

// Connects to the module, asks its three questions and closes the port. An injected function, when
// set, replaces all of it. When the connection fails, the result goes back with `conectou` false
// and the texts unfilled, and the caller must test that before using them.
resultado_modulo frm__22_suporte::consultar_modulo()
{
    if (consulta_modulo_)
        return consulta_modulo_();
    resultado_modulo r;
    r.conectou = gfun__rotinas_comunicao_serial_basicas(msc_suporte, tmr__suporte, false, false);
    if (!r.conectou) {
        // The connect-and-check may have left the port open.
        gfun__porta_comunicacao_serial_fechar(msc_suporte);
        return r;
    }
    // Read before the port is closed: the caller shows it in place of the configured number.
    r.porta = msc_suporte.CommPort();
    // No value means that the command could not be sent. Whatever is received after a successful
    // send, an empty reply included, is returned as text.
    auto pergunta = [this](const char* comando, int n) -> std::optional<QString> {
        if (!gfun__porta_comunicacao_serial_enviar(msc_suporte, QByteArray(comando)))
            return std::nullopt;
        return platform::from_cp1252(gfun__porta_comunicacao_serial_receber(msc_suporte, tmr__suporte, 2000, n));
    };
    // Each question stands alone: one that cannot be sent shows the error text and the next is
    // still asked.
    r.firmware = pergunta("V", 44).value_or(ERRO_COMUNICACAO);
    r.serie = pergunta("N", 11).value_or(ERRO_COMUNICACAO);
    r.estado = texto_estado_modulo(pergunta("S", 1).value_or(ERRO_COMUNICACAO));
    gfun__porta_comunicacao_serial_fechar(msc_suporte);
    return r;
}

// Adds the rows that follow the Windows section, with the module last because its answers need the
// serial port. The rows gathered before it are then already in the list, whatever the module does.
// The notice over the list goes away at the end.
void frm__22_suporte::Form_Activate()
{
    try {
        using L = linha_suporte;
        for (const linha_suporte& l : linhas_computador())
            adicionar(l);
        adicionar({L::BRANCO, {}, {}});
        adicionar({L::SECAO, QStringLiteral("Informações sobre o Quorvel:"), {}});
        adicionar({L::INFORMACAO, QStringLiteral("Porta de comunicação selecionada:"),
                   QStringLiteral("COM") + QString::number(g_ini.byt_gerais_porta_serial)});
        // Remembers the row just added, the last one at this point. It shows the configured port
        // for now and is corrected below if the module answers.
        QTreeWidgetItem* linha_porta = lsv__suporte->topLevelItem(lsv__suporte->topLevelItemCount() - 1);
        adicionar({L::INFORMACAO, QStringLiteral("Versão do Quorvel:"),
                   QStringLiteral("%1.%2.%3 de ").arg(VERSAO_MAIOR).arg(VERSAO_MENOR).arg(VERSAO_REVISAO) +
                       g_str_data_versao});
        adicionar({L::INFORMACAO, QStringLiteral("Número de série do DAT:"), g_str_num_serie_modulo});
        adicionar({L::INFORMACAO, QStringLiteral("Pasta do executável:"), QApplication::applicationDirPath()});
        adicionar({L::INFORMACAO, QStringLiteral("Banco de dados:"), QStringLiteral("QUORVEL.MDB (MS-ACCESS)")});
        adicionar({L::INFORMACAO, QStringLiteral("Tamanho do banco de dados:"),
                   platform::gfun_get_tamanho_arquivo(g_ini.str_path_banco_dados + QStringLiteral("/QUORVEL.MDB"))});
        // Runs a count and returns its text, or an empty one when the table cannot be opened, so
        // the row still appears. Both counts use the same recordset name, which is why the value
        // is taken out before the next call.
        auto contar = [](const QString& sql, const QString& campo) {
            QString v;
            if (gfun__Abre_Tabela(QStringLiteral("qry_tabela"), sql, {}, campo) == 0)
                v = database::recordset(QStringLiteral("qry_tabela")).text(campo).trimmed();
            return v;
        };
        adicionar({L::INFORMACAO, QStringLiteral("Número de pacientes:"),
                   contar(QStringLiteral("SELECT COUNT(*) AS num_pacientes FROM paciente"), QStringLiteral("num_pacientes"))});
        adicionar({L::INFORMACAO, QStringLiteral("Número de consultas:"),
                   contar(QStringLiteral("SELECT COUNT(*) AS num_consultas FROM consulta"), QStringLiteral("num_consultas"))});
        adicionar({L::INFORMACAO, QStringLiteral("Calibrado em:"), g_str_data_calibracao});
        adicionar({L::INFORMACAO, QStringLiteral("Número de série fones TDH:"),
                   texto_par_fones(g_str_num_serie_tdh39_esq, g_str_num_serie_tdh39_dir)});
        adicionar({L::INFORMACAO, QStringLiteral("Número de série fones EARTone:"),
                   texto_par_fones(g_str_num_serie_eartone_esq, g_str_num_serie_eartone_dir)});
        adicionar({L::INFORMACAO, QStringLiteral("Número de série fone B-71:"), g_str_num_serie_b71});
        adicionar({L::INFORMACAO, QStringLiteral("Fone selecionado como padrão:"), g_ini.str_gerais_tipo_de_fone});
        adicionar({L::BRANCO, {}, {}});
        adicionar({L::SECAO, QStringLiteral("Informações sobre o KELTO:"), {}});
        const resultado_modulo m = consultar_modulo();
        if (m.conectou) {
            // With the configuration at COM1 and the module found on COM3, the row changes from
            // "COM1" to "COM3".
            linha_porta->setText(1, QStringLiteral("COM") + QString::number(m.porta));
            adicionar({L::INFORMACAO, QStringLiteral("Versão do firmware:"), m.firmware});
            adicionar({L::INFORMACAO, QStringLiteral("Número de série:"), m.serie});
            adicionar({L::INFORMACAO, QStringLiteral("Estado:"), m.estado});
        } else {
            // The three rows are kept without a module too, so the list has the same layout in
            // both cases.
            adicionar({L::INFORMACAO, QStringLiteral("Versão do firmware:"), SEM_COMUNICACAO_KELTO});
            adicionar({L::INFORMACAO, QStringLiteral("Número de série:"), SEM_COMUNICACAO_KELTO});
            adicionar({L::INFORMACAO, QStringLiteral("Estado:"), SEM_COMUNICACAO_KELTO});
        }
        pic__aviso->hide();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Activate"), k_janela, e);
    }
}

void frm__22_suporte::closeEvent(QCloseEvent* e)
{
    // During a download the window has to stay, because the handlers of both transfers work on its
    // widgets.
    if (boo_download_em_andamento == -1) {
        e->ignore();
        platform::MsgBox(platform::LoadResString(30558), platform::vbInformation);
        return;
    }
    QDialog::closeEvent(e);
}

// The Esc key reaches a dialog here without a close event, so the same refusal is needed in both
// places.
void frm__22_suporte::reject()
{
    if (boo_download_em_andamento == -1) {
        platform::MsgBox(platform::LoadResString(30558), platform::vbInformation);
        return;
    }
    QDialog::reject();
}

// The one place that builds this path; the existence test, the signature check, the removal and
// the start all use it.
QString frm__22_suporte::caminho_remoto() const { return g_ini.str_path_banco_dados + QLatin1Char('/') + k_remoto; }

// Two questions, depending on whether a copy is already on disk. With a copy, yes downloads it
// again and no runs the one that is there. Without a copy, yes downloads and no puts the window
// back as it was. The button stays disabled during a download and is enabled again by whichever
// handler ends it.
void frm__22_suporte::cmd__assistencia_remota_Click()
{
    try {
        pgb__download->setValue(0);
        cmd__assistencia_remota->setEnabled(false);
        if (QFile::exists(caminho_remoto())) {
            const int r = platform::MsgBox(platform::LoadResString(30559),
                                           platform::vbQuestion | platform::vbYesNo);
            if (r == platform::vbNo) {
                cmd__assistencia_remota->setEnabled(true);
                // The copy already on disk goes through the same signature check as a fresh one.
                executar_remoto(this);
                return;
            }
            iniciar_download();
        } else {
            const int r = platform::MsgBox(platform::LoadResString(30560),
                                           platform::vbQuestion | platform::vbYesNo);
            if (r == platform::vbYes) {
                iniciar_download();
            } else {
                unsetCursor();
                cmd__assistencia_remota->setEnabled(true);
                boo_download_em_andamento = 0;
            }
        }
    } catch (const std::exception& e) {
        boo_download_em_andamento = 0;
        unsetCursor();
        cmd__assistencia_remota->setEnabled(true);
        platform::MsgBox(
            platform::simple_error_text(QStringLiteral("cmd__assistencia_remota_Click"), k_janela, e, 0));
    }
}

void frm__22_suporte::iniciar_download()
{
    // Set before the start, so that an error signalled from inside StartDownload clears the flag
    // and is not overwritten afterwards.
    boo_download_em_andamento = -1;
    setCursor(Qt::WaitCursor);
    obj__Download_sistema->StartDownload();
}

void frm__22_suporte::terminar_download()
{
    unsetCursor();
    boo_download_em_andamento = 0;
    tmr_time_out->stop();
    cmd__assistencia_remota->setEnabled(true);
}

// Second stage of the download: with the program on disk, it fetches the signature. An older
// signature file is removed first, so that the new program is not compared with what an earlier
// download left. The download state stays on, and closing the window is still refused.
void frm__22_suporte::obj__Download_sistema_DownloadCompleted()
{
    pgb__download->setValue(0);
    obj__Download_sistema->Cancel();
    if (!QFile::exists(caminho_remoto()))
        return;  // the inactivity rule ends it
    // The program runs only when the signature published beside it verifies.
    QFile::remove(obj__Download_assinatura->caminho_local());
    // Gives the signature its own full waiting time, as the timer is not restarted.
    int_contador_inatividade = 0;
    obj__Download_assinatura->StartDownload();
}

void frm__22_suporte::obj__Download_assinatura_DownloadCompleted()
{
    obj__Download_assinatura->Cancel();
    // Ends the download state before the questions that follow, so the wait cursor is gone and the
    // timer cannot run out while a message box is open.
    terminar_download();
    // The started program is given the window behind this dialog as owner, or none when the dialog
    // has no parent. Run from the button without a download, it gets this dialog instead.
    executar_remoto(window()->parentWidget() ? window()->parentWidget()->window() : nullptr);
}

// Common end of both roads, the fresh download and the copy kept on disk. The signature is checked
// before the user is asked, so a refused file is never offered. After a refusal both files are
// gone, and the next click offers a download.
void frm__22_suporte::executar_remoto(QWidget* dono)
{
    const QString manifesto = caminho_remoto() + SUFIXO_ASSINATURA;
    // Anything other than CONFERE counts as a refusal.
    if (confere_manifesto(caminho_remoto(), le_manifesto(manifesto)) != ResultadoAssinatura::CONFERE) {
        // Nothing unverified stays to be run later.
        QFile::remove(caminho_remoto());
        QFile::remove(manifesto);
        platform::MsgBox(texto_assinatura_recusada(), platform::vbCritical);
        sub__mensagem(platform::LoadResString(30563));
        return;
    }
    // Saying no leaves both files in place, so the next click finds the program and can run it
    // without another download.
    if (platform::MsgBox(platform::LoadResString(30561),
                         platform::vbQuestion | platform::vbYesNo) != platform::vbYes) {
        sub__mensagem(platform::LoadResString(30563));
        return;
    }
    sub__mensagem(platform::LoadResString(30564));
    // Made runnable only now that its signature was verified.
    QFile::setPermissions(caminho_remoto(), QFile::permissions(caminho_remoto()) | QFileDevice::ExeOwner);
    platform::gsub__executar_programa(dono, caminho_remoto());
    sub__mensagem(platform::LoadResString(30563));
}

// Serves both transfers and undoes what iniciar_download and the Connected handler set. The bar
// keeps its position until the next click resets it.
void frm__22_suporte::obj__Download_sistema_Error(int32_t numero, const QString& descricao)
{
    unsetCursor();
    platform::MsgBox(texto_erro_download(numero, descricao), platform::vbCritical);
    boo_download_em_andamento = 0;
    tmr_time_out->stop();
    cmd__assistencia_remota->setEnabled(true);
}

void frm__22_suporte::tmr_time_out_Timer()
{
    ++int_contador_inatividade;
    // After the last progress set the counter to 0, ticks 1 to 44 return here and the 45th goes on
    // to cancel. This also ends a program download that completed without leaving a file.
    if (int_contador_inatividade < 45)
        return;
    unsetCursor();
    tmr_time_out->stop();
    // The timer does not know which stage was under way, so it cancels both.
    obj__Download_sistema->Cancel();
    obj__Download_assinatura->Cancel();
    boo_download_em_andamento = 0;
    cmd__assistencia_remota->setEnabled(true);
    pgb__download->setValue(0);
    // Reset together with the other state before the message, so that a new attempt does not
    // inherit the old count.
    int_contador_inatividade = 0;
    platform::MsgBox(platform::LoadResString(30562),
                     platform::vbExclamation);
}
