// The acquisition window's options key through the options window's hook:
// the window opens on the Exams tab at the acquisition's exam type, and the
// acquisition refreshes itself after OK only (state 50).
#include "options_fixture.h"

#include "acquisition/trace_load.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "acquisition_window/tipo_exame_atual.h"
#include "config/config.h"
#include "options/estado_opcoes.h"
#include "options/frm__22_utilitarios.h"
#include "platform/largura_tela.h"
#include "records/records_state.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// Adds a live acquisition window, with one patient and one visit, to the options fixture. A test
// clicks in that window, opens the options through its key and then looks at what the acquisition
// shows.
class AquisicaoOpcoes : public opttest::OpcoesDb {
protected:
    void SetUp() override
    {
        OpcoesDb::SetUp();
        opttest::exec(QStringLiteral("INSERT INTO paciente (id_paciente, nome) VALUES (1, 'Paciente Um')"));
        opttest::exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                                     "VALUES (1, 1, 1, '2026-12-01')"));
        g_lng_id_paciente = 1;
        g_lng_id_indice_consulta = 1;
        g_str_nome_paciente = QStringLiteral("Paciente Um");
        g_str_data_consulta = QStringLiteral("01/12/2026");
        // Starting from "NAO" leaves the amplitude line key unchecked, so a refresh after OK is
        // visible as a change.
        g_ini.str_aquisicao_linha_amplitude = QStringLiteral("NAO");
        g_ondas.apagar();
        g_tipo_exame = 0;
        platform::definir_largura_tela([] { return 1280; });
        uint8_t tipo = 0;
        ASSERT_TRUE(gfun__carrega_exames(1, 1, 0, tipo, g_ondas));
        GanchosAquisicao g;
        // The hook asks for the window when the key is used. It cannot take the pointer now,
        // because janela is assigned on the next line and is still empty here.
        g.utilitarios = opcoes::gancho_utilitarios_aquisicao([this] { return janela.get(); });
        janela = std::make_unique<frm__22_aquisicao>(g);
        janela->resize(1260, 900);
        janela->show();
        janela->Form_Load();
        g_modulo_ativo = 2;
    }
    void TearDown() override
    {
        // The window goes first, while the settings and the database that the base TearDown clears
        // still exist.
        janela.reset();
        g_ondas.apagar();
        platform::definir_largura_tela({});
        OpcoesDb::TearDown();
    }
    void clica_aba(int indice)
    {
        // A real click at the tab's centre takes the operator's path, including whatever the
        // acquisition does on a tab change.
        QTabBar* t = janela->sst__tipos_exames;
        QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(indice).center());
    }
    // Opens the options from the acquisition's key; `passo` acts in the window.
    void opcoes_pela_tecla(const std::function<void(frm__22_utilitarios&)>& passo)
    {
        // The handler has to be in place before the key is triggered below, since it stands in for
        // the modal run of the dialog.
        prompts_.on_modal([&](QDialog* d) {
            auto* j = qobject_cast<frm__22_utilitarios*>(d);
            EXPECT_NE(j, nullptr);
            if (!j)
                return int(QDialog::Rejected);
            j->show();
            passo(*j);
            // Passes on what the OK or Cancel click inside `passo` decided, so the caller of the
            // dialog sees the same result as in a modal run.
            return j->result();
        });
        janela->sub__key_utilitarios();
    }
    // Finds the box by its settings member, not by a fixed position. The check boxes follow the
    // order of campos_sim_nao, so index i in the table is index i in the window.
    QCheckBox* linha_amplitude(frm__22_utilitarios& j)
    {
        const auto& campos = opcoes::campos_sim_nao(opcoes::ABA_AQUISICAO);
        for (size_t i = 0; i < campos.size(); ++i)
            if (campos[i].membro == &typ__ini::str_aquisicao_linha_amplitude)
                return j.chk__sim_nao_aquisicao[i];
        return nullptr;
    }
    std::unique_ptr<frm__22_aquisicao> janela;
};

} // namespace

TEST_F(AquisicaoOpcoes, OkOpensOnTheCurrentExamTypeAndRefreshesTheAcquisition)
{
    // Tabs count from 0 and exam types from 1, hence the minus one; the next check confirms that
    // the click selected LLR.
    clica_aba(EXAME_LLR - 1);
    ASSERT_EQ(g_tipo_exame, EXAME_LLR);
    QAction* linha = janela->tecla(QStringLiteral("key_linha_amplitude"));
    ASSERT_NE(linha, nullptr);
    EXPECT_FALSE(linha->isChecked());
    // Page and type are copied out while the dialog is open, because the window belongs to the
    // key's handler and is not available after the call.
    int pagina = -1;
    QString tipo;
    opcoes_pela_tecla([&](frm__22_utilitarios& j) {
        pagina = j.tab__configuracao->currentIndex();
        tipo = j.sst__tipos_exames->tabText(j.sst__tipos_exames->currentIndex());
        linha_amplitude(j)->setChecked(true);
        j.cmd__ok->click();
    });
    EXPECT_EQ(pagina, int(opcoes::ABA_EXAMES));
    EXPECT_EQ(tipo, QStringLiteral("LLR"));
    EXPECT_EQ(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
    EXPECT_TRUE(linha->isChecked());  // the refresh at 50
}

// The box is ticked before Cancel, so there is a pending change that must reach neither the key,
// nor g_ini, nor the file.
TEST_F(AquisicaoOpcoes, CancelLeavesTheAcquisitionAsItWas)
{
    QAction* linha = janela->tecla(QStringLiteral("key_linha_amplitude"));
    const QByteArray antes = bytes_registro();
    opcoes_pela_tecla([&](frm__22_utilitarios& j) {
        linha_amplitude(j)->setChecked(true);
        j.cmd__cancelar->click();
    });
    EXPECT_NE(g_byt_estado_opcoes, ESTADO_OPCOES_CONFIRMADA);
    EXPECT_FALSE(linha->isChecked());
    EXPECT_EQ(g_ini.str_aquisicao_linha_amplitude, QStringLiteral("NAO"));
    EXPECT_EQ(bytes_registro(), antes);
}
