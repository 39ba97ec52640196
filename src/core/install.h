#pragma once
#include "hostroot.h"

#include <QStringList>

namespace votrana {

// Creates every missing file of the data directory and the second directory; returns the
// paths it created. programPath goes into the desktop launcher.
QStringList InstallDataDirectory(const HostRoot &root, const QString &programPath = QString());

} // namespace votrana
