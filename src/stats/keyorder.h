#pragma once
// The order in which the statistics lines are listed: the order of every text key of the
// registry, where letter case never separates texts and accents only break ties.

#include <QString>
#include <QStringList>

namespace votrana {

// Sorts in that order; texts that compare equal keep their order.
void SortInKeyOrder(QStringList &texts);

} // namespace votrana
