/*
 * Runs a statement and, for a SELECT, copies the whole result into memory, where a cursor moves
 * over it and single rows can be edited, added or deleted. Three parallel lists hold the current
 * values, the values as last read or written, and a changed flag per column; they must grow and
 * shrink together. Edits stay in memory until an update writes the changed columns back, finding
 * the row by the table's key or, in a table without one, by its old values. Opening reports
 * failure through its return value and the stored error, while the cursor, field and write
 * operations throw.
 */
#include "database/recordset.h"

#include "platform/error_box.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace database {

namespace {

[[noreturn]] void raise(int number, const QString& text)
{
    throw platform::RuntimeError(number, text);
}

const QString kNoCurrentRow = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.");

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Gives the store's own numeric code, or -1 when the driver supplies none that parses as a number.
int error_code(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : -1;
}

QString error_text(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The single table a plain SELECT reads, so its rows can be written back.
QString table_of(const QString& sql)
{
    // The first group is the table name and the second the rest of the statement: "SELECT * FROM
    // exame WHERE id=?" gives "exame" and " WHERE id=?".
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+[\\[\"`]?([A-Za-z_][A-Za-z0-9_]*)[\\]\"`]?(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression several(QStringLiteral("^\\s*,|\\bjoin\\b|\\bunion\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    // A rest that starts with a comma, or holds a join or union, means several sources, so "FROM
    // a, b" yields no name and the rows cannot be written back.
    if (several.match(m.captured(2)).hasMatch())
        return QString();
    return m.captured(1);
}

bool values_equal(const QVariant& a, const QVariant& b)
{
    // Null equals only Null here, unlike in SQL, so a search for Null can find a row.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
               t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Float ||
               t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::UChar ||
               t == QMetaType::Char || t == QMetaType::SChar || t == QMetaType::Bool;
    };
    if (numeric(a) && numeric(b))
        return storage_value(a).toDouble() == storage_value(b).toDouble();
    // With one number and one text, the text has to parse as a number: 10 matches "10" and "10.0",
    // but not "abc".
    if (numeric(a) != numeric(b)) {
        bool ok1 = false, ok2 = false;
        const double x = storage_value(a).toString().toDouble(&ok1);
        const double y = storage_value(b).toString().toDouble(&ok2);
        return ok1 && ok2 && x == y;
    }
    return storage_value(a) == storage_value(b);
}

} // namespace

QVariant storage_value(const QVariant& value)
{
    // Values take the form they have in the file: true becomes -1, and dates and times become
    // ISO-like text that sorts in time order. Comparisons go through the same conversion, so a
    // QDate matches its stored text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                        : QVariant();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Float:
        return static_cast<double>(value.toFloat());
    case QMetaType::QString:
        // A text of the system is never Null: an empty QString is stored as ''.
        if (value.toString().isNull())
            return QString(QLatin1String(""));
        return value;
    default:
        return value;
    }
}

// Binds by position, so the list must follow the order of the question marks in the statement.
void bind_values(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, storage_value(values.at(i)));
}

bool Recordset::open(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // Whatever was open is dropped first, so a failed opening leaves the recordset closed rather
    // than showing the previous rows.
    close();
    last_error_.clear();
    last_error_code_ = 0;
    connection_ = db.connectionName();
    if (!db.isValid() || !db.isOpen()) {
        last_error_ = QStringLiteral("Operation is not allowed when the object is closed.");
        last_error_code_ = 3704;
        return false;
    }
    QSqlQuery q(db);
    // Each row is copied out once and in order, so the query never has to step back.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        last_error_ = error_text(q.lastError());
        last_error_code_ = error_code(q.lastError());
        return false;
    }
    bind_values(q, values);
    if (!q.exec()) {
        last_error_ = error_text(q.lastError());
        last_error_code_ = error_code(q.lastError());
        return false;
    }
    if (!q.isSelect())
        return true;  // DELETE, UPDATE, INSERT and DDL leave the slot closed
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    columns_.reserve(n);
    for (int i = 0; i < n; ++i) {
        columns_ << rec.fieldName(i);
        // A name found by one look-up instead of a scan; the first of two
        // equal names wins, as the scan found it.
        const QString chave = rec.fieldName(i).toLower();
        if (!indice_colunas_.contains(chave))
            indice_colunas_.insert(chave, i);
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << (q.isNull(i) ? QVariant() : q.value(i));
        rows_.push_back(std::move(row));
    }
    // The loop above ends the same way on an error as on the last row; without this check a
    // partial result would pass for a complete one. Closing keeps the error just stored, as it
    // does not touch those fields.
    if (q.lastError().isValid()) {
        last_error_ = error_text(q.lastError());
        last_error_code_ = error_code(q.lastError());
        close();
        return false;
    }
    // From here on the rows read serve as the reference for undoing edits and for finding the row
    // in the table.
    original_ = rows_;
    dirty_.assign(rows_.size(), QList<bool>(n, false));
    table_ = table_of(sql);
    // On an empty result position 0 is already past the end, so both the BOF and EOF tests hold.
    current_ = 0;
    open_ = true;
    return true;
}

void Recordset::close()
{
    open_ = false;
    columns_.clear();
    indice_colunas_.clear();
    rows_.clear();
    original_.clear();
    dirty_.clear();
    current_ = 0;
    adding_ = -1;
    table_.clear();
    key_column_.clear();
}

// Counts the rows in memory, including one that was added and not yet written. Other methods call
// it also for its check that the recordset is open.
int Recordset::record_count() const
{
    if (!open_)
        raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return static_cast<int>(rows_.size());
}

// Counts from 1 and gives 0 when the cursor is on no row or the recordset is closed; it does not
// throw.
int Recordset::position() const
{
    if (!open_ || current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        return 0;
    return current_ + 1;
}

// The cursor runs from -1, before the first row, to the row count, after the last one.
bool Recordset::bof() const
{
    if (!open_)
        raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return rows_.empty() || current_ < 0;
}

bool Recordset::eof() const
{
    if (!open_)
        raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return rows_.empty() || current_ >= static_cast<int>(rows_.size());
}

void Recordset::move_first()
{
    record_count();
    current_ = 0;
}

void Recordset::move_last()
{
    current_ = record_count() - 1;
    // With no rows the count minus one would be -1; the cursor is kept at 0, as after opening.
    if (current_ < 0)
        current_ = 0;
}

void Recordset::move_next()
{
    // Stepping off the last row is allowed and lands on EOF; only a further step throws. An empty
    // result throws at once.
    if (eof())
        raise(3021, kNoCurrentRow);
    ++current_;
}

void Recordset::move_previous()
{
    if (bof())
        raise(3021, kNoCurrentRow);
    --current_;
}

void Recordset::move_to(int row)
{
    const int n = record_count();
    // Rows are numbered from 1. With 3 rows, 2 selects index 1, while 0 or 4 sets the cursor to 3,
    // which is EOF.
    current_ = (row >= 1 && row <= n) ? row - 1 : n;
}

// Searches forward from the current row, that row included, so looking for the next match needs a
// move_next first. A failed search leaves the cursor at EOF.
bool Recordset::find(const QString& column, const QVariant& value)
{
    const int c = require_column(column);
    if (bof())
        current_ = 0;
    for (; current_ < static_cast<int>(rows_.size()); ++current_)
        if (values_equal(rows_[current_][c], value))
            return true;
    return false;
}

int Recordset::field_count() const
{
    return static_cast<int>(columns_.size());
}

QString Recordset::field_name(int index) const
{
    if (index < 0 || index >= columns_.size())
        raise(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                   "requested name or ordinal."));
    return columns_.at(index);
}

int Recordset::column_index(const QString& column) const
{
    const auto it = indice_colunas_.constFind(column.toLower());
    // The index is keyed by lower-case name, and the hit is confirmed with the case-insensitive
    // comparison that defines a match. When the two disagree or nothing is found, the scan
    // decides.
    if (it != indice_colunas_.constEnd() && columns_.at(*it).compare(column, Qt::CaseInsensitive) == 0)
        return *it;
    return column_index_scan(column);
}

int Recordset::column_index_scan(const QString& column) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Checks that the recordset is open before looking for the column, so a closed one reports 3704
// and not a missing item.
int Recordset::require_column(const QString& column) const
{
    if (!open_)
        raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const int i = column_index(column);
    if (i < 0)
        raise(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                   "requested name or ordinal. (") + column + QLatin1Char(')'));
    return i;
}

// On a closed recordset the BOF test throws 3704 first; 3021 means open but on no row.
void Recordset::require_row() const
{
    if (bof() || eof())
        raise(3021, kNoCurrentRow);
}

QVariant Recordset::value(const QString& column) const
{
    const int c = require_column(column);
    require_row();
    return rows_[current_][c];
}

// Null reads as an empty text, so callers that must tell the two apart need is_null.
QString Recordset::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

// Null and text that is not a number read as 0.
qint64 Recordset::integer(const QString& column) const
{
    return value(column).toLongLong();
}

double Recordset::number(const QString& column) const
{
    return value(column).toDouble();
}

QDate Recordset::date(const QString& column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Only the first ten characters count, so "2024-03-15 08:30:00" gives 15 March 2024. Null or
    // text in another form gives an invalid QDate.
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

bool Recordset::is_null(const QString& column) const
{
    return value(column).isNull();
}

// Changes the row in memory only. The column is flagged even when the new value equals the old
// one, and the value is converted to its stored form later, at binding.
void Recordset::set_value(const QString& column, const QVariant& value)
{
    const int c = require_column(column);
    require_row();
    rows_[current_][c] = value;
    dirty_[current_][c] = true;
}

void Recordset::add_new()
{
    if (!open_)
        raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    // Only one new row can be pending: an earlier one that was not written is discarded.
    if (adding_ >= 0)
        cancel_update();
    QVariantList row;
    for (int i = 0; i < columns_.size(); ++i)
        row << QVariant();
    rows_.push_back(row);
    original_.push_back(row);
    // No flag is set yet, so columns the caller never fills stay out of the INSERT and get the
    // table's defaults.
    dirty_.push_back(QList<bool>(columns_.size(), false));
    adding_ = static_cast<int>(rows_.size()) - 1;
    current_ = adding_;
}

void Recordset::cancel_update()
{
    if (!open_)
        return;
    // A pending new row is removed whichever row the cursor is on. With 3 rows read and the new
    // one at index 3, the cursor goes from 3 to the new count, 3, which is EOF; a cursor on an
    // earlier row stays put.
    if (adding_ >= 0) {
        rows_.erase(rows_.begin() + adding_);
        original_.erase(original_.begin() + adding_);
        dirty_.erase(dirty_.begin() + adding_);
        if (current_ >= adding_)
            current_ = static_cast<int>(rows_.size());
        adding_ = -1;
        return;
    }
    if (current_ >= 0 && current_ < static_cast<int>(rows_.size())) {
        // Without a pending row, only the current row returns to its last read or written values;
        // edits on other rows remain.
        rows_[current_] = original_[current_];
        dirty_[current_].fill(false);
    }
}

void Recordset::load_table_key()
{
    key_column_.clear();
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(table_) + QLatin1Char(')')))
        return;
    QString key;
    int keys = 0;
    while (q.next()) {
        // Column 5 of table_info is the column's place within the primary key, counted from 1, and
        // 0 for columns outside it.
        if (q.value(5).toInt() > 0) {
            ++keys;
            key = q.value(1).toString();
        }
    }
    // Only a single-column key that was also read can identify a row; a key of two columns is
    // refused too. A table that declares no key leaves the name empty, and its rows are found by
    // their values.
    if (keys == 1 && column_index(key) >= 0)
        key_column_ = columns_.at(column_index(key));
    else if (keys > 0)
        // Without its key the row could be confused with another holding the
        // same values; such rows are read-only.
        raise(3219, QStringLiteral("Operation is not allowed in this context (the key of ") + table_ +
                        QStringLiteral(" is not among the columns read)."));
}

// Writes the current row only: an INSERT if it is the pending new one, otherwise an UPDATE of the
// flagged columns. A failure throws before the flags and reference values change, so the edits
// remain and the call can be repeated or cancelled.
void Recordset::update()
{
    require_row();
    if (table_.isEmpty())
        raise(3219, QStringLiteral("Operation is not allowed in this context (the rows do not come "
                                   "from a single table)."));
    if (key_column_.isEmpty())
        load_table_key();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QVariantList& row = rows_[current_];
    QList<bool>& dirty = dirty_[current_];
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (dirty[i]) {
            names << quoted(columns_.at(i));
            values << row[i];
        }
    }
    QSqlQuery q(db);
    if (current_ == adding_) {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(table_);
        if (names.isEmpty()) {
            // A new row with nothing set still needs valid SQL, as an empty column list is not
            // accepted.
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        if (!q.prepare(sql))
            raise(error_code(q.lastError()), error_text(q.lastError()));
        bind_values(q, values);
        if (!q.exec())
            raise(error_code(q.lastError()), error_text(q.lastError()));
        // A key the store assigned (autoincrement) is read back into the row.
        if (!key_column_.isEmpty()) {
            const int k = column_index(key_column_);
            if (row[k].isNull()) {
                // last_insert_rowid belongs to the connection, so the key has to be read on the
                // one that ran the INSERT, before another insert there replaces it.
                QSqlQuery back(db);
                if (back.exec(QStringLiteral("SELECT ") + quoted(key_column_) + QStringLiteral(" FROM ") +
                              quoted(table_) + QStringLiteral(" WHERE rowid=last_insert_rowid()")) &&
                    back.next())
                    row[k] = back.value(0);
            }
        }
        adding_ = -1;
    } else {
        // Nothing was flagged, so no statement is run.
        if (names.isEmpty())
            return;
        QString sql = QStringLiteral("UPDATE ") + quoted(table_) + QStringLiteral(" SET ");
        for (int i = 0; i < names.size(); ++i)
            sql += (i ? QStringLiteral(",") : QString()) + names[i] + QStringLiteral("=?");
        QVariantList where;
        sql += where_current_row(where);
        if (!q.prepare(sql))
            raise(error_code(q.lastError()), error_text(q.lastError()));
        // The new values come first because the SET marks precede those of the WHERE clause: for
        // two changed columns and a key, the third value bound is the key.
        bind_values(q, values + where);
        if (!q.exec())
            raise(error_code(q.lastError()), error_text(q.lastError()));
        // No match means the row was deleted, or its identifying values changed, since it was
        // read; the edit is reported instead of being silently lost.
        if (q.numRowsAffected() < 1)
            raise(-2147217864, QStringLiteral("Row cannot be located for updating. Some values may "
                                              "have been changed since it was last read."));
    }
    // The written values become the new reference, so a later edit of the same row searches for
    // what the table now holds.
    original_[current_] = row;
    dirty.fill(false);
}

QString Recordset::where_current_row(QVariantList& where) const
{
    // The old key value is used, so a row whose key was itself edited is still found.
    if (!key_column_.isEmpty()) {
        where << original_[current_][column_index(key_column_)];
        return QStringLiteral(" WHERE ") + quoted(key_column_) + QStringLiteral("=?");
    }
    // No key among the columns: the first row holding the values read.
    QStringList conds;
    for (int i = 0; i < columns_.size(); ++i) {
        // IS matches Null with Null, where = would never be true and a row holding a Null could
        // not be found.
        conds << quoted(columns_.at(i)) + QStringLiteral(" IS ?");
        where << original_[current_][i];
    }
    // Several rows may hold identical values; the limit keeps the write to one of them.
    return QStringLiteral(" WHERE rowid=(SELECT rowid FROM ") + quoted(table_) + QStringLiteral(" WHERE ") +
           conds.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1)");
}

void Recordset::delete_current()
{
    require_row();
    // A row that was never written exists only in memory, so dropping it needs no statement.
    if (current_ == adding_) {
        cancel_update();
        return;
    }
    if (table_.isEmpty())
        raise(3219, QStringLiteral("Operation is not allowed in this context."));
    if (key_column_.isEmpty())
        load_table_key();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    QVariantList where;
    const QString sql = QStringLiteral("DELETE FROM ") + quoted(table_) + where_current_row(where);
    if (!q.prepare(sql))
        raise(error_code(q.lastError()), error_text(q.lastError()));
    bind_values(q, where);
    if (!q.exec())
        raise(error_code(q.lastError()), error_text(q.lastError()));
    // Memory changes only after the statement has run. The cursor index stays, so it now points at
    // the following row, or at EOF if the last one was deleted.
    rows_.erase(rows_.begin() + current_);
    original_.erase(original_.begin() + current_);
    dirty_.erase(dirty_.begin() + current_);
    // The pending new row moved down one place: deleting index 1 while the new row is at 3 puts it
    // at 2.
    if (adding_ > current_)
        --adding_;
}

} // namespace database
