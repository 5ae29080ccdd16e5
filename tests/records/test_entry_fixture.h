#pragma once
// The records fixture database, with the helpers the entry dialogs, the
// patient search, the requesters and the standard texts add rows with, and
// the entry hooks cleared around every test.
#include "records_fixture.h"

namespace entryfix {

class EntryDb : public recfix::RecordsDb {
protected:
    void SetUp() override;
    void TearDown() override;

    int add_patient(const QString& nome, const QVariant& nascimento = QStringLiteral("1980-05-10"));
    int add_requester(const QString& nome);
    // A consultation with `id_consulta` = the patient's next number.
    int add_consultation(int id_paciente, const QDate& data, int id_clinica = 0);
    void add_trace(int id_indice_consulta, int id_tipo_exame);
};

// Program-wide selection and hooks as at start.
void reset_state();

} // namespace entryfix
