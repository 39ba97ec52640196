/*
 * Agend keeps an AgendaBook and the screen's boxes in step. Each book action runs through act:
 * inside the action the boxes are copied into the book, then the action runs, failures are logged
 * and told, and the screen is always repainted from the book. Leaving by Esc, by the exit button
 * or by activating another window saves first, and hides the screen only when the save completes.
 * m_leaving blocks a second leave while one is running. AgendaPageBox puts the arrival stamp on
 * the clipboard just before its own paste.
 */
#include "agend.h"

#include "agendbk.h"
#include "alarm.h"
#include "logging.h"
#include "printfailures.h"
#include "printreport.h"
#include "storedtext.h"
#include "versions.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

namespace votrana {

void AgendaPageBox::keyPressEvent(QKeyEvent *e) {
    // Ctrl+C unticks the switch, so the next Ctrl+V pastes the copied text and not a time stamp.
    if (e->matches(QKeySequence::Copy) && arrivalSwitch)
        arrivalSwitch->setChecked(false);
    // The clipboard is replaced before the base class handles the key, so this same Ctrl+V inserts
    // the stamp and whatever was copied before is lost.
    if (e->matches(QKeySequence::Paste) && arrivalSwitch && arrivalSwitch->isChecked()) {
        QClipboard *clip = QApplication::clipboard();
        clip->clear();
        clip->setText(ArrivalMark(m_clock.now().time()));
    }
    QPlainTextEdit::keyPressEvent(e);
}

void AgendaPageBox::mousePressEvent(QMouseEvent *e) {
    // Agend uses this signal to close the manual panel.
    emit clicked();
    QPlainTextEdit::mousePressEvent(e);
}

Agend::Agend(Services &s, const Look &look, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Agenda"), parent), m_services(s), m_book(s) {
    setObjectName(QStringLiteral("Agend"));
    build();
}

void Agend::readBoxes() {
    m_book.page = StoredText(Text1->toPlainText());
    m_book.notes = StoredText(Text2->toPlainText());
}

void Agend::showBook() {
    // setPlainText resets the cursor and the undo history, so the page box is rewritten only when
    // its text differs. The notes box is always rewritten.
    if (Text1->toPlainText() != EditorText(m_book.page))
        Text1->setPlainText(EditorText(m_book.page));
    Text2->setPlainText(EditorText(m_book.notes));
    Dt->setText(m_book.dateLabel());
    Dt->setAccessibleName(m_book.dateLabel());
    Label1->setText(m_book.longDate());
    Label1->setAccessibleName(m_book.longDate().simplified());
    const QString title = m_book.title();
    setWindowTitle(title);
    for (QLabel *l : Label50)
        l->setText(title);
    // Only the white front title gets an accessible name; the black shadow's name is left empty.
    Label50[1]->setAccessibleName(title.simplified());
    help->setVisible(m_book.manualShown);
    paintCells();
}

void Agend::paintCells() {
    const MonthCells &cells = m_book.cells();
    for (int i = 1; i <= kCalendarCells; ++i) {
        QPushButton *cell = Dia[size_t(i)];
        const int n = cells[size_t(i)];
        // A hidden cell still gets the text "0"; a shown cell is padded to two digits.
        cell->setVisible(n > 0);
        cell->setText(n > 0 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("0"));
        cell->setAccessibleName(QStringLiteral("Dia %1").arg(n));
        QString color = QStringLiteral("#30e030"), deco = QStringLiteral("none");
        // The chosen cell's red replaces today's cyan but keeps today's underline.
        if (i == m_book.todayCell()) {
            color = QStringLiteral("cyan");
            deco = QStringLiteral("underline");
        }
        if (i == m_book.chosenCell())
            color = QStringLiteral("red");
        cell->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; text-decoration: %2; background: #10202c;"
                           " border: none; font-weight: bold; font-size: 13pt; }"
                           " QPushButton:focus { border: 1px dotted white; }")
                .arg(color, deco));
    }
}

bool Agend::act(const char *what, const std::function<void()> &work) {
    bool done = false;
    try {
        work();
        done = true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, what, e);
        m_services.dialogs.message(AgendaFailureMessage(e), MsgIcon::Warning);
    } catch (const std::exception &e) {
        LogFailure(lcApp, what, e);
        // Other exceptions are wrapped in a StoreError so the user sees the same kind of message.
        m_services.dialogs.message(AgendaFailureMessage(StoreError(QString::fromUtf8(e.what()))),
                                   MsgIcon::Warning);
    }
    // The repaint runs after success and after failure alike. Because the action copies the boxes
    // into the book first, a failure after that point shows the text that was typed.
    showBook();
    return done;
}

void Agend::open() {
    // Only the first opening in the run fills the manual, sets the single owner, unticks the
    // arrival switch and opens the book on today.
    if (!m_book.opened()) {
        Text4->setPlainText(ManualLines().join(u'\n'));
        List1->clear();
        List1->addItem(kAgendaOwner);
        List1->setCurrentRow(0);
        Check1->setChecked(false);
        act("agenda opening", [&] { m_book.firstOpening(); });
    }
    // saveAndLeave leaves m_leaving set after a successful leave, so it is reset here to let the
    // screen be left again.
    m_leaving = false;
    show();
    raise();
    activateWindow();
    Text1->setFocus();
}

void Agend::chooseDay(int cell) {
    act("agenda day", [&] {
        readBoxes();
        m_book.chooseCell(cell);
    });
}

void Agend::stepMonth(int delta) {
    act("agenda month", [&] {
        readBoxes();
        m_book.stepMonth(delta);
    });
}

void Agend::saveAndLeave() {
    if (m_leaving)
        return;
    // The flag is set before the save, so a loss of activation caused by the save's own boxes does
    // not start a second leave.
    m_leaving = true;
    // A page that could not be stored stays on the screen, where its text is safe.
    const bool left = act("agenda leave", [&] {
        readBoxes();
        m_book.leave();
    });
    if (left)
        hide();
    else
        m_leaving = false;
}

bool Agend::saveUnsaved() {
    // With nothing loaded there is nothing to save, which counts as success.
    if (!m_book.opened() || !m_book.pageLoaded())
        return true;
    return act("agenda save before the end", [&] {
        readBoxes();
        m_book.saveOnScreen();
    });
}

void Agend::addStandardTimes() {
    readBoxes();
    m_book.addStandardTimes();
    showBook();
}

void Agend::toggleManual() {
    // The new state is taken from the panel's current visibility, so each click flips it.
    m_book.manualShown = !help->isVisible();
    help->setVisible(m_book.manualShown);
}

void Agend::showArrivalInstruction() {
    m_services.dialogs.message(kArrivalInstruction);
}

void Agend::openVersions() {
    delete m_agendbk; // loaded afresh each time
    m_agendbk = new Agendbk(m_services, look(), m_book.owner, this);
    // As its own window that keeps Agend as parent, the browser is found by the parent walk in
    // leftForAnotherWindow, so switching to it does not save and hide the agenda.
    m_agendbk->setWindowFlag(Qt::Window, true);
    m_agendbk->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose deletes the browser when it closes; this clears the pointer so the next
    // delete does not touch a freed window.
    connect(m_agendbk, &QObject::destroyed, this, [this] { m_agendbk = nullptr; });
    m_agendbk->show();
    m_agendbk->raise();
    m_agendbk->activateWindow();
}

void Agend::printPage() {
    readBoxes();
    QHash<QString, QString> row;
    try {
        // A failure while preparing the data is logged and told, and nothing is printed. The
        // report gets this single row.
        row = PreparePagePrint(m_services, m_book.owner, m_book.dateLabel(), m_book.page);
    } catch (const std::exception &e) {
        LogFailure(lcStore, "agenda print data", e);
        TellPrintPreparationFailed(m_services);
        return;
    }
    PrintReport(m_services, this, QStringLiteral("mail.rpt"), QStringLiteral("Agenda"),
                VectorRowSourceFactory({row}), {[this] { TellPrintEngineFailed(m_services); }, {}});
}

void Agend::keyPressEvent(QKeyEvent *e) {
    // Esc reaches here from every control that does not use it itself.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The exit button's click runs saveAndLeave.
        Command2->click();
        return;
    }
    WorkScreen::keyPressEvent(e);
}

bool Agend::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = -7;
            break;
        case Qt::Key_Down:
            step = 7;
            break;
        default:
            break;
        }
        // The search starts at index 1 because cell slot 0 holds no button.
        const auto at = std::find(Dia.begin() + 1, Dia.end(), watched);
        if (step != 0 && at != Dia.end()) {
            // Up and Down move a whole row of seven. For example, Up from cell 10 targets cell 3;
            // if cell 3 is hidden, focus stays where it was.
            const int target = int(at - Dia.begin()) + step;
            if (target >= 1 && target <= kCalendarCells && m_book.cells()[size_t(target)] > 0)
                Dia[size_t(target)]->setFocus(Qt::TabFocusReason);
            // The arrow key is consumed even when focus cannot move, so it never reaches the
            // button.
            return true;
        }
    }
    return WorkScreen::eventFilter(watched, e);
}

void Agend::changeEvent(QEvent *e) {
    WorkScreen::changeEvent(e);
    // Leaving for another window of the system saves and hides, as Esc does; the boxes,
    // browser and preview the agenda opens itself do not count.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !m_leaving)
        QTimer::singleShot(0, this, &Agend::leftForAnotherWindow);
}

void Agend::leftForAnotherWindow() {
    // A modal box that is open, such as a warning from act, does not count as leaving.
    if (!isVisible() || m_leaving || isActiveWindow() || QApplication::activeModalWidget())
        return;
    QWidget *now = QApplication::activeWindow();
    if (!now)
        return;
    // Any active window that has this screen among its parents belongs to the agenda and is
    // ignored.
    for (QWidget *w = now; w; w = w->parentWidget())
        if (w == this)
            return;
    saveAndLeave();
}

} // namespace votrana
