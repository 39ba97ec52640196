#pragma once
#include <QWidget>
namespace votrana {
// Shown where a screen of a later release would open: says so plainly.
void ShowNotYetAvailable(QWidget *parent, const QString &screenName);
}
