// The choice of the archive a backup writes: proposed names, extension
// checks, network paths, free space and the kind of drive.
#include "maintenance_fixture.h"

#include "maintenance/destino_copia.h"
#include "maintenance/frm__22_backup_criar.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFileInfo>

using namespace mnttest;
using maintenance::DestinoCopia;
using platform::LoadResString;

namespace {

// Passed to the chooser as its title, then compared with the title of the message box, so a
// message shown under another title fails the low-space test.
const QString kTitulo = QStringLiteral("Criar Cópia de Segurança");

// The date goes into the name as day, month and two-digit year, each padded to two digits: 5 March
// 2026 gives 050326, and 31 December 2012 gives 311212. The fixed dates keep the result
// independent of the day the test runs.
TEST(maintenance_destination_names, ProposedNamesAndFilters)
{
    EXPECT_EQ(maintenance::nome_padrao_copia_banco(QDate(2026, 3, 5)), QStringLiteral("cs050326.zip"));
    EXPECT_EQ(maintenance::nome_padrao_copia_registro(QDate(2012, 12, 31)), QStringLiteral("cs_reg_311212.zip"));
    EXPECT_EQ(maintenance::nome_padrao_copia_registro(QDate(2012, 3, 5)), QStringLiteral("cs_reg_050312.zip"));
    // The expected text is in Qt's filter form, where two semicolons separate the entries and the
    // patterns stand in parentheses.
    EXPECT_EQ(maintenance::filtro_dialogo(LoadResString(1204)),
              QStringLiteral("Cópias (cs*.zip);;Compactados (*.zip);;Todos os Arquivos (*.*)"));
}

class maintenance_destination : public MaintenanceTest {
protected:
    // Runs the chooser with a fixed proposed name, so results differ only through the scripted
    // answers and the disk state a test sets beforehand.
    DestinoCopia escolher()
    {
        return maintenance::escolher_destino_copia(LoadResString(1203), LoadResString(1204), dados(),
                                                   QStringLiteral("cs050326.zip"), kTitulo);
    }
};

TEST_F(maintenance_destination, AnswersOfTheSaveDialog)
{
    const QString d = dir.path() + QLatin1Char('/');
    struct Caso {
        const char* nome;
        QStringList respostas;
        DestinoCopia::Situacao situacao;
        // Stays empty unless the outcome is Escolhido.
        QString caminho;
        QStringList mensagens;
        int perguntas;  // dialogs shown
    };
    // The extension check ignores case and keeps the typed spelling, while a name without an
    // extension gets .ZIP in capitals. A wrong extension shows the rejected path followed by
    // string 1064 and asks again, but a network path is refused after one dialog. Blank text and a
    // bare pattern count as cancelling, with no message.
    const Caso casos[] = {
        {"plain zip", {d + "a.zip"}, DestinoCopia::Escolhido, d + "a.zip", {}, 1},
        {"upper-case extension", {d + "a.ZiP"}, DestinoCopia::Escolhido, d + "a.ZiP", {}, 1},
        {"no extension", {d + "copia"}, DestinoCopia::Escolhido, d + "copia.ZIP", {}, 1},
        {"wrong extension, then right", {d + "x.rar", d + "y.zip"}, DestinoCopia::Escolhido, d + "y.zip",
         {d + "x.rar" + LoadResString(1064)}, 2},
        {"cancelled", {""}, DestinoCopia::Cancelado, "", {}, 1},
        {"blank name", {"   "}, DestinoCopia::Cancelado, "", {}, 1},
        {"pattern only", {"*.zip"}, DestinoCopia::Cancelado, "", {}, 1},
        {"network path", {"//servidor/pasta/c.zip"}, DestinoCopia::Recusado, "",
         {LoadResString(2103) + "\n" + LoadResString(2104) + "\n" + LoadResString(2105)}, 1},
        {"windows network path", {"\\\\servidor\\c.zip"}, DestinoCopia::Recusado, "",
         {LoadResString(2103) + "\n" + LoadResString(2104) + "\n" + LoadResString(2105)}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new script for each case keeps earlier messages and answers out of the counts below.
        platform::PromptScript script;
        for (const QString& r : c.respostas)
            script.answer_file(r);
        const DestinoCopia r = escolher();
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.caminho, c.caminho);
        EXPECT_EQ(script.message_texts(), c.mensagens);
        // The list of prompts asked holds messages as well as file dialogs, so the messages are
        // subtracted: for the wrong extension, 3 prompts less 1 message leave 2 dialogs.
        EXPECT_EQ(int(script.asked().size()) - int(c.mensagens.size()), c.perguntas);
    }
}

TEST_F(maintenance_destination, FreeSpaceBelowTwoHundredAsksAgain)
{
    const QString pouco = dir.file(QStringLiteral("pouco/a.zip"));
    const QString bastante = dir.file(QStringLiteral("bastante/b.zip"));
    // The two values sit on either side of the limit: 199.9 is turned down and exactly 200.0 is
    // accepted.
    maintenance::ambiente_disco().espaco_livre_mb = [&](const QString& p) { return p == pouco ? 199.9 : 200.0; };
    platform::PromptScript script;
    script.answer_file(pouco).answer_file(bastante);
    const DestinoCopia r = escolher();
    EXPECT_EQ(r.situacao, DestinoCopia::Escolhido);
    EXPECT_EQ(r.caminho, bastante);
    // Stops the test here if the count differs, because the lines below index the first message.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].prompt, LoadResString(2100));
    EXPECT_EQ(script.messages()[0].title, kTitulo);
    EXPECT_EQ(script.messages()[0].style, platform::vbExclamation);
}

TEST_F(maintenance_destination, KindOfDriveSetsTheVolumeControl)
{
    // The definido flag tells a control value set to 0 (kinds 3 and 4) from one left unset (kinds
    // 6 and 0), since multi_volume reads 0 in both.
    struct Caso { int tipo; DestinoCopia::Situacao situacao; bool definido; int16_t multi_volume; int mensagens; };
    const Caso casos[] = {
        {1, DestinoCopia::Recusado, false, 0, 1},
        {2, DestinoCopia::Escolhido, true, int16_t(-32768), 0},
        {3, DestinoCopia::Escolhido, true, 0, 0},
        {4, DestinoCopia::Escolhido, true, 0, 0},
        {5, DestinoCopia::Escolhido, true, int16_t(-32768), 0},
        {6, DestinoCopia::Escolhido, false, 0, 0},
        {0, DestinoCopia::Escolhido, false, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Must be set before the chooser runs, as the expected outcome depends on it.
        tipo_unidade = c.tipo;
        platform::PromptScript script;
        script.answer_file(dir.file(QStringLiteral("c.zip")));
        const DestinoCopia r = escolher();
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.multi_volume_definido, c.definido);
        EXPECT_EQ(r.multi_volume, c.multi_volume);
        ASSERT_EQ(int(script.messages().size()), c.mensagens);
        if (c.mensagens) {
            // Kind 1 shows two strings, without the third one, 2105, that a network path adds.
            EXPECT_EQ(script.messages()[0].prompt, LoadResString(2103) + "\n" + LoadResString(2104));
        }
    }
}

TEST_F(maintenance_destination, RefusedNetworkPathClosesTheWindowWithoutWriting)
{
    platform::PromptScript script;
    script.answer_file(QStringLiteral("//servidor/c.zip"));
    maintenance::frm__22_backup_criar janela;
    // The timer handler is called directly, so the test needs no event loop; the answer has to be
    // queued before this call.
    janela.tmr__status_Timer();
    EXPECT_TRUE(janela.fechada());
    ASSERT_EQ(script.messages().size(), 1u);
    // A refusal is shown as information, whereas low space is shown as an exclamation.
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    EXPECT_EQ(script.messages()[0].title, janela.windowTitle());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("//servidor/c.zip")));
}

} // namespace
