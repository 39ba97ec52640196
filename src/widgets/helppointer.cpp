/*
 * Draws the help pointer's four frames, stepping through them on each outside animation tick, and
 * glides the widget to a target on a 10 ms timer. Each tick places it by the real time elapsed, so
 * a glide takes about its length even when ticks come late. The arrival callback is held until the
 * glide ends, then taken out before it runs. The balloon widgets must be given through setBalloon
 * before showBalloon or hideBalloon runs.
 */
#include "helppointer.h"

#include <QBitmap>
#include <QPainter>

#include <utility>

namespace votrana {

namespace {

// The glide keeps the 300 small moves of the original pointer, spread over the glide's time.
constexpr int kGlideMoves = 300;
// Only how often the pointer moves; where it moves to comes from the clock.
constexpr int kGlideTickMs = 10;
// nextFrame wraps an index over these six entries, so the frames repeat 1 2 3 4 3 2.
constexpr int kFrameCycle[] = {1, 2, 3, 4, 3, 2};

// When asked, pure white pixels become transparent through a mask; a missing file gives a null
// pixmap, which paintEvent skips.
QPixmap ReadFrame(const QString &path, bool whiteSeeThrough) {
    QPixmap pm(path);
    if (!pm.isNull() && whiteSeeThrough)
        pm.setMask(pm.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pm;
}

} // namespace

HelpPointer::HelpPointer(const HostRoot &root, const PointerLook &look, QWidget *parent)
    : QAbstractButton(parent), m_look(look) {
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 4; ++i)
        m_frames[size_t(i)] =
            ReadFrame(root.data(QStringLiteral("seta%1.bmp").arg(i + 1)), look.whiteSeeThrough);
    m_glideTimer.setInterval(kGlideTickMs);
    connect(&m_glideTimer, &QTimer::timeout, this, &HelpPointer::glideTick);
}

void HelpPointer::nextFrame() {
    m_frameTick = (m_frameTick + 1) % int(std::size(kFrameCycle));
    m_frame = kFrameCycle[m_frameTick];
    update();
}

void HelpPointer::glideTo(QPoint target, int milliseconds, std::function<void()> arrived) {
    m_glideTimer.stop();
    m_glideStart = QPointF(pos());
    m_glideTarget = target;
    m_glideMilliseconds = milliseconds;
    m_arrived = std::move(arrived);
    // With zero or negative length the pointer jumps at once and the arrival runs inside this
    // call.
    if (milliseconds <= 0) {
        arrive(true);
        return;
    }
    m_glideClock.start();
    m_glideTimer.start();
}

void HelpPointer::glideTick() {
    const qint64 elapsed = m_glideClock.elapsed();
    // For example, 500 ms into a 2000 ms glide gives 500*300/2000 = 75 moves, a quarter of the
    // way. The divisor is never zero, because glideTo starts no timer for lengths of 0 or less.
    const int due = int(qMin<qint64>(kGlideMoves, elapsed * kGlideMoves / m_glideMilliseconds));
    if (due >= kGlideMoves) {
        arrive(true);
        return;
    }
    const QPointF step = (QPointF(m_glideTarget) - m_glideStart) / kGlideMoves;
    move((m_glideStart + step * due).toPoint());
}

void HelpPointer::finishGlide(bool tellArrival) {
    // With no running glide there is nothing to finish, so the pointer does not jump to an old
    // target.
    if (gliding())
        arrive(tellArrival);
}

void HelpPointer::stopGlide() {
    m_glideTimer.stop();
    // Dropping the callback keeps any later arrive from running it.
    m_arrived = {};
}

void HelpPointer::arrive(bool tellArrival) {
    m_glideTimer.stop();
    // Lands exactly on the target, whatever rounding the stepped moves left.
    move(m_glideTarget);
    raise();
    // Taken first: the arrival may start the next glide.
    const std::function<void()> arrived = std::exchange(m_arrived, {});
    if (tellArrival && arrived)
        arrived();
}

void HelpPointer::setBalloon(QWidget *shape, QWidget *text) {
    m_balloonShape = shape;
    m_balloonText = text;
}

void HelpPointer::showBalloon(QPoint shapeAt, QPoint textAt) {
    m_balloonShape->move(shapeAt);
    m_balloonText->move(textAt);
    m_balloonShape->show();
    m_balloonText->show();
    m_balloonShape->raise();
    m_balloonText->raise();
    raise();
}

void HelpPointer::hideBalloon() {
    m_balloonShape->hide();
    m_balloonText->hide();
}

void HelpPointer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPixmap &pm = picture();
    if (!pm.isNull()) {
        if (m_look.stretched) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(rect(), pm);
        } else
            p.drawPixmap(0, 0, pm);
    }
    // Focus shows as a yellow dotted frame, which needs the screen to have given the pointer a
    // focus policy.
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 210, 0), 2, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace votrana
