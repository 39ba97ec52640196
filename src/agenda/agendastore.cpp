/*
 * Keeps the agenda's day pages, one per "DD/MM/YYYY" key and owner, and loads, creates and saves
 * them. The long-lived m_pages table serves lookups and loads. Each save instead opens the page
 * and version areas together under one transaction. A save re-reads the stored page inside that
 * transaction and compares it with the base captured when the day was shown. When another
 * workstation changed it meanwhile, KeepBoth keeps both texts under kOtherWorkstationMark. Every
 * path rejects a key that DayOfKey does not accept as a real day.
 */
#include "agendastore.h"

#include "fields.h"
#include "history.h"
#include "logging.h"

namespace votrana {

QString DayKey(const QDate &day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate DayOfKey(const QString &key) {
    // Strict format: exactly 10 characters with slashes at positions 2 and 5. "1/2/2020" fails on
    // length.
    if (key.size() != 10 || key[2] != u'/' || key[5] != u'/')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const QChar c = key[i];
            if (c < u'0' || c > u'9')
                return {};
            // Decimal accumulation: the digits "12" give 1, then 1 × 10 + 2 = 12.
            parts[p] = parts[p] * 10 + (c.unicode() - u'0');
        }
    }
    // QDate itself rejects impossible days, such as a 31st of February or month 13, and the result
    // is invalid.
    return QDate(parts[2], parts[1], parts[0]);
}

namespace {

// On success, the table cursor is left on the matching record, which callers then read or edit.
bool FindIn(Table &t, const QString &key, const QString &owner) {
    t.setIndex(AgendaIndex::ByDay);
    t.seek(QStringLiteral("="), key);
    if (t.noMatch())
        return false;
    // The day index keeps a day's pages together, so the walk ends at the first other day.
    const ColumnHandle dayColumn = t.column(AgendaField::Data2);
    const ColumnHandle ownerColumn = t.column(AgendaField::Medico);
    for (; t.hasCurrent(); t.moveNext()) {
        const QString day = t.text(dayColumn);
        // CompareKeys decides where the day's run of records ends. The exact == test below then
        // requires the same key text and the same owner.
        if (CompareKeys(day, key) != 0)
            return false;
        if (day == key && t.text(ownerColumn) == owner)
            return true;
    }
    return false;
}

// The new record sets the day, the owner and empty Pes, Agend2 and Agend3 fields. Agend is not set
// here.
void AddPage(Table &t, const QString &key, const QString &owner) {
    t.addNew();
    t.setValue(AgendaField::Data2, key);
    t.setValue(AgendaField::Pes, QString());
    t.setValue(AgendaField::Agend2, QString());
    t.setValue(AgendaField::Agend3, QString());
    t.setValue(AgendaField::Medico, owner);
    t.update();
}

// Ours first, then the other workstation's under the mark; nothing to keep when the other
// stored what we hold or did not change the text.
bool KeepBoth(QString &ours, const QString &stored, const QString &base) {
    if (stored == base || stored == ours)
        return false;
    // Base "A", stored "B", ours "C" give "C", CR LF, the mark, CR LF, then "B".
    ours = ours + kLineBreak + kOtherWorkstationMark + kLineBreak + stored;
    return true;
}

} // namespace

// The agenda area table is opened once and held for the store's lifetime.
AgendaStore::AgendaStore(Services &s)
    : m_services(s), m_pages(OpenRecorded(s.store, s.clock, Area::Agenda)) {}

bool AgendaStore::find(const QString &key, const QString &owner) {
    return FindIn(*m_pages, key, owner);
}

void AgendaStore::create(const QString &key, const QString &owner) {
    // Invalid keys create nothing.
    if (!DayOfKey(key).isValid())
        return;
    AddPage(*m_pages, key, owner);
}

DayPage AgendaStore::load(const QString &key, const QString &owner, StoredDay *base) {
    if (!DayOfKey(key).isValid())
        return {};
    if (find(key, owner)) {
        const DayPage stored{m_pages->text(AgendaField::Agend), m_pages->text(AgendaField::Pes)};
        if (base)
            *base = {stored.page, stored.notes};
        return stored;
    }
    // A page not found is created through RunStep, and the screen gets the template with empty
    // notes and an empty base.
    RunStep(lcStore, "create agenda page", [&] { create(key, owner); });
    if (base)
        *base = {};
    return {pageTemplate(), QString()};
}

AgendaStore::Saved AgendaStore::save(const QString &key, const QString &owner, QString &page,
                                     const QString &notes) {
    // The base is what the table holds at this moment, so a merge happens only if another save
    // lands in between.
    StoredDay base;
    if (find(key, owner))
        base = {m_pages->text(AgendaField::Agend), m_pages->text(AgendaField::Pes)};
    // The notes are copied because the full overload writes the stored notes back into its
    // argument.
    QString n = notes;
    return save(key, owner, page, n, base);
}

AgendaStore::Saved AgendaStore::save(const QString &key, const QString &owner, QString &page,
                                     QString &notes, StoredDay &base) {
    if (!DayOfKey(key).isValid())
        return Saved::Refused;
    // The page and its version commit together, and the stored page is read under the same
    // locks, so that no other workstation's save lands between reading and writing it.
    const auto tables =
        OpenRecorded(m_services.store, m_services.clock, {Area::Agenda, Area::AgendaVersions});
    Table &t = *tables[0];
    Table &v = *tables[1];
    Transaction tx(t);
    // A page that went missing is made again so that the text on screen is never dropped.
    if (!FindIn(t, key, owner)) {
        AddPage(t, key, owner);
        if (!FindIn(t, key, owner))
            return Saved::Refused;
    }
    QString newPage = page, newNotes = notes;
    bool merged = KeepBoth(newPage, t.text(AgendaField::Agend), base.page);
    // KeepBoth is called before || so that the notes are merged even when the page already was.
    // Short-circuiting would skip it.
    merged = KeepBoth(newNotes, t.text(AgendaField::Pes), base.notes) || merged;
    // A page under 20 characters gets the template appended. It becomes a single space only when
    // both the page and the template are empty.
    if (newPage.size() < 20)
        newPage += pageTemplate();
    if (newPage.isEmpty())
        newPage = QStringLiteral(" ");
    t.edit();
    t.setValue(AgendaField::Pes, newNotes);
    t.setValue(AgendaField::Agend, newPage);
    t.update();

    // The version record repeats the stored texts, stamped with the key and the time of saving, in
    // the same transaction.
    v.addNew();
    v.setValue(AgendaField::Data2, key);
    v.setValue(AgendaField::Medico, owner);
    v.setValue(AgendaField::Pes, newNotes);
    v.setValue(AgendaField::Agend, newPage);
    v.setValue(AgendaField::Gravacao,
               key + u' ' + m_services.clock.now().time().toString(QStringLiteral("HH:mm:ss")));
    v.update();
    tx.commit();
    // The caller's texts and base change only after the commit, so a StoreError thrown earlier
    // leaves them as they were.
    page = newPage;
    notes = newNotes;
    base = {newPage, newNotes};
    return merged ? Saved::Merged : Saved::Stored;
}

QString AgendaStore::pageTemplate() const {
    return m_services.settings.text(SettingField::AgendaTmp);
}

qint64 AgendaStore::pageCount() {
    // Counts every record of the agenda area table, across all days and owners.
    return m_pages->recordCount();
}

} // namespace votrana
