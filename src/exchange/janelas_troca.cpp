/*
 * Runs the two dialogs that move records out to an archive and in from one. What is listed,
 * exported, opened or imported comes from functions in the configuration, so the dialogs only
 * handle the check list, the buttons, the progress bar and the work folder. Rows go into the tree
 * with their key stored in the item, and the checked ones are read back from there when the
 * operator starts the job. The work folder's name is kept in a string the caller owns, and
 * cleaning up uses that same string. While a job runs the cancel button is disabled, and that
 * state is also what keeps the window from being closed.
 */
#include "exchange/janelas_troca.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/escolha_arquivo.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::LoadResString;

namespace exchange {

namespace {

// The number of headers decides the layout. A single column fills the width because the last
// section stretches. With more columns the first takes the spare width and the second starts at
// 1600 / 15 = 106 pixels.
QTreeWidget* nova_lista(QWidget* pai, const QString& nome, const QStringList& cabecalhos)
{
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(nome);
    lista->setRootIsDecorated(false);
    lista->setColumnCount(int(cabecalhos.size()));
    lista->setHeaderLabels(cabecalhos);
    lista->header()->setStretchLastSection(cabecalhos.size() == 1);
    lista->header()->setSectionResizeMode(0, cabecalhos.size() == 1 ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (cabecalhos.size() > 1)
        lista->header()->resizeSection(1, 1600 / 15);
    return lista;
}

QCheckBox* nova_selecao(QWidget* pai)
{
    auto* chk = new QCheckBox(pai);
    chk->setObjectName(QStringLiteral("chk__selecionar"));
    // It shows no caption: it ticks or clears every row of the list below.
    platform::nomear(chk, LoadResString(9676));
    chk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chk;
}

// Appends without clearing, so a list that may already have rows must be emptied first, as the
// import window does through limpa_lista. Each item belongs to the tree it is created in.
void preenche(QTreeWidget* lista, QChar letra, const std::vector<linha_lista>& linhas)
{
    for (const linha_lista& l : linhas) {
        auto* item = new QTreeWidgetItem(lista, l.textos);
        // The key is kept with its letter in column 0's user data, out of the operator's sight;
        // marcadas reads it from the same column and role, so the two must change together.
        item->setData(0, Qt::UserRole, chave_item(letra, l.id));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Goes through the rows from top to bottom, so the result keeps the list's order. Only the text of
// column 0 is returned: a row shown with three columns comes back with one entry in textos.
std::vector<linha_lista> marcadas(QTreeWidget* lista)
{
    std::vector<linha_lista> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            r.push_back({id_da_chave(item->data(0, Qt::UserRole).toString()), {item->text(0)}});
    }
    return r;
}

QPushButton* novo_botao(QWidget* pai, int legenda, const QString& nome)
{
    auto* b = new QPushButton(LoadResString(legenda), pai);
    b->setObjectName(nome);
    return b;
}

} // namespace

// ---- Export ----

janela_exportacao::janela_exportacao(config_exportacao config, QString& pasta_exportacao, QWidget* parent)
    : QDialog(parent), config_(std::move(config)), pasta_(pasta_exportacao)
{
    // pasta_ is a reference to the caller's string, which must therefore outlive the window; names
    // assigned to it here are seen by the caller.
    setObjectName(config_.objeto);
    setWindowTitle(LoadResString(config_.legenda));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    fra__exportar = new QGroupBox(LoadResString(config_.legenda_quadro), this);
    fra__exportar->setObjectName(QStringLiteral("fra__exportar"));
    fra__exportar->setStyleSheet(QStringLiteral("QGroupBox#fra__exportar { font-weight: bold; }"));
    chk__selecionar = nova_selecao(fra__exportar);
    lista = nova_lista(fra__exportar, QString(), config_.cabecalhos);
    platform::nomear_pela_legenda(lista, fra__exportar->title());
    auto* caixa = new QVBoxLayout(fra__exportar);
    caixa->addWidget(chk__selecionar);
    caixa->addWidget(lista);

    cmd__exportar = novo_botao(this, 1056, QStringLiteral("cmd__exportar"));
    cmd__cancelar = novo_botao(this, 2005, QStringLiteral("cmd__cancelar"));
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmd__exportar);
    botoes->addWidget(cmd__cancelar);
    botoes->addStretch();

    pgb__zip = new QProgressBar(this);
    pgb__zip->setRange(0, 100);
    pgb__zip->setValue(0);
    platform::nomear_pela_legenda(pgb__zip, LoadResString(1092));
    lbl__status = new QLabel(LoadResString(1092), this);
    lbl__status->setAlignment(Qt::AlignCenter);

    auto* topo = new QHBoxLayout;
    topo->addWidget(fra__exportar, 1);
    topo->addLayout(botoes);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(topo, 1);
    raiz->addWidget(pgb__zip);
    raiz->addWidget(lbl__status);
    // The integer divisions give a wanted size of 496 by 360 pixels.
    platform::fit_to_screen(this, QSize(7440 / 15, 5400 / 15));

    liga_selecao_total(chk__selecionar, lista);
    connect(cmd__exportar, &QPushButton::clicked, this, [this] { cmd__exportar_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });
    // An exception while reading the records is reported here and does not leave the constructor.
    // The window then opens with an empty list, and the export button answers with the message for
    // no records.
    try {
        preenche(lista, QLatin1Char('M'), config_.lista());
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__carrega_lista"), config_.objeto, e);
    }
}

void janela_exportacao::cmd__exportar_Click()
{
    // The disabled cancel button doubles as the busy mark: reject and closeEvent test it, so
    // Escape or the title bar cannot close the window during the job.
    cmd__cancelar->setEnabled(false);
    cmd__exportar->setEnabled(false);
    // The destructor enables both buttons on every way out, including the early returns below and
    // an exception from the export. Without it such an exit would leave a window that refuses to
    // close.
    struct reabilita {
        janela_exportacao* j;
        ~reabilita()
        {
            j->cmd__cancelar->setEnabled(true);
            j->cmd__exportar->setEnabled(true);
        }
    } fim{this};
    lbl__status->setText(LoadResString(1092));
    pgb__zip->setValue(0);

    // An empty list gets its own message before the checked rows are looked at; otherwise it would
    // be reported as nothing checked.
    if (lista->topLevelItemCount() == 0) {
        platform::MsgBox(config_.sem_registros, platform::vbExclamation, windowTitle());
        return;
    }
    std::vector<int32_t> ids;
    for (const linha_lista& l : marcadas(lista))
        ids.push_back(l.id);
    if (ids.empty()) {
        platform::MsgBox(config_.nenhum_marcado, platform::vbExclamation, windowTitle());
        return;
    }
    const QString pasta_dados = database::connected_data_folder();
    const QString arquivo = gfun__teste_arquivo_exportacao(
        LoadResString(config_.titulo_dialogo), QDir(pasta_dados).filePath(config_.nome_padrao(QDate::currentDate())),
        LoadResString(1063));
    // These two answers end the click before pasta_ changes, so the name of an earlier work folder
    // is still there for the clean-up.
    if (arquivo == QStringLiteral("-1") || arquivo == QStringLiteral("-2"))
        return;

    // Stored before the job starts, so that the folder can be found and removed even when the
    // export fails.
    pasta_ = nome_pasta_trabalho(config_.prefixo_pasta, QTime::currentTime());
    QString erro;
    // The bar follows the archive as it is written.
    const bool ok = config_.exporta(pasta_dados, pasta_, arquivo, ids, &erro,
                                    [this](double parte) { pgb__zip->setValue(int(parte * 100)); });
    // The progress handler cuts fractions off (a share of 0.999 shows 99), so the final value is
    // set here: full on success, back to zero on failure.
    pgb__zip->setValue(ok ? 100 : 0);
    const QString texto = LoadResString(ok ? 1094 : 1095);
    lbl__status->setText(texto);
    platform::MsgBox(texto);
}

void janela_exportacao::sub__deleta_listas_exportacao(bool boo_apagar_pasta)
{
    if (!limpa_pasta_trabalho(database::connected_data_folder(), pasta_, boo_apagar_pasta))
        platform::gsub__erro_padrao(QStringLiteral("sub__deleta_listas_exportacao"), config_.objeto, 75,
                                    QStringLiteral("Path/File access error"));
}

// Calls the base class's reject directly after the clean-up, so the busy test in this class's own
// reject is not repeated; the button cannot be clicked while it is disabled.
void janela_exportacao::cmd__cancelar_Click()
{
    sub__deleta_listas_exportacao(true);
    QDialog::reject();
}

// Escape arrives here without passing through the cancel button, hence the separate test.
void janela_exportacao::reject()
{
    if (cmd__cancelar->isEnabled())
        QDialog::reject();
}

void janela_exportacao::closeEvent(QCloseEvent* e)
{
    if (!cmd__cancelar->isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// ---- Import ----

janela_importacao::janela_importacao(config_importacao config, QString& pasta_importacao, QWidget* parent)
    : QDialog(parent), config_(std::move(config)), pasta_(pasta_importacao)
{
    // As in the export window, pasta_ refers to the caller's string. Here the destructor still
    // reads it, so it must live until the window is destroyed.
    setObjectName(config_.objeto);
    setWindowTitle(LoadResString(config_.legenda));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cmd__importar = novo_botao(this, 1106, QStringLiteral("cmd__importar"));
    cmd__abrir_arquivo = novo_botao(this, 1107, QStringLiteral("cmd__abrir_arquivo"));
    cmd__cancelar = novo_botao(this, 2005, QStringLiteral("cmd__cancelar"));

    fra__consultas = new QGroupBox(LoadResString(1102), this);
    fra__consultas->setObjectName(QStringLiteral("fra__consultas"));
    auto* info = new QGridLayout(fra__consultas);
    // Row 0 is the archive's date and time, row 1 the number of records; cmd__abrir_arquivo_Click
    // fills lbl__estado_valor by these same indexes.
    const int legendas[2] = {1103, config_.legenda_numero};
    for (int i = 0; i < 2; ++i) {
        lbl__estado[i] = new QLabel(LoadResString(legendas[i]), fra__consultas);
        lbl__estado[i]->setObjectName(QStringLiteral("lbl__estado"));
        lbl__estado_valor[i] = new QLabel(fra__consultas);
        lbl__estado_valor[i]->setObjectName(QStringLiteral("lbl__estado_valor"));
        lbl__estado_valor[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        info->addWidget(lbl__estado[i], i, 0);
        info->addWidget(lbl__estado_valor[i], i, 1);
    }
    info->setColumnStretch(1, 1);

    fra__lista_pacientes = new QGroupBox(LoadResString(config_.legenda_lista), this);
    fra__lista_pacientes->setObjectName(QStringLiteral("fra__lista_pacientes"));
    chk__selecionar = nova_selecao(fra__lista_pacientes);
    lista = nova_lista(fra__lista_pacientes, QString(), config_.cabecalhos);
    platform::nomear_pela_legenda(lista, fra__lista_pacientes->title());
    auto* caixa = new QVBoxLayout(fra__lista_pacientes);
    caixa->addWidget(chk__selecionar);
    caixa->addWidget(lista);

    fra__status_importacao = new QGroupBox(LoadResString(1144), this);
    fra__status_importacao->setObjectName(QStringLiteral("fra__status_importacao"));
    pgb__zip = new QProgressBar(fra__status_importacao);
    pgb__zip->setObjectName(QStringLiteral("pgb__zip"));
    pgb__zip->setValue(0);
    platform::nomear_pela_legenda(pgb__zip, fra__status_importacao->title());
    lbl__status = new QLabel(QStringLiteral("Iniciando Importação..."), fra__status_importacao);
    lbl__status->setObjectName(QStringLiteral("lbl__status"));
    lbl__status->setAlignment(Qt::AlignCenter);
    auto* status = new QVBoxLayout(fra__status_importacao);
    status->addWidget(pgb__zip);
    status->addWidget(lbl__status);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(fra__consultas);
    esquerda->addWidget(fra__lista_pacientes, 1);
    esquerda->addWidget(fra__status_importacao);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmd__importar);
    botoes->addWidget(cmd__abrir_arquivo);
    botoes->addWidget(cmd__cancelar);
    botoes->addStretch();
    auto* raiz = new QHBoxLayout(this);
    raiz->addLayout(esquerda, 1);
    raiz->addLayout(botoes);
    platform::fit_to_screen(this, QSize(7815 / 15, 6120 / 15));

    // Nothing can be imported until an archive with at least one row has been opened, so the
    // button and the list start disabled.
    cmd__importar->setEnabled(false);
    fra__lista_pacientes->setEnabled(false);
    liga_selecao_total(chk__selecionar, lista);
    connect(cmd__abrir_arquivo, &QPushButton::clicked, this, [this] { cmd__abrir_arquivo_Click(); });
    connect(cmd__importar, &QPushButton::clicked, this, [this] { cmd__importar_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { reject(); });
}

// Covers the ways of ending the window that do not pass through reject. After a cancel it asks for
// the same folder a second time, because pasta_ is not cleared.
janela_importacao::~janela_importacao()
{
    sub__deleta_listas_base(true);
}

void janela_importacao::sub__deleta_listas_base(bool boo_apagar_pasta)
{
    if (!limpa_pasta_trabalho(database::connected_data_folder(), pasta_, boo_apagar_pasta))
        platform::gsub__erro_padrao(QStringLiteral(" [sub_deleta_listas_base] "), config_.objeto, 75,
                                    QStringLiteral("Path/File access error"));
}

// Puts the window back to its state before an archive was opened, including the database name that
// the import would be given.
void janela_importacao::limpa_lista()
{
    lista->clear();
    for (QLabel* l : lbl__estado_valor)
        l->clear();
    cmd__importar->setEnabled(false);
    fra__lista_pacientes->setEnabled(false);
    fstr_arquivo_banco.clear();
}

void janela_importacao::cmd__abrir_arquivo_Click()
{
    // The previous work folder has to go first: pasta_ is overwritten below, and after that the
    // old name would be lost.
    sub__deleta_listas_base(true);
    const QString pasta_dados = database::connected_data_folder();
    QString arquivo;
    // Asks again after a file with the wrong extension; only an accepted file or a cancelled
    // dialog ends the loop.
    for (;;) {
        arquivo = platform::GetOpenFileName(LoadResString(config_.titulo_dialogo), pasta_dados,
                                            filtro_dialogo(LoadResString(1063)));
        if (arquivo.isEmpty() || extensao_zip(arquivo))
            break;
        platform::MsgBox(QDir::toNativeSeparators(arquivo).toUpper() + LoadResString(1064), platform::vbExclamation,
                         windowTitle());
    }
    // The folder behind the listed rows was already removed above, so a cancelled dialog must also
    // take away the rows and the import button.
    if (arquivo.isEmpty()) {
        lista->clear();
        cmd__importar->setEnabled(false);
        return;
    }
    pasta_ = nome_pasta_trabalho(config_.prefixo_pasta, QTime::currentTime());
    // The old list is cleared after the archive has been read, whatever the outcome. If it could
    // not be listed, the window stays empty with importing disabled.
    const arquivo_listado aberto = config_.abre(arquivo, caminho_pasta(pasta_dados, pasta_));
    limpa_lista();
    if (!aberto.listado)
        return;
    fstr_arquivo_banco = aberto.arquivo_banco;
    preenche(lista, QLatin1Char('P'), aberto.linhas);
    lbl__estado_valor[0]->setText(texto_data_entrada(aberto.data_hora));
    lbl__estado_valor[1]->setText(QString::number(aberto.linhas.size()));
    // An archive that was read but holds no records shows its date and a count of 0, and importing
    // stays disabled.
    const bool tem = !aberto.linhas.empty();
    cmd__importar->setEnabled(tem);
    fra__lista_pacientes->setEnabled(tem);
    fra__consultas->setEnabled(true);
}

void janela_importacao::cmd__importar_Click()
{
    const std::vector<linha_lista> escolhidas = marcadas(lista);
    if (escolhidas.empty()) {
        platform::MsgBox(LoadResString(1061) + "\n" + LoadResString(1062), platform::vbExclamation, windowTitle());
        return;
    }
    // The hook is optional, and calling an empty std::function would throw. front() is valid
    // because an empty selection has already returned.
    if (config_.antes_de_importar)
        config_.antes_de_importar(escolhidas.front().textos.value(0));
    // The cancel button must be in this group: reject and closeEvent take its disabled state as
    // the sign of a running import.
    const std::initializer_list<QWidget*> controles{fra__lista_pacientes, cmd__abrir_arquivo, cmd__cancelar, cmd__importar};
    for (QWidget* w : controles)
        w->setEnabled(false);
    ganchos_importacao ganchos;
    // A maximum of 0 makes Qt show a moving busy bar, since both ends of the range are then equal
    // to zero.
    ganchos.maximo = [this](int m) { pgb__zip->setRange(0, m); };
    // The import is called directly from this click, so the window repaints only when events are
    // processed here. User input is left out, so clicks and keys wait until the run is over and
    // cannot start anything in the middle of it.
    ganchos.valor = [this](int v) {
        pgb__zip->setValue(v);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ganchos.status = [this](const QString& t) { lbl__status->setText(t); };
    const int32_t resultado = config_.importa(caminho_pasta(database::connected_data_folder(), pasta_),
                                              fstr_arquivo_banco, escolhidas, ganchos);
    for (QWidget* w : controles)
        w->setEnabled(true);
    // A failed run was rolled back whole: it is reported as not concluded.
    if (resultado != kImportacaoConcluida)
        platform::MsgBox(LoadResString(1096) + QLatin1Char('\t'));
    else if (config_.mensagem_de_sucesso)
        platform::MsgBox(LoadResString(8105));
}

// The cancel button, Escape and the title bar all lead here, so the busy test and the folder's
// removal are in one place.
void janela_importacao::reject()
{
    if (!cmd__cancelar->isEnabled())
        return;
    sub__deleta_listas_base(true);
    QDialog::reject();
}

void janela_importacao::closeEvent(QCloseEvent* e)
{
    if (!cmd__cancelar->isEnabled()) {
        e->ignore();
        return;
    }
    // For a visible dialog the base class calls reject, which removes the work folder.
    QDialog::closeEvent(e);
}

} // namespace exchange
