#pragma once
// The agenda screen's state and actions without widgets: the shown date, the calendar cells,
// the page and notes boxes, and the saves that choosing a day, changing the month and leaving
// make. The window copies its boxes in before an action and shows the result after it.

#include "agendastore.h"
#include "calendar.h"

namespace votrana {

// A save of the page on screen that failed: nothing of it was stored and the boxes keep it.
class PageNotSaved : public StoreError {
  public:
    explicit PageNotSaved(const StoreError &cause)
        : StoreError(QString::fromUtf8(cause.what()), cause.kind()) {}
};

// What the screen tells when the agenda could not be stored or read, with the real reason.
QString AgendaFailureMessage(const StoreError &e);

inline const QString kKeptBothMessage = QStringLiteral(
    "Esta página da agenda foi alterada em outro computador depois que foi aberta aqui.\r\n"
    "Nada foi perdido: o texto do outro computador foi mantido na página, abaixo da linha\r\n"
    "\"TEXTO GRAVADO EM OUTRO COMPUTADOR\", e a página foi gravada com os dois textos.");

// The calendar runs from January of the year 1 to December of the year 9999: a day beyond has
// no "DD/MM/YYYY" key, so no page could be read or stored for it.
inline const QString kLastMonthMessage =
    QStringLiteral("A agenda vai até Dezembro de 9999; não é possível avançar além desse mês.");
inline const QString kFirstMonthMessage =
    QStringLiteral("A agenda começa em Janeiro do ano 1; não é possível voltar antes desse mês.");

class AgendaBook {
  public:
    explicit AgendaBook(Services &s);

    // The boxes of the screen (lines broken by CR LF).
    QString page;
    QString notes;
    QString owner = kAgendaOwner;
    bool manualShown = false;

    // First opening in the run: today's page, created when missing, and the help of a new install.
    void firstOpening();
    bool opened() const { return m_opened; }
    // Saves the page on screen, then shows the day of cell i.
    void chooseCell(int cell);
    // "<" (delta -1) and ">" (+1): saves, empties the boxes and draws the other month. A step
    // past either end of the calendar is refused with a message and changes nothing.
    void stepMonth(int delta);
    // The owner list was clicked: the chosen day is loaded again for that owner.
    void chooseOwner(const QString &name);
    // "&Sair e Gravar": saves and loads the chosen day again, as the screen will show it next.
    void leave();
    // Stores the boxes for the date on screen, when they hold that day's page and were changed
    // since it was shown or stored; PageNotSaved when the store failed (the boxes keep the text).
    void saveOnScreen();
    // Whether the boxes hold something not stored yet.
    bool unsaved() const;
    // "&Horários padrões": the template below the page, after the question when it is not blank.
    void addStandardTimes();

    // What the screen draws.
    QDate shownDate() const;
    QString dateLabel() const; // Dt
    QString longDate() const;  // Label1
    QString title() const;
    const MonthCells &cells() const { return m_cells; }
    int chosenCell() const { return m_chosen; }
    int todayCell() const { return m_today; }
    // Whether the boxes hold the page of the date label (false after a month change).
    bool pageLoaded() const { return m_loaded; }

    AgendaStore &store() { return m_store; }

  private:
    void draw();
    void loadShown();

    Services &m_services;
    AgendaStore m_store;
    bool m_opened = false;
    bool m_loaded = false;
    int m_year = 0, m_month = 0, m_day = 0;
    // The day's texts as the file held them when shown, and the boxes as they were then.
    StoredDay m_base;
    DayPage m_shown;
    MonthCells m_cells{};
    int m_chosen = 0;
    int m_today = 0;
};

} // namespace votrana
