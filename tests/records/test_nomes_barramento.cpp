// What a screen reader hears of the records window's patient list, read on
// the accessibility bus as it reads it.
#include "common/barramento_acessivel.h"
#include "records_fixture.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

class records_bus : public recfix::RecordsWindow {};

// The list is heard by the patient it shows, labelled by its caption, and
// the patient it says follows the selection the keys move.
TEST_F(records_bus, ThePatientListIsHeardByThePatientItShowsUnderItsCaption)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    paciente(QStringLiteral("Ana Lima"));
    paciente(QStringLiteral("Bruno Costa"));
    abrir_janela();
    QCoreApplication::processEvents();
    auto* lista = c<QComboBox>("dtc__lista_pacientes");
    ASSERT_NE(lista, nullptr);
    ASSERT_GE(lista->count(), 2);
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    leitor.ouve_lista(lista, QStringLiteral("dtc__lista_pacientes"),
                      {QStringLiteral("Nome:"), QStringLiteral("Dados do Paciente")});
}

} // namespace
