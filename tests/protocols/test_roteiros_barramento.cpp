// What a screen reader hears of the protocol window's list of names, its
// list of exams, and the new-protocol dialog's boxes, read on the
// accessibility bus as it reads them.
#include "common/barramento_acessivel.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/frm__22_roteiros_incluir.h"
#include "protocols_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace teste_roteiros;

namespace {

class RoteirosBarramento : public RoteirosDb {};

using testsupport::objeto_no_barramento;

TEST_F(RoteirosBarramento, TheNameListTheExamListAndTheNewNameBoxAreHeardByTheirCaptions)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    roteiro(3, "Primeiro", 1);
    roteiro(4, "Segundo", 1);
    frm__22_roteiros w;
    w.show();
    QCoreApplication::processEvents();
    ASSERT_GE(w.dtc__lista_roteiros->count(), 2);
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();

    // The list of names: heard by the protocol it shows, under its caption,
    // and by the next one when the keys move it.
    leitor.ouve_lista(w.dtc__lista_roteiros, QStringLiteral("dtc__lista_roteiros"), {QStringLiteral("Nome do Roteiro")});

    const auto exames = leitor.um(QStringLiteral("tree"), [](const objeto_no_barramento& o) {
        return o.nome == QStringLiteral("Lista de Exames do Roteiro");
    });
    ASSERT_TRUE(exames);
    testsupport::conta_o_que_leu(QStringLiteral("lsv__exames_roteiro"), *exames);

    // The new-protocol dialog: its name box and its list of exam types.
    frm__22_roteiros_incluir d(w);
    d.show();
    QCoreApplication::processEvents();
    const auto caixa = leitor.um(QStringLiteral("text"), [&](const objeto_no_barramento& o) {
        return o.nome == QStringLiteral("Nome do Roteiro") && o.rotulado_por == QStringList{o.nome};
    });
    ASSERT_TRUE(caixa);
    testsupport::conta_o_que_leu(QStringLiteral("txt__nome"), *caixa);
    leitor.ouve_lista(d.cbo_tipo_exame, QStringLiteral("cbo_tipo_exame"), {QStringLiteral("Tipo de exame")});
}

} // namespace
