// The Análise menu of the main window: each item reaches what the
// acquisition window hands over, the marking codes, and the picture saves.
#include "app_fixture.h"

#include "app/mdi__22_potencial.h"
#include "common/limite_tamanho.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>

namespace {

// Drives the Análise menu of a real main window whose analysis commands are replaced by lambdas
// that write a word into a log, so a test triggers an item and compares the log with what it
// expects. Both picture commands hand back the same 120 x 80 picture box, and the saves are
// checked by reading the files in a temporary folder. File names and message box answers are
// queued before the item is triggered, because the save asks for them while the trigger is still
// running.
class AnalysisMenu : public StartFixture {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        mdi__22_potencial::ComandosAnalise c;
        c.todos = [this] { chamadas_ << QStringLiteral("todos"); };
        c.apagar_todas = [this] { chamadas_ << QStringLiteral("apagar_todas"); };
        // The flag becomes part of the logged word: true is written as 1 and false as 0, so
        // "selecionado 1" in the table below means that the menu passed true.
        c.selecionado = [this](bool p) { chamadas_ << QStringLiteral("selecionado %1").arg(p); };
        c.apagar = [this](bool p) { chamadas_ << QStringLiteral("apagar %1").arg(p); };
        c.excluir_pico = [this] { chamadas_ << QStringLiteral("excluir_pico"); };
        c.habilita_amplitude = [this] { chamadas_ << QStringLiteral("amplitude"); };
        c.figura_tabela = [this] { return &figura_; };
        c.figura_aquisicao = [this] { return &figura_; };
        frame_->definir_comandos_analise(c);
        figura_.setBackColor(0xC0FFFF);
    }
    void TearDown() override
    {
        // The frame has to go first, since its commands capture this fixture and return the
        // address of figura_. Left to the destructor it would go last: members are destroyed in
        // reverse order, so figura_ and chamadas_ would already be gone.
        frame_.reset();
        StartFixture::TearDown();
    }
    void aciona(const char* item) { frame_->mnu(QString::fromLatin1(item))->trigger(); }

    std::unique_ptr<mdi__22_potencial> frame_;
    platform::PictureBox figura_{120, 80};
    QStringList chamadas_;
    platform::PromptScript prompts_;
};

TEST_F(AnalysisMenu, ItemsReachTheAcquisitionWindowsCommands)
{
    const struct {
        const char* item;
        const char* chamada;
    } casos[] = {
        {"mnu__analise_todos", "todos"},
        {"mnu__analise_selecionado", "selecionado 1"},
        {"mnu__analise_excluir_todas", "apagar_todas"},
        {"mnu__analise_excluir_selecionado", "apagar 1"},
        {"mnu__analise_avaliacao_manual_excluir_esquerdo", "excluir_pico"},
    };
    for (const auto& c : casos) {
        // The log is emptied for each item and then compared whole, so an item that reached a
        // second command as well would fail here.
        chamadas_.clear();
        aciona(c.item);
        EXPECT_EQ(chamadas_, QStringList{QString::fromLatin1(c.chamada)}) << c.item;
    }
}

TEST_F(AnalysisMenu, MarkingCodes)
{
    const struct {
        const char* item;
        uint8_t codigo;
        bool amplitude;
    } casos[] = {{"mnu__analise_normal", 3, true}, {"mnu__analise_alterado", 4, true},
                 {"mnu__analise_cancela_marcacao", 0, false}};
    for (const auto& c : casos) {
        chamadas_.clear();
        // 9 is none of the codes in the table, so the item must have written its own. Without it,
        // the cancel item's 0 could be a value left from before.
        frame_->g_codigo_marcacao_manual = 9;
        aciona(c.item);
        EXPECT_EQ(frame_->g_codigo_marcacao_manual, c.codigo) << c.item;
        EXPECT_EQ(chamadas_.contains(QStringLiteral("amplitude")), c.amplitude) << c.item;
    }
}

TEST_F(AnalysisMenu, OpeningTheMenuHidesTheTracePictureSave)
{
    QAction* aquisicao = frame_->mnu(QStringLiteral("mnu__analise_arquivo_salvar_figura_aquisicao"));
    // Made visible first, so that the hidden state checked below can come from nothing but the
    // menu opening.
    aquisicao->setVisible(true);
    QMenu* m = frame_->submenu(QStringLiteral("mnu__analise"));
    ASSERT_NE(m, nullptr);
    // The signal is raised by hand, which runs the menu's handler without putting a popup on
    // screen.
    emit m->aboutToShow();
    EXPECT_FALSE(aquisicao->isVisible());
}

TEST_F(AnalysisMenu, PictureSavesWriteABitmapOrNothing)
{
    const QString pasta = tmp(QStringLiteral("figuras"));
    QDir().mkpath(pasta);
    g_ini.str_path_banco_dados = pasta;
    // An empty file name stands for a cancelled dialog: the folder must stay empty.
    prompts_.answer_file(QString());
    aciona("mnu__analise_arquivo_salvar_figura_tabela");
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    // Another extension is refused and the dialog comes back.
    const QString bmp = QDir(pasta).filePath(QStringLiteral("tabela.bmp"));
    // Two names are queued for one trigger: the .png is refused with a message, and the dialog
    // that comes back takes the .bmp.
    prompts_.answer_file(QDir(pasta).filePath(QStringLiteral("tabela.png")));
    prompts_.answer_file(bmp);
    aciona("mnu__analise_arquivo_salvar_figura_tabela");
    EXPECT_TRUE(prompts_.message_texts().last().endsWith(
        QStringLiteral("tabela.png: a extensão deste arquivo é incorreta! Somente .BMP é aceita.")));
    EXPECT_EQ(QImage(bmp).size(), QSize(120, 80));
    // Through the program's one picture writer: 192 dpi.
    EXPECT_EQ(QImage(bmp).dotsPerMeterX(), qRound(192 / 0.0254));
    // The whole folder is listed, so a tabela.png written in spite of the refusal would show up.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("tabela.bmp")});
}

// The drive fills while the table's picture is saved over an earlier one (a
// file-size limit, set only around the menu item): the picture writer's
// error box says so, the earlier picture stays byte for byte and no work
// file is left.
TEST_F(AnalysisMenu, APictureTheDriveCannotHoldKeepsTheEarlierOne)
{
    const QString pasta = tmp(QStringLiteral("figuras_disco_cheio"));
    QDir().mkpath(pasta);
    g_ini.str_path_banco_dados = pasta;
    const QString bmp = QDir(pasta).filePath(QStringLiteral("tabela.bmp"));
    prompts_.answer_file(bmp);
    aciona("mnu__analise_arquivo_salvar_figura_tabela");
    const QByteArray antes = testsupport::read_file(bmp);
    // Without a good first picture the later comparison would prove nothing, as two empty reads
    // are equal too.
    ASSERT_EQ(QImage(bmp).size(), QSize(120, 80));
    // The new colour makes the picture differ from the stored one, so a save that got through
    // would change the bytes.
    figura_.setBackColor(0x00FF00);
    // At 24 bits a pixel the picture needs 120 x 80 x 3 = 28800 bytes for its pixels alone, so
    // each limit stops the write at another point: at the first byte, early in the data, and well
    // into it.
    for (const rlim_t limite : {rlim_t(0), rlim_t(1000), rlim_t(20000)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        prompts_.clear();
        prompts_.answer_file(bmp);
        {
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            aciona("mnu__analise_arquivo_salvar_figura_tabela");
        }
        ASSERT_EQ(prompts_.messages().size(), 1u);
        EXPECT_EQ(prompts_.messages()[0].prompt,
                  fun__texto_erro_gdiplus(IMAGEM_ERRO_ESCRITA) + platform::LoadResString(30840) +
                      QString::number(IMAGEM_ERRO_ESCRITA));
        EXPECT_EQ(testsupport::read_file(bmp), antes);
        // Hidden files are listed too, so a work file whose name starts with a dot would also be
        // found.
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tabela.bmp")});
    }
}

TEST_F(AnalysisMenu, ANameWithoutExtensionSavesAsABitmap)
{
    const QString pasta = tmp(QStringLiteral("figuras_sem_extensao"));
    QDir().mkpath(pasta);
    g_ini.str_path_banco_dados = pasta;
    // The save dialog's default extension is "bmp": what the user types
    // without one is saved with it, from both menu items.
    const struct {
        // The typed name and the name expected on disk. "ponto." ends in a dot with nothing after
        // it and counts as having no extension: it gives ponto.bmp, not a second dot.
        const char* item;
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"mnu__analise_arquivo_salvar_figura_tabela", "semext", "semext.bmp"},
        {"mnu__analise_arquivo_salvar_figura_aquisicao", "tracado", "tracado.bmp"},
        {"mnu__analise_arquivo_salvar_figura_tabela", "ponto.", "ponto.bmp"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        prompts_.clear();
        prompts_.answer_file(QDir(pasta).filePath(QString::fromLatin1(c.digitado)));
        aciona(c.item);
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(u'|').toStdString();
        const QString gravado = QDir(pasta).filePath(QString::fromLatin1(c.gravado));
        EXPECT_EQ(QImage(gravado).size(), QSize(120, 80));
        EXPECT_FALSE(QFile::exists(QDir(pasta).filePath(QString::fromLatin1(c.digitado))));
    }
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 3);

    // A bitmap of the typed name already there: asked about before it is
    // replaced; No shows the dialog again.
    const QString existente = QDir(pasta).filePath(QStringLiteral("semext.bmp"));
    // Cut to 10 bytes, the file is no longer a picture. Its size then tells whether it was
    // replaced: still 10 after No, a readable 120 x 80 bitmap after Yes.
    ASSERT_TRUE(QFile::resize(existente, 10));
    prompts_.clear();
    prompts_.answer_file(QDir(pasta).filePath(QStringLiteral("semext")));
    prompts_.answer_msgbox(platform::vbNo);
    // The No brings the dialog back, and this empty name cancels it; otherwise the save would have
    // no way to end.
    prompts_.answer_file(QString());
    aciona("mnu__analise_arquivo_salvar_figura_tabela");
    EXPECT_EQ(prompts_.message_texts(),
              QStringList{QStringLiteral("O arquivo semext.bmp já existe. Deseja substituí-lo?")});
    EXPECT_EQ(QFileInfo(existente).size(), 10);
    prompts_.clear();
    prompts_.answer_file(QDir(pasta).filePath(QStringLiteral("semext")));
    prompts_.answer_msgbox(platform::vbYes);
    aciona("mnu__analise_arquivo_salvar_figura_tabela");
    EXPECT_EQ(QImage(existente).size(), QSize(120, 80));
}

} // namespace
