#pragma once
// Day pages of the candidate's agenda: one page per day and owner in the agenda area, and a
// version of every save, stamped with the time of saving, in the versions area.

#include "services.h"

#include <QDate>
#include <memory>

namespace votrana {

// The agenda has one owner; records of any other owner are never shown.
inline const QString kAgendaOwner = QStringLiteral("Candidato");

// The day key "DD/MM/YYYY".
QString DayKey(const QDate &day);
// The date of a day key; invalid unless the text is exactly a real day written "DD/MM/YYYY".
QDate DayOfKey(const QString &key);
// Line breaks of every stored text.
inline const QString kLineBreak = QStringLiteral("\r\n");

struct DayPage {
    QString page;
    QString notes;
};

class AgendaStore {
public:
    explicit AgendaStore(Services &s);

    // Positions the page cursor on the page of that day and owner; false when there is none.
    bool find(const QString &key, const QString &owner);
    // A new page of that day holding the given texts; nothing for a key that is not a day.
    void create(const QString &key, const QString &owner);
    // The page of a day as the screen shows it: the stored texts, or the template for a page
    // just created. A key that is not a day gives empty boxes and creates nothing.
    DayPage load(const QString &key, const QString &owner);

    enum class Saved { Stored, Refused };
    // Stores the boxes over the day's page (creating it when it went missing) and adds a version.
    // page comes back as stored: under 20 characters it receives the template.
    Saved save(const QString &key, const QString &owner, QString &page, const QString &notes);

    // The template the settings record holds for new pages.
    QString pageTemplate() const;
    qint64 pageCount();

    Table &pages() { return *m_pages; }
    Table &versions() { return *m_versions; }

private:
    Services &m_s;
    std::shared_ptr<Table> m_pages;
    std::shared_ptr<Table> m_versions;
};

} // namespace votrana
