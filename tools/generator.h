#pragma once
// Fills a data directory with plausible voters, for demonstrations and benchmarks.

#include "hostroot.h"

namespace votrana {

// Appends n voters to cadcli.MDB (codes continue after the highest one there) and, when the
// settings' neighbourhood list is empty, writes the list the voters were drawn from.
void GenerateVoters(const HostRoot &root, qint64 n, quint32 seed = 1);
QString CpfWithDigits(const QString &nineDigits);

} // namespace votrana
