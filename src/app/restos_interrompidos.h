#pragma once
// What a run of the program leaves in the data folder only when it is
// killed in the middle of a job: the work folders of an import or export,
// the backup's copy, the restore's holding folder, the Jet reader's private
// folders, the compaction's and the start-up conversion's copies. Each job
// removes its own when it ends; after a crash the next start does.
#include <QString>
#include <QStringList>

// Removes those leftovers from `pasta_dados` and returns their names. Only
// the names the program makes are touched, and a folder only when it holds
// nothing but what its job writes there (any other file, or a folder the
// job never makes, keeps it whole); only entries of this user and never
// through a link; a folder holding a name that cannot be read as text (an
// old file's Latin-1 name) stays whole. A restore's holding folder goes
// only when this program's staging marked it (the earlier program's
// holding folder of the same name keeps the clinic's database), and one
// that keeps the only copy of a data file (a restore that could not put
// the earlier files back) stays for the operator. The compaction's copy
// goes only beside the database, and a TEMPO.mdb only as
// database::tempo_mdb_e_so_copia allows: the earlier program's failed
// compaction leaves the clinic's data only there. To be run only by the
// copy that holds the data folder alone (TravaPastaDados): another copy's
// jobs are never leftovers.
QStringList gfun__remove_restos_interrompidos(const QString& pasta_dados);
