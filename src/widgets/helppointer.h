#pragma once
// The animated help pointer of a guided tour: its four frames read from disk once, a glide to
// the place a step explains that runs on the event loop, and the balloon with the step's text
// shown over it.

#include "hostroot.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QTimer>

#include <array>
#include <functional>

namespace votrana {

// How a screen draws the pointer's frames.
struct PointerLook {
    bool whiteSeeThrough = false; // the white around the arrow is not drawn
    bool stretched = true;        // the frame fills the pointer; otherwise drawn at its own size
};

class HelpPointer : public QAbstractButton {
    Q_OBJECT
  public:
    // Reads the frames "seta1.bmp" … "seta4.bmp" of the data directory, once. The pointer takes
    // no focus unless the screen gives it a focus policy.
    HelpPointer(const HostRoot &root, const PointerLook &look, QWidget *parent);

    // The frame shown, 1 to 4, and its picture.
    int frame() const { return m_frame; }
    const QPixmap &picture() const { return m_frames[size_t(m_frame - 1)]; }
    // One tick of the screen's animation timer: the frames run 1 2 3 4 3 2 1 2 …
    void nextFrame();

    // Moves to target (the parent's pixels) in 300 even moves spread over milliseconds, the
    // window answering meanwhile; 0 moves at once. arrived runs once the pointer stands there.
    void glideTo(QPoint target, int milliseconds, std::function<void()> arrived = {});
    bool gliding() const { return m_glideTimer.isActive(); }
    // Ends a running glide on its target at once, its arrival run unless tellArrival is false.
    void finishGlide(bool tellArrival = true);
    // Stops a running glide where the pointer stands, without its arrival.
    void stopGlide();

    // The balloon: the screen's frame and text widgets, which keep their own look.
    void setBalloon(QWidget *shape, QWidget *text);
    // Shows the balloon's frame and text at their places, the pointer over them.
    void showBalloon(QPoint shapeAt, QPoint textAt);
    void hideBalloon();

  protected:
    void paintEvent(QPaintEvent *) override;

  private:
    void glideTick();
    void arrive(bool tellArrival);

    PointerLook m_look;
    std::array<QPixmap, 4> m_frames;
    int m_frame = 1;
    int m_frameTick = 0;
    QTimer m_glideTimer;
    QElapsedTimer m_glideClock;
    QPointF m_glideStart;
    QPoint m_glideTarget;
    int m_glideMilliseconds = 0;
    std::function<void()> m_arrived;
    QWidget *m_balloonShape = nullptr;
    QWidget *m_balloonText = nullptr;
};

} // namespace votrana
