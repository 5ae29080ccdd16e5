// The trace lists, their sort, the exam-type tabs and the trace combo.
#include "acquisition/lista_exames.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace {

// Builds trace lists, tab states and combo entries from trace records held in memory and checks
// their rows, order, ticks, titles and widths. SetUp fills codes 1 to 5 of exam type 1; a test
// then changes a few flags, calls the list builder and reads the result back as keys or ticked
// keys. The same list object may go through several calls, because append mode and the calls that
// change nothing depend on what it already holds. Captured prompts show whether a call reported an
// error.
class trace_lista : public ::testing::Test {
protected:
    void SetUp() override
    {
        ondas.redimensionar(1, 9, 1, 99);
        // Entry 0 is a filler so that the index equals the trace code. Codes 1 and 4 share 10ms,
        // which gives the sort by window a tie.
        const char* janelas[] = {"", "10ms", "100ms", "1000ms", "10ms", "20ms"};
        for (int c = 1; c <= 5; ++c) {
            typ__ondas& o = ondas(1, c);
            o.Id_exame = QString::number(c);
            o.Str_Janela_Temporal = QString::fromLatin1(janelas[c]);
            o.Str_Ouvido = QStringLiteral("Esquerdo");
            o.Str_Tipo_Estimulo = QStringLiteral("Click");
            // The stimulus falls as the code rises, 90 for code 1 down to 50 for code 5, so a sort
            // by properties reverses the order of the codes.
            o.Str_Estimulo = QString::number(100 - c * 10);
            o.Str_Promediacoes = QStringLiteral("2000");
            o.Str_Frequencia = QStringLiteral("211");
            o.str_click_duracao = QStringLiteral("100");
            o.Str_Click_Polaridade = QStringLiteral("Rarefacao");
            o.Str_Tom_Frequencia = QStringLiteral("---");
            o.str_tipo_de_fone = QStringLiteral("TDH-39");
            o.boo_possui_sinal = c != 2;
        }
        ondas(1, 3).boo_checked_lista_exames = true;
    }
    static QStringList chaves(const listagem_exames& l)
    {
        QStringList k;
        for (const auto& i : l.itens)
            k << i.chave;
        return k;
    }
    // Returns keys rather than positions, so a test can see that a tick moved with its trace when
    // the rows were sorted.
    static QStringList marcados(const listagem_exames& l)
    {
        QStringList k;
        for (const auto& i : l.itens)
            if (i.marcado)
                k << i.chave;
        return k;
    }
    typ__ondas_matriz ondas;
    platform::PromptScript prompts;
};

TEST_F(trace_lista, acquired_traces_are_listed_with_their_texts_and_ticks)
{
    listagem_exames l;
    // The final -1 asks for a full build. Code 5 is left out by the range 1 to 4 and code 2 by its
    // missing signal.
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 4, -1);
    EXPECT_EQ(chaves(l), (QStringList{"01", "03", "04"}));
    EXPECT_EQ(marcados(l), QStringList{"03"});
    EXPECT_EQ(l.itens[1].janela, QStringLiteral("1000ms"));
    // Code 3 has stimulus 100 - 3 * 10 = 70, and the stored frequency 211 is shown in tenths as
    // 21,1.
    EXPECT_EQ(l.itens[1].propriedades,
              QStringLiteral("Orelha-Esquerda | Click | Estímulo:70dB SPL/NPS | Promediações:2000 | Freq.:21,1 estim/s | "
                             "Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39"));
    EXPECT_EQ(l.titulos, (std::array<QString, 3>{"    Traçado:", "J.T", "Propriedades"}));
    // The third width is 2 * (9000 - 260 - 1035 - 738) = 13934.
    EXPECT_EQ(l.larguras, (std::array<int32_t, 3>{1035, 738, 13934}));
    // By the properties column the ticks stay on their traces.
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 99, -1,
                                  QStringLiteral("3"));
    EXPECT_EQ(chaves(l), (QStringList{"05", "04", "03", "01"})) << "Estímulo:50 < 60 < 70 < 90 as text";
    EXPECT_EQ(marcados(l), QStringList{"03"});
    EXPECT_TRUE(prompts.message_texts().isEmpty());
}

TEST_F(trace_lista, time_windows_sort_as_text)
{
    ondas(1, 2).boo_possui_sinal = true;
    ondas(1, 4).boo_possui_sinal = false;
    ondas(1, 5).boo_possui_sinal = false;
    listagem_exames l;
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 99, -1,
                                  QStringLiteral("2"));
    QStringList janelas;
    for (const auto& i : l.itens)
        janelas << i.janela;
    // As text, 1000ms comes before 100ms because the character 0 sorts before m; the same holds
    // for 100ms against 10ms.
    EXPECT_EQ(janelas, (QStringList{"1000ms", "100ms", "10ms"}));
}

TEST_F(trace_lista, append_mode_adds_one_row_at_the_end)
{
    ondas(1, 5).boo_possui_sinal = false;
    listagem_exames l;
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 99, -1,
                                  QStringLiteral("2"));
    ondas(1, 5).boo_possui_sinal = true;
    ondas(1, 5).boo_checked_lista_exames = true;
    // A positive last argument names the one trace to append. It goes to the end without a new
    // sort, although its 20ms would also have to be compared with the windows already listed.
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 99, 5);
    EXPECT_EQ(chaves(l), (QStringList{"03", "04", "01", "05"}));
    EXPECT_EQ(marcados(l), (QStringList{"03", "05"}));
    // Mode 0 and EEG change nothing.
    const listagem_exames antes = l;
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 1, 99, 0);
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 9, 99, -1);
    EXPECT_EQ(chaves(l), chaves(antes));
}

TEST_F(trace_lista, protocol_layout_and_empty_lists)
{
    ondas(1, 3).numero_de_vezes = 2;
    listagem_exames l;
    gsub__carrega_listagem_exames(l, QStringLiteral("LSV__exames_roteiro"), 9000, QStringLiteral("SPL"), ondas, 1, 3, -1);
    // The protocol list adds the repeat count to the key; trace 1 was given none and shows 0x.
    EXPECT_EQ(chaves(l), (QStringList{"01[0x]", "03[2x]"}));
    EXPECT_EQ(l.titulos[0], QStringLiteral("Traçado:"));
    EXPECT_EQ(l.larguras, (std::array<int32_t, 3>{905, 738, 16004}));
    // A protocol without exams: headers, no rows.
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames_roteiro"), 9000, QStringLiteral("SPL"), ondas, 1, 0, -1);
    EXPECT_TRUE(l.itens.empty());
    EXPECT_EQ(l.titulos[2], QStringLiteral("Propriedades"));
    // A type with traces but none acquired.
    ondas(2, 1).Id_exame = QStringLiteral("1");
    ondas(2, 1).Str_Janela_Temporal = QStringLiteral("100ms");
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 9000, QStringLiteral("SPL"), ondas, 2, 99, -1);
    EXPECT_TRUE(l.itens.empty());
    // Trace 1 of type 2 has a window but no signal, which keeps it out of the list yet leaves it
    // in the combo.
    EXPECT_EQ(gsub__carrega_combo_tracados(2, ondas), QStringList{"1"});
    EXPECT_TRUE(prompts.message_texts().isEmpty());
}

TEST_F(trace_lista, failures_leave_the_list_as_far_as_it_got)
{
    struct Caso {
        const char* nome;
        double largura;
        QString coluna;
        int mensagens;
        size_t itens;
        bool terceira_coluna;
    } casos[] = {
        {"coluna_nao_numerica", 9000, "x", 1, 0, true},
        {"coluna_fora_da_tabela", 9000, "7", 1, 4, true},
        // A wide list is no failure: its widths are 32-bit.
        {"lista_larga", 20000, "1", 0, 4, true},
    };
    for (const Caso& c : casos) {
        platform::PromptScript script;
        listagem_exames l;
        // A leftover row shows when the list is emptied: with the column "x" the count ends at 0,
        // so the old row goes before the failure and no new one is added. With column 7 the four
        // new rows are already in place when the sort fails.
        l.itens.push_back({"99", "", "", false});
        gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), c.largura, QStringLiteral("SPL"), ondas, 1, 99, -1,
                                      c.coluna);
        EXPECT_EQ(script.message_texts().size(), size_t(c.mensagens)) << c.nome;
        EXPECT_EQ(l.itens.size(), c.itens) << c.nome;
        EXPECT_EQ(l.titulos[1], QStringLiteral("J.T")) << c.nome;
        EXPECT_EQ(!l.titulos[2].isEmpty(), c.terceira_coluna) << c.nome;
    }
}

TEST(trace_lista_sort, exchange_sort_by_text)
{
    std::vector<linha_tabela_exames> t = {{"03", "b", ""}, {"", "", ""}, {"01", "a", ""}, {"02", "a", ""}};
    // The column number starts at 1, so 1 sorts by the element at index 0.
    fun__bubble_sort(t, 4, 1);
    EXPECT_EQ(t[0][0], QString()) << "the empty text counts as \"0\"";
    EXPECT_EQ(t[1][0], QStringLiteral("01"));
    EXPECT_EQ(t[3][0], QStringLiteral("03"));
    std::vector<linha_tabela_exames> u = {{"1", "B", ""}, {"2", "a", ""}, {"3", "B", ""}};
    fun__bubble_sort(u, 3, 2);
    EXPECT_EQ(u[0][0], QStringLiteral("1")) << "upper case before lower case";
    EXPECT_EQ(u[1][0], QStringLiteral("3"));
    EXPECT_EQ(u[2][0], QStringLiteral("2"));
}

TEST(trace_lista_abas, ssp_is_always_off)
{
    const auto abas = gsub__carrega_abas_exames(QStringLiteral("TabEnabled"));
    ASSERT_TRUE(abas.has_value());
    EXPECT_EQ(*abas, (std::array<bool, 8>{true, true, true, true, true, false, true, true}));
    EXPECT_EQ(gsub__carrega_abas_exames(QStringLiteral("TabVisible")), abas);
    EXPECT_FALSE(gsub__carrega_abas_exames(QStringLiteral("Caption")).has_value());
}

TEST_F(trace_lista, the_combo_offers_added_and_acquired_traces)
{
    ondas(1, 7).Id_exame = QStringLiteral("7");
    ondas(1, 7).Str_Janela_Temporal = QStringLiteral("10ms");  // added, not acquired
    ondas(1, 8).Id_exame = QStringLiteral("---");
    ondas(1, 8).Str_Janela_Temporal = QStringLiteral("---");   // deleted
    // A signal alone is enough for the combo: this record is offered under its code "---", while
    // record 8, with the same code and no signal, is not.
    ondas(1, 9).Id_exame = QStringLiteral("---");
    ondas(1, 9).boo_possui_sinal = true;
    EXPECT_EQ(gsub__carrega_combo_tracados(1, ondas), (QStringList{"1", "2", "3", "4", "5", "7", "---"}));
}

} // namespace

TEST_F(trace_lista, a_list_as_wide_as_the_1024_layout_keeps_32_bit_column_widths)
{
    listagem_exames l;
    platform::PromptScript script;
    gsub__carrega_listagem_exames(l, QStringLiteral("lsv__exames"), 18900, QStringLiteral("SPL"), ondas, 1, 3, -1);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join("\n").toStdString();
    // This gives 2 * 16867 = 33734, just past the 16-bit limit of 32767, so a narrower width type
    // would overflow here.
    EXPECT_EQ(l.larguras[2], 2 * (18900 - 260 - 1035 - 738));
}
