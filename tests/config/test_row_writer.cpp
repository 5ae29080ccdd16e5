// The configuration row writer, and the settings look-ups that read the
// database (protocol of the load, criterion 0 of the validation), on a
// real database in a temporary folder.
#include "config_fixture.h"
#include "database/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Adds a database in the same temporary folder to the settings store and factory values of
// ConfigFixture. The helpers read it with queries of their own, so a row is checked without going
// through the writer.
class config_db : public ConfigFixture {
protected:
    // The base comes first, since the tests need its factory values and settings store as well as
    // the database.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // An ASSERT that fails inside a called function only leaves that function; this wrapper
        // makes SetUp stop too, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.file(QStringLiteral("dados"))));
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the connection is closed while the folder that holds the
        // database still exists. In the failure test it has been closed once already by the time
        // this runs.
        gsub__desconecta_bd();
        ConfigFixture::TearDown();
    }

    // Returns void because GoogleTest's ASSERT macros need it. A failure ends this helper and
    // marks the test as failed, but the calling test goes on.
    static void exec(const QString& sql, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        // Values go to the question marks in the order of the list.
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    // The row of Configuracao_Exame with that key, column name -> value.
    static QVariantMap linha(int32_t id)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?"));
        q.addBindValue(id);
        // Stays empty when the query fails or no row has the key. Looking up a column then gives
        // an empty text, so a comparison with a real value fails instead of crashing. Names are
        // stored in lower case, and look-ups must use lower case as well.
        QVariantMap m;
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i).toLower(), q.value(i));
        return m;
    }
    static int contar()
    {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM Configuracao_Exame"), database::cnt_banco());
        // -1 cannot be a real count, so it shows a failed query.
        return q.next() ? q.value(0).toInt() : -1;
    }
    static int32_t maior_chave()
    {
        QSqlQuery q(QStringLiteral("SELECT MAX(Id_Configuracao_Exame) FROM Configuracao_Exame"), database::cnt_banco());
        // MAX over an empty table gives one row with NULL, which toInt turns into 0; the next key
        // expected is then 1. -1 is left for a query that gives no row.
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Works on a copy, so g_ini_fabrica keeps its factory values, and returns it by value: each
    // test may change its own record freely.
    typ__ini registro_valido()
    {
        typ__ini r = g_ini_fabrica;
        gsub__carrega_type_ini(r);
        return r;
    }
};

TEST_F(config_db, IdZeroWithoutAConsultationAppendsTheNextKey)
{
    const int32_t maior = maior_chave();
    // The id goes in and out: 0 asks for a new row, and the key given to it comes back in the same
    // variable.
    int32_t id = 0;
    platform::PromptScript script;
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 1, 1, QStringLiteral("Esquerdo"), QStringLiteral("Tracado"),
                                                          registro_valido(), QStringLiteral("TDH-39")));
    // With a highest key of 5, this row gets 6 and the second one 7.
    EXPECT_EQ(id, maior + 1);
    int32_t id2 = 0;
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id2, 2, 2, QStringLiteral("Direito"), QStringLiteral("Roteiro"),
                                                          registro_valido(), QStringLiteral("B-71")));
    EXPECT_EQ(id2, maior + 2);
    EXPECT_TRUE(script.message_texts().isEmpty());

    const QVariantMap r = linha(id);
    EXPECT_EQ(r.value(QStringLiteral("str_tipo_exame")).toString(), QStringLiteral("Tracado"));
    EXPECT_EQ(r.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Esquerdo"));
    EXPECT_EQ(r.value(QStringLiteral("str_tipo_de_fone")).toString(), QStringLiteral("TDH-39"));
    // The texts come from the record part chosen by the exam-type code: code 1 gives "171" here,
    // and code 2 gives "81" in the second row.
    EXPECT_EQ(r.value(QStringLiteral("str_frequencia")).toString(), QStringLiteral("171"));
    EXPECT_EQ(r.value(QStringLiteral("str_trapezio_descida")).toString(), QStringLiteral("30"));
    EXPECT_EQ(r.value(QStringLiteral("str_janela_temporal")).toString(), QStringLiteral("10ms"));
    EXPECT_EQ(r.value(QStringLiteral("str_canal_esquerdo_fundo_escala")).toString(), QStringLiteral("50µV"));
    // The channel field table has no entry for this column or the next, so no value of the record
    // reaches them and they hold the dashes.
    EXPECT_EQ(r.value(QStringLiteral("str_promediacao_interna")).toString(), QStringLiteral("---"));
    EXPECT_EQ(r.value(QStringLiteral("str_taxa_aquisicao")).toString(), QStringLiteral("---"));
    // BERA carries no odd-ball tones: stored as "---", never as an empty text.
    EXPECT_EQ(r.value(QStringLiteral("str_tom_raro_frequencia")).toString(), QStringLiteral("---"));
    const QVariantMap r2 = linha(id2);
    EXPECT_EQ(r2.value(QStringLiteral("str_frequencia")).toString(), QStringLiteral("81"));
    EXPECT_EQ(r2.value(QStringLiteral("str_tipo_exame")).toString(), QStringLiteral("Roteiro"));
    // The recordset is left closed.
    EXPECT_FALSE(database::recordset(QStringLiteral("qry_tabela")).is_open());
}

// Gives each field a text made of its channel and its own name, so that a value in the wrong
// column or from the wrong channel cannot look right. Factory values would hide such a mix-up, as
// many fields share "30" or "---".
TEST_F(config_db, EveryChannelColumnTakesTheRecordsValueOfTheChannel)
{
    typ__ini r = registro_valido();
    for (const campo_canal_exame& c : g_campos_canal_exame) {
        (r.exame[5].*c.membro)[1] = QStringLiteral("esq ") + QLatin1String(c.nome);
        (r.exame[5].*c.membro)[2] = QStringLiteral("dir ") + QLatin1String(c.nome);
    }
    int32_t id = 0;
    // Channel 2 is written, so the column str_estimulo must hold "dir str_estimulo"; a text
    // starting with "esq" would mean that channel 1 was read.
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 5, 2, QStringLiteral("Direito"), QStringLiteral("Tracado"),
                                                          r, QStringLiteral("TDH-39")));
    const QVariantMap linha_gravada = linha(id);
    for (const campo_canal_exame& c : g_campos_canal_exame)
        EXPECT_EQ(linha_gravada.value(QString::fromLatin1(c.coluna).toLower()).toString(),
                  QStringLiteral("dir ") + QLatin1String(c.nome)) << c.coluna;
}

TEST_F(config_db, EmptyTextsAreStoredAsDashes)
{
    // EEG holds only its amplifier fields; channel 3 and 4 are empty in a cleared record.
    int32_t id = 0;
    // Code 9 leaves most channel fields empty, and ear, origin and transducer are passed empty
    // too, so both kinds of empty text are covered.
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 9, 1, QString(), QString(), registro_valido(), QString()));
    const QVariantMap r = linha(id);
    // Goes through the columns the table really has, so one added later is checked too. An empty
    // map would skip the loop, but the comparisons after it would then fail.
    for (auto it = r.begin(); it != r.end(); ++it) {
        // The key is a number given by the writer and not one of the texts.
        if (it.key() == QStringLiteral("id_configuracao_exame"))
            continue;
        EXPECT_FALSE(it.value().toString().isEmpty()) << it.key().toStdString();
    }
    EXPECT_EQ(r.value(QStringLiteral("str_canal_esquerdo_fundo_escala")).toString(), QStringLiteral("50µV"));
    EXPECT_EQ(r.value(QStringLiteral("str_frequencia")).toString(), QStringLiteral("---"));
    EXPECT_EQ(r.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("---"));
    EXPECT_EQ(r.value(QStringLiteral("str_tipo_de_fone")).toString(), QStringLiteral("---"));
}

TEST_F(config_db, AnIdWithoutARowGetsANewKeyAndAnExistingRowIsRewritten)
{
    const int32_t maior = maior_chave();
    // Far above the highest key, so no row can have it.
    int32_t id = maior + 500;
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 1, 1, QStringLiteral("Esquerdo"), QStringLiteral("Tracado"),
                                                          registro_valido(), QStringLiteral("TDH-39")));
    // The id passed in is not used as the key: with a highest key of 10, 510 goes in and 11 comes
    // back.
    EXPECT_EQ(id, maior + 1);

    typ__ini r = registro_valido();
    // Changes the factory's "105", so the rewritten row shows that the value came from this record
    // and from channel 2.
    r.exame[3].str_estimulo[2] = QStringLiteral("70");
    const int antes = contar();
    int32_t mesmo = id;
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(mesmo, 3, 2, QStringLiteral("Ambos"), QStringLiteral("Roteiro"),
                                                          r, QStringLiteral("B-71")));
    EXPECT_EQ(mesmo, id);
    // An equal count shows that the row was changed in place and not joined by a second one.
    EXPECT_EQ(contar(), antes);
    const QVariantMap linha_gravada = linha(id);
    EXPECT_EQ(linha_gravada.value(QStringLiteral("str_tipo_exame")).toString(), QStringLiteral("Roteiro"));
    EXPECT_EQ(linha_gravada.value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Ambos"));
    EXPECT_EQ(linha_gravada.value(QStringLiteral("str_estimulo")).toString(), QStringLiteral("70"));
    // The row first held "171" from code 1; "9" belongs to code 3, so the channel fields were
    // replaced along with the named texts.
    EXPECT_EQ(linha_gravada.value(QStringLiteral("str_frequencia")).toString(), QStringLiteral("9"));
    EXPECT_EQ(linha_gravada.value(QStringLiteral("str_tipo_de_fone")).toString(), QStringLiteral("B-71"));
}

TEST_F(config_db, TheTraceOfAConsultationNamesTheRowToRewrite)
{
    int32_t existente = 0;
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(existente, 1, 1, QStringLiteral("Esquerdo"),
                                                          QStringLiteral("Tracado"), registro_valido(), QStringLiteral("TDH-39")));
    exec(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_paciente) VALUES (?, ?)"), {77, 1});
    // This list entry is the link the writer follows: consultation 77 and trace 3 lead to the
    // configuration row existente.
    exec(QStringLiteral("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, "
                        "Id_Tipo_Exame, Id_Exame, Id_Configuracao_Exame) VALUES (?, ?, ?, ?, ?)"),
         {900, 77, 1, 3, existente});
    const int antes = contar();
    // Whatever id the caller passes, the trace's row is rewritten and its id comes back.
    for (int32_t passado : {0, existente + 40}) {
        int32_t id = passado;
        ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 1, 1, QStringLiteral("Direito"),
                                                              QStringLiteral("Tracado"), registro_valido(),
                                                              QStringLiteral("B-71"), 77, 3));
        EXPECT_EQ(id, existente);
    }
    // Two calls and still the same number of rows; the ear, changed from "Esquerdo" to "Direito",
    // shows that they did write.
    EXPECT_EQ(contar(), antes);
    EXPECT_EQ(linha(existente).value(QStringLiteral("str_ouvido")).toString(), QStringLiteral("Direito"));
    // Another trace code of that consultation has no row: a new one is added.
    int32_t outro = 0;
    // Consultation 77 has an entry for trace 3 only, so trace 4 finds nothing and, with id 0, the
    // row is appended.
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(outro, 1, 1, QStringLiteral("Direito"), QStringLiteral("Tracado"),
                                                          registro_valido(), QStringLiteral("B-71"), 77, 4));
    EXPECT_EQ(contar(), antes + 1);
}

TEST_F(config_db, TextsReachTheRowAsBoundValues)
{
    int32_t id = 0;
    // The quote would end the text early if it were pasted into the statement; as a bound value it
    // is plain data.
    const QString ouvido = QStringLiteral("Esq'); DROP TABLE Configuracao_Exame; --");
    ASSERT_TRUE(gsub__gravar_dados_typ_configuracao_banco(id, 1, 1, ouvido, QStringLiteral("Tra'cado"),
                                                          registro_valido(), QStringLiteral("D'Ávila")));
    // Reading the row back unchanged shows both that the table is still there and that nothing was
    // cut or doubled in the text.
    EXPECT_EQ(linha(id).value(QStringLiteral("str_ouvido")).toString(), ouvido);
    EXPECT_EQ(linha(id).value(QStringLiteral("str_tipo_de_fone")).toString(), QStringLiteral("D'Ávila"));
}

TEST_F(config_db, FailuresAreReportedAndReturnedWithTheIdUnchanged)
{
    struct Caso { const char* nome; uint8_t codigo; uint8_t canal; bool fechar; };
    // The case without a database has to be last, because the connection stays closed for whatever
    // follows it.
    for (Caso c : {Caso{"exam type 10", 10, 1, false}, {"channel 3", 1, 3, false}, {"no database", 1, 1, true}}) {
        if (c.fechar)
            gsub__desconecta_bd();
        platform::PromptScript script;
        // A value that no branch would produce by itself, so any write to the id shows.
        int32_t id = 12345;
        EXPECT_FALSE(gsub__gravar_dados_typ_configuracao_banco(id, c.codigo, c.canal, QStringLiteral("Esquerdo"),
                                                               QStringLiteral("Tracado"), registro_valido(),
                                                               QStringLiteral("TDH-39"))) << c.nome;
        EXPECT_EQ(id, 12345) << c.nome;
        // At least one message is required, not exactly one, since the three failures may be
        // reported in different ways.
        ASSERT_FALSE(script.message_texts().isEmpty()) << c.nome;
    }
}

TEST_F(config_db, TheLoadForgetsAProtocolOfAnotherExamType)
{
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (?, ?, ?)"),
         {41, QStringLiteral("BERA rápido"), 1});
    exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (?, ?, ?)"),
         {42, QStringLiteral("MLR"), 2});
    struct Caso { uint8_t codigo; const char* guardado; int esperado; };
    // Protocol 41 belongs to exam type 1 and 42 to type 2. So 41 is kept under type 1, 42 is
    // dropped there, 43 has no row and gives 0, " 42 " is read despite its blanks and kept under
    // type 2, and 0 stays 0.
    for (Caso c : {Caso{1, "41", 41}, {1, "42", 0}, {1, "43", 0}, {2, " 42 ", 42}, {1, "0", 0}}) {
        // Each case has a settings file of its own, named from its code and text, as in r141.ini
        // for code 1 and "41"; nothing stored by one case can reach the next.
        platform::registro_usar_arquivo(dir.file(QStringLiteral("r%1%2.ini").arg(c.codigo).arg(QLatin1String(c.guardado))));
        grava(secao::analise(c.codigo), chave::int_aquisicao_id_roteiro, QString::fromLatin1(c.guardado));
        // The record is cleared and given its starting values before the settings are read, so a
        // protocol left from the previous case cannot pass for one just loaded.
        g_ini = typ__ini{};
        gsub__carrega_type_ini();
        gsub__Ler_Registro_Dados();
        EXPECT_EQ(g_ini.exame[c.codigo].int_aquisicao_id_roteiro, c.esperado) << c.guardado;
    }
}

TEST_F(config_db, CriterionZeroStaysWhenTheTableHasIt)
{
    typ__ini r = registro_valido();
    r.analise[1].lng_id_criterio_analise = 0;
    // The table has no criterion 0 yet, so the validation puts back the factory's 1.
    gsub__validar_configuracao_exames_typ_ini(1, 1, r, g_ini_fabrica);
    EXPECT_EQ(r.analise[1].lng_id_criterio_analise, 1);
    exec(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame) VALUES (0, ?, 1)"),
         {QStringLiteral("Zero")});
    // Set again, since the first validation replaced it. With a row for key 0 in place, the same
    // call must now leave it: 0 is refused for having no row, not for being zero.
    r.analise[1].lng_id_criterio_analise = 0;
    gsub__validar_configuracao_exames_typ_ini(1, 1, r, g_ini_fabrica);
    EXPECT_EQ(r.analise[1].lng_id_criterio_analise, 0);
}

} // namespace
