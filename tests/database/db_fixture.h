#pragma once
// A database in a temporary data folder: installed, connected and (when
// asked) upgraded, with helpers to run SQL and dump the whole file.
#include "database/database.h"
#include "common/test_database.h"
#include "common/test_support.h"

#include <QSqlQuery>
#include <QVariantList>
#include <gtest/gtest.h>

namespace dbtest {

using testdb::count;
using testdb::exec;
using testdb::scalar;
// Schema and every row of every table, as text, for before/after checks.
QString dump();
// Column names of a table as stored (exact spelling).
QStringList columns_of(const QString& table);
QStringList table_names();

class DbTest : public ::testing::Test {
protected:
    // Installed database in the temporary folder, connected; upgraded
    // unless `upgrade` is false.
    void open_database(bool upgrade = true);
    void TearDown() override;
    QString folder() const { return dir_.path(); }
    QString file() const { return database::database_file(dir_.path()); }
    testsupport::TempDir dir_;
};

} // namespace dbtest
