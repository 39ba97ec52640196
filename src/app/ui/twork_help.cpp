// The interactive help overlay of the main window: the animated pointer, its glide from item to
// item of the tour and the balloon with the help text.
#include "twork.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>

namespace votrana {

namespace {

constexpr QSize kPointerSize(40, 40);
constexpr QSize kBalloonSize(250, 150);
constexpr QSize kBalloonTextSize(222, 128);
// The pointer's frames change at the pace the system timer gives, not every millisecond.
constexpr int kFrameInterval = 55;
constexpr int kFrameCycle[] = {1, 2, 3, 4, 3, 2};

QPixmap loadPointerFrame(const QString &path) {
    QPixmap pm(path);
    if (pm.isNull())
        return pm;
    // The frames are drawn on white; the white around the arrow is see-through.
    pm.setMask(pm.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pm;
}

} // namespace

HelpPointer::HelpPointer(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Ajuda interativa"));
    setToolTip(QStringLiteral("Clique para ver a próxima dica"));
}

void HelpPointer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_frame.isNull())
        p.drawPixmap(0, 0, m_frame);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 210, 0), 2, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void BalloonShape::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 10), 2));
    p.setBrush(QColor(255, 250, 205));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

void TWork::buildHelp() {
    for (int i = 0; i < 4; ++i)
        m_frames[size_t(i)] = loadPointerFrame(m_s.services.root.data(QStringLiteral("seta%1.bmp").arg(i + 1)));

    ShapeAjuda = new BalloonShape(client);
    ShapeAjuda->resize(kBalloonSize);
    ShapeAjuda->hide();
    TextAjuda = new QTextEdit(client);
    TextAjuda->setReadOnly(true);
    TextAjuda->setFrameShape(QFrame::NoFrame);
    TextAjuda->setFocusPolicy(Qt::ClickFocus);
    TextAjuda->setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; color: #202020; font-size: 10pt; }"));
    TextAjuda->viewport()->setAutoFillBackground(false);
    TextAjuda->resize(kBalloonTextSize);
    TextAjuda->setAccessibleName(QStringLiteral("Texto da ajuda"));
    TextAjuda->installEventFilter(this);
    TextAjuda->hide();

    mouse = new HelpPointer(client);
    mouse->resize(kPointerSize);
    mouse->move(Scaled(this, TwipsToPixels(kTourRestPosition)));
    mouse->setFrame(m_frames[0]);
    connect(mouse, &QAbstractButton::clicked, this, &TWork::tourStep);

    Movimenta_mouse_ajuda = new QPushButton(QStringLiteral("Movimenta_mouse_ajuda"), client);
    Movimenta_mouse_ajuda->setAccessibleName(QStringLiteral("Mover a ajuda"));
    Movimenta_mouse_ajuda->hide();
    connect(Movimenta_mouse_ajuda, &QPushButton::clicked, this, [this] {
        m_glideStart = QPointF(mouse->pos());
        m_glideMoves = 0;
        m_glideClock.start();
        if (glideMilliseconds <= 0)
            finishGlide();
        else
            m_glideTimer.start();
    });

    m_glideTimer.setInterval(10);
    connect(&m_glideTimer, &QTimer::timeout, this, &TWork::glideTick);

    TimerAjuda = new QTimer(this);
    TimerAjuda->setInterval(kFrameInterval);
    connect(TimerAjuda, &QTimer::timeout, this, &TWork::animatePointer);
}

bool TWork::eventFilter(QObject *watched, QEvent *e) {
    // The balloon text taking the focus steps the tour, like a click on the pointer.
    if (watched == TextAjuda && e->type() == QEvent::FocusIn && TextAjuda->isVisible()) {
        QMetaObject::invokeMethod(this, &TWork::tourStep, Qt::QueuedConnection);
        return false;
    }
    return QWidget::eventFilter(watched, e);
}

void TWork::animatePointer() {
    m_frameTick = (m_frameTick + 1) % int(std::size(kFrameCycle));
    m_frame = kFrameCycle[m_frameTick];
    mouse->setFrame(m_frames[size_t(m_frame - 1)]);
}

QPoint TWork::pointerTwips() const {
    return (QPointF(mouse->pos()) / WindowScale(this) * kTwipsPerPixel).toPoint();
}

void TWork::tourStep() {
    // A click while the pointer is still on its way ends that glide on its target without its
    // balloon; otherwise the older glide would finish later and cover this step's text.
    if (m_glideTimer.isActive()) {
        m_glideShows = false;
        finishGlide();
    }
    hideBalloon();
    m_s.look.help = LoadHelpTexts(m_s.services.root);
    const MainTour::Action a = tour.click(m_cepBanner);
    if (!a.show)
        return;
    if (a.glide)
        glideTo(a.target, true, a.slot);
    else
        showBalloon(pointerTwips(), a.slot);
}

void TWork::glideTo(QPoint targetTwips, bool showBalloonAfter, int slot) {
    m_glideTimer.stop();
    m_glideTarget = targetTwips;
    m_glideShows = showBalloonAfter;
    m_glideSlot = slot;
    Movimenta_mouse_ajuda->click();
}

void TWork::glideTick() {
    // The 300 moves are spread over the glide's time, so the window keeps answering meanwhile.
    const qint64 elapsed = m_glideClock.elapsed();
    const int due = int(qMin<qint64>(kGlideMoves, elapsed * kGlideMoves / glideMilliseconds));
    if (due >= kGlideMoves) {
        finishGlide();
        return;
    }
    m_glideMoves = due;
    const QPointF target = QPointF(Scaled(this, TwipsToPixels(m_glideTarget)));
    mouse->move(GlidePosition(m_glideStart, target, m_glideMoves).toPoint());
}

void TWork::finishGlide() {
    m_glideTimer.stop();
    m_glideMoves = kGlideMoves;
    mouse->move(Scaled(this, TwipsToPixels(m_glideTarget)));
    mouse->raise();
    if (m_glideShows)
        showBalloon(m_glideTarget, m_glideSlot);
}

void TWork::showBalloon(QPoint atTwips, int slot) {
    TextAjuda->setPlainText(QString(m_s.look.help[size_t(slot)]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QPoint frame = Scaled(this, TwipsToPixels(BalloonFramePosition(atTwips)));
    QPoint text = Scaled(this, TwipsToPixels(BalloonTextPosition(atTwips)));
    // Near the right or bottom edge the balloon moves in so that it stays readable.
    const QPoint overflow(qMax(0, frame.x() + ShapeAjuda->width() - client->width()),
                          qMax(0, frame.y() + ShapeAjuda->height() - client->height()));
    frame -= overflow;
    text -= overflow;
    ShapeAjuda->move(frame);
    TextAjuda->move(text);
    ShapeAjuda->show();
    TextAjuda->show();
    ShapeAjuda->raise();
    TextAjuda->raise();
    mouse->raise();
}

void TWork::hideBalloon() {
    ShapeAjuda->hide();
    TextAjuda->hide();
}

} // namespace votrana
