#pragma once
// The standard times that start a day page: generated from a slot length and the first and last
// hour, and kept in the settings record.

#include "services.h"

#include <optional>

namespace votrana {

// Lines the generator writes at most before the final one, whatever the answers.
constexpr int kTemplateLineLimit = 1000;

// The times from hour h in steps of s minutes until the hour reaches e, then one final line.
// Minutes that pass the hour start the next hour at :00.
QString GenerateTimes(int slotMinutes, int firstHour, int lastHour);

// Asks the three values and generates; a refused answer is told and gives nothing.
std::optional<QString> AskAndGenerateTimes(Dialogs &dialogs);

// The template as kept, and storing it (the run's copy follows).
QString StoredTemplate(Services &s);
void StoreTemplate(Services &s, const QString &text);

} // namespace votrana
