#pragma once
// A patient archive of version 2.0 for the tests: its database in the
// older layout as a SQLite file (the Jet reader's copy: 8-bit texts as
// one character per byte), zipped under "EX_QVR.MDB".
#include "common/test_support.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace extest20 {

extern const QByteArray kAmostras1;
extern const QByteArray kAmostras2;
extern const QByteArray kEeg;

// Three patients: Ana Souza (two consultations, two requesters, exam lists
// with signals and results of every analysis code, a history, an EEG
// signal), Bruno D'Ângelo (one consultation with Ana's first requester),
// Carla (a requester key the archive has no row for, no exam list).
// `mexe` changes the archive database before it is zipped. The zip's path.
QString monta_arquivo_20(testsupport::TempDir& dir, const std::function<void(QSqlDatabase&)>& mexe = {});

} // namespace extest20
