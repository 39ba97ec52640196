/*
 * Runs the accounts screen's consult. run opens the recorded accounts table on first use and keeps
 * it, positions it by description or at the range start on a date index, then walks forward and
 * filters each record by date range, kind, MatchesSearch and MatchesStatus. Kept records become
 * rows in walking order, and a change of GroupValue closes the previous group with a break row.
 * Count, total and fines add up across the walk. A store failure is logged and shown in a dialog,
 * and it marks the result failed while keeping the rows gathered so far.
 */
#include "accountconsult.h"

#include "accountdates.h"
#include "fields.h"
#include "history.h"
#include "logging.h"
#include "services.h"

namespace votrana {

QStringList StatusItems() {
    return {QStringLiteral("Pagas "), QStringLiteral("Não Pagas "), QStringLiteral("Canceladas "),
            QStringLiteral("Todas  "), QStringLiteral("Com Multas ")};
}

QStringList GroupingCaptions() {
    return {QStringLiteral(" Mes"), QStringLiteral(" Semana"), QStringLiteral(" Dia"),
            QStringLiteral(" Conjunto"), QStringLiteral(" Descrição")};
}

QString SubTotalText(Cents sum) {
    return QStringLiteral("                   Total Parcial = ") + sum.format(Cents::Grouped);
}

namespace {

bool StartsWithNoCase(const QString &field, const QString &search) {
    return field.trimmed().startsWith(search, Qt::CaseInsensitive);
}

} // namespace

// Fields are trimmed and matched by prefix, ignoring case. A search starting with '[' also tries a
// substring match: up to 50 characters after the bracket, trimmed and upper-cased, looked for
// inside eight fields. For example, "[ana" matches a description "MARIANA". A lone "[" lets every
// record pass.
bool MatchesSearch(const AccountRecord &r, const QString &search) {
    if (search.isEmpty())
        return true;
    if (StartsWithNoCase(r.desc, search))
        return true;
    // An absent amount becomes empty text, which no non-empty search starts.
    const QString amount = r.amount ? r.amount->format(Cents::Plain) : QString();
    for (const QString *f : {&r.obs, &r.origem, &r.dest, &r.tc, &r.fp, &amount, &r.obs2, &r.seg})
        if (StartsWithNoCase(*f, search))
            return true;
    if (search.startsWith(QLatin1Char('['))) {
        const QString inner = search.mid(1, 50).trimmed().toUpper();
        if (inner.isEmpty())
            return true;
        const QString extras = r.extras ? r.extras->format(Cents::Shortest) : QString();
        for (const QString *f :
             {&r.desc, &r.dest, &r.obs, &r.origem, &extras, &r.tc, &r.fp, &r.obs2})
            if (f->toUpper().contains(inner))
                return true;
    }
    return false;
}

bool MatchesStatus(const AccountRecord &r, StatusFilter status) {
    switch (status) {
    case StatusFilter::Paid:
        return r.posicao == QStringLiteral("PG");
    case StatusFilter::NotPaid:
        return r.posicao == QStringLiteral("NP");
    case StatusFilter::Cancelled:
        return r.posicao == QStringLiteral("C");
    case StatusFilter::WithFines:
        // Only a present, non-zero extras value counts as a fine.
        return r.extras && *r.extras != Cents(0);
    case StatusFilter::All:
        return true;
    }
    return false;
}

namespace {

// The value whose change breaks a group; " Conjunto" never breaks.
QString GroupValue(const AccountRecord &r, Grouping g) {
    // Day and Week both key on the Julian day number. Month keys on the month number 1–12 alone,
    // without the year.
    switch (g) {
    case Grouping::Description:
        return r.desc;
    case Grouping::Month:
        return QString::number(r.due.month());
    case Grouping::Day:
    case Grouping::Week:
        return QString::number(r.due.toJulianDay());
    case Grouping::Set:
        return QStringLiteral("*");
    }
    return {};
}

} // namespace

AccountConsult::AccountConsult(Services &services) : m_services(services) {}

ConsultResult AccountConsult::run(const ConsultCriteria &c) {
    using namespace AccountField;
    ConsultResult res;
    const QDate today = m_services.clock.today();
    QDate start = BoxDate(c.start);
    QDate end = BoxDate(c.end);
    // An empty or invalid box falls back to 90 days before today or 30 after. For example, today
    // 15/03 in a non-leap year gives 15/12 of the previous year to 14/04.
    if (!start.isValid())
        start = today.addDays(-90);
    if (!end.isValid())
        end = today.addDays(30);
    // The boxes are rewritten with the dates actually used, so fallbacks become visible.
    res.start = BoxText(start);
    res.end = BoxText(end);
    res.search = c.search.trimmed().toUpper();

    const QString kind(c.kind);
    QString key; // the open group's value
    Cents sum;   // the open group's amounts
    // Always pushes a break row; the sub-total text is filled only when sub-totals are on.
    auto breakRow = [&](Cents s) {
        GridRow row;
        row.isBreak = true;
        if (c.subTotal)
            row.breakText = SubTotalText(s);
        res.rows.push_back(row);
    };

    try {
        if (!m_table)
            m_table = OpenRecorded(m_services.store, m_services.clock, Area::Accounts);
        Table &t = *m_table;
        const bool byPaid = c.dateOption == DateOption::Paid;
        const bool empty = t.recordCount() == 0; // an empty table has no first record to seek
        const bool walksDates = c.dateOption != DateOption::Description;
        // By description the whole table is walked from its first record, and out-of-range dates
        // are skipped rather than ending the walk.
        if (!empty && c.dateOption == DateOption::Description) {
            t.setIndex(AccountIndex::ByDescription);
            t.moveFirst();
        } else if (!empty) {
            t.setIndex(byPaid ? AccountIndex::ByPaidDate : AccountIndex::ByDueDate);
            // The seek lands on the first date at or after start. Without one the walk starts at
            // the first record and relies on the per-row checks.
            t.seek(QStringLiteral(">="), start);
            if (t.noMatch())
                t.moveFirst();
        }
        for (; !empty && t.hasCurrent(); t.moveNext()) {
            // The Paid option reads the payment date and the others read the due date; a record
            // without that date is skipped.
            const QVariant dv = t.value(byPaid ? DataPag2 : DataPag1);
            if (!dv.isValid() || dv.isNull())
                continue;
            const QDate d = dv.toDate();
            // Walking a date index, nothing past the end of the range can be listed or removed.
            if (walksDates && d.isValid() && d > end)
                break;
            if (!d.isValid() || d < start || d > end)
                continue;
            // Records whose description starts with '*' are deleted as the walk meets them inside
            // the range, whatever their kind or the filters.
            if (t.text(Desc).startsWith(QLatin1Char('*'))) {
                t.remove();
                continue;
            }
            if (t.text(Tipo) != kind)
                continue;
            const AccountRecord r = ReadAccount(t);
            if (!MatchesSearch(r, res.search) || !MatchesStatus(r, c.status))
                continue;
            const QString value = GroupValue(r, c.grouping);
            // The first kept row adopts its group value, so it never opens with a break.
            if (key.isEmpty())
                key = value;
            if (value != key) {
                // A group whose amounts add up to zero closes without a row of its own.
                if (sum != Cents(0))
                    breakRow(sum);
                key = value;
                sum = Cents();
            }
            // The row is pushed after any break, so a break always precedes the group it
            // separates.
            res.rows.push_back({false, r, {}});
            if (r.amount) {
                res.total += *r.amount;
                sum += *r.amount;
            }
            res.fines += r.extras.value_or(Cents());
            ++res.count;
        }
        // Only date groupings get a closing break. Unlike the inner breaks, it is pushed even when
        // the sum is zero or nothing was listed.
        if (c.grouping == Grouping::Day || c.grouping == Grouping::Week ||
            c.grouping == Grouping::Month)
            breakRow(sum);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        m_services.dialogs.message(QStringLiteral("algo de errado aconteceu."));
        res.failed = true;
    }
    return res;
}

} // namespace votrana
