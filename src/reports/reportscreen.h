#pragma once
// What the reports screen shows besides the pass: the lists it offers, the completions of the
// sex and marital-status boxes, the count of selected codes and the selection help.

#include "voterselection.h"
#include "voterwords.h"

#include <QString>
#include <QStringList>

namespace votrana {

struct Services;
class Table;

// The neighbourhood list from the settings text, one item per line.
QStringList NeighbourhoodItems(const QString &text);
QStringList FiliacaoItems();
// The caption of the "selected before" box with the count in front.
QString SelectionCaption(qint64 count);
QString SelectionHelpMessage();

} // namespace votrana
