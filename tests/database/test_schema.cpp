// A new database: every table and column with its canonical name, and the
// reference rows and built-in criteria the upgrade writes into it.
#include "db_fixture.h"

#include "platform/prompts.h"

#include <QSqlError>
#include <algorithm>

using namespace dbtest;

namespace {

// Compares a database that has just been created and upgraded with expectations written out by
// hand. The fixture opens such a database before a test body runs, so the tests share no rows.
// Table and column names come from canonical_schema(), the range data from kExpectedRanges, and
// the smaller reference tables from literals that one SQL query folds into a single string. The
// last test takes a dump, runs the upgrade again, also after reconnecting, and expects the same
// dump, so the upgrade has to recognise its own finished work.
struct TableColumns {
    const char* table;
    QStringList columns;
};

// Both ends are included: numbered("Pico_", 1, 8) yields Pico_1 to Pico_8, and a `from` above `to`
// yields an empty list.
QStringList numbered(const char* prefix, int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::fromLatin1(prefix) + QString::number(i);
    return l;
}

// The channel goes in the middle of the name: canal("3") yields Str_Canal_3_Fundo_Escala through
// Str_Canal_3_Filtro_Notch. Four names come from a call, so the four calls in canonical_schema()
// add 16 columns to Configuracao_Exame.
QStringList canal(const char* c)
{
    QStringList l;
    for (const char* s : {"Fundo_Escala", "Filtro_Passa_Altas", "Filtro_Passa_Baixas", "Filtro_Notch"})
        l << QStringLiteral("Str_Canal_") + QString::fromLatin1(c) + QLatin1Char('_') + QString::fromLatin1(s);
    return l;
}

// Names are compared with their exact case. SQLite ignores case in identifiers, so a column
// spelled differently would still work in queries and be noticed only here. The order of tables
// and columns in this list is free, because the test sorts both sides. A table or column added to
// the schema has to be added here too.
std::vector<TableColumns> canonical_schema()
{
    // Entries joined with numbered() or canal() spell out QStringList, since a bare braced list
    // cannot be an operand of +.
    return {
        {"paciente", {"id_paciente", "nome", "id_Sexo", "nascimento", "Endereco", "Telefone", "Bairro", "Cidade", "CEP", "Estado"}},
        {"Sexo", {"Id_Sexo", "Sexo"}},
        {"clinica", {"id_clinica", "nome", "endereco", "telefone", "bairro", "cidade", "cep", "estado"}},
        {"consulta",
         {"id_indice_consulta", "id_consulta", "id_paciente", "data", "id_clinica", "Id_Ultimo_Tipo_Exame",
          "str_ultimo_exame_BERA_selecionado", "str_ultimo_exame_MLR_selecionado", "str_ultimo_exame_LLR_selecionado",
          "str_ultimo_exame_P300_selecionado", "str_ultimo_exame_MMN_selecionado", "str_ultimo_exame_SSP_selecionado",
          "str_ultimo_exame_ECOCHG_selecionado", "str_ultimo_exame_VEMP_selecionado", "str_eeg_sinal_ouvido_esquerdo",
          "str_eeg_sinal_ouvido_direito"}},
        {"Consulta_Historicos",
         {"id_consulta_historicos", "id_indice_consulta", "id_tipo_exame", "Diagnostico", "Historia_Clinica", "Avaliacao_Final"}},
        {"consulta_laudos", {"id_consulta_laudos", "id_consulta", "nome_arquivo", "data", "hora", "titulo"}},
        {"Consulta_Lista_de_exames",
         QStringList{"Id_indice_lista_exames", "Id_indice_consulta", "Id_Tipo_Exame", "Id_Exame", "Id_Configuracao_Exame",
                     "Id_Criterio_Analise", "Id_faixa", "str_ouvido_visualizado", "boo_checked_lista_exames",
                     "boo_filtro_digital", "boo_linhas_comparacao", "boo_mostrar_raro_frequente", "str_Observacao_tracado"} +
             numbered("str_posicao_X_linha_", 1, 8)},
        {"Consulta_Sinais_aquisitados",
         {"Id_Sinais_Aquisitados", "Id_indice_lista_exames", "Id_Canal", "Str_Sinal_Aquisitado", "Str_numero_de_bytes_amostra",
          "Str_Estimulos_Gerados", "Str_Estimulos_Promediados", "Sng_Offset_Sinal", "Str_Fundo_Escala_Sinal_Aquisitado",
          "Str_Fundo_Escala_Visualizacao_Aquisicao"}},
        {"Consulta_Resultados_analise",
         {"id_indice_resultados", "Id_Sinais_Aquisitados", "Id_canal", "Pico_analise", "Analise", "Latencia",
          "Amplitude_resultante", "Latencia_vale", "Amplitude_vale", "Amplitude_pico"}},
        {"Configuracao_Exame",
         QStringList{"Id_Configuracao_Exame", "Str_Tipo_Exame", "str_ouvido", "Str_Frequencia", "Str_Promediacoes",
                     "Str_Estimulo", "Str_Mascaramento", "Str_Paradigma", "Str_Tipo_Estimulo", "Str_Limite_Ruido",
                     "Str_Janela_Temporal", "Str_promediacao_interna", "Str_Taxa_Aquisicao", "Str_Tipo_de_Fone",
                     "str_click_duracao", "Str_Click_Polaridade", "Str_Trapezio_Polaridade", "Str_Trapezio_Duracao",
                     "Str_Trapezio_Subida", "Str_Trapezio_descida", "Str_Trapezio_Plato", "Str_Tom_Envoltoria",
                     "Str_Tom_Polaridade", "Str_Tom_Frequencia", "Str_Tom_Ciclos", "Str_Tom_Subida", "Str_Tom_Descida",
                     "Str_Tom_Plato", "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Frequencia", "Str_Tom_Raro_Ciclos",
                     "Str_Tom_Raro_Subida", "Str_Tom_Raro_Descida", "Str_Tom_Raro_Plato", "Str_Tom_Freq_Envoltoria",
                     "Str_Tom_Freq_Frequencia", "Str_Tom_Freq_Ciclos", "Str_Tom_Freq_Subida", "Str_Tom_Freq_Descida",
                     "Str_Tom_Freq_Plato", "Str_Tom_Raro_Freq_Polaridade"} +
             canal("Esquerdo") + canal("Direito") + canal("3") + canal("4")},
        {"roteiros", {"id_roteiro", "Nome", "id_tipo_exame"}},
        {"roteiros_dados", {"id_roteiro_dados", "id_roteiro", "id_exame", "Id_Configuracao_Exame", "id_canal", "Numero_de_vezes"}},
        {"Criterio_Analise", {"id_criterio_analise", "Nome", "id_tipo_exame", "padrao"}},
        {"Criterio_Analise_Dados",
         {"id_faixa", "id_criterio_analise", "FaixaEstimulo", "id_sexo", "idade_minima", "idade_maxima", "Str_Tipo_Estimulo",
          "Str_Click_Polaridade", "Str_Trapezio_Polaridade", "Str_Tom_Envoltoria", "Str_Tom_Polaridade",
          "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Freq_Envoltoria", "padrao"}},
        {"Criterio_Analise_Dados_Picos", QStringList{"Id_Dados_Picos", "id_faixa", "Tipo_dado"} + numbered("Pico_", 1, 8)},
        {"Tipo_Exame", {"Id_Tipo_Exame", "Tipo_Exame", "key"}},
        {"Relacao_dB", {"id_relacao_db", "str_frequencia", "str_SPL", "str_NHL", "str_fone_tipo"}},
        {"Alerta", {"id_alerta", "campo", "valor"}},
        {"informacoes_gerais", {"id_informacoes_gerais", "Versao_MDB", "Tipo_Sistema", "versao_manuais"}},
        {"logotipo", {"imagem_Logotipo"}},
        {"diagnosticos", {"id_diagnostico", "diagnostico"}},
        {"historia_clinica", {"id_historia_clinica", "historia_clinica"}},
        {"Avaliacao_final", {"id_Avaliacao_final", "Avaliacao_final"}},
    };
}

class NewDatabaseTest : public DbTest {
protected:
    // With true the upgrade has already run when a test starts; UpgradeTest passes false to begin
    // before it.
    void SetUp() override { open_database(true); }
};

// Uses EXPECT inside the loop, so one run reports the differences of several tables instead of
// stopping at the first.
TEST_F(NewDatabaseTest, HasEveryTableAndColumnWithItsCanonicalName)
{
    QStringList expected_tables;
    for (const auto& t : canonical_schema()) {
        expected_tables << QString::fromLatin1(t.table);
        // ALTER TABLE ADD COLUMN appends at the end, so the column order depends on how a table
        // came about. Sorting both lists leaves just the names to compare, and a missing or
        // surplus name still shows.
        QStringList actual = columns_of(QString::fromLatin1(t.table));
        QStringList expected = t.columns;
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected) << t.table;
    }
    // The second comparison catches tables that exist but are not listed above. It holds only
    // while table_names() leaves out sqlite_sequence, which SQLite creates by itself for
    // AUTOINCREMENT keys.
    QStringList actual_tables = table_names();
    std::sort(actual_tables.begin(), actual_tables.end());
    std::sort(expected_tables.begin(), expected_tables.end());
    EXPECT_EQ(actual_tables, expected_tables);
}

// A plain INTEGER PRIMARY KEY also gets a value when an insert omits it, but may reuse the key of
// a deleted last row. The difference shows in the stored CREATE text, so that text is searched for
// the keyword, in upper case as the search is case-sensitive.
TEST_F(NewDatabaseTest, StoreAssignedKeysAreAutoincrement)
{
    for (const char* t : {"Consulta_Resultados_analise", "Relacao_dB", "Alerta", "consulta_laudos"}) {
        const QString sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {QString::fromLatin1(t)}).toString();
        EXPECT_TRUE(sql.contains(QStringLiteral("AUTOINCREMENT"))) << t << ": " << sql.toStdString();
    }
    // The insert leaves the key out, and the store has to supply it: 1 for the first row of an
    // empty table.
    exec(QStringLiteral("INSERT INTO consulta_laudos (id_consulta, nome_arquivo) VALUES (1,'a.pdf')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_consulta_laudos FROM consulta_laudos")).toInt(), 1);
}

// The queries order the rows in a subquery and then join them into one string, so a single
// comparison covers values, row count and order. In SQL, joining with NULL gives NULL and
// group_concat skips it, so a NULL in a joined column makes its row vanish from the string and the
// comparison fail.
TEST_F(NewDatabaseTest, ReferenceRows)
{
    const char* tipos[] = {"BERA", "MLR", "LLR", "P300", "MMN", "SSP", "EcochG", "VEMP", "EEG", "EOA"};
    QSqlQuery q(database::cnt_banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Id_Tipo_Exame, Tipo_Exame, [key] FROM Tipo_Exame ORDER BY Id_Tipo_Exame")));
    // Counts the rows and is at the same time the id expected next, so a gap in the ids shows as a
    // mismatch at the row after it.
    int n = 0;
    while (q.next()) {
        ++n;
        EXPECT_EQ(q.value(0).toInt(), n);
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(tipos[n - 1]));
        // Keys are compared for rows 8 to 10, which the upgrade writes: VEMP must carry key_vemp,
        // EEG key_eeg and EOA key_eoa.
        if (n >= 8) {
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("key_") + QString::fromLatin1(tipos[n - 1]).toLower());
        }
    }
    // Needed after the loop, which would pass without complaint if rows were missing at the end.
    EXPECT_EQ(n, 10);

    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id_Sexo || '=' || Sexo, ',') FROM (SELECT * FROM Sexo ORDER BY Id_Sexo)")).toString(),
              QStringLiteral("1=Masculino,2=Feminino"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_informacoes_gerais || '|' || Versao_MDB || '|' || Tipo_Sistema || '|' || versao_manuais "
                                    "FROM informacoes_gerais")).toString(),
              QStringLiteral("1|2.1.1|QVR21|0.0.0"));
    // The three values have to be empty strings. Were one NULL, its row would drop out of the
    // joined text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(campo || '=' || valor, ',') FROM (SELECT * FROM Alerta ORDER BY id_alerta)")).toString(),
              QStringLiteral("boo_exibiu_alerta=,data=,hora="));

    // One entry is frequency,SPL,NHL,transducer, and entries are separated by semicolons in key
    // order. There are 12 entries for TDH-39, which has no 3000 and 6000, and 14 each for
    // E-A-RTONE 3A and B-71, 40 in total; the upgrade tests count on the 14 and the 40.
    const char* seed = "125,2,45,TDH-39;250,2,26,TDH-39;500,1,12,TDH-39;1000,0,7,TDH-39;2000,1,9,TDH-39;"
                       "3150,-2,10,TDH-39;4000,3,10,TDH-39;5000,1,13,TDH-39;6300,4,16,TDH-39;8000,14,13,TDH-39;"
                       "click,0,30,TDH-39;ruido_branco,-2,20,TDH-39;125,3,26,E-A-RTONE 3A;250,4,14,E-A-RTONE 3A;"
                       "500,6,6,E-A-RTONE 3A;1000,4,0,E-A-RTONE 3A;2000,4,3,E-A-RTONE 3A;3000,2,4,E-A-RTONE 3A;"
                       "3150,2,4,E-A-RTONE 3A;4000,1,6,E-A-RTONE 3A;5000,13,4,E-A-RTONE 3A;6000,24,2,E-A-RTONE 3A;"
                       "6300,27,2,E-A-RTONE 3A;8000,39,0,E-A-RTONE 3A;click,0,30,E-A-RTONE 3A;ruido_branco,1,20,E-A-RTONE 3A;"
                       "125,0,0,B-71;250,0,0,B-71;500,0,0,B-71;1000,0,0,B-71;2000,0,0,B-71;3000,0,0,B-71;3150,0,0,B-71;"
                       "4000,0,0,B-71;5000,0,0,B-71;6000,0,0,B-71;6300,0,0,B-71;8000,0,0,B-71;click,0,0,B-71;"
                       "ruido_branco,0,0,B-71";
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(str_frequencia || ',' || str_SPL || ',' || str_NHL || ',' || str_fone_tipo, ';') "
                                    "FROM (SELECT * FROM Relacao_dB ORDER BY id_relacao_db)")).toString(),
              QString::fromLatin1(seed));
}

// One stimulus range of a built-in criterion as it should be stored. A pair of zeros means that
// the range has no values for that peak, and the zeros themselves are expected in the table.
struct ExpectedRange {
    int criterio;
    const char* faixa;
    // Ages are in years: criterion 2, named 3-6 M., runs from 0.25 to 0.5. The adult ranges store
    // 0 for both.
    double idade_minima, idade_maxima;
    double p1[2], p3[2], p5[2];  // latency, tolerance
    double w1[2], w3[2], w5[2];  // search window start, end
};

// The position matters: the first entry is compared with id_faixa 1, the second with 2 and so on.
// There are 14 entries for criterion 1 and 4 each for criteria 2 and 3, so inserting or moving one
// shifts the expected id of those after it.
const ExpectedRange kExpectedRanges[] = {
    {1, "110-110", 0, 0, {1.43, 0.16}, {3.62, 0.38}, {5.47, 0.38}, {0.31, 2.5}, {2.5, 4.5}, {4.5, 7.5}},
    {1, "105-105", 0, 0, {1.49, 0.20}, {3.66, 0.33}, {5.54, 0.39}, {0.31, 2.5}, {2.5, 4.5}, {4.5, 7.5}},
    {1, "100-100", 0, 0, {1.55, 0.24}, {3.70, 0.28}, {5.61, 0.40}, {0.31, 2.5}, {2.5, 4.5}, {4.5, 7.5}},
    {1, "095-095", 0, 0, {1.63, 0.30}, {3.77, 0.30}, {5.70, 0.39}, {0.31, 2.5}, {2.5, 4.5}, {4.5, 7.5}},
    {1, "090-090", 0, 0, {1.70, 0.40}, {3.85, 0.32}, {5.80, 0.38}, {0.31, 2.5}, {2.5, 4.5}, {4.5, 7.5}},
    {1, "085-085", 0, 0, {0, 0}, {3.97, 0.44}, {5.90, 0.43}, {0, 0}, {2.5, 5.5}, {5.5, 8.5}},
    {1, "080-080", 0, 0, {0, 0}, {4.01, 0.56}, {6.01, 0.48}, {0, 0}, {2.5, 5.5}, {5.5, 8.5}},
    {1, "075-075", 0, 0, {0, 0}, {4.35, 0.73}, {6.21, 0.59}, {0, 0}, {2.5, 5.5}, {5.5, 8.5}},
    {1, "070-070", 0, 0, {0, 0}, {4.60, 0.90}, {6.41, 0.70}, {0, 0}, {2.5, 5.9}, {5.9, 8.5}},
    {1, "065-065", 0, 0, {0, 0}, {4.76, 0.90}, {6.58, 0.63}, {0, 0}, {2.5, 6.0}, {6.0, 8.5}},
    {1, "060-060", 0, 0, {0, 0}, {4.92, 0.90}, {6.76, 0.56}, {0, 0}, {3.0, 6.0}, {6.0, 9.0}},
    {1, "055-055", 0, 0, {0, 0}, {5.16, 1.05}, {7.05, 0.70}, {0, 0}, {4.0, 6.5}, {6.5, 9.5}},
    {1, "050-050", 0, 0, {0, 0}, {5.40, 1.20}, {7.35, 0.84}, {0, 0}, {4.0, 6.5}, {6.5, 9.5}},
    {1, "045-045", 0, 0, {0, 0}, {0, 0}, {7.54, 0.77}, {0, 0}, {0, 0}, {6.5, 9.5}},
    {2, "110-110", 0.25, 0.5, {1.46, 0.16}, {0, 0}, {6.09, 0.32}, {0.31, 2.5}, {0, 0}, {5.0, 7.5}},
    {2, "090-090", 0.25, 0.5, {0, 0}, {0, 0}, {6.57, 0.33}, {0, 0}, {0, 0}, {5.0, 7.5}},
    {2, "070-070", 0.25, 0.5, {0, 0}, {0, 0}, {7.27, 0.36}, {0, 0}, {0, 0}, {5.0, 8.5}},
    {2, "050-050", 0.25, 0.5, {0, 0}, {0, 0}, {8.56, 0.53}, {0, 0}, {0, 0}, {5.0, 9.8}},
    {3, "110-110", 0.5, 0.75, {1.43, 0.16}, {0, 0}, {5.94, 0.26}, {0.31, 2.5}, {0, 0}, {5.0, 7.5}},
    {3, "090-090", 0.5, 0.75, {0, 0}, {0, 0}, {6.40, 0.29}, {0, 0}, {0, 0}, {5.0, 7.5}},
    {3, "070-070", 0.5, 0.75, {0, 0}, {0, 0}, {7.12, 0.38}, {0, 0}, {0, 0}, {6.0, 8.5}},
    {3, "050-050", 0.5, 0.75, {0, 0}, {0, 0}, {8.43, 0.53}, {0, 0}, {0, 0}, {6.0, 9.8}},
};

TEST_F(NewDatabaseTest, BuiltInCriteriaWithAllRangesPeaksAndWindows)
{
    // The names hold a letter outside ASCII, so the expected text is read as UTF-8; fromLatin1
    // would turn its two bytes into two characters.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id_criterio_analise || '|' || Nome || '|' || id_tipo_exame || '|' || padrao, ';') "
                                    "FROM (SELECT * FROM Criterio_Analise ORDER BY id_criterio_analise)")).toString(),
              QString::fromUtf8("1|Quorvel-Pirov-Adultos|1|1;2|Quorvel-Pirov-Criança 3-6 M.|1|1;3|Quorvel-Pirov-Criança 6-9 M.|1|1"));
    // The loop below looks up ids 1 to 22 and would not notice further rows. These counts do: 22
    // ranges with 6 rows each make 132. They are ASSERTs because the loop would otherwise repeat
    // the same failure many times.
    ASSERT_EQ(count(QStringLiteral("Criterio_Analise_Dados")), 22);
    ASSERT_EQ(count(QStringLiteral("Criterio_Analise_Dados_Picos")), 132);
    int id_faixa = 0;
    // Kept across ranges, so the peak keys have to ascend through the whole table and not just
    // within one range.
    qint64 last_picos_key = 0;
    for (const auto& e : kExpectedRanges) {
        ++id_faixa;
        SCOPED_TRACE(id_faixa);
        // Opens the recordset under a name and fetches it by the same name below. A result of 0
        // means success; without it the reads that follow would have nothing valid to read, hence
        // the ASSERT.
        ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_criterio_analise_dados"),
                                    QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_faixa=?"), {id_faixa}),
                  0);
        auto& r = database::recordset(QStringLiteral("qry_criterio_analise_dados"));
        ASSERT_EQ(r.record_count(), 1);
        EXPECT_EQ(r.integer(QStringLiteral("id_criterio_analise")), e.criterio);
        EXPECT_EQ(r.text(QStringLiteral("FaixaEstimulo")), QString::fromLatin1(e.faixa));
        // 3 is not a key of Sexo, whose rows are 1 and 2, so a join on that table would find no
        // match for these ranges.
        EXPECT_EQ(r.integer(QStringLiteral("id_sexo")), 3);
        EXPECT_EQ(r.integer(QStringLiteral("padrao")), 1);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("idade_minima")), e.idade_minima);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("idade_maxima")), e.idade_maxima);
        EXPECT_EQ(r.text(QStringLiteral("Str_Tipo_Estimulo")), QStringLiteral("Click"));
        EXPECT_EQ(r.text(QStringLiteral("Str_Click_Polaridade")), QStringLiteral("Alternada"));
        // The columns of the other stimulus kinds hold three dashes, not NULL or an empty text.
        for (const char* c : {"Str_Trapezio_Polaridade", "Str_Tom_Envoltoria", "Str_Tom_Polaridade",
                              "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Freq_Envoltoria"})
            EXPECT_EQ(r.text(QString::fromLatin1(c)), QStringLiteral("---")) << c;

        // Rows Tipo_dado 1..6: latency, amplitude, latency tolerance,
        // amplitude tolerance, window start, window end; peaks 1, 3, 5 only.
        const double rows[6][3] = {{e.p1[0], e.p3[0], e.p5[0]}, {0, 0, 0}, {e.p1[1], e.p3[1], e.p5[1]},
                                   {0, 0, 0},                   {e.w1[0], e.w3[0], e.w5[0]}, {e.w1[1], e.w3[1], e.w5[1]}};
        // Ordering by key also tests the writing order: the rows of a range must have been
        // inserted in the order of Tipo_dado 1 to 6 for the position check below to hold.
        ASSERT_EQ(gfun__Abre_Tabela(QStringLiteral("qry_criterio_analise_dados_picos"),
                                    QStringLiteral("SELECT * FROM Criterio_Analise_Dados_Picos WHERE id_faixa=? ORDER BY Id_Dados_Picos"),
                                    {id_faixa}),
                  0);
        auto& p = database::recordset(QStringLiteral("qry_criterio_analise_dados_picos"));
        ASSERT_EQ(p.record_count(), 6);
        for (int t = 1; t <= 6; ++t) {
            // Positions in a recordset count from 1, so t serves as position and as the expected
            // Tipo_dado, while rows[] needs t - 1.
            p.move_to(t);
            EXPECT_EQ(p.integer(QStringLiteral("Tipo_dado")), t);
            EXPECT_GT(p.integer(QStringLiteral("Id_Dados_Picos")), last_picos_key);
            last_picos_key = p.integer(QStringLiteral("Id_Dados_Picos"));
            // Spreads the three values over peaks 1, 3 and 5 and expects 0 elsewhere. For range 1
            // and t = 3, the latency tolerances, this gives 0.16, 0, 0.38, 0, 0.38, 0, 0, 0.
            const double expected[8] = {rows[t - 1][0], 0, rows[t - 1][1], 0, rows[t - 1][2], 0, 0, 0};
            for (int k = 1; k <= 8; ++k)
                EXPECT_DOUBLE_EQ(p.number(QStringLiteral("Pico_%1").arg(k)), expected[k - 1]) << "Tipo_dado " << t << " Pico_" << k;
        }
    }
}

// The upgrade runs on a database it has already brought up to date, so a step that fails to see
// its own result would add rows twice, rewrite values or report an error.
TEST_F(NewDatabaseTest, ASecondUpgradeChangesNothing)
{
    const QString before = dump();
    // Has to exist before the calls it observes, as it collects the texts of their message boxes;
    // the last line expects none from the three calls.
    platform::PromptScript script;
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    EXPECT_EQ(dump(), before);
    // Reconnecting (which also looks for old consultation columns) changes nothing either.
    ASSERT_TRUE(gsub__conecta_bd(folder()).ok());
    ASSERT_TRUE(gsub__verifica_tabelas_se_necessitam_alteracao());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

} // namespace
