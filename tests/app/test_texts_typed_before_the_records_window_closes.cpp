// What the operator typed in the records window and did not store yet, on
// the roads that close that window or store it through the frame's menus:
// Utilitários › Compactar Banco de Dados and the restore window store it
// first, as every maintenance window does, and write back no text nobody
// typed there (another station may have stored it meanwhile); after the
// restore the window keeps what is then typed in it, whenever the frame is
// shown again. A store that fails on a full data drive says so once, in its
// own box: the save key, the exit, the move to another patient and the
// maintenance commands add no box of their own, and the compaction does not
// run while the window holds texts it could not store.
// Each road runs under the C locale and as a clinic runs the program (pt_BR,
// Qt's texts translated).
#include "app_fixture.h"

#include "common/como_na_clinica.h"
#include "common/unidade_pequena.h"
#include "config/settings_keys.h"
#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/janela_copia.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>
#include <tuple>

using namespace platform;

namespace {

const QString k_historia_antiga = QStringLiteral("História antiga");
const QString k_digitada = QStringLiteral("Zumbido a esquerda, ha tres anos");
const QString k_da_outra = QStringLiteral("Diagnóstico da outra estação");

std::string nome_locale(bool clinica) { return clinica ? "pt_BR" : "C"; }

class TextsTypedBeforeTheRecordsWindowCloses : public FrameFixture {
protected:
    void TearDown() override
    {
        FrameFixture::TearDown();
        disco_.reset();
        clinica_.reset();
    }
    // The test runs on in the clinics' language when `em_clinica`.
    void fala_como_na_clinica(bool em_clinica)
    {
        if (!em_clinica)
            return;
        clinica_.emplace();
        ASSERT_TRUE(clinica_->ativo()) << clinica_->erro();
    }
    QString pasta() const { return g_ini.str_path_banco_dados; }
    QString banco() const { return database::database_file(pasta()); }

    // The frame on Ana Souza, whose BERA texts of consultation 1 were stored
    // earlier and stand in the records window's boxes.
    // With `outro_paciente`, a second patient stands after her in the list.
    void abre(bool outro_paciente = false)
    {
        ASSERT_NO_FATAL_FAILURE(abre_com_paciente([this, outro_paciente] {
            sql(QStringLiteral("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, "
                               "id_tipo_exame, Diagnostico, Historia_Clinica, Avaliacao_Final) "
                               "VALUES (1, 1, 1, 'Diagnostico antigo', ?, 'Avaliacao antiga')"),
                {k_historia_antiga});
            if (outro_paciente)
                sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                                   "VALUES (2, 'Bruno Lima', 1, '1975-01-20')"));
        }));
        ASSERT_EQ(historia_na_caixa(), k_historia_antiga);
    }
    // The same, with the data folder on a small drive of its own, which
    // stays until the frame has closed; false when the drive cannot be had.
    bool abre_em_unidade_pequena(bool outro_paciente = false)
    {
        disco_.emplace(tmp(QStringLiteral("dados")), 4 * 1024 * 1024);
        if (!disco_->ativa())
            return false;
        grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, disco_->pasta());
        EXPECT_TRUE(database::create_installed_database(database::database_file(disco_->pasta())));
        abre(outro_paciente);
        EXPECT_EQ(QDir::cleanPath(pasta()), QDir::cleanPath(disco_->pasta()));
        return !testing::Test::HasFatalFailure();
    }
    std::string sem_unidade() const { return disco_->erro() + " (the test needs the right to mount)"; }
    // The drive filled to its last byte, or freed again.
    void enche() { ASSERT_TRUE(disco_->encher(0)); }
    void libera() { ASSERT_TRUE(QFile::remove(QDir(disco_->pasta()).filePath(QStringLiteral("enchimento")))); }

    // A backup archive of the data folder as it stands (the page logo
    // beside the database), outside it.
    QString copia_de_seguranca() const
    {
        EXPECT_TRUE(testsupport::write_file(QDir(pasta()).filePath(QStringLiteral("LogoPag.bmp")),
                                            QByteArray("BM") + QByteArray(64, 'l')));
        const QString zip = tmp(QStringLiteral("cs010124.zip"));
        const maintenance::ResultadoZip r = maintenance::criar_copia_banco(pasta(), zip, 0);
        EXPECT_FALSE(r.falhou) << r.erro.toStdString();
        return zip;
    }
    QString historia_na_caixa() const
    {
        frm__22_cadastro* j = frame_->cadastro();
        auto* caixa = j ? j->findChild<QPlainTextEdit*>(QStringLiteral("txt__historia_clinica")) : nullptr;
        return caixa ? caixa->toPlainText() : QStringLiteral("(no records window)");
    }
    // What the database file holds, read through a connection of its own.
    QString gravado(const char* coluna) const
    {
        return consulta(banco(), QStringLiteral("SELECT %1 FROM Consulta_Historicos "
                                                "WHERE id_indice_consulta=1 AND id_tipo_exame=1")
                                     .arg(QLatin1String(coluna)))
            .toString();
    }
    // Another station, on the same consultation, stores its diagnosis.
    void outra_estacao_grava_o_diagnostico() const
    {
        executa(banco(), QStringLiteral("UPDATE Consulta_Historicos SET Diagnostico=? "
                                        "WHERE id_indice_consulta=1 AND id_tipo_exame=1"),
                {k_da_outra});
    }
    QString sucesso_compactacao() const
    {
        return QStringLiteral("Compactação do Banco de Dados ") + banco() + QStringLiteral(" executada com sucesso.");
    }
    // The records window's own box for a store that failed.
    static bool caixa_do_armazenamento(const QString& texto)
    {
        return texto.startsWith(QStringLiteral("Erro:")) &&
               texto.contains(QStringLiteral("[fun_salva_dados_consulta]")) &&
               texto.contains(QStringLiteral("[frm__22_cadastro]"));
    }
    static std::string junta(const QStringList& textos) { return textos.join(u'\n').toStdString(); }

private:
    std::optional<testsupport::ComoNaClinica> clinica_;
    std::optional<testsupport::UnidadePequena> disco_;
};

// ---- The compaction and the restore window -----------------------------------------

enum class Janela { compactacao, restauracao };

class CompactionAndRestoreStoreTheTypedTexts
    : public TextsTypedBeforeTheRecordsWindowCloses,
      public testing::WithParamInterface<std::tuple<Janela, bool, bool>> {};

TEST_P(CompactionAndRestoreStoreTheTypedTexts, BeforeTheRecordsWindowClosesAndWriteBackNoTextNobodyTyped)
{
    const auto [janela, digitado, em_clinica] = GetParam();
    ASSERT_NO_FATAL_FAILURE(fala_como_na_clinica(em_clinica));
    ASSERT_NO_FATAL_FAILURE(abre());
    QString zip;
    if (janela == Janela::restauracao) {
        // A backup taken before the operator types.
        ASSERT_NO_FATAL_FAILURE(zip = copia_de_seguranca());
    }
    if (digitado) {
        ASSERT_NO_FATAL_FAILURE(digita_historia(*frame_->cadastro(), k_digitada));
    }
    // Meanwhile another station stores its diagnosis of the same consultation.
    outra_estacao_grava_o_diagnostico();
    const QString historia_esperada = digitado ? k_digitada : k_historia_antiga;

    PromptScript script;
    if (janela == Janela::compactacao) {
        ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__compacta_banco_dados"));
        EXPECT_EQ(script.message_texts(), QStringList{sucesso_compactacao()});
        // The compacted database holds the typed history beside the other
        // station's diagnosis, and the records window shows them again.
        EXPECT_EQ(gravado("Historia_Clinica"), historia_esperada);
        EXPECT_EQ(gravado("Diagnostico"), k_da_outra);
        EXPECT_EQ(gravado("Avaliacao_Final"), QStringLiteral("Avaliacao antiga"));
        EXPECT_EQ(historia_na_caixa(), historia_esperada);
    } else {
        // What the database holds when the restore window opens, the records
        // window closed by then.
        QString historia_na_abertura, diagnostico_na_abertura;
        bool cadastro_aberto = true;
        script.answer_msgbox(vbYes).answer_file(zip).answer_msgbox(vbYes);
        script.on_modal([&](QDialog* d) {
            historia_na_abertura = gravado("Historia_Clinica");
            diagnostico_na_abertura = gravado("Diagnostico");
            cadastro_aberto = frame_->cadastro() != nullptr;
            static_cast<maintenance::janela_copia*>(d)->tmr__status_Timer();
            return int(QDialog::Accepted);
        });
        ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__copia__restaurar"));
        EXPECT_FALSE(cadastro_aberto);
        EXPECT_EQ(historia_na_abertura, historia_esperada);
        EXPECT_EQ(diagnostico_na_abertura, k_da_outra);
        // The backup's texts are in place afterwards, as the operator chose.
        EXPECT_EQ(gravado("Historia_Clinica"), k_historia_antiga) << junta(script.message_texts());
        EXPECT_EQ(gravado("Diagnostico"), QStringLiteral("Diagnostico antigo"));
    }
    for (const QString& t : script.message_texts())
        EXPECT_FALSE(caixa_do_armazenamento(t)) << t.toStdString();
}

// After the restore the records window shows the restored database and
// keeps what the operator then types, however often the frame is hidden and
// shown again (as the notification area hides and brings it back), until
// the save key stores it.
class TheRestoredRecordsWindow : public TextsTypedBeforeTheRecordsWindowCloses,
                                 public testing::WithParamInterface<bool> {};

TEST_P(TheRestoredRecordsWindow, KeepsWhatIsTypedInItWhenTheFrameIsShownAgain)
{
    ASSERT_NO_FATAL_FAILURE(fala_como_na_clinica(GetParam()));
    ASSERT_NO_FATAL_FAILURE(abre());
    QString zip;
    ASSERT_NO_FATAL_FAILURE(zip = copia_de_seguranca());
    outra_estacao_grava_o_diagnostico();  // after the backup: the restore takes it away
    const QStringList textos = restaura_pelo_menu(zip);
    for (const QString& t : textos)
        EXPECT_FALSE(t.startsWith(QStringLiteral("Erro:"))) << junta(textos);
    ASSERT_EQ(gravado("Diagnostico"), QStringLiteral("Diagnostico antigo")) << junta(textos);
    ASSERT_NE(frame_->cadastro(), nullptr);
    EXPECT_EQ(historia_na_caixa(), k_historia_antiga);

    ASSERT_NO_FATAL_FAILURE(digita_historia(*frame_->cadastro(), k_digitada));
    PromptScript script;
    frame_->hide();
    QCoreApplication::processEvents();
    frame_->showMaximized();
    QCoreApplication::processEvents();
    frame_->showMinimized();
    QCoreApplication::processEvents();
    frame_->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(historia_na_caixa(), k_digitada);
    ASSERT_NO_FATAL_FAILURE(clica_tecla_cadastro(*frame_->cadastro(), "key_salvar_dados"));
    EXPECT_EQ(gravado("Historia_Clinica"), k_digitada);
    EXPECT_EQ(gravado("Diagnostico"), QStringLiteral("Diagnostico antigo"));
    EXPECT_TRUE(script.message_texts().isEmpty()) << junta(script.message_texts());
}

INSTANTIATE_TEST_SUITE_P(, TheRestoredRecordsWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return nome_locale(i.param); });

INSTANTIATE_TEST_SUITE_P(
    , CompactionAndRestoreStoreTheTypedTexts,
    testing::Combine(testing::Values(Janela::compactacao, Janela::restauracao), testing::Bool(), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Janela, bool, bool>>& i) {
        return std::string(std::get<0>(i.param) == Janela::compactacao ? "Compaction" : "Restore") +
               (std::get<1>(i.param) ? "Typed" : "NothingTyped") + "_" + nome_locale(std::get<2>(i.param));
    });

// The typed history cannot be stored on the full data drive: the operator
// is told, the window stays open with the history, and the database is not
// compacted; with room again the same command stores it and compacts.
class CompactionWhoseStoreFails : public TextsTypedBeforeTheRecordsWindowCloses,
                                  public testing::WithParamInterface<bool> {};

TEST_P(CompactionWhoseStoreFails, LeavesTheRecordsWindowWithItsTextsAndTheDatabaseAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(fala_como_na_clinica(GetParam()));
    if (!abre_em_unidade_pequena())
        GTEST_SKIP() << sem_unidade();
    ASSERT_NO_FATAL_FAILURE(digita_historia(*frame_->cadastro(), k_digitada));
    ASSERT_NO_FATAL_FAILURE(enche());
    const QPointer<frm__22_cadastro> antes = frame_->cadastro();
    const QByteArray banco_antes = testsupport::read_file(banco());
    {
        PromptScript script;
        ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__compacta_banco_dados"));
        const QStringList textos = script.message_texts();
        ASSERT_FALSE(textos.isEmpty());
        EXPECT_TRUE(caixa_do_armazenamento(textos.front())) << junta(textos);
        EXPECT_FALSE(textos.contains(sucesso_compactacao())) << junta(textos);
    }
    EXPECT_EQ(testsupport::read_file(banco()), banco_antes);
    EXPECT_FALSE(antes.isNull());
    EXPECT_EQ(frame_->cadastro(), antes.data());
    EXPECT_EQ(historia_na_caixa(), k_digitada);
    EXPECT_TRUE(database::main_connection_open());

    ASSERT_NO_FATAL_FAILURE(libera());
    PromptScript script;
    ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__compacta_banco_dados"));
    EXPECT_EQ(script.message_texts(), QStringList{sucesso_compactacao()});
    EXPECT_EQ(gravado("Historia_Clinica"), k_digitada);
    EXPECT_EQ(historia_na_caixa(), k_digitada);
}

INSTANTIATE_TEST_SUITE_P(, CompactionWhoseStoreFails, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return nome_locale(i.param); });

// ---- The save key and the exit -----------------------------------------------------

// The roads that store the records window's texts before they go on: the
// save key, Cadastro › Salvar, the exit, the move to the next patient and a
// maintenance command (Utilitários › Pacientes › Exportar). A store that
// fails stops the last two where they are.
enum class Via { tecla_salvar, menu_salvar, sair, proximo_paciente, exportar };

class AFailedStoreIsSaidOnce : public TextsTypedBeforeTheRecordsWindowCloses,
                               public testing::WithParamInterface<std::tuple<Via, bool>> {
protected:
    void salva_por(Via via)
    {
        if (via == Via::tecla_salvar) {
            ASSERT_NO_FATAL_FAILURE(clica_tecla_cadastro(*frame_->cadastro(), "key_salvar_dados"));
        } else if (via == Via::proximo_paciente) {
            ASSERT_NO_FATAL_FAILURE(clica_tecla_cadastro(*frame_->cadastro(), "key_move_proximo"));
        } else if (via == Via::exportar) {
            ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__pacientes__exportar"));
        } else {
            ASSERT_NO_FATAL_FAILURE(menu("mnu__cadastro__consulta_salvar"));
        }
    }
    static bool so_salva(Via via) { return via == Via::tecla_salvar || via == Via::menu_salvar; }
};

TEST_P(AFailedStoreIsSaidOnce, ByTheRecordsWindowsOwnBoxAlone)
{
    const auto [via, em_clinica] = GetParam();
    ASSERT_NO_FATAL_FAILURE(fala_como_na_clinica(em_clinica));
    if (!abre_em_unidade_pequena(via == Via::proximo_paciente))
        GTEST_SKIP() << sem_unidade();
    ASSERT_NO_FATAL_FAILURE(digita_historia(*frame_->cadastro(), k_digitada));
    ASSERT_NO_FATAL_FAILURE(enche());
    const QByteArray registro_antes = testsupport::read_file(registro());
    const auto janelas_antes = QApplication::topLevelWidgets().size();

    PromptScript script;
    if (via == Via::sair) {
        // Cadastro › Sair, Yes: the store's box, and the program still ends
        // with the selection and the settings saved (their drive has room).
        script.answer_msgbox(vbYes);
        ASSERT_NO_FATAL_FAILURE(menu("mnu__cadastro__sair"));
        const QStringList textos = script.message_texts();
        ASSERT_EQ(textos.size(), 2) << junta(textos);
        EXPECT_EQ(textos[0], LoadResString(2051));
        EXPECT_TRUE(caixa_do_armazenamento(textos[1])) << junta(textos);
        EXPECT_EQ(encerrados_, std::vector<int>{0});
        EXPECT_EQ(ini(secao::ESTADO_SISTEMA, chave::str_estado_ultimo_paciente_selecionado),
                  QStringLiteral("Ana Souza"));
        EXPECT_EQ(gravado("Historia_Clinica"), k_historia_antiga);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(salva_por(via));
    const QStringList textos = script.message_texts();
    ASSERT_EQ(textos.size(), 1) << junta(textos);
    EXPECT_TRUE(caixa_do_armazenamento(textos[0])) << junta(textos);
    // Nothing stored, the settings not written, the typed history still on display.
    EXPECT_EQ(gravado("Historia_Clinica"), k_historia_antiga);
    EXPECT_EQ(testsupport::read_file(registro()), registro_antes);
    EXPECT_EQ(historia_na_caixa(), k_digitada);
    if (!so_salva(via)) {
        // Stopped where it was: the same patient, no export window.
        EXPECT_EQ(g_str_nome_paciente, QStringLiteral("Ana Souza"));
        EXPECT_EQ(QApplication::topLevelWidgets().size(), janelas_antes);
        EXPECT_NE(frame_->cadastro(), nullptr);
        return;
    }

    // With room again the same command stores it, without a word.
    ASSERT_NO_FATAL_FAILURE(libera());
    script.clear();
    ASSERT_NO_FATAL_FAILURE(salva_por(via));
    EXPECT_TRUE(script.message_texts().isEmpty()) << junta(script.message_texts());
    EXPECT_EQ(gravado("Historia_Clinica"), k_digitada);
    EXPECT_EQ(gravado("Diagnostico"), QStringLiteral("Diagnostico antigo"));
}

INSTANTIATE_TEST_SUITE_P(, AFailedStoreIsSaidOnce,
                         testing::Combine(testing::Values(Via::tecla_salvar, Via::menu_salvar, Via::sair,
                                                          Via::proximo_paciente, Via::exportar),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Via, bool>>& i) {
                             const Via v = std::get<0>(i.param);
                             return std::string(v == Via::tecla_salvar       ? "SaveKey"
                                                : v == Via::menu_salvar      ? "SaveMenu"
                                                : v == Via::proximo_paciente ? "NextPatient"
                                                : v == Via::exportar         ? "PatientExport"
                                                                             : "Exit") +
                                    "_" + nome_locale(std::get<1>(i.param));
                         });

} // namespace
