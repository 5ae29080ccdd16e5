/*
 * Shared tools of the exchange tests: writing and listing zips, turning a database or folder into
 * text or a checksum that can be compared before and after an operation, and building the exam
 * configuration table of version 2.0. One column list and one sample row feed both the SQLite and
 * the Jet form of that table, so the two stay alike. The ExchangeDb fixture gives a test a
 * temporary folder with an installed database; tests of windows also call ajustes_da_janela, and
 * TearDown ends what was redirected or left open.
 */
#include "exchange_fixture.h"

#include <QCryptographicHash>

#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QAbstractButton>
#include <QTest>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <zip.h>

namespace extest {

// Writes the entries in the given order, replacing an existing file. Names go in as raw bytes, so
// a test can store a name in an encoding of its choice.
bool write_zip(const QString& arquivo, const QList<QPair<QByteArray, QByteArray>>& entradas)
{
    int codigo = 0;
    zip_t* za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!za)
        return false;
    for (const auto& [nome, dados] : entradas) {
        // With 0 as last argument libzip neither copies nor frees the bytes. It reads them only in
        // zip_close, so `entradas` must stay unchanged until then; the reference held by this call
        // sees to that.
        zip_source_t* src = zip_source_buffer(za, dados.constData(), zip_uint64_t(dados.size()), 0);
        if (zip_file_add(za, nome.constData(), src, ZIP_FL_ENC_RAW) < 0) {
            // A source that was not added still belongs to us, while an added one belongs to the
            // archive and goes with zip_discard.
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// The entry names in archive order. A file that cannot be opened gives an empty list, the same as
// an archive without entries.
QStringList zip_names(const QString& arquivo)
{
    QStringList nomes;
    int codigo = 0;
    zip_t* za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo);
    if (!za)
        return nomes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        nomes << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return nomes;
}

// The main database as text, for comparing two states: a line such as "[roteiros]" for each table,
// then one line per row with the fields joined by "|". Null and empty text look the same in it.
QString dump_main()
{
    QString texto;
    QSqlQuery tabelas(database::cnt_banco());
    tabelas.exec("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    QStringList nomes;
    while (tabelas.next())
        nomes << tabelas.value(0).toString();
    for (const QString& t : nomes) {
        texto += "[" + t + "]\n";
        QSqlQuery q(database::cnt_banco());
        // Sorting by the first column keeps the dump independent of the storage order as long as
        // that column has no repeated values.
        q.exec("SELECT * FROM \"" + t + "\" ORDER BY 1");
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            texto += campos.join('|') + "\n";
        }
    }
    return texto;
}

// Opens read-only, so looking at a file neither changes nor creates it. The caller checks whether
// it is open, and later drops its handles and removes the connection `nome`.
QSqlDatabase open_file(const QString& caminho, const QString& nome)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nome);
    db.setDatabaseName(caminho);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    db.open();
    return db;
}

// Hidden files are listed, folders are not, so an empty folder left behind does not show. Sorted,
// because the iterator promises no order.
QStringList files_below(const QString& pasta)
{
    QStringList lista;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        lista << QDir(pasta).relativeFilePath(it.next());
    lista.sort();
    return lista;
}

namespace {

// The order here is the column order of the table. Each name needs a value in linha_click_20,
// whose type also decides the column's type.
const char* const kColunas20[] = {
    "Estimulo_Ouvido",     "Estimulo_Frequencia", "Estimulo_Numero",      "Estimulo_Intensidade",
    "Ruido_Intensidade",   "Estimulo_Tipo",       "Polaridade_click",     "Estimulo_Duracao",
    "Tom_Tipo",            "Tom_Frequencia",      "Tom_Duracao",          "Tom_Subida",
    "Tom_Descida",         "Tom_Plato",           "Canal_1_Ganho",        "Canal_1_Passa_Altas",
    "Canal_1_Passa_Baixas", "Canal_1_Notch",      "Canal_2_Ganho",        "Canal_2_Passa_Altas",
    "Canal_2_Passa_Baixas", "Canal_2_Notch",      "Ruido_Limite",         "Janela_analise",
    "Promediacao_Interna", "Taxa_Aquisicao"};

} // namespace

// The type of each value matters: the text "10" makes Janela_analise a TEXT column, the number
// 21.1 makes Estimulo_Frequencia REAL.
QVariantHash linha_click_20()
{
    return {{"Estimulo_Ouvido", "Direito"}, {"Estimulo_Frequencia", 21.1}, {"Estimulo_Numero", 2000},
            {"Estimulo_Intensidade", 80},  {"Ruido_Intensidade", 40},     {"Estimulo_Tipo", "Click"},
            {"Polaridade_click", "Rarefação"}, {"Estimulo_Duracao", "100"}, {"Tom_Tipo", "Blackman"},
            {"Tom_Frequencia", 1000},      {"Tom_Duracao", 4},            {"Tom_Subida", 2},
            {"Tom_Descida", 2},            {"Tom_Plato", 0},              {"Canal_1_Ganho", 50},
            {"Canal_1_Passa_Altas", 100},  {"Canal_1_Passa_Baixas", 3000}, {"Canal_1_Notch", 1},
            {"Canal_2_Ganho", 25},         {"Canal_2_Passa_Altas", 30},   {"Canal_2_Passa_Baixas", 1500},
            {"Canal_2_Notch", 0},          {"Ruido_Limite", 90},          {"Janela_analise", "10"},
            {"Promediacao_Interna", 4},    {"Taxa_Aquisicao", 20000}};
}

// One row per entry of `mudancas`, with ids from 1; an empty entry gives the plain click row.
// `sem_coluna` leaves that column out of the table, for archives that lack it. Names in `mudancas`
// that are not columns are ignored.
bool cria_configuracao_20(QSqlDatabase& db, const QList<QVariantHash>& mudancas, const QString& sem_coluna)
{
    QSqlQuery q(db);
    QStringList defs{"id_Configuracao_exame INTEGER"};
    QStringList nomes;
    for (const char* c : kColunas20) {
        if (sem_coluna == c)
            continue;
        const QVariant exemplo = linha_click_20().value(c);
        defs << QString(c) + (exemplo.typeId() == QMetaType::QString ? " TEXT" : " REAL");
        nomes << c;
    }
    if (!q.exec("CREATE TABLE configuracao_exame (" + defs.join(',') + ")"))
        return false;
    int id = 0;
    for (const QVariantHash& m : mudancas) {
        QVariantHash linha = linha_click_20();
        for (auto it = m.begin(); it != m.end(); ++it)
            linha[it.key()] = it.value();
        // One mark for the id and one per column: 27 with the full list, 26 when a column is left
        // out.
        if (!q.prepare("INSERT INTO configuracao_exame VALUES (?" + QString(",?").repeated(nomes.size()) + ")"))
            return false;
        q.addBindValue(++id);
        for (const QString& c : nomes)
            q.addBindValue(linha.value(c));
        if (!q.exec())
            return false;
    }
    return true;
}

jetesc::tabela configuracao_20_jet()
{
    jetesc::tabela t{"configuracao_exame", {{"id_Configuracao_exame", jetesc::tipo::inteiro_longo}}, {{1}}};
    const QVariantHash linha = linha_click_20();
    for (const char* c : kColunas20) {
        const QVariant v = linha.value(c);
        t.colunas.push_back({c, v.typeId() == QMetaType::QString ? jetesc::tipo::texto : jetesc::tipo::duplo});
        // Whole numbers are turned into doubles to match the column type chosen just above.
        t.linhas.front() << (v.typeId() == QMetaType::QString ? v : QVariant(v.toDouble()));
    }
    return t;
}

// A checksum of the database file that ignores two counters in SQLite's 100-byte header: the
// change counter at 24 and, at 92, the copy of it kept with the library version. Both move with a
// write even when the content ends up the same.
QByteArray soma_do_banco(const QString& pasta)
{
    QByteArray bytes = testsupport::read_file(database::database_file(pasta));
    if (bytes.size() >= 100) {
        bytes.replace(24, 4, QByteArray(4, '\0'));
        bytes.replace(92, 4, QByteArray(4, '\0'));
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The folder names hold an apostrophe, spaces and accents, so every path and SQL text built from
// them is tried with these. Only origem gets a database; a test that needs one in destino installs
// it itself.
void ExchangeDb::SetUp()
{
    origem = dir.file("dados d'Ávila");
    destino = dir.file("outra instalação");
    instala(origem);
}

// For tests that open windows: the registry goes to a file of the temporary folder and the
// settings start from their defaults, pointing at origem.
void ExchangeDb::ajustes_da_janela()
{
    platform::registro_usar_arquivo(dir.file("registro.ini"));
    g_ini = typ__ini();
    g_ini.str_path_banco_dados = origem;
}

void ExchangeDb::TearDown()
{
    platform::registro_usar_arquivo(QString());
    // A connection left open by a failed test would otherwise reach into the next one.
    if (database::auxiliary_connection_open())
        gsub__desconecta_bd_auxiliar();
}

void ExchangeDb::instala(const QString& pasta)
{
    QFile::remove(database::database_file(pasta));
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(pasta));
}

// The limit 40 << 20 is 41943040. The object comes back even when the small drive could not be set
// up, and then without a database, so the caller must ask ativa() first.
std::unique_ptr<testsupport::UnidadePequena> ExchangeDb::instala_em_unidade_pequena()
{
    auto unidade = std::make_unique<testsupport::UnidadePequena>(dir.file("unidade quase cheia"), 40 << 20);
    if (unidade->ativa())
        instala(unidade->pasta());
    return unidade;
}

// Opens `arquivo` through the button and expects exactly one message, the one about missing space,
// naming a path in `pasta_dados` made of `prefixo` and six digits. The answer is queued before the
// click because the file prompt comes up during it. `pasta_dados` is escaped, `prefixo` is used as
// a pattern. The match is returned for its captures.
QRegularExpressionMatch ExchangeDb::abre_sem_espaco(QAbstractButton* abrir, const QString& arquivo,
                                                    const QString& pasta_dados, const QString& prefixo)
{
    script.clear();
    script.answer_file(arquivo);
    QTest::mouseClick(abrir, Qt::LeftButton);
    const QStringList textos = script.message_texts();
    EXPECT_EQ(textos.size(), 1) << textos.join('\n').toStdString();
    const QRegularExpressionMatch m = testsupport::padrao_sem_espaco(QRegularExpression::escape(pasta_dados) + "/"
                                                                      + prefixo + "[0-9]{6}")
                                          .match(textos.value(0));
    EXPECT_TRUE(m.hasMatch()) << textos.value(0).toStdString();
    return m;
}

void ExchangeDb::roteiro(int id, const QString& nome, int tipo)
{
    exec("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (?,?,?)", {id, nome, tipo});
}

// `marca` is stored as the frequency, which lets a test recognise this configuration later.
void ExchangeDb::configuracao(int id, const QString& tipo_exame, const QString& marca)
{
    exec("INSERT INTO Configuracao_Exame (Id_Configuracao_Exame, Str_Tipo_Exame, str_ouvido, Str_Frequencia, "
         "Str_Tipo_de_Fone) VALUES (?,?,?,?,?)",
         {id, tipo_exame, "Esquerdo", marca, "ER-3A"});
    // The other texts as a stored configuration has them: every column
    // filled, so that a trace of this configuration can be opened.
    QSqlQuery colunas = testdb::run("PRAGMA table_info(Configuracao_Exame)");
    // Builds one assignment per TEXT column: a null becomes '---', a value already there stays, so
    // str_ouvido is still "Esquerdo".
    QStringList textos;
    while (colunas.next())
        if (colunas.value(2).toString().compare("TEXT", Qt::CaseInsensitive) == 0)
            textos << QStringLiteral("\"%1\"=COALESCE(\"%1\", '---')").arg(colunas.value(1).toString());
    // Ends the read before the same database is written.
    colunas.finish();
    exec("UPDATE Configuracao_Exame SET " + textos.join(',') + " WHERE Id_Configuracao_Exame=?", {id});
}

void ExchangeDb::exame(int id_dados, int id_roteiro, int id_exame, int id_config, int canal, const QString& vezes)
{
    exec("INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, Id_Configuracao_Exame, id_canal, "
         "Numero_de_vezes) VALUES (?,?,?,?,?,?)",
         {id_dados, id_roteiro, id_exame, id_config, canal, vezes});
}

} // namespace extest
