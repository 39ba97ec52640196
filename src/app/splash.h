#pragma once
// What the splash screen does besides drawing itself, kept apart so it can be tested.

#include "appstate.h"

namespace votrana {

inline const QString kSplashCaption =
    QStringLiteral(" Votrana 2018  - Sistema de Suporte do Candidato");

// Reads tela.mdb and chooses the background every later screen shows.
void ChooseSplashBackground(AppState &s);
// Copies the desktop launcher to the user's desktop when it is missing there.
void CopyDesktopLauncher(const HostRoot &root);
// "Iniciar o Sistema": re-reads the access password; true when the password form must show.
// Rewrites tela.mdb with the background number.
bool StartSystemNeedsPassword(AppState &s);

} // namespace votrana
