/*
 * Lets the user fill in or load the range offsets, transducer adjustments and serial numbers of a
 * Quorvel, and writes them out as DAT or OFFSET files. The widgets are the only store of the field
 * values: a command takes a snapshot with campos(), hands it to the free functions that validate,
 * parse or format it, and puts a changed snapshot back with define_campos(). File names come
 * through escolhe_arquivo(), which also remembers the last accepted path for the reading commands.
 * The constructor has to create the widgets before it calls Form_Load() and ajusta_tamanho(),
 * since both dereference them.
 */
#include "calibration/frm__22_gera_dat_quorvel.h"

#include "calibration/offset_file.h"
#include "device/device_data.h"
#include "platform/largura_tela.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "support/program_version.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

// Static, so it is shared by all instances and outlives the window. It is replaced as a whole once
// a DAT file has been loaded, and keeps its earlier lines when a load fails.
QStringList frm__22_gera_dat_quorvel::mstr__linhas_dat;

namespace {

// Serves both as the dialog's object name and as the window name given to erro_servico, so error
// reports and the widget tree agree.
const QString kJanela = QStringLiteral("frm__22_gera_dat_quorvel");

// Blue marks the left side and red the right. The label is created without a parent; it gets one
// from the layout it is added to, so a caller must place it or delete it.
QLabel* rotulo_lado(const QString& texto, bool esquerdo)
{
    auto* l = new QLabel(texto);
    l->setStyleSheet(esquerdo ? QStringLiteral("color: rgb(0,0,255);") : QStringLiteral("color: rgb(255,0,0);"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The grey is only a colour: the field stays editable, and campos() reads back what is typed in
// it.
QLineEdit* campo_cinza(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setStyleSheet(QStringLiteral("background-color: rgb(224,224,224);"));
    return e;
}

// The position in this table is the range index used throughout: row r of txt__offset, of
// CamposGeraDat::offsets and of g_faixas_campos. Reordering one without the others would put a
// caption beside another range's values.
const std::array<QString, 7> kRotulosFaixas = {
    QStringLiteral("10uV:"),  QStringLiteral("20uV:"),  QStringLiteral("50uV:"), QStringLiteral("100uV:"),
    QStringLiteral("200uV:"), QStringLiteral("500uV:"), QStringLiteral("1mV:")};
// Indexed like g_sinais_campos and the rows of txt__tdh39, txt__eartone and txt__b71, so the order
// has to stay the same in all of them.
const std::array<QString, 10> kRotulosSinais = {
    QStringLiteral("250 Hz"),  QStringLiteral("500 Hz"),  QStringLiteral("1000 Hz"), QStringLiteral("2000 Hz"),
    QStringLiteral("3000 Hz"), QStringLiteral("4000 Hz"), QStringLiteral("6000 Hz"), QStringLiteral("8000 Hz"),
    QStringLiteral("Click"),   QStringLiteral("R.Br.")};

} // namespace

frm__22_gera_dat_quorvel::frm__22_gera_dat_quorvel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Gerador de DAT para Quorvel 2.2"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(kJanela);

    // On the 800 layout the captions beside the table stand above their
    // fields and the long notes wrap, so that the window fits the width.
    const bool estreita = platform::classe_tela(platform::largura_tela()) == 800;
    // The fields hold short texts: a few digits of dB or offset, a serial
    // number, a date. Sized for those, the window fits the 800 layout; a
    // field's text still scrolls inside it when longer.
    const auto largura_caracteres = [this](int n) {
        // Measures n zeros in the dialog's own font and adds 14 pixels around the text. With a
        // font whose zero is 7 pixels wide, six characters give 6 * 7 + 14 = 56 pixels.
        return fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 14;
    };
    const int largura_valor = largura_caracteres(6);
    // Eleven is the full length of the masked serial: six fixed letters, three digits, one letter
    // or digit and a last digit.
    const int largura_serie = largura_caracteres(11);
    const auto campo_valor = [largura_valor](QLineEdit* e) { e->setFixedWidth(largura_valor); };
    const auto campo_serie = [largura_serie](QLineEdit* e) { e->setFixedWidth(largura_serie); };

    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("corpo"));
    auto* lcorpo = new QVBoxLayout(corpo);
    lcorpo->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout;
    lcorpo->addLayout(topo);

    auto* fra_cliente = new QGroupBox(QStringLiteral("Informação do cliente"), corpo);
    auto* lc = new QHBoxLayout(fra_cliente);
    auto* lbl_num_serie = new QLabel(QStringLiteral("Número de série:"));
    lc->addWidget(lbl_num_serie);
    meb__num_serie = new QLineEdit(fra_cliente);
    meb__num_serie->setObjectName(QStringLiteral("meb__num_serie"));
    // "KELTOC", three digits, a letter or digit held in capitals, a digit.
    meb__num_serie->setInputMask(QStringLiteral("\\K\\E\\L\\T\\O\\C999>N9;_"));
    campo_serie(meb__num_serie);
    lbl_num_serie->setBuddy(meb__num_serie);
    lc->addWidget(meb__num_serie);
    topo->addWidget(fra_cliente);

    auto* fra_fone = new QGroupBox(QStringLiteral("Fone padrão"), corpo);
    auto* lf = new QHBoxLayout(fra_fone);
    opt__fone_tdh39 = new QRadioButton(QStringLiteral("TDH-39"), fra_fone);
    opt__fone_eartone = new QRadioButton(QStringLiteral("EARTONE"), fra_fone);
    // An explicit group, rather than the automatic exclusivity of radio buttons with a common
    // parent, gives define_campos() something on which to lift that exclusivity.
    grupo_fone_ = new QButtonGroup(this);
    grupo_fone_->addButton(opt__fone_tdh39);
    grupo_fone_->addButton(opt__fone_eartone);
    lf->addWidget(opt__fone_tdh39);
    lf->addWidget(opt__fone_eartone);
    topo->addWidget(fra_fone);
    // This stretch must stay the last item of the row: the narrow layout inserts the date block
    // just before it, counting from the end.
    topo->addStretch(1);

    auto* meio = new QHBoxLayout;
    lcorpo->addLayout(meio);

    auto* fra__offsets = new QGroupBox(QStringLiteral("Offsets"), corpo);
    fra__offsets->setObjectName(QStringLiteral("fra__offsets"));
    auto* lo = new QGridLayout(fra__offsets);
    lo->addWidget(rotulo_lado(QStringLiteral("Esquerdo"), true), 0, 1);
    lo->addWidget(rotulo_lado(QStringLiteral("Direito"), false), 0, 2);
    // Row 0 holds the side headings, so range r sits in row r + 1: 10uV in row 1, 1mV in row 7.
    // The notes, the buttons and the stretch then take the fixed rows 8, 9 and 10, which would
    // have to move if a range were added.
    for (size_t r = 0; r < 7; ++r) {
        const int linha = static_cast<int>(r) + 1;
        auto* rotulo = new QLabel(kRotulosFaixas[r]);
        lo->addWidget(rotulo, linha, 0);
        for (size_t l = 0; l < 2; ++l) {
            auto* e = new QLineEdit(fra__offsets);
            e->setObjectName(QStringLiteral("txt__offset_") + g_faixas_campos[r]
                             + (l == 0 ? QStringLiteral("_esq") : QStringLiteral("_dir")));
            // The limit holds for setText as well as for typing, so a longer value coming through
            // define_campos() is cut to this length.
            e->setMaxLength(TAMANHO_CAMPO_OFFSET_ARQUIVO);
            e->setAlignment(Qt::AlignRight);
            // Routes the box's keys through eventFilter(), which recognises the box by finding it
            // in txt__offset; a box filtered here but not stored there would go unchecked.
            e->installEventFilter(this);
            campo_valor(e);
            // Fourteen boxes share a frame: a screen reader tells them
            // apart by their row and side, as a sighted user does.
            e->setAccessibleName(QString(kRotulosFaixas[r]) + (l == 0 ? QStringLiteral(" Esquerdo") : QStringLiteral(" Direito")));
            lo->addWidget(e, linha, static_cast<int>(l) + 1);
            txt__offset[r][l] = e;
        }
        // A label has a single buddy, so the left box takes it and the right one is told apart by
        // its accessible name alone.
        rotulo->setBuddy(txt__offset[r][0]);
    }
    // The two notes wrap within the frame's width rather than widen it.
    auto* obs = new QLabel(QStringLiteral("Obs: informe apenas valores inteiros.")
                           + QLatin1Char('\n') + QStringLiteral("Os valores poderão ser positivos ou negativos."));
    // Wrapping is added only on the narrow layout; the line break inside the text parts the two
    // notes on both.
    obs->setWordWrap(estreita);
    lo->addWidget(obs, 8, 0, 1, 3);
    cmd__ler_arq_offset = new QPushButton(QStringLiteral("Ler arq. offset"), fra__offsets);
    cmd__gravar_arq_offset = new QPushButton(QStringLiteral("Gerar arquivo Offset"), fra__offsets);
    auto* botoes_offset = new QVBoxLayout;
    botoes_offset->addWidget(cmd__ler_arq_offset);
    botoes_offset->addWidget(cmd__gravar_arq_offset);
    lo->addLayout(botoes_offset, 9, 0, 1, 3);
    // The empty row below the buttons takes the spare height, which keeps the seven ranges close
    // together when the frame is stretched.
    lo->setRowStretch(10, 1);
    meio->addWidget(fra__offsets);

    auto* fra__ajustes_db = new QGroupBox(QStringLiteral("Info. Ajustes"), corpo);
    fra__ajustes_db->setObjectName(QStringLiteral("fra__ajustes_db"));
    auto* lajustes = new QHBoxLayout(fra__ajustes_db);
    auto* la = new QGridLayout;
    lajustes->addLayout(la);
    la->addWidget(new QLabel(QStringLiteral("TDH-39")), 0, 1, 1, 2, Qt::AlignCenter);
    la->addWidget(new QLabel(QStringLiteral("EARTONE")), 0, 3, 1, 2, Qt::AlignCenter);
    la->addWidget(new QLabel(QStringLiteral("B-71")), 0, 5, Qt::AlignCenter);
    // Each transducer with two sides takes a pair of columns after the signal names in column 0: g
    // = 0 gives columns 1 and 2 for TDH-39, g = 1 gives 3 and 4 for EARTONE. B-71 has one value
    // per signal and needs only column 5.
    for (int g = 0; g < 2; ++g) {
        la->addWidget(rotulo_lado(QStringLiteral("Esquerdo"), true), 1, 1 + 2 * g);
        la->addWidget(rotulo_lado(QStringLiteral("Direito"), false), 1, 2 + 2 * g);
    }
    // Two heading rows come first, so signal s goes in row s + 2: 250 Hz in row 2 and R.Br. in row
    // 11, with the stretch in row 12.
    for (size_t s = 0; s < 10; ++s) {
        const int linha = static_cast<int>(s) + 2;
        auto* rotulo = new QLabel(kRotulosSinais[s]);
        la->addWidget(rotulo, linha, 0);
        for (size_t l = 0; l < 2; ++l) {
            const QString lado = l == 0 ? QStringLiteral("_esq") : QStringLiteral("_dir");
            txt__tdh39[s][l] = campo_cinza(fra__ajustes_db);
            txt__tdh39[s][l]->setObjectName(QStringLiteral("txt__tdh39_") + g_sinais_campos[s] + lado);
            campo_valor(txt__tdh39[s][l]);
            la->addWidget(txt__tdh39[s][l], linha, 1 + static_cast<int>(l));
            txt__eartone[s][l] = campo_cinza(fra__ajustes_db);
            txt__eartone[s][l]->setObjectName(QStringLiteral("txt__eartone_") + g_sinais_campos[s] + lado);
            campo_valor(txt__eartone[s][l]);
            la->addWidget(txt__eartone[s][l], linha, 3 + static_cast<int>(l));
        }
        txt__b71[s] = campo_cinza(fra__ajustes_db);
        txt__b71[s]->setObjectName(QStringLiteral("txt__b71_") + g_sinais_campos[s]);
        campo_valor(txt__b71[s]);
        // Named by row, transducer and side, the way the grid's headers read.
        for (size_t l = 0; l < 2; ++l) {
            const QString lado = l == 0 ? QStringLiteral(" Esquerdo") : QStringLiteral(" Direito");
            txt__tdh39[s][l]->setAccessibleName(QString(kRotulosSinais[s]) + QStringLiteral(" TDH-39") + lado);
            txt__eartone[s][l]->setAccessibleName(QString(kRotulosSinais[s]) + QStringLiteral(" EARTONE") + lado);
        }
        txt__b71[s]->setAccessibleName(QString(kRotulosSinais[s]) + QStringLiteral(" B-71"));
        la->addWidget(txt__b71[s], linha, 5);
        rotulo->setBuddy(txt__tdh39[s][0]);
    }
    la->setRowStretch(12, 1);

    // The transducer serials and the date beside the table. On the 800
    // layout each serial's caption stands above its field, so that the
    // column stays narrow, and the date with its import command joins the
    // top row, so that the column is no taller than the table.
    auto* ls = new QGridLayout;
    auto* lbl_series = new QLabel(QStringLiteral("Número de série dos fones:"));
    lbl_series->setWordWrap(estreita);
    ls->addWidget(lbl_series, 0, 0, 1, 2);
    const std::array<QString, 5> rotulos_series = {QStringLiteral("TDH-39 Esquerdo:"), QStringLiteral("TDH-39 Direito:"),
                                                   QStringLiteral("EARTONE Esq:"), QStringLiteral("EARTONE Dir:"),
                                                   QStringLiteral("B-71:")};
    // Addresses of the member pointers, so that one loop can both create the fields and store them
    // in their members. The captions, the object names and the list in widget_do_campo() follow
    // this same order: TDH-39 left and right, EARTONE left and right, B-71.
    std::array<QLineEdit**, 5> series = {&txt__num_serie_tdh_esq, &txt__num_serie_tdh_dir, &txt__num_serie_eartone_esq,
                                         &txt__num_serie_eartone_dir, &txt__num_serie_b71};
    const std::array<const char*, 5> nomes_series = {"txt__num_serie_tdh_esq", "txt__num_serie_tdh_dir",
                                                     "txt__num_serie_eartone_esq", "txt__num_serie_eartone_dir",
                                                     "txt__num_serie_b71"};
    // The next free row of ls; row 0 already holds the heading. On the wide layout the five
    // serials use rows 1 to 5, the date 6 and the command 7, so the stretch lands in row 8. On the
    // narrow one each serial uses two rows, 1 to 10, and the stretch lands in row 11.
    int linha_serie = 1;
    // Places a caption and its field at linha_serie and moves that counter on, so the order of the
    // calls is the order on screen. It captures the constructor's locals by reference and must not
    // outlive it.
    const auto poe_campo = [&](QLabel* rotulo, QLineEdit* campo) {
        rotulo->setBuddy(campo);
        campo_serie(campo);
        if (estreita) {
            rotulo->setWordWrap(true);
            ls->addWidget(rotulo, linha_serie++, 0, 1, 2);
            ls->addWidget(campo, linha_serie++, 0, 1, 2);
        } else {
            ls->addWidget(rotulo, linha_serie, 0);
            ls->addWidget(campo, linha_serie++, 1);
        }
    };
    for (size_t k = 0; k < 5; ++k) {
        *series[k] = campo_cinza(fra__ajustes_db);
        (*series[k])->setObjectName(QString::fromLatin1(nomes_series[k]));
        poe_campo(new QLabel(rotulos_series[k]), *series[k]);
    }
    txt__data_vencimento_calib = campo_cinza(fra__ajustes_db);
    txt__data_vencimento_calib->setObjectName(QStringLiteral("txt__data_vencimento_calib"));
    auto* lbl_data = new QLabel(QStringLiteral("Data de calibração:"));
    cmd_ler_arq_calib = new QPushButton(QStringLiteral("Ler arquivo ajustes"), fra__ajustes_db);
    cmd_ler_arq_calib->setObjectName(QStringLiteral("cmd_ler_arq_calib"));
    // The narrow branch builds its own grid instead of calling poe_campo, because that would put
    // the date in the serials' column and advance its row counter.
    if (estreita) {
        lbl_data->setBuddy(txt__data_vencimento_calib);
        campo_serie(txt__data_vencimento_calib);
        auto* ld = new QGridLayout;
        ld->addWidget(lbl_data, 0, 0, 1, 2);
        ld->addWidget(txt__data_vencimento_calib, 1, 0);
        ld->addWidget(cmd_ler_arq_calib, 1, 1);
        ld->setRowStretch(2, 1);
        // The row holds the two group boxes and the stretch, so count() - 1 is index 2 and the
        // date lands between the boxes and the stretch. Joining this row also makes corpo the
        // parent of the three widgets, which were created inside fra__ajustes_db.
        topo->insertLayout(topo->count() - 1, ld);
    } else {
        poe_campo(lbl_data, txt__data_vencimento_calib);
        ls->addWidget(cmd_ler_arq_calib, linha_serie++, 0, 1, 2);
    }
    ls->setRowStretch(linha_serie, 1);
    if (!estreita)
        lajustes->addSpacing(8);
    lajustes->addLayout(ls);
    meio->addWidget(fra__ajustes_db);
    meio->addStretch(1);
    lcorpo->addStretch(1);

    // On a screen smaller than the layouts foresee, the fields scroll; the
    // three commands below them stay in view.
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("rolagem"));
    // Lets the body grow with the viewport; without it the body would keep its own size and the
    // stretches in its layouts would have no spare room to take.
    rolagem_->setWidgetResizable(true);
    rolagem_->setFrameShape(QFrame::NoFrame);
    // Ownership of corpo passes to the scroll area here, since it was created without a parent.
    // ajusta_tamanho() gets it back through rolagem_->widget().
    rolagem_->setWidget(corpo);

    if (estreita) {
        // Tighter columns: the frames' own margins still part them.
        for (QGridLayout* g : {lo, la})
            g->setHorizontalSpacing(3);
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(rolagem_, 1);
    auto* baixo = new QHBoxLayout;
    cmd__ler_arquivo_dat = new QPushButton(QStringLiteral("Ler arquivo DAT"), this);
    cmd__limpar_campos = new QPushButton(QStringLiteral("Limpar campos"), this);
    cmd__gerar_arquivo_dat = new QPushButton(QStringLiteral("Gerar arquivo DAT"), this);
    baixo->addWidget(cmd__ler_arquivo_dat);
    baixo->addStretch();
    baixo->addWidget(cmd__limpar_campos);
    baixo->addStretch();
    baixo->addWidget(cmd__gerar_arquivo_dat);
    raiz->addLayout(baixo);
    StatusBar = new QLabel(this);
    StatusBar->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(StatusBar);

    // Push buttons in a QDialog are auto-default, so pressing Enter in a field would click one of
    // them. Any button added to this window needs the same treatment.
    for (QPushButton* b : {cmd__ler_arquivo_dat, cmd__limpar_campos, cmd__gerar_arquivo_dat, cmd_ler_arq_calib,
                           cmd__ler_arq_offset, cmd__gravar_arq_offset})
        b->setAutoDefault(false);

    connect(cmd__gerar_arquivo_dat, &QPushButton::clicked, this, [this] { cmd__gerar_arquivo_dat_Click(); });
    connect(cmd__ler_arquivo_dat, &QPushButton::clicked, this, [this] { cmd__ler_arquivo_dat_Click(); });
    connect(cmd__limpar_campos, &QPushButton::clicked, this, [this] { cmd__limpar_campos_Click(); });
    connect(cmd_ler_arq_calib, &QPushButton::clicked, this, [this] { cmd_ler_arq_calib_Click(); });
    connect(cmd__gravar_arq_offset, &QPushButton::clicked, this, [this] { cmd__gravar_arq_offset_Click(); });
    connect(cmd__ler_arq_offset, &QPushButton::clicked, this, [this] { cmd__ler_arq_offset_Click(); });

    // Both calls come last: Form_Load() writes to StatusBar, and ajusta_tamanho() measures the
    // finished layout. With no screen to measure against, the size is left to Qt.
    Form_Load();
    if (const QScreen* tela = screen())
        ajusta_tamanho(tela->availableSize());
}

// Works in two passes. The first asks for the body's preferred size plus what stands below it,
// limited to the free area; the second measures the wrapped captions at the width really obtained
// and adds the height they lack. An area of 800 x 600 gives a limit of 790 x 540.
void frm__22_gera_dat_quorvel::ajusta_tamanho(const QSize& area_livre)
{
    // The whole of the fields where the screen has room; no smaller than
    // the commands below them need.
    layout()->activate();
    const QWidget* corpo = rolagem_->widget();
    const QMargins m = layout()->contentsMargins();
    // The outer layout has three items, the scroll area, the command row and the status line,
    // hence two gaps. Another row added there has to be counted here too, or the fields would
    // scroll although the screen has room.
    const int sob = layout()->spacing() + cmd__gerar_arquivo_dat->sizeHint().height() + layout()->spacing()
                    + StatusBar->sizeHint().height();
    // Wrapped captions grow downwards at the width they are given.
    const int largura = corpo->sizeHint().width();
    // The larger of the two heights is taken, because the size hint alone may assume a different
    // width for the wrapped text than the one asked for.
    const int altura = corpo->hasHeightForWidth() ? std::max(corpo->heightForWidth(largura), corpo->sizeHint().height())
                                                  : corpo->sizeHint().height();
    QSize tamanho(largura + m.left() + m.right(), altura + sob + m.top() + m.bottom());
    // The minimum is applied before the screen limit, so where the two conflict the size asked for
    // stays within the screen.
    tamanho = tamanho.expandedTo(minimumSizeHint());
    // Room for the window's frame and title bar.
    const QSize maximo = area_livre - QSize(10, 60);
    resize(tamanho.boundedTo(maximo));
    // Wrapped captions take the lines the width they finally have asks for.
    layout()->activate();
    const QWidget* vista = rolagem_->viewport();
    if (corpo->hasHeightForWidth()) {
        // If the body needs 520 pixels at the viewport's width and the viewport is 480 high, the
        // window grows by 40, or by less if it reaches the limit first. A zero or negative
        // difference leaves it alone, so this step does not shrink it.
        const int falta = corpo->heightForWidth(vista->width()) - vista->height();
        if (falta > 0)
            resize(width(), std::min(height() + falta, maximo.height()));
    }
}

// Moves the focus to a field the user must correct and scrolls it into view. The ancestor test
// skips the scrolling for widgets outside the scroll area. campo is dereferenced at once and must
// not be null.
void frm__22_gera_dat_quorvel::foca(QWidget* campo)
{
    campo->setFocus();
    if (rolagem_->isAncestorOf(campo))
        rolagem_->ensureWidgetVisible(campo);
}

void frm__22_gera_dat_quorvel::Form_Load()
{
    StatusBar->setText(QStringLiteral("Quorvel: %1.%2.%3").arg(VERSAO_MAIOR).arg(VERSAO_MENOR).arg(VERSAO_REVISAO));
}

// Has no separator at its end, so callers that append a file name add the slash themselves.
QString frm__22_gera_dat_quorvel::pasta_programa() const { return QCoreApplication::applicationDirPath(); }

// Takes a snapshot of the fields as text, with no conversion or checking. The reading commands
// start from it, let a parser change it and write it all back, so a field handled in
// define_campos() but forgotten here would lose its value on each import.
CamposGeraDat frm__22_gera_dat_quorvel::campos() const
{
    CamposGeraDat c;
    // displayText() keeps the mask's underscores where text() drops them. An untouched field reads
    // as "KELTOC_____", so the completeness test gets the full eleven positions.
    c.num_serie = meb__num_serie->displayText();
    c.data_vencimento_calib = txt__data_vencimento_calib->text();
    c.num_serie_tdh_esq = txt__num_serie_tdh_esq->text();
    c.num_serie_tdh_dir = txt__num_serie_tdh_dir->text();
    c.num_serie_eartone_esq = txt__num_serie_eartone_esq->text();
    c.num_serie_eartone_dir = txt__num_serie_eartone_dir->text();
    c.num_serie_b71 = txt__num_serie_b71->text();
    for (size_t r = 0; r < 7; ++r)
        for (size_t l = 0; l < 2; ++l)
            c.offsets[r][l] = txt__offset[r][l]->text();
    for (size_t s = 0; s < 10; ++s) {
        for (size_t l = 0; l < 2; ++l) {
            c.tdh39[s][l] = txt__tdh39[s][l]->text();
            c.eartone[s][l] = txt__eartone[s][l]->text();
        }
        c.b71[s] = txt__b71[s]->text();
    }
    // With neither button checked, as in a new window, the choice is nenhum and not a default
    // earphone.
    c.fone_padrao = opt__fone_tdh39->isChecked()     ? FonePadrao::tdh39
                    : opt__fone_eartone->isChecked() ? FonePadrao::eartone
                                                     : FonePadrao::nenhum;
    return c;
}

// The inverse of campos(): overwrites the fields with the snapshot. setText sends no key events,
// so offsets arriving this way do not pass through the check in eventFilter().
void frm__22_gera_dat_quorvel::define_campos(const CamposGeraDat& c)
{
    // A serial equal to the one shown is left untouched, so a half-typed number survives a load
    // that does not change it. A different one that is incomplete empties the field instead of
    // feeding its blanks to the mask.
    if (c.num_serie != meb__num_serie->displayText())
        meb__num_serie->setText(num_serie_incompleto(c.num_serie) ? QString() : c.num_serie);
    txt__data_vencimento_calib->setText(c.data_vencimento_calib);
    txt__num_serie_tdh_esq->setText(c.num_serie_tdh_esq);
    txt__num_serie_tdh_dir->setText(c.num_serie_tdh_dir);
    txt__num_serie_eartone_esq->setText(c.num_serie_eartone_esq);
    txt__num_serie_eartone_dir->setText(c.num_serie_eartone_dir);
    txt__num_serie_b71->setText(c.num_serie_b71);
    for (size_t r = 0; r < 7; ++r)
        for (size_t l = 0; l < 2; ++l)
            txt__offset[r][l]->setText(c.offsets[r][l]);
    for (size_t s = 0; s < 10; ++s) {
        for (size_t l = 0; l < 2; ++l) {
            txt__tdh39[s][l]->setText(c.tdh39[s][l]);
            txt__eartone[s][l]->setText(c.eartone[s][l]);
        }
        txt__b71[s]->setText(c.b71[s]);
    }
    // Neither option chosen needs the group's exclusivity lifted for a moment.
    grupo_fone_->setExclusive(false);
    // While a group is exclusive, Qt ignores setChecked(false) on its checked button, so for
    // nenhum the former choice would stay marked.
    opt__fone_tdh39->setChecked(c.fone_padrao == FonePadrao::tdh39);
    opt__fone_eartone->setChecked(c.fone_padrao == FonePadrao::eartone);
    grupo_fone_->setExclusive(true);
}

// Turns the field named by a validation result into the widget to focus. linha and lado count only
// in the cases that index with them. The result is null for nenhum, which callers must test.
QWidget* frm__22_gera_dat_quorvel::widget_do_campo(const CampoGeraDat& f) const
{
    const auto r = static_cast<size_t>(f.linha);
    const auto l = static_cast<size_t>(f.lado);
    switch (f.tipo) {
    case CampoGeraDat::num_serie: return meb__num_serie;
    case CampoGeraDat::opt_fone_tdh39: return opt__fone_tdh39;
    case CampoGeraDat::offset: return txt__offset[r][l];
    case CampoGeraDat::cmd_ler_arq_calib: return cmd_ler_arq_calib;
    case CampoGeraDat::data_vencimento_calib: return txt__data_vencimento_calib;
    // Here linha is the position among the five serials, not a table row: 0 is TDH-39 left, 3 is
    // EARTONE right, 4 is B-71.
    case CampoGeraDat::num_serie_fone: {
        const std::array<QLineEdit*, 5> s = {txt__num_serie_tdh_esq, txt__num_serie_tdh_dir, txt__num_serie_eartone_esq,
                                             txt__num_serie_eartone_dir, txt__num_serie_b71};
        return s[r];
    }
    case CampoGeraDat::tdh39: return txt__tdh39[r][l];
    case CampoGeraDat::eartone: return txt__eartone[r][l];
    case CampoGeraDat::b71: return txt__b71[r];
    case CampoGeraDat::nenhum: break;
    }
    return nullptr;
}

// Sees the key presses of the offset boxes before they do. Returning true swallows a refused key,
// so the box's text does not change; anything else goes on to the base class.
bool frm__22_gera_dat_quorvel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (const auto& linha : txt__offset)
            for (QLineEdit* e : linha)
                if (watched == e) {
                    auto* k = static_cast<QKeyEvent*>(event);
                    // Keys without a character (arrows, Delete) are no key presses of the field's filter.
                    int codigo = k->key() == Qt::Key_Backspace ? 8 : (k->text().isEmpty() ? -1 : k->text().at(0).unicode());
                    // The validator gets the character code and the text as it was before the key:
                    // typing 7 after "-1" passes 55 and "-1". Backspace is passed as 8 whatever
                    // text the event carries, and -1 skips the check.
                    if (codigo >= 0 && !fun__valida_digitacao_campo_offset(codigo, e->text()))
                        return true;
                }
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for a file until the name has the wanted extension or the user cancels, and returns an
// empty string when nothing was chosen. Callers treat that as a silent end of the command.
QString frm__22_gera_dat_quorvel::escolhe_arquivo(bool salvar, const QString& titulo, const QString& filtro,
                                                  const QString& extensao, const QString& proposto,
                                                  const QString& frase_extensao)
{
    QString inicio = proposto;
    for (;;) {
        QString caminho = salvar ? platform::GetSaveFileName(titulo, inicio, filtro)
                                 : platform::GetOpenFileName(titulo, inicio, filtro);
        if (caminho.isEmpty())
            return {};
        // With DAT wanted, "Q1" becomes "Q1.DAT", "q1.dat" passes because case is ignored, and
        // "Q1.txt" brings the message and another round. A path ending in a separator has no file
        // name to extend, so it is refused like a wrong extension.
        const QFileInfo info(caminho);
        if (info.suffix().isEmpty() && !info.fileName().isEmpty())
            caminho += QLatin1Char('.') + extensao;
        else if (info.suffix().compare(extensao, Qt::CaseInsensitive) != 0) {
            platform::MsgBox(caminho.toUpper() + QStringLiteral("\r\n\r\n") + frase_extensao, platform::vbExclamation,
                             windowTitle());
            // The next round opens at the refused name, so the user can correct it instead of
            // starting over.
            inicio = caminho;
            continue;
        }
        // Shared by the commands: the three that read files open next time at this path, while the
        // two that save propose names of their own. It is set on acceptance, before any reading or
        // writing, so a later failure does not undo it.
        cdl__dat_FileName = caminho;
        const QString nome = QFileInfo(caminho).fileName();
        // A bare "*.DAT" is the filter's pattern left in the name box, not a file, and counts as
        // no choice.
        if (caminho.trimmed().isEmpty() || nome.compare(QStringLiteral("*.") + extensao, Qt::CaseInsensitive) == 0)
            return {};
        return caminho;
    }
}

// The gate in front of the commands that need a serial: both that save, and the imports of
// adjustments and offsets. Reading a DAT file and clearing the fields do not pass through it. On
// failure the user has already been told, so callers just return.
bool frm__22_gera_dat_quorvel::num_serie_completo()
{
    if (!num_serie_incompleto(meb__num_serie->displayText()))
        return true;
    platform::MsgBox(platform::LoadResString(30585), platform::vbCritical);
    foca(meb__num_serie);
    return false;
}

bool frm__22_gera_dat_quorvel::fun_valida_campos_gera_dat()
{
    try {
        // The leading :: is required: without it the name would find this member, which takes no
        // arguments, and the call would not compile.
        const ValidacaoGeraDat v = ::fun_valida_campos_gera_dat(campos());
        if (v.ok)
            return true;
        platform::MsgBox(v.mensagem, platform::vbCritical);
        // A failed validation may name no field; the message is then shown and the focus stays
        // where it was.
        if (QWidget* w = widget_do_campo(v.foco))
            foca(w);
        return false;
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("fun_valida_campos_gera_dat"), kJanela, 5, QString::fromUtf8(e.what()));
        // An exception counts as a failed validation, so the caller goes no further towards
        // writing the file.
        return false;
    }
}

void frm__22_gera_dat_quorvel::cmd__gerar_arquivo_dat_Click()
{
    try {
        // The order matters: the serial check comes first and stops the second one, so the user
        // gets one message at a time and is not asked for a file name before the fields are valid.
        if (!num_serie_completo() || !fun_valida_campos_gera_dat())
            return;
        const QString caminho = escolhe_arquivo(
            true, platform::LoadResString(30599), platform::LoadResString(30600),
            QStringLiteral("DAT"), pasta_programa() + QStringLiteral("/QuorvelNum.DAT"),
            platform::LoadResString(30601));
        if (caminho.isEmpty())
            return;
        // Filled in by the writer; its number and text are used only when the writer returns
        // false.
        FalhaArquivo falha;
        if (!grava_arquivo_dat(caminho, gera_linhas_dat(campos()), &falha))
            erro_servico(QStringLiteral("cmd__gerar_arquivo_dat_Click"), kJanela, falha.numero, falha.descricao);
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd__gerar_arquivo_dat_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}

void frm__22_gera_dat_quorvel::cmd__ler_arquivo_dat_Click()
{
    try {
        const QString caminho = escolhe_arquivo(
            false, platform::LoadResString(30602), platform::LoadResString(30600),
            QStringLiteral("DAT"), cdl__dat_FileName.isEmpty() ? pasta_programa() : cdl__dat_FileName,
            platform::LoadResString(30603));
        if (caminho.isEmpty())
            return;
        // The reader reports a file it cannot open; nothing is filled then.
        QStringList linhas;
        if (!gsub_carrega_arquivo_dat(caminho, linhas))
            return;
        mstr__linhas_dat = linhas;
        // Starts from the present fields, so whatever the parser leaves alone in c keeps its value
        // on screen.
        CamposGeraDat c = campos();
        const FalhaArquivo falha = sub_carrega_controles_interface_gera_dat(mstr__linhas_dat, c);
        // Done before the failure is looked at, so the fields show whatever the parser had put in
        // c when it stopped. An exception skips this line and leaves the fields as they were.
        define_campos(c);
        if (falha.houve())
            platform::MsgBox(platform::LoadResString(30604), platform::vbCritical);
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd__ler_arquivo_dat_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}

void frm__22_gera_dat_quorvel::cmd__limpar_campos_Click()
{
    try {
        // The second button, No, is the default, so a hasty Enter does not wipe the fields.
        if (platform::MsgBox(platform::LoadResString(30605),
                             platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2)
            != platform::vbYes)
            return;
        // A fresh structure instead of campos(), so nothing on screen carries over into the
        // cleared state.
        CamposGeraDat c;
        limpa_campos_gera_dat(c);
        define_campos(c);
        // Empties the serial whatever define_campos() decided about it, since that method compares
        // and tests the number before setting it.
        meb__num_serie->setText(QString());
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd__limpar_campos_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}

void frm__22_gera_dat_quorvel::cmd_ler_arq_calib_Click()
{
    try {
        if (!num_serie_completo())
            return;
        const QString caminho = escolhe_arquivo(
            false, platform::LoadResString(30606),
            platform::LoadResString(30607), QStringLiteral("AJUST"),
            cdl__dat_FileName.isEmpty() ? pasta_programa() : cdl__dat_FileName,
            platform::LoadResString(30608));
        if (caminho.isEmpty())
            return;
        if (!carrega_arquivo_calib_janela(caminho, kJanela))
            return;
        CamposGeraDat c = campos();
        // The parser takes mstr__arquivo_calib and not the path, so the load above has to succeed
        // first. It works on a copy of the fields, which reach the screen only through
        // define_campos().
        const CargaAjust carga = importa_ajust(mstr__arquivo_calib, c);
        define_campos(c);
        if (carga.situacao == CargaAjust::serie_diferente) {
            // The serial is highlighted while the message is open and set to white once it is
            // closed. The colour is written out rather than saved and restored, so any other style
            // given to this field would be lost here.
            meb__num_serie->setStyleSheet(QStringLiteral("background-color: rgb(255,0,255);"));
            platform::MsgBox(mensagem_ajust_serie_diferente(carga.num_serie_arquivo, c.num_serie),
                             platform::vbOKOnly | platform::vbQuestion);
            meb__num_serie->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);"));
        } else if (carga.situacao == CargaAjust::linha_invalida) {
            erro_servico(QStringLiteral("sub_carrega_controles_interface_calib"), kJanela, carga.falha.numero,
                         carga.falha.descricao);
        }
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd_ler_arq_calib_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}

void frm__22_gera_dat_quorvel::cmd__gravar_arq_offset_Click()
{
    try {
        if (!num_serie_completo())
            return;
        // One snapshot serves the validation, the proposed name and the writing, so the file gets
        // exactly the offsets that were checked.
        const CamposGeraDat c = campos();
        const ValidacaoOffset v = fun__valida_gera_arq_offset(c.offsets);
        if (!v.ok) {
            platform::MsgBox(platform::LoadResString(30584), platform::vbCritical);
            // The validation result carries the range and side of the offending offset, which are
            // the two indexes of txt__offset.
            foca(txt__offset[static_cast<size_t>(v.faixa)][static_cast<size_t>(v.lado)]);
            return;
        }
        // The serial, already known to be complete, names the file: KELTOC123A4 proposes
        // KELTOC123A4.OFFSET in the program's folder.
        const QString caminho = escolhe_arquivo(
            true, platform::LoadResString(30609),
            platform::LoadResString(30610), QStringLiteral("OFFSET"),
            pasta_programa() + QLatin1Char('/') + c.num_serie + QStringLiteral(".OFFSET"),
            platform::LoadResString(30611));
        if (caminho.isEmpty())
            return;
        FalhaArquivo falha;
        if (!grava_arquivo_offset(caminho, c.num_serie, c.offsets, &falha))
            erro_servico(QStringLiteral("cmd__gravar_arq_offset_Click"), kJanela, falha.numero, falha.descricao);
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd__gravar_arq_offset_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}

void frm__22_gera_dat_quorvel::cmd__ler_arq_offset_Click()
{
    try {
        if (!num_serie_completo())
            return;
        const QString caminho = escolhe_arquivo(
            false, platform::LoadResString(30612),
            platform::LoadResString(30613), QStringLiteral("OFFSET"),
            cdl__dat_FileName.isEmpty() ? pasta_programa() : cdl__dat_FileName,
            platform::LoadResString(30614));
        if (caminho.isEmpty())
            return;
        FalhaArquivo falha;
        QStringList linhas;
        if (!gsub_carrega_arquivo_offset(caminho, linhas, &falha)) {
            // Unlike the DAT reader, this one hands its failure back through falha, so it is
            // reported here, under the reader's own name.
            erro_servico(QStringLiteral("gsub_carrega_arquivo_offset"), kJanela, falha.numero, falha.descricao, true);
            return;
        }
        CamposGeraDat c = campos();
        // The window's serial goes in for comparison with the file's, and of the snapshot's values
        // only the offsets are passed along with it, so the adjustments and the transducer serials
        // are written back unchanged.
        const CargaOffset carga = sub_carrega_controles_interface_OFFSETs(linhas, c.num_serie, c.offsets);
        define_campos(c);
        // Here the window's serial comes first and the file's second;
        // mensagem_ajust_serie_diferente takes them the other way round. The fields have already
        // been refreshed from c by the time either message appears.
        if (carga.situacao == CargaOffset::serie_diferente)
            platform::MsgBox(mensagem_offset_serie_diferente(c.num_serie, carga.num_serie_arquivo),
                             platform::vbOKOnly | platform::vbQuestion);
        else if (carga.situacao == CargaOffset::linha_invalida)
            erro_servico(QStringLiteral("sub_carrega_controles_interface_OFFSETs"), kJanela, carga.falha.numero,
                         carga.falha.descricao);
    } catch (const std::exception& e) {
        erro_servico(QStringLiteral("cmd__ler_arq_offset_Click"), kJanela, 5, QString::fromUtf8(e.what()));
    }
}
