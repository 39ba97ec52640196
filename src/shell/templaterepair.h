#pragma once
// A printout whose template file is there but cannot be used: the user sees which file and which
// line, and may put back the template the installation ships.

#include "reporttemplate.h"
#include "services.h"

#include <optional>

namespace votrana {

// Shows e (file, line and reason) and asks whether to put back the shipped template, the broken
// file kept aside under a dated name in the same folder. Returns the shipped template once it is
// in place; nullopt when the user declined or it could not be written (the user was told why).
std::optional<ReportTemplate> OfferShippedTemplate(Services &s, const QString &path,
                                                   const ReportTemplateError &e);

// The name under which a broken template is kept aside: "malad-erro-20261213-103000.rpt", with a
// number added when that name is taken.
QString BrokenTemplateAsideName(const QString &path, const QDateTime &now);

} // namespace votrana
