// Two stations on one consultation: what one stores through the records
// window stays stored when the other, where nothing or only another text
// was typed, leaves the consultation or the program. A save writes only the
// texts its operator changed in that window since they were loaded or last
// stored.
#include "estacoes.h"
#include "records_fixture.h"

#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>

using recfix::SelecaoEstacao;
using recfix::Textos;

namespace {

// The ways out of a pair that run the records window's save step.
enum class Via { sair, outra_consulta, outro_paciente, tecla_salvar };

const char* nome_via(Via v)
{
    switch (v) {
    case Via::sair: return "exit";
    case Via::outra_consulta: return "another consultation";
    case Via::outro_paciente: return "another patient";
    case Via::tecla_salvar: return "save key";
    }
    return "?";
}

// The ways A stores its texts, and the ways B leaves the consultation.
const Via k_vias_de_a[] = {Via::sair, Via::outra_consulta, Via::tecla_salvar};
const Via k_vias_de_b[] = {Via::sair, Via::outra_consulta, Via::outro_paciente};
const QString k_historia_de_a = QStringLiteral("Zumbido esquerdo");

class TextsOfTwoStations : public recfix::RecordsWindow {
protected:
    void SetUp() override
    {
        RecordsWindow::SetUp();
        ana_ = paciente(QStringLiteral("Ana Lima"));
        bruno_ = paciente(QStringLiteral("Bruno Souza"));
        k_ = consulta(ana_, QDate(2012, 3, 5));
        consulta(ana_, QDate(2012, 1, 10));
        consulta(bruno_, QDate(2012, 2, 1));
    }
    void TearDown() override
    {
        b_.reset();
        RecordsWindow::TearDown();
    }

    // Both stations start their program on Ana Lima's newest consultation,
    // whose BERA texts were stored earlier.
    void abrir_as_duas()
    {
        exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
        historico(k_, 1, {QStringLiteral("Diagnostico antigo"), QStringLiteral("História antiga"),
                          QStringLiteral("Avaliação antiga")});
        b_.reset();
        w.reset();
        sa_ = SelecaoEstacao{};
        sb_ = SelecaoEstacao{};
        recfix::na_estacao(sa_, [&] { abrir_janela(); });
        recfix::na_estacao(sb_, [&] {
            b_ = std::make_unique<frm__22_cadastro>(hooks);
            b_->resize(1000, 700);
            b_->show();
        });
        for (frm__22_cadastro* j : {w.get(), b_.get()})
            ASSERT_EQ(recfix::filho<QPlainTextEdit>(j, "txt__historia_clinica")->toPlainText(),
                      QStringLiteral("História antiga"));
        ASSERT_EQ(sa_.consulta, k_);
        ASSERT_EQ(sb_.consulta, k_);
    }

    // Both stations open; A types a clinical history and leaves by `via`, which stores it.
    void a_grava_a_historia(Via via)
    {
        ASSERT_NO_FATAL_FAILURE(abrir_as_duas());
        recfix::na_estacao(sa_, [&] {
            digita(*w, "txt__historia_clinica", k_historia_de_a);
            sai_por(*w, via);
        });
        ASSERT_EQ(gravado("Historia_Clinica"), k_historia_de_a);
    }
    // `caso` for every way A stores with every way B leaves.
    template <class F> void para_cada_via(F caso)
    {
        for (Via via_a : k_vias_de_a)
            for (Via via_b : k_vias_de_b) {
                SCOPED_TRACE(std::string("A: ") + nome_via(via_a) + ", B: " + nome_via(via_b));
                caso(via_a, via_b);
            }
    }

    // The operator replaces the text of a box with the keyboard.
    static void digita(frm__22_cadastro& j, const char* caixa, const QString& texto)
    {
        QWidget* x = recfix::filho<QWidget>(&j, caixa);
        ASSERT_NE(x, nullptr);
        x->setFocus();
        QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(x, texto);
    }

    // The operator leaves the pair on display by `via`.
    void sai_por(frm__22_cadastro& j, Via via)
    {
        auto clica_tecla = [&j](const char* nome) {
            auto* barra = j.findChild<QToolBar*>(QStringLiteral("tlb__cadastro"));
            ASSERT_NE(barra, nullptr);
            QWidget* tecla = barra->widgetForAction(j.tecla(QString::fromLatin1(nome)));
            ASSERT_TRUE(tecla && tecla->isEnabled()) << nome;
            QTest::mouseClick(tecla, Qt::LeftButton);
        };
        switch (via) {
        case Via::sair: {
            platform::PromptScript script;
            script.answer_msgbox(platform::vbYes);
            const int antes = encerrado;
            clica_tecla("key_sair");
            EXPECT_EQ(encerrado, antes + 1);
            break;
        }
        case Via::outra_consulta: {
            auto* datas = recfix::filho<QTabBar>(&j, "tab__data_consultas");
            ASSERT_EQ(recfix::abas(datas), QStringList({"05/03/2012", "10/01/2012"}));
            QTest::mouseClick(datas, Qt::LeftButton, {}, datas->tabRect(1).center());
            EXPECT_EQ(g_str_data_consulta, QStringLiteral("10/01/2012"));
            break;
        }
        case Via::outro_paciente:
            ASSERT_NO_FATAL_FAILURE(testsupport::escolhe_no_teclado(
                recfix::filho<QComboBox>(&j, "dtc__lista_pacientes"), QStringLiteral("Bruno Souza")));
            EXPECT_EQ(g_lng_id_paciente, bruno_);
            break;
        case Via::tecla_salvar:
            clica_tecla("key_salvar_dados");
            break;
        }
    }

    // Rows written on the test's connection, which the windows share.
    int escritas() const { return scalar(QStringLiteral("SELECT total_changes()")).toInt(); }
    QString gravado(const char* coluna) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM Consulta_Historicos WHERE id_indice_consulta=? AND "
                                     "id_tipo_exame=1")
                          .arg(QString::fromLatin1(coluna)),
                      {k_})
            .toString();
    }

    int ana_ = 0, bruno_ = 0, k_ = 0;
    std::unique_ptr<frm__22_cadastro> b_;
    SelecaoEstacao sa_, sb_;
};

// A types a clinical history and stores it; B, where nothing was typed,
// leaves the consultation or ends: A's history stays, and B writes nothing.
TEST_F(TextsOfTwoStations, WhatOneStationStoredSurvivesTheOtherLeavingUntouched)
{
    para_cada_via([this](Via via_a, Via via_b) {
        ASSERT_NO_FATAL_FAILURE(a_grava_a_historia(via_a));
        const int antes = escritas();
        recfix::na_estacao(sb_, [&] { sai_por(*b_, via_b); });
        EXPECT_EQ(gravado("Historia_Clinica"), k_historia_de_a);
        EXPECT_EQ(gravado("Diagnostico"), QStringLiteral("Diagnostico antigo"));
        EXPECT_EQ(gravado("Avaliacao_Final"), QStringLiteral("Avaliação antiga"));
        EXPECT_EQ(escritas(), antes) << "B wrote rows where nothing was typed";
        EXPECT_EQ(contar_historicos(), 1);
    });
}

// B typed only the diagnosis: that text of B lands, A's history stays, and
// the evaluation neither touched keeps what was stored.
TEST_F(TextsOfTwoStations, OnlyTheTextTheOtherStationTypedLands)
{
    para_cada_via([this](Via via_a, Via via_b) {
        ASSERT_NO_FATAL_FAILURE(a_grava_a_historia(via_a));
        recfix::na_estacao(sb_, [&] {
            digita(*b_, "txt__diagnostico", QStringLiteral("Perda condutiva"));
            sai_por(*b_, via_b);
        });
        EXPECT_EQ(gravado("Diagnostico"), QStringLiteral("Perda condutiva"));
        EXPECT_EQ(gravado("Historia_Clinica"), k_historia_de_a);
        EXPECT_EQ(gravado("Avaliacao_Final"), QStringLiteral("Avaliação antiga"));
        EXPECT_EQ(contar_historicos(), 1);
    });
}

// Within one window: a text stored is the new starting point, so a second
// save with nothing typed since writes nothing, and a text typed back to
// what was shown is no change.
TEST_F(TextsOfTwoStations, AStoredTextIsTheNewStartingPointOfItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(abrir_as_duas());
    recfix::na_estacao(sa_, [&] {
        digita(*w, "txt__avaliacao_final", QStringLiteral("Normal"));
        sai_por(*w, Via::tecla_salvar);
        EXPECT_EQ(gravado("Avaliacao_Final"), QStringLiteral("Normal"));
        const int antes = escritas();
        sai_por(*w, Via::tecla_salvar);
        EXPECT_EQ(escritas(), antes);
        digita(*w, "txt__diagnostico", QStringLiteral("Diagnostico antigo"));
        sai_por(*w, Via::tecla_salvar);
        EXPECT_EQ(escritas(), antes);
    });
    // B's older evaluation is not written back when B stores its own history.
    recfix::na_estacao(sb_, [&] {
        digita(*b_, "txt__historia_clinica", QStringLiteral("Otite"));
        sai_por(*b_, Via::tecla_salvar);
    });
    EXPECT_EQ(gravado("Avaliacao_Final"), QStringLiteral("Normal"));
    EXPECT_EQ(gravado("Historia_Clinica"), QStringLiteral("Otite"));
}

// A pair with no stored row: leaving it untouched adds none; typing one
// text adds the row with the others as a save always stored them.
TEST_F(TextsOfTwoStations, APairWithoutARowGetsOneOnlyWhenSomethingWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(abrir_as_duas());
    exec(QStringLiteral("DELETE FROM Consulta_Historicos"));
    recfix::na_estacao(sa_, [&] {
        w->sub__consulta(QString());
        sai_por(*w, Via::tecla_salvar);
        EXPECT_EQ(contar_historicos(), 0);
        digita(*w, "txt__historia_clinica", QStringLiteral("Zumbido"));
        sai_por(*w, Via::outra_consulta);
    });
    auto h = ler_historico(k_, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->diagnostico.toString(), QStringLiteral("ND"));
    EXPECT_EQ(h->historia.toString(), QStringLiteral("Zumbido"));
    EXPECT_EQ(h->avaliacao.toString(), QStringLiteral(" "));
    EXPECT_EQ(contar_historicos(), 1);
}

} // namespace
