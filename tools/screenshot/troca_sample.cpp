// Shows one of the exchange windows over a new database in a temporary
// folder with sample protocols and patients, for looking at them under a
// virtual screen. The import windows open an archive of those records.
//   quorvel_troca_sample exportar_roteiros|importar_roteiros|exportar_pacientes|importar_pacientes
//                        |importar_pacientes_20 (an archive of version 2.0)
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/frm__22_roteiros_exportar.h"
#include "exchange/frm__22_roteiros_importar.h"
#include "exchange/pacientes_troca.h"
#include "exchange/roteiros_troca.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("exportar_roteiros");
    QTemporaryDir pasta;
    if (!database::create_installed_database(database::database_file(pasta.path())) ||
        !gsub__conecta_bd(pasta.path()).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    QSqlQuery q(database::cnt_banco());
    // A doubled apostrophe inside the SQL text stores a single one, as in P300 D'Ângelo.
    q.exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (1, 'Limiar eletrofisiológico', 1), "
                          "(2, 'Triagem neonatal', 1), (3, 'P300 D''Ângelo', 4), (4, 'Latência média', 2)"));
    q.exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Ana Souza'), (2, 'Bruno D''Ângelo'), "
                          "(3, 'Carla Menezes'), (4, 'Zélia Prado')"));
    // Only patients 1 and 2 have a consultation; 3 and 4 have none.
    q.exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) VALUES "
                          "(1, 1, 1, '2012-03-07'), (2, 1, 2, '2012-03-07')"));
    const QString arquivo = pasta.filePath(QStringLiteral("ex_arquivo.zip"));
    // Owns whichever window the mode creates and keeps it alive past its branch until the event
    // loop ends. The folder is declared earlier, so it is deleted after the window.
    std::unique_ptr<QDialog> janela;
    platform::PromptScript script;
    if (modo == QLatin1String("exportar_roteiros")) {
        auto* w = new frm__22_roteiros_exportar;
        // Ticks the second protocol, so the window shows a selection. The constructor must have
        // filled the list from the rows inserted above.
        w->lvw__roteiro->topLevelItem(1)->setCheckState(0, Qt::Checked);
        janela.reset(w);
    } else if (modo == QLatin1String("exportar_pacientes")) {
        auto* w = new frm__22_cadastro_paciente_exportar;
        w->lvw__pacientes->topLevelItem(0)->setCheckState(0, Qt::Checked);
        janela.reset(w);
    } else if (modo == QLatin1String("importar_roteiros")) {
        // The archive is exported from the same database the window then imports into, so its four
        // protocols already exist there.
        exchange::exporta_roteiros(pasta.path(), QStringLiteral("\\EXPORT_ROT_000000"), arquivo, {1, 2, 3, 4});
        auto* w = new frm__22_roteiros_importar([](int32_t) { return false; });
        // The file answer has to be in place before the click that asks for it.
        script.answer_file(arquivo);
        w->cmd__abrir_arquivo_Click();
        janela.reset(w);
    } else if (modo == QLatin1String("importar_pacientes_20")) {
        // The patient list of a 2.0 archive database, as its SQLite copy.
        const QString banco = pasta.filePath(QStringLiteral("EX_QVR.MDB"));
        {
            // The block ends the life of the connection and its query before removeDatabase, which
            // expects neither to be in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("arq20"));
            db.setDatabaseName(banco);
            db.open();
            QSqlQuery a(db);
            a.exec(QStringLiteral("CREATE TABLE paciente (id_paciente INTEGER, Nome TEXT, nascimento TEXT, "
                                  "telefone TEXT, Endereco TEXT, id_Sexo INTEGER)"));
            // Three of the names are also in the current database but under other ids, such as Ana
            // Souza with 10 here and 1 there. The fourth, Joaquim Guimarães, is new to it.
            a.exec(QStringLiteral("INSERT INTO paciente (id_paciente, Nome) VALUES (10, 'Ana Souza'), "
                                  "(20, 'Bruno D''Ângelo'), (30, 'Carla Menezes'), (31, 'Joaquim Guimarães')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("arq20"));
        // The database is packed only after it has been closed, so the archive gets the finished
        // file.
        exchange::grava_arquivo(arquivo, banco);
        auto* w = new frm__22_cadastro_paciente_importar;
        script.answer_file(arquivo);
        w->cmd__abrir_arquivo_Click();
        janela.reset(w);
    } else {
        // Also taken for any mode name not matched above. As with the protocols, the four patients
        // in the archive are already in the database that receives them.
        exchange::exporta_pacientes(pasta.path(), QStringLiteral("\\EXPORT_000000"), arquivo, {1, 2, 3, 4});
        auto* w = new frm__22_cadastro_paciente_importar;
        script.answer_file(arquivo);
        w->cmd__abrir_arquivo_Click();
        janela.reset(w);
    }
    // Import windows have opened their archive by now, so the list is there from the first moment
    // they are visible.
    janela->show();
    return app.exec();
}
