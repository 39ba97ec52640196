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

// The page and notes of a day as the file held them when the screen showed the day (empty for
// a page not written yet): what a save compares against to notice another workstation's save.
struct StoredDay {
    QString page;
    QString notes;
};

// The line that heads, on a page, the text another workstation stored while this one had the
// page open.
inline const QString kOtherWorkstationMark = QStringLiteral(
    "======== TEXTO GRAVADO EM OUTRO COMPUTADOR ENQUANTO ESTA PÁGINA ESTAVA ABERTA ========");

class AgendaStore {
  public:
    explicit AgendaStore(Services &s);

    // Positions the page cursor on the page of that day and owner; false when there is none.
    bool find(const QString &key, const QString &owner);
    // A new page of that day holding the given texts; nothing for a key that is not a day.
    void create(const QString &key, const QString &owner);
    // The page of a day as the screen shows it: the stored texts, or the template for a page
    // just created. A key that is not a day gives empty boxes and creates nothing. A page
    // that cannot be created now (a folder that may not be written) is shown all the same and
    // made by its first save. base, when given, receives the texts as stored.
    DayPage load(const QString &key, const QString &owner, StoredDay *base = nullptr);

    enum class Saved { Stored, Merged, Refused };
    // Stores the boxes over the day's page (creating it when it went missing) and adds a
    // version, in one commit: both or neither (StoreError, with nothing changed). When the
    // stored page is no longer base, another workstation stored it meanwhile: its text is kept
    // on the page below ours under kOtherWorkstationMark (Merged). page and notes come back as
    // stored, and base becomes them; under 20 characters the page receives the template.
    Saved save(const QString &key, const QString &owner, QString &page, QString &notes,
               StoredDay &base);
    // The same, for a page whose base is what the file holds now.
    Saved save(const QString &key, const QString &owner, QString &page, const QString &notes);

    // The template the settings record holds for new pages.
    QString pageTemplate() const;
    qint64 pageCount();

    Table &pages() { return *m_pages; }

  private:
    Services &m_services;
    std::shared_ptr<Table> m_pages;
};

} // namespace votrana
