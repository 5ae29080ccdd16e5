#pragma once
// Shared by the trace and signal procedures: running a statement on a
// named recordset where a failure must stop the procedure, without
// reporting a failure twice.
#include "database/recordset.h"

#include <QString>
#include <QVariantList>
#include <stdexcept>

// A failure whose message box has already been shown by the procedure that
// met it; whoever catches it shows nothing more.
struct falha_ja_reportada : std::runtime_error {
    falha_ja_reportada() : std::runtime_error("reported") {}
};

// Runs `sql` with `valores` on the named recordset `slot` and returns it.
// A statement that failed throws: falha_ja_reportada when the database
// layer has shown its message, platform::RuntimeError for a missing table
// or column (which it does not report).
database::Recordset& abre_ou_falha(const QString& slot, const QString& sql, const QVariantList& valores = {});
