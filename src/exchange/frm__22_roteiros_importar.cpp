#include "exchange/frm__22_roteiros_importar.h"

#include "config/exam_types.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/escolha_arquivo.h"
#include "exchange/roteiros_troca.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::LoadResString;

QString frm__22_roteiros_importar::fstr_pasta_importacao;

namespace {
const QString kJanela = QStringLiteral("frm__22_roteiros_importar");
}

frm__22_roteiros_importar::frm__22_roteiros_importar(std::function<bool(int32_t)> exclui_roteiro, QWidget* parent)
    : QDialog(parent), exclui_roteiro_(std::move(exclui_roteiro))
{
    setObjectName(kJanela);
    setWindowTitle(LoadResString(7019));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cmd__importar = new QPushButton(LoadResString(1106), this);
    cmd__importar->setObjectName("cmd__importar");
    cmd__abrir_arquivo = new QPushButton(LoadResString(1107), this);
    cmd__abrir_arquivo->setObjectName("cmd__abrir_arquivo");
    cmd__cancelar = new QPushButton(LoadResString(2005), this);
    cmd__cancelar->setObjectName("cmd__cancelar");

    fra__consultas = new QGroupBox(LoadResString(1102), this);
    auto* info = new QGridLayout(fra__consultas);
    const int legendas[2] = {1103, 1105};
    for (int i = 0; i < 2; ++i) {
        lbl__estado[i] = new QLabel(LoadResString(legendas[i]), fra__consultas);
        lbl__estado_valor[i] = new QLabel(fra__consultas);
        QFont negrito = lbl__estado_valor[i]->font();
        negrito.setBold(true);
        lbl__estado_valor[i]->setFont(negrito);
        info->addWidget(lbl__estado[i], i, 0);
        info->addWidget(lbl__estado_valor[i], i, 1);
    }
    info->setColumnStretch(1, 1);

    fra__lista_pacientes = new QGroupBox(LoadResString(7018), this);
    chk__selecionar = new QCheckBox(fra__lista_pacientes);
    chk__selecionar->setObjectName("chk__selecionar");
    chk__selecionar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lvw__importacao_roteiro = new QTreeWidget(fra__lista_pacientes);
    lvw__importacao_roteiro->setObjectName("lvw__importacao_roteiro");
    lvw__importacao_roteiro->setRootIsDecorated(false);
    lvw__importacao_roteiro->setColumnCount(2);
    lvw__importacao_roteiro->setHeaderLabels({LoadResString(7017), QStringLiteral("Tipo Exame")});
    lvw__importacao_roteiro->header()->setStretchLastSection(false);
    lvw__importacao_roteiro->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvw__importacao_roteiro->header()->resizeSection(1, 1600 / 15);
    auto* lista = new QVBoxLayout(fra__lista_pacientes);
    lista->addWidget(chk__selecionar);
    lista->addWidget(lvw__importacao_roteiro);

    fra__status_importacao = new QGroupBox(LoadResString(1144), this);
    pgb__zip = new QProgressBar(fra__status_importacao);
    pgb__zip->setValue(0);
    lbl__status = new QLabel(QStringLiteral("Iniciando Importação..."), fra__status_importacao);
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
    resize(7980 / 15, 6600 / 15);

    cmd__importar->setEnabled(false);
    fra__lista_pacientes->setEnabled(false);
    exchange::liga_selecao_total(chk__selecionar, lvw__importacao_roteiro);
    connect(cmd__abrir_arquivo, &QPushButton::clicked, this, [this] { cmd__abrir_arquivo_Click(); });
    connect(cmd__importar, &QPushButton::clicked, this, [this] { cmd__importar_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { reject(); });
}

frm__22_roteiros_importar::~frm__22_roteiros_importar()
{
    sub__deleta_listas_base(true);
}

void frm__22_roteiros_importar::sub__deleta_listas_base(bool boo_apagar_pasta)
{
    if (!exchange::limpa_pasta_trabalho(database::connected_data_folder(), fstr_pasta_importacao, boo_apagar_pasta))
        platform::gsub__erro_padrao(QStringLiteral(" [sub_deleta_listas_base] "), kJanela, 75,
                                    QStringLiteral("Path/File access error"));
}

void frm__22_roteiros_importar::limpa_lista()
{
    lvw__importacao_roteiro->clear();
    for (QLabel* l : lbl__estado_valor)
        l->clear();
    cmd__importar->setEnabled(false);
    fra__lista_pacientes->setEnabled(false);
    fstr_arquivo_banco.clear();
}

void frm__22_roteiros_importar::cmd__abrir_arquivo_Click()
{
    sub__deleta_listas_base(true);
    const QString pasta_dados = database::connected_data_folder();
    QString arquivo;
    for (;;) {
        arquivo = platform::GetOpenFileName(LoadResString(7022), pasta_dados,
                                            exchange::filtro_dialogo(LoadResString(1063)));
        if (arquivo.isEmpty() || exchange::extensao_zip(arquivo))
            break;
        platform::MsgBox(arquivo.toUpper() + LoadResString(1064), platform::vbExclamation, windowTitle());
    }
    if (arquivo.isEmpty()) {
        lvw__importacao_roteiro->clear();
        return;
    }
    if (arquivo.trimmed().isEmpty() || arquivo == QStringLiteral("*.zip"))
        return;

    fstr_pasta_importacao =
        exchange::nome_pasta_trabalho(QString::fromLatin1(exchange::kPrefixoImportarRoteiros), QTime::currentTime());
    const exchange::arquivo_roteiros aberto =
        exchange::abre_arquivo_roteiros(arquivo, exchange::caminho_pasta(pasta_dados, fstr_pasta_importacao));
    limpa_lista();
    if (aberto.situacao != exchange::arquivo_roteiros::listado)
        return;
    fstr_arquivo_banco = aberto.arquivo_banco;
    for (const exchange::item_roteiro& r : aberto.roteiros) {
        auto* item = new QTreeWidgetItem(lvw__importacao_roteiro, {r.nome, gfun__retorna_descricao_exame(r.id_tipo_exame)});
        item->setData(0, Qt::UserRole, exchange::chave_item(QLatin1Char('P'), r.id_roteiro));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    lbl__estado_valor[0]->setText(exchange::texto_data_entrada(aberto.data_hora));
    lbl__estado_valor[1]->setText(QString::number(aberto.roteiros.size()));
    const bool tem = !aberto.roteiros.empty();
    cmd__importar->setEnabled(tem);
    fra__lista_pacientes->setEnabled(tem);
    fra__consultas->setEnabled(true);
}

void frm__22_roteiros_importar::cmd__importar_Click()
{
    std::vector<exchange::item_roteiro> marcados;
    for (int i = 0; i < lvw__importacao_roteiro->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvw__importacao_roteiro->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marcados.push_back({exchange::id_da_chave(item->data(0, Qt::UserRole).toString()), item->text(0), 0});
    }
    if (marcados.empty()) {
        platform::MsgBox(LoadResString(1061) + "\n" + LoadResString(1062), platform::vbExclamation, windowTitle());
        return;
    }
    fra__status_importacao->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_pacientes, cmd__abrir_arquivo, cmd__cancelar, cmd__importar})
        w->setEnabled(false);
    exchange::ganchos_importacao ganchos;
    ganchos.maximo = [this](int m) { pgb__zip->setRange(0, m); };
    ganchos.valor = [this](int v) {
        pgb__zip->setValue(v);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ganchos.status = [this](const QString& t) { lbl__status->setText(t); };
    const int32_t resultado = exchange::fun__importar_roteiro(
        exchange::caminho_pasta(database::connected_data_folder(), fstr_pasta_importacao), fstr_arquivo_banco,
        marcados, exclui_roteiro_, ganchos);
    for (QWidget* w : std::initializer_list<QWidget*>{fra__lista_pacientes, cmd__abrir_arquivo, cmd__cancelar, cmd__importar})
        w->setEnabled(true);
    // A failed run was rolled back whole; it is reported as not concluded.
    if (resultado == exchange::kImportacaoConcluida)
        platform::MsgBox(LoadResString(8105));
    else
        platform::MsgBox(LoadResString(1096) + QLatin1Char('\t'));
}

void frm__22_roteiros_importar::reject()
{
    if (!cmd__cancelar->isEnabled())
        return;
    sub__deleta_listas_base(true);
    QDialog::reject();
}

void frm__22_roteiros_importar::closeEvent(QCloseEvent* e)
{
    if (!cmd__cancelar->isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
