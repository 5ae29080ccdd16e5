// The records window's rules that need no window: ages, dates, header
// texts, stored and shown texts, exam tabs, move keys, state tables,
// colours by prefix.
#include "records/entry_db.h"
#include "records/records_logic.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

// Checks the rules behind the records window by calling plain functions with fixed values; today's
// date is passed in, so no result depends on the clock. Many of the tests share one form: a table
// of cases, a loop over it and a message naming the case that fails. The state tables are lists of
// control lines searched with linha, where a missing line means the control is left as it is,
// which is not the same as a line that turns it off. The tests share no state and can run in any
// order.
struct CasoIdade {
    QDate nascimento, hoje;
    int anos;
};

TEST(records_logic, CompletedYearsAroundBirthdays)
{
    // The difference in years loses one while the birthday is still ahead: 2012 - 2000 = 12, so 14
    // March gives 11 and 15 March gives 12. Someone born on 29 February completes the year on 1
    // March when the year has no such day.
    const CasoIdade casos[] = {
        {QDate(2000, 3, 15), QDate(2012, 3, 14), 11},   // the day before
        {QDate(2000, 3, 15), QDate(2012, 3, 15), 12},   // the birthday itself
        {QDate(2000, 3, 15), QDate(2012, 3, 16), 12},
        {QDate(2000, 3, 15), QDate(2012, 2, 28), 11},   // earlier month
        {QDate(2000, 3, 15), QDate(2012, 4, 1), 12},    // later month
        {QDate(2000, 2, 29), QDate(2013, 2, 28), 12},   // leap-day birth, common year
        {QDate(2000, 2, 29), QDate(2013, 3, 1), 13},
        {QDate(2000, 2, 29), QDate(2012, 2, 28), 11},   // leap year: the day before
        {QDate(2000, 2, 29), QDate(2012, 2, 29), 12},   // leap year: the birthday
        {QDate(2012, 6, 1), QDate(2012, 6, 1), 0},      // born today
        {QDate(1950, 12, 31), QDate(2012, 1, 1), 61},
    };
    for (const CasoIdade& c : casos)
        EXPECT_EQ(idade_em_anos(c.nascimento, c.hoje), c.anos)
            << c.nascimento.toString(Qt::ISODate).toStdString() << " on " << c.hoje.toString(Qt::ISODate).toStdString();
}

TEST(records_logic, LabelsFromRow)
{
    PacienteLinha p;
    p.id_paciente = 3;
    p.nome = QStringLiteral("Ana");
    p.id_sexo = 1;
    p.nascimento = QDate(2000, 3, 15);
    p.endereco = QStringLiteral("Rua A");
    p.telefone = QString();  // empty text stays empty
    p.bairro = QVariant();   // Null shows "?"
    p.cidade = QStringLiteral("Campinas");
    p.cep = QVariant();
    p.estado = QStringLiteral("SP");
    // Today is the twelfth birthday itself, so a label that counted only days already past would
    // say 11.
    const CabecalhoPaciente c = cabecalho_paciente(p, QDate(2012, 3, 15));
    EXPECT_EQ(c.sexo, QStringLiteral("Masculino"));
    EXPECT_EQ(c.nascimento, QStringLiteral("15/03/2000"));
    EXPECT_EQ(c.idade, QStringLiteral("12 anos"));
    EXPECT_EQ(c.endereco, QStringLiteral("Rua A"));
    EXPECT_EQ(c.fone, QString());
    EXPECT_EQ(c.bairro, QStringLiteral("?"));
    EXPECT_EQ(c.cidade, QStringLiteral("Campinas"));
    EXPECT_EQ(c.cep, QStringLiteral("?"));
    EXPECT_EQ(c.estado, QStringLiteral("SP"));
}

TEST(records_logic, SexCodes)
{
    // Only code 1 gives "Masculino". Null and unknown codes give "Feminino" and not "?", unlike
    // the other labels of the header.
    const std::pair<QVariant, const char*> casos[] = {
        {1, "Masculino"}, {2, "Feminino"}, {QVariant(), "Feminino"}, {0, "Feminino"}, {7, "Feminino"}};
    for (const auto& [codigo, texto] : casos) {
        PacienteLinha p;
        p.id_paciente = 1;
        p.id_sexo = codigo;
        EXPECT_EQ(cabecalho_paciente(p, QDate(2012, 1, 1)).sexo, QString::fromUtf8(texto));
    }
}

TEST(records_logic, MissingBirthDateShowsQuestionMarkAndTheRest)
{
    // The age is worked out from the birth date, so both labels fall back to "?" together. The
    // address and state are checked because a missing value must not end the filling of the
    // header.
    PacienteLinha p;
    p.id_paciente = 1;
    p.id_sexo = 2;
    p.endereco = QStringLiteral("Rua B");
    p.estado = QStringLiteral("RJ");
    const CabecalhoPaciente c = cabecalho_paciente(p, QDate(2012, 1, 1));
    EXPECT_EQ(c.nascimento, QStringLiteral("?"));
    EXPECT_EQ(c.idade, QStringLiteral("?"));
    EXPECT_EQ(c.endereco, QStringLiteral("Rua B"));
    EXPECT_EQ(c.estado, QStringLiteral("RJ"));
}

TEST(records_logic, TextForms)
{
    // A refused text gives an invalid date and is never moved to a near one: 29/02/2013 does not
    // become 1 March. The rows at both ends place the limits between 1889 and 1890 and between
    // 2199 and 2200. A year of two digits is refused, not completed.
    const std::pair<const char*, QDate> casos[] = {
        {"05/03/2012", QDate(2012, 3, 5)}, {"5/3/2012", QDate(2012, 3, 5)},
        {"2012-03-05", QDate(2012, 3, 5)}, {"29/02/2012", QDate(2012, 2, 29)},
        {"29/02/2013", QDate()},           {"__/__/____", QDate()},
        {"-1", QDate()},                   {"", QDate()},
        {"01/01/1889", QDate()},           {"01/01/1890", QDate(1890, 1, 1)},
        {"31/12/2199", QDate(2199, 12, 31)}, {"01/01/2200", QDate()},
        {"05/03/12", QDate()},
    };
    // Two invalid QDate values compare equal, which lets QDate() stand for "refused" in the table.
    for (const auto& [texto, data] : casos)
        EXPECT_EQ(data_de_texto(QString::fromLatin1(texto)), data) << texto;
    EXPECT_EQ(entry_db::to_display(QDate(2012, 3, 5)), QStringLiteral("05/03/2012"));
    EXPECT_EQ(entry_db::to_iso(QDate(2012, 3, 5)), QStringLiteral("2012-03-05"));
    // The dates are compared and not the texts: both forms read as 5 March 2012.
    EXPECT_TRUE(mesma_data(QStringLiteral("5/3/2012"), QStringLiteral("2012-03-05")));
    EXPECT_FALSE(mesma_data(QStringLiteral("05/03/2012"), QStringLiteral("05/03/1912")));
    // Identical texts, yet no match: a text that holds no date equals nothing, itself included.
    EXPECT_FALSE(mesma_data(k_data_vazia, k_data_vazia));
}

TEST(records_logic, StoredAndShownForms)
{
    struct Caso {
        TextosConsulta caixas, gravado;
    };
    // Only a text of length zero is replaced, by "ND" for the diagnosis and by one blank for the
    // other two. Each box is judged alone, as the last row shows.
    const Caso casos[] = {
        {{"", "", ""}, {"ND", " ", " "}},
        {{"Normal", "Zumbido", "Sem alterações"}, {"Normal", "Zumbido", "Sem alterações"}},
        {{"  ", "   ", "\n"}, {"  ", "   ", "\n"}},  // blanks are not trimmed
        {{"", "H", ""}, {"ND", "H", " "}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textos_para_gravar(c.caixas), c.gravado);

    // No row and a row of three Nulls look the same on screen. A stored blank is shown as a blank,
    // so an empty history that was saved comes back as " " and not as "".
    EXPECT_EQ(textos_para_mostrar(std::nullopt), (TextosConsulta{"ND", "", ""}));
    EXPECT_EQ(textos_para_mostrar(std::array<QVariant, 3>{QVariant(), QVariant(), QVariant()}),
              (TextosConsulta{"ND", "", ""}));
    EXPECT_EQ(textos_para_mostrar(std::array<QVariant, 3>{QStringLiteral("ND"), QStringLiteral(" "),
                                                          QStringLiteral(" ")}),
              (TextosConsulta{"ND", " ", " "}));
    // Padded to at least two digits and never cut: 7 gives "07" and 123 stays whole.
    EXPECT_EQ(contagem_exames(0), QStringLiteral("00"));
    EXPECT_EQ(contagem_exames(7), QStringLiteral("07"));
    EXPECT_EQ(contagem_exames(12), QStringLiteral("12"));
    EXPECT_EQ(contagem_exames(123), QStringLiteral("123"));
}

// A text counts as changed only when its box differs from what it showed:
// a blank added, a text cleared or typed back to what it was.
TEST(records_logic, ChangedTextsAreThoseWhoseBoxDiffers)
{
    // The reference is what the boxes were filled with, not what the table holds. The empty
    // evaluation may stand for a Null, and leaving it alone must not count as a change.
    const TextosConsulta mostrados{"ND", "Zumbido", ""};
    struct Caso {
        TextosConsulta caixas;
        TextosAlterados alterados;
        bool algum;
    };
    const Caso casos[] = {
        {{"ND", "Zumbido", ""}, {false, false, false}, false},
        {{"Normal", "Zumbido", ""}, {true, false, false}, true},
        {{"ND", "Zumbido ", ""}, {false, true, false}, true},  // a blank is a change
        {{"", "Zumbido", ""}, {true, false, false}, true},     // cleared: stored as "ND" again, still written
        {{"ND", "", "Normal"}, {false, true, true}, true},
    };
    for (const Caso& c : casos) {
        const TextosAlterados a = textos_alterados(mostrados, c.caixas);
        EXPECT_EQ(a, c.alterados) << c.caixas.diagnostico.toStdString() << "|" << c.caixas.historia_clinica.toStdString();
        // The summary flag must be true as soon as one of the three is, whichever it is.
        EXPECT_EQ(a.algum(), c.algum);
    }
}

TEST(records_logic, StandardRowsShowSevenTabsInCodeOrder)
{
    // The position in this list is the exam code less one: BERA is code 1 at index 0 and EcochG
    // code 7 at index 6. Hidden types keep their place; dropping SSP would move EcochG to index 5
    // and give it the wrong code.
    const QStringList linhas = {"BERA", "MLR", "LLR", "P300", "MMN", "SSP", "EcochG", "VEMP", "EEG", "EOA"};
    const std::vector<AbaExame> abas = abas_exames(linhas);
    // Stops the test on a wrong size, which also keeps the loop inside linhas, read with the same
    // index.
    ASSERT_EQ(abas.size(), 10u);
    QStringList visiveis;
    for (size_t i = 0; i < abas.size(); ++i) {
        EXPECT_EQ(abas[i].caption, linhas[static_cast<int>(i)]);  // tab index = code - 1
        if (abas[i].visivel)
            visiveis << abas[i].caption;
    }
    EXPECT_EQ(visiveis, QStringList({"BERA", "MLR", "LLR", "P300", "MMN", "EcochG", "VEMP"}));
    // The names are hidden whatever their letter case and wherever they stand in the list.
    EXPECT_FALSE(abas_exames({"ssp", "Eeg", "eoa"})[0].visivel);
    EXPECT_FALSE(abas_exames({"ssp", "Eeg", "eoa"})[1].visivel);
    EXPECT_FALSE(abas_exames({"ssp", "Eeg", "eoa"})[2].visivel);
}

TEST(records_logic, KeysFromPlaceInList)
{
    // The rule takes the comparison from its caller; with this one "bia" is found at the place of
    // "Bia".
    auto iguais = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    struct Caso {
        QStringList nomes;
        QString atual;
        // The pair is previous, then next. An empty list still gives an answer, with both keys
        // off; nullopt is for a list that has names but not the current one, such as "Zeca".
        std::optional<std::pair<bool, bool>> esperado;
    };
    const Caso casos[] = {
        {{}, "Ana", std::pair{false, false}},
        {{"Ana"}, "Ana", std::pair{false, false}},
        {{"Ana", "Bia"}, "Ana", std::pair{false, true}},
        {{"Ana", "Bia"}, "Bia", std::pair{true, false}},
        {{"Ana", "Bia", "Caio"}, "Bia", std::pair{true, true}},
        {{"Ana", "Bia", "Caio"}, "bia", std::pair{true, true}},
        {{"Ana", "Bia", "Caio"}, "Zeca", std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto r = estado_botoes_mover(c.nomes, c.atual, iguais);
        // Must stop the test on a mismatch, because the lines below read the expected pair
        // whenever there is a result.
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.atual.toStdString();
        if (r) {
            EXPECT_EQ(r->anterior, c.esperado->first) << c.atual.toStdString();
            EXPECT_EQ(r->proximo, c.esperado->second) << c.atual.toStdString();
        }
    }
}

// Looks a control up in a state table.
const EstadoControle* linha(const std::vector<EstadoControle>& t, const char* nome)
{
    // The pointer returned points into the table passed in. A temporary table is therefore usable
    // only within the same statement, as the calls with estado_consulta(1, 0) do.
    for (const EstadoControle& e : t)
        if (e.nome == QLatin1String(nome))
            return &e;
    return nullptr;
}

TEST(records_logic, PatientStateTable)
{
    // When sem_linha_com is true there is no line to read, so com_paciente is ignored in that row.
    // The move keys have a line only without a patient, because with one their state depends on
    // the place in the list.
    struct Caso {
        const char* nome;
        bool com_paciente;    // enabled with a patient
        bool sem_linha_sem;   // no line without a patient
        bool sem_linha_com;   // no line with a patient
    };
    const Caso casos[] = {
        {"mnu__cadastro__paciente_alterar", true, false, false},
        {"mnu__cadastro__paciente_excluir", true, false, false},
        {"mnu__cadastro__paciente_buscar", true, false, false},
        {"mnu__cadastro__consulta", true, false, false},
        {"mnu__cadastro__mapa", true, false, false},
        {"mnu__utilitarios__copia__criar", true, false, false},
        {"mnu__utilitarios__pacientes__exportar", true, false, false},
        {"mnu__cadastro__consulta_salvar", true, false, false},
        {"mnu__cadastro__imprimir", true, false, false},
        {"key_paciente_excluir", true, false, false},
        {"key_paciente_alterar", true, false, false},
        {"key_consulta_incluir", true, false, false},
        {"key_paciente_procurar", true, false, false},
        {"key_paciente_mapa", true, false, false},
        {"key_consulta_excluir", true, false, false},
        {"key_salvar_dados", true, false, false},
        {"key_imprimir", true, false, false},
        {"key_move_anterior", false, false, true},  // only turned off
        {"key_move_proximo", false, false, true},
        {"fra__cadastro_dados_paciente", true, false, false},
        {"fra__cadastro_solicitante_exame", true, false, false},
        {"fra__cadastro_consultas", true, false, false},
        {"dtc__lista_pacientes", true, false, false},
        {"txt__diagnostico", true, false, false},
        {"key_sair", false, true, true},  // never touched
        {"key_paciente_incluir", false, true, true},
        {"key_aquisicao", false, true, true},
        {"mnu__aquisicao", false, true, true},
    };
    const auto com = estado_paciente(1), sem = estado_paciente(0), dois = estado_paciente(2);
    // Only 1 stands for a current patient; 2 gives the same table as 0.
    EXPECT_EQ(sem, dois);
    for (const Caso& c : casos) {
        const EstadoControle* lc = linha(com, c.nome);
        const EstadoControle* ls = linha(sem, c.nome);
        EXPECT_EQ(lc == nullptr, c.sem_linha_com) << c.nome;
        EXPECT_EQ(ls == nullptr, c.sem_linha_sem) << c.nome;
        if (lc) {
            EXPECT_EQ(lc->habilitado, c.com_paciente) << c.nome;
        }
        if (ls) {
            EXPECT_FALSE(ls->habilitado) << c.nome;
        }
    }
    // Colours and texts: combo white/button face, data labels grey/cleared,
    // text boxes white/button face with their texts kept.
    EXPECT_EQ(linha(com, "dtc__lista_pacientes")->fundo, Cor::Branco);
    EXPECT_EQ(linha(sem, "dtc__lista_pacientes")->fundo, Cor::FaceBotao);
    // Counted because the checks in this loop would pass unseen if no name began with the prefix.
    int dados = 0;
    for (const EstadoControle& e : sem)
        if (e.nome.startsWith(QLatin1String("lbd__"))) {
            ++dados;
            EXPECT_TRUE(e.limpar_texto);
            EXPECT_EQ(e.fundo, Cor::FaceBotao);
            // Each data label needs a line in both tables. The bytes made by toLatin1() last until
            // the end of the statement, long enough for the search.
            EXPECT_EQ(linha(com, e.nome.toLatin1().constData())->fundo, Cor::CinzaClaro);
        }
    EXPECT_EQ(dados, 16);
    EXPECT_FALSE(linha(sem, "txt__historia_clinica")->limpar_texto);
    EXPECT_EQ(linha(sem, "txt__historia_clinica")->fundo, Cor::FaceBotao);
}

TEST(records_logic, ConsultationStateTable)
{
    // These have a line in both tables, on with a consultation and off without. Some of them, such
    // as txt__diagnostico and key_consulta_excluir, also have lines in the patient table, so
    // whichever table is applied last decides.
    const char* ligados[] = {"mnu__cadastro__consulta_excluir", "mnu__cadastro__consulta_alterar",
                             "mnu__cadastro__consulta_salvar", "key_salvar_dados", "tab__data_consultas",
                             "tab__exames", "txt__diagnostico", "txt__historia_clinica", "txt__avaliacao_final",
                             "key_consulta_excluir", "key_aquisicao", "key_imprimir", "mnu__cadastro__imprimir",
                             "cmd__diagnostico", "cmd__historia_clinica", "cmd__avaliacao_final"};
    const auto com = estado_consulta(1, 3), sem = estado_consulta(0, 3);
    for (const char* n : ligados) {
        ASSERT_NE(linha(com, n), nullptr) << n;
        ASSERT_NE(linha(sem, n), nullptr) << n;
        EXPECT_TRUE(linha(com, n)->habilitado) << n;
        EXPECT_FALSE(linha(sem, n)->habilitado) << n;
    }
    // The export menu is turned on by a consultation and left alone without one.
    EXPECT_TRUE(linha(com, "mnu__utilitarios__pacientes__exportar")->habilitado);
    EXPECT_EQ(linha(sem, "mnu__utilitarios__pacientes__exportar"), nullptr);
    // The acquisition menu follows the serial port.
    EXPECT_TRUE(linha(com, "mnu__aquisicao")->habilitado);
    // Port 0 withholds the line that would turn the menu on, but not the one that turns it off
    // when there is no consultation.
    EXPECT_EQ(linha(estado_consulta(1, 0), "mnu__aquisicao"), nullptr);
    EXPECT_FALSE(linha(estado_consulta(0, 0), "mnu__aquisicao")->habilitado);
    // Without a consultation the texts are cleared.
    for (const char* n : {"txt__diagnostico", "txt__historia_clinica", "txt__avaliacao_final"}) {
        EXPECT_TRUE(linha(sem, n)->limpar_texto);
        EXPECT_FALSE(linha(com, n)->limpar_texto);
        EXPECT_EQ(linha(com, n)->fundo, Cor::Branco);
    }
    // The key for deleting a patient is left to the patient table, so a change of consultation
    // cannot touch it.
    EXPECT_EQ(linha(com, "key_paciente_excluir"), nullptr);
    EXPECT_EQ(estado_consulta(2, 1), estado_consulta(0, 1));
}

TEST(records_logic, ByFirstFourLettersInCapitals)
{
    struct Caso {
        const char* nome;
        std::optional<Cor> fundo;
    };
    // The prefix is four characters with the underscore included, so "TaB_x" matches like
    // "tab__exames" while "tab" is too short. nullopt means that the rule gives no colours for the
    // name.
    const Caso casos[] = {
        {"tab__exames", Cor::FaceBotao}, {"TaB_x", Cor::FaceBotao}, {"fra__cadastro_consultas", Cor::FaceBotao},
        {"txt__diagnostico", Cor::Branco}, {"dtc__lista_pacientes", Cor::Branco}, {"meb__data", Cor::Branco},
        {"lbl__cadastro(0)", Cor::FaceBotao}, {"lbd__paciente__sexo", Cor::CinzaClaro},
        {"lbe__detalhe_data", Cor::FaceBotao}, {"chk_x", Cor::FaceBotao},
        {"cmd__diagnostico", std::nullopt}, {"tlb__cadastro", std::nullopt}, {"tab", std::nullopt},
        {"lsv__laudos_todos", std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto r = cores_por_prefixo(QString::fromLatin1(c.nome));
        ASSERT_EQ(r.has_value(), c.fundo.has_value()) << c.nome;
        if (r) {
            EXPECT_EQ(r->fundo, *c.fundo) << c.nome;
            // Black text goes with each background that the rule gives.
            EXPECT_EQ(r->frente, Cor::Preto) << c.nome;
        }
    }
}

TEST(records_logic, DebugLogAndMakerPages)
{
    EXPECT_EQ(aviso_modo_debug(QStringLiteral("/dados/log_20120327.log")),
              QStringLiteral("Quorvel em modo de Debug, os logs serão armazenados no arquivo "
                             "[/dados/log_20120327.log]"));
    // The host already ends in a slash and the result has just one before the path.
    // MakerPageKeysNoticeThenOpen gives a host without the slash and expects the same form.
    EXPECT_EQ(endereco_pagina_fabricante(QStringLiteral("http://host/"), 3),
              QStringLiteral("http://host/atualizacoes/quorvel2p1.php?id=3"));
}

} // namespace
