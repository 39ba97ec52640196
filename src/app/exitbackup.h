#pragma once
// The general exit with its dated archive of every database, and the copy of the voters
// database to a pen drive.

#include "session.h"

#include <QDate>

namespace votrana {

// "SB" and the date as yymmdd.
QString ArchiveName(const QDate &day);
// Every file of the data directory whose name ends in .mdb in any letter case, sorted.
QStringList DatabaseFiles(const HostRoot &root);
// The archiver with the command word "a", the dated archive and every database file.
Command ArchiverCommand(const Session &s);
// Closes every table of the run so the files are whole on disk.
void CloseAllTables(Session &s);
// Writes the kept settings back, offers the archive, then ends the program.
void ExitAndBackup(Session &s);

// Mount points of removable media under /media/<user>/ and /run/media/<user>/, in mount order.
QStringList RemovableMountPoints();
struct PenDrive {
    QChar letter;
    QString mountPoint;
};
// Letters from D on, in the order the media were mounted.
std::vector<PenDrive> PenDrives(const QStringList &mountPoints);
// "Cópia em Pendrive - Backup": copies the voters database to the chosen drive's root.
void PenDriveCopy(Session &s, const QStringList &mountPoints);

} // namespace votrana
