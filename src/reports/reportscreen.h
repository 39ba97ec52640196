#pragma once
// What the reports screen shows besides the pass: the lists it offers, the completions of the
// sex and marital-status boxes, the count of selected codes and the selection help.

#include "selection.h"
#include "voterwords.h"

#include <QString>
#include <QStringList>

namespace votrana {

struct Services;
class Table;

// The neighbourhood list from the settings text, one item per line.
QStringList NeighbourhoodItems(const QString &text);
QStringList FiliacaoItems();
// The lines of the selection file (its CR characters); -1 when there is no file.
qint64 SelectionFileCount(const Services &services);
// The caption of the "selected before" box with the count in front.
QString SelectionCaption(qint64 count);
// True when the last consult found nothing to report on, so the help is due.
bool SelectionHelpDue(const ConsultSelection &selection);
QString SelectionHelpMessage();

} // namespace votrana
