#pragma once
// The start-up alarm of a marked day and the arrival-time stamp typed into a page.

#include "services.h"

#include <QTime>
#include <functional>
#include <vector>

namespace votrana {

struct AlarmRing {
    QString text;
    QString title;
};

// What today's first page rings: its page and then its notes, when they begin with "*".
std::vector<AlarmRing> TodaysAlarms(Services &s);

// Rings today's alarms: the sound starts (without waiting) and the box shows, one per ring.
void CheckAgendaAlarm(Services &s, const std::function<void()> &playSound);

// " ## 10:42 ": what Ctrl+V puts in the page when the arrival switch is ticked.
QString ArrivalMark(const QTime &at);

inline const QString kArrivalInstruction = QStringLiteral(
    "para informar a hora q o paciente chegou, coloque o cursor no final da linha apos o nome do "
    "paciente e digite no teclado a combinação  Ctrl + V");

} // namespace votrana
