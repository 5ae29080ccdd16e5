/*
 * Lets the operator choose the analysis criterion and stimulus range of an exam type, view the
 * range's values as a tree, and add, change or delete criteria and ranges. The choice is kept in
 * the options, one entry per exam type, with g_tipo_exame_analise as the index. Loading the
 * criterion combo sets its text, which runs the change handler; that handler stores the choice and
 * refills the ranges and the tree. Dialogs are modal and talk to this page through globals, set
 * before they open and read after they close.
 */
#include "analysis/frm__22_criterio_aba.h"

#include "analysis/criterio_estado.h"
#include "analysis/criterio_tabelas.h"
#include "analysis/frm__22_criterio_faixa.h"
#include "analysis/frm__22_criterio_nome.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

#include "database/database.h"

namespace {
const QString kJanela = QStringLiteral("frm__22_utilitarios");
QString res(int n) { return platform::LoadResString(n); }
} // namespace

// Builds and connects the controls only; the criteria are read in Form_Load. Widgets created
// without a parent become children of this page when the grid takes them, so the page deletes
// them.
frm__22_criterio_aba::frm__22_criterio_aba(typ__ini& ftyp_ini_opcoes, const typ__ini& fabrica, QWidget* parent)
    : QWidget(parent), ftyp_ini_opcoes_(ftyp_ini_opcoes), fabrica_(fabrica)
{
    auto* g = new QGridLayout(this);
    auto* rotulo_criterio = new QLabel(res(8228));
    g->addWidget(rotulo_criterio, 0, 0);
    dtc__criterios_analise = new QComboBox;
    rotulo_criterio->setBuddy(dtc__criterios_analise);
    g->addWidget(dtc__criterios_analise, 0, 1);
    lbv__codigo_qualificacao = new QLabel;
    lbv__codigo_qualificacao->setFrameShape(QFrame::Box);
    lbv__codigo_qualificacao->setAlignment(Qt::AlignCenter);
    g->addWidget(lbv__codigo_qualificacao, 0, 2);
    auto* rotulo_faixa = new QLabel(res(580));
    g->addWidget(rotulo_faixa, 1, 0);
    dtc__criterios_analise_dados = new QComboBox;
    rotulo_faixa->setBuddy(dtc__criterios_analise_dados);
    g->addWidget(dtc__criterios_analise_dados, 1, 1);
    trw__dados_analise = new QTreeWidget;
    trw__dados_analise->setHeaderHidden(true);
    // No label has the tree as its buddy, so its accessible name is set by hand from the criterion
    // caption.
    trw__dados_analise->setAccessibleName(platform::nome_da_legenda(res(8228)));
    g->addWidget(trw__dados_analise, 2, 0, 1, 3);
    const auto botao = [&](int n, int linha, int coluna) {
        auto* b = new QPushButton(res(n));
        g->addWidget(b, linha, coluna);
        return b;
    };
    cmd__analise_incluir = botao(12, 3, 0);
    cmd__analise_alterar = botao(746, 3, 1);
    cmd__analise_excluir = botao(13, 3, 2);
    cmd__analise_faixa_incluir = botao(581, 4, 0);
    cmd__analise_faixa_alterar = botao(14, 4, 1);
    cmd__analise_faixa_excluir = botao(582, 4, 2);
    cmd__padrao_fabrica_analise = botao(8118, 5, 0);

    // QComboBox emits activated for a choice by the operator, not for clear or setCurrentIndex.
    // Code that changes a selection must therefore call the handler itself, as
    // define_texto_criterio does.
    connect(dtc__criterios_analise, &QComboBox::activated, this, [this] { dtc__criterios_analise_Change(); });
    connect(dtc__criterios_analise_dados, &QComboBox::activated, this, [this] { dtc__criterios_analise_dados_Click(); });
    connect(cmd__analise_incluir, &QPushButton::clicked, this, [this] { cmd__analise_incluir_Click(); });
    connect(cmd__analise_alterar, &QPushButton::clicked, this, [this] { cmd__analise_alterar_Click(); });
    connect(cmd__analise_excluir, &QPushButton::clicked, this, [this] { cmd__analise_excluir_Click(); });
    connect(cmd__analise_faixa_incluir, &QPushButton::clicked, this, [this] { cmd__analise_faixa_incluir_Click(); });
    connect(cmd__analise_faixa_alterar, &QPushButton::clicked, this, [this] { cmd__analise_faixa_alterar_Click(); });
    connect(cmd__analise_faixa_excluir, &QPushButton::clicked, this, [this] { cmd__analise_faixa_excluir_Click(); });
    connect(cmd__padrao_fabrica_analise, &QPushButton::clicked, this, [this] { cmd__padrao_fabrica_analise_Click(); });
}

// Entry of the current exam type. The index can change in dtc__criterios_analise_Change, so a
// reference obtained earlier may then belong to another type; call this again after anything that
// runs the handler.
typ__analise_automatica& frm__22_criterio_aba::escolha()
{
    return ftyp_ini_opcoes_.analise.at(size_t(g_tipo_exame_analise));
}

void frm__22_criterio_aba::Form_Load()
{
    g_tipo_exame_analise = 1;
    // State 0 makes dtc__criterios_analise_Change return at once, so this load fills and selects
    // the criterion combo without writing to the options. The state goes to 1 only after the load,
    // and from then on a change takes effect.
    g_byt_estado_opcoes = 0;
    sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    g_byt_estado_opcoes = 1;
}

// Setting the combo's text raises its change, as the operator's choice does.
void frm__22_criterio_aba::define_texto_criterio(const QString& nome)
{
    const QString antes = dtc__criterios_analise->currentText();
    dtc__criterios_analise->setCurrentIndex(dtc__criterios_analise->findText(nome));
    // Setting the text already shown runs nothing. A name that is not in the list gives index -1
    // and an empty text, on which the handler returns.
    if (dtc__criterios_analise->currentText() != antes)
        dtc__criterios_analise_Change();
}

void frm__22_criterio_aba::sub__carregar_controles_tabelas_analise(int32_t lng_id_criterio_analise,
                                                                   uint8_t byt_id_tipo_exame)
{
    try {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT id_criterio_analise, Nome FROM Criterio_Analise WHERE id_tipo_exame=? "
                                 "ORDER BY Nome COLLATE NOME_CI"));
        q.addBindValue(int(byt_id_tipo_exame));
        if (!q.exec())
            throw platform::RuntimeError(3001, q.lastError().text());
        // The rows are gathered before the combo is touched, so a failed query leaves the old list
        // in place.
        std::vector<std::pair<int32_t, QString>> linhas;
        while (q.next())
            linhas.emplace_back(int32_t(q.value(0).toLongLong()), q.value(1).toString());
        const QString antes = dtc__criterios_analise->currentText();
        dtc__criterios_analise->clear();
        for (const auto& [id, nome] : linhas)
            dtc__criterios_analise->addItem(nome, id);
        // Adding items to an empty QComboBox selects the first one by itself. Going back to -1
        // empties the text, so that define_texto_criterio sees a change, and runs the handler,
        // even when the wanted criterion is the first.
        dtc__criterios_analise->setCurrentIndex(-1);
        if (!antes.isEmpty())
            dtc__criterios_analise_Change();  // the emptied text: no effect
        // Without criteria, the controls that need one are disabled. The buttons for including a
        // criterion and for the factory choice stay usable, as they are the ways out of an empty
        // list.
        const bool ha = !linhas.empty();
        for (QWidget* w : {static_cast<QWidget*>(dtc__criterios_analise),
                           static_cast<QWidget*>(dtc__criterios_analise_dados)}) {
            w->setEnabled(ha);
            w->setStyleSheet(ha ? QStringLiteral("background:#FFFFFF") : QStringLiteral("background:#808080"));
        }
        for (QPushButton* b : {cmd__analise_excluir, cmd__analise_alterar, cmd__analise_faixa_incluir,
                               cmd__analise_faixa_excluir, cmd__analise_faixa_alterar})
            b->setEnabled(ha);
        if (!ha) {
            trw__dados_analise->clear();
            lbv__codigo_qualificacao->clear();
            return;
        }
        // The return above guarantees a first row. Its name is the fallback when the wanted id is
        // not in the list, for instance after a deletion.
        QString nome = linhas.front().second;
        for (const auto& [id, n] : linhas)
            if (id == lng_id_criterio_analise) {
                nome = n;
                break;
            }
        // With the state at 1 this also stores the criterion shown, so a fallback replaces the id
        // kept in the options.
        define_texto_criterio(nome);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub__carregar_controles_tabelas_analise"), kJanela, e);
    }
}

void frm__22_criterio_aba::dtc__criterios_analise_Change()
{
    if (g_byt_estado_opcoes == 0 || dtc__criterios_analise->currentText().isEmpty())
        return;
    try {
        // The criterion is looked up by its name, without regard to exam type; when names are
        // equal, the ordering makes the lowest id win.
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT id_criterio_analise, id_tipo_exame FROM Criterio_Analise WHERE Nome=? COLLATE NOME_CI "
                                 "ORDER BY id_criterio_analise"));
        q.addBindValue(dtc__criterios_analise->currentText());
        if (!q.exec())
            throw platform::RuntimeError(3001, q.lastError().text());
        if (q.next()) {
            // The type comes first because escolha() uses it as its index: in the reverse order,
            // the id would go into the entry of the previous exam type.
            g_tipo_exame_analise = uint8_t(q.value(1).toInt());
            escolha().lng_id_criterio_analise = int32_t(q.value(0).toLongLong());
        } else {
            escolha().lng_id_criterio_analise = 0;
        }
        // Taken only now, after the exam type may have changed, so that e is the entry just
        // written.
        typ__analise_automatica& e = escolha();
        QSqlQuery f(database::cnt_banco());
        f.prepare(QStringLiteral("SELECT FaixaEstimulo FROM Criterio_Analise_Dados WHERE id_criterio_analise=? "
                                 "ORDER BY FaixaEstimulo"));
        f.addBindValue(e.lng_id_criterio_analise);
        if (!f.exec())
            throw platform::RuntimeError(3001, f.lastError().text());
        QStringList faixas;
        while (f.next())
            faixas << f.value(0).toString();
        dtc__criterios_analise_dados->clear();
        dtc__criterios_analise_dados->addItems(faixas);
        // Undoes the automatic selection of the first item, so the stored range decides below.
        dtc__criterios_analise_dados->setCurrentIndex(-1);
        if (!faixas.isEmpty()) {
            // A stored range that this criterion lacks is replaced by its first one. With
            // "010-130" stored and the ranges "010-050" and "051-130", the choice becomes
            // "010-050".
            if (!faixas.contains(e.str_faixa_estimulo))
                e.str_faixa_estimulo = faixas.first();
            // This does not emit activated, so dtc__criterios_analise_dados_Click does not run and
            // the tree is loaded once, at the end.
            dtc__criterios_analise_dados->setCurrentIndex(faixas.indexOf(e.str_faixa_estimulo));
        }
        // Id 0 comes from the search above finding no row; the message then takes the place of
        // loading the tree.
        if (e.lng_id_criterio_analise < 1) {
            platform::MsgBox(res(5537) + QLatin1Char('\n') + res(192), platform::vbExclamation);
            return;
        }
        fun__carrega_tree_analise(e.lng_id_criterio_analise, e.str_faixa_estimulo);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("dtc__criterios_analise_Change"), kJanela, e);
    }
}

void frm__22_criterio_aba::dtc__criterios_analise_dados_Click()
{
    typ__analise_automatica& e = escolha();
    const QString texto = dtc__criterios_analise_dados->currentText();
    // Choosing the current range again would only load the same tree a second time.
    if (texto == e.str_faixa_estimulo)
        return;
    // An empty text is no choice: the combo goes back to the stored range, and the tree is loaded
    // for that one.
    if (texto.isEmpty())
        dtc__criterios_analise_dados->setCurrentIndex(dtc__criterios_analise_dados->findText(e.str_faixa_estimulo));
    else
        e.str_faixa_estimulo = texto;
    fun__carrega_tree_analise(e.lng_id_criterio_analise, e.str_faixa_estimulo);
}

uint8_t frm__22_criterio_aba::fun__carrega_tree_analise(int32_t id, const QString& faixa)
{
    const criterio::arvore a = criterio::carrega_arvore(id, faixa);
    // An unfilled result leaves the tree, the code label and the default-range flag as they were.
    if (!a.preenchida)
        return 0;
    trw__dados_analise->clear();
    lbv__codigo_qualificacao->setText(a.rotulo);
    // With "?" as the label the flag keeps its former value.
    if (a.rotulo != QLatin1String("?"))
        g_boo_faixa_padrao = a.padrao;  // the range row was found
    if (!a.mensagem.isEmpty())
        platform::MsgBox(a.mensagem, platform::vbExclamation);
    // The tree was cleared above, so a nonzero code or a result without nodes leaves it empty.
    if (a.codigo != 0 || a.nos.empty())
        return a.codigo;
    QHash<QString, QTreeWidgetItem*> itens;
    // Parents are found by key among the items already made, so a node must come after its parent
    // in the list. A child met earlier would get a null parent and not appear in the tree.
    for (const criterio::no_arvore& n : a.nos) {
        QTreeWidgetItem* item = n.pai.isEmpty() ? new QTreeWidgetItem(trw__dados_analise)
                                                : new QTreeWidgetItem(itens.value(n.pai));
        item->setText(0, n.texto);
        item->setData(0, Qt::UserRole, n.chave);
        itens.insert(n.chave, item);
    }
    trw__dados_analise->expandAll();
    return 0;
}

void frm__22_criterio_aba::cmd__analise_incluir_Click()
{
    try {
        // The tag works in both directions: "I" goes in with the name dialog, and "E" found after
        // it closes ends the inclusion before the editor opens.
        g_str_tag_utilitarios = QStringLiteral("I");
        {
            // The inner block destroys the name dialog before the editor is created.
            frm__22_utilitarios_analise_incluir nome(dtc__criterios_analise->currentText(), this);
            platform::ShowModal(&nome);
        }
        // Starting values for the editor: no criterion id yet, not a default range, and the range
        // 010-130. They are set after the name dialog has closed, so nothing it leaves in these
        // globals reaches the editor.
        g_lng_id_criterio_analise = 0;
        g_boo_faixa_padrao = false;
        g_str_faixa_estimulo_analise = QStringLiteral("010-130");
        if (g_str_tag_utilitarios == QLatin1String("E"))
            return;
        {
            frm__22_utilitarios_analise_tabela editor(this);
            platform::ShowModal(&editor);
        }
        if (g_str_tag_utilitarios == QLatin1String("OK")) {
            fun__carrega_tree_analise(g_lng_id_criterio_analise, g_str_faixa_estimulo_analise);
            sub__carregar_controles_tabelas_analise(g_lng_id_criterio_analise, g_tipo_exame_analise);
            // Stored after the load, because the handler run by that load writes its own criterion
            // and range into the options. The load below then shows the pair stored here.
            escolha().lng_id_criterio_analise = g_lng_id_criterio_analise;
            escolha().str_faixa_estimulo = g_str_faixa_estimulo_analise;
        }
        // This also runs when the editor ends with something other than "OK", and brings the
        // controls back to the stored choice.
        sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_incluir_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__analise_alterar_Click()
{
    try {
        // A criterion reported as standard cannot be renamed: the operator gets a message and the
        // dialog does not open.
        if (criterio::criterio_padrao(escolha().lng_id_criterio_analise)) {
            platform::MsgBox(res(5543), platform::vbExclamation);
            return;
        }
        g_str_tag_utilitarios = QStringLiteral("A");
        g_lng_id_criterio_analise = escolha().lng_id_criterio_analise;
        {
            frm__22_utilitarios_analise_incluir nome(dtc__criterios_analise->currentText(), this);
            platform::ShowModal(&nome);
        }
        // Any end but "E" reloads the list, since a new name can also move the criterion to
        // another place in the alphabetical order.
        if (g_str_tag_utilitarios != QLatin1String("E"))
            sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_alterar_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__analise_excluir_Click()
{
    try {
        const int32_t id = escolha().lng_id_criterio_analise;
        if (criterio::criterio_padrao(id)) {
            platform::MsgBox(res(5544), platform::vbExclamation);
            return;
        }
        // Anything but Yes leaves the criterion alone.
        if (platform::MsgBox(res(2063) + dtc__criterios_analise->currentText() + QLatin1Char('?'),
                             platform::vbExclamation | platform::vbYesNo) != platform::vbYes)
            return;
        QString erro;
        // A failed deletion comes back as false with its text rather than as an exception, so it
        // is reported here and the controls are not reloaded.
        if (!criterio::exclui_criterio(id, &erro)) {
            platform::gsub__erro_padrao(QStringLiteral("cmd__analise_excluir_Click"), kJanela, 3001, erro);
            return;
        }
        // The options still hold the deleted id. The load does not find it, falls back to the
        // first criterion by name, and the change handler stores that one.
        sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_excluir_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__padrao_fabrica_analise_Click()
{
    try {
        // The caption callback may be unset; the question then goes without a tab name. Its
        // default button is the second, No, so pressing Enter by habit resets nothing.
        const QString aba = legenda_aba_atual ? legenda_aba_atual() : QString();
        // The question every factory button of the options window asks.
        if (platform::MsgBox(res(18069).trimmed() + QLatin1Char(' ') + aba + QStringLiteral(" ?"),
                             platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2) !=
            platform::vbYes)
            return;
        // Only the chosen criterion and range of the current exam type go back to the factory
        // values; the criteria in the database and the choices of other types are not touched.
        const typ__analise_automatica& f = fabrica_.analise.at(size_t(g_tipo_exame_analise));
        escolha().lng_id_criterio_analise = f.lng_id_criterio_analise;
        escolha().str_faixa_estimulo = f.str_faixa_estimulo;
        sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__padrao_fabrica_analise_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__analise_faixa_incluir_Click()
{
    try {
        // Ranges cannot be added to a standard criterion.
        if (criterio::criterio_padrao(escolha().lng_id_criterio_analise)) {
            platform::MsgBox(res(5544), platform::vbExclamation);
            return;
        }
        g_lng_id_criterio_analise = escolha().lng_id_criterio_analise;
        // The tag is emptied so that an "OK" left by an earlier dialog is not taken for the answer
        // of this one.
        g_str_tag_utilitarios.clear();
        {
            frm__22_utilitarios_analise_faixa_estimulo dialogo(dtc__criterios_analise->currentText(), this);
            platform::ShowModal(&dialogo);
        }
        if (g_str_tag_utilitarios == QLatin1String("OK")) {
            // The new range is stored before the load, so the change handler finds it in the
            // refilled list and keeps it selected.
            escolha().lng_id_criterio_analise = g_lng_id_criterio_analise;
            escolha().str_faixa_estimulo = g_str_faixa_estimulo_analise;
            sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_faixa_incluir_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__analise_faixa_alterar_Click()
{
    try {
        // The editor's constructor receives only the parent, so tag, name, range and id have to be
        // in the globals before it is created.
        g_str_tag_utilitarios = QStringLiteral("A");
        g_str_nome_criterio_analise = dtc__criterios_analise->currentText();
        g_str_faixa_estimulo_analise = dtc__criterios_analise_dados->currentText();
        g_lng_id_criterio_analise = escolha().lng_id_criterio_analise;
        {
            frm__22_utilitarios_analise_tabela editor(this);
            platform::ShowModal(&editor);
        }
        // Name and tag are emptied once the editor has closed, so that they do not carry over into
        // the next dialog.
        g_str_nome_criterio_analise.clear();
        g_str_tag_utilitarios.clear();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_faixa_alterar_Click"), kJanela, e);
    }
}

void frm__22_criterio_aba::cmd__analise_faixa_excluir_Click()
{
    try {
        const int32_t id = escolha().lng_id_criterio_analise;
        const QString faixa = escolha().str_faixa_estimulo;
        if (criterio::criterio_padrao(id)) {
            platform::MsgBox(res(5544), platform::vbExclamation);
            return;
        }
        if (platform::MsgBox(res(2068) + dtc__criterios_analise->currentText() + QLatin1Char('?'),
                             platform::vbExclamation | platform::vbYesNo) != platform::vbYes)
            return;
        // Deleting the only range left takes a second Yes. The count is tested first, so with two
        // or more ranges this question does not appear.
        if (criterio::conta_faixas(id) == 1 &&
            platform::MsgBox(res(2067), platform::vbCritical | platform::vbYesNo) != platform::vbYes)
            return;
        bool ultima = false;
        QString erro;
        if (!criterio::exclui_faixa(id, faixa, &ultima, &erro)) {
            platform::gsub__erro_padrao(QStringLiteral("cmd__analise_faixa_excluir_Click"), kJanela, 3001, erro);
            return;
        }
        // When exclui_faixa sets ultima, the choice moves to criterion 1 and range 010-130 before
        // the reload. If the current exam type has no criterion 1, the load falls back to its
        // first one by name.
        if (ultima) {
            escolha().lng_id_criterio_analise = 1;
            escolha().str_faixa_estimulo = QStringLiteral("010-130");
            sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
        }
        // After a deletion that leaves other ranges, the stored range is no longer in the list, so
        // the handler run by this load selects the first one remaining.
        sub__carregar_controles_tabelas_analise(escolha().lng_id_criterio_analise, g_tipo_exame_analise);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__analise_faixa_excluir_Click"), kJanela, e);
    }
}
