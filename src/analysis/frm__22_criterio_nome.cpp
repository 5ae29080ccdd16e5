/*
 * Takes the name of a criterion and either renames the stored one or hands the new name back in a
 * global. g_str_tag_utilitarios must hold the mode before the dialog is built: the constructor
 * picks the caption and initial text from it, and cmd__ok_Click reads it again to choose the path.
 * The verdict of criterio::verifica_nome decides whether the dialog stays open, closes unchanged
 * or goes on. Cancel, Esc and the close box meet in cmd__cancelar_Click.
 */
#include "analysis/frm__22_criterio_nome.h"

#include "analysis/criterio_estado.h"
#include "analysis/criterio_tabelas.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kJanela = QStringLiteral("frm__22_utilitarios_analise_incluir");
QString res(int n) { return platform::LoadResString(n); }
} // namespace

frm__22_utilitarios_analise_incluir::frm__22_utilitarios_analise_incluir(const QString& nome_mostrado,
                                                                         QWidget* parent)
    : QDialog(parent), nome_mostrado_(nome_mostrado)
{
    setObjectName(kJanela);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(res(7050));
    const bool renomeia = g_str_tag_utilitarios == QLatin1String("A");
    fra__geral = new QGroupBox(renomeia ? res(7054) : res(7053));
    auto* g = new QVBoxLayout(fra__geral);
    g->addWidget(new QLabel(res(7051)));
    txt__analise = new QLineEdit;
    txt__analise->setMaxLength(45);
    g->addWidget(txt__analise);
    g->addWidget(new QLabel(res(7052)));
    lbl__tipo_exame = new QLabel(QStringLiteral("BERA"));
    lbl__tipo_exame->setFrameShape(QFrame::Box);
    g->addWidget(lbl__tipo_exame);
    cmd__ok = new QPushButton(res(2000));
    cmd__cancelar = new QPushButton(res(2001));
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmd__ok);
    botoes->addWidget(cmd__cancelar);
    botoes->addStretch();
    auto* raiz = new QHBoxLayout(this);
    raiz->addWidget(fra__geral, 1);
    raiz->addLayout(botoes);
    if (renomeia)
        txt__analise->setText(nome_mostrado_);
    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__ok_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });
}

void frm__22_utilitarios_analise_incluir::cmd__ok_Click()
{
    try {
        const QString nome = txt__analise->text();
        const QString modo = g_str_tag_utilitarios;
        const criterio::nome_verificado r =
            criterio::verifica_nome(nome, modo, g_lng_id_criterio_analise, nome_mostrado_);
        // The vazio verdict returns with no message and the dialog still open; apostrofo and
        // existe explain themselves and return to the box; sem_alteracao accepts without writing
        // anything.
        switch (r) {
        case criterio::nome_verificado::vazio:
            return;
        case criterio::nome_verificado::apostrofo:
        case criterio::nome_verificado::existe:
            platform::MsgBox(criterio::mensagem_nome(r), platform::vbExclamation);
            txt__analise->setFocus();
            return;
        case criterio::nome_verificado::sem_alteracao:
            accept();
            return;
        case criterio::nome_verificado::aceito:
            break;
        }
        if (modo == QLatin1String("A")) {
            QString erro;
            // A failed rename keeps the dialog open with the typed name, so the operator can try
            // again or cancel.
            if (!criterio::renomeia_criterio(g_lng_id_criterio_analise, nome, &erro)) {
                platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, 3001, erro);
                return;
            }
        } else {
            // Nothing is stored for a new criterion here; the name waits in the global until the
            // table editor's OK creates the criterion with its first range.
            g_str_nome_criterio_analise = nome;
        }
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, e);
    }
}

void frm__22_utilitarios_analise_incluir::cmd__cancelar_Click()
{
    g_str_tag_utilitarios = QStringLiteral("E");
    // The base class is named explicitly because the override below leads back here; a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void frm__22_utilitarios_analise_incluir::reject() { cmd__cancelar_Click(); }
