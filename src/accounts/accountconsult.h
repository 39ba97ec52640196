#pragma once
// The consult of the accounts screen: the instalments of one kind in a date range, narrowed by
// a search text and a status, in walking order with group breaks and totals.

#include "accountrecord.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace votrana {

struct Services;
class Table;

enum class DateOption { Due, Paid, Description };
enum class StatusFilter { Paid, NotPaid, Cancelled, All, WithFines };
enum class Grouping { Month, Week, Day, Set, Description };

// The status list's items, in the order of StatusFilter.
QStringList StatusItems();
// The settings panel's grouping captions, in the order of Grouping.
QStringList GroupingCaptions();

struct ConsultCriteria {
    QChar kind = QLatin1Char('R'); // first letter of the screen's kind
    DateOption dateOption = DateOption::Due;
    QString start, end; // the range boxes as typed
    QString search;
    StatusFilter status = StatusFilter::NotPaid;
    Grouping grouping = Grouping::Day;
    bool subTotal = true;
};

// One grid row: an account, or the empty row of a group break (with its sub-total text when
// sub-totals are on).
struct GridRow {
    bool isBreak = false;
    AccountRecord record;
    QString breakText;
};

struct ConsultResult {
    std::vector<GridRow> rows;
    int count = 0;
    Cents total;
    Cents fines;
    QString start, end, search; // the boxes' texts after the consult
    bool failed = false;        // the walk stopped on a failure; the rows so far are kept
};

// "                   Total Parcial = 150,00".
QString SubTotalText(Cents sum);

// Whether a record passes the search text (already trimmed and upper-cased).
bool MatchesSearch(const AccountRecord &r, const QString &search);
bool MatchesStatus(const AccountRecord &r, StatusFilter status);

class AccountConsult {
  public:
    explicit AccountConsult(Services &services);
    ConsultResult run(const ConsultCriteria &criteria);

  private:
    Services &m_services;
    std::shared_ptr<Table> m_table;
};

} // namespace votrana
