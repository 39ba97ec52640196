/*
 * Helpers for the work screens: a fixed-pitch font, a light panel palette, list popups wide enough
 * for their entries, and a hidden password box. WorkScreen draws an optional background picture
 * and sits at a fixed work position. It scales itself as one piece on its first showing as a
 * window, then places itself again. It creates its help pointer on first request. Captions made by
 * captionFor click their button when released with the left mouse button.
 */
#include "workscreen.h"

#include <QLineEdit>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace votrana {
namespace {

// A label that forwards a left click to its button.
class ClickableCaption : public QLabel {
  public:
    ClickableCaption(const QString &text, QAbstractButton *button, QWidget *parent)
        : QLabel(text, parent), m_button(button) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Only an enabled button is clicked, and the label then handles the release as usual.
        if (e->button() == Qt::LeftButton && m_button && m_button->isEnabled())
            m_button->click();
        QLabel::mouseReleaseEvent(e);
    }

  private:
    QAbstractButton *m_button;
};

} // namespace

QFont FixedPitchFont() {
    // The system's fixed font is used when it really has fixed pitch; otherwise the listed
    // families are tried in order at the same point size.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(f).fixedPitch())
        return f;
    for (const char *family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Courier New",
                               "Nimbus Mono PS", "Monospace"}) {
        QFont candidate(QString::fromLatin1(family), f.pointSize());
        candidate.setStyleHint(QFont::TypeWriter);
        if (QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    // When no family matches, it falls back to asking for any typewriter-style font.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

void MakeLightPanel(QWidget *panel) {
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    // Light grey with black texts, which replace the palette's own colours on this panel.
    colours.setColor(QPalette::Window, QColor(0xec, 0xec, 0xe4));
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    panel->setPalette(colours);
}

WorkScreen::WorkScreen(const Look &look, const QString &title, QWidget *parent)
    : QWidget(parent), m_look(look) {
    // The screen is drawn in the program's own letters, not in those of the (scaled) window that
    // opens it, so that it scales once, by its own factor.
    setFont(QApplication::font(this));
    setWindowTitle(title);
    setAccessibleName(title);
    if (!look.backgroundPath.isEmpty())
        m_background.load(look.backgroundPath);
    // The placing is repeated in showEvent once the one-time scaling has run.
    placeAtWorkPosition();
}

void WorkScreen::placeAtWorkPosition() {
    move(Scaled(this, TwipsToPixels(QPoint(kWorkLeftTwips, kWorkTopTwips))));
}

void WorkScreen::showEvent(QShowEvent *event) {
    // Every control exists by the first showing; the screen then takes the desktop's size.
    if (isWindow() && !m_fitted) {
        m_fitted = true;
        ScaleAsOnePiece(this, ScreenScale(this));
        placeAtWorkPosition();
    }
    QWidget::showEvent(event);
}

void WorkScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    else
        p.fillRect(rect(), QColor(16, 42, 92));
}

QLabel *WorkScreen::captionFor(QAbstractButton *button, const QString &text,
                               const QRect &geometry) {
    auto *l = new ClickableCaption(text, button, this);
    l->setGeometry(geometry);
    l->setAccessibleName(text.trimmed());
    return l;
}

HelpPointer *WorkScreen::helpPointer(const HostRoot &root, const PointerLook &look) {
    // Each screen has one pointer, created hidden; later calls return it whatever root and look
    // they pass.
    if (!m_helpPointer) {
        m_helpPointer = new HelpPointer(root, look, this);
        m_helpPointer->hide();
    }
    return m_helpPointer;
}

void FitPopupToEntries(QComboBox *list) {
    QAbstractItemView *view = list->view();
    view->setTextElideMode(Qt::ElideNone);
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
    // Room for the item's margins, the frame and a scroll bar beside the entries.
    const int chrome = 4 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) +
                       2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view) +
                       view->verticalScrollBar()->sizeHint().width() + 16;
    // The popup is never narrower than the list itself; for example, a widest entry of 300 px with
    // 60 px of chrome gives at least 360.
    view->setMinimumWidth(std::max(list->width(), widest + chrome));
}

QLineEdit *MakeHiddenPasswordBox(QWidget *parent, const QRect &geometry) {
    auto *box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(geometry);
    // The text has the colour of the background, so that nobody reads it over a shoulder.
    box->setStyleSheet(
        QStringLiteral("QLineEdit { background: #101828; color: #101828; border: none; }"));
    box->setAccessibleName(QStringLiteral("Senha"));
    box->hide();
    return box;
}

void ShowHiddenPasswordBox(QLineEdit *box) {
    // Cleared at each showing so that no earlier entry remains, and focused so typing goes
    // straight into it.
    box->clear();
    box->show();
    box->raise();
    box->setFocus();
}

} // namespace votrana
