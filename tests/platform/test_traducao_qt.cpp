// Qt's own texts in Brazilian Portuguese once the translation is installed.
#include "platform/traducao_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(TraducaoQt, StandardButtonsInPortuguese)
{
    QTranslator* tradutor = platform::instalar_traducao_qt(*QCoreApplication::instance());
    ASSERT_NE(tradutor, nullptr) << "Qt's pt_BR translation is missing (qt6-translations-l10n)";
    const struct { QDialogButtonBox::StandardButton botao; const char* texto; } casos[] = {
        {QDialogButtonBox::Cancel, "&Cancelar"},
        {QDialogButtonBox::Yes, "&Sim"},
        {QDialogButtonBox::No, "&Não"},
    };
    QDialogButtonBox caixa;
    for (const auto& c : casos) {
        QPushButton* b = caixa.addButton(c.botao);
        EXPECT_EQ(b->text().remove(QLatin1Char('&')), QString::fromUtf8(c.texto).remove(QLatin1Char('&')));
    }
    QCoreApplication::removeTranslator(tradutor);
    delete tradutor;
}
