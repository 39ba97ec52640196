/*
 * Finds the agenda record for today's day key and turns its page and its notes into alarms when
 * either begins with "*". CheckAgendaAlarm then calls the sound and shows one box for each alarm,
 * in that order.
 */
#include "alarm.h"

#include "agendastore.h"
#include "fields.h"

namespace votrana {

std::vector<AlarmRing> TodaysAlarms(Services &s) {
    auto pages = s.store.open(Area::Agenda);
    const QString key = DayKey(s.clock.today()).trimmed();
    pages->setIndex(AgendaIndex::ByDay);
    pages->seek(QStringLiteral("="), key);
    // An alarm needs more than a successful seek: the found record's day field must also equal the
    // key.
    if (pages->noMatch() || pages->text(AgendaField::Data2) != key)
        return {};
    std::vector<AlarmRing> rings;
    const QString page = pages->text(AgendaField::Agend);
    const QString notes = pages->text(AgendaField::Pes);
    if (page.startsWith(u'*'))
        rings.push_back({page, QStringLiteral(" ALARME DE AGENDA")});
    if (notes.startsWith(u'*'))
        rings.push_back({notes, QStringLiteral(" ALARME DE AGENDA PESSOAL")});
    return rings;
}

void CheckAgendaAlarm(Services &s, const std::function<void()> &playSound) {
    for (const AlarmRing &ring : TodaysAlarms(s)) {
        if (playSound)
            playSound();
        // The box's answer is not used, and the sound is called before every box, so a day whose
        // page and notes both ring calls it twice.
        s.dialogs.okCancel(ring.text, MsgIcon::None, false, ring.title);
    }
}

QString ArrivalMark(const QTime &at) {
    return QStringLiteral(" ## ") + at.toString(QStringLiteral("HH:mm")) + u' ';
}

} // namespace votrana
