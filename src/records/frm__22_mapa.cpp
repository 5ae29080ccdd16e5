/*
 * Shows the records as two trees, one by patient and one by consultation, of which one is visible
 * at a time. The constructor builds the controls and puts the saved options into them; the first
 * showEvent loads the data. mapa::fun__carrega_arvore fills two models from the options, encher
 * copies them into the tree widgets, and sub__expande_arvore then opens the nodes that the
 * settings ask for. The options live in the shared g_ini, which the handlers change as the user
 * works and which the back key saves.
 */
#include "records/frm__22_mapa.h"

#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "records/frm__22_cadastro.h"
#include "records/records_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frm__22_mapa");
// Item data roles: kChave holds the node's key, by which expansion and open pictures are decided;
// kImagem holds the name of the picture for the collapsed state.
constexpr int kChave = Qt::UserRole;
constexpr int kImagem = Qt::UserRole + 1;

QString sim_nao(bool sim)
{
    return sim ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

// The node pictures, drawn once: folders from the style, leaves as coloured
// dots, exam types as a numbered tile.
QIcon icone_mapa(const QString& imagem)
{
    // Filled on first use and shared by all nodes, so a large tree does not draw the same picture
    // again. A name that matches no case below gets an empty icon, which is cached as well.
    static QHash<QString, QIcon> cache;
    const auto it = cache.constFind(imagem);
    if (it != cache.constEnd())
        return *it;
    QIcon icone;
    QStyle* estilo = QApplication::style();
    auto pasta = [&](bool aberta, const QColor& marca) {
        QPixmap p = estilo->standardIcon(aberta ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon).pixmap(16, 16);
        // The plain folders pass {}, an invalid colour, and so get no dot. The painter lives
        // inside this block so that it has finished before the pixmap becomes an icon.
        if (marca.isValid()) {
            QPainter g(&p);
            g.setBrush(marca);
            g.setPen(Qt::NoPen);
            g.drawEllipse(QRect(9, 9, 6, 6));
        }
        return QIcon(p);
    };
    auto ponto = [](const QColor& cor) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(cor);
        g.setPen(cor.darker(150));
        g.drawEllipse(QRect(3, 3, 10, 10));
        return QIcon(p);
    };
    if (imagem == QLatin1String("key__pasta_aberta"))
        icone = pasta(true, {});
    else if (imagem == QLatin1String("key__pasta_fechada"))
        icone = pasta(false, {});
    else if (imagem == QLatin1String("key__pasta_aberta_az"))
        icone = pasta(true, Qt::blue);
    else if (imagem == QLatin1String("key__pasta_fechada_az"))
        icone = pasta(false, Qt::blue);
    else if (imagem == QLatin1String("key__pasta_aberta_vm"))
        icone = pasta(true, Qt::red);
    else if (imagem == QLatin1String("key__pasta_fechada_vm"))
        icone = pasta(false, Qt::red);
    else if (imagem == QLatin1String("key__folha_vermelha"))
        icone = ponto(Qt::red);
    else if (imagem == QLatin1String("key__folha_cinza"))
        icone = ponto(Qt::lightGray);
    else if (imagem == QLatin1String("key__folha_azul"))
        icone = ponto(Qt::blue);
    else if (imagem == QLatin1String("key__folha_amarela"))
        icone = ponto(Qt::yellow);
    else if (imagem == QLatin1String("key__folha_preta"))
        icone = ponto(Qt::black);
    else if (imagem == QLatin1String("key__consulta_existe"))
        icone = ponto(Qt::darkGreen);
    else if (imagem == QLatin1String("key__consulta_nao_existe"))
        icone = ponto(Qt::darkRed);
    else if (imagem.startsWith(QLatin1String("key__exame_"))) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setBrush(QColor(0x00, 0x66, 0x99));
        g.setPen(Qt::NoPen);
        g.drawRoundedRect(QRect(0, 1, 16, 14), 3, 3);
        g.setPen(Qt::white);
        QFont f = g.font();
        f.setPixelSize(10);
        f.setBold(true);
        g.setFont(f);
        // The prefix "key__exame_" is 11 characters long, so mid(11) leaves what follows it:
        // "key__exame_12" is drawn as "12".
        g.drawText(QRect(0, 1, 16, 14), Qt::AlignCenter, imagem.mid(11));
        icone = QIcon(p);
    }
    cache.insert(imagem, icone);
    return icone;
}

// Finds the records window from whatever widget the caller has: the widget itself, or else a
// descendant at any depth. The result is null when there is none, and the callers then go on
// without its geometry and colours.
frm__22_cadastro* achar_cadastro(QWidget* w)
{
    if (!w)
        return nullptr;
    if (auto* c = qobject_cast<frm__22_cadastro*>(w))
        return c;
    return w->findChild<frm__22_cadastro*>();
}

} // namespace

// Prepares the window without loading data. The order matters: the controls must exist before
// size, colours and captions are set, and the captions come before the saved options because they
// also set the day box to its disabled state.
frm__22_mapa::frm__22_mapa(QWidget* cadastro, std::function<void()> mostrar_relatorio, QWidget* parent)
    : QDialog(parent), m_cadastro(cadastro), m_mostrar_relatorio(std::move(mostrar_relatorio))
{
    setObjectName(kForm);
    // Fixed dialog: no minimise or maximise button, no context help.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_primeira_ativacao = true;
    // The wait cursor stays from here until the first activation has loaded the trees;
    // m_cursor_espera records that one restore is still owed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor_espera = true;

    criar_controles();

    if (auto* c = achar_cadastro(m_cadastro)) {
        int barra = 0;
        if (QToolBar* t = c->findChild<QToolBar*>())
            barra = t->height();
        const mapa::GeometriaMapa g = mapa::geometria_mapa(c->width(), barra);
        const QPoint origem = c->mapToGlobal(QPoint(0, 0));
        // criar_controles has already set the minimum size of 480 by 320, which bounds the
        // computed one: a computed width of 400 becomes 480. The position is an offset from the
        // inner top left corner of the records window in screen coordinates.
        resize(std::max(g.width, minimumWidth()), std::max(g.height, minimumHeight()));
        move(origem + QPoint(g.left, g.top));
    } else {
        platform::fit_to_screen(this, QSize(9225 / 15, 6810 / 15));
    }

    sub__cores_ambiente();
    sub__carrega_captions_mapa();

    // Any saved value but "NAO" opens the patient tree. Setting the keys' check marks here does
    // not run tbl__mapa_ButtonClick, as QAction emits triggered for a user's press and not for
    // setChecked.
    mostrar_arvore(g_ini.str_mapa_paciente != QLatin1String("NAO"));
    tecla(QStringLiteral("key_paciente"))->setChecked(m_mostra_pacientes);
    tecla(QStringLiteral("key_consulta"))->setChecked(!m_mostra_pacientes);

    meb__dias->setText(mapa::texto_caixa_dias(g_ini.int_mapa_apenas_data_dias));
    chk__opcoes[1]->setChecked(g_ini.str_mapa_detalhes == QLatin1String("SIM"));
    chk__opcoes[2]->setChecked(g_ini.str_mapa_somente_nao_diagnosticadas == QLatin1String("SIM"));
    chk__opcoes[3]->setChecked(g_ini.str_mapa_apenas_data == QLatin1String("SIM"));
    // The boxes are connected by clicked, which setChecked does not emit, so the handler is called
    // by hand to enable the day box. Nothing is needed for an unchecked option 3, since
    // sub__carrega_captions_mapa has left the day box disabled.
    if (chk__opcoes[3]->isChecked())
        chk__opcoes_Click(3);
}

frm__22_mapa::~frm__22_mapa()
{
    restaurar_cursor();
}

// Override cursors form a stack in Qt, so the constructor's one must be taken off exactly once.
// The flag lets Form_Activate and the destructor both call this, which also covers a window
// destroyed before it was shown.
void frm__22_mapa::restaurar_cursor()
{
    if (m_cursor_espera) {
        QApplication::restoreOverrideCursor();
        m_cursor_espera = false;
    }
}

void frm__22_mapa::criar_controles()
{
    tbl__mapa = new QToolBar(this);
    tbl__mapa->setObjectName(QStringLiteral("tbl__mapa"));
    tbl__mapa->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Botao {
        const char* key;
        const char* legenda;
        QStyle::StandardPixmap figura;
        bool verificacao;
    };
    // A null key stands for a separator. The four digits at the start of a caption are its string
    // table number, read by sub__carrega_captions_mapa; the text behind them is not used there.
    const Botao botoes[] = {
        {"key_voltar", "1800-Voltar", QStyle::SP_ArrowBack, false},
        {nullptr, "", QStyle::SP_CustomBase, false},
        {"key_paciente", "0011-Paciente", QStyle::SP_FileDialogListView, true},
        {"key_consulta", "0015-Consulta", QStyle::SP_FileDialogDetailedView, true},
        {nullptr, "", QStyle::SP_CustomBase, false},
        {"key_expandir", "0852-Expandir", QStyle::SP_ToolBarVerticalExtensionButton, true},
        {nullptr, "", QStyle::SP_CustomBase, false},
        {"key_imprimir", "0017-Imprimir", QStyle::SP_DialogSaveButton, false},
    };
    for (const Botao& b : botoes) {
        if (!b.key) {
            tbl__mapa->addSeparator();
            continue;
        }
        QAction* a = tbl__mapa->addAction(style()->standardIcon(b.figura), QString::fromUtf8(b.legenda));
        const QString key = QString::fromLatin1(b.key);
        a->setObjectName(key);
        // The key is stored as the action's data because tecla() searches by it; the object name
        // is not used for that.
        a->setData(key);
        a->setCheckable(b.verificacao);
        connect(a, &QAction::triggered, this, [this, key] { tbl__mapa_ButtonClick(key); });
    }
    tecla(QStringLiteral("key_paciente"))->setChecked(true);
    // Printing is off at first. The patient and consultation keys enable it when pressed, provided
    // that a report callback was given.
    tecla(QStringLiteral("key_imprimir"))->setEnabled(false);

    fra__comandos = new QFrame(this);
    fra__comandos->setObjectName(QStringLiteral("fra__comandos"));
    // As wide as its captions need (the design's 2955 twips cut them in
    // the fonts used here).
    fra__comandos->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    fra__opcoes = new QGroupBox(QStringLiteral("6870-Configurações do Mapa"), fra__comandos);
    fra__opcoes->setObjectName(QStringLiteral("fra__opcoes"));
    // The empty first entry keeps the captions in step with the option numbers, which start at 1.
    const char* legendas[] = {"", "6871-Incluir os detalhes da consulta", "6873-Somente as não diagnosticadas",
                              "6874-Somente Consultas nos últimos"};
    for (int i = 1; i <= 3; ++i) {
        chk__opcoes[i] = new QCheckBox(QString::fromUtf8(legendas[i]), fra__opcoes);
        chk__opcoes[i]->setObjectName(QStringLiteral("chk__opcoes_%1").arg(i));
        connect(chk__opcoes[i], &QCheckBox::clicked, this, [this, i] { chk__opcoes_Click(i); });
    }
    meb__dias = new QLineEdit(fra__opcoes);
    meb__dias->setObjectName(QStringLiteral("meb__dias"));
    meb__dias->setFont(QFont(QStringLiteral("DejaVu Sans")));
    meb__dias->setFixedWidth(540 / 15);
    // Four optional digits shown with their blanks ("30  "), typed over as
    // a masked box is; any other key is discarded.
    meb__dias->setInputMask(QStringLiteral("0000; "));
    connect(meb__dias, &QLineEdit::textChanged, this, [this] { meb__dias_Change(); });
    lbl_dias = new QLabel(QStringLiteral("6875-dias."), fra__opcoes);
    lbl_dias->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    cmd__pesquisar = new QPushButton(QStringLiteral("Pesquisar"), fra__opcoes);
    cmd__pesquisar->setObjectName(QStringLiteral("cmd__pesquisar"));
    cmd__pesquisar->setAutoDefault(false);
    connect(cmd__pesquisar, &QPushButton::clicked, this, [this] { cmd__pesquisar_Click(); });

    auto* dias = new QHBoxLayout;
    // Indents the day box by 84 - 12 = 72 pixels, so that it stands under the caption of option 3.
    dias->addSpacing(1260 / 15 - 180 / 15);
    dias->addWidget(meb__dias);
    dias->addWidget(lbl_dias);
    dias->addStretch();
    auto* botao = new QHBoxLayout;
    botao->addStretch();
    botao->addWidget(cmd__pesquisar);
    auto* opcoes = new QVBoxLayout(fra__opcoes);
    for (int i = 1; i <= 3; ++i)
        opcoes->addWidget(chk__opcoes[i]);
    opcoes->addLayout(dias);
    opcoes->addSpacing(12);
    opcoes->addLayout(botao);
    auto* comandos = new QVBoxLayout(fra__comandos);
    comandos->setContentsMargins(3, 6, 3, 3);
    comandos->addWidget(fra__opcoes);
    comandos->addStretch();

    fra__twr = new QFrame(this);
    fra__twr->setObjectName(QStringLiteral("fra__twr"));
    auto criar_arvore = [this](const QString& nome) {
        auto* t = new QTreeWidget(fra__twr);
        t->setObjectName(nome);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setRootIsDecorated(true);
        // All rows have the same height, which spares Qt from measuring every row of a long tree.
        t->setUniformRowHeights(true);
        connect(t, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { no_expandido(i); });
        connect(t, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { no_recolhido(i); });
        return t;
    };
    trw__pacientes = criar_arvore(QStringLiteral("trw__pacientes"));
    trw__consultas = criar_arvore(QStringLiteral("trw__consultas"));
    auto* arvores = new QVBoxLayout(fra__twr);
    arvores->setContentsMargins(4, 12, 4, 4);
    arvores->addWidget(trw__pacientes);
    arvores->addWidget(trw__consultas);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(fra__comandos);
    corpo->addWidget(fra__twr, 1);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(tbl__mapa);
    principal->addLayout(corpo, 1);
    // Narrower than this the options panel and the trees no longer fit.
    setMinimumSize(480, 320);
}

// Finds a toolbar key by its data. Separators carry none and do not match. An unknown key gives
// null, and most callers use the result unchecked, so a key renamed in criar_controles must be
// renamed at those calls too.
QAction* frm__22_mapa::tecla(const QString& key) const
{
    for (QAction* a : tbl__mapa->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

// Walks the tree from the top until the key matches, so the cost grows with the number of nodes;
// null when there is no such key.
QTreeWidgetItem* frm__22_mapa::item(QTreeWidget* arvore, const QString& key) const
{
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
        if ((*it)->data(0, kChave).toString() == key)
            return *it;
    return nullptr;
}

void frm__22_mapa::sub__carrega_captions_mapa()
{
    try {
        setWindowTitle(platform::LoadResString(851));
        for (QAction* a : tbl__mapa->actions()) {
            if (a->isSeparator() || a->text().isEmpty())
                continue;
            // Takes the number from the design caption: "0852-Expandir" gives 852, since toInt
            // reads base 10 despite the leading zero. The caption is then overwritten, so the
            // number can be read from it just once.
            const int id = a->text().left(4).toInt();
            a->setText(platform::LoadResString(id));
        }
        // The back key's design tooltip named another window's message; it
        // says what it does instead.
        const struct {
            const char* key;
            int dica;
        } dicas[] = {{"key_voltar", 1800}, {"key_paciente", 3014}, {"key_consulta", 3015},
                     {"key_expandir", 3016}, {"key_imprimir", 3017}};
        for (const auto& d : dicas)
            if (QAction* a = tecla(QString::fromLatin1(d.key)))
                a->setToolTip(platform::LoadResString(d.dica));

        platform::instala_dica(trw__pacientes, platform::LoadResString(873));
        // The two trees show no caption: each is named by its hint.
        trw__pacientes->setAccessibleName(platform::LoadResString(873));
        trw__consultas->setAccessibleName(platform::LoadResString(879));
        platform::instala_dica(this, platform::LoadResString(878));
        platform::instala_dica(fra__comandos, platform::LoadResString(878));
        platform::instala_dica(trw__consultas, platform::LoadResString(879));

        fra__opcoes->setTitle(platform::caption_from_entry(fra__opcoes->title()));
        for (int i = 1; i <= 3; ++i)
            chk__opcoes[i]->setText(platform::caption_from_entry(chk__opcoes[i]->text()));
        lbl_dias->setText(platform::caption_from_entry(lbl_dias->text()));

        // During construction option 3 is still unchecked at this point, so the day box starts
        // disabled with the saved number of days in it.
        if (chk__opcoes[3]->isChecked()) {
            meb__dias->setEnabled(true);
        } else {
            meb__dias->setEnabled(false);
            meb__dias->setText(mapa::texto_caixa_dias(g_ini.int_mapa_apenas_data_dias));
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carrega_captions_mapa"), kForm, e);
    }
}

void frm__22_mapa::sub__cores_ambiente()
{
    try {
        const QColor face = palette().color(QPalette::Button);
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(fra__comandos),
                           static_cast<QWidget*>(fra__opcoes), static_cast<QWidget*>(fra__twr)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, face);
            // The dialog keeps its own text colour; the three frames inside it are set to black on
            // the button colour.
            if (w != this)
                p.setColor(QPalette::WindowText, Qt::black);
            w->setPalette(p);
        }
        // The option captions and the day box take over the colours of the records window's
        // dialogs. Without that window they keep the palette they have.
        if (auto* c = achar_cadastro(m_cadastro)) {
            const frm__22_cadastro::CoresDialogos cores = c->cores_dialogos();
            for (QWidget* w : {static_cast<QWidget*>(chk__opcoes[1]), static_cast<QWidget*>(chk__opcoes[2]),
                               static_cast<QWidget*>(chk__opcoes[3]), static_cast<QWidget*>(lbl_dias)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::WindowText, cores.informar_frente);
                w->setPalette(p);
            }
            QPalette p = meb__dias->palette();
            p.setColor(QPalette::Base, cores.lista_fundo);
            p.setColor(QPalette::Text, cores.lista_frente);
            meb__dias->setPalette(p);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__cores_ambiente"), kForm, e);
    }
}

// Qt sends a show event for each showing, so Form_Activate checks for itself that it loads the
// trees on the first one.
void frm__22_mapa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frm__22_mapa::Form_Activate()
{
    if (!m_primeira_ativacao)
        return;
    try {
        trw__pacientes->setVisible(false);
        trw__consultas->setVisible(false);
        fun__carrega_arvore();
        // setChecked does not trigger the key's handler, so the expansion is called explicitly. It
        // has to follow the load, because it works on the nodes that are in the trees.
        tecla(QStringLiteral("key_expandir"))->setChecked(g_ini.str_mapa_expandido == QLatin1String("SIM"));
        sub__expande_arvore();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Activate"), kForm, e);
    }
    // Stands outside the try block so that after a failed load, too, a tree becomes visible again
    // and the wait cursor goes away.
    mostrar_arvore(m_mostra_pacientes);
    restaurar_cursor();
    m_primeira_ativacao = false;
}

// Remembers the choice as well as applying it. The methods that hide both trees while they work
// call this with m_mostra_pacientes to bring the right one back.
void frm__22_mapa::mostrar_arvore(bool pacientes)
{
    m_mostra_pacientes = pacientes;
    trw__pacientes->setVisible(pacientes);
    trw__consultas->setVisible(!pacientes);
}

// Option 3 takes effect on the settings at once, because it also governs the day box. Options 1
// and 2 are ignored here; guardar_opcoes_1_2 collects them on a search or on leaving.
void frm__22_mapa::chk__opcoes_Click(int index)
{
    try {
        if (index != 3)
            return;
        if (chk__opcoes[3]->isChecked()) {
            g_ini.str_mapa_apenas_data = QStringLiteral("SIM");
            meb__dias->setEnabled(true);
            meb__dias->setText(mapa::texto_caixa_dias(g_ini.int_mapa_apenas_data_dias));
        } else {
            g_ini.str_mapa_apenas_data = QStringLiteral("NAO");
            meb__dias->setEnabled(false);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("chk__opcoes_Click"), kForm, e);
    }
}

// Runs on each change of the text, by the user or by setText, and writes the number straight to
// g_ini. An emptied box becomes 0 through the second run; a text that dias_da_caixa cannot read
// ends in the error box and leaves the old number.
void frm__22_mapa::meb__dias_Change()
{
    try {
        if (meb__dias->text().trimmed().isEmpty()) {
            meb__dias->setText(QStringLiteral("0   "));  // runs this handler again
            return;
        }
        if (const auto dias = mapa::dias_da_caixa(meb__dias->text()))
            g_ini.int_mapa_apenas_data_dias = *dias;
        else
            throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("meb__dias_Change"), kForm, e);
    }
}

void frm__22_mapa::guardar_opcoes_1_2()
{
    g_ini.str_mapa_detalhes = sim_nao(chk__opcoes[1]->isChecked());
    g_ini.str_mapa_somente_nao_diagnosticadas = sim_nao(chk__opcoes[2]->isChecked());
}

void frm__22_mapa::cmd__pesquisar_Click()
{
    // The load processes pending events, so a second click could start another load inside the
    // first if the button stayed enabled. The error path enables it again before the box appears.
    cmd__pesquisar->setEnabled(false);
    try {
        // Must come before the load, which takes options 1 and 2 from g_ini and not from the check
        // boxes.
        guardar_opcoes_1_2();
        fun__carrega_arvore();
        sub__expande_arvore();
        cmd__pesquisar->setEnabled(true);
    } catch (const std::exception& e) {
        cmd__pesquisar->setEnabled(true);
        platform::gsub__erro_padrao(QStringLiteral("cmd__pesquisar_Click"), kForm, e);
    }
}

void frm__22_mapa::tbl__mapa_ButtonClick(const QString& key)
{
    try {
        if (key == QLatin1String("key_voltar")) {
            // Leaving by the back key stores all options in g_ini, saves them and closes. An
            // unreadable number of days throws before the save, so the window stays open. Closing
            // by the title bar does not pass through here, so this save does not run then.
            guardar_opcoes_1_2();
            if (chk__opcoes[3]->isChecked()) {
                const auto dias = mapa::dias_da_caixa(meb__dias->text());
                if (!dias)
                    throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
                g_ini.str_mapa_apenas_data = QStringLiteral("SIM");
                g_ini.int_mapa_apenas_data_dias = *dias;
            } else {
                g_ini.str_mapa_apenas_data = QStringLiteral("NAO");
            }
            gsub__Gravar_Registro_Dados();
            accept();
        } else if (key == QLatin1String("key_paciente")) {
            tecla(QStringLiteral("key_expandir"))->setEnabled(true);
            tecla(QStringLiteral("key_imprimir"))->setEnabled(static_cast<bool>(m_mostrar_relatorio));
            // Both marks are set explicitly because Qt has already toggled the pressed key:
            // pressing the one that is checked would otherwise leave neither checked.
            tecla(QStringLiteral("key_paciente"))->setChecked(true);
            tecla(QStringLiteral("key_consulta"))->setChecked(false);
            mostrar_arvore(true);
            g_ini.str_mapa_paciente = QStringLiteral("SIM");
        } else if (key == QLatin1String("key_consulta")) {
            tecla(QStringLiteral("key_imprimir"))->setEnabled(static_cast<bool>(m_mostrar_relatorio));
            tecla(QStringLiteral("key_paciente"))->setChecked(false);
            tecla(QStringLiteral("key_consulta"))->setChecked(true);
            mostrar_arvore(false);
            g_ini.str_mapa_paciente = QStringLiteral("NAO");
        } else if (key == QLatin1String("key_expandir")) {
            // Qt toggles a checkable action before it emits triggered, so isChecked already gives
            // the new state.
            g_ini.str_mapa_expandido = sim_nao(tecla(QStringLiteral("key_expandir"))->isChecked());
            sub__expande_arvore();
        } else if (key == QLatin1String("key_imprimir")) {
            if (!m_mostrar_relatorio)
                return;
            // The callback takes no argument, so the report number is left in the global first: 4
            // for the patient tree, 5 for the consultation tree.
            g_tipo_relatorio = m_mostra_pacientes ? 4 : 5;
            m_mostrar_relatorio();
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tbl__mapa_ButtonClick"), kForm, e);
    }
}

// Expands or collapses each node by its key and the two settings. Both trees are handled, so
// switching between them needs no further work, and both are hidden meanwhile to avoid repainting
// node by node. setExpanded sets off no_expandido or no_recolhido, which change the pictures.
void frm__22_mapa::sub__expande_arvore()
{
    try {
        trw__pacientes->setVisible(false);
        trw__consultas->setVisible(false);
        for (QTreeWidget* arvore : {trw__pacientes, trw__consultas})
            for (QTreeWidgetItemIterator it(arvore); *it; ++it)
                (*it)->setExpanded(mapa::no_expandido((*it)->data(0, kChave).toString(), g_ini.str_mapa_expandido,
                                                      g_ini.str_mapa_detalhes));
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__expande_arvore"), kForm, e);
    }
    mostrar_arvore(m_mostra_pacientes);
}

QString frm__22_mapa::fun__retorno_nome_exame(int32_t codigo)
{
    // The mapa:: prefix is essential: without it the name would find this method itself, which
    // would call itself without end.
    return mapa::fun__retorno_nome_exame(codigo);
}

void frm__22_mapa::fun__carrega_arvore()
{
    // Lets pending repaints through, such as the disabled search button, before the load holds up
    // the window.
    QCoreApplication::processEvents();
    mapa::OpcoesArvore opcoes;
    // Option 3 and its days come straight from the controls, while options 1 and 2 come from g_ini
    // and thus count as of the last guardar_opcoes_1_2.
    opcoes.apenas_data = chk__opcoes[3]->isChecked();
    opcoes.texto_dias = meb__dias->text();
    opcoes.str_mapa_detalhes = g_ini.str_mapa_detalhes;
    opcoes.str_mapa_somente_nao_diagnosticadas = g_ini.str_mapa_somente_nao_diagnosticadas;
    opcoes.hoje = QDate::currentDate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mapa::fun__carrega_arvore(opcoes, m_pacientes, m_consultas);
    encher(trw__pacientes, m_pacientes);
    encher(trw__consultas, m_consultas);
    QApplication::restoreOverrideCursor();
}

// Rebuilds a tree from the model's flat node list. Parents must come before their children: itens
// knows just the nodes already added, and a node whose parent is not found there lands at the top
// level. If a key occurs twice, later children go under the second node.
void frm__22_mapa::encher(QTreeWidget* arvore, const mapa::ArvoreMapa& modelo)
{
    arvore->clear();
    QHash<QString, QTreeWidgetItem*> itens;
    for (const mapa::NoMapa& no : modelo.nos()) {
        QTreeWidgetItem* pai = no.parent.isEmpty() ? nullptr : itens.value(no.parent);
        auto* i = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
        i->setText(0, no.texto);
        i->setData(0, kChave, no.key);
        i->setData(0, kImagem, no.imagem);
        i->setIcon(0, icone_mapa(no.imagem));
        itens.insert(no.key, i);
    }
}

// Shows the open picture of a node, if its key has one; otherwise the icon stays as it is. kImagem
// is left alone, because no_recolhido takes the collapsed picture from there.
void frm__22_mapa::no_expandido(QTreeWidgetItem* item)
{
    const QString aberta = mapa::imagem_aberta(item->data(0, kChave).toString());
    if (!aberta.isEmpty())
        item->setIcon(0, icone_mapa(aberta));
}

void frm__22_mapa::no_recolhido(QTreeWidgetItem* item)
{
    item->setIcon(0, icone_mapa(item->data(0, kImagem).toString()));
}

// Opens the map modally and returns when it closes. If no records window is found from parent, the
// parent itself is passed on, and the constructor then falls back to its fixed size.
void gsub__mostrar_mapa(QWidget* parent, std::function<void()> mostrar_relatorio)
{
    frm__22_cadastro* cadastro = achar_cadastro(parent);
    frm__22_mapa janela(cadastro ? static_cast<QWidget*>(cadastro) : parent, std::move(mostrar_relatorio),
                        parent);
    platform::ShowModal(&janela);
}
