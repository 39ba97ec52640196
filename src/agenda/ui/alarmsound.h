#pragma once
// The agenda alarm as the running program rings it: the chime of the data directory played
// without waiting, then the boxes.

#include "services.h"

namespace votrana {

// Plays a WAV file without waiting; silent when there is no file or no sound device.
void PlayChime(const QString &file);

// The start-up alarm check of the agenda, with the chime bigben.wav.
void RingAgendaAlarm(Services &s);

} // namespace votrana
