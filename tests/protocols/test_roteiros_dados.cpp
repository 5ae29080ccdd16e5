// The two loaders of a protocol's exams and the database side of the
// protocol window's commands.
#include "acquisition/lista_exames.h"
#include "protocols/roteiros_comandos.h"
#include "protocols_fixture.h"

using namespace teste_roteiros;

namespace {

// Checks, without any window, the loading of a protocol's exams and the database commands behind
// the window's buttons. Loading takes two steps: gfun__carrega_exames_roteiros fills the global
// g_ondas_roteiro from the rows, and gsub__carrega_listagem_exames turns that array into list
// lines, so the first has to succeed before the second is called. Another loader copies a single
// exam into a settings structure. The commands are judged by the rows they leave and by their
// results, with `script` holding whatever error boxes appeared.
class Carga : public RoteirosDb {};

TEST_F(Carga, ExamesDoRoteiroPreenchemALista)
{
    roteiro(1, "Rotina", 1);
    // The exams are stored in the order 1, 3, 2. They are indexed by exam number, so they must
    // come out as 1, 2, 3 whatever the order of the rows.
    exame(1, 1, 1, 2, 1, "10ms");
    exame(1, 3, 2, 1, 1, "20ms");
    exame(1, 2, 3, 9, 1);
    // Leftovers of an earlier protocol must go.
    g_ondas_roteiro.redimensionar(1, 1, 1, 99);
    g_ondas_roteiro(1, 7).boo_possui_sinal = true;

    EXPECT_EQ(gfun__carrega_exames_roteiros(1, 1, g_ondas_roteiro), -1);
    EXPECT_FALSE(g_ondas_roteiro(1, 7).boo_possui_sinal);
    const typ__ondas& a = g_ondas_roteiro(1, 1);
    EXPECT_TRUE(a.boo_possui_sinal);
    EXPECT_EQ(a.Id_exame, "1");
    EXPECT_EQ(a.numero_de_vezes, 2);
    // The ear follows the channel: channel 1 is the left ear, 2 the right and 3 both.
    EXPECT_EQ(a.Str_Ouvido, "Esquerdo");
    EXPECT_EQ(a.Str_Janela_Temporal, "10ms");
    EXPECT_EQ(a.Str_Frequencia, g_ini_fabrica.exame[1].str_frequencia[1]);
    EXPECT_EQ(g_ondas_roteiro(1, 3).Str_Ouvido, "Direito");
    EXPECT_EQ(g_ondas_roteiro(1, 2).Str_Mascaramento, "---");  // both ears: no masking
    EXPECT_EQ(g_ondas_roteiro(1, 2).numero_de_vezes, 9);

    listagem_exames lista;
    gsub__carrega_listagem_exames(lista, "lsv__exames_roteiro", 6000, "SPL", g_ondas_roteiro, 1, 99, -1);
    ASSERT_EQ(lista.itens.size(), 3u);
    EXPECT_EQ(lista.titulos[1], "J.T");
    // The key joins the two-digit exam number and the repeat count, so exam 1 with 2 repeats gives
    // "01[2x]" and exam 2 with 9 gives "02[9x]".
    EXPECT_EQ(lista.itens[0].chave, "01[2x]");
    EXPECT_EQ(lista.itens[0].janela, "10ms");
    EXPECT_TRUE(lista.itens[0].propriedades.startsWith("Orelha-Esquerda")) << lista.itens[0].propriedades.toStdString();
    EXPECT_EQ(lista.itens[1].chave, "02[9x]");
    EXPECT_EQ(lista.itens[2].chave, "03[1x]");
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
}

// The window lists each exam with the ear "Incluir Roteiro" plays: one
// stored without its ear (or with a text that names none) takes the ear of
// its channel.
TEST_F(Carga, UmExameSemOuvidoEListadoComOOuvidoDoSeuCanal)
{
    roteiro(1, "Canais", 1);
    // Exams 1 to 3 take channels 1 to 3 and the fourth takes channel 2 again, so each kind of
    // missing ear below meets a channel with a known answer.
    for (int n = 1; n <= 4; ++n)
        exame(1, n, n <= 3 ? n : 2, 1);
    testdb::exec("UPDATE Configuracao_Exame SET str_ouvido=NULL WHERE Id_Configuracao_Exame IN (1, 2)");
    testdb::exec("UPDATE Configuracao_Exame SET str_ouvido='' WHERE Id_Configuracao_Exame=3");
    // This text is not empty but names neither ear, so testing for an empty value would not be
    // enough. The exam is on channel 2 and must be listed as right.
    testdb::exec("UPDATE Configuracao_Exame SET str_ouvido='Orelha' WHERE Id_Configuracao_Exame=4");
    ASSERT_EQ(gfun__carrega_exames_roteiros(1, 1, g_ondas_roteiro), -1) << script.message_texts().join('|').toStdString();
    listagem_exames lista;
    gsub__carrega_listagem_exames(lista, "lsv__exames_roteiro", 6000, "SPL", g_ondas_roteiro, 1, 99, -1);
    ASSERT_EQ(lista.itens.size(), 4u);
    const char* const esperados[] = {"Orelha-Esquerda", "Orelha-Direita", "Orelha-Ambas", "Orelha-Direita"};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_TRUE(lista.itens[k].propriedades.startsWith(QString::fromLatin1(esperados[k])))
            << k << ": " << lista.itens[k].propriedades.toStdString();
    // The ear is already filled in by the loader, in the array itself, and is not merely added to
    // the text of the list.
    EXPECT_EQ(g_ondas_roteiro(1, 2).Str_Ouvido, "Direito");
}

// A repeat count the window could not list as a whole number of traces:
// the error box names the column, and nothing is listed.
TEST_F(Carga, UmNumeroDeVezesQueNaoEInteiroNaoELista)
{
    // A value that is no whole number gives error 13, while 256 is whole but above 255 and gives
    // error 6.
    const struct {
        const char* vezes;
        const char* erro;
    } casos[] = {{"1,5", "Erro:13 (Type mismatch (Numero_de_vezes))"},
                 {"abc", "Erro:13 (Type mismatch (Numero_de_vezes))"},
                 {"256", "Erro:6 (Overflow (Numero_de_vezes))"}};
    int id = 0;
    for (const auto& c : casos) {
        // Each case gets a protocol of its own, so the damaged rows of earlier cases stay out of
        // the load.
        ++id;
        roteiro(id, QStringLiteral("R%1").arg(id), 1);
        exame(id, 1, 1, 1);
        testdb::exec("UPDATE roteiros_dados SET Numero_de_vezes=? WHERE id_roteiro=?", {QString::fromLatin1(c.vezes), id});
        script.clear();
        EXPECT_EQ(gfun__carrega_exames_roteiros(id, 1, g_ondas_roteiro), 0) << c.vezes;
        ASSERT_EQ(script.message_texts().size(), 1) << c.vezes;
        EXPECT_TRUE(script.message_texts().front().startsWith(QString::fromLatin1(c.erro)))
            << script.message_texts().front().toStdString();
    }
    // Protocol 1 held "1,5" from the first case. Blanks around a whole number are accepted, so the
    // same row now loads with 3 repeats.
    testdb::exec("UPDATE roteiros_dados SET Numero_de_vezes=' 3 ' WHERE id_roteiro=1");
    script.clear();
    EXPECT_EQ(gfun__carrega_exames_roteiros(1, 1, g_ondas_roteiro), -1);
    EXPECT_EQ(g_ondas_roteiro(1, 1).numero_de_vezes, 3);
}

TEST_F(Carga, RoteiroSemExamesOuComErroDaZero)
{
    roteiro(1, "Vazio", 1);
    // A 0 has two meanings: without a message the protocol merely has no exams, with one the load
    // failed. Nor does -1 promise that exams were found, as the unknown id below shows.
    EXPECT_EQ(gfun__carrega_exames_roteiros(1, 1, g_ondas_roteiro), 0);
    EXPECT_TRUE(script.message_texts().isEmpty());
    // An id no protocol has: no rows at all, nothing to list.
    EXPECT_EQ(gfun__carrega_exames_roteiros(42, 1, g_ondas_roteiro), -1);
    // An exam whose stored configuration has gone: error box, 0.
    roteiro(2, "Quebrado", 1);
    exame(2, 1, 1, 1);
    testdb::exec("DELETE FROM Configuracao_Exame");
    EXPECT_EQ(gfun__carrega_exames_roteiros(2, 1, g_ondas_roteiro), 0);
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_TRUE(script.message_texts()[0].contains("gfun__carrega_exames_roteiros"));
}

TEST_F(Carga, ConfiguracaoDeUmExameNoCanalUm)
{
    roteiro(5, "Tons", 1);
    exame(5, 1, 1, 1);
    exame(5, 2, 2, 3, 1, "20ms");
    testdb::exec("UPDATE Configuracao_Exame SET Str_Estimulo='77', Str_Tipo_de_Fone='B-71' "
                 "WHERE Id_Configuracao_Exame=2");
    typ__ini ini = g_ini;
    // Marks channel 2 beforehand. The exam being loaded is stored on channel 2, so a loader that
    // wrote to the exam's own channel would overwrite this value.
    ini.exame[1].str_estimulo[2] = "55";
    // Both ids start at -1, a value that neither a hit nor a miss leaves behind, so the checks
    // prove that the call wrote them.
    int32_t id_config = -1, id_dados = -1;
    EXPECT_EQ(gfun__carrega_configuracao_exame(5, 1, 2, ini, id_config, id_dados), 2);
    EXPECT_EQ(id_config, 2);
    EXPECT_EQ(id_dados, 2);
    EXPECT_EQ(ini.exame[1].str_estimulo[1], "77");
    EXPECT_EQ(ini.exame[1].str_janela_temporal[1], "20ms");
    EXPECT_EQ(ini.exame[1].str_estimulo[2], "55");  // channel 2 untouched
    // The headphone is not kept by channel: it comes from the same exam row but goes into the
    // general settings.
    EXPECT_EQ(ini.str_gerais_tipo_de_fone, "B-71");

    // No such exam, or another exam type: 0 and both ids 0.
    EXPECT_EQ(gfun__carrega_configuracao_exame(5, 1, 9, ini, id_config, id_dados), 0);
    EXPECT_EQ(id_config, 0);
    EXPECT_EQ(id_dados, 0);
    EXPECT_EQ(gfun__carrega_configuracao_exame(5, 2, 1, ini, id_config, id_dados), 0);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

class Comandos : public RoteirosDb {};

TEST_F(Comandos, NumeroDeUmNovoExame)
{
    // The cases agree on one rule. Without a gap the new number is the last one plus 1, so 1, 2, 3
    // gives 4. At a gap it is the number just below the exam that follows it: 1, 3, 4 gives 3 - 1
    // = 2, and 1, 2, 5, 6 gives 5 - 1 = 4, not 3.
    struct Caso {
        std::vector<int> exames;
        int numero;
    } casos[] = {{{}, 1}, {{1, 2, 3}, 4}, {{1, 3, 4}, 2}, {{2, 3}, 1}, {{1, 2, 5, 6}, 4}, {{1}, 2}};
    int id = 10;
    for (const Caso& c : casos) {
        roteiro(id, QString("R%1").arg(id), 1);
        for (int e : c.exames)
            exame(id, e, 1, 1);
        EXPECT_EQ(roteiros::numero_novo_exame(id), c.numero) << id;
        ++id;
    }
}

TEST_F(Comandos, NomesConferidosComoOsDialogosConferem)
{
    roteiro(1, "Rotina", 1);
    roteiro(2, "Ação", 3);
    using roteiros::nome_verificado;
    struct Caso {
        QString nome;
        nome_verificado r;
    } casos[] = {
        {"", nome_verificado::vazio},
        {"   ", nome_verificado::vazio},
        {"D'Ávila", nome_verificado::apostrofo},
        {"ROTINA", nome_verificado::existe},
        {"rotina", nome_verificado::existe},
        {"AÇÃO", nome_verificado::existe},   // another exam type, accents folded by case
        {"Acao", nome_verificado::aceito},   // accents count
        {QString(40, 'x'), nome_verificado::aceito},
        {QString(41, 'x'), nome_verificado::longo},
        {" Rotina ", nome_verificado::aceito},
    };
    // The limit lies between 40 characters, accepted, and 41, refused as too long. " Rotina "
    // passes although "Rotina" exists, because blanks count when names are compared.
    for (const Caso& c : casos)
        EXPECT_EQ(roteiros::verifica_nome(c.nome), c.r) << c.nome.toStdString();
}

TEST_F(Comandos, IncluiRenomeiaEListaPorTipo)
{
    roteiro(7, "Antigo", 2);
    const int32_t id = roteiros::inclui_roteiro("Novo D", 1);
    // The next id follows the highest in the whole table, not the highest of the type: the
    // protocol with id 7 is of type 2, and the new one of type 1 gets 8.
    EXPECT_EQ(id, 8);
    const int32_t id2 = roteiros::inclui_roteiro("Outro", 1);
    EXPECT_EQ(id2, 9);
    auto lista = roteiros::roteiros_do_tipo(1);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].nome, "Novo D");
    // The result is a position in the list, not an id: 9 is the second entry, hence 1. An id that
    // is not in the list gives 0, the first entry, and an empty list gives -1, which callers must
    // not use as an index.
    EXPECT_EQ(roteiros::indice_inicial(lista, 9), 1);
    EXPECT_EQ(roteiros::indice_inicial(lista, 7), 0);  // another type's id
    EXPECT_EQ(roteiros::indice_inicial(lista, 0), 0);
    EXPECT_EQ(roteiros::indice_inicial({}, 9), -1);
    EXPECT_TRUE(roteiros::renomeia_roteiro(8, "Renomeado"));
    EXPECT_EQ(scalar("SELECT Nome FROM roteiros WHERE id_roteiro=8").toString(), "Renomeado");
    // The search by name ignores case, in line with the check that refuses duplicates.
    ASSERT_TRUE(roteiros::roteiro_por_nome("renomeado").has_value());
    EXPECT_EQ(roteiros::roteiro_por_nome("renomeado")->id_roteiro, 8);
    EXPECT_EQ(roteiros::nome_tipo_exame(4).value_or("?"), "P300");
    EXPECT_FALSE(roteiros::nome_tipo_exame(77).has_value());
}

TEST_F(Comandos, ExcluirRoteiroNuncaApagaAConfiguracaoDeUmaConsulta)
{
    roteiro(1, "A", 1);
    roteiro(2, "B", 1);
    exame(1, 1, 1, 1);
    exame(1, 2, 2, 1);
    exame(2, 1, 1, 1);
    // A consultation's trace configuration with an id a protocol row also
    // names (an imported or damaged row): it belongs to the consultation.
    testdb::exec("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame) VALUES (50, 'Exame')");
    testdb::exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, "
                 "Id_Exame, Id_Configuracao_Exame) VALUES (1, 1, 1, 1, 50)");
    // Makes protocol 1 name configuration 50 as well, so that deleting the protocol comes upon a
    // configuration that is also in use elsewhere.
    testdb::exec("INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, Id_Configuracao_Exame, "
                 "id_canal, Numero_de_vezes) VALUES (90, 1, 3, 50, 1, '1')");

    EXPECT_TRUE(roteiros::fun__excluir_roteiro(1));
    EXPECT_EQ(count("roteiros", "id_roteiro=1"), 0);
    // The protocol's own row pointing to configuration 50 is deleted with the others. Only the
    // configuration it names is spared.
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=1"), 0);
    EXPECT_EQ(count("Configuracao_Exame", "Id_Configuracao_Exame IN (1,2)"), 0);
    EXPECT_EQ(count("Configuracao_Exame", "Id_Configuracao_Exame=50"), 1);
    EXPECT_EQ(count("Configuracao_Exame", "Id_Configuracao_Exame=3"), 1);  // protocol B's
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=2"), 1);
    // A protocol that does not exist counts as deleted: the result is true and no message appears.
    EXPECT_TRUE(roteiros::fun__excluir_roteiro(99));  // nothing to delete
    EXPECT_TRUE(script.message_texts().isEmpty());
}

TEST_F(Comandos, ExcluirExameLevaTodasAsLinhasDoNumero)
{
    roteiro(1, "A", 1);
    exame(1, 1, 1, 1);
    exame(1, 2, 1, 1);
    exame(1, 2, 2, 1);  // two rows with number 2 (an old database)
    exame(1, 3, 1, 1);
    // An exam is deleted by its number, not by its row. Both rows numbered 2 go, each with its own
    // configuration, so 4 - 2 = 2 remain in both tables.
    EXPECT_TRUE(roteiros::exclui_exame(1, 2));
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=1 AND id_exame=2"), 0);
    EXPECT_EQ(count("roteiros_dados", "id_roteiro=1"), 2);
    EXPECT_EQ(count("Configuracao_Exame"), 2);
}

TEST_F(Comandos, UmaFalhaNoMeioNaoApagaNada)
{
    roteiro(1, "A", 1);
    exame(1, 1, 1, 1);
    // The statement that deletes the exam rows fails: the configurations
    // deleted before it come back.
    testdb::exec("CREATE TRIGGER falha BEFORE DELETE ON roteiros_dados BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    EXPECT_FALSE(roteiros::fun__excluir_roteiro(1));
    // ABORT in SQLite undoes only the statement that failed and keeps the earlier ones of the
    // transaction. The configuration is back only because the command rolls the whole transaction
    // back, so its deletes must stay within a single one.
    EXPECT_EQ(count("Configuracao_Exame"), 1);
    EXPECT_EQ(count("roteiros", "id_roteiro=1"), 1);
    EXPECT_EQ(script.message_texts().size(), 1);
}

} // namespace
