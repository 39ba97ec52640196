#pragma once
// The registry statistics over the voter table: the walk in name order that feeds the
// aggregator, and the screen's consult with its messages.

#include "statistics.h"

#include <QDate>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace votrana {

class Table;
struct Services;

// Told every few thousand records during a walk, so that a window can keep painting.
using StatsProgress = std::function<void(qint64 done, qint64 total)>;

// Walks every record of the voter table in name order into an aggregator, reading only the
// fields the criterion needs. StoreError passes through.
StatsAggregator WalkVoters(Table &voters, StatsCriterion criterion, int voteChoice,
                           const QDate &today, const StatsProgress &progress = {});

// The statistics screen's consult: the ticked boxes and vote choice in, the result text out,
// the messages through the dialogs; keeps the groups of the last consult for the chart.
class Statistics {
  public:
    explicit Statistics(Services &services);

    // The text for the result box; empty when a message was shown instead.
    QString consult(const QList<bool> &ticked, int voteChoice, const StatsProgress &progress = {});
    // The groups of the last consult in creation order, keys trimmed; empty before any.
    QList<StatsGroup> chartGroups() const;
    // The criterion and vote choice of the last consult that counted ("Por Bairro - ...").
    QString lastHeading() const { return m_heading; }

  private:
    Services &m_services;
    std::shared_ptr<Table> m_voters;
    std::optional<StatsAggregator> m_last;
    QString m_heading;
};

// Shown when the voter table cannot be read to the end.
QString StatsReadFailedMessage();

} // namespace votrana
