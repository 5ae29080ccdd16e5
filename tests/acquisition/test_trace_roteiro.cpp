// A protocol's exams added as traces of the consultation.
#include "test_trace_fixture.h"

#include "acquisition/trace_roteiro.h"

using namespace tracetest;
using namespace platform;

namespace {

// Each test starts from consultation 10 with no traces, an array of empty records and a known
// general transducer. The array and the settings are globals, so they are set again here to keep
// one test's traces out of the next.
class trace_roteiro : public TraceDb {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because add_consultation already writes to the
        // database.
        TraceDb::SetUp();
        add_consultation(1, 10);
        g_ondas.redimensionar(1, 9, 1, 99);
        g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
    }
    void add_protocol(int id, const QString& nome, int tipo) { exec(QStringLiteral("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (?,?,?)"), {id, nome, tipo}); }
    // The repeat count and the channel are variants so that a test can store text, a number or a
    // null in those columns; a channel left out is stored as null. The configuration row is
    // inserted first because the protocol row refers to it by its new id.
    void add_exam(int roteiro, int exame, const QVariant& vezes, const QVariantMap& config, int tipo = EXAME_BERA,
                  const QVariant& canal = QVariant())
    {
        const qint64 c = add_config(tipo, config);
        exec(QStringLiteral("INSERT INTO roteiros_dados (id_roteiro, id_exame, Id_Configuracao_Exame, Numero_de_vezes, "
                            "id_canal) VALUES (?,?,?,?,?)"),
             {roteiro, exame, c, vezes, canal});
    }
    // Ear and stimulus of each trace of the consultation and type, by code.
    static std::map<int, std::pair<QString, QString>> traces(int tipo)
    {
        // A code that is missing from the table is simply absent from the map, and a failed query
        // gives an empty map. That is why callers assert count() before they use at(), which would
        // throw.
        std::map<int, std::pair<QString, QString>> m;
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT l.Id_Exame, c.str_ouvido, c.Str_Estimulo FROM Consulta_Lista_de_exames l "
                                 "JOIN Configuracao_Exame c ON c.Id_Configuracao_Exame = l.Id_Configuracao_Exame "
                                 "WHERE l.Id_indice_consulta=10 AND l.Id_Tipo_Exame=?"));
        q.addBindValue(tipo);
        q.exec();
        while (q.next())
            m[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString()};
        return m;
    }
};

TEST_F(trace_roteiro, the_list_offers_the_types_protocols_and_chooses_the_stored_one)
{
    add_protocol(3, QStringLiteral("Triagem"), EXAME_BERA);
    add_protocol(7, QStringLiteral("Limiar"), EXAME_BERA);
    add_protocol(5, QStringLiteral("Outro tipo"), EXAME_MLR);
    // Protocol 7 is the stored choice, so its name is chosen although it is second in the list.
    // Protocol 5 belongs to another type and must not be offered.
    lista_roteiros l = sub__carrega_roteiro(EXAME_BERA, 7);
    EXPECT_TRUE(l.habilitada);
    EXPECT_EQ(l.nomes, (QStringList{"Triagem", "Limiar"}));
    EXPECT_EQ(l.nome_escolhido, QStringLiteral("Limiar"));
    // Three stored ids that cannot be honoured: 0, 5 which exists but under another type, and 99
    // which does not exist. Each falls back to the first name in the list.
    for (int32_t id : {0, 5, 99})
        EXPECT_EQ(sub__carrega_roteiro(EXAME_BERA, id).nome_escolhido, QStringLiteral("Triagem")) << id;
    // No protocol was added for this type, so the list is disabled and there is no first name to
    // fall back to.
    l = sub__carrega_roteiro(EXAME_LLR, 0);
    EXPECT_FALSE(l.habilitada);
    EXPECT_TRUE(l.nomes.isEmpty());
    EXPECT_EQ(l.nome_escolhido, QString());
}

TEST_F(trace_roteiro, repeat_counts_fill_the_free_codes_in_order)
{
    // Codes 1, 2 and 5 are taken, which leaves a gap at 3 and 4 before the codes from 6 on. The
    // exams below ask for 2 + 1 + 3 = 6 traces, so they must receive 3, 4, 6, 7, 8 and 9: the
    // first exam fills the gap, the second takes 6 and the third takes the rest.
    for (int e : {1, 2, 5})
        add_trace(10, EXAME_BERA, e);
    add_protocol(1, QStringLiteral("Limiar"), EXAME_BERA);
    add_exam(1, 1, QStringLiteral("2"), {{QStringLiteral("str_ouvido"), QStringLiteral("Esquerdo")}, {QStringLiteral("Str_Estimulo"), QStringLiteral("80")}, {QStringLiteral("Str_Tipo_de_Fone"), QStringLiteral("B-71")}});
    add_exam(1, 2, QStringLiteral("1"), {{QStringLiteral("str_ouvido"), QStringLiteral("Direito")}, {QStringLiteral("Str_Estimulo"), QStringLiteral("60")}, {QStringLiteral("Str_Tipo_de_Fone"), QStringLiteral("E-A-RTONE 3A")}});
    // Without its ear, on the left channel after a right-ear exam: it plays
    // the ear of its channel.
    add_exam(1, 3, QStringLiteral("3"), {{QStringLiteral("str_ouvido"), QStringLiteral("")}, {QStringLiteral("Str_Estimulo"), QStringLiteral("40")}, {QStringLiteral("Str_Tipo_de_Fone"), QStringLiteral("---")}},
             EXAME_BERA, 1);
    // The combo is both input and output: new codes are appended behind the old ones and not
    // sorted in, so 3 follows 5 afterwards.
    QStringList combo{"1", "2", "5"};
    const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Limiar"), combo, QStringLiteral("5"), g_ondas);
    EXPECT_FALSE(r.recusada);
    EXPECT_EQ(r.codigos, (std::vector<QString>{"3", "4", "6", "7", "8", "9"}));
    // The trace to choose is the first one added, not the one that was selected before the
    // command.
    EXPECT_EQ(r.tracado_a_escolher, QStringLiteral("3"));
    EXPECT_FALSE(r.combo_estava_vazio);
    EXPECT_EQ(combo, (QStringList{"1", "2", "5", "3", "4", "6", "7", "8", "9"}));
    const auto t = traces(EXAME_BERA);
    const std::map<int, std::pair<QString, QString>> esperado_novos = {
        {3, {"Esquerdo", "80"}}, {4, {"Esquerdo", "80"}}, {6, {"Direito", "60"}},
        {7, {"Esquerdo", "40"}}, {8, {"Esquerdo", "40"}}, {9, {"Esquerdo", "40"}},
    };
    // Each exam's own transducer; the exam that names none takes the general one.
    const std::map<int, QString> fones = {{3, "B-71"},   {4, "B-71"},   {6, "E-A-RTONE 3A"},
                                          {7, "TDH-39"}, {8, "TDH-39"}, {9, "TDH-39"}};
    // Each new trace is checked in both places it is kept, the database rows and the record array,
    // because the command has to leave the two in agreement.
    for (const auto& [codigo, valores] : esperado_novos) {
        ASSERT_TRUE(t.count(codigo)) << codigo;
        EXPECT_EQ(t.at(codigo), valores) << codigo;
        EXPECT_EQ(g_ondas(EXAME_BERA, codigo).Id_exame, QString::number(codigo));
        EXPECT_EQ(g_ondas(EXAME_BERA, codigo).str_tipo_de_fone, fones.at(codigo)) << codigo;
        EXPECT_EQ(g_ondas(EXAME_BERA, codigo).resultados_analise.id_criterio_analise, 0);
    }
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(trace_roteiro, an_odd_ball_protocol_copies_the_rare_and_frequent_tones)
{
    add_protocol(2, QStringLiteral("P300 padrão"), EXAME_P300);
    // The repeat count is a number here and text in the other tests; the command accepts either.
    add_exam(2, 1, 1, {{QStringLiteral("str_ouvido"), QStringLiteral("Ambos")}, {QStringLiteral("Str_Tom_Raro_Frequencia"), QStringLiteral("2000")}}, EXAME_P300);
    // An empty combo with nothing selected is the first use of an exam type: the numbering starts
    // at 1 and combo_estava_vazio tells the caller that there was no trace before.
    QStringList combo;
    const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_P300, QStringLiteral("P300 padrão"), combo, QString(), g_ondas);
    ASSERT_EQ(r.codigos, std::vector<QString>{"1"});
    EXPECT_TRUE(r.combo_estava_vazio);
    const typ__ondas& o = g_ondas(EXAME_P300, 1);
    EXPECT_EQ(o.Str_Tom_Raro_Frequencia, QStringLiteral("2000"));
    EXPECT_EQ(o.Str_Ouvido, QStringLiteral("Ambos"));
    EXPECT_EQ(o.Str_Mascaramento, QStringLiteral("---"));
}

TEST_F(trace_roteiro, the_limit_counts_the_last_trace_of_the_combo)
{
    add_protocol(1, QStringLiteral("Grande"), EXAME_BERA);
    // The two exams demand 50 + 40 = 90 traces. Added to the selected trace 10 that makes 100, one
    // over the limit of 99, so the whole protocol is refused.
    add_exam(1, 1, QStringLiteral("50"), {});
    add_exam(1, 2, QStringLiteral("40"), {});
    QStringList combo{"10"};
    inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Grande"), combo, QStringLiteral("10"), g_ondas);
    EXPECT_TRUE(r.recusada);
    EXPECT_TRUE(r.codigos.empty());
    ASSERT_EQ(prompts_.messages().size(), 1u);
    EXPECT_EQ(prompts_.messages()[0].prompt, QStringLiteral("O limite de 99 exames será atingido!\rNão é possível adicionar este roteiro. "
                                                            "Reveja as configurações deste roteiro."));
    EXPECT_EQ(prompts_.messages()[0].title, QStringLiteral("Aquisição"));
    // The limit is checked before the first insert, so a refusal leaves no partial protocol
    // behind.
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 0);
    // No trace chosen: only the protocol's own demand counts.
    r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Grande"), combo, QString(), g_ondas);
    // The combo still lists 10, yet the protocol is accepted: the limit takes the selected text,
    // not the entries of the list.
    EXPECT_EQ(r.codigos.size(), 90u);
    // 90 + 9 = 99 is still accepted.
    exec(QStringLiteral("DELETE FROM Consulta_Lista_de_exames"));
    // The table was emptied, so numbering begins at 1 again and the 90 traces end at code 90. An
    // entry 9 in the combo does not reserve that code, since free codes follow from the stored
    // traces.
    QStringList combo9{"9"};
    r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Grande"), combo9, QStringLiteral("9"), g_ondas);
    EXPECT_EQ(r.codigos.size(), 90u);
    EXPECT_EQ(r.codigos.back(), QStringLiteral("90"));
    // Still the one message from the refusal at the start; the two accepted calls added none.
    EXPECT_EQ(prompts_.messages().size(), 1u);
}

TEST_F(trace_roteiro, no_protocol_or_no_exams_adds_nothing)
{
    add_protocol(1, QStringLiteral("Vazio"), EXAME_BERA);
    add_protocol(2, QStringLiteral("Zeros"), EXAME_BERA);
    // A count of zero is valid but asks for no trace, whether it is stored as text or as a number.
    // A protocol with nothing but zeros is therefore treated like one without exams.
    add_exam(2, 1, QStringLiteral("0"), {});
    add_exam(2, 2, 0, {});
    add_protocol(3, QStringLiteral("De outro tipo"), EXAME_MLR);
    add_exam(3, 1, QStringLiteral("1"), {});
    // The last name has to be compared as plain text. Spliced into the SQL, its quotes would turn
    // the condition into one that is true for other protocols, and their exams would be found.
    for (const QString& nome : {QStringLiteral(""), QStringLiteral("Vazio"), QStringLiteral("Zeros"), QStringLiteral("De outro tipo"),
                               QStringLiteral("x' OR '1'='1")}) {
        // A script for each pass collects that pass's messages alone, so every name must produce
        // the message exactly once.
        PromptScript script;
        QStringList combo;
        const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, nome, combo, QString(), g_ondas);
        EXPECT_TRUE(r.recusada) << nome.toStdString();
        EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Roteiro sem traçados a serem adicionados. Operação cancelada")})
            << nome.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 0);
}

// The ear of an exam whose stored ear is absent or names none: its
// channel's, whatever the exam before it played.
TEST_F(trace_roteiro, an_exam_without_its_ear_plays_the_ear_of_its_channel)
{
    add_protocol(1, QStringLiteral("Canais"), EXAME_BERA);
    // Channel 1 gives the left ear, 2 the right, and 3 or a null channel both. The order matters:
    // the second case follows a right-ear exam, so an ear carried over from the exam before would
    // show up as "Direito" instead of "Esquerdo". "Orelha" is text but names no ear, so it counts
    // as absent, and the channel may be stored as text.
    const struct {
        QVariant ouvido, canal;
        const char* esperado;
    } casos[] = {
        {QStringLiteral("Direito"), 1, "Direito"},  // a stored ear decides
        {QVariant(), 1, "Esquerdo"},
        {QStringLiteral("Direito"), 2, "Direito"},
        {QStringLiteral(""), 3, "Ambos"},
        {QStringLiteral("Orelha"), 2, "Direito"},
        {QVariant(), QStringLiteral("2"), "Direito"},
        {QVariant(), QVariant(), "Ambos"},
    };
    int n = 0;
    // Each case becomes one exam with a count of 1, so trace k belongs to casos[k - 1] in the
    // checks below.
    for (const auto& c : casos)
        add_exam(1, ++n, QStringLiteral("1"), {{QStringLiteral("str_ouvido"), c.ouvido}}, EXAME_BERA, c.canal);
    QStringList combo;
    const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Canais"), combo, QString(), g_ondas);
    EXPECT_TRUE(prompts_.message_texts().isEmpty()) << prompts_.message_texts().join(QLatin1Char('\n')).toStdString();
    // A short result stops the test here, before single traces are compared with the wrong cases.
    ASSERT_EQ(r.codigos.size(), std::size(casos));
    const auto t = traces(EXAME_BERA);
    for (int k = 1; k <= n; ++k) {
        ASSERT_TRUE(t.count(k)) << k;
        EXPECT_EQ(t.at(k).first, QString::fromLatin1(casos[k - 1].esperado)) << k;
        EXPECT_EQ(g_ondas(EXAME_BERA, k).Str_Ouvido, QString::fromLatin1(casos[k - 1].esperado)) << k;
    }
}

// A repeat count the protocol window could not list as a whole number of
// traces ends the command with the error box, the column named, nothing
// added; a whole number written " 2.0 " adds two.
TEST_F(trace_roteiro, a_repeat_count_that_is_no_whole_number_adds_nothing)
{
    // The three kinds of bad value keep their own error numbers: text that is no whole number is
    // 13, a negative count is 6 and a null is 94. An empty text is a mismatch, not a zero, so it
    // must not be skipped like the "0" of the test above.
    const struct {
        QVariant vezes;
        int numero;
        const char* descricao;
    } casos[] = {
        {QStringLiteral("1,5"), 13, "Type mismatch (Roteiros_Dados.Numero_de_vezes)"},
        {QStringLiteral("abc"), 13, "Type mismatch (Roteiros_Dados.Numero_de_vezes)"},
        {QStringLiteral(""), 13, "Type mismatch (Roteiros_Dados.Numero_de_vezes)"},
        {QStringLiteral("-1"), 6, "Overflow (Roteiros_Dados.Numero_de_vezes)"},
        {QVariant(), 94, "Invalid use of Null (Roteiros_Dados.Numero_de_vezes)"},
    };
    int id = 0;
    for (const auto& c : casos) {
        ++id;
        const QString nome = QStringLiteral("Roteiro %1").arg(id);
        add_protocol(id, nome, EXAME_BERA);
        // A valid exam comes before the bad one on purpose. As nothing may be added, the command
        // must read and check all counts before it inserts its first trace.
        add_exam(id, 1, QStringLiteral("1"), {}, EXAME_BERA, 1);
        add_exam(id, 2, c.vezes, {}, EXAME_BERA, 1);
        PromptScript script;
        QStringList combo;
        const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, nome, combo, QString(), g_ondas);
        EXPECT_TRUE(r.recusada) << nome.toStdString();
        EXPECT_TRUE(r.codigos.empty()) << nome.toStdString();
        // The whole text is compared, so the procedure, the form, the number and the column name
        // all have to be right, and only one box may appear.
        EXPECT_EQ(script.message_texts(),
                  QStringList{standard_error_text(QStringLiteral("sub__key_incluir_roteiro"),
                                                  QStringLiteral("frm__22_aquisicao"), c.numero,
                                                  QString::fromLatin1(c.descricao))})
            << nome.toStdString();
    }
    // Counted after all cases, so a trace left behind by any of them would be noticed.
    EXPECT_EQ(count(QStringLiteral("Consulta_Lista_de_exames")), 0);
    add_protocol(99, QStringLiteral("Dois"), EXAME_BERA);
    // The spaces and the zero decimal are accepted because the value is still whole: " 2.0 " is
    // read as 2.
    add_exam(99, 1, QStringLiteral(" 2.0 "), {}, EXAME_BERA, 1);
    QStringList combo;
    EXPECT_EQ(sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Dois"), combo, QString(), g_ondas).codigos.size(), 2u);
}

TEST_F(trace_roteiro, an_exam_without_its_configuration_row_ends_with_the_error_box)
{
    add_protocol(1, QStringLiteral("Quebrado"), EXAME_BERA);
    add_exam(1, 1, QStringLiteral("1"), {});
    // Configuration 999 does not exist. The count is valid, so this error appears only while the
    // exams are being added, after the first one has been written. Unlike a bad repeat count, it
    // leaves the earlier trace in place.
    exec(QStringLiteral("INSERT INTO roteiros_dados (id_roteiro, id_exame, Id_Configuracao_Exame, Numero_de_vezes) VALUES (1, 2, 999, '1')"));
    QStringList combo;
    const inclusao_roteiro r = sub__key_incluir_roteiro(1, 10, EXAME_BERA, QStringLiteral("Quebrado"), combo, QString(), g_ondas);
    EXPECT_EQ(r.codigos, std::vector<QString>{"1"}) << "the trace added before the error stays";
    // The size is asserted first because first() must not be called on an empty list.
    ASSERT_EQ(prompts_.message_texts().size(), 1);
    EXPECT_TRUE(prompts_.message_texts().first().contains(QStringLiteral("[sub__key_incluir_roteiro]")));
}

} // namespace
