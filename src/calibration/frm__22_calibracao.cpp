/*
 * Runs the calibration window, whose three pages drive the module over one serial port, play its
 * tones and stimuli, and keep the adjustment table that goes to and from an AJUST file. Handlers
 * take their checks and byte blocks from the calibracao namespace and send them through
 * msc__fones. The hardware and fixed-tone pages first need the module in calibration mode, through
 * "Iniciar"; the adjustment page instead shows its frames after the serial number exchange. The
 * grid only mirrors tabela, which holds the texts and marks. Handlers that talk to the module
 * catch exceptions and show them through erro().
 */
#include "calibration/frm__22_calibracao.h"

#include "calibration/arquivos_servico.h"
#include "device/comunicacao_serial.h"
#include "device/link_check.h"
#include "device/module_protocol.h"
#include "platform/error_box.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "platform/window_size.h"
#include "support/program_version.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace calibracao;

namespace {

// Serves both as the window's object name and as the window named in its error boxes.
const QString kJanela = QStringLiteral("frm__22_calibracao");
const QString CRLF = QStringLiteral("\r\n");
// Blue stands for the left side, red for the right, and green for the B-71 and for frequencies;
// the same colours tie the fields to the columns of the grid.
const QColor kAzul(0, 0, 255);
const QColor kVermelho(255, 0, 0);
const QColor kVerde(0, 192, 0);
const QColor kPreto(0, 0, 0);

QString cor_css(const QColor& c)
{
    return QStringLiteral("color: rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

QColor cor_coluna(int coluna)
{
    // Column 5 must be tested first, as it is odd too and would otherwise come out blue. Of the
    // others, 1 and 3 are left columns and 2 and 4 right ones.
    return coluna == 5 ? kVerde : (coluna % 2 ? kAzul : kVermelho);
}

QPushButton* botao(const QString& legenda, const char* nome, QWidget* pai = nullptr)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a QDialog a push button is an auto-default button unless told otherwise, and Enter in
    // a field would then press one, possibly a button that sends a command to the module.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* campo(const QString& texto, const char* nome, int maximo = 0)
{
    auto* e = new QLineEdit(texto);
    e->setObjectName(QString::fromLatin1(nome));
    // A maximum of 0 leaves the field at Qt's own limit instead of setting a length of 0, which
    // would let nothing be typed.
    if (maximo)
        e->setMaxLength(maximo);
    return e;
}

QGroupBox* quadro(const QString& legenda, const char* nome)
{
    auto* g = new QGroupBox(legenda);
    // The name matters beyond styling: sub__status_controles_novo finds the fixed-tone page's
    // frames by it.
    g->setObjectName(QString::fromLatin1(nome));
    return g;
}

// Wraps a page so that a short screen scrolls it instead of clipping it.
QWidget* rolavel(QWidget* pagina)
{
    // ajusta_tamanho looks for this scroll area around each page to reach the page's wished size,
    // so a page added without it would not count there.
    auto* a = new QScrollArea;
    a->setWidgetResizable(true);
    a->setFrameShape(QFrame::NoFrame);
    a->setWidget(pagina);
    return a;
}

// These arrays are indexed by FoneAjuste, so their order is that of the enum. The field and button
// names also give the procedure names shown in error boxes, with "_Change" or "_Click" added.
const char* kNomesCampoAjuste[3] = {"txt__ajuste_db_tdh", "txt__ajuste_db_3a", "txt__ajuste_db_b71"};
const char* kNomesBarraAjuste[3] = {"vsc__tdh39", "vsc__3a", "vsc__b71"};
const char* kNomesTabelar[3] = {"cmd__tabelar_tdh", "cmd__tabelar_3a", "cmd__tabelar_b71"};
// coluna_tabela compares these exact texts; a changed spelling of the first two would send their
// values to the B-71 column.
const char* kFones[3] = {"TDH-39", "3A", "B-71"};

// A yes/no question whose default answer is "No".
bool confirma(const QString& pergunta)
{
    return platform::MsgBox(pergunta, platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2) ==
           platform::vbYes;
}

} // namespace

frm__22_calibracao::frm__22_calibracao(QWidget* parent) : QDialog(parent)
{
    setObjectName(kJanela);
    setWindowTitle(QStringLiteral("Módulo de calibração e ajustes"));
    // No control box: the window closes through its "Sair" buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 0);
    sst__calibracao = new QTabWidget(this);
    sst__calibracao->setObjectName(QStringLiteral("sst__calibracao"));
    // The order of these calls fixes the page numbers used further down: 0 hardware, 1 fixed tone,
    // 2 adjustments.
    sst__calibracao->addTab(rolavel(monta_pagina_hardware()), QStringLiteral("Calibração Quendrali"));
    sst__calibracao->addTab(rolavel(monta_pagina_tom_fixo()), QStringLiteral("Calibração Terceirizada"));
    sst__calibracao->addTab(rolavel(monta_pagina_ajustes()), QStringLiteral("Ajustes Quorvel 2.2"));
    raiz->addWidget(sst__calibracao, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Three panels, filled in this order: serial number, firmware and program version. The first
    // two get their values later, from the module's replies.
    for (size_t i = 0; i < painel.size(); ++i) {
        painel[i] = new QLabel(StatusBar1);
        painel[i]->setObjectName(QStringLiteral("painel_%1").arg(i + 1));
        StatusBar1->addWidget(painel[i], 1);
    }
    raiz->addWidget(StatusBar1);
    // 11640 x 8925 twips as the starting size.
    resize(776, 595);
    // Called once here and again when the adjustment page shows its frames, since hidden frames
    // add nothing to the size a page asks for.
    ajusta_tamanho();

    // Form_Load
    try {
        // The steps below need the finished pages, as they touch controls of all three. An
        // exception among them is shown in an error box and the window still opens.
        cbo__canal->setCurrentIndex(0);
        // Index 2 is the item "20" of the 10-dB lists.
        cbo__direito_ajusta_atenuador->setCurrentIndex(2);
        cbo__esquerdo_ajusta_atenuador->setCurrentIndex(2);
        painel[0]->setText(QStringLiteral("Número de série: "));
        painel[1]->setText(QStringLiteral("Firmware: "));
        painel[2]->setText(QStringLiteral("Quorvel: ") + QString::number(VERSAO_MAIOR) + QLatin1Char('.') +
                           QString::number(VERSAO_MENOR) + QLatin1Char('.') + QString::number(VERSAO_REVISAO));
        // Both pages start locked. The two "Iniciar" and the two exit buttons are not among the
        // controls switched here, so the user can still begin or leave.
        sub__status_controles(false);
        sub__status_controles_novo(false);
        // Index 0 in both cases agrees with the options checked when the page was built: 94 dB SPL
        // and the left side. A tone started without touching those options uses these values.
        int_indice_intensidade_sonora = 0;
        int_indice_lateralidade = 0;
        // The hardware page is hidden for every user, yet its widgets exist, and shared routines
        // such as sub__status_controles go on setting them.
        sst__calibracao->setTabVisible(0, false);
        // With full access the window opens on the adjustment page and the fixed-tone page stays
        // available; without it the fixed-tone page is the one left visible.
        if (g_boo_calibracao_acesso_total) {
            sst__calibracao->setTabVisible(1, true);
            sst__calibracao->setTabVisible(2, true);
            sst__calibracao->setCurrentIndex(2);
        } else {
            sst__calibracao->setTabVisible(2, false);
            sst__calibracao->setTabVisible(1, true);
            sst__calibracao->setCurrentIndex(1);
        }
        // linha_tabela counts rows from 1 and the list from 0, hence the 1 taken off: "1000 Hz" is
        // row 3 and index 2. The change of index also runs cbo__sinal_Click, which sets the
        // stimulus buttons for a tone.
        cbo__sinal->setCurrentIndex(linha_tabela(QStringLiteral("1000 Hz")) - 1);
        for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 5; ++c)
                mostra_celula(r, c);
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Load"), e);
    }
}

// Clearing the flag means that a later window shows the adjustment page only if full access has
// been granted anew.
frm__22_calibracao::~frm__22_calibracao()
{
    // Form_Unload. The port goes with the window: a later window, or the
    // acquisition, finds it free.
    g_boo_calibracao_acesso_total = 0;
    gfun__porta_comunicacao_serial_fechar(msc__fones);
}

void frm__22_calibracao::ajusta_tamanho()
{
    // Grown to what the pages wish where the screen has room; on a smaller
    // screen the pages scroll instead.
    QSize tamanho = size();
    // The size starts from the present one and can only grow, through expandedTo. Hidden tabs are
    // counted as well, and the 40 by 100 added leaves room around the page for what surrounds it
    // in the window.
    for (int i = 0; i < sst__calibracao->count(); ++i)
        if (auto* a = qobject_cast<QScrollArea*>(sst__calibracao->widget(i)))
            tamanho = tamanho.expandedTo(a->widget()->sizeHint() + QSize(40, 100));
    // Centred on the screen, as the window opens.
    platform::fit_to_screen(this, tamanho);
}

void frm__22_calibracao::erro(const QString& procedimento, const std::exception& e)
{
    // A platform::RuntimeError keeps its own number and description. Another exception has no such
    // number, so it is shown as -1 with the text of what().
    const auto* re = dynamic_cast<const platform::RuntimeError*>(&e);
    erro_servico(procedimento, kJanela, re ? re->number : -1, re ? re->description() : QString::fromLocal8Bit(e.what()));
}

void frm__22_calibracao::sair()
{
    // The flag goes up before accept(), so that a close event raised on the way out passes
    // closeEvent; with the two lines swapped such an event would be refused.
    fechando_ = true;
    accept();
}

void frm__22_calibracao::keyPressEvent(QKeyEvent* ev)
{
    // QDialog takes Escape as reject() and would close the window past its exit buttons, leaving
    // out what they do first.
    if (ev->key() == Qt::Key_Escape) {
        ev->ignore();
        return;
    }
    QDialog::keyPressEvent(ev);
}

void frm__22_calibracao::closeEvent(QCloseEvent* ev)
{
    // Closing by the system or a keyboard shortcut is refused until sair() has run.
    if (!fechando_) {
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

bool frm__22_calibracao::envia_bytes(const QByteArray& bytes, int* falhou)
{
    // A calibration-mode command goes out one byte per send.
    for (int i = 0; i < bytes.size(); ++i) {
        // The index of the failed byte goes to falhou, and the callers turn it into a message that
        // names the lost command or parameter. Bytes sent before it are not taken back. On success
        // falhou keeps its value, and it may be null.
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, bytes.mid(i, 1))) {
            if (falhou)
                *falhou = i;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- page 0

QWidget* frm__22_calibracao::monta_pagina_hardware()
{
    // Builds the page and its controls, sets their starting values and connects them at the end.
    // The page is made without a parent and handed to rolavel, whose scroll area takes ownership
    // of it. Nothing is sent to the module while building.
    auto* pag = new QWidget;
    pag->setObjectName(QStringLiteral("pagina_hardware"));
    auto* g = new QGridLayout(pag);
    // Most frames hold a left row over a right one, two controls each.
    const auto esquerdo_sobre_direito = [](QGroupBox* q, QWidget* e1, QWidget* e2, QWidget* d1, QWidget* d2) {
        // The lambda gives the frame a layout of its own, so it is used once per frame. The first
        // pair of widgets is the left side's and the second the right side's.
        auto* l = new QGridLayout(q);
        l->addWidget(e1, 0, 0);
        l->addWidget(e2, 0, 1);
        l->addWidget(d1, 1, 0);
        l->addWidget(d2, 1, 1);
    };
    // 1-dB attenuators.
    auto* b1 = quadro(QStringLiteral("Ajusta atenuador 1dB (0 a 80)"), "fra__borda_1");
    txt__esquerdo_ajusta_atenuador = campo(QStringLiteral("16"), "txt__esquerdo_ajusta_atenuador");
    txt__direito_ajusta_atenuador = campo(QStringLiteral("16"), "txt__direito_ajusta_atenuador");
    cmd__esquerdo_ajusta_atenuador = botao(QStringLiteral("Esquerdo"), "cmd__esquerdo_ajusta_atenuador");
    cmd__direito_ajusta_atenuador = botao(QStringLiteral("Direito"), "cmd__direito_ajusta_atenuador");
    esquerdo_sobre_direito(b1, txt__esquerdo_ajusta_atenuador, cmd__esquerdo_ajusta_atenuador,
                           txt__direito_ajusta_atenuador, cmd__direito_ajusta_atenuador);
    g->addWidget(b1, 0, 0);
    // 10-dB attenuators.
    auto* b2 = quadro(QStringLiteral("Ajusta atenuador 10dB (0 a 40)"), "fra__borda_2");
    // The items are read back as text by valor_10db, which knows "MUDO" by its exact spelling. The
    // constructor picks an item by position, so a new item in front would change the starting
    // attenuation.
    const QStringList itens = {"0", "10", "20", "30", "40", "MUDO"};
    cbo__esquerdo_ajusta_atenuador = new QComboBox;
    cbo__esquerdo_ajusta_atenuador->setObjectName(QStringLiteral("cbo__esquerdo_ajusta_atenuador"));
    cbo__direito_ajusta_atenuador = new QComboBox;
    cbo__direito_ajusta_atenuador->setObjectName(QStringLiteral("cbo__direito_ajusta_atenuador"));
    cbo__esquerdo_ajusta_atenuador->addItems(itens);
    cbo__direito_ajusta_atenuador->addItems(itens);
    cmd__esquerdo_ajusta_atenuador_10db = botao(QStringLiteral("Esquerdo"), "cmd__esquerdo_ajusta_atenuador_10db");
    cmd__direito_ajusta_atenuador_10db = botao(QStringLiteral("Direito"), "cmd__direito_ajusta_atenuador_10db");
    esquerdo_sobre_direito(b2, cbo__esquerdo_ajusta_atenuador, cmd__esquerdo_ajusta_atenuador_10db,
                           cbo__direito_ajusta_atenuador, cmd__direito_ajusta_atenuador_10db);
    g->addWidget(b2, 1, 0);
    // Resulting level.
    auto* b3 = quadro(QStringLiteral("Estimulo Resultante"), "fra__borda_3");
    auto* l3 = new QGridLayout(b3);
    QFont grande(QStringLiteral("Liberation Sans"), 20, QFont::Bold);
    lbl_valor_esq_db_spl = new QLabel(QStringLiteral("110"));
    lbl_valor_dir_db_spl = new QLabel(QStringLiteral("110"));
    lbl__valor_hz = new QLabel(QStringLiteral("1000"));
    lbl_valor_esq_db_spl->setObjectName(QStringLiteral("lbl_valor_esq_db_spl"));
    lbl_valor_dir_db_spl->setObjectName(QStringLiteral("lbl_valor_dir_db_spl"));
    lbl__valor_hz->setObjectName(QStringLiteral("lbl__valor_hz"));
    // The loop pairs the three labels with their colours: left, right and frequency.
    for (auto [l, c] : {std::pair{lbl_valor_esq_db_spl, kAzul}, std::pair{lbl_valor_dir_db_spl, kVermelho},
                        std::pair{lbl__valor_hz, kVerde}}) {
        l->setFont(grande);
        l->setStyleSheet(cor_css(c));
    }
    l3->addWidget(new QLabel(QStringLiteral("Esq")), 0, 0);
    l3->addWidget(lbl_valor_esq_db_spl, 0, 1);
    l3->addWidget(new QLabel(QStringLiteral("dB SPL")), 0, 2);
    l3->addWidget(new QLabel(QStringLiteral("Dir")), 1, 0);
    l3->addWidget(lbl_valor_dir_db_spl, 1, 1);
    l3->addWidget(new QLabel(QStringLiteral("dB SPL")), 1, 2);
    l3->addWidget(lbl__valor_hz, 2, 1);
    l3->addWidget(new QLabel(QStringLiteral("Hz")), 2, 2);
    g->addWidget(b3, 0, 1, 2, 1);
    // DACs.
    auto* b4 = quadro(QStringLiteral("Escreve nos DACs (0 a 4095)"), "fra__borda_4");
    txt__escreve_dac_esquerdo = campo(QStringLiteral("2048"), "txt__escreve_dac_esquerdo");
    txt__escreve_dac_direito = campo(QStringLiteral("2048"), "txt__escreve_dac_direito");
    cmd__escreve_dac_esquerdo = botao(QStringLiteral("Esquerdo"), "cmd__escreve_dac_esquerdo");
    cmd__escreve_dac_direito = botao(QStringLiteral("Direito"), "cmd__escreve_dac_direito");
    esquerdo_sobre_direito(b4, txt__escreve_dac_esquerdo, cmd__escreve_dac_esquerdo, txt__escreve_dac_direito,
                           cmd__escreve_dac_direito);
    g->addWidget(b4, 2, 0);
    // Temperatures.
    auto* b5 = quadro(QStringLiteral("Lê temperatura (ºC)"), "fra__borda_5");
    cmd__le_temperatura_esquerdo = botao(QStringLiteral("Esquerdo"), "cmd__le_temperatura_esquerdo");
    cmd__le_temperatura_direito = botao(QStringLiteral("Direito"), "cmd__le_temperatura_direito");
    txt__le_temperatura_esquerdo = campo(QStringLiteral("0"), "txt__le_temperatura_esquerdo");
    txt__le_temperatura_direito = campo(QStringLiteral("0"), "txt__le_temperatura_direito");
    // Read-only rather than disabled: the two boxes show the module's replies, and
    // sub__status_controles still switches them on and off with the other fields.
    txt__le_temperatura_esquerdo->setReadOnly(true);
    txt__le_temperatura_direito->setReadOnly(true);
    esquerdo_sobre_direito(b5, cmd__le_temperatura_esquerdo, txt__le_temperatura_esquerdo,
                           cmd__le_temperatura_direito, txt__le_temperatura_direito);
    g->addWidget(b5, 2, 1);
    // Sine.
    auto* b6 = quadro(QStringLiteral("Gera seno contínuo"), "fra__borda_6");
    auto* l6 = new QGridLayout(b6);
    // Fifteen fixed frequencies and, as the sixteenth button, "Outra:", which stands for the
    // number typed below. That last one gets no Tag; the handlers know it by its index, 15.
    static const int freqs[15] = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 3150, 4000, 5000, 6000, 6300, 7000, 8000};
    for (int i = 0; i < 16; ++i) {
        auto* o = new QRadioButton(i < 15 ? QString::number(freqs[i]) + QStringLiteral(" Hz") : QStringLiteral("Outra:"));
        o->setObjectName(QStringLiteral("opt__gera_seno_continuo_%1").arg(i));
        if (i < 15)
            o->setProperty("Tag", freqs[i]);
        opt__gera_seno_continuo[size_t(i)] = o;
        l6->addWidget(o, i / 4, i % 4);
        // The clicked signal comes from the user and not from setChecked, so checking option 4
        // below runs no handler. The label lbl__valor_hz already starts with the matching 1000.
        connect(o, &QRadioButton::clicked, this, [this, i] { opt__gera_seno_continuo_Click(i); });
    }
    opt__gera_seno_continuo[4]->setChecked(true);
    txt__seno_outro_valor = campo(QStringLiteral("0"), "txt__seno_outro_valor");
    l6->addWidget(txt__seno_outro_valor, 4, 0);
    auto* lbl__canal = new QLabel(QStringLiteral("Canal"));
    lbl__canal->setObjectName(QStringLiteral("lbl__canal"));
    cbo__canal = new QComboBox;
    cbo__canal->setObjectName(QStringLiteral("cbo__canal"));
    // The first letter of the chosen item goes to the module as the channel, "E" or "D", so these
    // texts are part of the protocol as well as of the display.
    cbo__canal->addItems({QStringLiteral("Esquerdo"), QStringLiteral("Direito")});
    l6->addWidget(lbl__canal, 4, 1);
    l6->addWidget(cbo__canal, 4, 2);
    cmd__inicia_seno = botao(QStringLiteral("Inicia seno"), "cmd__inicia_seno");
    cmd__termina_seno = botao(QStringLiteral("Termina seno"), "cmd__termina_seno");
    l6->addWidget(cmd__inicia_seno, 5, 0, 1, 2);
    l6->addWidget(cmd__termina_seno, 5, 2, 1, 2);
    g->addWidget(b6, 3, 0, 1, 2);
    // The rest.
    auto* b9 = quadro(QString(), "fra__borda_9");
    auto* l9 = new QGridLayout(b9);
    cmd__le_retorno_paciente = botao(QStringLiteral("Lê retorno do paciente"), "cmd__le_retorno_paciente");
    txt__retorno_paciente = campo(QString(), "txt__retorno_paciente");
    txt__retorno_paciente->setReadOnly(true);
    cmd__dispara_estimulo = botao(QStringLiteral("Dispara estímulo"), "cmd__dispara_estimulo");
    cmd__desliga_rele_saida = botao(QStringLiteral("Desliga rele saída"), "cmd__desliga_rele_saida");
    // The Tag remembers which way the next click switches: "0" while the button offers to turn the
    // relay off, "1" while it offers to turn it on.
    cmd__desliga_rele_saida->setProperty("Tag", QStringLiteral("0"));
    cmd__iniciar = botao(QStringLiteral("Iniciar"), "cmd__iniciar");
    cmd__sair = botao(QStringLiteral("Sair"), "cmd__sair");
    l9->addWidget(cmd__le_retorno_paciente, 0, 0);
    l9->addWidget(txt__retorno_paciente, 0, 1);
    l9->addWidget(cmd__dispara_estimulo, 1, 0);
    l9->addWidget(cmd__desliga_rele_saida, 1, 1);
    l9->addWidget(cmd__iniciar, 2, 0);
    l9->addWidget(cmd__sair, 2, 1);
    g->addWidget(b9, 4, 0, 1, 2);

    // These five fields share the key rules at the end of the KeyPress branch in eventFilter:
    // digits, Backspace, and Enter to move on.
    for (QLineEdit* e : {txt__esquerdo_ajusta_atenuador, txt__direito_ajusta_atenuador, txt__escreve_dac_esquerdo,
                         txt__escreve_dac_direito, txt__seno_outro_valor})
        e->installEventFilter(this);
    connect(cmd__iniciar, &QPushButton::clicked, this, &frm__22_calibracao::cmd__iniciar_Click);
    connect(cmd__sair, &QPushButton::clicked, this, &frm__22_calibracao::cmd__sair_Click);
    // One handler serves both sides: 0 is left and 1 is right, here and for the other paired
    // buttons.
    connect(cmd__esquerdo_ajusta_atenuador, &QPushButton::clicked, this, [this] { cmd__ajusta_atenuador_Click(0); });
    connect(cmd__direito_ajusta_atenuador, &QPushButton::clicked, this, [this] { cmd__ajusta_atenuador_Click(1); });
    connect(cmd__esquerdo_ajusta_atenuador_10db, &QPushButton::clicked, this,
            [this] { cmd__ajusta_atenuador_10db_Click(0); });
    connect(cmd__direito_ajusta_atenuador_10db, &QPushButton::clicked, this,
            [this] { cmd__ajusta_atenuador_10db_Click(1); });
    connect(cmd__escreve_dac_esquerdo, &QPushButton::clicked, this, [this] { cmd__escreve_dac_Click(0); });
    connect(cmd__escreve_dac_direito, &QPushButton::clicked, this, [this] { cmd__escreve_dac_Click(1); });
    connect(cmd__inicia_seno, &QPushButton::clicked, this, &frm__22_calibracao::cmd__inicia_seno_Click);
    connect(cmd__termina_seno, &QPushButton::clicked, this, &frm__22_calibracao::cmd__termina_seno_Click);
    connect(cmd__le_temperatura_esquerdo, &QPushButton::clicked, this, [this] { cmd__le_temperatura_Click(0); });
    connect(cmd__le_temperatura_direito, &QPushButton::clicked, this, [this] { cmd__le_temperatura_Click(1); });
    connect(cmd__le_retorno_paciente, &QPushButton::clicked, this, &frm__22_calibracao::cmd__le_retorno_paciente_Click);
    connect(cmd__dispara_estimulo, &QPushButton::clicked, this, &frm__22_calibracao::cmd__dispara_estimulo_Click);
    connect(cmd__desliga_rele_saida, &QPushButton::clicked, this, &frm__22_calibracao::cmd__desliga_rele_saida_Click);
    return pag;
}

void frm__22_calibracao::sub__status_controles(bool e)
{
    try {
        // Fields also get a grey background while off, as a sign that the page is locked. Clearing
        // the style sheet gives them back their normal look.
        for (QLineEdit* t : {txt__esquerdo_ajusta_atenuador, txt__direito_ajusta_atenuador, txt__escreve_dac_esquerdo,
                             txt__escreve_dac_direito, txt__le_temperatura_esquerdo, txt__le_temperatura_direito,
                             txt__seno_outro_valor, txt__retorno_paciente}) {
            t->setEnabled(e);
            t->setStyleSheet(e ? QString() : QStringLiteral("background-color: rgb(224,224,224);"));
        }
        // Besides the start of the window, failed exchanges call this with false to lock the page.
        // "Iniciar" and "Sair" are missing from the list on purpose of use: their state follows
        // the calibration mode and the running tone, set by the handlers.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 cmd__esquerdo_ajusta_atenuador, cmd__direito_ajusta_atenuador, cmd__esquerdo_ajusta_atenuador_10db,
                 cmd__direito_ajusta_atenuador_10db, cmd__escreve_dac_esquerdo, cmd__escreve_dac_direito,
                 cmd__le_temperatura_esquerdo, cmd__le_temperatura_direito, cmd__inicia_seno, cmd__termina_seno,
                 cmd__le_retorno_paciente, cmd__dispara_estimulo, cmd__desliga_rele_saida,
                 cbo__esquerdo_ajusta_atenuador, cbo__direito_ajusta_atenuador, cbo__canal, lbl_valor_esq_db_spl,
                 lbl_valor_dir_db_spl, lbl__valor_hz})
            w->setEnabled(e);
        for (QRadioButton* o : opt__gera_seno_continuo)
            o->setEnabled(e);
    } catch (const std::exception& ex) {
        erro(QStringLiteral("sub__status_controles"), ex);
    }
}

bool frm__22_calibracao::entra_modo_calibracao(bool pagina_hardware)
{
    // Cleared first, so that a start that breaks off leaves it false and sai_do_modo_calibracao
    // does not send the command to quit a mode that was not reached.
    boo_modo_calibracao = false;
    const bool ligado = pagina_hardware ? gfun__rotinas_comunicao_serial_basicas(msc__fones, tmr__fones)
                                        : gfun__rotinas_comunicao_serial_basicas(msc__fones, tmr__fones, false);
    if (!ligado) {
        sub__status_controles(false);
        platform::MsgBox(pagina_hardware
                             ? platform::LoadResString(30634)
                             : platform::LoadResString(30672),
                         platform::vbCritical);
        return false;
    }
    // Locks the hardware controls, tells the reason and gives back false, so that a failed step
    // can end the function in one return.
    const auto falha = [this](const QString& m) {
        sub__status_controles(false);
        platform::MsgBox(m, platform::vbCritical);
        return false;
    };
    const QString desligue = QChar(13) + platform::LoadResString(30635);
    // The order of the exchange is status, serial number, firmware, calibration mode. The mode
    // command comes last because the module must first report a status that allows it.
    if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_S_status_modulo)))
        return falha(platform::LoadResString(30636));
    const QByteArray s = gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 600, 1);
    // "O" and "C" have messages of their own, and anything that is not "L", an empty reply after
    // the 600 wait included, falls to the third. In these cases the function ends before the
    // serial number is asked for.
    if (s == "O") {
        platform::MsgBox(platform::LoadResString(30637) + desligue, platform::vbInformation);
        return false;
    }
    if (s == "C") {
        platform::MsgBox(platform::LoadResString(30638), platform::vbInformation);
        return false;
    }
    if (s != "L") {
        platform::MsgBox(platform::LoadResString(30639) + desligue,
                         platform::vbInformation);
        return false;
    }
    if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_N_numero_serie)))
        return falha(platform::LoadResString(30640));
    // Up to 11 characters are awaited, and what arrives goes straight to the panel; a short reply
    // shows as it is and does not stop the start.
    painel[0]->setText(QStringLiteral("Número de série: ") +
                       QString::fromLatin1(gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 5000, 11)));
    if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_V_versao_firmware)))
        return falha(platform::LoadResString(30640));
    // The reply is 44 characters long and the version sits in the four from index 31 on. With a
    // shorter reply mid() gives what there is, down to an empty text.
    painel[1]->setText(QStringLiteral("Firmware: ") + QString::fromLatin1(gfun__porta_comunicacao_serial_receber(
                                                          msc__fones, tmr__fones, 10000, 44)
                                                                              .mid(31, 4)));
    if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_L_modo_calibracao)))
        return falha(platform::LoadResString(30641));
    // The send alone does not prove that the mode was entered; the module must answer "L".
    // boo_modo_calibracao is still false here and is set by the caller.
    if (gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 5000, 1) != "L")
        return falha(platform::LoadResString(30642));
    return true;
}

void frm__22_calibracao::cmd__iniciar_Click()
{
    // The record names the page's own two buttons and says which page it is, so both pages share
    // one start routine; the text is the procedure an error box would name.
    inicia_modo_calibracao({cmd__iniciar, cmd__sair, true}, QStringLiteral("cmd__iniciar_Click"));
}

// "Iniciar" of either page: the module goes into calibration mode, the
// hardware page then sends the attenuations it shows, and the page's
// controls come to life.
void frm__22_calibracao::inicia_modo_calibracao(const BotoesPagina& p, const QString& procedimento)
{
    try {
        if (!entra_modo_calibracao(p.hardware))
            return;
        // The two handlers per side send the same values as a click would, left side first, and
        // refresh the resulting level. The module thus begins with the attenuations that the page
        // displays.
        if (p.hardware) {
            cmd__ajusta_atenuador_Click(0);
            cmd__ajusta_atenuador_10db_Click(0);
            cmd__ajusta_atenuador_Click(1);
            cmd__ajusta_atenuador_10db_Click(1);
        }
        // From here on leaving the window sends the command that quits the mode.
        boo_modo_calibracao = true;
        p.iniciar->setEnabled(false);
        p.sair->setEnabled(true);
        if (p.hardware) {
            sub__status_controles(true);
        } else {
            // Only the start of a tone is enabled; the button that ends it waits until one has
            // been sent.
            cmd__inicia_seno_novo->setEnabled(true);
            sub__status_controles_novo(true);
        }
    } catch (const std::exception& e) {
        erro(procedimento, e);
    }
}

void frm__22_calibracao::cmd__sair_Click()
{
    sai_do_modo_calibracao(QStringLiteral("cmd__sair_Click"));
}

// Both pages leave the same way: the module is told to quit the mode it was
// put in, and the user to power-cycle it; the window closes even on an error.
void frm__22_calibracao::sai_do_modo_calibracao(const QString& procedimento)
{
    try {
        platform::MsgBox(platform::LoadResString(30643),
                         platform::vbInformation);
        // The command is skipped when the mode was not entered. Whether the send worked is not
        // looked at, because the user has just been shown the message and the window closes either
        // way.
        if (boo_modo_calibracao)
            gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_B_sai_modo_calibracao));
    } catch (const std::exception& e) {
        erro(procedimento, e);
    }
    // Outside the try block, so that an exception above does not keep the window open.
    sair();
}

void frm__22_calibracao::cmd__ajusta_atenuador_Click(int lado)
{
    const QString proc = lado == 0 ? QStringLiteral("cmd__esquerdo_ajusta_atenuador_Click")
                                   : QStringLiteral("cmd__direito_ajusta_atenuador_Click");
    QPushButton* b = lado == 0 ? cmd__esquerdo_ajusta_atenuador : cmd__direito_ajusta_atenuador;
    try {
        const QString texto = (lado == 0 ? txt__esquerdo_ajusta_atenuador : txt__direito_ajusta_atenuador)->text();
        // An empty text, one that is no whole number, or a value outside 0 to 255 gives nothing
        // here, and the click ends in a message without a byte being sent.
        const std::optional<uint8_t> valor = parametro_byte(texto);
        if (lado == 0 && valor && *valor > 80) {
            platform::MsgBox(platform::LoadResString(30644), platform::vbOKOnly);
            return;
        }
        // Refused before the command byte, so no command goes out without its value.
        if (!valor) {
            platform::MsgBox(lado == 0 ? platform::LoadResString(30644)
                                       : platform::LoadResString(19107),
                             platform::vbOKOnly);
            return;
        }
        if (lado == 0)
            b->setEnabled(false);
        // Two bytes go out, so the index that comes back is 0 for the command or 1 for the value,
        // and the message is chosen by it.
        int falhou = -1;
        const uint8_t cmd = lado == 0 ? comando_D1_atenuador_1db_esquerdo : comando_D5_atenuador_1db_direito;
        if (!envia_bytes(QByteArray(1, char(cmd)) + char(*valor), &falhou)) {
            sub__status_controles(false);
            platform::MsgBox(falhou == 0 ? platform::LoadResString(30617)
                                         : platform::LoadResString(30618),
                             platform::vbCritical);
            return;
        }
        // The level is worked out again only after both bytes went out, so a failed send leaves
        // the old figure in the label.
        sub__calcula_SPL_final();
        if (lado == 0)
            b->setEnabled(true);
    } catch (const std::exception& e) {
        // The left button was switched off before the send; without this it would stay off after
        // an exception.
        if (lado == 0)
            b->setEnabled(true);
        erro(proc, e);
    }
}

void frm__22_calibracao::cmd__ajusta_atenuador_10db_Click(int lado)
{
    try {
        // "MUDO" becomes 255, which still fits the single byte sent after the command; the other
        // items go out as their own number.
        const int v = valor_10db((lado == 0 ? cbo__esquerdo_ajusta_atenuador : cbo__direito_ajusta_atenuador)->currentText());
        const uint8_t cmd = lado == 0 ? comando_E2_atenuador_10db_esquerdo : comando_E6_atenuador_10db_direito;
        int falhou = -1;
        if (!envia_bytes(QByteArray(1, char(cmd)) + char(v), &falhou)) {
            sub__status_controles(false);
            platform::MsgBox(falhou == 0 ? platform::LoadResString(30615)
                                         : platform::LoadResString(30616),
                             platform::vbCritical);
            return;
        }
        // Both attenuators of a side enter the level, so this handler refreshes it as the 1-dB one
        // does. With 16 and "30" the label shows 84.
        sub__calcula_SPL_final();
    } catch (const std::exception& e) {
        erro(lado == 0 ? QStringLiteral("cmd__esquerdo_ajusta_atenuador_10db_Click")
                       : QStringLiteral("cmd__direito_ajusta_atenuador_10db_Click"),
             e);
    }
}

void frm__22_calibracao::cmd__escreve_dac_Click(int lado)
{
    const QString prefixo = lado == 0 ? platform::LoadResString(30645) : platform::LoadResString(30646);
    try {
        // The text is checked and turned into its two bytes before the command goes out. For 2048
        // they are 0 and 8, the low byte first.
        const auto p = parametros_dac((lado == 0 ? txt__escreve_dac_esquerdo : txt__escreve_dac_direito)->text());
        if (!p) {
            sub__status_controles(false);
            platform::MsgBox(prefixo + platform::LoadResString(30647), platform::vbCritical);
            return;
        }
        const uint8_t cmd = lado == 0 ? comando_D9_dac_esquerdo : comando_DD_dac_direito;
        int falhou = -1;
        if (!envia_bytes(QByteArray(1, char(cmd)) + *p, &falhou)) {
            // The command and the two halves of the value make three bytes, so the failed index
            // runs from 0 to 2 and fits this array. A longer parameter would need more words here.
            static const char* posicoes[3] = {"primeiro", "segundo", "terceiro"};
            sub__status_controles(false);
            platform::MsgBox(prefixo + platform::LoadResString(30648) + QString::fromLatin1(posicoes[falhou]) +
                                 platform::LoadResString(30649),
                             platform::vbCritical);
        }
    } catch (const std::exception& e) {
        erro(lado == 0 ? QStringLiteral("cmd__escreve_dac_esquerdo_Click") : QStringLiteral("cmd__escreve_dac_direito_Click"),
             e);
    }
}

void frm__22_calibracao::habilita_seno_hardware(bool h)
{
    // Switches what must rest while a sine plays. "Sair" is in the list, so the window is not left
    // with the tone on, while the two sine buttons are not: their callers set them the opposite
    // way round.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmd__esquerdo_ajusta_atenuador, cmd__direito_ajusta_atenuador, cbo__esquerdo_ajusta_atenuador,
             cbo__direito_ajusta_atenuador, cmd__esquerdo_ajusta_atenuador_10db, cmd__direito_ajusta_atenuador_10db,
             cmd__escreve_dac_esquerdo, cmd__escreve_dac_direito, cmd__le_temperatura_esquerdo,
             cmd__le_temperatura_direito, cbo__canal, cmd__le_retorno_paciente, cmd__dispara_estimulo,
             cmd__desliga_rele_saida, cmd__sair})
        w->setEnabled(h);
}

void frm__22_calibracao::cmd__inicia_seno_Click()
{
    try {
        // Starts at "Outra:", so the typed number is also what counts should no option be checked.
        int indice = 15;
        for (int i = 0; i < 16; ++i)
            if (opt__gera_seno_continuo[size_t(i)]->isChecked()) {
                indice = i;
                break;
            }
        // Fixed frequencies come from the button's Tag rather than from its text, which carries
        // the unit.
        const QString f = indice == 15 ? txt__seno_outro_valor->text()
                                       : opt__gera_seno_continuo[size_t(indice)]->property("Tag").toString();
        // The channel is the item's first letter, "E" for "Esquerdo" and "D" for "Direito"; an
        // empty list counts as left.
        const char canal = cbo__canal->currentText().isEmpty() ? 'E' : cbo__canal->currentText().at(0).toLatin1();
        // A text that is no number, or a frequency too high for the word, ends here with nothing
        // sent and the controls as they were.
        const auto p = parametros_seno_calibracao(f, canal);
        if (!p) {
            platform::MsgBox(platform::LoadResString(19108), platform::vbCritical);
            return;
        }
        int falhou = -1;
        if (!envia_bytes(QByteArray(1, char(comando_EA_inicia_seno)) + *p, &falhou)) {
            sub__status_controles(false);
            // Index 0 is the command byte and 1 the first parameter; the remaining parameters
            // share the third message.
            platform::MsgBox(falhou == 0   ? platform::LoadResString(30619)
                             : falhou == 1 ? platform::LoadResString(30620)
                                           : platform::LoadResString(30621),
                             platform::vbCritical);
            return;
        }
        // Reached once every byte went out: the tone is taken as playing, so ending it is the one
        // sine action left, and the other controls and "Iniciar" are locked.
        cmd__inicia_seno->setEnabled(false);
        cmd__termina_seno->setEnabled(true);
        habilita_seno_hardware(false);
        cmd__iniciar->setEnabled(false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__inicia_seno_Click"), e);
    }
}

// Both pages end their tone with "F"; a failure is told, and each page
// decides what stays at hand.
bool frm__22_calibracao::finaliza_seno()
{
    // One byte without parameters, and no answer is read. The caller puts its buttons back after
    // true; after false the tone must be taken as still playing.
    if (gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_F_finaliza)))
        return true;
    platform::MsgBox(platform::LoadResString(30650), platform::vbCritical);
    return false;
}

void frm__22_calibracao::cmd__termina_seno_Click()
{
    try {
        // After a failure the buttons stay as they are, with "Termina seno" enabled for another
        // try.
        if (!finaliza_seno())
            return;
        cmd__inicia_seno->setEnabled(true);
        cmd__termina_seno->setEnabled(false);
        habilita_seno_hardware(true);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__termina_seno_Click"), e);
    }
}

void frm__22_calibracao::cmd__le_temperatura_Click(int lado)
{
    const QString nome = lado == 0 ? QStringLiteral("Esquerdo") : QStringLiteral("Direito");
    try {
        // The result of this first receive is thrown away, so bytes it takes off the port are not
        // read as the temperature asked for next.
        gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 100, 0);
        const uint8_t cmd = lado == 0 ? comando_EE_temperatura_esquerdo : comando_F3_temperatura_direito;
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, char(cmd)))) {
            platform::MsgBox(platform::LoadResString(30651) + nome +
                                 platform::LoadResString(30652),
                             platform::vbCritical);
            return;
        }
        // The reply has two bytes, and the wait for them ends after 600.
        const QByteArray r = gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 600, 2);
        QLineEdit* caixa = lado == 0 ? txt__le_temperatura_esquerdo : txt__le_temperatura_direito;
        if (r.size() == 2) {
            caixa->setText(texto_temperatura(r));
        } else {
            // A missing or short reply puts "0" in the box, so that an earlier reading is not
            // taken for the present one; the message then names the side.
            caixa->setText(QStringLiteral("0"));
            platform::MsgBox(platform::LoadResString(30653) + nome +
                                 platform::LoadResString(30654),
                             platform::vbCritical);
        }
    } catch (const std::exception& e) {
        erro(lado == 0 ? QStringLiteral("cmd__le_temperatura_esquerdo_Click")
                       : QStringLiteral("cmd__le_temperatura_direito_Click"),
             e);
    }
}

void frm__22_calibracao::cmd__le_retorno_paciente_Click()
{
    try {
        // Read and thrown away before the command, as for the temperatures, since the reply is a
        // single byte and a leftover one would pass for it.
        gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 100, 0);
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, char(comando_FF_retorno_paciente)))) {
            platform::MsgBox(platform::LoadResString(30655), platform::vbCritical);
            return;
        }
        const QByteArray r = gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 600, 1);
        // Without this test the access to the first byte below would go past the end of an empty
        // array. The error is shown by the handler's own catch, and the box keeps its former text.
        if (r.isEmpty())
            throw platform::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        txt__retorno_paciente->setText(texto_retorno_paciente(static_cast<uint8_t>(r.at(0))));
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__le_retorno_paciente_Click"), e);
    }
}

void frm__22_calibracao::cmd__dispara_estimulo_Click()
{
    try {
        // A command of one byte whose answer, if there is one, is not read here. A failed send
        // locks the page.
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, char(comando_F7_dispara_estimulo)))) {
            sub__status_controles(false);
            platform::MsgBox(platform::LoadResString(30656), platform::vbCritical);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__dispara_estimulo_Click"), e);
    }
}

void frm__22_calibracao::cmd__desliga_rele_saida_Click()
{
    const QString falha = platform::LoadResString(30657);
    try {
        // The command and its value go out in two sends, and the value is chosen in between from
        // the button's Tag.
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, char(comando_FB_rele_saida)))) {
            sub__status_controles(false);
            platform::MsgBox(falha, platform::vbCritical);
            return;
        }
        char valor = 0;
        // With the Tag at "0" the value sent is 0 and the button turns into "Liga rele saída" with
        // the Tag "1"; the next click sends 255 and turns it back. The Tag is what decides, the
        // label is there for the user.
        if (cmd__desliga_rele_saida->property("Tag").toString() == QLatin1String("0")) {
            cmd__desliga_rele_saida->setText(QStringLiteral("Liga rele saída"));
            cmd__desliga_rele_saida->setProperty("Tag", QStringLiteral("1"));
            valor = 0;
        } else {
            cmd__desliga_rele_saida->setText(QStringLiteral("Desliga rele saída"));
            cmd__desliga_rele_saida->setProperty("Tag", QStringLiteral("0"));
            valor = char(255);
        }
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, valor))) {
            sub__status_controles(false);
            platform::MsgBox(falha, platform::vbCritical);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__desliga_rele_saida_Click"), e);
    }
}

void frm__22_calibracao::opt__gera_seno_continuo_Click(int i)
{
    // Option 15 shows the typed number as it is. The others show their own text without the unit,
    // so "3150 Hz" appears as "3150".
    if (i == 15)
        lbl__valor_hz->setText(txt__seno_outro_valor->text());
    else
        lbl__valor_hz->setText(opt__gera_seno_continuo[size_t(i)]->text().remove(QStringLiteral("Hz")).trimmed());
}

void frm__22_calibracao::sub__calcula_SPL_final()
{
    try {
        // A 1-dB text that is no whole number gives no level, and the label of that side keeps
        // what it shows. The two sides are worked out independently.
        if (const auto l = nivel_resultante(txt__esquerdo_ajusta_atenuador->text(),
                                            cbo__esquerdo_ajusta_atenuador->currentText()))
            lbl_valor_esq_db_spl->setText(*l);
        if (const auto l = nivel_resultante(txt__direito_ajusta_atenuador->text(),
                                            cbo__direito_ajusta_atenuador->currentText()))
            lbl_valor_dir_db_spl->setText(*l);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub__calcula_SPL_final"), e);
    }
}

// ---------------------------------------------------------------- page 1

QWidget* frm__22_calibracao::monta_pagina_tom_fixo()
{
    // Builds the option groups, the large result labels and the four buttons. The starting texts
    // of the labels repeat by hand what the checked options mean, since checking an option in code
    // does not run its handler.
    auto* pag = new QWidget;
    pag->setObjectName(QStringLiteral("pagina_tom_fixo"));
    auto* g = new QGridLayout(pag);
    QFont negrito = font();
    negrito.setBold(true);
    // Makes a framed group of options, stores the buttons in destino by their index and passes
    // that index to the given handler on a click. The array must have room for every text in
    // opcoes, and marcado is the option checked at the start.
    const auto grupo = [&](const QString& legenda, const char* nome, const QStringList& opcoes, auto& destino,
                           int marcado, auto acao) {
        auto* f = quadro(legenda, nome);
        f->setFont(negrito);
        auto* v = new QVBoxLayout(f);
        auto* bg = new QButtonGroup(f);
        for (int i = 0; i < opcoes.size(); ++i) {
            auto* o = new QRadioButton(opcoes[i]);
            // The frame's bold font would pass to the buttons inside it; giving them the window's
            // font keeps just the title bold.
            o->setFont(font());
            o->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(nome)).arg(i));
            bg->addButton(o, i);
            v->addWidget(o);
            destino[size_t(i)] = o;
            connect(o, &QRadioButton::clicked, this, [this, acao, i] { (this->*acao)(i); });
        }
        destino[size_t(marcado)]->setChecked(true);
        return f;
    };
    auto* f2 = grupo(QStringLiteral("Lateralidade"), "Frame2", {QStringLiteral("Esquerdo"), QStringLiteral("Direito")},
                     opt__lateralidade, 0, &frm__22_calibracao::opt__lateralidade_Click);
    opt__lateralidade[0]->setProperty("Tag", QStringLiteral("Esquerdo"));
    opt__lateralidade[1]->setProperty("Tag", QStringLiteral("Direito"));
    using Acao = void (frm__22_calibracao::*)(int);
    const Acao nada = nullptr;
    auto* f3 = quadro(QStringLiteral("Tipo de fone"), "Frame3");
    {
        // This group has no handler, because the transducer changes nothing on display. Its choice
        // is read when a tone is started, with index 0 for the TDH-39 and 1 for the 3A, as the
        // attenuation table expects.
        f3->setFont(negrito);
        auto* v = new QVBoxLayout(f3);
        auto* bg = new QButtonGroup(f3);
        const QStringList l = {QStringLiteral("Aéreo - TDH-39"), QStringLiteral("Inserção - 3A")};
        for (int i = 0; i < 2; ++i) {
            opt__tipo_fone[size_t(i)] = new QRadioButton(l[i]);
            opt__tipo_fone[size_t(i)]->setFont(font());
            opt__tipo_fone[size_t(i)]->setObjectName(QStringLiteral("opt__tipo_fone_%1").arg(i));
            bg->addButton(opt__tipo_fone[size_t(i)], i);
            v->addWidget(opt__tipo_fone[size_t(i)]);
        }
        opt__tipo_fone[0]->setChecked(true);
    }
    (void)nada;
    auto* f4 = grupo(QStringLiteral("Intensidade sonora"), "Frame4",
                     {QStringLiteral("94 db SPL"), QStringLiteral("104 db SPL"), QStringLiteral("114 db SPL")},
                     opt__intensidade_sonora, 0, &frm__22_calibracao::opt__intensidade_sonora_Click);
    auto* f5 = grupo(QStringLiteral("Frequência"), "Frame5",
                     {QStringLiteral("250 Hz"), QStringLiteral("500 Hz"), QStringLiteral("1000 Hz"),
                      QStringLiteral("2000 Hz"), QStringLiteral("4000 Hz")},
                     opt__frequencia, 2, &frm__22_calibracao::opt__frequencia_Click);
    // The Tag comes from the same list that bytes_tom_fixo sends from, so the frequency shown
    // after a click is the one that will play. The button texts above must keep that order.
    for (int i = 0; i < 5; ++i)
        opt__frequencia[size_t(i)]->setProperty("Tag", QString::number(FREQUENCIAS_TOM_FIXO[size_t(i)]));
    g->addWidget(f2, 0, 0);
    g->addWidget(f3, 0, 1);
    g->addWidget(f4, 1, 0);
    g->addWidget(f5, 1, 1);

    auto* f1 = quadro(QStringLiteral("Estímulo sonoro resultante"), "Frame1");
    f1->setFont(negrito);
    auto* l1 = new QGridLayout(f1);
    QFont grande(QStringLiteral("Liberation Sans"), 26, QFont::Bold);
    // Both helpers name their labels, and sub__status_controles_novo depends on those names to
    // find the ones that have no member.
    const auto valor = [&](const QString& t, const char* nome, const QColor& c) {
        auto* l = new QLabel(t);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(grande);
        l->setStyleSheet(cor_css(c));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    const auto rotulo = [&](const QString& t, const char* nome) {
        auto* l = new QLabel(t);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(font());
        return l;
    };
    // These texts match the options checked above: 94 dB SPL on the left, "RB" on the right, 1000
    // Hz.
    lbl__valor_fone_esquerdo = valor(QStringLiteral("94"), "lbl__valor_fone_esquerdo", kAzul);
    lbl__valor_fone_direito = valor(QStringLiteral("RB"), "lbl__valor_fone_direito", kVermelho);
    lbl__valor_frequencia = valor(QStringLiteral("1000"), "lbl__valor_frequencia", kVerde);
    // The unit stands under the side that carries the tone. Label6, under the right side,
    // therefore starts empty and gets its text when that side is chosen.
    Label3 = rotulo(QStringLiteral("dB SPL"), "Label3");
    Label6 = rotulo(QString(), "Label6");
    l1->addWidget(rotulo(QStringLiteral("Fone Esquerdo"), "Label2"), 0, 0);
    l1->addWidget(rotulo(QStringLiteral("Fone Direito"), "Label5"), 0, 1);
    l1->addWidget(rotulo(QStringLiteral("Frequência"), "Label8"), 0, 2);
    l1->addWidget(lbl__valor_fone_esquerdo, 1, 0);
    l1->addWidget(lbl__valor_fone_direito, 1, 1);
    l1->addWidget(lbl__valor_frequencia, 1, 2);
    l1->addWidget(Label3, 2, 0, Qt::AlignCenter);
    l1->addWidget(Label6, 2, 1, Qt::AlignCenter);
    l1->addWidget(rotulo(QStringLiteral("Hz"), "Label9"), 2, 2, Qt::AlignCenter);
    g->addWidget(f1, 2, 0, 1, 2);

    auto* botoes = new QHBoxLayout;
    cmd__iniciar_novo = botao(QStringLiteral("Iniciar"), "cmd__iniciar_novo");
    cmd__inicia_seno_novo = botao(QStringLiteral("Gera estímulo sonoro"), "cmd__inicia_seno_novo");
    cmd__termina_seno_novo = botao(QStringLiteral("Termina estímulo sonoro"), "cmd__termina_seno_novo");
    cmd__sair_novo = botao(QStringLiteral("Sair do Módulo de Calibração"), "cmd__sair_novo");
    for (QPushButton* b : {cmd__iniciar_novo, cmd__inicia_seno_novo, cmd__termina_seno_novo, cmd__sair_novo})
        botoes->addWidget(b);
    // Both wait for the module: the first until calibration mode is entered, the second until a
    // tone has been sent.
    cmd__inicia_seno_novo->setEnabled(false);
    cmd__termina_seno_novo->setEnabled(false);
    g->addLayout(botoes, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    connect(cmd__iniciar_novo, &QPushButton::clicked, this, &frm__22_calibracao::cmd__iniciar_novo_Click);
    connect(cmd__sair_novo, &QPushButton::clicked, this, &frm__22_calibracao::cmd__sair_novo_Click);
    connect(cmd__inicia_seno_novo, &QPushButton::clicked, this, &frm__22_calibracao::cmd__inicia_seno_novo_Click);
    connect(cmd__termina_seno_novo, &QPushButton::clicked, this, &frm__22_calibracao::cmd__termina_seno_novo_Click);
    return pag;
}

void frm__22_calibracao::sub__status_controles_novo(bool e)
{
    try {
        // Found by object name, so a label renamed where the page is built would silently stop
        // following the page's state.
        const QStringList nomes = {"Label2", "Label5", "Label8", "Label3", "Label6", "Label9"};
        for (const QString& n : nomes)
            if (QWidget* w = findChild<QWidget*>(n))
                w->setEnabled(e);
        for (QWidget* w : std::initializer_list<QWidget*>{lbl__valor_fone_esquerdo, lbl__valor_fone_direito,
                                                          lbl__valor_frequencia})
            w->setEnabled(e);
        for (QRadioButton* o : opt__lateralidade)
            o->setEnabled(e);
        for (QRadioButton* o : opt__tipo_fone)
            o->setEnabled(e);
        for (QRadioButton* o : opt__intensidade_sonora)
            o->setEnabled(e);
        for (QRadioButton* o : opt__frequencia)
            o->setEnabled(e);
        // Only the titles turn grey through the style sheet; the frames themselves stay enabled,
        // and the controls inside are switched one by one above. The page's four buttons are left
        // to the handlers.
        for (const char* f : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"})
            if (auto* q = findChild<QGroupBox*>(QString::fromLatin1(f)))
                q->setStyleSheet(e ? QString() : QStringLiteral("QGroupBox { color: rgb(192,192,192); }"));
    } catch (const std::exception& ex) {
        erro(QStringLiteral("sub__status_controles_novo"), ex);
    }
}

void frm__22_calibracao::cmd__iniciar_novo_Click()
{
    inicia_modo_calibracao({cmd__iniciar_novo, cmd__sair_novo, false}, QStringLiteral("cmd__iniciar_novo_Click"));
}

void frm__22_calibracao::cmd__sair_novo_Click()
{
    sai_do_modo_calibracao(QStringLiteral("cmd__sair_novo_Click"));
}

void frm__22_calibracao::cmd__inicia_seno_novo_Click()
{
    try {
        // Switched off before the first byte, so a second click cannot begin another send while
        // this one runs.
        cmd__inicia_seno_novo->setEnabled(false);
        const int fone = opt__tipo_fone[1]->isChecked() ? 1 : 0;
        // The options are in the order of FREQUENCIAS_TOM_FIXO, so the position of the checked one
        // is the index that bytes_tom_fixo takes.
        int f = 0;
        for (int i = 0; i < 5; ++i)
            if (opt__frequencia[size_t(i)]->isChecked()) {
                f = i;
                break;
            }
        int falhou = -1;
        // Side and level come from the indexes kept by the option handlers, transducer and
        // frequency from the buttons themselves. Twelve bytes go out, and the position of a failed
        // one picks the message.
        if (!envia_bytes(bytes_tom_fixo(int_indice_lateralidade, fone, int_indice_intensidade_sonora, f), &falhou)) {
            platform::MsgBox(mensagem_falha_tom_fixo(falhou), platform::vbCritical);
            return;
        }
        // With the tone playing it can be ended but the window not left, so that the exit does not
        // leave the sound on.
        cmd__termina_seno_novo->setEnabled(true);
        cmd__sair_novo->setEnabled(false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__inicia_seno_novo_Click"), e);
    }
}

void frm__22_calibracao::cmd__termina_seno_novo_Click()
{
    try {
        // Off during the send and on again if it fails or throws; after a success it stays off, as
        // there is no tone left to end.
        cmd__termina_seno_novo->setEnabled(false);
        if (!finaliza_seno()) {
            // The tone may still play: the end stays at hand, and so does the way out.
            cmd__termina_seno_novo->setEnabled(true);
            cmd__sair_novo->setEnabled(true);
            return;
        }
        cmd__inicia_seno_novo->setEnabled(true);
        cmd__sair_novo->setEnabled(true);
        sub__status_controles_novo(true);
    } catch (const std::exception& e) {
        cmd__termina_seno_novo->setEnabled(true);
        erro(QStringLiteral("cmd__termina_seno_novo_Click"), e);
    }
}

void frm__22_calibracao::opt__intensidade_sonora_Click(int i)
{
    // The index is kept for the next tone; a tone already playing is not changed by it.
    int_indice_intensidade_sonora = i;
    static const char* niveis[3] = {"94", "104", "114"};
    // Only the chosen side shows the level. The other label holds "RB" and must not be
    // overwritten.
    if (opt__lateralidade[0]->isChecked())
        lbl__valor_fone_esquerdo->setText(QString::fromLatin1(niveis[i]));
    if (opt__lateralidade[1]->isChecked())
        lbl__valor_fone_direito->setText(QString::fromLatin1(niveis[i]));
}

void frm__22_calibracao::opt__lateralidade_Click(int i)
{
    int_indice_lateralidade = i;
    // A click has already checked the new side when this runs, so repeating the intensity handler
    // writes the present level into that side's label. The branch below then puts "RB" into the
    // other one and moves the unit across.
    opt__intensidade_sonora_Click(int_indice_intensidade_sonora);
    if (i == 1) {
        lbl__valor_fone_esquerdo->setText(QStringLiteral("RB"));
        Label3->clear();
        Label6->setText(QStringLiteral("dB SPL"));
    } else {
        lbl__valor_fone_direito->setText(QStringLiteral("RB"));
        Label6->clear();
        Label3->setText(QStringLiteral("dB SPL"));
    }
}

void frm__22_calibracao::opt__frequencia_Click(int i)
{
    lbl__valor_frequencia->setText(opt__frequencia[size_t(i)]->property("Tag").toString());
}

// ---------------------------------------------------------------- page 2

QWidget* frm__22_calibracao::monta_pagina_ajustes()
{
    // Builds the adjustment page in the order of its frames, places them by the width of the
    // screen and connects them. Controls are made before an event that uses them can come, so
    // moving a setChecked or an addItems may run a handler too early.
    auto* pag = new QWidget;
    pag->setObjectName(QStringLiteral("pagina_ajustes"));
    auto* g = new QGridLayout(pag);
    g->setContentsMargins(4, 4, 4, 4);

    fra__num_serie = quadro(QStringLiteral("Nº de série:"), "fra__num_serie");
    auto* ln = new QHBoxLayout(fra__num_serie);
    cmd__ler_num_serie = botao(QStringLiteral("Ler nº série"), "cmd__ler_num_serie");
    txt__num_serie = campo(QString(), "txt__num_serie");
    txt__num_serie->setReadOnly(true);
    ln->addWidget(cmd__ler_num_serie);
    ln->addWidget(txt__num_serie);

    fra__identificacao_dos_fones = quadro(QStringLiteral("Identificação dos fones"), "fra__identificacao_dos_fones");
    auto* li = new QGridLayout(fra__identificacao_dos_fones);
    const QStringList rotulos = {"TDH-39 E:", "TDH-39 D:", "3A E:", "3A D:", "B-71:"};
    const char* nomes[5] = {"txt__tdh_esq", "txt__tdh_dir", "txt__3a_esq", "txt__3a_dir", "txt__b71"};
    // Pointers to the members let one loop create the five fields. The order is that of
    // num_serie_fones, and the handlers that save and load list the fields the same way.
    std::array<QLineEdit**, 5> campos = {&txt__tdh_esq, &txt__tdh_dir, &txt__3a_esq, &txt__3a_dir, &txt__b71};
    for (int i = 0; i < 5; ++i) {
        *campos[size_t(i)] = campo(QString(), nomes[i], 7);
        (*campos[size_t(i)])->setMinimumWidth((*campos[size_t(i)])->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        // Two pairs of label and field per row: field 3 goes to row 1, with its label in column 2
        // and itself in column 3.
        li->addWidget(new QLabel(rotulos[i]), i / 2, (i % 2) * 2);
        li->addWidget(*campos[size_t(i)], i / 2, (i % 2) * 2 + 1);
    }
    auto* nota = new QLabel(QStringLiteral("Preencher com zeros  fones que não forem ser usados."));
    nota->setWordWrap(true);
    li->addWidget(nota, 3, 0, 1, 4);

    fra__fone_a_ajustar = quadro(QStringLiteral("Fone a ajustar"), "fra__fone_a_ajustar");
    auto* lf = new QHBoxLayout(fra__fone_a_ajustar);
    auto* grupo_lado = new QButtonGroup(fra__fone_a_ajustar);
    opt__fone_ajustar[0] = new QRadioButton(QStringLiteral("Esquerdo"));
    opt__fone_ajustar[1] = new QRadioButton(QStringLiteral("Direito"));
    for (int i = 0; i < 2; ++i) {
        opt__fone_ajustar[size_t(i)]->setObjectName(QStringLiteral("opt__fone_ajustar_%1").arg(i));
        opt__fone_ajustar[size_t(i)]->setStyleSheet(cor_css(i == 0 ? kAzul : kVermelho));
        grupo_lado->addButton(opt__fone_ajustar[size_t(i)], i);
        lf->addWidget(opt__fone_ajustar[size_t(i)]);
        // The toggled signal comes for changes made in code too, which a click on the grid relies
        // on. It also comes from the button that goes off, and the test on the flag lets just the
        // one switched on act.
        connect(opt__fone_ajustar[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                opt__fone_ajustar_Click(i);
        });
    }

    fra__intensidade_nominal_quorvel = quadro(QStringLiteral("Intensidade nominal Quorvel"),
                                              "fra__intensidade_nominal_quorvel");
    auto* lin = new QGridLayout(fra__intensidade_nominal_quorvel);
    txt__intensidade_dB = campo(QStringLiteral("114"), "txt__intensidade_dB", 3);
    txt__intensidade_dB->setAlignment(Qt::AlignRight);
    vsc__db = new QScrollBar(Qt::Vertical);
    vsc__db->setObjectName(QStringLiteral("vsc__db"));
    // The same 0 to 130 that valida_intensidade leads the bar to, so an accepted value is not cut
    // by the bar.
    vsc__db->setRange(0, 130);
    vsc__db->setValue(114);
    vsc__db->setPageStep(1);
    lin->addWidget(txt__intensidade_dB, 0, 0);
    lin->addWidget(vsc__db, 0, 1, 3, 1);
    static const int presets[9] = {130, 104, 84, 124, 94, 80, 114, 90, 0};
    auto* grade = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        auto* b = botao(QString::number(presets[i]) + QStringLiteral(" dB"), "cmd__intensidade_db");
        b->setObjectName(QStringLiteral("cmd__intensidade_db_%1").arg(i));
        b->setProperty("Tag", presets[i]);
        cmd__intensidade_db[size_t(i)] = b;
        grade->addWidget(b, i / 3, i % 3);
        // The preset is captured by value, as the loop variable is gone when the click comes.
        // Setting the text already moves the bar through the validation; setting the bar to the
        // same value again changes nothing.
        connect(b, &QPushButton::clicked, this, [this, v = presets[i]] {
            txt__intensidade_dB->setText(QString::number(v));
            vsc__db->setValue(v);
        });
    }
    lin->addLayout(grade, 1, 0);

    fra__parametros_ajuste = quadro(QStringLiteral("Parâmetros de ajuste"), "fra__parametros_ajuste");
    auto* lp = new QGridLayout(fra__parametros_ajuste);
    auto* grupo_fone = new QButtonGroup(fra__parametros_ajuste);
    // Bars and checks take their limits from one source, faixa_ajuste, so a value that passes the
    // check also fits the bar.
    static const FaixaAjuste faixas[3] = {faixa_ajuste(FONE_TDH39), faixa_ajuste(FONE_3A), faixa_ajuste(FONE_B71)};
    for (int i = 0; i < 3; ++i) {
        opt__fone[size_t(i)] = new QRadioButton(QString::fromLatin1(kFones[i] == QLatin1String("3A") ? "3A" : kFones[i]));
        opt__fone[size_t(i)]->setObjectName(QStringLiteral("opt__fone_%1").arg(i));
        grupo_fone->addButton(opt__fone[size_t(i)], i);
        // Three characters are enough for the longest value of the ranges, such as "-15".
        txt__ajuste_db[size_t(i)] = campo(QStringLiteral("0"), kNomesCampoAjuste[i], 3);
        txt__ajuste_db[size_t(i)]->setAlignment(Qt::AlignRight);
        vsc__ajuste[size_t(i)] = new QScrollBar(Qt::Vertical);
        vsc__ajuste[size_t(i)]->setObjectName(QString::fromLatin1(kNomesBarraAjuste[i]));
        vsc__ajuste[size_t(i)]->setRange(faixas[i].minimo, faixas[i].maximo);
        vsc__ajuste[size_t(i)]->setValue(0);
        vsc__ajuste[size_t(i)]->setPageStep(1);
        cmd__tabelar[size_t(i)] = botao(QStringLiteral("Tabelar"), kNomesTabelar[i]);
        lp->addWidget(opt__fone[size_t(i)], 0, i);
        auto* linha = new QHBoxLayout;
        linha->addWidget(txt__ajuste_db[size_t(i)]);
        linha->addWidget(vsc__ajuste[size_t(i)]);
        lp->addLayout(linha, 1, i);
        lp->addWidget(cmd__tabelar[size_t(i)], 2, i);
        txt__ajuste_db[size_t(i)]->installEventFilter(this);
        connect(opt__fone[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                opt__fone_Click(i);
        });
        // Field and bar are tied both ways: a new text is checked and moves the bar, and a moved
        // bar writes its number into the field. The circle ends because Qt sends no signal when
        // the text or the value stays the same.
        connect(txt__ajuste_db[size_t(i)], &QLineEdit::textChanged, this, [this, i] { valida_campo_ajuste(i); });
        connect(vsc__ajuste[size_t(i)], &QScrollBar::valueChanged, this,
                [this, i](int v) { txt__ajuste_db[size_t(i)]->setText(QString::number(v)); });
        connect(cmd__tabelar[size_t(i)], &QPushButton::clicked, this, [this, i] { cmd__tabelar_Click(i); });
    }
    auto* lsinal = new QLabel(QStringLiteral("Sinal:"));
    cbo__sinal = new QComboBox;
    cbo__sinal->setObjectName(QStringLiteral("cbo__sinal"));
    cbo__sinal->addItems(itens_sinal());
    lp->addWidget(lsinal, 3, 0);
    lp->addWidget(cbo__sinal, 3, 1, 1, 2);
    txt__intensidade_dB->installEventFilter(this);
    connect(txt__intensidade_dB, &QLineEdit::textChanged, this, [this] { valida_campo_intensidade(); });
    connect(vsc__db, &QScrollBar::valueChanged, this, [this](int v) { txt__intensidade_dB->setText(QString::number(v)); });
    // Connected after the items were added: the first item added changes the index, and
    // cbo__sinal_Click would then reach for stimulus buttons that are made further down.
    connect(cbo__sinal, &QComboBox::currentIndexChanged, this, [this] { cbo__sinal_Click(); });

    fra__tabela_dos_valores_de_calibracao =
        quadro(QStringLiteral("Tabela dos valores de ajustes dB SPL"), "fra__tabela_dos_valores_de_calibracao");
    auto* lt = new QVBoxLayout(fra__tabela_dos_valores_de_calibracao);
    // One row and one column more than the ten by five table, for headings that are ordinary cells
    // because Qt's own headers are hidden. Grid positions are therefore one higher than those in
    // tabela.
    fgrid__tabela = new QTableWidget(11, 6);
    fgrid__tabela->setObjectName(QStringLiteral("fgrid__tabela"));
    fgrid__tabela->horizontalHeader()->hide();
    fgrid__tabela->verticalHeader()->hide();
    fgrid__tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgrid__tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    fgrid__tabela->setColumnWidth(0, 83);
    for (int c = 1; c <= 5; ++c)
        fgrid__tabela->setColumnWidth(c, 60);
    const QStringList cabecalho = {" ", " TDH E", " TDH D", " 3A E", " 3A D", " B-71"};
    for (int c = 0; c < 6; ++c) {
        auto* it = new QTableWidgetItem(cabecalho[c]);
        // Heading cells are enabled but not selectable. Clicks on them still arrive, which is why
        // the click handlers test for row or column 0.
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().button());
        if (c > 0)
            it->setForeground(cor_coluna(c));
        fgrid__tabela->setItem(0, c, it);
    }
    for (int r = 1; r <= 10; ++r) {
        // The row labels must follow the order of itens_sinal, since a click on row r chooses item
        // r - 1 of the signal list.
        auto* it = new QTableWidgetItem(g_rotulos_linhas_ajuste[size_t(r - 1)]);
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().button());
        fgrid__tabela->setItem(r, 0, it);
        for (int c = 1; c <= 5; ++c) {
            auto* d = new QTableWidgetItem(QStringLiteral("0"));
            d->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            fgrid__tabela->setItem(r, c, d);
        }
    }
    fgrid__tabela->resizeRowsToContents();
    // Tall enough for all eleven rows, so the grid itself needs no vertical scrolling; a short
    // screen scrolls the page.
    fgrid__tabela->setMinimumHeight(fgrid__tabela->rowHeight(0) * 11 + 4);
    fgrid__tabela->setMinimumWidth(83 + 5 * 60 + 4);
    lt->addWidget(fgrid__tabela);
    auto* obs = new QLabel(QStringLiteral("Obs: Um clique sobre a célula seleciona valor para edição. "
                                          "Duplo clique zera valor da célula."));
    obs->setWordWrap(true);
    lt->addWidget(obs);
    connect(fgrid__tabela, &QTableWidget::cellClicked, this, &frm__22_calibracao::fgrid__tabela_Click);
    connect(fgrid__tabela, &QTableWidget::cellDoubleClicked, this, &frm__22_calibracao::fgrid__tabela_DblClick);

    fra__botoes = quadro(QString(), "fra__botoes");
    auto* lb = new QGridLayout(fra__botoes);
    cmd__tom_continuo = botao(QStringLiteral("Gera tom contínuo"), "cmd__tom_continuo");
    cmd__gerar_tone_burst = botao(QStringLiteral("Gera tone burst"), "cmd__gerar_tone_burst");
    cmd__gerar_click = botao(QStringLiteral("Gerar Click"), "cmd__gerar_click");
    cmd__parar = botao(QStringLiteral("Parar"), "cmd__parar");
    cmd__limpar_tabela = botao(QStringLiteral("Limpar tabela"), "cmd__limpar_tabela");
    cmd__gerar_arquivo_calib = botao(QStringLiteral("Gerar arq. ajustes"), "cmd__gerar_arquivo_calib");
    cmd__ler_arq_calib = botao(QStringLiteral("Ler arq. ajustes"), "cmd__ler_arq_calib");
    cmd__sair_calib22 = botao(QStringLiteral("Sair"), "cmd__sair_calib22");
    int i = 0;
    for (QPushButton* b : {cmd__tom_continuo, cmd__gerar_tone_burst, cmd__gerar_click, cmd__parar, cmd__limpar_tabela,
                           cmd__gerar_arquivo_calib, cmd__ler_arq_calib, cmd__sair_calib22})
        lb->addWidget(b, i / 4, i % 4), ++i;
    // Nothing plays yet. From here on sub_controles sets this button opposite to the rest.
    cmd__parar->setEnabled(false);

    fra__data_calib = quadro(QStringLiteral("Data do ajuste:"), "fra__data_calib");
    auto* ld = new QHBoxLayout(fra__data_calib);
    meb__data_calib = new QLineEdit;
    meb__data_calib->setObjectName(QStringLiteral("meb__data_calib"));
    // The mask lets digits into eight places and shows "_" where one is missing. displayText()
    // includes those signs and text() leaves them out, so the save handler checks the displayed
    // form.
    meb__data_calib->setInputMask(QStringLiteral("99/99/9999;_"));
    cmd__data_hoje = botao(QStringLiteral("Data de hoje"), "cmd__data_hoje");
    ld->addWidget(meb__data_calib);
    ld->addWidget(cmd__data_hoje);
    cmd__sair2 = botao(QStringLiteral("Sair"), "cmd__sair2");

    // Three columns on a wide screen; on the 800 layout two, the table
    // beside the entry frames, so that the page scrolls only downwards.
    struct Lugar {
        QWidget* w;
        int linha, coluna, linhas, colunas;
    };
    // The choice is made once, while the page is built; a later change of screen does not
    // rearrange the frames.
    const bool estreita = platform::classe_tela(platform::largura_tela()) == 800;
    const std::vector<Lugar> lugares =
        estreita ? std::vector<Lugar>{{fra__num_serie, 0, 0, 1, 1},
                                      {fra__identificacao_dos_fones, 1, 0, 1, 1},
                                      {fra__fone_a_ajustar, 2, 0, 1, 1},
                                      {fra__parametros_ajuste, 3, 0, 1, 1},
                                      {fra__intensidade_nominal_quorvel, 0, 1, 2, 1},
                                      {fra__tabela_dos_valores_de_calibracao, 2, 1, 2, 1},
                                      {fra__botoes, 4, 0, 1, 2},
                                      {fra__data_calib, 5, 1, 1, 1},
                                      {cmd__sair2, 5, 0, 1, 1}}
                 : std::vector<Lugar>{{fra__num_serie, 0, 0, 1, 1},
                                      {fra__identificacao_dos_fones, 1, 0, 1, 1},
                                      {fra__fone_a_ajustar, 2, 0, 1, 1},
                                      {fra__intensidade_nominal_quorvel, 0, 1, 2, 1},
                                      {fra__parametros_ajuste, 2, 1, 1, 1},
                                      {fra__tabela_dos_valores_de_calibracao, 0, 2, 3, 1},
                                      {fra__botoes, 3, 0, 1, 2},
                                      {fra__data_calib, 3, 2, 1, 1},
                                      {cmd__sair2, 4, 0, 1, 1}};
    // With an alignment the exit button keeps its own width at the left of its cell, while the
    // frames, without one, fill theirs.
    for (const Lugar& l : lugares)
        g->addWidget(l.w, l.linha, l.coluna, l.linhas, l.colunas, l.w == cmd__sair2 ? Qt::AlignLeft : Qt::Alignment());
    // Row 6 lies below the last row of either layout and takes up the spare height, so the frames
    // stay together at the top.
    g->setRowStretch(6, 1);

    connect(cmd__ler_num_serie, &QPushButton::clicked, this, &frm__22_calibracao::cmd__ler_num_serie_Click);
    connect(cmd__tom_continuo, &QPushButton::clicked, this, [this] { cmd__estimulo_Click(TipoEstimulo::tom_continuo); });
    connect(cmd__gerar_tone_burst, &QPushButton::clicked, this, [this] { cmd__estimulo_Click(TipoEstimulo::tone_burst); });
    connect(cmd__gerar_click, &QPushButton::clicked, this, [this] { cmd__estimulo_Click(TipoEstimulo::click); });
    connect(cmd__parar, &QPushButton::clicked, this, &frm__22_calibracao::cmd__parar_Click);
    connect(cmd__limpar_tabela, &QPushButton::clicked, this, &frm__22_calibracao::cmd__limpar_tabela_Click);
    connect(cmd__gerar_arquivo_calib, &QPushButton::clicked, this, &frm__22_calibracao::cmd__gerar_arquivo_calib_Click);
    connect(cmd__ler_arq_calib, &QPushButton::clicked, this, &frm__22_calibracao::cmd__ler_arq_calib_Click);
    connect(cmd__data_hoje, &QPushButton::clicked, this, &frm__22_calibracao::cmd__data_hoje_Click);
    // These two exits go straight to sair(), without the message and the command that the other
    // pages' exits send first.
    connect(cmd__sair_calib22, &QPushButton::clicked, this, &frm__22_calibracao::sair);
    connect(cmd__sair2, &QPushButton::clicked, this, &frm__22_calibracao::sair);

    // Hidden until the module's serial number has been read.
    for (QGroupBox* f : {fra__identificacao_dos_fones, fra__fone_a_ajustar, fra__intensidade_nominal_quorvel,
                         fra__parametros_ajuste, fra__tabela_dos_valores_de_calibracao, fra__botoes, fra__data_calib})
        f->hide();
    // Checked this late because the handlers behind these options colour and hide the controls of
    // all three transducers, which must exist by then.
    opt__fone_ajustar[0]->setChecked(true);
    opt__fone[0]->setChecked(true);
    opt__fone_Click(0);
    return pag;
}

FoneAjuste frm__22_calibracao::fone_escolhido() const
{
    // With none of the first two checked the answer is the B-71, so a state without a choice also
    // counts as that.
    return opt__fone[0]->isChecked() ? FONE_TDH39 : opt__fone[1]->isChecked() ? FONE_3A : FONE_B71;
}

void frm__22_calibracao::cmd__ler_num_serie_Click()
{
    try {
        // Off while the exchange runs; each way out of this function has to switch it on again,
        // the failures and the exception included, or no further try would be possible.
        cmd__ler_num_serie->setEnabled(false);
        txt__num_serie->clear();
        setCursor(Qt::WaitCursor);
        // The cursor and the button are put back before the message box opens, so the user does
        // not face the box with a wait cursor.
        if (!gfun__rotinas_comunicao_serial_basicas(msc__fones, tmr__fones, false)) {
            unsetCursor();
            sub__status_controles(false);
            cmd__ler_num_serie->setEnabled(true);
            platform::MsgBox(platform::LoadResString(30672),
                             platform::vbCritical);
            return;
        }
        // Puts back the cursor and the button, locks the hardware controls and tells the reason.
        // It returns nothing, which lets the steps below leave the function with it in one
        // statement.
        const auto falha = [this](const QString& m) {
            unsetCursor();
            sub__status_controles(false);
            cmd__ler_num_serie->setEnabled(true);  // another try stays possible
            platform::MsgBox(m, platform::vbCritical);
        };
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_N_numero_serie)))
            return falha(platform::LoadResString(30636));
        const QString serie =
            QString::fromLatin1(gfun__porta_comunicacao_serial_receber(msc__fones, tmr__fones, 600, 11));
        // The number goes to the field and to the panel. The field's text is also used later, as
        // the file name proposed for saving and as the module's number written into the file.
        txt__num_serie->setText(serie);
        painel[0]->setText(QStringLiteral("Número de série: ") + serie);
        if (!gfun__porta_comunicacao_serial_enviar(msc__fones, QByteArray(1, comando_V_versao_firmware)))
            return falha(platform::LoadResString(30640));
        painel[1]->setText(QStringLiteral("Firmware: ") + QString::fromLatin1(gfun__porta_comunicacao_serial_receber(
                                                              msc__fones, tmr__fones, 10000, 44)
                                                                                  .mid(31, 4)));
        unsetCursor();
        cmd__ler_num_serie->setEnabled(true);
        // The frames appear after both commands could be sent. Until then the page offers little
        // more than this button and the lower exit, so no stimulus can be asked of a module that
        // has not been reached.
        for (QGroupBox* f : {fra__identificacao_dos_fones, fra__fone_a_ajustar, fra__intensidade_nominal_quorvel,
                             fra__parametros_ajuste, fra__tabela_dos_valores_de_calibracao, fra__botoes, fra__data_calib})
            f->show();
        cmd__tom_continuo->setEnabled(true);
        cmd__gerar_tone_burst->setEnabled(true);
        cmd__gerar_click->setEnabled(true);
        // Comes after the three lines that enable the stimulus buttons and has the last word: with
        // "Click" chosen, the two tone buttons go off again.
        cbo__sinal_Click();
        // The page now asks for more room, as its frames have just become visible.
        ajusta_tamanho();
    } catch (const std::exception& e) {
        cmd__ler_num_serie->setEnabled(true);
        unsetCursor();
        erro(QStringLiteral("cmd__ler_num_serie_Click"), e);
    }
}

void frm__22_calibracao::opt__fone_Click(int i)
{
    try {
        // The chosen transducer takes the colour of the chosen side, except the B-71, which has
        // one column for both and stays green.
        const QColor lado = opt__fone_ajustar[0]->isChecked() ? kAzul : kVermelho;
        for (int k = 0; k < 3; ++k) {
            const bool escolhido = k == i;
            const QColor cor = !escolhido ? kPreto : (k == FONE_B71 ? kVerde : lado);
            opt__fone[size_t(k)]->setStyleSheet(cor_css(cor));
            txt__ajuste_db[size_t(k)]->setStyleSheet(cor_css(escolhido ? cor : kPreto));
            // The three transducers each have a field, a bar and a button, and just the chosen set
            // is visible. Hidden fields keep their values and show them again when their
            // transducer is chosen.
            txt__ajuste_db[size_t(k)]->setVisible(escolhido);
            vsc__ajuste[size_t(k)]->setVisible(escolhido);
            cmd__tabelar[size_t(k)]->setVisible(escolhido);
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("opt__fone_Click"), e);
    }
}

void frm__22_calibracao::opt__fone_ajustar_Click(int)
{
    // A change of side alters only the colours, so the routine for the chosen transducer is simply
    // run again.
    opt__fone_Click(int(fone_escolhido()));
}

void frm__22_calibracao::valida_campo_ajuste(int i)
{
    // Runs on each change of the text and again when the focus leaves. The procedure name is made
    // from the field's name, so an error box tells the three fields apart.
    aplica_validacao(txt__ajuste_db[size_t(i)], vsc__ajuste[size_t(i)],
                     QString::fromLatin1(kNomesCampoAjuste[i]) + QStringLiteral("_Change"),
                     [i](const QString& texto) { return valida_ajuste(FoneAjuste(i), texto); });
}

void frm__22_calibracao::valida_campo_intensidade()
{
    aplica_validacao(txt__intensidade_dB, vsc__db, QStringLiteral("txt__intensidade_dB_Change"), valida_intensidade);
}

// A field and its scroll bar follow the verdict on the field's text.
void frm__22_calibracao::aplica_validacao(QLineEdit* e, QScrollBar* barra, const QString& procedimento,
                                          const std::function<ValidacaoCampo(const QString&)>& valida)
{
    try {
        // The check looks at the text alone; what the field and the bar do about it is decided
        // here.
        const ValidacaoCampo v = valida(e->text());
        switch (v.situacao) {
        case ValidacaoCampo::substituido:
            // Writing the "0" changes the text and so runs this whole routine again from within
            // setText. That second pass finds an accepted value and moves the bar to 0, so nothing
            // more is needed here.
            e->setText(v.texto);
            break;
        case ValidacaoCampo::fora_da_faixa:
            // The refused text stays in the field and the bar keeps its last good value; the focus
            // goes back so that the user can correct it.
            platform::MsgBox(v.mensagem, platform::vbInformation);
            e->setFocus();
            break;
        case ValidacaoCampo::invalido:
            // Caught by the catch below, so the user sees it as error 13 with the field's
            // procedure name.
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        case ValidacaoCampo::aceito:
            // The text is rewritten only when its form differs, as "007" does from "7"; rewriting
            // it for nothing would move the cursor while the user types.
            if (e->text() != v.texto)
                e->setText(v.texto);
            barra->setValue(v.valor);
            break;
        }
    } catch (const std::exception& ex) {
        erro(procedimento, ex);
    }
}

bool frm__22_calibracao::eventFilter(QObject* obj, QEvent* ev)
{
    auto* e = qobject_cast<QLineEdit*>(obj);
    if (!e)
        return QDialog::eventFilter(obj, ev);
    // Gives 0 to 2 for an adjustment field, which is also its FoneAjuste, and 3 for other fields.
    // The comparisons with 3 and 2 below rest on this.
    const int ajuste = int(std::find(txt__ajuste_db.begin(), txt__ajuste_db.end(), e) - txt__ajuste_db.begin());
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const QString t = k->text();
        // Keys without printable text, such as the arrows, Tab or Delete, go their normal way.
        // Backspace and Enter are let into the test because the rules below deal with them.
        const bool tecla_texto = !t.isEmpty() && (t.at(0).isPrint() || t.at(0) == QLatin1Char('\b') ||
                                                  t.at(0) == QLatin1Char('\r'));
        if (!tecla_texto)
            return QDialog::eventFilter(obj, ev);
        const QChar c = t.at(0);
        // Returning true swallows the key, so the rule's answer is negated. Enter is no accepted
        // key in these fields and is swallowed as well.
        if (ajuste < 3)
            return !tecla_aceita_ajuste(FoneAjuste(ajuste), e->text(), c);
        if (e == txt__intensidade_dB)
            return !tecla_aceita_intensidade(c);
        // The hardware page's number fields: Enter moves on, digits and Backspace only.
        if (c == QLatin1Char('\r')) {
            focusNextChild();
            return true;
        }
        return !tecla_aceita_intensidade(c);
    }
    // Only the TDH-39 and 3A fields take a minus. The text is tidied after the key has done its
    // work, when "1-5" can be seen whole and becomes "15".
    if (ev->type() == QEvent::KeyRelease && ajuste < 2) {
        const QString limpo = limpa_sinal_menos(e->text());
        if (limpo != e->text())
            e->setText(limpo);
    }
    if (ev->type() == QEvent::FocusOut) {
        // A message box taking the focus is no leaving of the field.
        const auto motivo = static_cast<QFocusEvent*>(ev)->reason();
        // Without this test the box that refuses a value would itself take the focus, run the
        // check again and open a further box.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            if (ajuste < 3)
                valida_campo_ajuste(ajuste);
            else if (e == txt__intensidade_dB)
                valida_campo_intensidade();
            else if (e == txt__seno_outro_valor)
                lbl__valor_hz->setText(e->text());
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void frm__22_calibracao::mostra_celula(int r, int c)
{
    // Takes grid positions, from 1, and reads the table one lower. The text and colour come from
    // tabela, so the table must be changed before this is called.
    QTableWidgetItem* it = fgrid__tabela->item(r, c);
    if (!it)
        return;
    it->setText(tabela.texto[size_t(r - 1)][size_t(c - 1)]);
    // A marked cell has the colour of its column. Clearing the role, rather than setting black,
    // gives an unmarked cell the colour of the palette.
    if (tabela.marcada[size_t(r - 1)][size_t(c - 1)])
        it->setForeground(cor_coluna(c));
    else
        it->setData(Qt::ForegroundRole, QVariant());
}

void frm__22_calibracao::cmd__tabelar_Click(int fone)
{
    const QString proc = QString::fromLatin1(kNomesTabelar[fone]) + QStringLiteral("_Click");
    // All three are off while the value is being entered, as sub_tabelar may stop at a question;
    // they come on again below, after an exception too.
    for (QPushButton* b : cmd__tabelar)
        b->setEnabled(false);
    try {
        const QString lado = opt__fone_ajustar[0]->isChecked() ? QStringLiteral("ESQ") : QStringLiteral("DIR");
        const QString valor = txt__ajuste_db[size_t(fone)]->text();
        // The TDH-39 text must read as a number before it goes to the table; otherwise a message
        // is shown and the table stays as it is.
        if (fone == FONE_TDH39 && !vb::IsNumeric(valor)) {
            platform::MsgBox(platform::LoadResString(30658), platform::vbOKOnly);
        } else {
            sub_tabelar(QString::fromLatin1(kFones[fone]), lado, cbo__sinal->currentText(), valor);
        }
    } catch (const std::exception& e) {
        erro(proc, e);
    }
    for (QPushButton* b : cmd__tabelar)
        b->setEnabled(true);
    // A button loses the focus when it is disabled, so it is given back to the one pressed and the
    // next value can be entered from the keyboard.
    cmd__tabelar[size_t(fone)]->setFocus();
}

// Grid rows and columns count from 1 past the headings; the table's from 0.
void frm__22_calibracao::grava_celula(int r, int c, const QString& texto, bool marcada)
{
    // The table comes first and the display after, since mostra_celula reads what has just been
    // stored.
    tabela.texto[size_t(r - 1)][size_t(c - 1)] = texto;
    tabela.marcada[size_t(r - 1)][size_t(c - 1)] = marcada;
    mostra_celula(r, c);
}

void frm__22_calibracao::sub_tabelar(const QString& fone, const QString& lado, const QString& sinal, const QString& valor)
{
    try {
        // Transducer and side give the column and the signal gives the row: "3A", "DIR" and "1000
        // Hz" lead to column 4, row 3. A signal that is not in the list gives row 0 and is left
        // out.
        const int c = coluna_tabela(fone, lado);
        const int r = linha_tabela(sinal);
        if (r < 1)
            return;
        // The cell is selected before the question, so the user sees which value is about to be
        // replaced.
        fgrid__tabela->setCurrentCell(r, c);
        // The mark decides, not the text: a cell into which "0" was tabulated asks before it is
        // overwritten, an untouched one does not.
        if (tabela.marcada[size_t(r - 1)][size_t(c - 1)] &&
            !confirma(platform::LoadResString(30659)))
            return;
        grava_celula(r, c, valor, true);
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub_tabelar"), e);
    }
}

void frm__22_calibracao::fgrid__tabela_Click(int r, int c)
{
    // The fixed heading row and label column are not cells of the table.
    if (r < 1 || c < 1)
        return;
    try {
        // Brings a cell back for editing by running the choices backwards: column 4 and row 3
        // choose the right side, the 3A and "1000 Hz". Column 5 leaves the side as it is, because
        // the B-71 has none.
        if (c == 1 || c == 3)
            opt__fone_ajustar[0]->setChecked(true);
        else if (c == 2 || c == 4)
            opt__fone_ajustar[1]->setChecked(true);
        const int fone = c <= 2 ? 0 : (c <= 4 ? 1 : 2);
        opt__fone[size_t(fone)]->setChecked(true);
        // Called directly as well, because checking an option that is already checked sends no
        // signal.
        opt__fone_Click(fone);
        // Setting the text runs the field's check and so moves the bar. The table itself does not
        // change until "Tabelar" is pressed.
        txt__ajuste_db[size_t(fone)]->setText(tabela.texto[size_t(r - 1)][size_t(c - 1)]);
        cbo__sinal->setCurrentIndex(r - 1);
    } catch (const std::exception& e) {
        erro(QStringLiteral("fgrid__tabela_Click"), e);
    }
}

void frm__22_calibracao::fgrid__tabela_DblClick(int r, int c)
{
    if (r < 1 || c < 1)
        return;
    try {
        if (!confirma(platform::LoadResString(30660)))
            return;
        // The mark goes with the value, so the cell counts as untouched and the next tabulation
        // into it asks nothing.
        grava_celula(r, c, QStringLiteral("0"), false);
    } catch (const std::exception& e) {
        erro(QStringLiteral("fgrid__tabela_DblClick"), e);
    }
}

void frm__22_calibracao::cmd__limpar_tabela_Click()
{
    try {
        if (!confirma(platform::LoadResString(30661)))
            return;
        setCursor(Qt::WaitCursor);
        // The table is emptied first and the fifty cells are then drawn from it, which also takes
        // the colours off.
        tabela.limpa();
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 10; ++r)
                mostra_celula(r, c);
        unsetCursor();
    } catch (const std::exception& e) {
        unsetCursor();
        erro(QStringLiteral("cmd__limpar_tabela_Click"), e);
    }
}

void frm__22_calibracao::cbo__sinal_Click()
{
    const QString s = cbo__sinal->currentText();
    const bool click = s == QLatin1String("Click");
    const bool ruido = s == QStringLiteral("Ruído Branco");
    // A click has no tone and white noise has no burst: with "Click" one button is left, with
    // "Ruído Branco" just the continuous tone, and with a frequency both tone buttons.
    cmd__gerar_click->setEnabled(click);
    cmd__tom_continuo->setEnabled(!click);
    cmd__gerar_tone_burst->setEnabled(!click && !ruido);
}

void frm__22_calibracao::sub_controles(bool e)
{
    try {
        // Called with false before a stimulus is sent and with true when it has ended or failed.
        // The two exits are in the list, so the window is not left while the module plays.
        for (QPushButton* b : {cmd__ler_num_serie, cmd__tom_continuo, cmd__gerar_tone_burst, cmd__gerar_click,
                               cmd__limpar_tabela, cmd__gerar_arquivo_calib, cmd__sair_calib22, cmd__sair2,
                               cmd__ler_arq_calib})
            b->setEnabled(e);
        for (QGroupBox* f : {fra__num_serie, fra__identificacao_dos_fones, fra__intensidade_nominal_quorvel,
                             fra__parametros_ajuste, fra__tabela_dos_valores_de_calibracao, fra__fone_a_ajustar,
                             fra__data_calib})
            f->setEnabled(e);
        // The one control that goes against the others: it can be pressed exactly while the rest
        // is locked.
        cmd__parar->setEnabled(!e);
        cbo__sinal_Click();
        // The fixed-tone page uses the same port, so its tab is closed while a stimulus runs.
        if (sst__calibracao->isTabVisible(1))
            sst__calibracao->setTabEnabled(1, e);
        // Must come after cbo__sinal_Click, which looks only at the chosen signal and has just
        // enabled a stimulus button again.
        if (!e) {
            cmd__tom_continuo->setEnabled(false);
            cmd__gerar_tone_burst->setEnabled(false);
            cmd__gerar_click->setEnabled(false);
        }
    } catch (const std::exception& ex) {
        erro(QStringLiteral("sub_controles"), ex);
    }
}

void frm__22_calibracao::cmd__estimulo_Click(TipoEstimulo tipo)
{
    const QString proc = tipo == TipoEstimulo::click        ? QStringLiteral("cmd__gerar_click_Click")
                         : tipo == TipoEstimulo::tone_burst ? QStringLiteral("cmd__gerar_tone_burst_Click")
                                                            : QStringLiteral("cmd__tom_continuo_Click");
    try {
        if (tipo == TipoEstimulo::click)
            cmd__gerar_click->setEnabled(false);
        // Locks the page before the texts are read, so they cannot change between the plan and the
        // exchange. The ways out below that end without a stimulus unlock it, directly or through
        // cmd__parar_Click.
        sub_controles(false);
        const int fone = int(fone_escolhido());
        // The plan is complete before the port is used. The adjustment is taken from the chosen
        // transducer's field, not from the table, so a value can be tried before it is tabulated.
        const PlanoEstimulo plano = planeja_estimulo(tipo, cbo__sinal->currentText(), opt__fone_ajustar[0]->isChecked(),
                                                     txt__intensidade_dB->text(), txt__ajuste_db[size_t(fone)]->text());
        // Nothing has reached the module in this case, so the page is unlocked without stopping
        // anything.
        if (!plano.recusa.isEmpty()) {
            platform::MsgBox(plano.recusa, platform::vbCritical);
            sub_controles(true);
            return;
        }
        const ResultadoEstimulo r = executa_estimulo(msc__fones, tmr__fones, plano);
        // The stimulus is running and the page stays locked; the way on is "Parar".
        if (r.falha == EtapaEstimulo::nenhuma) {
            cmd__parar->setEnabled(true);
            return;
        }
        // Named, then the module is stopped and the page given back.
        if (r.falha == EtapaEstimulo::inicio && r.i_enviado)
            platform::MsgBox(mensagem_resposta_i(r.resposta_i), platform::vbCritical);
        else
            platform::MsgBox(mensagem_etapa(r.falha), platform::vbCritical);
        // Some steps may already have reached the module, so it is stopped here as by the button,
        // which also unlocks the page.
        cmd__parar_Click();
    } catch (const std::exception& e) {
        sub_controles(true);
        erro(proc, e);
    }
}

void frm__22_calibracao::cmd__parar_Click()
{
    try {
        // Off while the module is being stopped, so that a second press does not begin the same
        // exchange again.
        cmd__parar->setEnabled(false);
        device::gsub__finaliza_modulo(msc__fones, tmr__fones, 5);
        sub_controles(true);
    } catch (const std::exception& e) {
        sub_controles(true);
        // After sub_controles, which has just switched this button off. The module may still be
        // playing after an exception, so the user keeps a way to try the stop again.
        cmd__parar->setEnabled(true);
        erro(QStringLiteral("cmd__parar_Click"), e);
    }
}

QString frm__22_calibracao::escolhe_arquivo_ajust(bool salvar, const QString& proposto)
{
    const QString filtro = platform::LoadResString(30662);
    const QString titulo = salvar ? platform::LoadResString(30663)
                                  : platform::LoadResString(30606);
    const QString frase = salvar ? platform::LoadResString(30664)
                                 : platform::LoadResString(30665);
    // The loop repeats the file window until the name fits or the user cancels, which gives an
    // empty path; callers take that as nothing to do.
    QString inicio = proposto;
    for (;;) {
        QString caminho = salvar ? platform::GetSaveFileName(titulo, inicio, filtro)
                                 : platform::GetOpenFileName(titulo, inicio, filtro);
        if (caminho.trimmed().isEmpty())
            return {};
        const QFileInfo info(caminho);
        // A name typed without an extension gets ".AJUST" when saving: "123" becomes "123.AJUST".
        // When opening, such a name falls to the test below and is refused, as is a different
        // extension in both cases.
        if (salvar && info.suffix().isEmpty() && !info.fileName().isEmpty()) {
            caminho += QStringLiteral(".AJUST");
        } else if (info.suffix().compare(QStringLiteral("AJUST"), Qt::CaseInsensitive) != 0) {
            platform::MsgBox(caminho.toUpper() + CRLF + CRLF + frase, platform::vbExclamation, windowTitle());
            // The refused name is proposed again, so the user can correct it instead of starting
            // over.
            inicio = caminho;
            continue;
        }
        // Kept for the next loading, which then starts from this file rather than from the
        // program's folder.
        ultimo_arquivo_ = caminho;
        // The bare pattern passes the extension test but names no file, so it counts as no choice.
        if (QFileInfo(caminho).fileName().compare(QStringLiteral("*.AJUST"), Qt::CaseInsensitive) == 0)
            return {};
        return caminho;
    }
}

void frm__22_calibracao::cmd__gerar_arquivo_calib_Click()
{
    try {
        const std::array<QString, 5> series = {txt__tdh_esq->text(), txt__tdh_dir->text(), txt__3a_esq->text(),
                                               txt__3a_dir->text(), txt__b71->text()};
        // Checked before a file name is asked for. The date goes in as displayed, so that places
        // left open can be seen.
        const ValidacaoAjust v = fun_valida_campos_para_gerar_arq_calib(meb__data_calib->displayText(), series);
        if (!v.ok) {
            platform::MsgBox(v.mensagem, platform::vbCritical);
            const std::array<QLineEdit*, 5> campos = {txt__tdh_esq, txt__tdh_dir, txt__3a_esq, txt__3a_dir, txt__b71};
            (v.campo < 0 ? meb__data_calib : campos[size_t(v.campo)])->setFocus();
            return;
        }
        // The proposal is the module's serial number as the file name, in the program's folder;
        // the user can choose another.
        const QString caminho = escolhe_arquivo_ajust(
            true, QCoreApplication::applicationDirPath() + QLatin1Char('/') + txt__num_serie->text() + QStringLiteral(".AJUST"));
        if (caminho.isEmpty())
            return;
        // Filled by the writer when it fails. A refusal to write comes back as false and not as an
        // exception, so it gets its own error box here.
        FalhaArquivo falha;
        if (!grava_arquivo_ajust(caminho, para_arquivo(tabela, txt__num_serie->text(), series, meb__data_calib->displayText()),
                                 &falha))
            erro_servico(QStringLiteral("cmd__gerar_arquivo_calib_Click"), kJanela, falha.numero, falha.descricao);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__gerar_arquivo_calib_Click"), e);
    }
}

void frm__22_calibracao::cmd__ler_arq_calib_Click()
{
    try {
        // Asked first, as the values in the file take the place of those on the page.
        if (!confirma(platform::LoadResString(30666)))
            return;
        const QString caminho = escolhe_arquivo_ajust(
            false, ultimo_arquivo_.isEmpty() ? QCoreApplication::applicationDirPath() : ultimo_arquivo_);
        if (caminho.isEmpty())
            return;
        // The file's lines are left in mstr__arquivo_calib, which is read below; on false the
        // function ends with the page unchanged.
        if (!carrega_arquivo_calib_janela(caminho, kJanela))
            return;
        const std::array<QLineEdit*, 5> campos = {txt__tdh_esq, txt__tdh_dir, txt__3a_esq, txt__3a_dir, txt__b71};
        // Filled with what the page shows now, so that items the file does not set come back with
        // their present values instead of being emptied.
        AjustesArquivo destino;
        for (size_t i = 0; i < 5; ++i)
            destino.num_serie_fones[i] = campos[i]->text();
        destino.valores = tabela.texto;
        destino.data = meb__data_calib->text();
        std::array<std::array<bool, 5>, 10> preenchidas{};
        // Besides the values it records in preenchidas which cells the file filled; a "0" from the
        // file could not otherwise be told from a cell the file left out.
        const CargaAjust carga = aplica_linhas_ajust(mstr__arquivo_calib, destino, &preenchidas, nullptr);
        for (size_t i = 0; i < 5; ++i)
            campos[i]->setText(destino.num_serie_fones[i]);
        for (size_t r = 0; r < 10; ++r)
            for (size_t c = 0; c < 5; ++c)
                if (preenchidas[r][c]) {
                    tabela.texto[r][c] = destino.valores[r][c];
                    tabela.marcada[r][c] = true;
                    mostra_celula(int(r) + 1, int(c) + 1);
                    fgrid__tabela->setCurrentCell(int(r) + 1, int(c) + 1);
                }
        meb__data_calib->setText(destino.data);
        // Reported after the page has been updated, so what was taken from the file is already on
        // view when the box names the faulty line's error.
        if (carga.situacao == CargaAjust::linha_invalida)
            erro_servico(QStringLiteral("sub_carrega_controles_interface_calib"), kJanela, carga.falha.numero,
                         carga.falha.descricao);
    } catch (const std::exception& e) {
        erro(QStringLiteral("cmd__ler_arq_calib_Click"), e);
    }
}

void frm__22_calibracao::cmd__data_hoje_Click()
{
    // The text passes through the field's mask, so the date must come with its digits in the order
    // day, month, year places of "99/99/9999".
    meb__data_calib->setText(data_de_hoje_ajust());
}
