// The real message boxes: a long text scrolls inside a box that fits the screen, its buttons in
// reach; a short one is the usual message box.
#include "qtseams.h"
#include "storedtext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace votrana;

namespace {

// What `Inspect` saw of the modal box. Every field stays false or empty if no box came up.
struct SeenBox {
    bool scrolls = false;
    bool fits = false;
    bool buttonsOnScreen = false;
    QString text;
    QStringList buttons;
};

// Looks at the box as soon as it is up, then presses the button captioned press.
SeenBox Inspect(const QString &press, const std::function<void()> &show) {
    SeenBox seen;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The `show` call below blocks inside the box's modal loop. A zero-delay timer runs once that
    // loop is running and finds the box as the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        // `frameGeometry` includes the window frame, so the whole window must lie in the available
        // area.
        seen.fits = area.contains(box->frameGeometry());
        // A plain-text view inside the box marks the scrolling form; otherwise the text is read
        // from the message box.
        if (auto *view = box->findChild<QPlainTextEdit *>()) {
            seen.scrolls = true;
            seen.text = view->toPlainText();
        } else if (auto *mb = qobject_cast<QMessageBox *>(box)) {
            seen.text = mb->text();
        }
        // Starts true and is ANDed over each visible button, so any button off the area makes it
        // false.
        seen.buttonsOnScreen = true;
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
            if (!b->isVisible())
                continue;
            seen.buttons << b->text();
            // The button's rectangle in screen coordinates, from its top-left corner mapped to
            // global.
            const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
            seen.buttonsOnScreen = seen.buttonsOnScreen && area.contains(onScreen);
            if (b->text() == press)
                chosen = b;
        }
        // When no caption matches, closing the box still ends the modal loop, so the test cannot
        // hang.
        if (chosen)
            chosen->click();
        else
            box->close();
    });
    // Returns only after the timer has pressed or closed the box, so `seen` is filled in by then.
    show();
    return seen;
}

// A header line and then `lines - 1` numbered lines joined with CRLF. The hour wraps at 24 and is
// padded to two digits: i = 7 gives "07:00", and i = 25 gives "01:00".
QString LongPage(int lines) {
    QStringList page{QStringLiteral("* DIA DE CAMPANHA")};
    for (int i = 1; i < lines; ++i)
        page << QStringLiteral(
                    " %1:00 VISITA AO BAIRRO NUMERO %2 - REUNIAO - 3222-4455 ## 08:30 * OK")
                    .arg(i % 24, 2, 10, QLatin1Char('0'))
                    .arg(i);
    return page.join(QStringLiteral("\r\n"));
}

TEST(QtDialogsTest, ALongTextScrollsInABoxThatFitsTheScreenWithItsButtonsInReach) {
    QtDialogs real;
    Dialogs &dialogs = real;
    const QString page = LongPage(300);
    SeenBox seen = Inspect(QStringLiteral("OK"), [&] {
        dialogs.message(page, MsgIcon::None, QStringLiteral(" ALARME DE AGENDA"));
    });
    EXPECT_TRUE(seen.scrolls);
    EXPECT_TRUE(seen.fits);
    EXPECT_TRUE(seen.buttonsOnScreen);
    // The view must hold the full page as `EditorText` renders it, with no lines dropped.
    EXPECT_EQ(seen.text, EditorText(page)); // the whole page, nothing cut
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});

    // One very long line, and the question form with both answers.
    const QString wide = QString(4000, u'X');
    // `answer` starts true so that the false expected after Cancelar can only come from the box.
    bool answer = true;
    seen = Inspect(QStringLiteral("Cancelar"),
                   [&] { answer = dialogs.okCancel(wide, MsgIcon::Question, true); });
    EXPECT_TRUE(seen.scrolls && seen.fits && seen.buttonsOnScreen);
    EXPECT_FALSE(answer);
    seen = Inspect(QStringLiteral("OK"),
                   [&] { answer = dialogs.okCancel(page, MsgIcon::Warning, true); });
    EXPECT_TRUE(seen.scrolls && seen.fits && seen.buttonsOnScreen);
    EXPECT_TRUE(answer);
}

TEST(QtDialogsTest, AShortTextIsTheUsualMessageBox) {
    QtDialogs real;
    Dialogs &dialogs = real;
    const SeenBox seen = Inspect(QStringLiteral("OK"), [&] {
        dialogs.message(QStringLiteral("Dados do candidato Gravados !!!"));
    });
    // A short text gets no scrolling view.
    EXPECT_FALSE(seen.scrolls);
    EXPECT_TRUE(seen.fits);
    EXPECT_EQ(seen.text, QStringLiteral("Dados do candidato Gravados !!!"));
}

} // namespace
