#pragma once
// Data folders with a database like the installed one, the rows the
// protocol archives carry, zip archives written entry by entry (also with
// names our own writer never produces), and a dump of a database to
// compare before and after.
#include "common/test_database.h"
#include "common/test_support.h"
#include "common/unidade_pequena.h"
#include "jet_escritor.h"
#include "platform/prompts.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpressionMatch>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include "jet_escritor.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class QAbstractButton;

namespace extest {

using testdb::count;
using testdb::exec;
using testdb::scalar;

// Writes a zip with these (name, bytes) entries, names stored as given.
bool write_zip(const QString& arquivo, const QList<QPair<QByteArray, QByteArray>>& entradas);
// The names of a zip's entries.
QStringList zip_names(const QString& arquivo);
// Every row of every table of the main connection, as text, in key order.
QString dump_main();
// A separate read-only connection on a SQLite file (closed by the caller
// through QSqlDatabase::removeDatabase(name)).
QSqlDatabase open_file(const QString& caminho, const QString& nome);
// The SHA-256 (hex) of the installed database file of data folder `pasta`,
// every byte but SQLite's change counter (header bytes 24-27 and 92-95),
// which a rolled-back run may advance without changing a page: equal sums
// mean the same pages, byte for byte.
QByteArray soma_do_banco(const QString& pasta);
// Every file below `pasta`, relative, sorted.
QStringList files_below(const QString& pasta);

// A click configuration row of a 2.0 archive as version 2.0 stored it
// (column -> value).
QVariantHash linha_click_20();
// The 2.0 table configuracao_exame in `db` (without column `sem_coluna`)
// with one row per change set, keys 1, 2, ..., each the click row with
// its changes.
bool cria_configuracao_20(QSqlDatabase& db, const QList<QVariantHash>& mudancas, const QString& sem_coluna = {});

// The same table as the Jet file of a 2.0 archive holds it: the click row
// as key 1.
jetesc::tabela configuracao_20_jet();

class ExchangeDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `pasta` the installed database (a new one) and connects it.
    void instala(const QString& pasta);
    // A small drive of the test's own (40 MiB: less free than an import
    // keeps in reserve) holding a data folder installed and connected as
    // instala() does; when no drive can be mounted here, ativa() is false.
    std::unique_ptr<testsupport::UnidadePequena> instala_em_unidade_pequena();
    // An import window's Abrir (`abrir`) clicked, `arquivo` answering its
    // file dialog: its only message, matched against the lack-of-room text
    // of a work folder `prefixo` + hhmmss of `pasta_dados` (captures: MB
    // needed, MB free). A failure when there is not exactly one message.
    QRegularExpressionMatch abre_sem_espaco(QAbstractButton* abrir, const QString& arquivo, const QString& pasta_dados,
                                            const QString& prefixo);
    // The windows' settings: a registry file of the test's own and factory
    // settings whose data folder is `origem` (TearDown lets the file go).
    void ajustes_da_janela();

    static void roteiro(int id, const QString& nome, int tipo);
    // A configuration row whose texts say where they came from.
    static void configuracao(int id, const QString& tipo_exame, const QString& marca);
    static void exame(int id_dados, int id_roteiro, int id_exame, int id_config, int canal, const QString& vezes);

    testsupport::TempDir dir;
    QString origem;   // first installation's data folder (an apostrophe in it)
    QString destino;  // second installation's data folder
    platform::PromptScript script;
};

} // namespace extest
