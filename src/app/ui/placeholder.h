#pragma once
#include "seams.h"
#include <QWidget>
namespace votrana {
// Shown where a screen of a later release would open: says so plainly.
void ShowNotYetAvailable(QWidget *parent, const QString &screenName);
// The same notice through the dialogs seam, so that tests read it back.
void ShowNotYetAvailable(Dialogs &dialogs, const QString &screenName);
QString NotYetAvailableText(const QString &screenName);
} // namespace votrana
