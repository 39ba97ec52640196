// Opens the preview of a shipped template over sample rows, to look at it as a person would:
// report_preview_demo malad.rpt
#include "reportpreview.h"
#include "reporttemplates.h"

#include <QApplication>

using namespace votrana;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("malad.rpt");
    QList<ReportRow> rows;
    for (int i = 1; i <= 100; ++i) {
        ReportRow row;
        for (int f = 1; f <= 21; ++f)
            row.insert(QStringLiteral("t%1").arg(f),
                       QStringLiteral("CAMPO %1 LINHA %2").arg(f).arg(i));
        row.insert(QStringLiteral("tmemo1"),
                   QStringLiteral("primeira linha %1\r\nsegunda linha\r\n").arg(i));
        rows << row;
    }
    const ReportTemplate tpl = ReportTemplate::parse(ShippedReportTemplate(name), name);
    return ShowReportPreview(nullptr, tpl, VectorRowSourceFactory(rows), name) ? 0 : 1;
}
