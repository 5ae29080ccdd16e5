// Shows the records window standalone over a small database made for the
// purpose (one patient with three consultations, a requester, texts and
// traces), for a look at the window or a screenshot.
//   records_window_demo [seconds]   quits after that many seconds (default 30)
#include "config/typ_ini.h"
#include "database/database.h"
#include "records/frm__22_cadastro.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Runs one statement with its values bound by position, on the connection that gsub__conecta_bd
// opens, so it is of use only after that call. The results of prepare and exec are dropped: a
// statement that fails leaves its row out and the demo goes on.
void exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(database::cnt_banco());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.exec();
}
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last: the window and the application are gone before
    // the folder with the database and settings is removed.
    QTemporaryDir home;
    // Set before QApplication exists, so that configuration paths looked up later through this
    // variable fall inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDRALI"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel 2.2"));
    // toInt gives 0 for text that is not a number, and the timer then quits as soon as the event
    // loop runs.
    const int segundos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;

    const QString pasta = home.filePath(QStringLiteral("dados"));
    QDir().mkpath(pasta);
    // The || chain fixes the order: create the file, connect to it, then check its tables. The
    // first step that fails ends the program with code 1.
    if (!database::create_installed_database(database::database_file(pasta)) || !gsub__conecta_bd(pasta).ok()
        || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 1;
    exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado) "
                        "VALUES (1,?,?,?,?,?,?,?)"),
         {QStringLiteral("Clínica Otorrino Paulista"), QStringLiteral("Av. Paulista, 900 - cj. 41"),
          QStringLiteral("(11) 3333-0000"), QStringLiteral("Bela Vista"), QStringLiteral("São Paulo"),
          QStringLiteral("01310-100"), QStringLiteral("SP")});
    const char* nomes[] = {"Ana Beatriz Lima", "Bruno Souza", "Carla Mendes"};
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, "
                            "Bairro, Cidade, CEP, Estado) VALUES (?,?,?,?,?,?,?,?,?,?)"),
             {i + 1, QString::fromUtf8(nomes[i]), i == 1 ? 1 : 2, QStringLiteral("1984-02-29"),
              QStringLiteral("Rua das Acácias, 120"), QStringLiteral("(11) 5555-0101"), QStringLiteral("Moema"),
              QStringLiteral("São Paulo"), QStringLiteral("04077-000"), QStringLiteral("SP")});
    const char* datas[] = {"2012-01-10", "2012-03-05", "2012-02-20"};
    // The dates do not follow the keys: consultation 2, on 2012-03-05, is the latest. The texts
    // and the four traces below all belong to it.
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) "
                            "VALUES (?,?,1,?,1)"),
             {i + 1, i + 1, QString::fromLatin1(datas[i])});
    // With no column list, the values depend on the column order of the table.
    exec(QStringLiteral("INSERT INTO Consulta_Historicos VALUES (1,2,1,?,?,?)"),
         {QStringLiteral("Limiar eletrofisiológico normal bilateralmente"),
          QStringLiteral("Queixa de zumbido à direita há seis meses.\nSem história de otites."),
          QStringLiteral("Ondas I, III e V presentes com latências e interpicos dentro da normalidade.")});
    for (int i = 0; i < 4; ++i)
        exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                            "Id_Tipo_Exame, Id_Exame) VALUES (?,2,1,?)"),
             {i + 1, i + 1});

    g_ini.str_path_banco_dados = pasta;
    g_ini.str_impressao_rotulo_diagnostico = QStringLiteral("DIAGNÓSTICO:");
    g_ini.str_impressao_rotulo_historia_clinica = QStringLiteral("HISTÓRIA CLÍNICA:");
    g_ini.str_impressao_rotulo_avaliacao_final = QStringLiteral("AVALIAÇÃO FINAL:");
    g_ini.str_estado_ultimo_paciente_selecionado = QString::fromUtf8(nomes[0]);
    // A fixed day, ten days after the latest consultation, keeps the picture the same whenever the
    // demo runs.
    records::definir_hoje(QDate(2012, 3, 15));

    records::RecordsFrameHooks hooks;
    frm__22_cadastro janela(hooks);
    janela.resize(1024, 740);
    janela.move(0, 0);
    janela.show();
    QTimer::singleShot(segundos * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
