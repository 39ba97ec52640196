#pragma once
// Bringing a backup back: the exit archives of the backup folder and the pen-drive copies of a
// chosen folder, checked whole and restored all or nothing, one part of the data or all of it.

#include "appstate.h"
#include "presence.h"

#include <QDateTime>

#include <functional>
#include <set>
#include <vector>

namespace votrana {

// The parts of the data a restore can bring back on their own.
enum class RestorePart { Voters, Settings, Accounts, Agenda, Texts, Others };
struct RestorePartInfo {
    RestorePart part;
    QString caption;
};
const std::vector<RestorePartInfo> &RestoreParts();
// The part a database file of the data directory belongs to, by its name.
RestorePart PartOfFile(const QString &fileName);

struct BackupEntry {
    enum Kind { ExitArchive, SafetyArchive, PenDriveCopy } kind = ExitArchive;
    QString path;
    QDateTime when;
    qint64 size = 0;
};
QString BackupKindCaption(BackupEntry::Kind kind);
// "1,5 MB".
QString SizeCaption(qint64 bytes);

// The exit archives and the archives made before a restore, in the backup folder, and the
// pen-drive copies and archives in penDriveFolder (none when empty); newest first.
std::vector<BackupEntry> ListBackups(const HostRoot &root, const QString &penDriveFolder = {});

// What a long step reports, and how it is stopped: tell is given what is being done and how
// far (done of total); cancelled is asked between steps.
struct RestoreProgress {
    std::function<void(const QString &what, int done, int total)> tell;
    std::function<bool()> cancelled;
};

// What a check or a restore takes from the run, read on the window's thread before the work
// goes to a thread of its own (the run's tables stay on the window's thread).
struct RestoreContext {
    HostRoot root;
    Shell &shell;
    Command archiver; // the archiver program, without command word
    Presence *presence = nullptr;
    bool serverOffice = false;
};
RestoreContext MakeRestoreContext(AppState &s);

struct BackupCheck {
    enum State { Whole, Damaged, Cancelled } state = Damaged;
    QString problem;   // in Portuguese, for the screen
    QStringList files; // the databases and small files it holds
};
// Extracts the backup to this workstation's staging folder, runs the archiver's own test and
// the integrity check of every database in it; the staging folder is emptied after.
BackupCheck CheckBackup(const RestoreContext &c, const BackupEntry &entry,
                        const RestoreProgress &progress);

struct RestoreChoice {
    std::set<RestorePart> parts;
    bool passwords = false; // the settings' passwords come from the backup too
};
struct RestoreOutcome {
    bool restored = false;
    // The swap began but could not finish now: the program must end, and the next one to enter
    // finishes it.
    bool mustEnd = false;
    QString message;
};
// Restores the chosen parts of the backup: extracted and checked in the staging folder, the
// settings' passwords kept unless asked, a safety archive of the current data made, then the
// files swapped in all or nothing while no other workstation is in. afterStep, when given, is
// called after each step that changes the disk (for fault tests). On a server office the chosen
// areas are replaced on the server in one transaction instead (Store::replaceAreas), refused
// while the server shows other programs in. After a restore the program must end without
// writing: its open tables still point at the replaced files, or its screens at the old data.
RestoreOutcome RestoreBackup(const RestoreContext &c, const BackupEntry &entry,
                             const RestoreChoice &choice, const RestoreProgress &progress,
                             const std::function<void(int step)> &afterStep = {});

// The folder of this workstation where a backup is extracted, inside the data directory.
QString RestoreStagingFolder(const RestoreContext &c);
// The archive of the current data made before a restore: "AR", date and time, ".arj".
QString SafetyArchiveName(const QDateTime &at);

// Enters the data directory at start-up (a swap left half done by a killed restore is finished
// first) and keeps this program's presence entry in s. False when the program must not start;
// the message was shown.
bool EnterDataDirectory(AppState &s);

inline const QString kRestoreOthersIn = QStringLiteral(
    "Não é possível restaurar a cópia enquanto outras estações estão no sistema:\r\n%1\r\n"
    "Peça que saiam do sistema e tente de novo.");
inline const QString kRestoreDone =
    QStringLiteral("Cópia restaurada com sucesso !!!\r\nO sistema será encerrado agora; entre de "
                   "novo para trabalhar com os dados restaurados.");
inline const QString kSwapUnfinished = QStringLiteral(
    "Uma restauração de cópia de segurança foi interrompida e não pôde ser concluída:\r\n%1\r\n"
    "O sistema não será aberto para não misturar dados antigos e restaurados. Verifique o disco "
    "e a pasta brumaldo e entre de novo.");
inline const QString kRestoringElsewhere =
    QStringLiteral("Outra estação está restaurando uma cópia de segurança.\r\nAguarde o fim da "
                   "restauração e entre de novo no sistema.");

} // namespace votrana
