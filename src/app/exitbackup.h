#pragma once
// The general exit with its dated archive of every database, and the copy of the voters
// database to a pen drive.

#include "appstate.h"

#include <QDate>

namespace votrana {

// "SB" and the date as yymmdd.
QString ArchiveName(const QDate &day);
// The day's archive in the backup folder: ArchiveName with ".arj".
QString ArchivePath(const HostRoot &root, const QDate &day);
// The archiver program of the settings, without command word.
Command ArchiverProgram(const AppState &s);
// The archiver with the command word "a", its work folder (where it keeps its temporary
// files), the archive and the named files of folder.
Command ArchiverCommand(const AppState &s, const QString &folder, const QString &archive,
                        const QStringList &names);
// The pattern of the folders where each exit's consistent copies wait for the archiver, inside
// the data directory: every exit has one of its own.
QString ExitStagingPattern(const HostRoot &root);
// Archives a consistent snapshot of every database and tests the archive; false (the failure
// logged) when the archive could not be made or did not test whole. One exit at a time works on
// the day's archive, which is replaced only by a whole, tested archive; what an interrupted exit
// left behind is removed first.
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
