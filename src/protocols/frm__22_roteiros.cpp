/*
 * Runs the modal window in which the operator manages the protocols of one exam type and the exams
 * inside them. A protocol selection, made by hand or by seleciona_nome, goes through
 * dtc__lista_roteiros_Change, which sets the current id and exam type; sub__roteiro and
 * carga_exames then fill the exam list and set which commands are enabled. Menu and toolbar end in
 * the same mnu__ handlers, and those that change data reload the lists afterwards instead of
 * patching the widgets. The exams read are held in the global g_ondas_roteiro, and the selected
 * name leaves through g_str_nome_roteiro_selecionado, which sub__mostra_roteiros returns to the
 * caller.
 */
#include "protocols/frm__22_roteiros.h"

#include "acquisition/nivel_nhl.h"
#include "config/typ_ini.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"
#include "platform/window_size.h"
#include "protocols/frm__22_roteiros_incluir.h"
#include "protocols/frm__22_roteiros_incluir_exame.h"
#include "protocols/roteiros_comandos.h"
#include "protocols/roteiros_dados.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Serves both as the dialog's object name and as the window name in error reports.
const QString kJanela = QStringLiteral("frm__22_roteiros");
QString res(int n) { return platform::LoadResString(n); }

// Colours given as the system's colour numbers, 0xBBGGRR (red in the low byte).
QColor cor_vb(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// One toolbar button: `key` names the action and routes its click, `texto` is the string-table
// number used for its caption, tooltip and status-bar hint alike.
struct chave_barra {
    const char* key;
    int texto;
};
// The order here is the order on the toolbar. A key renamed here must be renamed in
// tlb__roteiro_ButtonClick and in the two sub_menus_ methods too: they look actions up by this
// text, and an unknown key would yield a null action there.
const chave_barra kChaves[] = {
    {"key_voltar", 1800},         {"key_roteiro_incluir", 533}, {"key_roteiro_excluir", 2501},
    {"key_roteiro_alterar", 2500}, {"key_exame_incluir", 424},   {"key_exame_excluir", 425},
    {"key_exame_alterar", 2502},
};

// A value of a listed exam the properties text cannot read: the field,
// its stored text, and the piece of the text that shows it.
struct ilegivel_na_lista {
    // A pointer to member rather than a copy of the place, so carga_exames can write `gravado`
    // back into the same field once the list is built.
    QString typ__ondas::*campo;
    QString gravado;
    QString peca;  // how the piece begins (" | " apart)
};

// Puts a readable stand-in in place of each value of `o` the properties
// text could not read, and returns what it replaced.
std::vector<ilegivel_na_lista> troca_ilegiveis(typ__ondas& o)
{
    // The rate is tested with IsNumeric and replaced by "0"; the tone is tested by running the
    // real conversion. An exam with both unreadable gives two entries, and one with neither gives
    // an empty vector.
    std::vector<ilegivel_na_lista> trocados;
    if (!vb::IsNumeric(o.Str_Frequencia)) {
        trocados.push_back({&typ__ondas::Str_Frequencia, o.Str_Frequencia, QStringLiteral("Freq.:")});
        o.Str_Frequencia = QStringLiteral("0");
    }
    // The tone the level correction is read at: the frequent tone of the
    // odd-ball pair, the single tone otherwise.
    const bool par = o.Str_Tipo_Estimulo == QLatin1String("Tom_Raro_Freq");
    // Only the tone that is actually read for this stimulus is a candidate for replacement; the
    // other tone field is left alone even if its text is bad.
    QString typ__ondas::*tom = par ? &typ__ondas::Str_Tom_Freq_Frequencia : &typ__ondas::Str_Tom_Frequencia;
    try {
        // Called only to see whether it throws; the frequency it returns is not needed here.
        nivel_nhl::frequencia_tom(o);
    } catch (const std::exception&) {
        // The prefixes must match the start of a piece character for character after the split at
        // " | ", so the leading space of the odd-ball one matters.
        trocados.push_back({tom, o.*tom, par ? QStringLiteral(" Frequência:") : QStringLiteral("Tom:")});
        o.*tom = QStringLiteral("---");
    }
    return trocados;
}

// The properties text with each unreadable value named in its piece, or
// at the end where the text shows no piece of it.
QString nomeia_ilegiveis(const QString& propriedades, const std::vector<ilegivel_na_lista>& valores)
{
    const QString separador = QStringLiteral(" | ");
    QStringList partes = propriedades.split(separador);
    for (const ilegivel_na_lista& v : valores) {
        // The two-argument form of arg fills both places in one pass, so a stored text that itself
        // contains "%1" or "%2" is not expanded again.
        const QString texto = res(17014).arg(v.peca, v.gravado);
        bool achou = false;
        for (QString& parte : partes)
            if (parte.startsWith(v.peca)) {
                parte = texto;
                achou = true;
            }
        // Without a matching piece the value would go unmentioned, so the message becomes an extra
        // piece at the end.
        if (!achou)
            partes << texto;
    }
    return partes.join(separador);
}

} // namespace

// Builds the widgets, lays them out, connects them and only then loads the data. Widgets made
// without a parent become the dialog's children when the layouts take them in, so each one needs a
// place in a layout to be owned.
frm__22_roteiros::frm__22_roteiros(QWidget* parent, const typ__ini& trabalho)
    : QDialog(parent), ftyp_ini_trabalho(trabalho)
{
    setObjectName(kJanela);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not show its hint on plain hovering.
    setMouseTracking(true);

    barra_menus = new QMenuBar(this);
    mnu__roteiro = barra_menus->addMenu(res(1973));
    mnu__roteiro_incluir = mnu__roteiro->addAction(res(12));
    mnu__roteiro_excluir = mnu__roteiro->addAction(res(13));
    mnu__roteiro_renomear = mnu__roteiro->addAction(res(14));
    mnu__roteiro->addSeparator();
    mnu__roteiro_exportar = mnu__roteiro->addAction(res(46));
    mnu__roteiro_importar = mnu__roteiro->addAction(res(47));
    mnu__exame = barra_menus->addMenu(res(1974));
    mnu__exame_incluir = mnu__exame->addAction(res(12));
    mnu__exame_excluir = mnu__exame->addAction(res(13));
    mnu__exame_alterar = mnu__exame->addAction(res(14));
    // An action placed directly on the bar, with no submenu, so one click closes the window; the
    // "&" makes the first letter its access key.
    mnu__sair = barra_menus->addAction(QStringLiteral("&") + res(1800));

    tlb__roteiro = new QToolBar;
    tlb__roteiro->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const chave_barra& c : kChaves) {
        // Separators go before the two "incluir" keys, which splits the bar into return, protocol
        // and exam groups.
        if (QLatin1String(c.key) == QLatin1String("key_roteiro_incluir") ||
            QLatin1String(c.key) == QLatin1String("key_exame_incluir"))
            tlb__roteiro->addSeparator();
        QAction* a = tlb__roteiro->addAction(res(c.texto));
        a->setObjectName(QString::fromLatin1(c.key));
        a->setToolTip(res(c.texto));
        a->setData(c.texto);  // its hint
        keys[QString::fromLatin1(c.key)] = a;
        // The lambdas capture by value because they run long after this loop iteration has ended.
        const QString key = QString::fromLatin1(c.key);
        connect(a, &QAction::triggered, this, [this, key] { tlb__roteiro_ButtonClick(key); });
        connect(a, &QAction::hovered, this, [this, c] { dica(c.texto); });
    }

    lbl__roteiro[0] = new QLabel(res(1971));
    lbl__roteiro[1] = new QLabel(res(1972));
    lbl__roteiro[2] = new QLabel(res(7052));
    for (int i = 0; i < 3; ++i)
        lbl__roteiro[i]->setObjectName(QStringLiteral("lbl__roteiro_%1").arg(i));
    dtc__lista_roteiros = new QComboBox;
    dtc__lista_roteiros->setObjectName(QStringLiteral("dtc__lista_roteiros"));
    dtc__lista_roteiros->setMinimumContentsLength(24);
    // The combo box receives its own mouse events, so the dialog has to filter them to show a hint
    // for it.
    dtc__lista_roteiros->installEventFilter(this);
    lbd__tipo_exame = new QLabel(QStringLiteral("???"));
    lbd__tipo_exame->setObjectName(QStringLiteral("lbd__tipo_exame"));
    QFont negrito = lbd__tipo_exame->font();
    negrito.setBold(true);
    lbd__tipo_exame->setFont(negrito);
    cmd__selecionar = new QPushButton(res(2004));
    cmd__selecionar->setObjectName(QStringLiteral("cmd__selecionar"));
    lsv__exames_roteiro = new QTreeWidget;
    lsv__exames_roteiro->setObjectName(QStringLiteral("lsv__exames_roteiro"));
    lsv__exames_roteiro->setRootIsDecorated(false);
    lsv__exames_roteiro->setColumnCount(3);
    lsv__exames_roteiro->setMinimumHeight(160);
    lbl__roteiro[0]->setBuddy(dtc__lista_roteiros);
    platform::nomear_pela_legenda(dtc__lista_roteiros, lbl__roteiro[0]->text());
    platform::nomear_pela_legenda(lsv__exames_roteiro, lbl__roteiro[1]->text());
    stb__roteiro = new QStatusBar;
    stb__roteiro->setSizeGripEnabled(false);

    auto* topo = new QGridLayout;
    topo->addWidget(lbl__roteiro[0], 0, 0);
    topo->addWidget(lbl__roteiro[2], 0, 1);
    topo->addWidget(dtc__lista_roteiros, 1, 0);
    topo->addWidget(lbd__tipo_exame, 1, 1);
    topo->addWidget(cmd__selecionar, 1, 2);
    topo->setColumnStretch(0, 1);
    auto* raiz = new QVBoxLayout(this);
    raiz->setMenuBar(barra_menus);
    raiz->addWidget(tlb__roteiro);
    raiz->addLayout(topo);
    raiz->addWidget(lbl__roteiro[1]);
    raiz->addWidget(lsv__exames_roteiro, 1);
    raiz->addWidget(stb__roteiro);
    // Measured after the layout is complete, so the size hint counts the widgets; 560 by 400 is
    // the smallest size asked for.
    platform::fit_to_screen(this, QSize(qMax(sizeHint().width(), 560), qMax(sizeHint().height(), 400)));

    connect(mnu__roteiro_incluir, &QAction::triggered, this, [this] { mnu__roteiro_incluir_Click(); });
    connect(mnu__roteiro_excluir, &QAction::triggered, this, [this] { mnu__roteiro_excluir_Click(); });
    connect(mnu__roteiro_renomear, &QAction::triggered, this, [this] { mnu__roteiro_renomear_Click(); });
    connect(mnu__roteiro_exportar, &QAction::triggered, this, [this] { mnu__roteiro_exportar_Click(); });
    connect(mnu__roteiro_importar, &QAction::triggered, this, [this] { mnu__roteiro_importar_Click(); });
    connect(mnu__exame_incluir, &QAction::triggered, this, [this] { mnu__exame_incluir_Click(); });
    connect(mnu__exame_excluir, &QAction::triggered, this, [this] { mnu__exame_excluir_Click(); });
    connect(mnu__exame_alterar, &QAction::triggered, this, [this] { mnu__exame_alterar_Click(); });
    connect(mnu__sair, &QAction::triggered, this, [this] { mnu__sair_Click(); });
    connect(cmd__selecionar, &QPushButton::clicked, this, [this] { cmd__selecionar_Click(); });
    // The operator's choice in the list; choices made by the window run the
    // routine themselves.
    connect(dtc__lista_roteiros, qOverload<int>(&QComboBox::activated), this,
            [this](int) { dtc__lista_roteiros_Change(); });

    // Last, because loading fills the list, sets enabled states and colours, and so needs every
    // widget and action above to exist.
    Form_Load();
}

// Common end of the handlers' catch blocks. Qt does not support exceptions passing out of a slot,
// so each handler reports here instead of letting them through.
void frm__22_roteiros::erro(const QString& procedimento, const std::exception& e)
{
    platform::gsub__erro_padrao(procedimento, kJanela, e);
}

void frm__22_roteiros::dica(int entrada) { stb__roteiro->showMessage(res(entrada)); }

// The shown text is the key by which the protocol is looked up; it is empty when no entry is
// selected.
QString frm__22_roteiros::texto_lista() const { return dtc__lista_roteiros->currentText(); }

// First column of the current row, such as "07[3x]", whose first two characters are the exam
// number; empty when no row is current, which the change and delete commands take as nothing to
// do.
QString frm__22_roteiros::linha_selecionada() const
{
    const QTreeWidgetItem* item = lsv__exames_roteiro->currentItem();
    return item ? item->text(0) : QString();
}

// ---- Opening and the protocol list ----

void frm__22_roteiros::Form_Load()
{
    try {
        setWindowTitle(res(1970));
        // Choosing a protocol makes sense only when the caller opened the window to use one;
        // otherwise the button is hidden and the window just edits.
        cmd__selecionar->setVisible(g_byt_usar_roteiro_aquisicao == 1);
        // Zero means no protocol: sub__roteiro lists nothing for an id that is not positive.
        flng_codigo_roteiro = 0;
        carrega_lista();
        if (lista_.empty()) {
            sub_menus_existe_roteiro(0);
            sub_menus_existe_exame(0);
        } else {
            mostra_roteiro_lembrado();
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("Form_Load"), e);
    }
    // Outside the try block, so the colours are applied even when loading failed and was reported.
    sub__cores_ambiente();
}

// Requires a list that is not empty, since the index found is used directly; both callers test
// lista_ first.
void frm__22_roteiros::mostra_roteiro_lembrado()
{
    // The protocol the exam type remembers, else the first one.
    const auto lista = lista_;
    // The type indexes an array in the settings, so a value beyond its end falls back to id 0
    // instead of being read.
    const int16_t preferido = g_byt_tipo_exame_roteiro < NUM_ELEMENTOS_EXAME
                                  ? g_ini.exame[g_byt_tipo_exame_roteiro].int_aquisicao_id_roteiro
                                  : int16_t(0);
    const int i = roteiros::indice_inicial(lista, preferido);
    // This already lists the exams through the change handler; the type is then taken from the
    // list entry itself and the exams are read again with it.
    seleciona_nome(lista[size_t(i)].nome);
    fbyt_tipo_exame = lista[size_t(i)].id_tipo_exame;
    carga_exames();
}

// Refills lista_ and the combo box together, in the same order, and leaves nothing selected.
// Callers must select a name afterwards, or the id, type label and exam list would still belong to
// the previous selection.
void frm__22_roteiros::carrega_lista()
{
    // Both orderings the commands ask for come back in id order: SQLite
    // keeps rowid order without a clause too, so one reading serves.
    const QSignalBlocker bloqueio(dtc__lista_roteiros);
    dtc__lista_roteiros->clear();
    lista_ = roteiros::roteiros_do_tipo(g_byt_tipo_exame_roteiro);
    for (const roteiros::roteiro& r : lista_)
        dtc__lista_roteiros->addItem(r.nome);
    // Adding the first item to an empty combo box makes it current, so the selection has to be
    // removed explicitly.
    dtc__lista_roteiros->setCurrentIndex(-1);
}

// Selects by exact name and runs the change routine directly, because `activated` is not emitted
// for a selection made in code. A name not in the list gives index -1 and so an empty text, which
// turns the protocol and exam commands off; deleting the last protocol relies on this.
void frm__22_roteiros::seleciona_nome(const QString& nome)
{
    {
        const QSignalBlocker bloqueio(dtc__lista_roteiros);
        dtc__lista_roteiros->setCurrentIndex(dtc__lista_roteiros->findText(nome, Qt::MatchExactly));
    }
    dtc__lista_roteiros_Change();
}

void frm__22_roteiros::dtc__lista_roteiros_Change()
{
    try {
        // If the name finds no protocol, the previous id and type stay. With an empty text this
        // does no harm to the list, because sub__roteiro stops at the empty text before it looks
        // at the id.
        if (const auto r = roteiros::roteiro_por_nome(texto_lista()); r && !texto_lista().isEmpty()) {
            flng_codigo_roteiro = r->id_roteiro;
            fbyt_tipo_exame = r->id_tipo_exame;
        }
        // The id and type must be set by now: the label uses the type, and carga_exames reads its
        // exams by both.
        lbd__tipo_exame->setText(roteiros::nome_tipo_exame(fbyt_tipo_exame).value_or(QStringLiteral("???")));
        sub__roteiro(flng_codigo_roteiro);
    } catch (const std::exception& e) {
        erro(QStringLiteral("dtc__lista_roteiros_Change"), e);
    }
}

// Three outcomes: no text disables protocol and exam commands, a text without a positive id
// disables only the exam ones, and otherwise the exams are listed. A failure while listing also
// turns the exam commands off before it is reported.
void frm__22_roteiros::sub__roteiro(int32_t id_roteiro)
{
    try {
        if (texto_lista().isEmpty()) {
            sub_menus_existe_roteiro(0);
            sub_menus_existe_exame(0);
            return;
        }
        sub_menus_existe_roteiro(1);
        if (id_roteiro <= 0) {
            // A name without a protocol behind it: nothing to list, nothing to report.
            sub_menus_existe_exame(0);
            return;
        }
        carga_exames();
    } catch (const std::exception& e) {
        sub_menus_existe_exame(0);
        erro(QStringLiteral("sub__roteiro"), e);
    }
}

// Reads the current protocol's exams into g_ondas_roteiro, builds their texts, fills the list and
// sets the exam commands. Exceptions are left to the caller, since the callers report them under
// different procedure names.
void frm__22_roteiros::carga_exames()
{
    listagem_exames lista;
    QStringList nao_usados;
    const bool carregou =
        gfun__carrega_exames_roteiros(flng_codigo_roteiro, fbyt_tipo_exame, g_ondas_roteiro, &nao_usados) == -1;
    // An exam whose rate or tone frequency is no number (an empty text,
    // as rows written before the imports refused it hold, or a damaged
    // row) is listed with all else it holds and that value named as
    // unreadable: the properties text takes a readable stand-in while the
    // list is built.
    std::map<QString, std::vector<ilegivel_na_lista>> ilegiveis;  // by exam number as listed
    // Exam numbers run from 1 to 99 and are kept as two digits, so exam 7 is stored under "07" and
    // can be matched with the start of its listed key.
    if (carregou)
        for (int e = 1; e <= 99; ++e) {
            typ__ondas& o = g_ondas_roteiro(fbyt_tipo_exame, e);
            if (o.boo_possui_sinal)
                if (auto valores = troca_ilegiveis(o); !valores.empty())
                    ilegiveis[QStringLiteral("%1").arg(e, 2, 10, QLatin1Char('0'))] = std::move(valores);
        }
    // An upper limit of 0 after a failed read keeps exams left in the shared array by an earlier
    // protocol out of the list.
    gsub__carrega_listagem_exames(lista, lsv__exames_roteiro->objectName(), 7000,
                                  ftyp_ini_trabalho.str_gerais_escala_dB, g_ondas_roteiro, fbyt_tipo_exame,
                                  carregou ? 99 : 0, -1);
    // The array is global, so the stored texts go back as soon as the listing is built; otherwise
    // later readers would take "0" or "---" for the exam's real values.
    for (const auto& [numero, valores] : ilegiveis)
        for (const ilegivel_na_lista& v : valores)
            g_ondas_roteiro(fbyt_tipo_exame, numero.toInt()).*v.campo = v.gravado;
    // The key "07[3x]" is cut to "07" to find the exam's unreadable values.
    for (item_listagem_exames& i : lista.itens)
        if (const auto v = ilegiveis.find(i.chave.left(2)); v != ilegiveis.end())
            i.propriedades = nomeia_ilegiveis(i.propriedades, v->second);
    lsv__exames_roteiro->clear();
    QStringList titulos;
    for (const QString& t : lista.titulos)
        titulos << t;
    lsv__exames_roteiro->setHeaderLabels(titulos);
    for (const item_listagem_exames& i : lista.itens)
        lsv__exames_roteiro->addTopLevelItem(new QTreeWidgetItem({i.chave, i.janela, i.propriedades}));
    // Makes the first row current so that the change and delete commands have an exam to act on at
    // once.
    if (lsv__exames_roteiro->topLevelItemCount() > 0)
        lsv__exames_roteiro->setCurrentItem(lsv__exames_roteiro->topLevelItem(0));
    for (int c = 0; c < 2; ++c)
        lsv__exames_roteiro->resizeColumnToContents(c);
    // Comes after the filling because the off state also clears the rows.
    sub_menus_existe_exame(carregou ? 1 : 0);
    // Each is told once while the window is open, however often the list
    // reloads.
    QStringList novos;
    for (const QString& n : nao_usados)
        if (!avisados_.contains(n))
            novos << n;
    avisados_ += novos;
    // Shown last, so the list and commands are already up to date while the message box waits.
    if (!novos.isEmpty())
        platform::MsgBox(novos.join(QStringLiteral("\r\n")), platform::vbExclamation);
}

// Reloads after the exam editor closes, whether or not it saved, and reports its own errors.
void frm__22_roteiros::sub_apresenta_exames()
{
    try {
        carga_exames();
    } catch (const std::exception& e) {
        erro(QStringLiteral("sub_apresenta_exames"), e);
    }
}

// ---- Command states ----

void frm__22_roteiros::sub_menus_existe_roteiro(uint8_t flag)
{
    // Only 1 enables; any other value disables. Adding and importing protocols are left out on
    // purpose of this switch, as they must work with an empty list.
    const bool on = flag == 1;
    for (const char* k : {"key_roteiro_excluir", "key_roteiro_alterar", "key_exame_incluir"})
        keys[QString::fromLatin1(k)]->setEnabled(on);
    mnu__roteiro_excluir->setEnabled(on);
    mnu__roteiro_renomear->setEnabled(on);
    mnu__roteiro_exportar->setEnabled(on);
    mnu__exame->setEnabled(on);
    mnu__exame->menuAction()->setEnabled(on);
    dtc__lista_roteiros->setEnabled(on);
    // Provisional: sub_menus_existe_exame sets this button again, so it must run after this method
    // for a protocol without exams to end up not selectable.
    cmd__selecionar->setEnabled(on);
}

void frm__22_roteiros::sub_menus_existe_exame(uint8_t flag)
{
    // Turning the exam commands off also empties the list and greys it, so no row of an earlier
    // protocol stays visible.
    const bool on = flag == 1;
    keys[QStringLiteral("key_exame_excluir")]->setEnabled(on);
    keys[QStringLiteral("key_exame_alterar")]->setEnabled(on);
    mnu__exame_excluir->setEnabled(on);
    mnu__exame_alterar->setEnabled(on);
    lsv__exames_roteiro->setEnabled(on);
    QPalette pal = lsv__exames_roteiro->palette();
    const QColor fundo = on ? palette().color(QPalette::ToolTipBase) : cor_vb(0x808080);
    // Set for all three colour groups, because a disabled list paints with the Disabled group and
    // would otherwise keep the style's own background.
    pal.setColor(QPalette::Active, QPalette::Base, fundo);
    pal.setColor(QPalette::Inactive, QPalette::Base, fundo);
    pal.setColor(QPalette::Disabled, QPalette::Base, fundo);
    lsv__exames_roteiro->setPalette(pal);
    if (!on)
        lsv__exames_roteiro->clear();
    cmd__selecionar->setEnabled(on);
}

void frm__22_roteiros::sub__cores_ambiente()
{
    // The colour numbers have blue first: 0x0040C0 is red 192, green 64, blue 0, and 0x0080FF
    // below is red 255, green 128, blue 0.
    for (int i = 0; i < 3; ++i) {
        QPalette pal = lbl__roteiro[i]->palette();
        pal.setColor(QPalette::WindowText, cor_vb(0x0040C0));
        lbl__roteiro[i]->setPalette(pal);
    }
    QPalette pal = lbd__tipo_exame->palette();
    pal.setColor(QPalette::WindowText, cor_vb(0x0080FF));
    lbd__tipo_exame->setPalette(pal);
    QPalette lista = dtc__lista_roteiros->palette();
    lista.setColor(QPalette::Base, Qt::white);
    lista.setColor(QPalette::Text, Qt::black);
    dtc__lista_roteiros->setPalette(lista);
}

// ---- Select, toolbar, hints ----

void frm__22_roteiros::cmd__selecionar_Click()
{
    // The only place here that writes the result, so closing the window any other way leaves the
    // previously selected name in force.
    g_str_nome_roteiro_selecionado = texto_lista();
    accept();
}

// Sends each button to the handler of the matching menu entry, so both routes behave the same; an
// unknown key does nothing.
void frm__22_roteiros::tlb__roteiro_ButtonClick(const QString& key)
{
    if (key == QLatin1String("key_voltar"))
        mnu__sair_Click();
    else if (key == QLatin1String("key_roteiro_incluir"))
        mnu__roteiro_incluir_Click();
    else if (key == QLatin1String("key_roteiro_excluir"))
        mnu__roteiro_excluir_Click();
    else if (key == QLatin1String("key_roteiro_alterar"))
        mnu__roteiro_renomear_Click();
    else if (key == QLatin1String("key_exame_incluir"))
        mnu__exame_incluir_Click();
    else if (key == QLatin1String("key_exame_excluir"))
        mnu__exame_excluir_Click();
    else if (key == QLatin1String("key_exame_alterar"))
        mnu__exame_alterar_Click();
}

bool frm__22_roteiros::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dtc__lista_roteiros && (evento->type() == QEvent::Enter || evento->type() == QEvent::MouseMove))
        dica(1972);
    // The event is passed on rather than consumed, so the combo box still reacts to the mouse
    // normally.
    return QDialog::eventFilter(objeto, evento);
}

void frm__22_roteiros::mouseMoveEvent(QMouseEvent* evento)
{
    dica(1970);
    QDialog::mouseMoveEvent(evento);
}

// ---- Commands ----

void frm__22_roteiros::mnu__roteiro_incluir_Click()
{
    try {
        // The name comes back through this member. Clearing it first means that a dialog closed
        // without filling it in reads as a cancellation below.
        fstr_nome_roteiro.clear();
        {
            frm__22_roteiros_incluir dialogo(*this, this);
            platform::ShowModal(&dialogo);
        }
        if (fstr_nome_roteiro.trimmed().isEmpty())
            return;
        const int32_t id = roteiros::inclui_roteiro(fstr_nome_roteiro, g_byt_tipo_exame_roteiro);
        // An id of 0 means nothing was added, so the current list and selection stay as they are.
        if (id == 0)
            return;
        flng_codigo_roteiro = id;
        // The reload must precede the selection, which searches the combo box for the new name.
        carrega_lista();
        seleciona_nome(fstr_nome_roteiro);
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__roteiro_incluir_Click"), e);
    }
}

void frm__22_roteiros::mnu__roteiro_renomear_Click()
{
    try {
        // The name is fixed before the loop, so each repeated prompt offers the current name
        // again, not the refused answer.
        const QString atual = texto_lista();
        QString resposta;
        for (;;) {
            resposta = platform::InputBox(res(1979), windowTitle(), atual).value_or(QString());
            fstr_nome_roteiro = resposta;
            // A cancelled prompt arrives as an empty text and ends here, as does an unchanged
            // name, before any name check.
            if (resposta == atual || resposta.trimmed().isEmpty())
                return;
            const auto r = roteiros::verifica_nome(resposta);
            if (r == roteiros::nome_verificado::longo || r == roteiros::nome_verificado::apostrofo)
                continue;  // asked again, without a message
            if (r == roteiros::nome_verificado::existe) {
                platform::MsgBox(res(2163), platform::vbExclamation);
                return;
            }
            break;
        }
        if (!roteiros::renomeia_roteiro(flng_codigo_roteiro, resposta))
            return;
        carrega_lista();
        seleciona_nome(resposta);
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__roteiro_renomear_Click"), e);
    }
}

// Member form of the shared delete function; it drops the success result that the delete command
// itself checks.
void frm__22_roteiros::fun__excluir_roteiro(int32_t lng_codigo_roteiro)
{
    roteiros::fun__excluir_roteiro(lng_codigo_roteiro);
}

void frm__22_roteiros::mnu__roteiro_excluir_Click()
{
    try {
        if (platform::MsgBox(res(1976), platform::vbYesNo | platform::vbQuestion) != platform::vbYes)
            return;
        if (!roteiros::fun__excluir_roteiro(flng_codigo_roteiro))
            return;
        // After the deletion the first remaining protocol is selected. With none left the name
        // stays empty, and selecting it switches the commands off.
        carrega_lista();
        QString nome;
        if (!lista_.empty()) {
            flng_codigo_roteiro = lista_.front().id_roteiro;
            nome = lista_.front().nome;
        }
        seleciona_nome(nome);
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__roteiro_excluir_Click"), e);
    }
}

void frm__22_roteiros::mnu__roteiro_exportar_Click()
{
    try {
        frm__22_roteiros_exportar janela(this);
        platform::ShowModal(&janela);
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__roteiro_exportar_Click"), e);
    }
}

void frm__22_roteiros::mnu__roteiro_importar_Click()
{
    try {
        {
            // The importer is handed the delete function as a callback, so protocols may be gone
            // when it returns.
            frm__22_roteiros_importar janela(roteiros::fun__excluir_roteiro, this);
            platform::ShowModal(&janela);
        }
        // The id held before the import may no longer exist, so it is dropped before the list is
        // read again.
        flng_codigo_roteiro = 0;
        carrega_lista();
        if (lista_.empty()) {
            sub_menus_existe_roteiro(0);
            sub_menus_existe_exame(0);
            sub__roteiro(0);
        } else {
            // The list reloads as the opening loads it.
            mostra_roteiro_lembrado();
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__roteiro_importar_Click"), e);
    }
}

void frm__22_roteiros::mnu__exame_incluir_Click()
{
    try {
        // Set before the editor is built, because the editor takes this window in its constructor
        // and has finished loading when carregado is asked.
        tag = QStringLiteral("I");
        {
            frm__22_roteiros_incluir_exame editor(*this, this);
            // An editor that could not load is not shown; the exams are reloaded all the same.
            if (editor.carregado())
                platform::ShowModal(&editor);
        }
        sub_apresenta_exames();
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__exame_incluir_Click"), e);
    }
}

void frm__22_roteiros::mnu__exame_alterar_Click()
{
    try {
        // Without a current row there is no exam to open, and the editor takes the exam to change
        // from that row.
        if (linha_selecionada().isEmpty())
            return;
        tag = QStringLiteral("A");
        {
            frm__22_roteiros_incluir_exame editor(*this, this);
            if (editor.carregado())
                platform::ShowModal(&editor);
        }
        tag.clear();
        sub_apresenta_exames();
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__exame_alterar_Click"), e);
    }
}

void frm__22_roteiros::mnu__exame_excluir_Click()
{
    try {
        const QString linha = linha_selecionada();
        if (linha.isEmpty())
            return;
        if (platform::MsgBox(res(1980), platform::vbYesNo | platform::vbQuestion) != platform::vbYes)
            return;
        // The exam number is the first two characters of the row: "07[3x]" gives "07" and so 7.
        roteiros::exclui_exame(flng_codigo_roteiro, linha.left(2).toInt());
        // Selecting the same protocol again runs the full change routine, which lists the
        // remaining exams and updates the commands.
        seleciona_nome(texto_lista());
    } catch (const std::exception& e) {
        erro(QStringLiteral("mnu__exame_excluir_Click"), e);
    }
}

// Ends the modal run without touching the selected name.
void frm__22_roteiros::mnu__sair_Click() { reject(); }

// Opens the window for one exam type and returns the selected name. Types outside 1 to EXAME_EEG -
// 1 return the current name without opening anything, which also keeps the settings array from
// being indexed with them.
QString sub__mostra_roteiros(uint8_t tipo, bool usar_roteiro, const typ__ini& trabalho, QWidget* parent)
{
    if (tipo < 1 || tipo >= EXAME_EEG)
        return g_str_nome_roteiro_selecionado;
    // These globals must be set before the window is built, since its constructor already loads
    // the list by them.
    g_byt_usar_roteiro_aquisicao = usar_roteiro ? 1 : 0;
    g_byt_tipo_exame_roteiro = tipo;
    // The opening reads the remembered protocol from g_ini, so the working copy's id is lent to it
    // while the window is open and the program's own id is put back afterwards. With 3 in g_ini
    // and 8 in the working copy, the window opens on 8 and g_ini ends with 3.
    const int16_t guardado = g_ini.exame[tipo].int_aquisicao_id_roteiro;
    g_ini.exame[tipo].int_aquisicao_id_roteiro = trabalho.exame[tipo].int_aquisicao_id_roteiro;
    {
        frm__22_roteiros janela(parent, trabalho);
        platform::ShowModal(&janela);
    }
    g_ini.exame[tipo].int_aquisicao_id_roteiro = guardado;
    return g_str_nome_roteiro_selecionado;
}

QString sub__mostra_roteiros(uint8_t tipo, bool usar_roteiro, int16_t id_roteiro_trabalho, QWidget* parent)
{
    if (tipo < 1 || tipo >= EXAME_EEG)
        return g_str_nome_roteiro_selecionado;
    // For callers that have only a working protocol id: everything else, such as the dB scale of
    // the listing, comes from the program's settings. The copy lives until the window has closed.
    typ__ini trabalho = g_ini;
    trabalho.exame[tipo].int_aquisicao_id_roteiro = id_roteiro_trabalho;
    return sub__mostra_roteiros(tipo, usar_roteiro, trabalho, parent);
}
