#pragma once
// The guided tour of the main window: which step comes next, where the pointer goes and which
// help text the balloon shows. Positions are in twips (15 twips = 1 pixel).

#include "twips.h"
#include <QPoint>
#include <QPointF>

namespace votrana {

// Where the registry screen sends the pointer, ready for the tour to start again.
inline constexpr QPoint kTourRestPosition{10590, 3150};
constexpr int kRestStep = 15;

class MainTour {
  public:
    struct Action {
        bool show = false;  // show the balloon with slot
        bool glide = false; // glide to target first (else the balloon stays where the pointer is)
        QPoint target;      // twips
        int slot = 0;
    };

    // One click on the pointer; the postal-code banner's state decides the first hint.
    Action click(bool cepBannerVisible);
    // The registry screen opened: the pointer rests and the next click starts from step 1.
    void registryOpened() { m_step = kRestStep; }

    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    bool cepHintGiven() const { return m_cepHint; }

  private:
    int m_step = 1;
    bool m_cepHint = false;
};

// The balloon frame and text places for a pointer resting at target (twips).
QPoint BalloonFramePosition(QPoint target);
QPoint BalloonTextPosition(QPoint target);

} // namespace votrana
