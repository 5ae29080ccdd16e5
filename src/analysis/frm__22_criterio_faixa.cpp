/*
 * Asks for the start and end of a new stimulus range, has criterio::verifica_faixa_nova check
 * them, and passes an accepted range to the table editor through globals. The range, the criterion
 * name and the mode in g_str_tag_utilitarios must be set before the editor is built. This dialog
 * then closes with accept() whether or not the editor stored anything, so the outcome is in the
 * tag and not in the dialog result.
 */
#include "analysis/frm__22_criterio_faixa.h"

#include "analysis/criterio_estado.h"
#include "analysis/criterio_tabelas.h"
#include "analysis/frm__22_criterio_tabela.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
const QString kJanela = QStringLiteral("frm__22_utilitarios_analise_faixa_estimulo");
QString res(int n) { return platform::LoadResString(n); }
} // namespace

frm__22_utilitarios_analise_faixa_estimulo::frm__22_utilitarios_analise_faixa_estimulo(
    const QString& nome_mostrado, QWidget* parent)
    : QDialog(parent), nome_mostrado_(nome_mostrado)
{
    setObjectName(kJanela);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(res(580));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(res(2350)), 0, 0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        auto* e = new QLineEdit;
        e->setMaxLength(3);
        // The pattern admits digits and blanks, but also an empty box, so whether the pair makes a
        // usable range is left to the check in cmd__OK_Click.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,3}")), e));
        e->setMaximumWidth(48);
        msk__faixa_estimulo[size_t(i)] = e;
        auto* rotulo = new QLabel(res(2351 + i));
        rotulo->setBuddy(e);
        g->addWidget(rotulo, i + 1, 0);
        g->addWidget(e, i + 1, 1);
    }
    cmd__ok = new QPushButton(res(2000));
    cmd__cancelar = new QPushButton(res(2001));
    g->addWidget(cmd__ok, 0, 2);
    g->addWidget(cmd__cancelar, 1, 2);
    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__OK_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, &QDialog::reject);
    msk__faixa_estimulo[0]->setFocus();
}

void frm__22_utilitarios_analise_faixa_estimulo::cmd__OK_Click()
{
    try {
        const criterio::faixa_nova r = criterio::verifica_faixa_nova(
            g_lng_id_criterio_analise, msk__faixa_estimulo[0]->text(), msk__faixa_estimulo[1]->text());
        if (!r.aceita) {
            platform::MsgBox(r.mensagem, platform::vbOKOnly);
            msk__faixa_estimulo[0]->setFocus();
            return;
        }
        g_str_faixa_estimulo_analise = r.faixa;
        g_str_nome_criterio_analise = nome_mostrado_;
        g_str_tag_utilitarios = QStringLiteral("A");
        {
            // The editor reads the globals in its constructor for its title, and the inner block
            // destroys it before the tag is tested.
            frm__22_utilitarios_analise_tabela editor(this);
            platform::ShowModal(&editor);
        }
        // A cancelled editor leaves the tag at "A"; clearing it means the caller finds either "OK"
        // or an empty tag after an accepted range.
        if (g_str_tag_utilitarios != QLatin1String("OK"))
            g_str_tag_utilitarios.clear();
        accept();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("cmd__OK_Click"), kJanela, e);
    }
}
