#pragma once
#include "hostroot.h"

#include <QStringList>

namespace votrana {

// Files and folders this process creates from now on are its user's alone: the data holds
// personal details of many people. When the data folder was given to a group (its setgid bit
// set, as the README tells), the group keeps what the user's own umask gives it; others never
// get anything. The installation and the start-up call it first.
void KeepNewFilesPrivate(const HostRoot &root);

// Creates every missing file of the data directory and the second directory, readable by their
// owner only; returns the paths it created. programPath goes into the desktop launcher.
QStringList InstallDataDirectory(const HostRoot &root, const QString &programPath = QString());

// Writes the report templates an existing data directory lacks (or still holds as the stand-ins
// of an earlier release); an office's edited template is kept. Returns the paths written.
QStringList InstallMissingReportTemplates(const HostRoot &root);

} // namespace votrana
