#include "alarmsound.h"

#include "alarm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace votrana {

void PlayChime(const QString &file) {
    if (!QFileInfo::exists(file) || !QCoreApplication::instance())
        return;
    // One player for the run, so the sound goes on after the call returns.
    static QSoundEffect *player = [] {
        auto *p = new QSoundEffect(QCoreApplication::instance());
        return p;
    }();
    if (player->source() != QUrl::fromLocalFile(file))
        player->setSource(QUrl::fromLocalFile(file));
    player->play();
}

void RingAgendaAlarm(Services &s) {
    const QString chime = s.root.data(QStringLiteral("bigben.wav"));
    CheckAgendaAlarm(s, [&] { PlayChime(chime); });
}

} // namespace votrana
