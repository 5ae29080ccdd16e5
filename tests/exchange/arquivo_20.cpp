/*
 * Builds a patient archive of version 2.0 from nothing: a SQLite file gets the older tables and a
 * fixed set of rows, the caller may change it, and the closed file is read back and zipped. The
 * rows hang together by their keys, from patient to consultation, exam list, signal and result, so
 * a changed key must be changed in the tables below it too. Failures are reported with EXPECT, so
 * the work goes on and the path is returned even then.
 */
#include "arquivo_20.h"

#include "exchange_fixture.h"
#include "platform/codec_1252.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace extest20 {

using extest::cria_configuracao_20;
using extest::write_zip;

// The lengths are given because this array starts with a zero byte, where a construction from a
// plain C string would stop. Some bytes, such as 0x81, have no character of their own in
// Windows-1252, so they test that the code page conversion loses nothing.
const QByteArray kAmostras1("\x00\x81\xff\x7f\x0d\x0a\x27\x80", 8);
const QByteArray kAmostras2("\x10\x20\x8d\x9d\x9c\x81", 6);
const QByteArray kEeg("\x01\x8f\x90\xe9", 4);

namespace {

// The older layout, as far as the import reads it.
const char* const kTabelas20[] = {
    "CREATE TABLE paciente (id_paciente INTEGER, Nome TEXT, nascimento TEXT, telefone TEXT, Endereco TEXT, "
    "id_Sexo INTEGER)",
    "CREATE TABLE Clinica (Id_Clinica INTEGER, Nome TEXT, Endereco TEXT, Telefone TEXT)",
    "CREATE TABLE Consulta (id_indice_consulta INTEGER, id_paciente INTEGER, Id_Clinica INTEGER, id_consulta INTEGER, "
    "Data TEXT, id_ultimo_tipo_exame INTEGER, EEG_Sinal_aquisitado_C1 TEXT, EEG_Sinal_aquisitado_C2 TEXT)",
    "CREATE TABLE consulta_historicos (id_indice_consulta INTEGER, Id_Tipo_Exame INTEGER, diagnostico TEXT, "
    "Historia_clinica TEXT, Avaliacao_final TEXT)",
    "CREATE TABLE consulta_lista_de_exames (id_indice_lista_exames INTEGER, id_indice_consulta INTEGER, "
    "id_exame INTEGER, id_criterio_analise INTEGER, Id_Tipo_Exame INTEGER, Id_canal_visualizado INTEGER, "
    "id_configuracao_exame INTEGER)",
    "CREATE TABLE consulta_sinais_aquisitados (id_sinais_aquisitados INTEGER, id_indice_lista_exames INTEGER, "
    "Id_Canal INTEGER, Fundo_Escala REAL, Sinal_Aquisitado TEXT, Aquisicao_Offset REAL, Aquisicao_Fundo_Escala REAL, "
    "Estimulos_Gerados INTEGER, Estimulos_Promediados INTEGER)",
    "CREATE TABLE consulta_resultados_analise (id_sinais_aquisitados INTEGER, id_canal INTEGER, id_resultado INTEGER, "
    "Tipo_Resultado INTEGER, Forma_Resultado INTEGER, latencia REAL, amplitude REAL)",
};

// The samples as the Jet reader hands them over: one character per byte.
QString texto_8bit(const QByteArray& b) { return platform::from_cp1252(b); }

} // namespace

// May be called again with the same dir: the old database and zip are removed first. `mexe` gets
// the open connection and must not keep a copy of it or a live query, since the connection is
// removed afterwards.
QString monta_arquivo_20(testsupport::TempDir& dir, const std::function<void(QSqlDatabase&)>& mexe)
{
    const QString banco = dir.file("montagem/EX_QVR.MDB");
    QDir().mkpath(dir.file("montagem"));
    QFile::remove(banco);
    {
        // The inner block ends the life of db before removeDatabase; Qt warns about a connection
        // still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "arq20");
        db.setDatabaseName(banco);
        EXPECT_TRUE(db.open());
        // Runs one statement, as Qt's SQLite driver takes no more per call. Samples are bound and
        // not written into the SQL, because they hold control characters and a zero.
        auto x = [&db](const QString& sql, const QVariantList& v = {}) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
            for (const QVariant& a : v)
                q.addBindValue(a);
            EXPECT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
        };
        for (const char* t : kTabelas20)
            x(t);
        x("INSERT INTO Clinica VALUES (1, 'Clínica Sul', 'Rua Sul', '555-1'), (2, 'Hospital D''Ávila', 'Av H', '555-2')");
        x("INSERT INTO paciente VALUES (10, 'Ana Souza', '1980-01-02', '9999', 'Rua A, 1', 2), "
          "(20, 'Bruno D''Ângelo', '1970-05-06', '8888', 'Rua B', 1), (30, 'Carla', '1990-07-08', '7777', 'Rua C', 2)");
        const QVariant nulo;
        x("INSERT INTO Consulta VALUES (100, 10, 1, 1, '2012-03-01', 1, ?, ?)", {texto_8bit(kEeg), nulo});
        // Consultation 300 names clinic 9, while Clinica has only 1 and 2.
        x("INSERT INTO Consulta VALUES (101, 10, 2, 2, '2012-03-05', 2, NULL, NULL), "
          "(200, 20, 1, 1, '2012-03-02', 1, NULL, NULL), (300, 30, 9, 1, '2012-03-03', 1, NULL, NULL)");
        x("INSERT INTO consulta_historicos VALUES (100, 1, 'diag', 'hist', 'aval')");
        // Only lists 1000 and 2000 get signals below; 1001 and 1010 stay without. List 1001 also
        // has no displayed channel.
        x("INSERT INTO consulta_lista_de_exames VALUES (1000, 100, 1, 3, 1, 1, 1), (1001, 100, 2, 3, 1, NULL, 2), "
          "(1010, 101, 1, 3, 2, 2, 2), (2000, 200, 1, 3, 1, 3, 1)");
        x("INSERT INTO consulta_sinais_aquisitados VALUES (5000, 1000, 1, 0.5, ?, 1.25, 2, 2000, 1990)",
          {texto_8bit(kAmostras1)});
        x("INSERT INTO consulta_sinais_aquisitados VALUES (5001, 1000, 2, 500, ?, 0, 5, 2000, 1990), "
          "(6000, 2000, 1, 1, ?, 0, 10, 1024, 1000)",
          {texto_8bit(kAmostras2), texto_8bit(kAmostras2)});
        // The type is 0, 1, -1 or null in these rows, so the import meets each of these cases.
        x("INSERT INTO consulta_resultados_analise VALUES (5000, 1, 1, 0, 0, 1.5, 0.25), (5000, 1, 3, 1, 0, 3.5, 0.5), "
          "(5000, 1, 5, 0, 1, 5.5, 0.75), (5000, 1, 6, -1, -1, 6.0, 0.125), (5001, 2, 5, NULL, 0, 5.625, 0.2)");
        // Makes configuration 1, the plain click row, and configuration 2, the same row turned
        // into a tone; the exam lists above refer to both.
        EXPECT_TRUE(cria_configuracao_20(db, {{}, {{"Estimulo_Tipo", "Tom"}, {"Tom_Tipo", "Trapézio Compressão"}}}));
        // Comes last so that the change finds every table filled.
        if (mexe)
            mexe(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("arq20");
    QFile f(banco);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString zip = dir.file("pendrive/ex_07032012.zip");
    QDir().mkpath(dir.file("pendrive"));
    QFile::remove(zip);
    EXPECT_TRUE(write_zip(zip, {{"EX_QVR.MDB", f.readAll()}}));
    return zip;
}

} // namespace extest20
