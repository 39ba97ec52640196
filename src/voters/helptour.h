#pragma once
// The registry screen's guided tour: which box, panel or row each help step points at.

namespace votrana {

struct HelpStep {
    enum Target { Box, Notes, Actions, End } target = Box;
    int number = 0; // the step shown, also its help text's slot
    int box = -1;   // Box: the box pointed at
    int panel = -1; // Notes: the panel shown
    bool focusName = false;
};

class HelpTour {
  public:
    static constexpr int kFirst = 13, kLast = 40;

    // A click on box i moves the tour to that box.
    void clickBox(int box);
    // Enter in box i moves the tour to the box after it.
    void enterBox(int box) { m_step = box + 14; }
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    // The step to show now; the tour moves on to the following one.
    HelpStep next();

  private:
    int m_step = 15;
};

} // namespace votrana
