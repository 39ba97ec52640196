/*
 * Browses the saved versions of an owner's day pages and prepares a page for printing.
 * VersionsBrowser opens the versions table once and shares it between search and pageOfStamp.
 * Because each of them needs a different order, each sets its own index before reading.
 * PreparePagePrint builds a one-row report table for the print preview.
 */
#include "versions.h"

#include "agendastore.h"
#include "fields.h"

namespace votrana {

VersionsBrowser::VersionsBrowser(Services &s)
    : m_services(s), m_versions(s.store.open(Area::AgendaVersions)) {}

QString VersionsBrowser::initialStart() const {
    return DayKey(m_services.clock.today().addDays(-30));
}

QString VersionsBrowser::initialEnd() const {
    return DayKey(m_services.clock.today());
}

bool VersionsBrowser::search(const QString &start, const QString &end, const QString &owner,
                             QStringList &list) {
    Table &v = *m_versions;
    // An empty index name reads the table in its own order, so that the two field lists below line
    // up row by row.
    v.setIndex(QString());
    const QDate from = DayOfKey(start.trimmed()), to = DayOfKey(end.trimmed());
    // A box that is not a date shows the message and leaves list untouched.
    if (!from.isValid() || !to.isValid()) {
        m_services.dialogs.message(kBadRangeMessage);
        return false;
    }
    // Two reads of the owner's versions in adding order, one per field, side by side.
    const FieldFilter mine{AgendaField::Medico, owner, FieldFilter::EqualsExact};
    const QStringList days = v.fieldTexts(AgendaField::Data2, &mine);
    const QStringList stamps = v.fieldTexts(AgendaField::Gravacao, &mine);
    const qint64 lo = from.toJulianDay(), hi = to.toJulianDay();
    QStringList found;
    // Row i of days and row i of stamps come from the same record; the loop stops at the shorter
    // list.
    for (qsizetype i = 0; i < days.size() && i < stamps.size(); ++i) {
        const QDate d = DayOfKey(days[i]);
        // Both ends are included. A start that falls after the end matches no day, so nothing is
        // added.
        if (d.isValid() && d.toJulianDay() >= lo && d.toJulianDay() <= hi)
            found.push_back(stamps[i]);
    }
    std::reverse(found.begin(), found.end());
    // New stamps go in front of what list already held, and the old entries are kept.
    list = found + list;
    return true;
}

std::optional<QString> VersionsBrowser::pageOfStamp(const QString &stamp) {
    Table &v = *m_versions;
    v.setIndex(AgendaIndex::ByStamp);
    // The seek lands on the first stamp equal to or greater than the one given.
    v.seek(QStringLiteral(">="), stamp);
    if (v.noMatch() || !v.hasCurrent()) {
        // With no such version, the stamp itself is what the message box shows.
        m_services.dialogs.message(stamp);
        return std::nullopt;
    }
    return v.text(AgendaField::Agend);
}

QHash<QString, QString> PreparePagePrint(Services &s, const QString &owner, const QString &dayKey,
                                         const QString &page) {
    // The report area is emptied first, so the preview holds only this one record.
    s.store.resetReport();
    auto t = s.store.open(Area::Report);
    t->addNew();
    // Column T(1) carries the heading, for example the owner followed by "   Data : " and the day
    // key.
    t->setValue(ReportField::T(1), owner + QStringLiteral("   Data : ") + dayKey);
    t->setValue(ReportField::Memo1, page);
    t->update();
    // The preview prints what the table holds, read back from it.
    t->setIndex(QString());
    t->moveFirst();
    QHash<QString, QString> row{{ReportField::T(1), t->text(ReportField::T(1))},
                                {ReportField::Memo1, t->text(ReportField::Memo1)}};
    t->close();
    return row;
}

} // namespace votrana
