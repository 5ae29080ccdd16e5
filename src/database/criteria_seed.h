#pragma once
// The seed records of the built-in BERA criteria and their writing.
#include <QStringList>

namespace database {

inline constexpr int kSeedRecordCount = 22;

// Fields 0-54 of seed record `record` (1-22).
QStringList seed_record_fields(int record);

// Writes the built-in criteria through the criteria recordsets; throws
// platform::RuntimeError when a row cannot be written (the caller's
// transaction then undoes the whole seeding). `criterion1_found`: whether
// the upgrade found criterion 1, whose range 1 is then rewritten.
void seed_builtin_criteria(bool criterion1_found);

} // namespace database
