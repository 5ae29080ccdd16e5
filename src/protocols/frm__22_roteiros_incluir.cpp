/*
 * Builds a small form whose results go into fields of the protocol window it was given, not into
 * members of its own. The constructor fills the type list from g_byt_tipo_exame_roteiro, so that
 * global must be set before the dialog is created. OK passes the name through
 * roteiros::verifica_nome, turns the type text back into its number by a lookup in Tipo_Exame,
 * stores both in the window and accepts. A refused name leaves the dialog open with the focus back
 * in the name box.
 */
#include "protocols/frm__22_roteiros_incluir.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/roteiros_comandos.h"
#include "protocols/roteiros_dados.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kJanela = QStringLiteral("frm__22_roteiros_incluir");
QString res(int n) { return platform::LoadResString(n); }
} // namespace

frm__22_roteiros_incluir::frm__22_roteiros_incluir(frm__22_roteiros& janela, QWidget* parent)
    : QDialog(parent), janela_(janela)
{
    setObjectName(kJanela);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    lbl__dados[0] = new QLabel;
    lbl__dados[1] = new QLabel;
    txt__nome = new QLineEdit;
    txt__nome->setObjectName(QStringLiteral("txt__nome"));
    // The box stops at the longest name verifica_nome accepts, so typing does not run into its
    // `longo` answer.
    txt__nome->setMaxLength(roteiros::kTamanhoNome);
    txt__nome->setMinimumWidth(240);
    cbo_tipo_exame = new QComboBox;
    cbo_tipo_exame->setObjectName(QStringLiteral("cbo_tipo_exame"));
    cmd__ok = new QPushButton;
    cmd__cancelar = new QPushButton;
    // Neither button answers Enter or Escape by itself.
    cmd__ok->setAutoDefault(false);
    cmd__cancelar->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    g->addWidget(lbl__dados[0], 0, 0);
    g->addWidget(txt__nome, 1, 0);
    g->addWidget(cmd__ok, 1, 1);
    g->addWidget(lbl__dados[1], 2, 0);
    g->addWidget(cbo_tipo_exame, 3, 0);
    g->addWidget(cmd__cancelar, 2, 1);
    g->setColumnStretch(0, 1);
    // The size asked for is the layout's own, but at least 375 by 94 pixels (5625 / 15 and 1410 /
    // 15).
    platform::fit_to_screen(this, QSize(qMax(sizeHint().width(), 5625 / 15), qMax(sizeHint().height(), 1410 / 15)));

    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__ok_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });

    sub__carrega_captions();
    sub__cores_ambiente();
    sub_carrega_tipos_exames();
    txt__nome->clear();
    // Emptied at construction, so that after Cancel the window does not still hold the name from
    // an earlier run.
    janela_.fstr_nome_roteiro.clear();
    if (cbo_tipo_exame->count() > 0)
        cbo_tipo_exame->setCurrentIndex(0);
}

void frm__22_roteiros_incluir::sub__carrega_captions()
{
    setWindowTitle(res(533));
    cmd__ok->setText(res(2000));
    cmd__cancelar->setText(res(2001));
    lbl__dados[0]->setText(res(1971));
    lbl__dados[1]->setText(res(7052));
    lbl__dados[0]->setBuddy(txt__nome);  // each box named by the caption above it
    lbl__dados[1]->setBuddy(cbo_tipo_exame);
    platform::nomear_pela_legenda(cbo_tipo_exame, lbl__dados[1]->text());
}

void frm__22_roteiros_incluir::sub__cores_ambiente()
{
    for (QLabel* l : lbl__dados) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0xC0, 0x40, 0x00));
        l->setPalette(pal);
    }
    // White and black are set outright, so the two boxes do not follow the colours of the desktop
    // theme.
    for (QWidget* w : {static_cast<QWidget*>(txt__nome), static_cast<QWidget*>(cbo_tipo_exame)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        w->setPalette(pal);
    }
}

void frm__22_roteiros_incluir::sub_carrega_tipos_exames()
{
    try {
        cbo_tipo_exame->clear();
        // The list gets one entry at most, the type the protocol window is open for. An unknown
        // type number, or the type named EEG in upper or lower case, leaves it empty.
        const auto nome = roteiros::nome_tipo_exame(g_byt_tipo_exame_roteiro);
        if (nome && nome->toUpper() != QLatin1String("EEG"))
            cbo_tipo_exame->addItem(*nome);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("sub_carrega_tipos_exames"), kJanela, e);
    }
}

void frm__22_roteiros_incluir::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    txt__nome->setFocus();
}

void frm__22_roteiros_incluir::cmd__ok_Click()
{
    try {
        const QString nome = txt__nome->text();
        switch (roteiros::verifica_nome(nome)) {
        // A blank or overlong name returns to the box without a message; the two refusals below
        // explain themselves first.
        case roteiros::nome_verificado::vazio:
        case roteiros::nome_verificado::longo:
            txt__nome->setFocus();
            return;
        case roteiros::nome_verificado::apostrofo:
            platform::MsgBox(res(17004), platform::vbOKOnly);
            txt__nome->setFocus();
            return;
        // Also reached when the name lookup itself failed, because verifica_nome then answers
        // `existe`.
        case roteiros::nome_verificado::existe:
            platform::MsgBox(res(2163), platform::vbExclamation);
            txt__nome->setFocus();
            return;
        case roteiros::nome_verificado::aceito:
            break;
        }
        // The list shows the type's name but the window works with its number, so the row is found
        // by the text shown. A return of 0 means the table opened; the slot is closed again once
        // the number is read.
        if (gfun__Abre_Tabela(QStringLiteral("qry_tabela_aux"),
                              QStringLiteral("SELECT * FROM Tipo_Exame WHERE Tipo_Exame=?"),
                              {cbo_tipo_exame->currentText()}) == 0) {
            database::Recordset& rs = database::recordset(QStringLiteral("qry_tabela_aux"));
            if (rs.record_count() > 0) {
                rs.move_first();
                janela_.fbyt_tipo_exame = uint8_t(rs.integer(QStringLiteral("id_tipo_exame")));
            }
            gsub__fecha_tabela(QStringLiteral("qry_tabela_aux"));
        }
        // Stored as typed: verifica_nome trims just for its blank test, so a leading space stays
        // in the name.
        janela_.fstr_nome_roteiro = nome;
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__ok_Click"), kJanela, e);
    }
}

// The window's name stays empty here, since cmd__ok_Click fills it just before accepting.
void frm__22_roteiros_incluir::cmd__cancelar_Click() { reject(); }
