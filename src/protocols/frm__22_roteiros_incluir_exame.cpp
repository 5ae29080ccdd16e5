/*
 * Shows an exam editor whose state lives in `editor`, with the widgets as a view of it. Clicks go
 * to the editor first, and atualiza then copies its state back into the widgets, so an adjustment
 * the editor makes becomes visible. The constructor must build every widget before it calls
 * Form_Load and atualiza, because atualiza uses them without null checks. What the editor needs
 * from the protocol window is gathered once into a contexto_editor, so the window's fields must be
 * set before this dialog is created.
 */
#include "protocols/frm__22_roteiros_incluir_exame.h"

#include "parameters/painel_parametros_widget.h"
#include "platform/largura_tela.h"
#include "platform/string_table.h"
#include "platform/window_size.h"
#include "protocols/frm__22_roteiros.h"

#include <QTabWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString res(int n) { return platform::LoadResString(n); }
} // namespace

frm__22_roteiros_incluir_exame::frm__22_roteiros_incluir_exame(frm__22_roteiros& janela, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm__22_roteiros_incluir_exame"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    fra__padrao = new QGroupBox(res(17006));
    auto* padrao = new QVBoxLayout(fra__padrao);
    // The button's index is also the number handed to the editor, so element 0 of the array stays
    // null. The lambda copies i, otherwise both buttons would refer to a loop variable that is
    // gone.
    for (int i : {1, 2}) {
        cmd__padrao[i] = new QPushButton(res(i == 1 ? 7001 : 7002));
        cmd__padrao[i]->setObjectName(QStringLiteral("cmd__padrao_%1").arg(i));
        padrao->addWidget(cmd__padrao[i]);
        connect(cmd__padrao[i], &QPushButton::clicked, this, [this, i] { cmd__padrao_Click(i); });
    }
    padrao->addStretch();

    fra__exame = new QGroupBox;
    auto* exame = new QVBoxLayout(fra__exame);
    auto* ouvido = new QHBoxLayout;
    key_esquerdo = new QToolButton;
    key_direito = new QToolButton;
    key_esquerdo->setObjectName(QStringLiteral("key_esquerdo"));
    key_direito->setObjectName(QStringLiteral("key_direito"));
    key_esquerdo->setText(res(428));
    key_direito->setText(res(427));
    for (QToolButton* b : {key_esquerdo, key_direito}) {
        b->setCheckable(true);
        ouvido->addWidget(b);
        const QString key = b->objectName();
        // clicked is sent for the operator's clicks but not for setChecked, so atualiza can set
        // these buttons without coming back into tlb__ouvido_Click.
        connect(b, &QToolButton::clicked, this, [this, key] { tlb__ouvido_Click(key); });
    }
    ouvido->addStretch();
    exame->addLayout(ouvido);
    // The one parameter panel, with the editor as its controller; the
    // editor keeps its own ear toolbar above it.
    painel = new parametros::PainelParametrosWidget(editor.p, &editor);
    painel->setObjectName(QStringLiteral("painel_parametros"));
    using Parte = parametros::PainelParametrosWidget::Parte;
    // The ear parts are hidden because the toolbar above already chooses the ear; the panel's
    // other listed parts are not offered in this window either.
    for (Parte parte : {Parte::ouvido_estimular, Parte::ouvido_visualizar, Parte::fone, Parte::eeg,
                        Parte::recomendados})
        painel->mostra_parte(parte, false);
    painel->define_largura_tela(platform::largura_tela());
    // The editor plays no test tones: it has no module to talk to.
    for (const char* nome : {"cmd_teste_estimulo_raro", "cmd_teste_estimulo_frequente"})
        if (QWidget* w = painel->findChild<QWidget*>(QString::fromLatin1(nome)))
            w->hide();
    // findChild gives null when the panel has no widget of that name, so a missing one is passed
    // over.
    if (QWidget* w = painel->findChild<QWidget*>(QStringLiteral("lbl__paradigma")))
        painel->vinculo().mostra_habilitado(w, editor.lbl__paradigma_Enabled);
    if (QWidget* w = painel->quadro(QStringLiteral("fra__est_tom_raro_freq_polaridade")))
        painel->vinculo().mostra_visivel(w, editor.fra__est_tom_raro_freq_polaridade_Visible);
    exame->addWidget(painel, 1);
    chk__repetir_exame = new QCheckBox(res(17007));
    chk__repetir_exame->setObjectName(QStringLiteral("chk__repetir_exame"));
    exame->addWidget(chk__repetir_exame);
    auto* vezes = new QHBoxLayout;
    lbl__numero_vezes = new QLabel(res(17008));
    cbo__numero_vezes = new QComboBox;
    cbo__numero_vezes->setObjectName(QStringLiteral("cbo__numero_vezes"));
    vezes->addWidget(lbl__numero_vezes);
    vezes->addWidget(cbo__numero_vezes);
    vezes->addStretch();
    exame->addLayout(vezes);

    cmd__ok = new QPushButton(res(17009));
    cmd__cancelar = new QPushButton(res(2001));
    cmd__ok->setObjectName(QStringLiteral("cmd__ok"));
    cmd__cancelar->setObjectName(QStringLiteral("cmd__cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmd__ok);
    botoes->addWidget(cmd__cancelar);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(fra__padrao);
    raiz->addWidget(fra__exame, 1);
    raiz->addLayout(botoes);

    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__ok_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });
    // toggled also fires when atualiza sets the box, but it then writes back the value the editor
    // already holds.
    connect(chk__repetir_exame, &QCheckBox::toggled, this, [this](bool v) { editor.chk__repetir_exame = v; });
    // activated is sent for a choice by the operator and not for changes made in code. With
    // currentIndexChanged, the clear() in atualiza would put -1 into the editor's ListIndex before
    // that index could be shown.
    connect(cbo__numero_vezes, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { editor.cbo__numero_vezes.ListIndex = i; });

    roteiros::contexto_editor c;
    c.tag = janela.tag;
    c.flng_codigo_roteiro = janela.flng_codigo_roteiro;
    c.fbyt_tipo_exame = janela.fbyt_tipo_exame;
    c.lbd__tipo_exame = janela.lbd__tipo_exame->text();
    c.linha_selecionada = janela.linha_selecionada();
    // A pointer to the window's own settings, not a copy, so the window has to exist for as long
    // as the editor uses it.
    c.ini_trabalho = &janela.ftyp_ini_trabalho;
    carregado_ = editor.Form_Load(c);
    // The third tab is taken out of view and the first one brought to the front, whichever was
    // current before.
    if (QTabWidget* configuracao = painel->abas(QStringLiteral("sst__configuracao_exame"))) {
        configuracao->setTabVisible(2, false);
        configuracao->setCurrentIndex(0);
    }
    atualiza();
    // The narrow, tall dialog of the layout, as tall as the screen allows so
    // that the panel needs little scrolling.
    const bool tela_800 = platform::largura_tela() < 1024;
    // The lower limits are 199 pixels of width (2985 / 15) and a height of 767 (8505 / 15 + 200),
    // or 540 on a screen narrower than 1024. A larger size hint from the layout wins over either
    // limit.
    platform::fit_to_screen(
        this, QSize(qMax(sizeHint().width(), 2985 / 15), qMax(sizeHint().height(), tela_800 ? 540 : 8505 / 15 + 200)));
}

// Copies in one direction, from the editor to the widgets. Code that changes the editor's state
// outside the two click handlers has to call it, or the window goes on showing old values.
void frm__22_roteiros_incluir_exame::atualiza()
{
    setWindowTitle(editor.caption);
    fra__padrao->setVisible(editor.fra__padrao_Visible);
    fra__exame->setTitle(editor.fra__exame);
    fra__exame->setVisible(editor.fra__exame_Visible);
    cmd__ok->setVisible(editor.cmd__ok_Visible);
    chk__repetir_exame->setVisible(editor.chk__repetir_exame_Visible);
    chk__repetir_exame->setChecked(editor.chk__repetir_exame);
    key_esquerdo->setChecked(editor.p.key_esquerdo);
    key_direito->setChecked(editor.p.key_direito);
    // The entries are replaced just when their number differs. The index is set afterwards in
    // either case, because refilling the list moves it.
    if (cbo__numero_vezes->count() != editor.cbo__numero_vezes.ListCount()) {
        cbo__numero_vezes->clear();
        cbo__numero_vezes->addItems(editor.cbo__numero_vezes.itens);
    }
    cbo__numero_vezes->setCurrentIndex(editor.cbo__numero_vezes.ListIndex);
    painel->atualiza();
    // At most the first three tone tabs follow the editor's flags, fewer if the panel has fewer
    // tabs.
    if (QTabWidget* tons = painel->abas(QStringLiteral("sst__tipos_tom")))
        for (int i = 0; i < tons->count() && i < 3; ++i)
            tons->setTabEnabled(i, editor.sst__tipos_tom_TabEnabled[size_t(i)]);
}

void frm__22_roteiros_incluir_exame::cmd__padrao_Click(int indice)
{
    editor.cmd__padrao_Click(int16_t(indice));
    atualiza();
}

void frm__22_roteiros_incluir_exame::tlb__ouvido_Click(const QString& key)
{
    // The button has toggled itself: the editor takes its new state.
    editor.p.definir_ouvidos(key_esquerdo->isChecked(), key_direito->isChecked());
    // Runs after definir_ouvidos, so the editor's handler already sees the new pair of ears. If it
    // changes that pair, atualiza puts the buttons right.
    editor.tlb__ouvido_ButtonClick(key);
    atualiza();
}

// The editor decides: when it answers false the dialog stays open with the entries as they are.
void frm__22_roteiros_incluir_exame::cmd__ok_Click()
{
    if (editor.cmd__ok_Click())
        accept();
}

// Closes without calling the editor, so Cancel starts no write.
void frm__22_roteiros_incluir_exame::cmd__cancelar_Click() { reject(); }
