// What a screen reader hears of the exchange windows' progress bars, read
// on the accessibility bus as it reads them.
#include "exchange_fixture.h"

#include "common/barramento_acessivel.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "protocols/roteiros_comandos.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <functional>
#include <memory>

using namespace extest;

namespace {

class JanelasBarramento : public ExchangeDb {};

// Each window's one bar is named by the caption that says what it counts.
TEST_F(JanelasBarramento, EachWindowsProgressBarIsHeardByItsCaption)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    const struct {
        const char* janela;
        std::function<std::unique_ptr<QWidget>()> abre;
        const char* nome;
    } casos[] = {
        {"frm__22_cadastro_paciente_exportar", [] { return std::make_unique<frm__22_cadastro_paciente_exportar>(); },
         "Exportando..."},
        {"frm__22_cadastro_paciente_importar", [] { return std::make_unique<frm__22_cadastro_paciente_importar>(); },
         "Importando..."},
        {"frm__22_roteiros_exportar", [] { return std::make_unique<frm__22_roteiros_exportar>(); }, "Exportando..."},
        {"frm__22_roteiros_importar",
         [] { return std::make_unique<frm__22_roteiros_importar>(roteiros::fun__excluir_roteiro); }, "Importando..."},
    };
    testsupport::LeitorBarramento leitor;
    bool conectado = false;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        std::unique_ptr<QWidget> w = c.abre();
        w->show();
        QCoreApplication::processEvents();
        // The reader finds the program once it shows a window.
        QString falha;
        if (!conectado) {
            conectado = leitor.conecta(&falha);
            ASSERT_TRUE(conectado) << falha.toStdString();
        }
        ASSERT_EQ(w->findChildren<QProgressBar*>().size(), 1);
        const auto barra = leitor.um(QStringLiteral("progress bar"), [](const auto&) { return true; });
        ASSERT_TRUE(barra);
        EXPECT_EQ(barra->nome, QString::fromUtf8(c.nome));
        testsupport::conta_o_que_leu(QString::fromLatin1(c.janela) + QStringLiteral(" pgb__zip"), *barra);
        w->close();
    }
}

} // namespace
