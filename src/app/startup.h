#pragma once
// Start-up: the trace, the small files, the screen check and the opening of every database.

#include "appstate.h"

#include <QSize>

namespace votrana {

// A screen's size in device pixels from its size in the desktop's scaled units.
QSize DevicePixelSize(const QSize &logical, qreal pixelRatio);

// False when the program must end; the message was shown already.
bool StartUp(AppState &s, int screenWidth, int screenHeight);

// The opening checks of the areas whose subsystems open their own cursors later.
void CheckAccountAreas(Store &store);
void CheckAgendaAreas(AppState &s);
void CheckTextArea(Store &store);
// Empties the report working table from its template copy; each failing step is skipped.
void ResetPrintTable(AppState &s);

QString ScreenMessage(const QString &supportLine);
QString StartUpFailureMessage(const QString &networkPath, const QString &code);
// What the user is told when the office's server cannot be used, with the store's reason.
QString ServerFailureMessage(const QString &reason);
// The support contact line (phone and e-mail) read straight from the settings file.
QString SupportContactLine(const HostRoot &root);

} // namespace votrana
