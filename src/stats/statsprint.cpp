#include "statsprint.h"

#include <QStringList>

namespace votrana {

QString StatsReportTemplateName() { return QStringLiteral("estat.rpt"); }

QString StatsPrintFailedMessage() {
    return QStringLiteral("Não foi possível imprimir; verifique a configuração da impressora.");
}

QList<ReportRow> StatsReportRows(const QString &resultText, const QString &heading,
                                 const QByteArray &chartPng) {
    QString text = resultText;
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // The result begins with a line break; the page starts at the rule instead.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty())
        lines << QString();
    QList<ReportRow> rows;
    rows.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        rows << ReportRow{{QStringLiteral("t1"), line}};
    rows.first().insert(QStringLiteral("t21"), heading);
    rows.first().insert(QStringLiteral("tmemo2"), QString::fromLatin1(chartPng.toBase64()));
    return rows;
}

} // namespace votrana
