#pragma once
// Logging categories of the program; every failure that is not shown to the user lands here.

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <functional>

namespace votrana {

Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

class Dialogs;

// A category as Q_DECLARE_LOGGING_CATEGORY declares it: a function returning the category.
using LogCategory = const QLoggingCategory &(*)();

// Runs one step that may fail. A failure is written to the category and, when the step has a
// message of its own for the user, shown; false tells the caller the step did not complete.
bool RunStep(LogCategory category, const char *step, const std::function<void()> &work,
             Dialogs *dialogs = nullptr, const QString &message = QString());

// Writes a caught failure to the category; for catch blocks that go on by design.
void LogFailure(LogCategory category, const char *step, const std::exception &e);

} // namespace votrana
