#pragma once
#include "hostroot.h"

#include <QStringList>

namespace votrana {

// Creates every missing file of the data directory and the second directory; returns the
// paths it created. programPath goes into the desktop launcher.
QStringList InstallDataDirectory(const HostRoot &root, const QString &programPath = QString());

// Writes the report templates an existing data directory lacks (or still holds as the stand-ins
// of an earlier release); an office's edited template is kept. Returns the paths written.
QStringList InstallMissingReportTemplates(const HostRoot &root);

} // namespace votrana
