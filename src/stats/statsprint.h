#pragma once
// The rows of the statistics printout for the template estat.rpt: one row per line of the
// result text, the heading and the chart picture on the first.

#include "rowsource.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace votrana {

QString StatsReportTemplateName(); // "estat.rpt"
// Shown when the printer refused the printout.
QString StatsPrintFailedMessage();

// t1 the line, t21 the heading, tmemo2 the chart's PNG bytes in base64 (empty: no chart).
QList<ReportRow> StatsReportRows(const QString &resultText, const QString &heading,
                                 const QByteArray &chartPng);

} // namespace votrana
