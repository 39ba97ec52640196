#pragma once
// The agenda screen Agend: month calendar, the day page in a fixed-width font, the owner list,
// the manual panel and the buttons of the standard times, printout, versions and arrival time.
// Loaded once in a run and then only hidden and shown again.

#include "agendabook.h"
#include "workscreen.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace votrana {

class Agendbk;

// The page box: Ctrl+V stamps the arrival time while the switch is ticked; Ctrl+C clears it.
class AgendaPageBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    AgendaPageBox(Clock &clock, QWidget *parent = nullptr)
        : QPlainTextEdit(parent), m_clock(clock) {}
    QCheckBox *arrivalSwitch = nullptr;

  signals:
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

  private:
    Clock &m_clock;
};

class Agend : public WorkScreen {
    Q_OBJECT
  public:
    Agend(Services &s, const Look &look, QWidget *parent = nullptr);

    // Shows the screen: the first time in the run it opens on today.
    void open();

    QLabel *Label50[2] = {nullptr, nullptr};
    QFrame *Frame1 = nullptr;
    QLabel *Label2 = nullptr, *Label1 = nullptr, *Dt = nullptr;
    std::array<QPushButton *, kCalendarCells + 1> Dia{}; // Dia(1) to Dia(37)
    QPushButton *Command1[2] = {nullptr, nullptr};       // ">" and "<"
    AgendaPageBox *Text1 = nullptr;
    QFrame *Frame2 = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command3 = nullptr, *Command4 = nullptr, *Command2 = nullptr, *Command8 = nullptr,
                *Command6 = nullptr, *Command7 = nullptr;
    QCheckBox *Check1 = nullptr;
    QFrame *help = nullptr;
    QPlainTextEdit *Text4 = nullptr;
    QPushButton *Command9 = nullptr;

    AgendaBook &book() { return m_book; }
    Agendbk *versionsBrowser() const { return m_agendbk; }

    // Stored texts break lines with CR LF; the boxes with LF.

    bool saveUnsaved() override;

  public slots:
    void chooseDay(int cell);
    void stepMonth(int delta);
    void saveAndLeave();
    void addStandardTimes();
    void printPage();
    void openVersions();
    void showArrivalInstruction();
    void toggleManual();

  protected:
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    void build();
    void buildCalendar();
    void buildButtons();
    void buildManual();
    void readBoxes();
    void showBook();
    void paintCells();
    // Runs one action of the book; a store failure keeps the boxes as they are and is told with
    // its reason. False when the action did not complete.
    bool act(const char *what, const std::function<void()> &work);
    void leftForAnotherWindow();

    Services &m_services;
    AgendaBook m_book;
    Agendbk *m_agendbk = nullptr;
    bool m_leaving = false;
};

} // namespace votrana
