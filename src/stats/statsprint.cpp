/*
 * Splits the statistics result text into report rows for estat.rpt, one row per line with the line
 * in t1, and adds the heading and the base64 chart picture to the first row only.
 */
#include "statsprint.h"
#include "fields.h"

#include <QStringList>

namespace votrana {

QString StatsReportTemplateName() {
    return QStringLiteral("estat.rpt");
}

QString StatsPrintFailedMessage() {
    return QStringLiteral("Não foi possível imprimir; verifique a configuração da impressora.");
}

QList<ReportRow> StatsReportRows(const QString &resultText, const QString &heading,
                                 const QByteArray &chartPng) {
    QString text = resultText;
    // Carriage returns are dropped so that splitting on '\n' alone leaves no trailing '\r' on any
    // line.
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // The result begins with a line break; the page starts at the rule instead.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    // An empty result still gives one row, so rows.first() below always has a row to carry the
    // heading and picture.
    if (lines.isEmpty())
        lines << QString();
    QList<ReportRow> rows;
    rows.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        rows << ReportRow{{ReportField::T(1), line}};
    rows.first().insert(ReportField::T(21), heading);
    rows.first().insert(ReportField::Memo2, QString::fromLatin1(chartPng.toBase64()));
    return rows;
}

} // namespace votrana
