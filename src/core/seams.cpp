/*
 * Builds a Command by QProcess's quoting rules: first word program, rest arguments; an empty
 * setting leaves the program empty.
 */
#include "seams.h"

#include <QProcess>

namespace votrana {

Command CommandFromSetting(const QString &setting, const QStringList &extraArguments) {
    QStringList parts = QProcess::splitCommand(setting);
    Command c;
    if (!parts.isEmpty())
        c.program = parts.takeFirst();
    c.arguments = parts + extraArguments;
    return c;
}

} // namespace votrana
