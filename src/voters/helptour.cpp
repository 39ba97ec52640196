#include "helptour.h"

namespace votrana {

void HelpTour::clickBox(int box) {
    if (m_step != box + kFirst)
        m_step = box + kFirst;
}

HelpStep HelpTour::next() {
    int n = m_step;
    if (n < kFirst || n > kLast)
        n = 14; // an unknown step restarts the tour at the leader box
    HelpStep s;
    s.number = n;
    m_step = n + 1;
    if (n <= 33) {
        s.box = n - kFirst;
        s.focusName = n == 15;
    } else if (n == 34) {
        s.target = HelpStep::Notes;
        s.panel = 0;
        m_step = 36; // the e-mail box has its own step, reached from the box itself
    } else if (n == 35) {
        s.box = 21;
    } else if (n == 36 || n == 37) {
        s.target = HelpStep::Notes;
        s.panel = n - 35;
    } else if (n == 38 || n == 39) {
        s.target = HelpStep::Actions;
    } else {
        s.target = HelpStep::End;
    }
    return s;
}

} // namespace votrana
