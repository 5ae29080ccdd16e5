/*
 * Adds rows straight into the fixture database with SQL and puts the program-wide selection and
 * the entry hooks back to their start on both sides of a test. Keys are the table's largest plus
 * one, with COALESCE turning the NULL of an empty table into 0, so a first row gets 1. The
 * returned keys chain the helpers: a patient's id goes into a consultation, and that
 * consultation's id into a trace.
 */
#include "test_entry_fixture.h"

#include "records/entry_hooks.h"

namespace entryfix {

void reset_state()
{
    recfix::limpar_estado_global();
    entry_hooks::patient_saved = nullptr;
    entry_hooks::consultation_saved = nullptr;
    entry_hooks::patient_chosen = nullptr;
    entry_hooks::standard_text_records = nullptr;
    entry_hooks::standard_text_acquisition = nullptr;
    entry_hooks::colours = nullptr;
}

void EntryDb::SetUp()
{
    RecordsDb::SetUp();
    reset_state();
}

void EntryDb::TearDown()
{
    // The hooks are cleared before the base goes down, the reverse of SetUp: a test's lambdas may
    // capture its locals, which no longer exist here.
    reset_state();
    RecordsDb::TearDown();
}

int EntryDb::add_patient(const QString& nome, const QVariant& nascimento)
{
    const int id = scalar(QStringLiteral("SELECT COALESCE(MAX(id_paciente),0)+1 FROM paciente")).toInt();
    exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento, Endereco, Telefone) "
                        "VALUES (?,?,?,?,?,?)"),
         {id, nome, 1, nascimento, QStringLiteral("Rua A, 1"), QStringLiteral("5555-0101")});
    return id;
}

int EntryDb::add_requester(const QString& nome)
{
    const int id = scalar(QStringLiteral("SELECT COALESCE(MAX(id_clinica),0)+1 FROM clinica")).toInt();
    exec(QStringLiteral("INSERT INTO clinica (id_clinica, nome, endereco, telefone, bairro, cidade, cep, estado) "
                        "VALUES (?,?,?,?,?,?,?,?)"),
         {id, nome, QStringLiteral("Av. Brasil, 10"), QStringLiteral("3333-0000"), QVariant(), QVariant(),
          QVariant(), QVariant()});
    return id;
}

int EntryDb::add_consultation(int id_paciente, const QDate& data, int id_clinica)
{
    const int id = scalar(QStringLiteral("SELECT COALESCE(MAX(id_indice_consulta),0)+1 FROM consulta")).toInt();
    // `number` counts within the patient while `id` runs over the whole table: a second patient's
    // first consultation gets number 1 even when its id is 3.
    const int number =
        scalar(QStringLiteral("SELECT COALESCE(MAX(id_consulta),0)+1 FROM consulta WHERE id_paciente=?"), {id_paciente})
            .toInt();
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) "
                        "VALUES (?,?,?,?,?)"),
         {id, number, id_paciente, data.toString(QStringLiteral("yyyy-MM-dd")), id_clinica});
    return id;
}

void EntryDb::add_trace(int id_indice_consulta, int id_tipo_exame)
{
    const int id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(Id_indice_lista_exames),0)+1 FROM Consulta_Lista_de_exames")).toInt();
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame) VALUES (?,?,?,?)"),
         {id, id_indice_consulta, id_tipo_exame, id});
}

} // namespace entryfix
