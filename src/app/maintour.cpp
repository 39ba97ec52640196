/*
 * Turns each click on the tour pointer into an Action and moves the step on. Steps 1 to 8 and 10
 * glide to a fixed stop before showing that step's slot, step 9 shows its slot where the pointer
 * stands, and any other step, such as the rest step, shows nothing and only goes back to 1.
 */
#include "maintour.h"

#include <array>

namespace votrana {
namespace {

struct Stop {
    int left, top;
};
// Steps 1 to 10; step 9 keeps the pointer where it is.
constexpr std::array<Stop, 10> kStops = {{{420, 30},
                                          {2715, 15},
                                          {4950, 15},
                                          {6720, 15},
                                          {8460, 30},
                                          {9825, 30},
                                          {11175, 30},
                                          {10590, 3150},
                                          {0, 0},
                                          {9300, 7935}}};

} // namespace

MainTour::Action MainTour::click(bool cepBannerVisible) {
    // This happens once: the first click made while the banner shows jumps to step 10, and the
    // tour then goes on from 1.
    if (!m_cepHint && cepBannerVisible) {
        m_step = 10;
        m_cepHint = true;
    }
    Action a;
    if ((m_step >= 1 && m_step <= 8) || m_step == 10) {
        const Stop &stop = kStops[size_t(m_step - 1)];
        a.show = true;
        a.glide = true;
        a.target = QPoint(stop.left, stop.top);
        a.slot = m_step;
        m_step = m_step == 10 ? 1 : m_step + 1;
    } else if (m_step == 9) {
        a.show = true;
        a.slot = 9;
        m_step = 1;
    } else {
        m_step = 1;
    }
    return a;
}

QPoint BalloonFramePosition(QPoint target) {
    return target + QPoint(360, 0);
}
QPoint BalloonTextPosition(QPoint target) {
    return target + QPoint(495, 120);
}

} // namespace votrana
