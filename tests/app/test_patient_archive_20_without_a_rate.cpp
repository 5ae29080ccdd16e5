// A 2.0 patient archive whose trace rate (configuracao_exame's
// Estimulo_Frequencia) holds no value, imported as the operator imports it
// through Utilitários › Pacientes › Importar: an empty text is refused as a
// Null one is, naming the installed column the rate goes to, and the
// database keeps every byte; under the C locale and under the clinics'
// pt_BR alike. The archive as 2.0 wrote it comes in with its rate.
#include "app_fixture.h"
#include "arquivo_20.h"
#include "common/locale_brasileiro.h"

#include "database/database.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QSqlQuery>

#include <memory>
#include <optional>

using namespace platform;

namespace {

class PatientArchive20WithoutARate : public FrameFixture {
protected:
    // The 2.0 test archive, its Ana Souza renamed Dora Lima (her trace 1 of
    // configuration 1), with `taxa` as the rate of that configuration.
    QString arquivo(const std::optional<QVariant>& taxa)
    {
        return extest20::monta_arquivo_20(arquivos_, [&taxa](QSqlDatabase& db) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("UPDATE paciente SET Nome='Dora Lima' WHERE id_paciente=10")));
            if (!taxa)
                return;
            EXPECT_TRUE(q.prepare(
                QStringLiteral("UPDATE configuracao_exame SET Estimulo_Frequencia=? WHERE id_Configuracao_exame=1")));
            q.addBindValue(*taxa);
            EXPECT_TRUE(q.exec());
            EXPECT_EQ(q.numRowsAffected(), 1);
        });
    }
    QVariant valor(const QString& texto)
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.exec(texto));
        return q.next() ? q.value(0) : QVariant();
    }

    testsupport::TempDir arquivos_;
};

TEST_F(PatientArchive20WithoutARate, AnEmptyTextIsRefusedAsANullOneNamingTheColumn)
{
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    const QString recusa =
        standard_error_text(QStringLiteral("sub__processa_importacao_versao_2_0"),
                            QStringLiteral("frm__22_cadastro_paciente_importar"), 94,
                            QStringLiteral("Invalid use of Null (Configuracao_Exame.Str_Frequencia)"));
    const struct {
        const char* nome;
        QVariant taxa;
    } casos[] = {
        {"Estimulo_Frequencia = NULL", QVariant(QMetaType(QMetaType::QString))},
        {"Estimulo_Frequencia = ''", QVariant(QString(""))},
    };
    std::unique_ptr<testsupport::LocaleBrasileiro> br;
    for (const char* locale : {"C", "pt_BR.UTF-8"}) {
        if (std::string(locale) != "C") {
            br = std::make_unique<testsupport::LocaleBrasileiro>();
            ASSERT_TRUE(br->ativo()) << br->erro();
        }
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(locale) + ", " + c.nome);
            const QString zip = arquivo(c.taxa);
            PromptScript script;
            const somas_importacao soma = importa_pelo_menu(*frame_, script, zip, QStringLiteral("Dora Lima"), c.nome);
            ASSERT_FALSE(soma.antes.isEmpty());
            EXPECT_EQ(script.message_texts(), QStringList({recusa, LoadResString(1096) + QLatin1Char('\t')}));
            EXPECT_EQ(soma.depois, soma.antes) << "the database changed";
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE nome='Dora Lima'")).toInt(), 0);
        }
    }
    // The archive as version 2.0 wrote it: Dora comes in, her trace with
    // its rate in tenths of a stimulus per second.
    PromptScript script;
    const somas_importacao soma = importa_pelo_menu(*frame_, script, arquivo(std::nullopt), QStringLiteral("Dora Lima"),
                                                    "as written");
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_NE(soma.depois, soma.antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT c.Str_Frequencia FROM paciente p JOIN consulta k ON "
                                   "k.id_paciente=p.id_paciente JOIN Consulta_Lista_de_exames l ON "
                                   "l.Id_indice_consulta=k.id_indice_consulta JOIN Configuracao_Exame c ON "
                                   "c.Id_Configuracao_Exame=l.Id_Configuracao_Exame WHERE p.nome='Dora Lima' "
                                   "AND l.Id_Exame=1"))
                  .toString(),
              QStringLiteral("211"));
}

} // namespace
