// One road through the records window: a requester, a patient and two
// consultations added through the commands, texts typed under several exam
// types and dates, the program left through its exit, and a new window
// over the same database and settings file that finds everything as left.
#include "records_fixture.h"

#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/frm__22_cadastro_solicitante.h"
#include "records/records_state.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <memory>

using recfix::RecordsDb;

namespace {

// Takes a window and its database through a whole session and then a restart, and compares what
// the second window shows with what was typed into the first. The fixture holds one window at a
// time; its helpers find controls by object name, change tabs by caption and fill or read the
// three text boxes. Dialogs and message boxes are answered by a script queued before the command
// that opens them. The steps must keep their order, since each relies on the patient,
// consultations and texts left by those before it.
class records_end_to_end : public RecordsDb {
protected:
    void TearDown() override
    {
        // Released by hand because the fixture object outlives TearDown: left to its destructor,
        // the window would still be open while the base class takes down what it set up.
        w.reset();
        RecordsDb::TearDown();
    }
    void abrir()
    {
        records::RecordsFrameHooks hooks;
        // Only counts, so the exit command can run to its end inside the test process.
        hooks.encerrar_programa = [this] { ++encerrado; };
        w = std::make_unique<frm__22_cadastro>(hooks);
        w->resize(1000, 700);
        w->show();
    }
    template <class T> T* c(const char* nome) const { return recfix::filho<T>(w.get(), nome); }
    QTabBar* tabs(const char* nome) const { return c<QTabBar>(nome); }
    // Searches by caption because a date tab's position changes as consultations are added. The
    // first match wins, and -1 means that no tab has the caption.
    int aba(const char* nome, const QString& caption) const
    {
        for (int i = 0; i < tabs(nome)->count(); ++i)
            if (tabs(nome)->tabText(i) == caption)
                return i;
        return -1;
    }
    // The operator clicks the tab with that caption.
    void clicar(const char* nome, const QString& caption)
    {
        const int i = aba(nome, caption);
        // A failed ASSERT leaves only this helper; the calling test goes on with the old tab.
        ASSERT_GE(i, 0) << caption.toStdString();
        // Qt signals a tab change only when the index differs, so choosing the tab already current
        // triggers nothing.
        tabs(nome)->setCurrentIndex(i);
    }
    QString atual(const char* nome) const { return tabs(nome)->tabText(tabs(nome)->currentIndex()); }
    void digitar(const QString& diag, const QString& hist, const QString& aval)
    {
        c<QLineEdit>("txt__diagnostico")->setText(diag);
        c<QPlainTextEdit>("txt__historia_clinica")->setPlainText(hist);
        c<QPlainTextEdit>("txt__avaliacao_final")->setPlainText(aval);
    }
    // Diagnosis, history, evaluation: the expected lists in the test depend on this order.
    QStringList caixas() const
    {
        return {c<QLineEdit>("txt__diagnostico")->text(), c<QPlainTextEdit>("txt__historia_clinica")->toPlainText(),
                c<QPlainTextEdit>("txt__avaliacao_final")->toPlainText()};
    }

    std::unique_ptr<frm__22_cadastro> w;
    int encerrado = 0;
};

// The date is captured by value because the argument passed in is a temporary, gone before the
// script runs the answer.
std::function<int(QDialog*)> consulta_em(const QString& data)
{
    return [data](QDialog* d) {
        auto* k = qobject_cast<frm__22_consulta_incluir*>(d);
        EXPECT_NE(k, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a wrong dialog is rejected
        // here before the null pointer is used.
        if (!k)
            return int(QDialog::Rejected);
        // The only requester registered is expected to be chosen already, so the consultation is
        // added without picking one.
        EXPECT_EQ(k->cbo__clinica->currentText(), QStringLiteral("Clínica Aurora"));
        k->meb__data_consulta->setText(data);
        k->cmd__incluir->click();
        return k->result();
    };
}

TEST_F(records_end_to_end, EverythingAddedAndTypedIsFoundAfterARestart)
{
    abrir();
    ASSERT_EQ(w->dtc__lista_pacientes_texto(), QString());

    // A requester: the register is empty, so the list asks for one at once.
    {
        platform::PromptScript script;
        // Answers are used in the order queued: the data form is filled first, and the dialog that
        // follows is only dismissed.
        script.on_modal([](QDialog* d) {
            auto* e = qobject_cast<frm__22_cadastro_solicitante_dados*>(d);
            EXPECT_NE(e, nullptr);
            if (!e)
                return int(QDialog::Rejected);
            e->txt__nome->setText(QStringLiteral("Clínica Aurora"));
            e->txt__endereco->setText(QStringLiteral("Av. Paulista, 900"));
            e->txt__telefone->setText(QStringLiteral("(11) 3333-0000"));
            e->cmd__incluir->click();
            return e->result();
        });
        script.on_modal([](QDialog* d) {
            d->reject();
            return d->result();
        });
        w->sub__key_solicitante();
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }

    // A patient.
    {
        platform::PromptScript script;
        script.on_modal([](QDialog* d) {
            auto* p = qobject_cast<frm__22_cadastro_paciente*>(d);
            EXPECT_NE(p, nullptr);
            if (!p)
                return int(QDialog::Rejected);
            p->txt__dados_cadastro[0]->setText(QStringLiteral("Maria Souza"));
            p->txt__dados_cadastro[1]->setText(QStringLiteral("Rua das Flores, 10"));
            p->meb__data_nascimento->setText(QStringLiteral("05/03/1980"));
            p->opt__sexo[1]->setChecked(true);
            p->cmd__incluir->click();
            return p->result();
        });
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_incluir"));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }
    ASSERT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Maria Souza"));
    // Copied because the second session sets the global again; comparing the ids shows that the
    // same row was selected, not merely the same name.
    const int32_t paciente = g_lng_id_paciente;
    ASSERT_GT(paciente, 0);

    // Two consultations.
    for (const char* data : {"10/02/2012", "05/03/2012"}) {
        // A new script for each pass, so the message check covers one consultation only.
        platform::PromptScript script;
        script.on_modal(consulta_em(QString::fromLatin1(data)));
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_incluir"));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
        EXPECT_EQ(atual("tab__data_consultas"), QString::fromLatin1(data));
    }
    ASSERT_EQ(tabs("tab__data_consultas")->count(), 2);
    EXPECT_EQ(c<QLabel>("lbd__solicitante_nome")->text(), QStringLiteral("Clínica Aurora"));

    // Texts under two exam types of the newest consultation, then under
    // the older one; the last ones are still only in the boxes at the exit.
    digitar(QStringLiteral("Normal"), QStringLiteral("Queixa de zumbido"), QStringLiteral("Sem alterações"));
    clicar("tab__exames", QStringLiteral("LLR"));
    digitar(QStringLiteral("Latências normais"), QStringLiteral("Histórico LLR"), QStringLiteral("Avaliação LLR"));
    // The LLR texts exist only in the boxes at this point. Changing the date has to store them
    // under 05/03/2012, the consultation left, and not under the one clicked.
    clicar("tab__data_consultas", QStringLiteral("10/02/2012"));
    // A date change goes back to the first exam type, so the next texts belong to BERA although
    // LLR was on display.
    EXPECT_EQ(atual("tab__exames"), QStringLiteral("BERA"));
    digitar(QStringLiteral("Perda leve"), QStringLiteral("Primeira consulta"), QStringLiteral("Retorno em 30 dias"));
    clicar("tab__exames", QStringLiteral("MLR"));
    digitar(QStringLiteral("MLR antigo"), QStringLiteral("Linha 1\nLinha 2"), QString());

    {
        platform::PromptScript script;
        script.answer_msgbox(platform::vbYes);
        w->tlb__cadastro_ButtonClick(QStringLiteral("key_sair"));
        EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Tem certeza que deseja sair deste software?")});
    }
    ASSERT_EQ(encerrado, 1);

    // The program ends; a new one reads its settings and connects again.
    w.reset();
    // The window has gone before the connection closes, and the globals are cleared before the
    // settings are read. What the new window shows can then come only from the settings file and
    // the database.
    gsub__desconecta_bd();
    recfix::limpar_estado_global();
    g_ini = typ__ini();
    gsub__Ler_Registro_Dados();
    ASSERT_EQ(g_ini.str_path_banco_dados, dir.path());
    ASSERT_TRUE(gsub__conecta_bd(g_ini.str_path_banco_dados).ok());
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    abrir();

    EXPECT_EQ(w->dtc__lista_pacientes_texto(), QStringLiteral("Maria Souza"));
    EXPECT_EQ(g_lng_id_paciente, paciente);
    EXPECT_EQ(c<QLabel>("lbd__paciente__endereco")->text(), QStringLiteral("Rua das Flores, 10"));
    EXPECT_EQ(c<QLabel>("lbd__paciente__sexo")->text(), QStringLiteral("Feminino"));
    EXPECT_EQ(c<QLabel>("lbd__solicitante_nome")->text(), QStringLiteral("Clínica Aurora"));
    // The consultation left on display, on the first exam type.
    EXPECT_EQ(atual("tab__data_consultas"), QStringLiteral("10/02/2012"));
    EXPECT_EQ(g_str_data_consulta, QStringLiteral("10/02/2012"));
    EXPECT_EQ(atual("tab__exames"), QStringLiteral("BERA"));
    EXPECT_EQ(caixas(), QStringList({"Perda leve", "Primeira consulta", "Retorno em 30 dias"}));
    // No tab was changed after these texts were typed, so finding them shows that the exit command
    // stored them.
    clicar("tab__exames", QStringLiteral("MLR"));
    // An empty final evaluation is kept as a single blank.
    EXPECT_EQ(caixas(), QStringList({"MLR antigo", "Linha 1\nLinha 2", " "}));
    clicar("tab__data_consultas", QStringLiteral("05/03/2012"));
    EXPECT_EQ(caixas(), QStringList({"Normal", "Queixa de zumbido", "Sem alterações"}));
    clicar("tab__exames", QStringLiteral("LLR"));
    EXPECT_EQ(caixas(), QStringList({"Latências normais", "Histórico LLR", "Avaliação LLR"}));
    // Exam types never typed into show as never filled.
    clicar("tab__exames", QStringLiteral("P300"));
    // "ND" is what a missing row shows; nothing was stored under P300.
    EXPECT_EQ(caixas(), QStringList({"ND", QString(), QString()}));
    EXPECT_TRUE(w->tecla(QStringLiteral("key_consulta_excluir"))->isEnabled());
}

} // namespace
