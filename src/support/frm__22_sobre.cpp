/*
 * Shows the program's version, contacts and transducer serial numbers, and writes a support report
 * on request. The constructor creates the widgets with provisional texts, then
 * sub_carrega_captions_sobre replaces them from the string table and the start-up globals. Colours
 * wait for the window's showing, where sub__cores_ambiente picks them by object name. Pointer
 * hints, link clicks and the picture's double click go through one event filter. The report
 * queries the firmware first, then needs the database and the device data file, and ends by
 * writing the file and opening it.
 */
#include "support/frm__22_sobre.h"

#include "config/typ_ini.h"
#include "device/comunicacao_serial.h"
#include "device/device_data.h"
#include "device/link_check.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/startup_globals.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "support/frm__22_suporte.h"
#include "support/program_version.h"
#include "support/titulo_quorvel.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

using platform::LoadResString;

namespace {
const QString k_janela = QStringLiteral("frm__22_sobre");
// A serial number with exactly this text counts as a transducer that was not delivered; the
// comparison is textual, so its length matters.
const QString k_zeros = QStringLiteral("0000000");
const QColor k_marrom(192, 64, 0);
const QColor k_laranja(255, 128, 0);
const QColor k_azul(0, 0, 255);


// Sets the paired palette roles together, so that the same call suits labels (Window, WindowText)
// and entry fields (Base, Text). An invalid `fundo` leaves the background as it was, which lets a
// caller change the text colour alone.
void cores(QWidget* w, const QColor& fundo, const QColor& texto)
{
    QPalette p = w->palette();
    if (fundo.isValid()) {
        p.setColor(QPalette::Window, fundo);
        p.setColor(QPalette::Base, fundo);
    }
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Text, texto);
    w->setPalette(p);
}
} // namespace

frm__22_sobre::frm__22_sobre(QWidget* parent) : QDialog(parent)
{
    setObjectName(k_janela);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Without tracking, Qt reports moves only while a mouse button is held, and the hints and link
    // colours would not follow the pointer. The widgets that need it have it set one by one, since
    // children do not inherit it.
    setMouseTracking(true);
    auto* raiz = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(559, 120);
    Image1->setPixmap(QPixmap::fromImage(support::imagem_titulo_quorvel(Image1->size(), LoadResString(1))));
    Image1->setMouseTracking(true);
    lbl_icone = new QLabel(Image1);
    lbl_icone->setObjectName(QStringLiteral("lbl_icone"));
    // A label without text laid over the left of the picture; it is there to receive the double
    // click that eventFilter looks for.
    lbl_icone->setGeometry(0, 0, 348, 104);
    lbd__Version = new QLabel(QStringLiteral("Version"), Image1);
    lbd__Version->setObjectName(QStringLiteral("lbd__Version"));
    lbd__Version->setAlignment(Qt::AlignRight);
    lbd__Version->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lbd__Version_data = new QLabel(QStringLiteral("Version"), Image1);
    lbd__Version_data->setObjectName(QStringLiteral("lbd__Version_data"));
    lbd__Version_data->setAlignment(Qt::AlignRight);
    raiz->addWidget(Image1);
    // The version and the build lie in white over the title picture's dark top right.
    auto* versoes = new QVBoxLayout(Image1);
    versoes->setContentsMargins(8, 6, 10, 6);
    versoes->setSpacing(0);
    versoes->addWidget(lbd__Version, 0, Qt::AlignRight);
    versoes->addWidget(lbd__Version_data, 0, Qt::AlignRight);
    versoes->addStretch(1);
    // Indexes 7 to 9 get no label and stay null in the array, so code that walks lbl__sobre has to
    // skip them.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17}) {
        lbl__sobre[i] = new QLabel(i >= 11 ? QStringLiteral("???") : QString(), this);
        lbl__sobre[i]->setObjectName(QStringLiteral("lbl__sobre_%1").arg(i));
    }
    lbl__sobre[5]->setText(QStringLiteral("Web:"));
    // The text of these two labels is also the address that a click opens, so a changed caption
    // changes the destination.
    lbb__e_mail = new QLabel(EMAIL_FABRICANTE, this);
    lbb__e_mail->setObjectName(QStringLiteral("lbb__e_mail"));
    lbb__web = new QLabel(WEB_FABRICANTE, this);
    lbb__web->setObjectName(QStringLiteral("lbb__web"));
    for (QLabel* l : {lbb__e_mail, lbb__web}) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        // QLabel has no clicked signal; eventFilter turns the mouse release into the click.
        l->installEventFilter(this);
    }
    for (int i : {0, 1, 2, 3})
        raiz->addWidget(lbl__sobre[i]);
    auto* linha_email = new QHBoxLayout;
    linha_email->addWidget(lbl__sobre[4]);
    linha_email->addWidget(lbb__e_mail, 1);
    raiz->addLayout(linha_email);
    auto* linha_web = new QHBoxLayout;
    linha_web->addWidget(lbl__sobre[5]);
    linha_web->addWidget(lbb__web, 1);
    raiz->addLayout(linha_web);
    fra__transdutores = new QGroupBox(QStringLiteral("Transdutores"), this);
    fra__transdutores->setObjectName(QStringLiteral("fra__transdutores"));
    auto* grade = new QGridLayout(fra__transdutores);
    for (int linha = 0; linha < 3; ++linha)
        for (int coluna = 0; coluna < 3; ++coluna) {
            // Cells map to indexes row by row: row 1, column 2 gives 10 + 3 + 2 = 15. Each row
            // thus holds a heading followed by its serial numbers. The last cell would be 18, past
            // the end of the array, and the test below leaves it empty.
            const int indice = 10 + linha * 3 + coluna;
            if (indice <= 17)
                grade->addWidget(lbl__sobre[indice], linha, coluna);
        }
    raiz->addWidget(fra__transdutores);
    lbl__sobre[6]->setWordWrap(true);
    lbl__sobre[6]->setAlignment(Qt::AlignCenter);
    raiz->addWidget(lbl__sobre[6]);
    auto* botoes = new QHBoxLayout;
    cmd__info = new QPushButton(QStringLiteral("754"), this);
    cmd__gera_info = new QPushButton(QStringLiteral("Inf. &Suporte"), this);
    cmd__OK = new QPushButton(QStringLiteral("2000"), this);
    cmd__info->setObjectName(QStringLiteral("cmd__info"));
    cmd__gera_info->setObjectName(QStringLiteral("cmd__gera_info"));
    cmd__OK->setObjectName(QStringLiteral("cmd__OK"));
    // Hidden from ordinary use: TECLAS_SUPORTE shows it (sub__mostra_suporte).
    cmd__gera_info->hide();
    botoes->addWidget(cmd__info);
    botoes->addStretch();
    botoes->addWidget(cmd__gera_info);
    botoes->addStretch();
    botoes->addWidget(cmd__OK);
    raiz->addLayout(botoes);
    Image1->installEventFilter(this);
    lbl_icone->installEventFilter(this);

    connect(cmd__OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmd__info, &QPushButton::clicked, this, [this] {
        // An exception must not leave a slot and reach Qt's event loop, so it ends here in the
        // error box.
        try {
            StartSysInfo();
        } catch (const std::exception& e) {
            platform::gsub__erro_padrao(QStringLiteral("cmd__info_Click"), k_janela, e);
        }
    });
    connect(cmd__gera_info, &QPushButton::clicked, this, &frm__22_sobre::ssc__gera_info_Click);
    // The shortcut belongs to this dialog, so the keys work while this window is the active one.
    auto* teclas_suporte = new QShortcut(TECLAS_SUPORTE, this);
    teclas_suporte->setObjectName(QStringLiteral("sct__suporte"));
    connect(teclas_suporte, &QShortcut::activated, this, &frm__22_sobre::sub__mostra_suporte);

    // Has to follow the creation of the widgets, because it writes to the labels and buttons
    // without testing for null.
    sub_carrega_captions_sobre();
    for (QPushButton* b : {cmd__info, cmd__OK, cmd__gera_info}) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
}

// Fills in the texts and hides the serial numbers of absent transducers. It can be called again:
// texts are replaced and visibility is set both ways. When a step throws, the error box is shown
// and the widgets not yet reached keep the texts they had.
void frm__22_sobre::sub_carrega_captions_sobre()
{
    try {
        setWindowTitle(LoadResString(751));
        cmd__OK->setText(LoadResString(2000));
        cmd__info->setText(LoadResString(754));
        str_dica_info = LoadResString(761);
        str_dica_ok = LoadResString(961);
        str_dica_sobre = LoadResString(762);
        cmd__OK->setToolTip(str_dica_ok);
        cmd__info->setToolTip(str_dica_info);
        cmd__gera_info->setToolTip(LoadResString(962) + QStringLiteral("Quorvel"));
        lbl__sobre[0]->setText(LoadResString(752));
        lbl__sobre[1]->setText(texto_copyright());
        lbl__sobre[2]->setText(LoadResString(955));
        lbl__sobre[3]->setText(LoadResString(952));
        lbl__sobre[4]->setText(LoadResString(953));
        lbl__sobre[6]->setText(LoadResString(1003));
        lbd__Version->setText(LoadResString(5065) + QLatin1Char(' ') + gfun__texto_versao());
        lbd__Version_data->setText(QStringLiteral("Build: ") + g_str_data_versao);
        lbl__sobre[10]->setText(QStringLiteral("- Nº Série Fones TDH "));
        lbl__sobre[11]->setText(QStringLiteral("Esquerdo:") + g_str_num_serie_tdh39_esq);
        lbl__sobre[12]->setText(QStringLiteral("Direito:") + g_str_num_serie_tdh39_dir);
        lbl__sobre[13]->setText(QStringLiteral("- Nº Série Fones EARTone"));
        lbl__sobre[14]->setText(QStringLiteral("Esquerdo:") + g_str_num_serie_eartone_esq);
        lbl__sobre[15]->setText(QStringLiteral("Direito:") + g_str_num_serie_eartone_dir);
        lbl__sobre[16]->setText(QStringLiteral("- Nº Série Fones B-71"));
        lbl__sobre[17]->setText(g_str_num_serie_b71);
        // A pair is hidden only when both sides are zeros. With "0000000" on the left and
        // "0012345" on the right, the heading and both numbers stay visible, zeros included.
        const bool tdh = g_str_num_serie_tdh39_esq == k_zeros && g_str_num_serie_tdh39_dir == k_zeros;
        const bool eartone = g_str_num_serie_eartone_esq == k_zeros && g_str_num_serie_eartone_dir == k_zeros;
        const bool b71 = g_str_num_serie_b71 == k_zeros;
        // The heading goes with its numbers: 10 belongs to 11 and 12, 13 to 14 and 15, 16 to 17.
        for (int i : {10, 11, 12})
            lbl__sobre[i]->setHidden(tdh);
        for (int i : {13, 14, 15})
            lbl__sobre[i]->setHidden(eartone);
        for (int i : {16, 17})
            lbl__sobre[i]->setHidden(b71);
        str_dica_suporte = LoadResString(962);
        // Used by the window hint and as the report's title. It is loaded last, so a failure
        // further up leaves it unchanged.
        str_titulo_programa_ = LoadResString(1);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub_carrega_captions_sobre"), k_janela, e);
    }
}

void frm__22_sobre::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Applied at each showing, which also returns both links to brown until the pointer next moves
    // over the window.
    sub__cores_ambiente();
}

// Colours the controls in two passes: a general one by name prefix, then exceptions by index. The
// order matters, because the general pass also covers the lbl__sobre labels and would wipe out the
// heading and serial number colours if it ran last.
void frm__22_sobre::sub__cores_ambiente()
{
    setAutoFillBackground(true);
    cores(this, Qt::white, Qt::black);
    const QList<QWidget*> controles = findChildren<QWidget*>();
    for (QWidget* c : controles) {
        // The first four characters decide: "lbl__sobre_3" gives "LBL_" and "lbb__web" gives
        // "LBB_". The buttons ("CMD_") and the picture ("IMAG") match no group and keep their
        // palette. A renamed control can therefore change colour.
        const QString prefixo = c->objectName().left(4).toUpper();
        if (prefixo == QLatin1String("CHK_") || prefixo == QLatin1String("OPT_"))
            cores(c, QApplication::palette().color(QPalette::Button), Qt::black);
        else if (QStringList{"FRA_", "TXT_", "LBL_", "CBO_", "DTC_", "MEB_"}.contains(prefixo))
            cores(c, Qt::white, Qt::black);
        else if (prefixo == QLatin1String("LBB_") || prefixo == QLatin1String("LBC_"))
            cores(c, Qt::white, k_marrom);
    }
    for (int i : {10, 13, 16})
        cores(lbl__sobre[i], Qt::white, k_marrom);
    // The "LBD_" prefix is in no group above, so the two version labels get their white text here.
    cores(lbd__Version, Qt::white, Qt::white);
    cores(lbd__Version_data, Qt::white, Qt::white);
    // The serial numbers: left blue, right red, bone vibrator green.
    for (int i : {11, 14})
        cores(lbl__sobre[i], QColor(), k_azul);
    for (int i : {12, 15})
        cores(lbl__sobre[i], QColor(), QColor(255, 0, 0));
    cores(lbl__sobre[17], QColor(), QColor(0, 192, 0));
}

// Sets both links in one call, so that a pointer going straight from one to the other also resets
// the one it left. The callers pass blue for the link under the pointer and orange for the other.
void frm__22_sobre::cores_links(const QColor& email, const QColor& web)
{
    cores(lbb__e_mail, QColor(), email);
    cores(lbb__web, QColor(), web);
}

// Serves the links, the picture and the three buttons, which all have this window installed as
// their filter. Moves over them are consumed by returning true; any other event goes on to the
// base class, so the buttons still press and the labels still receive their events.
bool frm__22_sobre::eventFilter(QObject* objeto, QEvent* evento)
{
    // A move handled here stops here: the window's own surface would
    // otherwise repaint the links and rewrite the hint.
    if (evento->type() == QEvent::MouseMove) {
        if (objeto == lbb__e_mail)
            cores_links(k_azul, k_laranja);
        else if (objeto == lbb__web)
            cores_links(k_laranja, k_azul);
        else if (objeto == Image1 || objeto == lbl_icone)
            cores_links(k_laranja, k_laranja);
        else if (objeto == cmd__info)
            platform::gsub__escreve_dica(str_dica_info);
        else if (objeto == cmd__OK)
            platform::gsub__escreve_dica(str_dica_ok);
        else if (objeto == cmd__gera_info)
            platform::gsub__escreve_dica(str_dica_suporte + QStringLiteral("Quorvel"));
        else
            return QDialog::eventFilter(objeto, evento);
        return true;
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        // The release is acted on here and then passed on below, unlike the moves.
        if (objeto == lbb__e_mail)
            lbl__e_mail_Click();
        else if (objeto == lbb__web)
            lbl__web_Click();
    } else if (evento->type() == QEvent::MouseButtonDblClick && objeto == lbl_icone) {
        pic__icone_DblClick();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Receives the moves over the bare window, where no link is under the pointer: both go back to
// orange and the hint becomes the general one.
void frm__22_sobre::mouseMoveEvent(QMouseEvent* e)
{
    platform::gsub__escreve_dica(str_dica_sobre + str_titulo_programa_);
    cores_links(k_laranja, k_laranja);
    QDialog::mouseMoveEvent(e);
}

void frm__22_sobre::StartSysInfo()
{
    // The system information is the facts the support window gathers,
    // shown in a message box.
    const QScreen* tela = screen();
    const QString texto =
        support::texto_informacao_sistema(QDateTime::currentDateTime(), tela ? tela->size() : QSize());
    platform::MsgBox(texto, platform::vbInformation, LoadResString(9181));
}

void frm__22_sobre::lbl__e_mail_Click()
{
    // The mailto scheme makes the desktop open its mail program rather than a file.
    platform::gsub__abrir_arquivo_shell(this, QStringLiteral("mailto:") + lbb__e_mail->text());
}

void frm__22_sobre::lbl__web_Click() { platform::gsub__abrir_arquivo_shell(this, lbb__web->text()); }

void frm__22_sobre::pic__icone_DblClick()
{
    platform::MsgBox(platform::LoadResString(30579),
                     platform::vbInformation);
}

void frm__22_sobre::sub__mostra_suporte()
{
    // Shown first, because a hidden button cannot hold the keyboard focus.
    cmd__gera_info->show();
    cmd__gera_info->setFocus(Qt::ShortcutFocusReason);
}

// Fetches the module's reply to "V". An injected function, when set, replaces the whole serial
// exchange and its result is returned directly. Otherwise the result is that of the connection
// routine, and `resposta` is written only if the command could be sent; a caller should give it a
// usable starting value.
bool frm__22_sobre::consultar_firmware(QString& resposta)
{
    if (consulta_firmware_)
        return consulta_firmware_(resposta);
    bool ok = gfun__rotinas_comunicao_serial_basicas(msc__suporte, tmr__suporte, true, false);
    if (ok && gfun__porta_comunicacao_serial_enviar(msc__suporte, QByteArrayLiteral("V")))
        resposta = platform::from_cp1252(gfun__porta_comunicacao_serial_receber(msc__suporte, tmr__suporte, 5000, 44));
    // Reached whether or not the connection succeeded, so the port is not left open by this query.
    gfun__porta_comunicacao_serial_fechar(msc__suporte);
    return ok;
}

// Gathers the report in order of dependency and stops at the first thing it cannot do without. A
// silent module does not stop it: the fact is recorded in modulo_respondeu and the report goes on.
// A failed database read or a missing device data file ends it with a message and no file. Every
// way out restores the cursor first.
void frm__22_sobre::ssc__gera_info_Click()
{
    using namespace support;
    setCursor(Qt::WaitCursor);
    // Disabling the three buttons leaves the window with nothing to focus:
    // the focus goes back where it was, so the keyboard still works here.
    QPointer<QWidget> com_foco = focusWidget();
    // While the module is being queried, none of the three buttons can start a second report, open
    // the information box or close the window.
    for (QPushButton* b : {cmd__gera_info, cmd__info, cmd__OK})
        b->setEnabled(false);
    dados_relatorio_suporte d;
    d.modulo_respondeu = consultar_firmware(d.resposta_firmware);
    for (QPushButton* b : {cmd__gera_info, cmd__info, cmd__OK})
        b->setEnabled(true);
    // The guarded pointer is null when nothing had the focus or when that widget has been
    // destroyed meanwhile.
    if (com_foco)
        com_foco->setFocus(Qt::OtherFocusReason);
    try {
        // On failure the message joins two table texts on separate lines, and nothing has been
        // written yet.
        if (!coletar_dados_banco(d, g_ini.analise[1].lng_id_criterio_analise)) {
            unsetCursor();
            platform::MsgBox(LoadResString(964) + QLatin1Char('\n') + LoadResString(1210), platform::vbExclamation,
                             windowTitle());
            return;
        }
        d.titulo = str_titulo_programa_;
        d.data_hora = QDateTime::currentDateTime();
        d.versao_programa = texto_versao_relatorio(g_str_data_calibracao);
        d.fones = QStringLiteral("Esquerdo:") + g_str_num_serie_tdh39_esq + QStringLiteral("   Direito:") +
                  g_str_num_serie_tdh39_dir;
        d.offsets = g_mstr_offsets_amplificadores;
        // The device data file the start-up reads, in the program folder it
        // read it from (not the default data folder, which differs when the
        // program's is read-only): an installed copy runs on the module's
        // delivered QuorvelNum.dat as well as on a Quorvel.dat.
        const QString pasta = gfun__pasta_programa_atual();
        const QString dat = gfun__arquivo_dat_lido(pasta);
        // isFile is false for a missing path and also for a folder of that name.
        if (!QFileInfo(dat).isFile()) {
            unsetCursor();
            platform::MsgBox(dat + QLatin1Char(' ') + LoadResString(965), platform::vbExclamation, windowTitle());
            return;
        }
        coletar_dados_computador(d, pasta);
        // The general lines come first and the examination settings are appended to them; both
        // read the settings in g_ini.
        QStringList linhas = linhas_relatorio_suporte(d, g_ini);
        linhas += linhas_configuracao_exames(g_ini);
        // Receives both candidate folders, the program's and the database's, and returns the one
        // path that is used for writing and for opening.
        const QString caminho = caminho_relatorio_suporte(pasta, g_ini.str_path_banco_dados);
        QString erro;
        // The reason for a failed write is thrown so that it reaches the same handler as other
        // failures, which restores the cursor and shows the error box.
        if (!gravar_relatorio(caminho, linhas, &erro))
            throw platform::RuntimeError(75, erro);
        // Restored before the report is opened, so the wait cursor does not stay on while the
        // message below waits for an answer.
        unsetCursor();
        // The report may lie outside the program folder: when no program of
        // the desktop opens it, the operator is told where it is.
        if (!platform::gsub__abrir_arquivo_shell(this, caminho))
            platform::MsgBox(LoadResString(9580) + QDir::toNativeSeparators(caminho), platform::vbInformation,
                             windowTitle());
    } catch (const std::exception& e) {
        unsetCursor();
        platform::gsub__erro_padrao(QStringLiteral("ssc__gera_info_Click"), k_janela, e);
    }
}
