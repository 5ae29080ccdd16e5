// Archives the protocol import refuses, and the configuration copy of
// version 2.1 on archive tables of other shapes.
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/roteiros_troca.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;

namespace {

// A SQLite file built by `sql` statements; its bytes.
QByteArray banco_sqlite(const QString& caminho, const QStringList& sql)
{
    {
        // The inner block ends the life of `db` and `q` before removeDatabase runs; Qt warns and
        // leaves queries unusable when a connection is removed while such objects still exist. The
        // fixed name "fixture" is then free for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(caminho);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : sql)
            EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    // Read after the connection is closed and removed, so the bytes are those of the finished
    // file. The file itself stays on disk, so a caller that lists the folder must take its list
    // afterwards.
    return testsupport::read_file(caminho);
}

class ArquivosRecusados : public ExchangeDb {};

TEST_F(ArquivosRecusados, EachBadArchiveGetsItsMessageAndWritesNothingOutsideTheWorkFolder)
{
    // A SQLite database with one protocol, good in itself: a case that packs it and is still
    // refused fails for its entry's name or for the number of entries, not for the content.
    const QByteArray valido = banco_sqlite(dir.file("valido.db"),
                                           {"CREATE TABLE roteiros (id_roteiro INTEGER, Nome TEXT, id_tipo_exame INTEGER)",
                                            "INSERT INTO roteiros VALUES (3, 'X', 1)"});
    const QByteArray outro = banco_sqlite(dir.file("outro.db"), {"CREATE TABLE clientes (id INTEGER)"});
    // 2048 zero bytes with the 15-character signature at offset 4: the header names the Jet
    // format, but no table can be read behind it.
    QByteArray jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const QString bom = dir.file("arquivos/bom.zip");
    QDir().mkpath(dir.file("arquivos"));
    ASSERT_TRUE(write_zip(bom, {{"EX_ROTEIRO_QVR_21.MDB", valido}}));
    // A zip keeps its central directory at the end, so the first half still begins like a good
    // archive but has lost the index of its entries.
    const QByteArray truncado = testsupport::read_file(bom).left(testsupport::read_file(bom).size() / 2);

    const QString problema = platform::LoadResString(1134);
    // Expected when the archive's single entry has a name the import does not take. A second entry
    // or unreadable content gives text 1134 instead: "EX_ROTEIRO.MDB" with a valid database ends
    // here, while "EX_ROTEIRO_QVR_21.MDB" holding plain text ends in 1134.
    const QString versao = "Arquivo de Exportação de roteiros da versão 2.0.  Não compatível com a versão 2.1.";
    struct caso {
        const char* nome;
        QList<QPair<QByteArray, QByteArray>> entradas;  // empty: `bruto` is the file
        QByteArray bruto;
        bool com_problema;  // 1134, else the version message
    } casos[] = {
        {"nao_zip", {}, "isto não é um zip", true},
        {"truncado", {}, truncado, true},
        {"duas", {{"EX_ROTEIRO_QVR_21.MDB", valido}, {"LEIA.TXT", "x"}}, {}, true},
        {"pasta", {{"sub/EX_ROTEIRO_QVR_21.MDB", valido}}, {}, false},
        {"subida", {{"../EX_ROTEIRO_QVR_21.MDB", valido}}, {}, false},
        {"pacientes", {{"EX_QVR_21.MDB", valido}}, {}, false},
        {"outro_nome", {{"EX_ROTEIRO.MDB", valido}}, {}, false},
        // The version 2.0 name read, but no readable Jet file behind it.
        {"versao_20_ilegivel", {{"EX_ROTEIRO_QVR.MDB", jet}}, {}, true},
        {"texto", {{"EX_ROTEIRO_QVR_21.MDB", "não é banco"}}, {}, true},
        {"jet_21", {{"EX_ROTEIRO_QVR_21.MDB", jet}}, {}, true},
        {"outro_programa", {{"EX_ROTEIRO_QVR_21.MDB", outro}}, {}, true},
        // A real Jet file, read through the legacy source: not ours.
        {"jet_de_outro_programa",
         {{"EX_ROTEIRO_QVR_21.MDB",
           testsupport::read_file(QStringLiteral(QUORVEL_TESTS_DIR "/exchange/fixtures/DateTestDatabase.mdb"))}},
         {},
         true},
    };
    instala(destino);
    const QString antes = dump_main();
    // Taken after valido.db, outro.db and bom.zip exist, since each case must come back to exactly
    // this list. A helper file created later than this line would fail the comparison in the loop.
    const QStringList arquivos_antes = files_below(dir.path());
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = dir.file(QString("arquivos/%1.zip").arg(c.nome));
        // Without entries the raw bytes become the file, which is how the two broken zips are
        // made; otherwise a well-formed zip is packed from the listed entries.
        if (c.entradas.isEmpty())
            ASSERT_TRUE(testsupport::write_file(arquivo, c.bruto));
        else
            ASSERT_TRUE(write_zip(arquivo, c.entradas));
        // Drops the messages of the case before, so that the count of one below belongs to this
        // archive alone.
        script.clear();
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_000001");
        const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
        // Both refusals are accepted here, since the table does not say which state goes with
        // which message; the message text below tells the two apart.
        EXPECT_NE(a.situacao, exchange::arquivo_roteiros::listado);
        EXPECT_TRUE(a.roteiros.empty());
        // Text 1134 follows the upper-cased native path with no separator between them, while the
        // version message stands alone without the path.
        const QString esperado = c.com_problema ? QDir::toNativeSeparators(arquivo).toUpper() + problema : versao;
        // The refusal, then any reason the reader gave on the lines below.
        ASSERT_EQ(script.message_texts().size(), 1);
        // Cut at the first line break, because the reason that may follow depends on the reader
        // and is not compared here.
        EXPECT_EQ(script.message_texts()[0].section('\n', 0, 0), esperado);
        EXPECT_TRUE(files_below(pasta).isEmpty()) << files_below(pasta).join(',').toStdString();
        // The work folder is cleared and the case's own zip deleted before the folder is listed
        // again; in another order the list could not equal the one taken before the loop.
        EXPECT_TRUE(exchange::limpa_pasta_trabalho(destino, "\\IMPORT_ROT_000001", true));
        QFile::remove(arquivo);
        EXPECT_EQ(files_below(dir.path()), arquivos_antes);
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
    // Compared once after the loop, so a difference here does not tell which case wrote to the
    // installed database.
    EXPECT_EQ(dump_main(), antes);
}

TEST_F(ArquivosRecusados, AnEntryNameInLowerCaseIsReadAsVersion21)
{
    // Stored with 12 'zeta' first and 3 'Alfa' second. The list is expected the other way round,
    // so returning the rows in stored order would fail.
    const QByteArray valido = banco_sqlite(dir.file("valido.db"),
                                           {"CREATE TABLE roteiros (id_roteiro INTEGER, Nome TEXT, id_tipo_exame INTEGER)",
                                            "INSERT INTO roteiros VALUES (12, 'zeta', 1), (3, 'Alfa', 2)"});
    const QString arquivo = dir.file("minusculo.zip");
    ASSERT_TRUE(write_zip(arquivo, {{"ex_roteiro_qvr_21.mdb", valido}}));
    const exchange::arquivo_roteiros a =
        exchange::abre_arquivo_roteiros(arquivo, exchange::caminho_pasta(origem, "\\IMPORT_ROT_000002"));
    ASSERT_EQ(a.situacao, exchange::arquivo_roteiros::listado);
    // The entry is matched without regard to case, but its name is handed back as the archive
    // spells it.
    EXPECT_EQ(a.arquivo_banco, "ex_roteiro_qvr_21.mdb");
    ASSERT_EQ(a.roteiros.size(), 2u);
    EXPECT_EQ(a.roteiros[0].nome, "Alfa");
    EXPECT_EQ(a.roteiros[1].id_roteiro, 12);
    EXPECT_TRUE(script.message_texts().isEmpty());
}

// The protocol archive is read as the patient archive is: a list of
// protocols whose names a generated column computes (a few megabytes a
// row here), or a protocol table that is virtual however its creation is
// spelt, is refused with the reason naming it before any row is read, and
// nothing of the installed database changes.
TEST_F(ArquivosRecusados, AProtocolTableThatComputesItsNamesOrIsVirtualIsRefused)
{
    // One forbidden schema: how to build it, the stored text to put in place afterwards, and the
    // kind and object name that the refusal must report.
    struct caso {
        QString nome;
        QStringList sql;
        QString reescrita;  // the stored text of `objeto` afterwards ("" none)
        database::ForeignObject tipo;
        QString objeto;
    };
    // The INSERT leaves out Nome because SQLite takes no value for a generated column; a reader
    // that fetched the two rows would make it compute 4,000,000 characters for each.
    std::vector<caso> casos = {
        {"generated name",
         {"CREATE TABLE roteiros (id_roteiro INTEGER, Nome TEXT GENERATED ALWAYS AS "
          "(printf('%.*c', 4000000, 'x')) VIRTUAL, id_tipo_exame INTEGER)",
          "INSERT INTO roteiros (id_roteiro, id_tipo_exame) VALUES (3, 1), (4, 1)"},
         "", database::ForeignObject::GeneratedColumn, "roteiros.Nome"},
    };
    // The table is first created in the ordinary spelling, so that SQLite builds it in full, and
    // just its stored creation text is then replaced by the odd spelling.
    for (const char* criacao : testdb::kCriacoesVirtuaisDisfarcadas)
        casos.push_back({QStringLiteral("virtual table spelt ") +
                             QString::fromLatin1(criacao).replace('\t', "\\t").replace('\n', "\\n"),
                         {"CREATE VIRTUAL TABLE roteiros USING fts5(id_roteiro, Nome, id_tipo_exame)",
                          "INSERT INTO roteiros VALUES (3, 'X', 1)"},
                         QString::fromLatin1(criacao) + " TABLE roteiros USING fts5(id_roteiro, Nome, id_tipo_exame)",
                         database::ForeignObject::VirtualTable, "roteiros"});
    instala(destino);
    const QString antes = dump_main();
    // The dump compares content and the hash compares the file's bytes, so a write that leaves the
    // rows as they were would still show.
    const QString soma_antes = testsupport::sha256_file(QDir(destino).filePath("QUORVEL.MDB"), "protocols refused, before");
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        // `n` is raised here and used again for the zip's name below, so each case has its own
        // pair of files and no CREATE meets a table left by the case before.
        const QString montagem = dir.file(QString("montagem_%1.db").arg(++n));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(montagem);
            ASSERT_TRUE(db.open());
            for (const QString& sql : c.sql)
                ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
            if (!c.reescrita.isEmpty()) {
                // The part before the dot is the table: "roteiros.Nome" gives "roteiros", and a
                // name without a dot is passed whole.
                ASSERT_NO_FATAL_FAILURE(testdb::reescreve_esquema(db, c.objeto.section('.', 0, 0), c.reescrita));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("fixture");
        const QString arquivo = dir.file(QString("esquema_%1.zip").arg(n));
        // Packed after the connection is closed and removed, so that the rewritten schema is in
        // the bytes read from disk.
        ASSERT_TRUE(write_zip(arquivo, {{"EX_ROTEIRO_QVR_21.MDB", testsupport::read_file(montagem)}}));
        script.clear();
        const QString pasta = exchange::caminho_pasta(destino, "\\IMPORT_ROT_000003");
        const exchange::arquivo_roteiros a = exchange::abre_arquivo_roteiros(arquivo, pasta);
        EXPECT_EQ(a.situacao, exchange::arquivo_roteiros::problema);
        EXPECT_TRUE(a.roteiros.empty());
        // The refusal names the archive chosen, not its work copy.
        EXPECT_EQ(script.message_texts(),
                  QStringList{QDir::toNativeSeparators(arquivo) + "\n" + database::foreign_schema_text(c.tipo, c.objeto)});
        EXPECT_TRUE(files_below(pasta).isEmpty()) << files_below(pasta).join(',').toStdString();
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
    EXPECT_EQ(dump_main(), antes);
    EXPECT_EQ(testsupport::sha256_file(QDir(destino).filePath("QUORVEL.MDB"), "protocols refused, after"), soma_antes);
}

// The configuration copy against archive tables of other shapes.
class CopiaConfiguracao : public ExchangeDb {
protected:
    // An archive database whose Configuracao_Exame has the installed
    // columns, `menos` fewer at the end or `mais` more; each value "v<k>".
    void arquivo(int menos, int mais)
    {
        // LIMIT 0 returns no row but still describes the columns, so the archive table follows the
        // installed one even after columns are added to it.
        QSqlQuery q(database::cnt_banco());
        q.exec("SELECT * FROM Configuracao_Exame LIMIT 0");
        colunas.clear();
        for (int i = 0; i < q.record().count(); ++i)
            colunas << q.record().fieldName(i);
        QStringList cols = colunas.mid(0, colunas.size() - menos);
        for (int i = 0; i < mais; ++i)
            cols << QString("Extra%1").arg(i);
        // The first column takes the key 7 and column k takes 'v<k>', counted from 0. A copied
        // value thus tells which position it came from: 'v2' belongs to colunas[2].
        QStringList valores{"7"};
        for (int k = 1; k < cols.size(); ++k)
            valores << QString("'v%1'").arg(k);
        // The file of the case before must go, or CREATE TABLE would find its table there. The
        // auxiliary connection has to be closed by then, which the test's loop does at its end.
        QFile::remove(dir.file("arq/EX.MDB"));
        QDir().mkpath(dir.file("arq"));
        banco_sqlite(dir.file("arq/EX.MDB"),
                     {"CREATE TABLE Configuracao_Exame (" + cols.join(",") + ")",
                      "INSERT INTO Configuracao_Exame VALUES (" + valores.join(",") + ")"});
        gsub__conecta_bd_auxiliar(dir.file("arq"), "EX.MDB");
        ASSERT_TRUE(database::auxiliary_connection_open());
    }
    QString valor(int32_t chave, const QString& coluna)
    {
        return scalar("SELECT \"" + coluna + "\" FROM Configuracao_Exame WHERE Id_Configuracao_Exame=?", {chave})
            .toString();
    }
    // Names of the installed columns in table order, filled by arquivo(); empty until it has run.
    // The test finds the last column through it.
    QStringList colunas;
};

TEST_F(CopiaConfiguracao, PositionsFallBacksAndFailuresAsTheArchiveTableIsShaped)
{
    // A row with key 40 is already there, so the copies that succeed are expected to take 41, 42
    // and 43; the order of the cases matters for these numbers.
    configuracao(40, "Tracado", "já aqui");
    struct caso {
        const char* nome;
        int menos, mais;
        int32_t id;           // asked of the archive
        int32_t chave;        // expected result
        bool caixa;           // error box shown
        const char* fone;     // expected str_Tipo_de_Fone of the new row
    } casos[] = {
        {"mesma forma", 0, 0, 7, 41, false, "v%1"},
        {"sem o transdutor", 1, 0, 7, 42, false, "TDH-39"},
        {"coluna a mais", 0, 1, 7, 43, false, "v%1"},
        {"duas a menos", 2, 0, 7, 0, true, nullptr},
        {"chave ausente", 0, 0, 8, 0, false, nullptr},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // arquivo() contains an ASSERT, which leaves just that function when it fails; this
        // wrapper ends the test too, instead of running on without an archive.
        ASSERT_NO_FATAL_FAILURE(arquivo(c.menos, c.mais));
        script.clear();
        const qint64 linhas = count("Configuracao_Exame");
        const int32_t chave = exchange::gfun__importa_configuracao_exame_versao_2_1(c.id, "Roteiro");
        EXPECT_EQ(chave, c.chave);
        EXPECT_EQ(script.message_texts().size(), c.caixa ? 1 : 0);
        if (c.caixa)
            EXPECT_TRUE(script.message_texts()[0].contains("gfun__importa_configuracao_exame_versao_2_1"));
        // A failed copy must give 0 and leave the row count alone. With two columns missing there
        // is an error box; with key 8, which the archive lacks, there is none.
        EXPECT_EQ(count("Configuracao_Exame"), linhas + (chave ? 1 : 0));
        if (chave) {
            const int ultimo = colunas.size() - 1;
            EXPECT_EQ(valor(chave, "Str_Tipo_Exame"), "Roteiro");  // whatever the archive held
            EXPECT_EQ(valor(chave, colunas[2]), "v2");
            // "v%1" becomes the last position, so with N installed columns the value is 'v<N-1>'.
            // With one column missing there is nothing to copy at that position and "TDH-39" is
            // expected.
            QString fone(c.fone);
            if (fone.contains("%1"))
                fone = fone.arg(ultimo);
            EXPECT_EQ(valor(chave, colunas[ultimo]), fone);
        }
        // Closed at the end of each turn, because the next arquivo() deletes and rebuilds the same
        // EX.MDB.
        gsub__desconecta_bd_auxiliar();
    }
}

} // namespace
