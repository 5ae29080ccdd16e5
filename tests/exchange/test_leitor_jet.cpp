// Jet files read whole (texts and memos from their stored bytes) and safely
// (through the reader program, with limits), the copy that replaces an
// earlier one, the extraction's caps and room, and archive databases opened
// as untrusted.
#include "exchange_fixture.h"
#include "jet_escritor.h"
#include "jet_remendado.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/fonte_legada.h"
#include "exchange/leitor_jet.h"
#include "exchange/pacientes_troca.h"
#include "exchange/roteiros_troca.h"
#include "platform/string_table.h"

#include <QDir>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <map>

using namespace extest;

namespace {

// Rows are keyed by the first column, so a repeated id would overwrite its earlier row and show up
// as a smaller map. A failed read is only noted by EXPECT_TRUE; the rows already delivered are
// still returned.
std::map<int, QVariantList> linhas_por_id(exchange::fonte_legada& fonte)
{
    std::map<int, QVariantList> r;
    EXPECT_TRUE(fonte.linhas("DateTest", [&](const QVariantList& l) { r[l[0].toInt()] = l; }));
    return r;
}

// Reads the SQLite copy into the same shape linhas_por_id gives for the Jet file, so that
// confere_textos can judge both.
std::map<int, QVariantList> linhas_sqlite(const QString& arquivo)
{
    std::map<int, QVariantList> r;
    {
        // The connection and its query live in this inner scope because removeDatabase must run
        // after every handle on the connection is gone; otherwise Qt warns that it is still in
        // use.
        QSqlDatabase db = open_file(arquivo, "leitura_copia");
        QSqlQuery q(db);
        // The columns are named in the order confere_textos indexes: 4 is LongTextCol (the memo)
        // and 5 is ShortTextCol. SELECT * would tie the checks to the order of the copy's columns.
        EXPECT_TRUE(q.exec("SELECT IDCol, DateTimeCol, DateCol, TimeCol, LongTextCol, ShortTextCol FROM DateTest"));
        while (q.next())
            r[q.value(0).toInt()] = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    }
    QSqlDatabase::removeDatabase("leitura_copia");
    return r;
}

// Shared by the direct reading, the isolated copy and the replaced copy, so all three are held to
// the same text. Keys are row ids; the expected long values come from the fixture that wrote them.
void confere_textos(const std::map<int, QVariantList>& linhas, const jetfix::textos_longos& t)
{
    // ASSERT leaves only this helper, not the calling test. It stops a short result before the
    // at() calls below, which throw for an id that is absent.
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas.at(1)[4].toString(), "Hello");
    EXPECT_EQ(linhas.at(1)[5].toString(), "Hello");
    EXPECT_EQ(linhas.at(6)[4].toString(), "New line\r\nin field");
    const QString texto_3 = linhas.at(3)[5].toString();
    // The length is checked on its own because a text cut at an embedded null would be shorter
    // than 8. The comparison after it covers the content.
    EXPECT_EQ(texto_3.size(), 8);
    EXPECT_TRUE(texto_3 == t.texto_3) << texto_3.toStdString();
    const QString memo_3 = linhas.at(3)[4].toString();
    // Sizes are compared first, so a truncated memo is reported as two numbers, while the
    // EXPECT_TRUE on the content keeps kilobytes of text out of the failure output.
    EXPECT_EQ(memo_3.size(), t.memo_3.size());
    EXPECT_TRUE(memo_3 == t.memo_3);
    const QString memo_4 = linhas.at(4)[4].toString();
    EXPECT_EQ(memo_4.size(), t.memo_4.size());
    EXPECT_TRUE(memo_4 == t.memo_4);
    EXPECT_TRUE(linhas.at(5)[4].toString() == t.memo_5);
    // The rows whose memo moved keep their other texts.
    EXPECT_EQ(linhas.at(4)[5].toString(), "Pre-1000 years");
    EXPECT_EQ(linhas.at(5)[5].toString(), "Escaped new line \\r\\n in field");
}

TEST(TextoJet, StoredBytesBecomeEveryCharacter)
{
    // FF FE at the start marks compressed text: one byte per character until a zero byte switches
    // to two-byte units, and another zero switches back. In comprimido_com_trecho, "ab" is
    // followed by 0, then AC 20 (U+20AC, €) and A9 03 (U+03A9, Ω), then 0 and "cd". Without the
    // mark the bytes are plain UTF-16, low byte first, and an odd last byte is dropped.
    struct caso {
        const char* nome;
        // Lengths are given explicitly because the bytes contain zeros, which would end a plain C
        // string. Where a hex escape is followed by "ab" the literal is split, or the escape would
        // take in those letters as digits.
        QByteArray bytes;
        // When true, each byte is one Windows-1252 character: 0x80 becomes € and a zero byte
        // remains a character instead of switching modes.
        bool jet3;
        QString texto;
    } casos[] = {
        {"utf16", QByteArray("P\0\0\0A\0", 6), false, QString::fromUtf16(u"P\0A", 3)},
        {"comprimido", QByteArray("\xFF\xFEHello", 7), false, "Hello"},
        {"comprimido_latin1", QByteArray("\xFF\xFE\xE7\xE3o", 5), false, "ção"},
        {"comprimido_com_trecho", QByteArray("\xFF\xFE" "ab\0\xAC\x20\xA9\x03\0cd", 12), false, "ab€Ωcd"},
        {"acentos_utf16", QByteArray("\xE7\0\xAC\x20", 4), false, "ç€"},
        {"impar_descartado", QByteArray("A\0B", 3), false, "A"},
        {"jet3_1252", QByteArray("a\x80\xE7\0b", 5), true, QString::fromUtf16(u"a€ç\0b", 5)},
        {"vazio", QByteArray(), false, QString()},
    };
    for (const caso& c : casos)
        EXPECT_TRUE(exchange::texto_jet(c.bytes, c.jet3) == c.texto) << c.nome;
}

TEST(FonteJet, TextsAndMemosComeWholeWithTheirNullsAndPastSixteenKilobytes)
{
    // The fixture returns an empty file when it cannot be built, and the assertion below ends the
    // test there instead of blaming the reader.
    const jetfix::textos_longos t = jetfix::com_textos_longos();
    ASSERT_FALSE(t.jet.isEmpty());
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("longos.mdb"), t.jet));
    // This path reads inside the test process, without the reader program, so a failure here
    // points at the decoding and not at the isolation around it.
    auto fonte = exchange::abre_jet(dir.file("longos.mdb"));
    ASSERT_NE(fonte, nullptr);
    confere_textos(linhas_por_id(*fonte), t);
}

TEST(FonteJet, AMemoChainThatLoopsOrPointsOutsideTheFileFailsTheTable)
{
    const jetfix::textos_longos t = jetfix::com_textos_longos();
    ASSERT_FALSE(t.jet.isEmpty());
    // Offset of row 3's memo header: the stored length is in its first four bytes and the pointer
    // to the chain's first page in the next four. A pointer's low byte is the row and its upper
    // three bytes are the page.
    const qint64 memo = jetfix::campo(t.jet, 3, 0).first;
    ASSERT_GT(memo, 0);
    const qint64 ultima = t.jet.size() / jetfix::kPagina - 1;
    // Row 3's chain: its first page's pointer back to itself; a page past
    // the end; a length past the chain.
    const qint64 primeira = 67;
    // Numbers are little-endian. In laco, 00 43 00 00 is row 0 of page 0x43 = 67, the very page
    // that holds the pointer. In fora, 00 00 10 00 is page 0x1000 = 4096. In curta, FF FF 01 00
    // claims 131071 bytes, more than the chain holds. The last case points at page 2, which is not
    // a page of long values.
    struct caso {
        const char* nome;
        std::vector<jetfix::troca> trocas;
    } casos[] = {
        {"laco", {{primeira * jetfix::kPagina + jetfix::kPagina - 3004, QByteArray("\x00\x43\x00\x00", 4)}}},
        {"fora", {{memo + 4, QByteArray("\x00\x00\x10\x00", 4)}}},
        {"curta", {{memo, QByteArray("\xFF\xFF\x01\x00", 4)}}},
        {"pagina_de_indice", {{memo + 4, QByteArray("\x00\x02\x00\x00", 4)}}},
    };
    // Page 67 has to exist in the fixture, or the laco patch would fall outside the file and the
    // case would test nothing.
    ASSERT_GT(ultima, primeira);
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::write_file(dir.file("x.mdb"), jetfix::aplica(t.jet, c.trocas)));
        auto fonte = exchange::abre_jet(dir.file("x.mdb"));
        // Opening still succeeds, since only row data is damaged. The failure has to come from
        // reading the table.
        ASSERT_NE(fonte, nullptr);
        // The verdict is the return value: a damaged memo fails the whole table instead of passing
        // as a shorter text. Rows handed over before the failure are ignored here.
        EXPECT_FALSE(fonte->linhas("DateTest", [](const QVariantList&) {}));
    }
}

TEST(LeitorJet, TheReaderProgramCopiesEveryCharacter)
{
    const jetfix::textos_longos t = jetfix::com_textos_longos();
    ASSERT_FALSE(t.jet.isEmpty());
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("longos.mdb"), t.jet));
    QString erro;
    ASSERT_TRUE(exchange::copia_jet_isolada(dir.file("longos.mdb"), dir.file("copia.sqlite"), &erro))
        << erro.toStdString();
    confere_textos(linhas_sqlite(dir.file("copia.sqlite")), t);
    // Patient data stays the owner's.
    const QFileDevice::Permissions modo = QFileInfo(dir.file("copia.sqlite")).permissions();
    // Group and others may have neither read nor write access, whatever umask the test runs under.
    EXPECT_TRUE(modo.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(modo & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther));
    // Comparing the full listing, hidden entries included, also shows that no temporary or journal
    // file stays beside the copy. The names are in QDir's default order, by name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"copia.sqlite", "longos.mdb"}));
}

TEST(LeitorJet, LimitsThatCannotBeMetRefuseAndLeaveNothing)
{
    const QByteArray jet = jetfix::original();
    ASSERT_FALSE(jet.isEmpty());
    struct caso {
        const char* nome;
        // The values are seconds, memory and output size. Each case starves one and leaves the
        // others roomy: memoria allows 8 MiB of memory with 64 MiB of output, and saida allows 768
        // MiB of memory but only 4096 bytes of output.
        exchange::limites_leitor_jet limites;
    } casos[] = {
        {"memoria", {10, quint64(8) << 20, quint64(64) << 20}},
        {"saida", {10, quint64(768) << 20, 4096}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::write_file(dir.file("a.mdb"), jet));
        QString erro;
        EXPECT_FALSE(exchange::copia_jet_isolada(dir.file("a.mdb"), dir.file("a.sqlite"), &erro, c.limites));
        // A refusal has to carry a reason, because callers show it to the user.
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"a.mdb"});
    }
    // The same file within the program's own limits.
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::write_file(dir.file("a.mdb"), jet));
    EXPECT_TRUE(exchange::copia_jet_isolada(dir.file("a.mdb"), dir.file("a.sqlite")));
    // The default limits follow the file's size: for this small file at most 5 seconds, and an
    // output allowance of at least eight times its bytes, since a SQLite copy can be larger than
    // its source.
    const exchange::limites_leitor_jet l = exchange::limites_para(jet.size());
    EXPECT_LE(l.segundos, 5);
    EXPECT_GE(l.saida, quint64(8) * quint64(jet.size()));
}

TEST(LeitorJet, ASecondReadingOfTheSameEntryReplacesTheFirstCopy)
{
    const jetfix::textos_longos t = jetfix::com_textos_longos();
    ASSERT_FALSE(t.jet.isEmpty());
    testsupport::TempDir dir;
    const QString extraido = dir.file("PEP00007.MDB");
    ASSERT_TRUE(testsupport::write_file(extraido, jetfix::original()));
    const QString primeira = exchange::banco_legivel(extraido);
    // The copy's name is derived from the extracted file's name alone, so a second reading of the
    // same entry lands on the same path.
    ASSERT_EQ(primeira, extraido + ".sqlite");
    // The entry extracted again (here with other contents) is read again.
    ASSERT_TRUE(testsupport::write_file(extraido, t.jet));
    // The path would be equal even if the old copy had been kept, so only the rows checked next
    // prove that it was replaced.
    EXPECT_EQ(exchange::banco_legivel(extraido), primeira);
    confere_textos(linhas_sqlite(primeira), t);
}

class ArquivoDanificado : public ExchangeDb {};

// A property block as the catalogue keeps one for a table: the names
// record, then one block of properties.
QByteArray bloco_propriedades()
{
    // Writes the low byte first. le32 builds on it by writing the low half before the high half.
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); };
    const auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    QByteArray nomes;
    // Each name is preceded by its length in bytes, two per character: "Build" gives 10 and takes
    // 12 bytes in all. The five names together take 104.
    for (const char* n : {"AccessVersion", "Build", "Description", "Orientation", "ProjVer"})
        nomes += le16(int(qstrlen(n)) * 2) + jetfix::ucs2(QString::fromLatin1(n));
    // One property (name 2, "Description", a text of 4 bytes) in an unnamed block.
    const QByteArray valor = le16(12) + char(0) + char(10) + le16(2) + le16(4) + QByteArray("ficha", 4);
    // A length field counts itself and the two bytes after it, hence the 6. The property is
    // 2+1+1+2+2+4 = 12 bytes, the number it also stores first, so this block records 18 and is 18
    // bytes long.
    const QByteArray bloco = le32(6 + valor.size()) + le16(0) + valor;
    // The same rule gives 6+104 = 110 for the names record and 6+18 = 24 for the properties. The
    // damage cases overwrite the field right after the four-byte KKD mark, which is the names
    // record's length.
    return QByteArray("KKD\0", 4) + le32(6 + nomes.size()) + le16(0x80) + nomes + le32(6 + bloco.size()) + le16(0) +
           bloco;
}

// Archives as the earlier program wrote them, from the tests' Jet writer:
// a 2.0 patient archive, a 1.0 patient list and a protocol archive. Each
// file's first table (pages 4 and 5) is the one its window lists, carries
// a property block in the catalogue and, beside it, a memo on a long-value
// page; kMemo is that memo's stored length.
constexpr int kMemo = 1234;

QByteArray jet_pacientes_20()
{
    using jetesc::tipo;
    // 1232 one-byte letters plus the two-byte mark of compressed text make the 1234 stored bytes
    // that posicao_memo searches for.
    const QString memo(kMemo - 2, QLatin1Char('m'));
    // The ids form one chain that the import has to follow: patient 10, consultation 100, exam
    // entry 1000, signal 5000 and its single result. Breaking a link would change what the import
    // check counts at the end. The paciente table has to stay first, because the property block
    // goes to the first table.
    std::vector<jetesc::tabela> t{
        {"paciente",
         {{"id_paciente", tipo::inteiro_longo}, {"Nome", tipo::texto}, {"nascimento", tipo::data},
          {"telefone", tipo::texto}, {"Endereco", tipo::texto}, {"id_Sexo", tipo::inteiro_longo}},
         {{10, "Ana D'Ávila", QDate(1980, 1, 2), "9999", "Rua A, 1", 2}}},
        {"Clinica",
         {{"Id_Clinica", tipo::inteiro_longo}, {"Nome", tipo::texto}, {"Endereco", tipo::texto},
          {"Telefone", tipo::texto}},
         {{1, "Clínica Sul", "Rua Sul", "555-1"}}},
        {"Consulta",
         {{"id_indice_consulta", tipo::inteiro_longo}, {"id_paciente", tipo::inteiro_longo},
          {"Id_Clinica", tipo::inteiro_longo}, {"id_consulta", tipo::inteiro_longo}, {"Data", tipo::data},
          {"id_ultimo_tipo_exame", tipo::inteiro_longo}, {"EEG_Sinal_aquisitado_C1", tipo::memo},
          {"EEG_Sinal_aquisitado_C2", tipo::memo}},
         {{100, 10, 1, 1, QDate(2012, 3, 1), 1, memo, QVariant()}}},
        {"consulta_historicos",
         {{"id_indice_consulta", tipo::inteiro_longo}, {"Id_Tipo_Exame", tipo::inteiro_longo},
          {"diagnostico", tipo::memo}, {"Historia_clinica", tipo::memo}, {"Avaliacao_final", tipo::memo}},
         {{100, 1, "diag", "hist", "aval"}}},
        {"consulta_lista_de_exames",
         {{"id_indice_lista_exames", tipo::inteiro_longo}, {"id_indice_consulta", tipo::inteiro_longo},
          {"id_exame", tipo::inteiro_longo}, {"id_criterio_analise", tipo::inteiro_longo},
          {"Id_Tipo_Exame", tipo::inteiro_longo}, {"Id_canal_visualizado", tipo::inteiro_longo},
          {"id_configuracao_exame", tipo::inteiro_longo}},
         {{1000, 100, 1, 3, 1, 1, 1}}},
        {"consulta_sinais_aquisitados",
         {{"id_sinais_aquisitados", tipo::inteiro_longo}, {"id_indice_lista_exames", tipo::inteiro_longo},
          {"Id_Canal", tipo::inteiro_longo}, {"Fundo_Escala", tipo::duplo}, {"Sinal_Aquisitado", tipo::memo},
          {"Aquisicao_Offset", tipo::duplo}, {"Aquisicao_Fundo_Escala", tipo::duplo},
          {"Estimulos_Gerados", tipo::inteiro_longo}, {"Estimulos_Promediados", tipo::inteiro_longo}},
         {{5000, 1000, 1, 0.5, "\x01\x02\x03\x04", 1.25, 2.0, 2000, 1990}}},
        {"consulta_resultados_analise",
         {{"id_sinais_aquisitados", tipo::inteiro_longo}, {"id_canal", tipo::inteiro_longo},
          {"id_resultado", tipo::inteiro_longo}, {"Tipo_Resultado", tipo::inteiro_longo},
          {"Forma_Resultado", tipo::inteiro_longo}, {"latencia", tipo::duplo}, {"amplitude", tipo::duplo}},
         {{5000, 1, 5, 0, 0, 5.5, 0.75}}},
        configuracao_20_jet(),
    };
    return jetesc::escreve(t, {bloco_propriedades()});
}

// Patient 7 is the one whose entries, PEP00007.MDB and PEC00007A.MDB, the test places beside this
// list in the archive.
QByteArray jet_lista_10()
{
    using jetesc::tipo;
    return jetesc::escreve({{"Lista de pacientes",
                             {{"Código do Paciente", tipo::inteiro_longo},
                              {"Nome do Paciente", tipo::texto},
                              {"Observação", tipo::memo}},
                             {{7, "Bruno", QString(kMemo - 2, QLatin1Char('o'))}}}},
                           {bloco_propriedades()});
}

// The name "Triagem" is what the intact case expects to see listed, and the memo has the length
// shared by all three builders.
QByteArray jet_roteiros()
{
    using jetesc::tipo;
    return jetesc::escreve({{"roteiros",
                             {{"id_roteiro", tipo::inteiro_longo},
                              {"Nome", tipo::texto},
                              {"id_tipo_exame", tipo::inteiro_longo},
                              {"Observacao", tipo::memo}},
                             {{3, "Triagem", 1, QString(kMemo - 2, QLatin1Char('r'))}}}},
                           {bloco_propriedades()});
}

// Offset of the memo header whose stored length is kMemo on one long-value row.
qint64 posicao_memo(const QByteArray& jet)
{
    // The flag in the top byte says the memo lies whole on one long-value row. With 1234 = 0x4D2
    // the header starts with the bytes D2 04 00 40, a pattern distinct enough to search for. If it
    // is absent the result is -1, which the caller's assertion rejects.
    const quint32 v = quint32(kMemo) | 0x40000000u;
    const QByteArray cabeca{reinterpret_cast<const char*>(&v), 4};  // little-endian, as Jet stores it
    return jet.indexOf(cabeca);
}

TEST_F(ArquivoDanificado, DamagedJetCopiesAreRefusedWithTheMessageAndNothingLeft)
{
    instala(destino);
    const qint64 p = jetfix::kPagina;
    // The same reading serves patient archives, 1.0 patient lists and
    // protocol archives: each built whole, so that only damage refuses it.
    enum class tipo { pacientes, lista_10, roteiros };
    for (tipo t : {tipo::pacientes, tipo::lista_10, tipo::roteiros}) {
        const QByteArray jet = t == tipo::pacientes ? jet_pacientes_20()
                               : t == tipo::lista_10 ? jet_lista_10()
                                                     : jet_roteiros();
        ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
        const qint64 memo = posicao_memo(jet);
        const qint64 kkd = jet.indexOf(QByteArray("KKD\0", 4));
        // Both positions come from a search, so these assertions catch a pattern that was not
        // found (-1) or was found too early: the memo header has to lie in or after the first
        // table's data page, page 5, and the property block after the start of page 2.
        ASSERT_GT(memo, 5 * p);
        ASSERT_GT(kkd, 2 * p);
        // Page 2 holds the catalogue's definition, page 4 the first table's definition and page 5
        // its rows. The column cases set a count of 65535, and linhas_da_pagina claims 32767 rows
        // on one page. memo_longe replaces length and pointer together: 0x3FFF00 bytes starting at
        // page 0x7FFFFF, far past the end. intacto is the control: without it, a reader that
        // refused everything would pass.
        struct caso {
            const char* nome;
            std::vector<jetfix::troca> trocas;
        } casos[] = {
            {"intacto", {}},
            {"cabecalho", {{0x14, QByteArray("\x07", 1)}}},
            {"catalogo_colunas", {{2 * p + 45, QByteArray("\xFF\xFF", 2)}}},
            {"tabela_colunas", {{4 * p + 45, QByteArray("\xFF\xFF", 2)}}},
            {"tabela_seis_bytes", {{4 * p + 43, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6)}}},
            {"mapa_de_uso", {{4 * p + 55, QByteArray("\xFF\xFF\xFF\x7F", 4)}}},
            {"linhas_da_pagina", {{5 * p + 12, QByteArray("\xFF\x7F", 2)}}},
            {"memo_longe", {{memo, QByteArray("\x00\xFF\x3F\x00\x00\xFF\xFF\x7F", 8)}}},
            {"pagina_de_catalogo_zerada", {{2 * p, QByteArray(int(p), '\0')}}},
            // The table's property block whose first record has length 0:
            // the library reads that record again for ever.
            {"propriedades_laco", {{kkd + 4, QByteArray(4, '\0')}}},
            // Its names record made to run far past the block: the library
            // reads on through whatever memory follows.
            {"propriedades_longas", {{kkd + 4, QByteArray("\xFF\xFF\xFF\x7F\x80\x00", 6)}}},
        };
        for (const caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(int(t)));
            const bool intacto = c.trocas.empty();
            const QByteArray danificado = jetfix::aplica(jet, c.trocas);
            const QString z = dir.file(QString("%1_%2.zip").arg(c.nome).arg(int(t)));
            // The entry names tell the kinds of archive apart. The two companions of the 1.0 list
            // hold one byte each and are no databases, yet the intact list must open, so listing
            // may not depend on reading them.
            QList<QPair<QByteArray, QByteArray>> entradas;
            if (t == tipo::pacientes)
                entradas = {{"EX_QVR.MDB", danificado}};
            else if (t == tipo::lista_10)
                entradas = {{"PEEXLISPAC.MDB", danificado}, {"PEP00007.MDB", "b"}, {"PEC00007A.MDB", "c"}};
            else
                entradas = {{"EX_ROTEIRO_QVR_21.MDB", danificado}};
            ASSERT_TRUE(write_zip(z, entradas));
            // Messages accumulate in script, so they are cleared for the count below to belong to
            // this case alone.
            script.clear();
            const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_000001");
            bool listado = true;
            QStringList nomes;
            // The two openers return different types, so each branch reduces its result to listado
            // and nomes, and the checks after it serve all three kinds.
            if (t == tipo::roteiros) {
                const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(z, pasta);
                listado = a.situacao == exchange::arquivo_roteiros::listado;
                for (const auto& r : a.roteiros)
                    nomes << r.nome;
            } else {
                const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(z, pasta);
                listado = a.situacao == exchange::arquivo_pacientes::listado;
                for (const auto& r : a.pacientes)
                    nomes << r.nome;
                // The intact patient archive imports, whole.
                if (intacto && t == tipo::pacientes && listado) {
                    EXPECT_EQ(exchange::fun__importar(pasta, a.arquivo_banco, a.pacientes),
                              exchange::kImportacaoConcluida)
                        << script.message_texts().join('\n').toStdString();
                    // The apostrophe and the accent have to survive both the reader's copy and the
                    // import's own SQL.
                    EXPECT_EQ(scalar("SELECT nome FROM paciente WHERE nome LIKE 'Ana%'").toString(),
                              "Ana D'Ávila");
                    // The result row sits at the end of the id chain, so finding exactly one shows
                    // that the levels above it were followed too.
                    EXPECT_EQ(count("Consulta_Resultados_analise"), 1);
                    exchange::limpa_pasta_trabalho(destino, "\\IMPORT_000001", false);
                }
            }
            // A reader that hung would run into its time limit and be
            // refused: the intact file would not be listed (how long either
            // took is no test's business on a loaded machine).
            if (intacto) {
                EXPECT_TRUE(listado);
                EXPECT_EQ(nomes, QStringList{t == tipo::pacientes  ? "Ana D'Ávila"
                                             : t == tipo::lista_10 ? "Bruno"
                                                                   : "Triagem"});
                EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
            } else {
                EXPECT_FALSE(listado);
                // The refusal, then the reader's reason on the lines below it.
                ASSERT_EQ(script.message_texts().size(), 1);
                EXPECT_EQ(script.message_texts()[0].section('\n', 0, 0),
                          QDir::toNativeSeparators(z).toUpper() + platform::LoadResString(1134));
                // All cases share one work folder, so an empty listing also means that nothing
                // from the case before is still there.
                EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList());
            }
        }
    }
}

TEST(Extracao, CapsAndRoomAreCheckedBeforeAnythingIsWritten)
{
    testsupport::TempDir dir;
    const QString z = dir.file("a.zip");
    // The content is no database at all: extraction looks at sizes and room, not at what the entry
    // holds.
    ASSERT_TRUE(write_zip(z, {{"EX_QVR_21.MDB", QByteArray(1000, 'x')}}));
    QDir().mkpath(dir.file("saida"));
    struct caso {
        const char* nome;
        // The values are the cap for one entry, the cap for the total and the room to keep free.
        // The 1000-byte entry is refused at 999 and accepted at 1000, so the cap is inclusive.
        // Keeping 2^62 bytes free is more than any disk can offer.
        exchange::limites_extracao limites;
        bool extraido;
    } casos[] = {
        {"padrao", {}, true},
        {"acima_do_limite", {999, quint64(4) << 30, 0}, false},
        {"no_limite", {1000, quint64(4) << 30, 0}, true},
        {"sem_espaco", {quint64(2) << 30, quint64(4) << 30, quint64(1) << 62}, false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString r = exchange::extrai_entrada(z, dir.file("saida"), 0, c.limites);
        EXPECT_EQ(!r.isEmpty(), c.extraido);
        // A refusal must not leave even an empty or partial file behind.
        EXPECT_EQ(QDir(dir.file("saida")).entryList(QDir::Files).size(), c.extraido ? 1 : 0);
        // The folder is emptied and made again so that the count of files starts from zero in each
        // case.
        QDir(dir.file("saida")).removeRecursively();
        QDir().mkpath(dir.file("saida"));
    }
    // The caps fit the formats: one database of at most a Jet file's 2 GiB.
    const exchange::limites_extracao padrao;
    // The cast comes before the shift because 2 << 30 does not fit in an int.
    EXPECT_EQ(padrao.entrada, quint64(2) << 30);
    EXPECT_LT(padrao.total, quint64(8) << 30);
}

// The entry has to be within its cap, and the free room has to hold it twice, once extracted and
// once as its copy, plus the reserve. For 1000 bytes that is 2*1000+100 = 2100, so 2099 is one too
// few. 1001 exceeds the cap even with 1 GiB free, and an empty entry still needs the reserve of
// 100.
TEST(Extracao, RoomForTheEntryAndItsCopy)
{
    const exchange::limites_extracao l{1000, 4000, 100};
    struct caso {
        quint64 tamanho, livre;
        bool cabe;
    } casos[] = {
        {1000, 2100, true}, {1000, 2099, false}, {1001, 1u << 30, false}, {0, 100, true}, {0, 99, false},
    };
    for (const caso& c : casos)
        EXPECT_EQ(exchange::cabe_na_pasta(c.tamanho, c.livre, l), c.cabe) << c.tamanho << " " << c.livre;
}

class BancoDeArquivo : public ExchangeDb {};

TEST_F(BancoDeArquivo, AnArchiveDatabaseIsOpenedWithItsSchemaDistrusted)
{
    instala(destino);
    const QString pasta = dir.file("trabalho");
    QDir().mkpath(pasta);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cria_arquivo");
        // The file is SQLite although its name ends in .MDB, so the connection below has to open
        // it in spite of the extension.
        db.setDatabaseName(QDir(pasta).filePath("EX_QVR_21.MDB"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE paciente (id_paciente INTEGER, nome TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("cria_arquivo");
    gsub__conecta_bd_auxiliar(pasta, "EX_QVR_21.MDB");
    ASSERT_TRUE(database::auxiliary_connection_open());
    {
        // The archive is reached through the connection named cnt_importa. The query lives in this
        // scope so that it is gone before the disconnect below.
        QSqlQuery q(QSqlDatabase::database("cnt_importa"));
        ASSERT_TRUE(q.exec("PRAGMA trusted_schema"));
        ASSERT_TRUE(q.next());
        // With trusted_schema at 0, SQLite refuses to let views, triggers and the like stored in
        // the file call functions that are not marked innocuous.
        EXPECT_EQ(q.value(0).toInt(), 0);
        // Defensive mode keeps the journal on whatever the file's SQL asks.
        ASSERT_TRUE(q.exec("PRAGMA journal_mode=OFF"));
        ASSERT_TRUE(q.next());
        EXPECT_NE(q.value(0).toString().toLower(), "off");
    }
    gsub__desconecta_bd_auxiliar();
}

} // namespace
