#pragma once
// What the main window does besides drawing itself: its load, the neighbourhood list built from
// the postal-code base, the background cycle, the lessons and help switches and the clock texts.

#include "appstate.h"

#include <QDate>
#include <QTime>

namespace votrana {

inline const QString kMainCaption =
    QStringLiteral(" VOTRANA  2018  Sistema de Suporte Eleitoral do Candidato");
// The caption followed by the support contact (web address and phone).
QString MainWindowCaption(const AppState &s);

// The postal-code base counts as installed above this many records.
constexpr int kCepInstalledAbove = 10;
// A neighbourhood list shorter than this is rebuilt from the postal-code base.
constexpr int kZonaRebuildBelow = 150;
constexpr int kMaxNeighbourhoods = 1000;

struct MainLoad {
    bool helpOn = true;
    bool lessonsOn = false;
    bool helpsFileWasMissing = false;
    bool cepBannerVisible = true;
    qint64 cepRecords = -1; // -1: the base could not be opened
    bool zonaRebuilt = false;
};

// Steps of the load that touch files and tables; the window shows what comes back.
MainLoad LoadMainWindow(AppState &s);
// Takes in a postal-code base left at the host root; true when it was taken in.
bool TakeInCepBase(AppState &s);
// The neighbourhood list text from the distinct `bairro` values of the table, in table order.
QString NeighbourhoodList(Table &cep);

// "Mude a Tela": the next background; sets the session's number and path and rewrites tela.mdb.
void NextBackground(AppState &s);
QString NoMoreBackgroundsText(const AppState &s);

// Inverts the lessons switch, rewrites helps.mdb and answers the new state.
bool ToggleLessons(AppState &s, bool shownNow);
// Starts the lessons program; when it cannot start, offers its download and ends the program.
void StartLessons(AppState &s);
// "Ativar Ajuda": switches the interactive help on and rewrites ajuda.mdb.
void SwitchHelpOn(AppState &s);

QString ClockTime(const QTime &t); // "hh:mm:ss am/pm"
QString ClockDate(const QDate &d); // "dd/mm/yyyy"

} // namespace votrana
