#include "exchange/frm__22_roteiros_exportar.h"

#include "config/exam_types.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/escolha_arquivo.h"
#include "exchange/roteiros_troca.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QDir>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::LoadResString;

QString frm__22_roteiros_exportar::fstr_pasta_exportacao;

namespace {
const QString kJanela = QStringLiteral("frm__22_roteiros_exportar");
}

frm__22_roteiros_exportar::frm__22_roteiros_exportar(QWidget* parent) : QDialog(parent)
{
    setObjectName(kJanela);
    setWindowTitle(LoadResString(7015));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    fra__exportar = new QGroupBox(LoadResString(7016), this);
    QFont negrito = fra__exportar->font();
    negrito.setBold(true);
    fra__exportar->setFont(negrito);
    chk__selecionar = new QCheckBox(fra__exportar);
    chk__selecionar->setObjectName("chk__selecionar");
    chk__selecionar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lvw__roteiro = new QTreeWidget(fra__exportar);
    lvw__roteiro->setObjectName("lvw__roteiro");
    lvw__roteiro->setRootIsDecorated(false);
    lvw__roteiro->setColumnCount(2);
    lvw__roteiro->setHeaderLabels({LoadResString(7017), QStringLiteral("Tipo Exame")});
    lvw__roteiro->header()->setStretchLastSection(false);
    lvw__roteiro->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvw__roteiro->header()->resizeSection(1, 1600 / 15);
    QFont normal = font();
    lvw__roteiro->setFont(normal);
    chk__selecionar->setFont(normal);
    auto* lista = new QVBoxLayout(fra__exportar);
    lista->addWidget(chk__selecionar);
    lista->addWidget(lvw__roteiro);

    cmd__exportar = new QPushButton(LoadResString(1056), this);
    cmd__exportar->setObjectName("cmd__exportar");
    cmd__cancelar = new QPushButton(LoadResString(2005), this);
    cmd__cancelar->setObjectName("cmd__cancelar");
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmd__exportar);
    botoes->addWidget(cmd__cancelar);
    botoes->addStretch();

    pgb__zip = new QProgressBar(this);
    pgb__zip->setRange(0, 100);
    pgb__zip->setValue(0);
    lbl__status = new QLabel(LoadResString(1092), this);
    lbl__status->setAlignment(Qt::AlignCenter);

    auto* topo = new QHBoxLayout;
    topo->addWidget(fra__exportar, 1);
    topo->addLayout(botoes);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(topo, 1);
    raiz->addWidget(pgb__zip);
    raiz->addWidget(lbl__status);
    resize(7440 / 15, 5400 / 15);

    exchange::liga_selecao_total(chk__selecionar, lvw__roteiro);
    connect(cmd__exportar, &QPushButton::clicked, this, [this] { cmd__exportar_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });
    fun__carrega_lista();
}

bool frm__22_roteiros_exportar::fun__carrega_lista()
{
    try {
        for (const exchange::item_roteiro& r : exchange::roteiros_instalados()) {
            auto* item = new QTreeWidgetItem(lvw__roteiro, {r.nome, gfun__retorna_descricao_exame(r.id_tipo_exame)});
            item->setData(0, Qt::UserRole, exchange::chave_item(QLatin1Char('M'), r.id_roteiro));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        return false;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("fun__carrega_lista"), kJanela, e);
        return true;
    }
}

void frm__22_roteiros_exportar::cmd__exportar_Click()
{
    cmd__cancelar->setEnabled(false);
    struct reabilita {
        QPushButton* b;
        ~reabilita() { b->setEnabled(true); }
    } fim{cmd__cancelar};
    lbl__status->setText(LoadResString(1092));
    pgb__zip->setValue(0);

    if (lvw__roteiro->topLevelItemCount() == 0) {
        platform::MsgBox(QStringLiteral("Não há nenhum roteiro cadastrado!\nInclua algum roteiro."),
                         platform::vbExclamation, windowTitle());
        return;
    }
    std::vector<int32_t> ids;
    for (int i = 0; i < lvw__roteiro->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvw__roteiro->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids.push_back(exchange::id_da_chave(item->data(0, Qt::UserRole).toString()));
    }
    if (ids.empty()) {
        platform::MsgBox(QStringLiteral("Nenhum roteiro selecionado!\n") + LoadResString(1062),
                         platform::vbExclamation, windowTitle());
        return;
    }
    const QString pasta_dados = database::connected_data_folder();
    const QString arquivo = gfun__teste_arquivo_exportacao(
        LoadResString(7021),
        QDir(pasta_dados).filePath(exchange::nome_arquivo_padrao(QStringLiteral("ex_roteiro_"), QDate::currentDate())),
        LoadResString(1063));
    if (arquivo == QStringLiteral("-1") || arquivo == QStringLiteral("-2"))
        return;

    fstr_pasta_exportacao =
        exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoExportarRoteiros), QTime::currentTime());
    QString erro;
    const bool ok = exchange::exporta_roteiros(pasta_dados, fstr_pasta_exportacao, arquivo, ids, &erro);
    pgb__zip->setValue(ok ? 100 : 0);
    const QString texto = LoadResString(ok ? 1094 : 1095);
    lbl__status->setText(texto);
    platform::MsgBox(texto);
}

void frm__22_roteiros_exportar::sub__deleta_listas_exportacao(bool boo_apagar_pasta)
{
    if (!exchange::limpa_pasta_trabalho(database::connected_data_folder(), fstr_pasta_exportacao, boo_apagar_pasta))
        platform::gsub__erro_padrao(QStringLiteral("sub__deleta_listas_exportacao"), kJanela, 75,
                                    QStringLiteral("Path/File access error"));
}

void frm__22_roteiros_exportar::cmd__cancelar_Click()
{
    sub__deleta_listas_exportacao(true);
    QDialog::reject();
}

void frm__22_roteiros_exportar::reject()
{
    if (cmd__cancelar->isEnabled())
        QDialog::reject();
}

void frm__22_roteiros_exportar::closeEvent(QCloseEvent* e)
{
    if (!cmd__cancelar->isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
