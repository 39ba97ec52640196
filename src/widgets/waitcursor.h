#pragma once
// The hourglass while the program waits for something the user cannot see, such as another
// workstation's lock on a shared file.

namespace votrana {

// Shows the wait cursor over every window for as long as it lives.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// From now on, whenever a write waits for another workstation's lock (on any screen), the wait
// cursor shows until the wait is over.
void ShowWaitCursorWhileStoreWaits();

} // namespace votrana
