#pragma once
// The file a list is exported to, asked with the formats it may take; the format follows the
// file's ending.

#include <QString>

class QWidget;

namespace votrana {

// The file chosen, its ending added from the chosen format when the name lacks one; empty when
// the user gave up.
QString AskExportFile(QWidget *parent, const QString &title, const QString &suggestedName);

} // namespace votrana
