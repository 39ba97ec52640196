/*
 * Draws a button by hand: a rounded translucent panel, an optional picture centred near the top
 * and a bold caption below it, red while highlighted. The mouse entering sets the highlight and
 * emits hovered. Return and Enter click it, and other keys go to the base class.
 */
#include "picturebutton.h"

#include <QKeyEvent>
#include <QPainter>

namespace votrana {

PictureButton::PictureButton(const QString &caption, QWidget *parent) : QAbstractButton(parent) {
    setText(caption);
    setAccessibleName(caption.trimmed());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_font = font();
    m_font.setBold(true);
    // A faint white border, drawn instead in yellow at 2 px while the button has focus.
    m_frame = QColor(255, 255, 255, 90);
}

void PictureButton::setHighlighted(bool on) {
    // Repaints only when the state really changes.
    if (m_hot == on)
        return;
    m_hot = on;
    update();
}

QSize PictureButton::sizeHint() const {
    const QFontMetrics fm(m_font);
    // For example, a caption 100 px wide and 16 px tall gives 124 × 30. A picture can widen the
    // hint and makes it at least its height plus the caption's height plus 6 tall.
    QSize s(fm.horizontalAdvance(text()) + 24, fm.height() + 14);
    if (!m_pixmap.isNull())
        s = s.expandedTo(QSize(m_pixmap.width(), m_pixmap.height() + fm.height() + 6));
    return s;
}

void PictureButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRect r = rect().adjusted(1, 1, -1, -1);
    p.setPen(QPen(hasFocus() ? QColor(255, 210, 0) : m_frame, hasFocus() ? 2 : 1));
    p.setBrush(isDown() ? QColor(255, 255, 255, 60) : QColor(0, 0, 0, 90));
    p.drawRoundedRect(r, 6, 6);
    QRect textRect = r;
    if (!m_pixmap.isNull()) {
        const QFontMetrics fm(m_font);
        const QRect pic(r.center().x() - m_pixmap.width() / 2, r.top() + 4, m_pixmap.width(),
                        qMin(m_pixmap.height(), r.height() - fm.height() - 8));
        p.drawPixmap(pic, m_pixmap);
        // The caption is centred in the space left under the picture.
        textRect.setTop(pic.bottom() + 2);
    }
    p.setFont(m_font);
    p.setPen(m_hot ? QColor(255, 0, 0) : QColor(255, 255, 255));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}

void PictureButton::enterEvent(QEnterEvent *) {
    setHighlighted(true);
    emit hovered();
}

void PictureButton::leaveEvent(QEvent *) {
    setHighlighted(false);
}

void PictureButton::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

} // namespace votrana
