#pragma once
// The report templates the system ships, written into place when missing.

#include "reporttemplate.h"

#include <QString>
#include <QStringList>

namespace votrana {

// Names of the templates of the data directory, and of the second directory.
QStringList DataDirReportTemplates();   // malad, relres, reltot, contas, mail, estat
QStringList NorbelDirReportTemplates(); // contipo, recibo

// The shipped text of a template by file name ("malad.rpt"); empty for an unknown name.
QString ShippedReportTemplate(const QString &name);

// Puts the shipped text of the template back at path, first keeping the file that was there as
// asideName in the same folder. False with the reason when either file cannot be written; the
// file at path is then as it was.
bool PutBackShippedReportTemplate(const QString &path, const QString &asideName, QString *error);

// Writes every template that is missing, creating the directories; never overwrites a file the
// user may have edited. Returns the names that could not be written (empty when all is well).
QStringList InstallReportTemplates(const QString &dataDir, const QString &norbelDir);

} // namespace votrana
