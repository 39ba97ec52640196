#pragma once
// The general exit with its dated archive of every database, and the copy of the voters
// database to a pen drive.

#include "appstate.h"

#include <QDate>

namespace votrana {

// "SB" and the date as yymmdd.
QString ArchiveName(const QDate &day);
// The archiver with the command word "a", the dated archive and the named files of folder.
Command ArchiverCommand(const AppState &s, const QString &folder, const QStringList &names);
// Where the consistent copies wait for the archiver, inside the data directory.
QString ExitStagingDir(const HostRoot &root);
// Archives a consistent snapshot of every database and tests the archive; false (the failure
// logged) when the archive could not be made or did not test whole.
bool MakeExitArchive(AppState &s);
// Writes the kept settings back, offers the archive, then ends the program.
void ExitAndBackup(AppState &s);

inline const QString kArchiveFailed = QStringLiteral(
    "A cópia extra de segurança de hoje NÃO foi feita corretamente.\r\n"
    "Seus dados continuam intactos na pasta brumaldo; tente de novo na próxima saída.");

// Mount points of removable media under /media/<user>/ and /run/media/<user>/, in mount order.
QStringList RemovableMountPoints();
struct PenDrive {
    QChar letter;
    QString mountPoint;
};
// Letters from D on, in the order the media were mounted.
std::vector<PenDrive> PenDrives(const QStringList &mountPoints);
// "Cópia em Pendrive - Backup": copies the voters database to the chosen drive's root.
void PenDriveCopy(AppState &s, const QStringList &mountPoints);

} // namespace votrana
