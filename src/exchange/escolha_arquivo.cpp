/*
 * Asks for the path of a .zip to save to, and ties a select-all box to its list. The path function
 * loops over the save dialog, whose filter is first rewritten for Qt, and returns either a path or
 * a negative code as text, so callers must compare with the codes before using the result. The box
 * and the list are tied by two signal handlers that share one flag.
 */
#include "exchange/escolha_arquivo.h"

#include "platform/app_info.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QTreeWidget>
#include <memory>

QString gfun__teste_arquivo_exportacao(const QString& titulo, const QString& caminho_proposto,
                                       const QString& filtro)
{
    using platform::LoadResString;
    bool repetir = true;
    QString nome;
    while (repetir) {
        nome = platform::GetSaveFileName(titulo, caminho_proposto, exchange::filtro_dialogo(filtro));
        if (nome.isEmpty())
            return QStringLiteral("-1");
        repetir = false;
        // "dados" becomes "dados.ZIP", while "dados.txt" gets the message and the dialog again. A
        // path ending in a slash names no file, so it is refused too instead of becoming "/.ZIP".
        if (QFileInfo(nome).suffix().isEmpty() && !nome.endsWith(QLatin1Char('/'))) {
            nome += QStringLiteral(".ZIP");
        } else if (!exchange::extensao_zip(nome)) {
            platform::MsgBox(nome.toUpper() + LoadResString(1064), platform::vbExclamation, platform::app_title());
            repetir = true;
        }
        if (nome == QStringLiteral("*.zip") || nome.trimmed().isEmpty())
            return QStringLiteral("-1");
        // Both spellings are tested because Qt's paths use forward slashes.
        if (nome.startsWith(QStringLiteral("\\\\")) || nome.startsWith(QStringLiteral("//"))) {
            platform::MsgBox(LoadResString(2103) + "\n" + LoadResString(2104) + "\n" + LoadResString(2105),
                             platform::vbInformation, platform::app_title());
            return QStringLiteral("-2");
        }
        if (platform::gfun_retorna_espacao_disco(QFileInfo(nome).absolutePath(), 1) < 10)
            platform::MsgBox(LoadResString(2100), platform::vbExclamation, platform::app_title());
    }
    return nome;
}

namespace exchange {

QString filtro_dialogo(const QString& filtro_sistema)
{
    const QStringList partes = filtro_sistema.split(QLatin1Char('|'));
    QStringList filtros;
    // Parts go in pairs of text and pattern, and a last part without a partner is dropped. "Dados
    // (x)|*.zip;*.mdb" becomes "Dados (*.zip *.mdb)", since Qt separates patterns by spaces.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString texto = partes[i];
        const int abre = texto.indexOf(QLatin1Char('('));
        if (abre >= 0)
            texto = texto.left(abre).trimmed();
        filtros << texto + QStringLiteral(" (") + QString(partes[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filtros.join(QStringLiteral(";;"));
}

bool extensao_zip(const QString& caminho)
{
    return QFileInfo(caminho).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
}

void liga_selecao_total(QCheckBox* chk__selecionar, QTreeWidget* lista)
{
    // On the heap because the handlers outlive this call; each copies the pointer, so both see the
    // same flag.
    auto ativo = std::make_shared<bool>(true);
    // clicked, unlike toggled, is not emitted by setChecked, so clearing the box from the list
    // leaves the other rows checked.
    QObject::connect(chk__selecionar, &QCheckBox::clicked, lista, [=](bool marcado) {
        if (!*ativo)
            return;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            lista->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    });
    QObject::connect(lista, &QTreeWidget::itemChanged, chk__selecionar, [=](QTreeWidgetItem* item, int coluna) {
        if (coluna != 0 || item->checkState(0) != Qt::Unchecked)
            return;
        *ativo = false;
        chk__selecionar->setChecked(false);
        *ativo = true;
    });
}

} // namespace exchange
