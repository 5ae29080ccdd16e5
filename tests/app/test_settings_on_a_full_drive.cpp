// The settings file on a nearly full drive, as a clinic meets it: the
// settings folder on a small drive of its own with 20 KiB free, less than
// the settings file takes. Utilitários › Opções › Ok and the exit each say
// once that the drive is full, naming the settings file; the exit still
// stores the consultation's texts; the settings file stays byte for byte
// (the data folder's path among what it keeps), and the next start opens
// the same database, on its data folder, with its patient.
#include "app_fixture.h"

#include "common/unidade_pequena.h"
#include "config/settings_keys.h"
#include "database/database.h"
#include "options/frm__22_utilitarios.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

class SettingsOnAFullDrive : public FrameFixture {
protected:
    QString dados() const { return tmp(QStringLiteral("dados")); }
    QString pasta_registro() const { return QFileInfo(registro()).absolutePath(); }
    QString erro_disco_cheio() const
    {
        return platform::standard_error_text(QStringLiteral("gsub__Gravar_Registro_Dados"),
                                             QStringLiteral("bas__22_funcoes_gerais"), 61,
                                             QStringLiteral("Disk full: ") + registro(), true);
    }
    QStringList na_pasta_registro() const
    {
        return QDir(pasta_registro()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(SettingsOnAFullDrive, OkAndTheExitSayTheDriveIsFullAndTheNextStartOpensTheSameDatabase)
{
    testsupport::UnidadePequena disco(pasta_registro(), 128 * 1024);
    if (!disco.ativa())
        GTEST_SKIP() << disco.erro() << " (the test needs the right to mount)";
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    ASSERT_TRUE(QDir().mkpath(dados()));
    ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));

    const QByteArray antes = testsupport::read_file(registro());
    ASSERT_GT(antes.size(), 24 * 1024) << "the settings file must be larger than the room left";
    ASSERT_TRUE(disco.encher(20 * 1024));
    ASSERT_LE(disco.livre(), 24u * 1024) << "the room left must be smaller than the settings file";
    const QStringList arquivos = na_pasta_registro();

    // Utilitários › Opções: the clinic's name typed, Ok.
    platform::PromptScript script;
    bool ficou_aberta = false;
    script.on_modal([&](QDialog* d) {
        auto* opcoes = qobject_cast<frm__22_utilitarios*>(d);
        EXPECT_NE(opcoes, nullptr) << d->objectName().toStdString();
        if (!opcoes)
            return int(QDialog::Rejected);
        d->show();
        opcoes->txt__geral[0]->clear();
        QTest::keyClicks(opcoes->txt__geral[0], QStringLiteral("Clinica Sul"));
        QTest::mouseClick(opcoes->cmd__ok, Qt::LeftButton);
        ficou_aberta = opcoes->isVisible() && opcoes->result() != QDialog::Accepted;
        return int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(menu("mnu__utilitarios__opcoes"));
    EXPECT_EQ(script.message_texts(), QStringList{erro_disco_cheio()});
    EXPECT_TRUE(ficou_aberta);
    EXPECT_EQ(testsupport::read_file(registro()), antes);
    EXPECT_EQ(na_pasta_registro(), arquivos);

    // A clinical history typed, then Cadastro › Sair, Yes: the history is
    // stored (its drive has room), and the program ends saying once that the
    // settings were not saved.
    ASSERT_NO_FATAL_FAILURE(digita_historia(*frame_->cadastro(), QStringLiteral("Otite media")));
    script.clear();
    script.answer_msgbox(platform::vbYes);
    ASSERT_NO_FATAL_FAILURE(menu("mnu__cadastro__sair"));
    EXPECT_EQ(script.message_texts(), (QStringList{platform::LoadResString(2051), erro_disco_cheio()}));
    EXPECT_EQ(encerrados_, std::vector<int>{0});
    EXPECT_EQ(consulta(database::database_file(dados()),
                       QStringLiteral("SELECT Historia_Clinica FROM Consulta_Historicos "
                                      "WHERE id_indice_consulta=1 AND id_tipo_exame=1"))
                  .toString(),
              QStringLiteral("Otite media"));
    EXPECT_EQ(testsupport::read_file(registro()), antes);
    EXPECT_EQ(na_pasta_registro(), arquivos);
    frame_.reset();
    gsub__desconecta_bd();

    // The next start, the drive still full: the same database, its patient.
    g_ini = typ__ini{};
    platform::PromptScript na_partida;
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(frame_->MDIForm_Initialize());
    frame_->MDIForm_Load();
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT nome FROM paciente")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ana Souza"));
    EXPECT_FALSE(QFileInfo::exists(database::database_file(programa())));
    // Its own save of the settings says the same, and keeps the file.
    EXPECT_TRUE(na_partida.message_texts().contains(erro_disco_cheio()))
        << na_partida.message_texts().join(u'\n').toStdString();
    EXPECT_EQ(testsupport::read_file(registro()), antes);
}

} // namespace
