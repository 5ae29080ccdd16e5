// OK without an edit changes nothing: whatever exam types and ears the
// operator looked at on the Exams tab, the settings file stays byte for
// byte as it was, and every type shows its own values within its own
// limits (a rate, averages or tone cycles held by the limits of the type
// shown before would be written back changed).
#include "options_fixture.h"

#include "config/config.h"
#include "options/frm__22_utilitarios.h"
#include "parameters/painel_parametros_widget.h"
#include "records/records_state.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <iostream>
#include <vector>

using namespace opcoes;

namespace {

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void clica_aba(QTabBar* barra, int indice)
{
    ASSERT_TRUE(barra->isVisible());
    ASSERT_TRUE(barra->isTabVisible(indice)) << indice;
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
    ASSERT_EQ(barra->currentIndex(), indice);
}

// One look at the Exams tab: the exam types clicked in turn, each on both
// ears where the window offers them, before the operator goes back to BERA.
struct Visita {
    const char* nome;
    std::vector<uint8_t> tipos;
};

const Visita kVisitas[] = {
    {"fresh", {}},
    {"LLR", {EXAME_LLR}},
    {"MLR", {EXAME_MLR}},
    {"P300", {EXAME_P300}},
    {"every type", {EXAME_MLR, EXAME_LLR, EXAME_P300, EXAME_MMN, EXAME_ECOCHG, EXAME_VEMP, EXAME_EEG}},
};

void PrintTo(const Visita& v, std::ostream* os) { *os << v.nome; }

class OkSemEdicao : public opttest::OpcoesDb, public ::testing::WithParamInterface<Visita> {
protected:
    // The Options window opened from the main menu, the Exams tab clicked,
    // the visit made, BERA's left ear clicked again, and OK.
    void visita_e_ok(const Visita& v)
    {
        g_modulo_ativo = 1;
        frm__22_utilitarios j;
        j.show();
        ASSERT_NO_FATAL_FAILURE(clica_aba(j.tab__configuracao->tabBar(), ABA_EXAMES));
        for (uint8_t tipo : v.tipos) {
            SCOPED_TRACE(int(tipo));
            ASSERT_NO_FATAL_FAILURE(clica_aba(j.sst__tipos_exames, tipo - 1));
            if (tipo == EXAME_EEG)
                continue;  // both recording channels on one page, no ear tabs
            ASSERT_NO_FATAL_FAILURE(clica_aba(j.sst__ouvido, 1));
            ASSERT_NO_FATAL_FAILURE(clica_aba(j.sst__ouvido, 0));
        }
        ASSERT_NO_FATAL_FAILURE(clica_aba(j.sst__tipos_exames, EXAME_BERA - 1));
        ASSERT_NO_FATAL_FAILURE(clica_aba(j.sst__ouvido, 0));
        // BERA's own values on screen, within BERA's limits.
        const typ__configuracao_exame& bera = g_ini.exame[EXAME_BERA];
        const struct {
            const char* slider;
            const QString& guardado;
        } mostrados[] = {
            {"sld__frequencia_estimulo", bera.str_frequencia[CANAL_ESQUERDO]},
            {"sld__numero_promediacoes", bera.str_promediacoes[CANAL_ESQUERDO]},
            {"sld__ciclos_tom", bera.str_tom_ciclos[CANAL_ESQUERDO]},
        };
        for (const auto& m : mostrados) {
            QSlider* s = j.fra__configuracao_exame->slider(QString::fromLatin1(m.slider));
            ASSERT_NE(s, nullptr) << m.slider;
            EXPECT_EQ(QString::number(s->value()), m.guardado) << m.slider;
        }
        EXPECT_EQ(j.fra__configuracao_exame->rotulo(QStringLiteral("lbl__valor_frequencia"))->text(),
                  QStringLiteral("17,1estim/s"));
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
        ASSERT_EQ(j.result(), QDialog::Accepted);
        EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join('\n').toStdString();
    }
};

class OkSemEdicaoFixo : public opttest::OpcoesDb {
protected:
    void TearDown() override
    {
        opcoes::define_abertura_roteiros({});
        OpcoesDb::TearDown();
    }
};

} // namespace

TEST_P(OkSemEdicao, LeavesTheSettingsFileByteEqual)
{
    const Visita& v = GetParam();
    const QByteArray antes = bytes_registro();
    ASSERT_NO_FATAL_FAILURE(visita_e_ok(v));
    const QByteArray depois = bytes_registro();
    std::cout << "settings sha256 (" << v.nome << "): before " << sha256(antes).toStdString() << " after "
              << sha256(depois).toStdString() << '\n';
    EXPECT_EQ(sha256(depois), sha256(antes));
    if (depois != antes) {
        // Name the keys that moved.
        const QList<QByteArray> a = antes.split('\n'), d = depois.split('\n');
        for (qsizetype i = 0; i < std::min(a.size(), d.size()); ++i)
            if (a[i] != d[i])
                ADD_FAILURE() << a[i].toStdString() << "  ->  " << d[i].toStdString();
    }
}

// The settings of the client's report: BERA at 8000 averages, LLR on its
// 1000 ms window (rate range 0,3 to 0,9), MLR at 100 ms (up to 9,0).
TEST_P(OkSemEdicao, KeepsBerasRateAndAveragesAfterSlowerTypes)
{
    g_ini.exame[EXAME_BERA].str_promediacoes[CANAL_ESQUERDO] = QStringLiteral("8000");
    g_ini.exame[EXAME_LLR].str_janela_temporal[CANAL_ESQUERDO] = QStringLiteral("1000ms");
    g_ini.exame[EXAME_LLR].str_frequencia[CANAL_ESQUERDO] = QStringLiteral("9");
    ASSERT_TRUE(gsub__Gravar_Registro_Dados());
    const QByteArray antes = bytes_registro();
    ASSERT_NO_FATAL_FAILURE(visita_e_ok(GetParam()));
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_frequencia[CANAL_ESQUERDO], QStringLiteral("171"));
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_promediacoes[CANAL_ESQUERDO], QStringLiteral("8000"));
    EXPECT_EQ(g_ini.exame[EXAME_BERA].str_tom_ciclos[CANAL_ESQUERDO], QStringLiteral("10"));
    EXPECT_EQ(sha256(bytes_registro()), sha256(antes));
}

INSTANTIATE_TEST_SUITE_P(Visitas, OkSemEdicao, ::testing::ValuesIn(kVisitas),
                         [](const ::testing::TestParamInfo<Visita>& i) {
                             QString n = QString::fromLatin1(i.param.nome);
                             n.remove(QLatin1Char(' '));
                             return n.toStdString();
                         });

// An edit reaches the settings; an edit undone before OK leaves them as
// they were, also when the protocol button stored the panel in between.
TEST_F(OkSemEdicaoFixo, AnEditUndoneBeforeOkLeavesTheFileAndAnEditKeptIsStored)
{
    opcoes::define_abertura_roteiros([](QWidget*, bool, uint8_t, const QString&) { return QString(); });
    const QByteArray antes = bytes_registro();
    for (int final : {171, 100}) {
        SCOPED_TRACE(final);
        g_modulo_ativo = 2;
        frm__22_utilitarios j(nullptr, EXAME_BERA);
        j.show();
        QSlider* taxa = j.fra__configuracao_exame->slider(QStringLiteral("sld__frequencia_estimulo"));
        ASSERT_NE(taxa, nullptr);
        taxa->setValue(100);  // as the operator drags it
        QTest::mouseClick(j.cmd__roteiros, Qt::LeftButton);
        taxa->setValue(final);
        QTest::mouseClick(j.cmd__ok, Qt::LeftButton);
        ASSERT_EQ(j.result(), QDialog::Accepted);
        EXPECT_EQ(g_ini.exame[EXAME_BERA].str_frequencia[CANAL_ESQUERDO], QString::number(final));
        if (final == 171)
            EXPECT_EQ(sha256(bytes_registro()), sha256(antes));
        else
            EXPECT_EQ(registro(g_ini.exame[EXAME_BERA].str_secao_canal[CANAL_ESQUERDO], QStringLiteral("str_frequencia")),
                      QStringLiteral("100"));
    }
}
