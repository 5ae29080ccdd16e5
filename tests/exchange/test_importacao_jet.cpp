// Patient archives as the earlier program wrote them: a real Jet file
// (written by the tests' own Jet writer) zipped under "EX_QVR.MDB", read
// through the reader program and imported; the signal samples and EEG
// recordings (any byte, 00 included, EEGs far beyond 16 KB) arrive byte for
// byte, through the exchange functions and through the import window; a
// version 1.0 archive of Jet files imports as its SQLite twin does.
#include "arquivo_10_fixture.h"
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "common/locale_brasileiro.h"

#include "config/typ_ini.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/fonte_legada.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/importacao_pacientes_10.h"
#include "exchange/leitor_jet.h"
#include "exchange/pacientes_troca.h"
#include "platform/codec_1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace extest;

namespace {

using jetesc::coluna;
using jetesc::tabela;
using jetesc::tipo;

// `n` bytes holding every value 00-FF, in an order that puts 00 beside
// the bytes Windows-1252 leaves undefined; `sem_zero` leaves 00 out.
QByteArray amostras(int n, int passo, bool sem_zero = false)
{
    // The loop counts bytes kept, not steps, so the result holds exactly n bytes even when zeros
    // are skipped. An odd passo visits all 256 values before repeating: with 37 the bytes start 0,
    // 37, 74, and step 7 gives 259 & 0xFF = 3. An even passo would miss values, and a multiple of
    // 256 with sem_zero would never end.
    QByteArray r;
    for (int i = 0; r.size() < n; ++i) {
        const char c = char((i * passo) & 0xFF);
        if (sem_zero && c == 0)
            continue;
        r += c;
    }
    return r;
}

bool grava(const QString& caminho, const QByteArray& bytes)
{
    // True only when the file opened and the whole array was accepted. The QFile flushes and
    // closes as it goes out of scope, so the reader program started afterwards finds a complete
    // file.
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every value of every column type the writer knows, and their nulls, back
// through the reader program as written.
TEST(EscritorJet, WhatItWritesTheReaderProgramReadsBack)
{
    testsupport::TempDir dir;
    // The explicit length 10 is needed: without it fromUtf16 would stop at the embedded U+0000 and
    // keep only the first five characters.
    const QString longo_nulo = QString::fromUtf16(u"ação \0 fim", 10);
    QString longo;
    // Each piece carries its own starting offset (the first two are numbered 0 and 11), so a
    // long-value page lost, repeated or swapped would change the text and not pass as a uniform
    // filling.
    while (longo.size() < 30000)
        longo += QStringLiteral("Coração €%1 ").arg(longo.size());
    // Each column but the key is null in one of the last two rows. The second row's date is the
    // day from which Jet counts, with a time of 06:00, so its stored number is only a fraction,
    // 0.25; 1e300 is far outside the range of a single-precision number.
    const tabela t{"Valores",
                   {{"Chave", tipo::inteiro_longo},
                    {"Texto", tipo::texto},
                    {"Quando", tipo::data},
                    {"Medida", tipo::duplo},
                    {"Memo", tipo::memo}},
                   {{1, "Olá", QDate(2012, 3, 1), 0.5, "curto"},
                    {-7, longo_nulo, QDateTime(QDate(1899, 12, 30), QTime(6, 0)), -1.25, longo_nulo.repeated(100)},
                    {2, QVariant(), QVariant(), QVariant(), longo},
                    {3, "Ω—€", QDate(1980, 1, 2), 1e300, QVariant()}}};
    // The second table has a column but no rows: it must still be listed, and reading it must
    // succeed without producing anything.
    const QByteArray jet = jetesc::escreve({t, tabela{"Vazia", {{"X", tipo::inteiro_longo}}, {}}});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString arquivo = dir.file("valores.mdb");
    ASSERT_TRUE(grava(arquivo, jet));

    QString erro;
    auto fonte = exchange::abre_jet_isolado(arquivo, &erro);
    // Fatal on purpose: fonte is dereferenced from the next line on.
    ASSERT_TRUE(fonte) << erro.toStdString();
    EXPECT_EQ(fonte->tabelas(), QStringList({"Valores", "Vazia"}));
    // The column types as the library reads them from the definition page
    // (the reader program's copy keeps dates as text).
    auto direto = exchange::abre_jet(arquivo);
    ASSERT_TRUE(direto);
    QStringList tipos;
    // Name and number are joined in one string so that a mismatch shows which column has which
    // type.
    for (const auto& c : direto->colunas("Valores"))
        tipos << c.nome + "=" + QString::number(int(c.tipo));
    // These are the numeric values of the type enumeration, so reordering it breaks this check.
    // Texto and Memo share 2: the difference between text and memo is not kept in the column type.
    EXPECT_EQ(tipos, QStringList({"Chave=0", "Texto=2", "Quando=3", "Medida=1", "Memo=2"}));
    direto.reset();
    std::vector<QVariantList> lidas;
    // The rows are copied out of the callback and then checked by position, so this also requires
    // them to come in the order in which they were written.
    ASSERT_TRUE(fonte->linhas("Valores", [&](const QVariantList& l) { lidas.push_back(l); }));
    ASSERT_EQ(lidas.size(), 4u);
    // A date without a time comes back as the day alone; the next row, which has one, comes back
    // with the hour appended.
    EXPECT_EQ(lidas[0], QVariantList({1, "Olá", "2012-03-01", 0.5, "curto"}));
    EXPECT_EQ(lidas[1][0].toInt(), -7);
    EXPECT_TRUE(lidas[1][1].toString() == longo_nulo);
    EXPECT_EQ(lidas[1][2].toString(), "1899-12-30 06:00:00");
    EXPECT_EQ(lidas[1][3].toDouble(), -1.25);
    // 10 characters repeated 100 times. A memo cut at its first U+0000 would have size 5 here.
    EXPECT_EQ(lidas[1][4].toString().size(), 1000);
    EXPECT_TRUE(lidas[1][4].toString() == longo_nulo.repeated(100));
    // Columns 1 to 3 are Texto, Quando and Medida; the memo of the same row does hold a value and
    // is checked next.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(lidas[2][k].isNull()) << k;
    // Compared inside EXPECT_TRUE, so a failure does not print some 30000 characters twice.
    EXPECT_TRUE(lidas[2][4].toString() == longo);
    EXPECT_EQ(lidas[3][1].toString(), "Ω—€");
    EXPECT_EQ(lidas[3][3].toDouble(), 1e300);
    EXPECT_TRUE(lidas[3][4].isNull());
    int vazias = 0;
    EXPECT_TRUE(fonte->linhas("Vazia", [&](const QVariantList&) { ++vazias; }));
    EXPECT_EQ(vazias, 0);
}

// A zero-length text or memo is a value, as in a SQLite archive; a Null
// stays Null. The library hands both over without bytes: the reader tells
// them apart by the row's null mask.
TEST(EscritorJet, AZeroLengthTextIsAnEmptyTextAndANullStaysNull)
{
    testsupport::TempDir dir;
    // Each of the three text columns gets all three cases over the rows: a text, an empty text and
    // a Null. Outro is the last column, so the cases are also met at the end of the row.
    const tabela t{"Textos",
                   {{"Chave", tipo::inteiro_longo}, {"Texto", tipo::texto}, {"Memo", tipo::memo}, {"Outro", tipo::texto}},
                   {{1, "", "", "a"}, {2, QVariant(), QVariant(), ""}, {3, "b", "c", QVariant()}}};
    const QByteArray jet = jetesc::escreve({t});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString arquivo = dir.file("textos.mdb");
    ASSERT_TRUE(grava(arquivo, jet));
    const QString copia = dir.file("textos.sqlite");
    QString erro;
    ASSERT_TRUE(exchange::copia_jet_isolada(arquivo, copia, &erro)) << erro.toStdString();
    QStringList lidas;
    {
        // The inner block makes the query and the database handle go out of scope before
        // removeDatabase; Qt warns that the connection is still in use when either is alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "textos_jet");
        db.setDatabaseName(copia);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // quote() keeps the two cases apart: a Null becomes the word NULL and an empty text
        // becomes two apostrophes. Read directly with toString(), both would be an empty string.
        ASSERT_TRUE(q.exec("SELECT Chave, quote(Texto), quote(Memo), quote(Outro) FROM Textos ORDER BY Chave"));
        while (q.next())
            lidas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString()}
                         .join(' ');
        db.close();
    }
    QSqlDatabase::removeDatabase("textos_jet");
    EXPECT_EQ(lidas, QStringList({"1 '' '' 'a'", "2 NULL NULL ''", "3 'b' 'c' NULL"}));
}

// Compressed text starts with FF FE and spends one byte on a character below U+0100; inside it a
// 00 switches between one and two bytes per character. A character whose own low byte is 00 would
// be taken for that switch, so a text holding one is stored whole as UTF-16LE without the mark.
TEST(EscritorJet, TextsAreCompressedUnlessACharacterHasAZeroLowByte)
{
    // The literal is split in two because a hex escape takes every hex digit after it: written
    // together, FE and the letter A would be read as one number.
    EXPECT_EQ(jetesc::texto_jet4("Aé"), QByteArray("\xFF\xFE" "A\xE9", 4));
    // The euro sign is U+20AC: 00 switches to two bytes, AC 20 follows, and 00 switches back for
    // the B. With the mark and the two letters that makes 8 bytes.
    EXPECT_EQ(jetesc::texto_jet4("A€B"), QByteArray("\xFF\xFE" "A\0\xAC\x20\0B", 8));
    // U+0000 has a zero low byte, so both characters take two bytes and there is no mark: 4 bytes.
    EXPECT_EQ(jetesc::texto_jet4(QString::fromUtf16(u"A\0", 2)), QByteArray("A\0\0\0", 4));
    // U+0100 is not zero, but its low byte is, which is enough to rule out compression.
    EXPECT_EQ(jetesc::texto_jet4("Ā"), QByteArray("\0\x01", 2));
}

// One patient, one consultation, two acquired signals whose samples hold
// every byte (each on a long-value row: a trace holds at most 1000
// samples), and both EEG channels far over 16 KB, over chains of
// long-value pages (one compressed, one holding 00 and so stored in
// UTF-16LE), in a version 2.0 archive as a Jet file.
struct arquivo_jet {
    QString zip;
    // These initialisers are the expected values as well as the input, so the checks after an
    // import compare with the same object that built the archive. All the steps are odd, hence
    // each array covers every byte value its settings allow. 2000 bytes are 1000 samples of two
    // bytes, the longest trace.
    QByteArray sinal_1 = amostras(2000, 37);
    QByteArray sinal_2 = amostras(256, 1);
    QByteArray eeg_1 = amostras(43200, 13, true);
    QByteArray eeg_2 = amostras(20000, 101);
};

arquivo_jet monta_arquivo_jet(testsupport::TempDir& dir)
{
    // Writes the tables to a Jet file, zips it and returns the path together with the bytes put
    // in. The checks here are EXPECT and not ASSERT because gtest's ASSERT can only be used in a
    // function returning void.
    arquivo_jet r;
    // Guards the premise of the tests: the two ways of storing a memo are only both exercised
    // while eeg_1 has no 00 and the other arrays have one.
    EXPECT_TRUE(r.sinal_1.contains('\0') && r.sinal_2.contains('\0') && r.eeg_2.contains('\0'));
    EXPECT_FALSE(r.eeg_1.contains('\0'));
    // A memo column holds text, so each byte is turned into its Windows-1252 character and the
    // import has to turn it back. That must also work for 81, 8D, 8F, 90 and 9D, to which
    // Windows-1252 assigns no character.
    const auto texto = [](const QByteArray& b) { return QVariant(platform::from_cp1252(b)); };
    // The rows are linked by their ids: patient 10 has consultation 100, which has exam row 1000,
    // which has signals 5000 and 5001; the one analysis result belongs to 5000. Changing an id in
    // one table means changing it in those that refer to it.
    const std::vector<tabela> tabelas{
        {"paciente",
         {{"id_paciente", tipo::inteiro_longo},
          {"Nome", tipo::texto},
          {"nascimento", tipo::data},
          {"telefone", tipo::texto},
          {"Endereco", tipo::texto},
          {"id_Sexo", tipo::inteiro_longo}},
         {{10, "Ana D'Ávila", QDate(1980, 1, 2), "9999", "Rua A, 1", 2}}},
        {"Clinica",
         {{"Id_Clinica", tipo::inteiro_longo},
          {"Nome", tipo::texto},
          {"Endereco", tipo::texto},
          {"Telefone", tipo::texto}},
         {{1, "Clínica Sul", "Rua Sul", "555-1"}}},
        {"Consulta",
         {{"id_indice_consulta", tipo::inteiro_longo},
          {"id_paciente", tipo::inteiro_longo},
          {"Id_Clinica", tipo::inteiro_longo},
          {"id_consulta", tipo::inteiro_longo},
          {"Data", tipo::data},
          {"id_ultimo_tipo_exame", tipo::inteiro_longo},
          {"EEG_Sinal_aquisitado_C1", tipo::memo},
          {"EEG_Sinal_aquisitado_C2", tipo::memo}},
         {{100, 10, 1, 1, QDate(2012, 3, 1), 1, texto(r.eeg_1), texto(r.eeg_2)}}},
        {"consulta_historicos",
         {{"id_indice_consulta", tipo::inteiro_longo},
          {"Id_Tipo_Exame", tipo::inteiro_longo},
          {"diagnostico", tipo::memo},
          {"Historia_clinica", tipo::memo},
          {"Avaliacao_final", tipo::memo}},
         {{100, 1, "diag", "hist", "aval"}}},
        {"consulta_lista_de_exames",
         {{"id_indice_lista_exames", tipo::inteiro_longo},
          {"id_indice_consulta", tipo::inteiro_longo},
          {"id_exame", tipo::inteiro_longo},
          {"id_criterio_analise", tipo::inteiro_longo},
          {"Id_Tipo_Exame", tipo::inteiro_longo},
          {"Id_canal_visualizado", tipo::inteiro_longo},
          {"id_configuracao_exame", tipo::inteiro_longo}},
         {{1000, 100, 1, 3, 1, 1, 1}}},
        {"consulta_sinais_aquisitados",
         {{"id_sinais_aquisitados", tipo::inteiro_longo},
          {"id_indice_lista_exames", tipo::inteiro_longo},
          {"Id_Canal", tipo::inteiro_longo},
          {"Fundo_Escala", tipo::duplo},
          {"Sinal_Aquisitado", tipo::memo},
          {"Aquisicao_Offset", tipo::duplo},
          {"Aquisicao_Fundo_Escala", tipo::duplo},
          {"Estimulos_Gerados", tipo::inteiro_longo},
          {"Estimulos_Promediados", tipo::inteiro_longo}},
         {{5000, 1000, 1, 0.5, texto(r.sinal_1), 1.25, 2.0, 2000, 1990},
          {5001, 1000, 2, 500.0, texto(r.sinal_2), 0.0, 5.0, 2000, 1990}}},
        {"consulta_resultados_analise",
         {{"id_sinais_aquisitados", tipo::inteiro_longo},
          {"id_canal", tipo::inteiro_longo},
          {"id_resultado", tipo::inteiro_longo},
          {"Tipo_Resultado", tipo::inteiro_longo},
          {"Forma_Resultado", tipo::inteiro_longo},
          {"latencia", tipo::simples},
          {"amplitude", tipo::simples}},
         {{5000, 1, 5, 0, 0, 5.5, 0.75}}},
        configuracao_20_jet(),
    };
    const QByteArray jet = jetesc::escreve(tabelas);
    EXPECT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    r.zip = dir.file("pendrive/ex_01032012.zip");
    // The folder has to exist before the zip is written into it.
    QDir().mkpath(dir.file("pendrive"));
    EXPECT_TRUE(write_zip(r.zip, {{"EX_QVR.MDB", jet}}));
    return r;
}

// What the import stored, compared byte for byte with what was written.
void confere_importado(const arquivo_jet& r)
{
    // The apostrophe in the name shows that the import passes texts on without breaking its own
    // SQL.
    EXPECT_EQ(scalar("SELECT nome||'/'||nascimento FROM paciente").toString(), "Ana D'Ávila/1980-01-02");
    // Channel C1 of the archive is expected in the left-ear column and C2 in the right-ear one;
    // the two arrays differ in length and content, so swapped channels would be noticed.
    QSqlQuery eeg =
        testdb::run("SELECT data, str_eeg_sinal_ouvido_esquerdo, str_eeg_sinal_ouvido_direito FROM consulta");
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(eeg.next());
    EXPECT_EQ(eeg.value(0).toString(), "2012-03-01");
    const QByteArray eeg_1_gravado = eeg.value(1).toByteArray();
    const QByteArray eeg_2_gravado = eeg.value(2).toByteArray();
    // The size is compared apart from the content, so a failure tells a cut recording from an
    // altered one without printing tens of thousands of bytes.
    EXPECT_EQ(eeg_1_gravado.size(), r.eeg_1.size());
    EXPECT_TRUE(eeg_1_gravado == r.eeg_1);
    EXPECT_EQ(eeg_2_gravado.size(), r.eeg_2.size());
    EXPECT_TRUE(eeg_2_gravado == r.eeg_2);
    // One consultation was written, so a second row would be a duplicate.
    EXPECT_FALSE(eeg.next());

    // Ordered by id so that index 0 below is the signal written first, of channel 1, and index 1
    // that of channel 2.
    QSqlQuery s = testdb::run("SELECT Id_Canal, Str_Sinal_Aquisitado, Str_Fundo_Escala_Sinal_Aquisitado FROM "
                              "Consulta_Sinais_aquisitados ORDER BY Id_Sinais_Aquisitados");
    QList<QByteArray> sinais;
    QStringList escalas;
    while (s.next()) {
        sinais << s.value(1).toByteArray();
        escalas << s.value(0).toString() + ":" + s.value(2).toString();
    }
    // Fatal, because the lines below index the list.
    ASSERT_EQ(sinais.size(), 2);
    EXPECT_EQ(sinais[0].size(), r.sinal_1.size());
    EXPECT_TRUE(sinais[0] == r.sinal_1);
    EXPECT_EQ(sinais[1].size(), r.sinal_2.size());
    EXPECT_TRUE(sinais[1] == r.sinal_2);
    // The rows written carry Fundo_Escala 0.5 for channel 1 and 500.0 for channel 2, and the
    // stored label is 500nV for both.
    EXPECT_EQ(escalas, QStringList({"1:500nV", "2:500nV"}));
    // The inner query fixes the order in which the offsets are joined. SQLite writes a real zero
    // as 0.0, so a zero stored as an integer or as a text would show as something else.
    EXPECT_EQ(scalar("SELECT group_concat(Sng_Offset_Sinal, ';') FROM (SELECT Sng_Offset_Sinal FROM "
                     "Consulta_Sinais_aquisitados ORDER BY Id_Sinais_Aquisitados)")
                  .toString(),
              "1.25;0.0");
    // The archive has a single amplitude per result, and the import fills both amplitude columns
    // with it. 5.5 and 0.75 are exact in binary, so they survive the archive's single-precision
    // columns and can be compared for equality.
    QSqlQuery analise = testdb::run("SELECT Latencia, Amplitude_resultante, Amplitude_pico FROM Consulta_Resultados_analise");
    ASSERT_TRUE(analise.next());
    EXPECT_EQ(analise.value(0).toDouble(), 5.5);
    EXPECT_EQ(analise.value(1).toDouble(), 0.75);
    EXPECT_EQ(analise.value(2).toDouble(), 0.75);
    // Rows would be joined by a comma, so the text also shows that there is just one.
    EXPECT_EQ(scalar("SELECT group_concat(Diagnostico||Historia_Clinica||Avaliacao_Final) FROM Consulta_Historicos")
                  .toString(),
              "diaghistaval");
    EXPECT_EQ(count("Consulta_Resultados_analise"), 1);
}

class ImportacaoJet : public ExchangeDb {
protected:
    // The work folder in the first installation. The same path goes to the opening and to the
    // import.
    QString pasta() const { return exchange::caminho_pasta(origem, "\\IMPORT_101010"); }
};

TEST_F(ImportacaoJet, APatientArchiveFromAJetFileArrivesByteForByte)
{
    const arquivo_jet r = monta_arquivo_jet(dir);
    const QString& zip = r.zip;
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    // The listing must have succeeded before the patients are indexed and handed on; the messages
    // the window code would have shown explain a failure.
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado) << script.message_texts().join('\n').toStdString();
    ASSERT_EQ(a.pacientes.size(), 1u);
    EXPECT_EQ(a.pacientes[0].nome, "Ana D'Ávila");
    // The import takes both the database path and the patient list from the result of the opening,
    // so the two calls cannot be swapped.
    EXPECT_EQ(exchange::fun__importar(pasta(), a.arquivo_banco, a.pacientes), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();

    confere_importado(r);
}

// Under the clinics' locale (decimal comma) the reader program and the
// import read every number as they do in the C locale: the archive
// imported both ways leaves the same database.
TEST_F(ImportacaoJet, UnderTheClinicsLocaleEveryNumberArrivesAsInTheCLocale)
{
    // Built once, before the locale changes, so both imports read the very same zip.
    const arquivo_jet r = monta_arquivo_jet(dir);
    // An ASSERT inside the lambda ends only the lambda; the ASSERT_NO_FATAL_FAILURE around each
    // call is what stops the test.
    const auto importa = [&](const QString& pasta) {
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(r.zip, pasta);
        ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado) << script.message_texts().join('\n').toStdString();
        EXPECT_EQ(exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes), exchange::kImportacaoConcluida);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(importa(pasta()));
    // Taken before instala(destino), which gives the second import an installation without this
    // patient in it.
    const QString em_c = dump_main();

    // In force until the end of the test. A conversion that follows the locale would expect a
    // comma and read 1.25 as 1, which the comparison of the two dumps would show.
    testsupport::LocaleBrasileiro br;
    ASSERT_TRUE(br.ativo()) << br.erro();
    ASSERT_NO_FATAL_FAILURE(instala(destino));
    ASSERT_NO_FATAL_FAILURE(importa(exchange::caminho_pasta(destino, "\\IMPORT_101010")));
    EXPECT_TRUE(dump_main() == em_c) << "imported under pt_BR.UTF-8 otherwise than in the C locale";
    confere_importado(r);
}

// The same archive as the operator meets it: opened and imported in the
// patient import window.
class JanelaImportacaoJet : public ExchangeDb {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so the installation is only made if it is called
        // here.
        ExchangeDb::SetUp();
        ajustes_da_janela();
    }
};

TEST_F(JanelaImportacaoJet, TheImportWindowBringsTheJetArchiveByteForByte)
{
    const arquivo_jet r = monta_arquivo_jet(dir);
    // The global outlives a test, so it is emptied lest a name left by an earlier one satisfy the
    // check at the end.
    g_str_paciente_importado.clear();
    frm__22_cadastro_paciente_importar w;
    w.show();
    // The answer is queued before the click because the file is asked for while the click is being
    // handled.
    script.answer_file(r.zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 1);
    EXPECT_EQ(w.lvw__importacao_paciente->topLevelItem(0)->text(0), "Ana D'Ávila");
    QTreeWidget* lista = w.lvw__importacao_paciente;
    const QRect linha = lista->visualItemRect(lista->topLevelItem(0));
    // visualItemRect gives viewport coordinates, hence the click on the viewport. It lands 8
    // pixels from the left edge of the row, on its tick box.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(linha.left() + 8, linha.center().y()));
    ASSERT_TRUE(w.cmd__importar->isEnabled());
    // Forgets what the opening left in the script, so that the next check sees only messages of
    // the import.
    script.clear();
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(w.pgb__zip->value(), w.pgb__zip->maximum());
    EXPECT_EQ(g_str_paciente_importado, "Ana D'Ávila");
    confere_importado(r);
}

// A version 1.0 archive (a Jet database per patient and per consultation)
// built twice from the same rows: as Jet files, and as the SQLite files
// the 1.0 tests use. Both imports leave the same database, and the
// samples (every byte, 00 included), the coded configurations (which hold
// 00) and the EEG channels (over 16 KB) arrive as written.
class ImportacaoJet10 : public ExchangeDb {
protected:
    static QVariant data(const QVariant& iso)
    {
        // The 1.0 fixtures keep dates as ISO text, while the Jet column is a real date and needs a
        // QDate. A null stays null and is not turned into an invalid date.
        return iso.isNull() ? QVariant() : QVariant(QDate::fromString(iso.toString(), Qt::ISODate));
    }

    static QByteArray jet_lista(const std::vector<std::pair<int, QString>>& lista)
    {
        // The patient list of the archive; it goes into the zip as PEEXLISPAC.MDB.
        tabela t{"Lista de pacientes",
                 {{"Código do Paciente", tipo::inteiro_longo}, {"Nome do Paciente", tipo::texto}},
                 {}};
        for (const auto& [codigo, nome] : lista)
            t.linhas.push_back({codigo, nome});
        return jetesc::escreve({t});
    }
    static QByteArray jet_paciente(const arq10::paciente& p)
    {
        // One database per patient with a single row, built from the same struct that feeds the
        // SQLite twin.
        return jetesc::escreve({{"Dados gerais do paciente",
                                 {{"Nome", tipo::texto},
                                  {"sexo", tipo::inteiro_longo},
                                  {"nascimento", tipo::data},
                                  {"Paciente Endereço", tipo::texto},
                                  {"Paciente Telefone", tipo::texto}},
                                 {{p.nome, p.sexo, data(p.nascimento), p.endereco, p.telefone}}}});
    }
    static QByteArray jet_consulta(const arq10::consulta& c)
    {
        // The order of the tables matters: the loops below add the exams, signals and results to
        // t[1], t[2] and t[3] by position. The first and the last table have their only row
        // already here.
        std::vector<tabela> t{
            {"Dados gerais da consulta",
             {{"DATA", tipo::data}, {"Último Exame Selecionado", tipo::texto}, {"História Clínica", tipo::memo},
              {"Avaliação Final", tipo::memo}},
             {{data(c.data), c.ultimo, c.historia, c.avaliacao}}},
            {"Lista de exames",
             {{"Código do Exame", tipo::inteiro_longo}, {"Número de Canais", tipo::inteiro_longo},
              {"Configuração do Amplificador", tipo::texto}, {"Configuração do Exame", tipo::texto},
              {"Configuração do Tom", tipo::texto}},
             {}},
            {"Sinais aquisitados",
             {{"Código do Exame", tipo::inteiro_longo}, {"Código do Canal", tipo::inteiro_longo},
              {"Sinal Aquisitado", tipo::memo}, {"Fundo de Escala", tipo::simples},
              {"Fundo de Escala Selecionado", tipo::duplo}, {"offset", tipo::simples},
              {"Número de Estímulos Gerados", tipo::inteiro_longo},
              {"Número de Estímulos Promediados", tipo::inteiro_longo}},
             {}},
            {"Resultados da análise",
             {{"Código do Exame", tipo::inteiro_longo}, {"Código do Canal", tipo::inteiro_longo},
              {"Código do Resultado", tipo::inteiro_longo}, {"Tipo do Resultado", tipo::inteiro_longo},
              {"Forma do Resultado", tipo::inteiro_longo}, {"Latência", tipo::simples}, {"Amplitude", tipo::simples}},
             {}},
            {"Sinais aquisitados EEG",
             {{"Sinal aquisitado EEG C1", tipo::memo}, {"Sinal aquisitado EEG C2", tipo::memo}},
             {{arq10::texto(c.eeg1), arq10::texto(c.eeg2)}}}};
        // The three configurations are coded bytes that may include 00, so they pass through
        // arq10::texto like the samples do.
        for (const arq10::exame& e : c.exames)
            t[1].linhas.push_back(
                {e.codigo, e.canais, arq10::texto(e.amplificador), arq10::texto(e.texto), arq10::texto(e.tom)});
        for (const arq10::sinal& x : c.sinais)
            t[2].linhas.push_back({x.exame, x.canal, arq10::texto(x.amostras), x.fundo, x.fundo_selecionado, x.offset,
                                   x.gerados, x.promediados});
        for (const arq10::resultado& r : c.resultados)
            t[3].linhas.push_back({r.exame, r.canal, r.codigo, r.tipo, r.forma, r.latencia, r.amplitude});
        return jetesc::escreve(t);
    }

    // Opens the archive and imports every patient of it; what the import
    // returned.
    int32_t importa(const QString& zip, const QString& pasta)
    {
        // Opening lists the patients; the import is given the zip again and not only the folder,
        // because the patients' own databases are unpacked while it runs.
        const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta);
        EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::listado) << script.message_texts().join('\n').toStdString();
        return exchange::fun__importar_10(zip, pasta, a.pacientes);
    }
};

TEST_F(ImportacaoJet10, AVersion10ArchiveOfJetFilesArrivesAsItsSqliteTwinAndByteForByte)
{
    arq10::paciente p;
    p.codigo = 7;
    p.nome = "Zeca D'Ávila";
    p.sexo = 1;
    arq10::consulta c;
    // The name is made of the patient's code in five digits, 00007, and the number of the
    // consultation, 001.
    c.arquivo = "PEC00007001.MDB";
    // One exam has no tone configuration and the other has one, so the Null and the coded text are
    // both compared with the twin.
    c.exames = {{4, 3, arq10::codigos({9, 12, 0, 1, 15, 8, 1, 0}), arq10::texto_exame(), QVariant()},
                {5, 1, arq10::codigos({10, 10, 2, 2, 13, 13, 0, 0}), arq10::texto_exame({{5, 'o'}}),
                 arq10::codigos({0, 0, 0, 0, 0, 4, 0, 0xe8, 0x03})}};
    // Three signals over two exams. Channel 1 occurs in both, so a signal is only identified by
    // exam and channel together.
    c.sinais = {{4, 1, amostras(2000, 37), 2.5, 0.5}, {4, 2, amostras(256, 1), 10, 500},
                {5, 1, amostras(1502, 11), 1, 5}};
    c.resultados = {{4, 1, 3, 1, 0, 4.5, 0.75}};
    // jet_consulta writes its EEG table without looking at this flag; it is set for the builder of
    // the twin, as both archives must hold the same rows.
    c.tabela_eeg = true;
    c.eeg1 = amostras(43200, 13, true);
    c.eeg2 = amostras(20000, 101);
    const std::vector<std::pair<int, QString>> lista{{7, p.nome}};
    // Makes sure that the coded configurations really put a 00 into a memo.
    ASSERT_TRUE(arq10::texto_exame().contains('\0'));

    // The SQLite twin into the first installation.
    const QString zip_sqlite = dir.file("sqlite/arquivo 10.zip");
    QDir().mkpath(dir.file("sqlite"));
    ASSERT_NO_FATAL_FAILURE(arq10::monta_arquivo(dir.file("fontes"), zip_sqlite, lista, {p}, {c}));
    ASSERT_EQ(importa(zip_sqlite, exchange::caminho_pasta(origem, "\\IMPORT_101010")), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    // The reference for both Jet imports, taken while the first installation is still the one in
    // use.
    const QString esperado = dump_main();

    // The Jet archive into the second.
    const QByteArray lista_jet = jet_lista(lista);
    ASSERT_FALSE(lista_jet.isEmpty()) << "the public Jet fixture is missing";
    const QString zip_jet = dir.file("jet/arquivo 10.zip");
    QDir().mkpath(dir.file("jet"));
    // Two entries hold plain words instead of a database: an import that tried to open either
    // would fail.
    ASSERT_TRUE(write_zip(zip_jet, {{"PEEXLISPAC.MDB", lista_jet},
                                    {"PEEXLISCON.MDB", "not read"},
                                    {"PEPACIENTE.MDB", "not read"},
                                    {"PEP00007.MDB", jet_paciente(p)},
                                    {"PEC00007001.MDB", jet_consulta(c)}}));
    ASSERT_NO_FATAL_FAILURE(instala(destino));
    ASSERT_EQ(importa(zip_jet, exchange::caminho_pasta(destino, "\\IMPORT_101010")), exchange::kImportacaoConcluida);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_TRUE(dump_main() == esperado) << "the Jet archive imported otherwise than its SQLite twin";
    // The filter leaves out rows where both values are zero, so only the single result written
    // above remains.
    EXPECT_EQ(scalar("SELECT group_concat(Latencia||'/'||Amplitude_resultante) FROM Consulta_Resultados_analise "
                     "WHERE Latencia<>0 OR Amplitude_resultante<>0")
                  .toString(),
              "4.5/0.75");

    // The Jet archive again, into a third installation, under the clinics'
    // locale: the same database once more.
    {
        // The block limits the locale to the third import and its comparison; the checks after it
        // run in the former locale again.
        testsupport::LocaleBrasileiro br;
        ASSERT_TRUE(br.ativo()) << br.erro();
        const QString terceira = dir.file("terceira");
        // The folder is new and has to exist before an installation is put in it.
        ASSERT_TRUE(QDir().mkpath(terceira));
        ASSERT_NO_FATAL_FAILURE(instala(terceira));
        ASSERT_EQ(importa(zip_jet, exchange::caminho_pasta(terceira, "\\IMPORT_101010")),
                  exchange::kImportacaoConcluida);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        EXPECT_TRUE(dump_main() == esperado) << "the Jet archive imported under pt_BR.UTF-8 otherwise";
    }

    // Read from the last installation, but the equal dumps make it hold for all three. The test
    // sets no birth date, so 1970-05-06 is the fixture's own default.
    EXPECT_EQ(scalar("SELECT nome||'/'||nascimento FROM paciente").toString(), "Zeca D'Ávila/1970-05-06");
    QSqlQuery eeg = testdb::run("SELECT str_eeg_sinal_ouvido_esquerdo, str_eeg_sinal_ouvido_direito FROM consulta");
    ASSERT_TRUE(eeg.next());
    EXPECT_EQ(eeg.value(0).toByteArray().size(), c.eeg1.size());
    EXPECT_TRUE(eeg.value(0).toByteArray() == c.eeg1);
    EXPECT_EQ(eeg.value(1).toByteArray().size(), c.eeg2.size());
    EXPECT_TRUE(eeg.value(1).toByteArray() == c.eeg2);
    // Each signal found by its exam and channel.
    QSqlQuery s = testdb::run("SELECT l.Id_Exame, s.Id_Canal, s.Str_Sinal_Aquisitado FROM "
                              "Consulta_Sinais_aquisitados s JOIN Consulta_Lista_de_exames l "
                              "ON l.Id_indice_lista_exames = s.Id_indice_lista_exames");
    // Counts the matches, because the loop alone would pass on an empty result. Rows without a
    // counterpart in c.sinais are passed over.
    int achados = 0;
    while (s.next()) {
        const QByteArray gravado = s.value(2).toByteArray();
        for (const arq10::sinal& x : c.sinais) {
            if (x.exame != s.value(0).toInt() || x.canal.toInt() != s.value(1).toInt())
                continue;
            ++achados;
            EXPECT_EQ(gravado.size(), x.amostras.size()) << x.exame << "/" << x.canal.toInt();
            EXPECT_TRUE(gravado == x.amostras) << x.exame << "/" << x.canal.toInt();
        }
    }
    // The pairs 4/1, 4/2 and 5/1, each found once.
    EXPECT_EQ(achados, 3);
}

} // namespace
