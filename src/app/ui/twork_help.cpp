// The interactive help overlay of the main window: the animated pointer, its glide from item to
// item of the tour and the balloon with the help text.
#include "twork.h"

#include "storedtext.h"

#include <QEvent>
#include <QPainter>

namespace votrana {

namespace {

constexpr QSize kPointerSize(40, 40);
constexpr QSize kBalloonSize(250, 150);
constexpr QSize kBalloonTextSize(222, 128);
// The pointer's frames change at the pace the system timer gives, not every millisecond.
constexpr int kFrameInterval = 55;

} // namespace

void BalloonShape::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 10), 2));
    p.setBrush(QColor(255, 250, 205));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

void TWork::buildHelp() {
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

    // The pointer is a real button that steps the tour; the white around its arrow is not drawn.
    mouse = new HelpPointer(m_app.services.root, PointerLook{true, false}, client);
    mouse->setFocusPolicy(Qt::StrongFocus);
    mouse->setCursor(Qt::PointingHandCursor);
    mouse->setAccessibleName(QStringLiteral("Ajuda interativa"));
    mouse->setToolTip(QStringLiteral("Clique para ver a próxima dica"));
    mouse->resize(kPointerSize);
    mouse->move(Scaled(this, TwipsToPixels(kTourRestPosition)));
    mouse->setBalloon(ShapeAjuda, TextAjuda);
    connect(mouse, &QAbstractButton::clicked, this, &TWork::tourStep);

    Movimenta_mouse_ajuda = new QPushButton(QStringLiteral("Movimenta_mouse_ajuda"), client);
    Movimenta_mouse_ajuda->setAccessibleName(QStringLiteral("Mover a ajuda"));
    Movimenta_mouse_ajuda->hide();
    connect(Movimenta_mouse_ajuda, &QPushButton::clicked, this, [this] {
        mouse->glideTo(Scaled(this, TwipsToPixels(m_glideTarget)), glideMilliseconds, [this] {
            if (m_glideShows)
                showBalloon(m_glideTarget, m_glideSlot);
        });
    });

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
    mouse->nextFrame();
}

QPoint TWork::pointerTwips() const {
    return (QPointF(mouse->pos()) / WindowScale(this) * kTwipsPerPixel).toPoint();
}

void TWork::tourStep() {
    // A click while the pointer is still on its way ends that glide on its target without its
    // balloon; otherwise the older glide would finish later and cover this step's text.
    mouse->finishGlide(false);
    hideBalloon();
    m_app.look.help = LoadHelpTexts(m_app.services.root);
    const MainTour::Action a = tour.click(m_cepBanner);
    if (!a.show)
        return;
    if (a.glide)
        glideTo(a.target, true, a.slot);
    else
        showBalloon(pointerTwips(), a.slot);
}

void TWork::glideTo(QPoint targetTwips, bool showBalloonAfter, int slot) {
    mouse->stopGlide();
    m_glideTarget = targetTwips;
    m_glideShows = showBalloonAfter;
    m_glideSlot = slot;
    Movimenta_mouse_ajuda->click();
}

void TWork::showBalloon(QPoint atTwips, int slot) {
    TextAjuda->setPlainText(EditorText(m_app.look.help[size_t(slot)]));
    QPoint frame = Scaled(this, TwipsToPixels(BalloonFramePosition(atTwips)));
    QPoint text = Scaled(this, TwipsToPixels(BalloonTextPosition(atTwips)));
    // Near the right or bottom edge the balloon moves in so that it stays readable.
    const QPoint overflow(qMax(0, frame.x() + ShapeAjuda->width() - client->width()),
                          qMax(0, frame.y() + ShapeAjuda->height() - client->height()));
    frame -= overflow;
    text -= overflow;
    mouse->showBalloon(frame, text);
}

void TWork::hideBalloon() {
    mouse->hideBalloon();
}

} // namespace votrana
