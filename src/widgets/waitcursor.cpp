#include "waitcursor.h"

#include "store.h"

#include <QApplication>
#include <QThread>

#include <optional>

namespace votrana {

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

void ShowWaitCursorWhileStoreWaits() {
    WatchLockWaits([](bool waiting) {
        static std::optional<WaitCursor> shown;
        // Only the window thread may touch the cursor; a pass running elsewhere waits unseen.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return;
        if (waiting)
            shown.emplace();
        else
            shown.reset();
    });
}

} // namespace votrana
