#include "printreport.h"

#include "logging.h"
#include "reporttemplates.h"
#include "templaterepair.h"

#include <QFileInfo>

namespace votrana {

namespace {

void Tell(const std::function<void()> &notice) {
    if (notice)
        notice();
}

} // namespace

QString ReportTemplatePath(const HostRoot &root, const QString &templateName) {
    if (NorbelDirReportTemplates().contains(templateName))
        return root.secondDir() + u'/' + templateName;
    return root.data(templateName);
}

bool PrintReport(Services &services, QWidget *parent, const QString &templateName,
                 const QString &title, const RowSourceFactory &rows, const PrintNotices &notices,
                 const ReportPreviewer &preview) {
    const QString path = ReportTemplatePath(services.root, templateName);
    std::optional<ReportTemplate> tpl;
    try {
        tpl = ReportTemplate::load(path);
    } catch (const ReportTemplateError &e) {
        LogFailure(lcApp, "report template", e);
        // A missing file is laid out again at the next start; a broken one would stay broken
        // across restarts, so the user is shown where it fails and may take the shipped one.
        if (!QFileInfo::exists(path)) {
            Tell(notices.failed);
            return false;
        }
        tpl = OfferShippedTemplate(services, path, e);
        if (!tpl)
            return false;
    }
    bool printed = false;
    try {
        printed = preview ? preview(*tpl, rows, title)
                          : ShowReportPreview(parent, *tpl, rows, title, notices.warn);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "report rows", e);
    }
    if (!printed)
        Tell(notices.failed);
    return printed;
}

} // namespace votrana
