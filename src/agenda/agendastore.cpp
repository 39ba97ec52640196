#include "agendastore.h"

#include "fields.h"

namespace votrana {

QString DayKey(const QDate &day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

QDate DayOfKey(const QString &key) {
    if (key.size() != 10 || key[2] != u'/' || key[5] != u'/')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const QChar c = key[i];
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c.unicode() - u'0');
        }
    }
    return QDate(parts[2], parts[1], parts[0]);
}

AgendaStore::AgendaStore(Services &s)
    : m_s(s), m_pages(s.store.open(Area::Agenda)), m_versions(s.store.open(Area::AgendaVersions)) {}

bool AgendaStore::find(const QString &key, const QString &owner) {
    Table &t = *m_pages;
    t.setIndex(AgendaIndex::ByDay);
    t.seek(QStringLiteral("="), key);
    if (t.noMatch())
        return false;
    // The day index keeps a day's pages together, so the walk ends at the first other day.
    for (; t.hasCurrent(); t.moveNext()) {
        const QString day = t.text(AgendaField::Data2);
        if (CompareKeys(day, key) != 0)
            return false;
        if (day == key && t.text(AgendaField::Medico) == owner)
            return true;
    }
    return false;
}

void AgendaStore::create(const QString &key, const QString &owner) {
    if (!DayOfKey(key).isValid())
        return;
    Table &t = *m_pages;
    t.addNew();
    t.setValue(AgendaField::Data2, key);
    t.setValue(AgendaField::Pes, QString());
    t.setValue(AgendaField::Agend2, QString());
    t.setValue(AgendaField::Agend3, QString());
    t.setValue(AgendaField::Medico, owner);
    t.update();
}

DayPage AgendaStore::load(const QString &key, const QString &owner) {
    if (!DayOfKey(key).isValid())
        return {};
    if (find(key, owner))
        return {m_pages->text(AgendaField::Agend), m_pages->text(AgendaField::Pes)};
    create(key, owner);
    return {pageTemplate(), QString()};
}

AgendaStore::Saved AgendaStore::save(const QString &key, const QString &owner, QString &page,
                                     const QString &notes) {
    if (!DayOfKey(key).isValid())
        return Saved::Refused;
    // A page that went missing is made again so that the text on screen is never dropped.
    if (!find(key, owner)) {
        create(key, owner);
        if (!find(key, owner))
            return Saved::Refused;
    }
    Table &t = *m_pages;
    t.edit();
    t.setValue(AgendaField::Pes, notes);
    if (page.size() < 20)
        page += pageTemplate();
    if (page.isEmpty())
        page = QStringLiteral(" ");
    t.setValue(AgendaField::Agend, page);
    t.update();

    Table &v = *m_versions;
    v.addNew();
    v.setValue(AgendaField::Data2, key);
    v.setValue(AgendaField::Medico, owner);
    v.setValue(AgendaField::Pes, notes);
    v.setValue(AgendaField::Agend, page);
    v.setValue(AgendaField::Gravacao,
               key + u' ' + m_s.clock.now().time().toString(QStringLiteral("HH:mm:ss")));
    v.update();
    return Saved::Stored;
}

QString AgendaStore::pageTemplate() const { return m_s.settings.text(SettingField::AgendaTmp); }

qint64 AgendaStore::pageCount() { return m_pages->recordCount(); }

} // namespace votrana
