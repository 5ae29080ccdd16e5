/*
 * Builds and tears down the state a records test runs on: a settings store, a database in a
 * temporary folder, the program-wide selection and, for window tests, the window with its hooks.
 * RecordsDb::SetUp installs the database and resets the globals, and the row helpers then write
 * through the shared connection from database::cnt_banco, taking their keys from proxima_chave.
 * RecordsWindow adds a fixed date and hooks that record into its own fields, but the window itself
 * exists only after abrir_janela. Teardown runs the other way round: window, date, connection,
 * settings store.
 */
#include "records_fixture.h"
#include "estacoes.h"

#include "common/test_database.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/registry.h"
#include "records/records_state.h"

#include <QSqlError>
#include <QSqlQuery>

namespace recfix {

// Copies the zeros and empty strings of a new SelecaoEstacao over the globals, so a field added to
// that struct and its restaurar is reset here too.
void limpar_estado_global()
{
    SelecaoEstacao{}.restaurar();
}

QStringList abas(const QTabBar* t)
{
    QStringList l;
    // The test of t comes before count(), so a null tab bar gives an empty list.
    for (int i = 0; t && i < t->count(); ++i)
        l << t->tabText(i);
    return l;
}

void RecordsDb::SetUp()
{
    // Each test writes its settings to a store of its own.
    platform::registro_usar_arquivo(dir.file(QStringLiteral("registro.ini")));
    // A fatal failure inside the helper would not stop this function by itself; the macro makes it
    // return before anything relies on the database.
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.path()));
    // The whole structure is replaced first, so no setting survives from an earlier test; the
    // fields below must be set after it.
    g_ini = typ__ini();
    g_ini.str_path_banco_dados = dir.path();
    g_ini.str_impressao_rotulo_diagnostico = QStringLiteral("DIAGNÓSTICO:");
    g_ini.str_impressao_rotulo_historia_clinica = QStringLiteral("HISTÓRIA CLÍNICA:");
    g_ini.str_impressao_rotulo_avaliacao_final = QStringLiteral("AVALIAÇÃO FINAL:");
    g_ini.str_estado_ultimo_paciente_selecionado.clear();
    g_ini.str_estado_ultima_consulta_selecionada.clear();
    limpar_estado_global();
}

void RecordsDb::TearDown()
{
    // The connection is closed here because dir, a member, removes its folder only later, when the
    // fixture is destroyed.
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
}

// ASSERT_TRUE needs a function returning void and leaves only that function: after a bad statement
// the test is marked failed, but its caller carries on.
void RecordsDb::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
}

// A statement that fails gives the same invalid QVariant as an empty result, so toInt() on it
// reads 0 without any test failure.
QVariant RecordsDb::scalar(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(database::cnt_banco());
    if (!q.prepare(sql))
        return {};
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

int RecordsDb::count(const QString& table) const
{
    // A table name cannot be a bound value, so it is joined to the text.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QSqlDatabase RecordsDb::db() const
{
    return database::cnt_banco();
}

// Largest key plus one: keys 1, 2, 3 give 4, and an empty table gives 1, because MAX is NULL there
// and COALESCE makes it 0. Deleting the last row frees its key for reuse.
static int proxima_chave(const QString& tabela, const QString& chave)
{
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 FROM %2").arg(chave, tabela));
    q.next();
    return q.value(0).toInt();
}

int RecordsDb::paciente(const QString& nome, const QVariant& nascimento, const QVariant& sexo,
                        const QVariant& endereco, const QVariant& bairro)
{
    const int id = proxima_chave(QStringLiteral("paciente"), QStringLiteral("id_paciente"));
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone, "
                        "Bairro, Cidade, CEP, Estado) VALUES (?,?,?,?,?,?,?,?,?,?)"),
         {id, nome, sexo, nascimento, endereco, QStringLiteral("(11) 5555-0101"), bairro,
          QStringLiteral("São Paulo"), QVariant(), QStringLiteral("SP")});
    return id;
}

int RecordsDb::clinica(const QString& nome, const QVariant& bairro)
{
    const int id = proxima_chave(QStringLiteral("clinica"), QStringLiteral("id_clinica"));
    exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado) "
                        "VALUES (?,?,?,?,?,?,?,?)"),
         {id, nome, QStringLiteral("Av. Paulista, 900"), QStringLiteral("(11) 3333-0000"), bairro,
          QStringLiteral("São Paulo"), QVariant(), QStringLiteral("SP")});
    return id;
}

// id_consulta receives the table-wide key, not a number counted within the patient: a second
// patient's first consultation may well be number 2 here.
int RecordsDb::consulta(int id_paciente, const QDate& data, int id_clinica)
{
    const int id = proxima_chave(QStringLiteral("consulta"), QStringLiteral("id_indice_consulta"));
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) "
                        "VALUES (?,?,?,?,?)"),
         {id, id, id_paciente, data.toString(QStringLiteral("yyyy-MM-dd")), id_clinica});
    return id;
}

// A Textos field left unset binds as NULL, which lets a test store a row with some texts missing.
void RecordsDb::historico(int id_consulta, int tipo, const Textos& t)
{
    const int id = proxima_chave(QStringLiteral("Consulta_Historicos"), QStringLiteral("id_consulta_historicos"));
    exec(QStringLiteral("INSERT INTO Consulta_Historicos (id_consulta_historicos, id_indice_consulta, "
                        "id_tipo_exame, Diagnostico, Historia_Clinica, Avaliacao_Final) VALUES (?,?,?,?,?,?)"),
         {id, id_consulta, tipo, t.diagnostico, t.historia, t.avaliacao});
}

// Id_Exame repeats the new row's key, so each trace added here points to a different exam number.
void RecordsDb::traco(int id_consulta, int tipo)
{
    const int id = proxima_chave(QStringLiteral("Consulta_Lista_de_exames"), QStringLiteral("Id_indice_lista_exames"));
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame) VALUES (?,?,?,?)"),
         {id, id_consulta, tipo, id});
}

std::optional<Textos> RecordsDb::ler_historico(int id_consulta, int tipo) const
{
    QSqlQuery q(database::cnt_banco());
    q.prepare(QStringLiteral("SELECT Diagnostico, Historia_Clinica, Avaliacao_Final FROM Consulta_Historicos "
                             "WHERE id_indice_consulta=? AND id_tipo_exame=?"));
    q.addBindValue(id_consulta);
    q.addBindValue(tipo);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Textos{q.value(0), q.value(1), q.value(2)};
}

int RecordsDb::contar_historicos() const
{
    QSqlQuery q(database::cnt_banco());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM Consulta_Historicos"));
    q.next();
    return q.value(0).toInt();
}

} // namespace recfix

namespace recfix {

void RecordsWindow::SetUp()
{
    RecordsDb::SetUp();
    records::definir_hoje(QDate(2012, 3, 15));
    hooks.escrever_dica = [this](const QString& t) { dica = t; };
    hooks.encerrar_programa = [this] { ++encerrado; };
    hooks.remover_icone_bandeja = [this] { ++icone_removido; };
    hooks.habilitar_menu = [this](const QString& m, bool on) { menus[m] = on; };
}

void RecordsWindow::TearDown()
{
    // The window goes first, while the database connection and the fixed date it was opened with
    // are still in place.
    w.reset();
    records::definir_hoje(QDate());
    RecordsDb::TearDown();
}

// The reference is good until the next call or TearDown, as the fixture owns the window. On a
// second call the new window is built before the old one is destroyed.
frm__22_cadastro& RecordsWindow::abrir_janela(bool debug)
{
    w = std::make_unique<frm__22_cadastro>(hooks, debug);
    w->resize(1000, 700);
    w->show();
    return *w;
}

} // namespace recfix
