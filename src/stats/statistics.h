#pragma once
// The registry counted by one criterion: groups in order of first occurrence, the text table
// of counts and percentages, and the counts for the chart.

#include "statskeys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace votrana {

struct StatsGroup {
    QString key;
    qint64 count = 0;
};

QString StatsNoCriterionMessage(); // "selecione uma opção acima e depois clique no pesquisar"
QString StatsNoResultsMessage();   // "Sem resultados !!!"

// One line of the table before its indent: key, " - ", count in 4 columns, the percentage of
// all records with the decimal comma and " %".
QString StatsLine(const StatsGroup &group, qint64 total);

// Fed every record of the voter table, one at a time in the walk's order.
class StatsAggregator {
  public:
    StatsAggregator(StatsCriterion criterion, int voteChoice);

    void add(const StatsRecordValues &record) { add(record, 1); }
    // weight records alike in every value counted, as if each were added in turn.
    void add(const StatsRecordValues &record, qint64 weight);

    qint64 total() const { return m_total; }        // every record fed, whatever its vote
    bool hasRecords() const { return m_total > 0; } // false: "Sem resultados !!!"
    const QString &title() const { return m_title; }
    // The groups in order of creation, each keyed as its first record spelled it.
    const std::vector<StatsGroup> &groups() const { return m_groups; }
    // The same for the chart, the keys trimmed.
    QList<StatsGroup> chartGroups() const;
    // The table's lines in the order of the key index.
    QStringList sortedLines() const;
    // The whole result: rule, heading, the indented lines and the total line.
    QString resultText() const;

  private:
    StatsCriterion m_criterion;
    int m_voteChoice;
    qint64 m_total = 0;
    bool m_counted = false;
    QString m_title;
    std::vector<StatsGroup> m_groups;
    QHash<QString, qsizetype> m_groupOfKey;      // upper-cased key -> index in m_groups
    QHash<QString, qsizetype> m_groupOfSpelling; // field as read -> index in m_groups
};

} // namespace votrana
