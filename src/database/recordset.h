#pragma once
// A small recordset, the row cursor the data code works through: a
// statement is run once, its rows are held in memory (so the row count is
// exact and the cursor moves freely), fields are read and written by column
// name without regard to case, and changed or added rows are written back
// with update().
//
// Values handed to the store are bound, never spliced into the text. A bool
// is stored as -1 (true) or 0 (false), as the system's yes/no columns hold.
// Errors are thrown as platform::RuntimeError with the program's number for
// each case (3021 no current row, 3265 unknown column, 3219 operation
// not allowed, 3704 closed): the callers' handlers test these numbers and
// the standard error box shows them.
#include <QSqlDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QDate>
#include <vector>

namespace database {

// Binds values to a prepared query in order (bool becomes -1/0).
void bind_values(class QSqlQuery& query, const QVariantList& values);
QVariant storage_value(const QVariant& value);

class Recordset {
public:
    Recordset() = default;
    explicit Recordset(const QString& name) : name_(name) {}

    const QString& name() const { return name_; }

    // Runs `sql` with `values` bound to its "?" markers on `db`. A statement
    // that yields rows leaves the recordset open on its first row; one that
    // yields none (DELETE, UPDATE, INSERT, DDL) leaves it closed. Returns
    // false with the store's error in last_error() when the statement fails;
    // the recordset is then closed.
    bool open(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    void close();
    bool is_open() const { return open_; }

    // The store's message and code of the last failure.
    QString last_error() const { return last_error_; }
    int last_error_code() const { return last_error_code_; }

    // Row count (exact); 1-based position of the current row, 0 at BOF/EOF.
    int record_count() const;
    int position() const;
    bool bof() const;
    bool eof() const;
    void move_first();
    void move_last();
    void move_next();
    void move_previous();
    // Moves to row `row` (1 to record_count()); other values go to EOF.
    void move_to(int row);
    // From the current row onward, the first row whose `column` equals
    // `value` (texts exactly); stays there and returns true, else EOF/false.
    bool find(const QString& column, const QVariant& value);

    // Columns of the result.
    int field_count() const;
    QString field_name(int index) const;
    QStringList field_names() const { return columns_; }
    bool has_field(const QString& column) const { return column_index(column) >= 0; }

    // Field of the current row. Null values read as a null QVariant.
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;     // null -> ""
    qint64 integer(const QString& column) const;   // null -> 0
    double number(const QString& column) const;    // null -> 0
    QDate date(const QString& column) const;       // ISO text -> date
    bool is_null(const QString& column) const;

    // Assigns a field of the current row (or of the row being added); the
    // change is written by update().
    void set_value(const QString& column, const QVariant& value);
    // Starts a new row at the end; its fields are null until assigned.
    void add_new();
    // Writes the current row's changes (UPDATE) or the new row (INSERT).
    // A key the store assigns is read back into the row.
    void update();
    void cancel_update();
    // Deletes the current row from the table and from the recordset.
    void delete_current();

    // Table that update() writes to: the single table after FROM of the
    // SELECT, or the one given here (the row-append procedure sets it).
    QString base_table() const { return table_; }
    void set_base_table(const QString& table) { table_ = table; }

private:
    int column_index(const QString& column) const;
    int column_index_scan(const QString& column) const;
    int require_column(const QString& column) const;
    void require_row() const;
    void load_table_key();
    // " WHERE ..." naming the current row as it was read (by its key, or
    // the first row holding all the values read); its values go to `where`.
    QString where_current_row(QVariantList& where) const;

    QString name_;
    QString connection_;
    bool open_ = false;
    QString last_error_;
    int last_error_code_ = 0;
    QStringList columns_;
    QHash<QString, int> indice_colunas_;  // lower-case name -> first column of that name
    std::vector<QVariantList> rows_;
    std::vector<QVariantList> original_;  // values as read, to find the row again
    std::vector<QList<bool>> dirty_;
    int current_ = 0;     // 0-based; -1 BOF; == rows_.size() EOF
    int adding_ = -1;     // index of the row being added, -1 none
    QString table_;
    QString key_column_;  // primary key of table_ present in the columns, or ""
};

} // namespace database
