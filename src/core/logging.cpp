/*
 * Defines the program's three logging categories and the step runner: RunStep runs work, writes
 * any std::exception through LogFailure, and shows the message only when both dialogs and a
 * non-empty message are given.
 */
#include "logging.h"
#include "seams.h"

namespace votrana {

Q_LOGGING_CATEGORY(lcStore, "votrana.store")
Q_LOGGING_CATEGORY(lcApp, "votrana.app")
Q_LOGGING_CATEGORY(lcFiles, "votrana.files")

void LogFailure(LogCategory category, const char *step, const std::exception &e) {
    qCWarning(category).noquote() << step << "failed:" << QString::fromUtf8(e.what());
}

bool RunStep(LogCategory category, const char *step, const std::function<void()> &work,
             Dialogs *dialogs, const QString &message) {
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        LogFailure(category, step, e);
    }
    // Reached only after a caught failure.
    if (dialogs && !message.isEmpty())
        dialogs->message(message);
    return false;
}

} // namespace votrana
