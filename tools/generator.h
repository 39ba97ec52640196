#pragma once
// Fills a data directory with plausible voters and accounts, for demonstrations and benchmarks.

#include "hostroot.h"

#include <QDate>

namespace votrana {

// Appends n voters to cadcli.MDB (codes continue after the highest one there) and, when the
// settings' neighbourhood list is empty, writes the list the voters were drawn from.
void GenerateVoters(const HostRoot &root, qint64 n, quint32 seed = 1);
QString CpfWithDigits(const QString &nineDigits);

// Appends n instalments of both kinds to contas.MDB, in accounts of one or more instalments
// written as the entry panel writes them (codes continue after the highest one there), paid,
// unpaid or cancelled as they would stand on today (the real today when invalid).
void GenerateAccounts(const HostRoot &root, qint64 n, quint32 seed = 1, QDate today = QDate());

} // namespace votrana
