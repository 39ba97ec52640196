/*
 * Checks and restores backups through a staging folder of this workstation inside the data
 * directory. There each backup is extracted, its files get the data directory's names, and every
 * database passes the engine's integrity check. Failures meant for the user travel as Refusal and
 * end in the outcome's message, while other exceptions are logged and reported as a failure. A
 * restore keeps only the chosen parts' files and carries the current passwords over unless asked
 * not to. It then makes a tested safety archive of the current data and either swaps the files in
 * while this workstation is alone, or replaces the areas on the server in one transaction.
 */
#include "restore.h"
#include "dbcheck.h"
#include "exitbackup.h"
#include "fields.h"
#include "fileswap.h"
#include "logging.h"
#include "officestore.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace votrana {

namespace {

// The settings' password slots, the fourth included.
const QStringList &passwordFields() {
    // The order matters: keepPasswords reads the live values in this order and writes them back by
    // the same index.
    static const QStringList f{SettingField::S1, SettingField::S2, SettingField::S3,
                               SettingField::S4};
    return f;
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A failure of a check or a restore, told to the user as it stands.
struct Refusal : std::runtime_error {
    // The message is held as a std::string made by toStdString and turned back with fromStdString,
    // so the Portuguese text survives the round trip through what().
    explicit Refusal(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Does nothing when no cancelled callback is given. The Refusal is caught like any other refusal,
// so cancelling ends the work with this message; CheckBackup tells it apart only by asking
// cancelled again.
void checkCancelled(const RestoreProgress &p) {
    if (p.cancelled && p.cancelled())
        throw Refusal(QStringLiteral("Operação cancelada; nada foi alterado."));
}

void tell(const RestoreProgress &p, const QString &what, int done, int total) {
    if (p.tell)
        p.tell(what, done, total);
}

// The name the data directory gives the file (names are compared without letter case, and a
// restored file must replace the one there, not sit beside it).
QString liveName(const HostRoot &root, const QString &name) {
    // The files already present in the data directory win, then the table definitions of the first
    // directory; an unknown name comes back unchanged. Example: a backup holding "CADCLI.MDB"
    // where the directory has "cadcli.mdb" gives "cadcli.mdb".
    for (const QString &f : DatabaseFiles(root))
        if (sameName(QFileInfo(f).fileName(), name))
            return QFileInfo(f).fileName();
    for (const TableDef &d : AllTables())
        if (!d.inSecondDir && sameName(d.file, name))
            return d.file;
    return name;
}

// Only tables of the first directory count; checkWhole uses this to refuse an area file that is
// not a database, while tolerating other ".mdb" files.
bool isAreaFile(const QString &name) {
    for (const TableDef &d : AllTables())
        if (!d.inSecondDir && sameName(d.file, name))
            return true;
    return false;
}

void syncFolder(const QString &path) {
    // The directory itself is opened and synced so that a rename made in it reaches the disk. A
    // failure is a StoreError, not a Refusal, so callers report it as a failure.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw StoreError(QStringLiteral("gravar %1").arg(path), StoreError::Io);
    }
    ::close(fd);
}

// Puts the backup's files into dataDir under the data directory's names; returns the names.
QStringList extract(const RestoreContext &c, const BackupEntry &e, const QString &dataDir) {
    // The folder is emptied first so that files of an earlier, interrupted run never mix with this
    // backup's files.
    QDir(dataDir).removeRecursively();
    if (!QDir().mkpath(dataDir))
        throw Refusal(QStringLiteral("Não foi possível criar a pasta %1.").arg(dataDir));
    if (!QFileInfo(e.path).isFile())
        throw Refusal(QStringLiteral("A cópia %1 não foi encontrada.").arg(e.path));
    // A pen-drive copy is one voters database and is copied under the live name of the voters
    // file.
    if (e.kind == BackupEntry::PenDriveCopy) {
        const QString target = dataDir + u'/' + liveName(c.root, AreaDef(Area::Voters).file);
        if (!QFile::copy(e.path, target))
            throw Refusal(QStringLiteral("Não foi possível ler a cópia %1.").arg(e.path));
    } else {
        // The archiver's own test first: a damaged archive is told as such.
        Command test = c.archiver;
        test.arguments << QStringLiteral("t") << e.path;
        test.workingDirectory = dataDir;
        if (c.shell.run(test) != 0)
            throw Refusal(QStringLiteral("O arquivo %1 está danificado (o teste do "
                                         "arquivador falhou).")
                              .arg(QFileInfo(e.path).fileName()));
        Command x = c.archiver;
        x.arguments << QStringLiteral("e") << e.path << QStringLiteral("-y");
        x.workingDirectory = dataDir;
        if (c.shell.run(x) != 0)
            throw Refusal(QStringLiteral("Não foi possível extrair o arquivo %1.")
                              .arg(QFileInfo(e.path).fileName()));
    }
    QStringList names;
    // Hidden files are listed too, so dot-files are seen and removed with everything not ending in
    // ".mdb"; the kept files are taken in name order.
    const QFileInfoList found = QDir(dataDir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : found) {
        const QString name = fi.fileName();
        if (!name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) || name.startsWith(u'.')) {
            QFile::remove(fi.filePath());
            continue;
        }
        const QString live = liveName(c.root, name);
        // QFile::rename does not overwrite, so two files whose names differ only in letter case
        // end in this refusal.
        if (live != name && !QFile::rename(fi.filePath(), dataDir + u'/' + live))
            throw Refusal(QStringLiteral("Não foi possível preparar %1.").arg(name));
        names << live;
    }
    if (names.isEmpty())
        throw Refusal(QStringLiteral("A cópia %1 não contém arquivos de dados.")
                          .arg(QFileInfo(e.path).fileName()));
    return names;
}

// Every database among names passes the engine's integrity check; the first that fails is told.
void checkWhole(const QString &dataDir, const QStringList &names, const RestoreProgress &p) {
    // Each file is reported before its check, so tell receives 0 to n-1 of n.
    int done = 0;
    for (const QString &name : names) {
        checkCancelled(p);
        tell(p, QStringLiteral("Verificando %1").arg(name), done++, int(names.size()));
        const QString file = dataDir + u'/' + name;
        if (!IsDatabaseFile(file)) {
            if (isAreaFile(name))
                throw Refusal(QStringLiteral("%1 não é um banco de dados válido.").arg(name));
            continue; // a small text file sharing the extension
        }
        QString verdict;
        // An exception from the check becomes the verdict, so it is told as damage of that file
        // instead of escaping; long verdicts are cut to 300 characters.
        try {
            verdict = DatabaseIntegrity(file);
        } catch (const StoreError &e) {
            LogFailure(lcApp, "integrity check", e);
            verdict = QString::fromUtf8(e.what());
        }
        if (verdict != QStringLiteral("ok"))
            throw Refusal(QStringLiteral("%1 está danificado: %2").arg(name, verdict.left(300)));
    }
}

// The current passwords of the settings go into the restored settings record.
void keepPasswords(Store &live, const QString &stagingRoot) {
    // The live values are read inside a block, so the live settings handle is dropped before the
    // staged store is opened. Only the first record is read and written.
    QVariantList values;
    {
        auto current = live.open(Area::Settings);
        current->moveFirst();
        for (const QString &f : passwordFields())
            values << current->value(f);
    }
    auto restored = OpenFileStore(HostRoot(stagingRoot))->open(Area::Settings);
    restored->moveFirst();
    restored->edit();
    for (int i = 0; i < passwordFields().size(); ++i)
        restored->setValue(passwordFields()[i], values[i]);
    restored->update();
}

// An archive of the current data, made and tested as the exit archive is, under its own name.
QString makeSafetyArchive(const RestoreContext &c) {
    // The current data is copied to a temporary folder, archived under a hidden partial name with
    // a random hex suffix, tested, synced and only then renamed to its final name. A failed
    // archive is never left under a name that ListBackups would list.
    const QString dir = c.root.backupDir();
    if (!QDir().mkpath(dir))
        throw Refusal(QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
    QTemporaryDir staging(ExitStagingPattern(c.root));
    if (!staging.isValid())
        throw Refusal(QStringLiteral("Não foi possível criar a pasta da cópia dos dados atuais."));
    const QStringList names = OpenOfficeStore(c.root)->snapshotAll(staging.path());
    // Two restores within one second keep both archives.
    QString name = SafetyArchiveName(QDateTime::currentDateTime());
    // A name already present gets "-2", "-3" and so on before ".arj"; the date and time part is
    // built again on every try.
    for (int n = 2; QFileInfo::exists(dir + u'/' + name); ++n)
        name = SafetyArchiveName(QDateTime::currentDateTime())
                   .replace(QStringLiteral(".arj"), QStringLiteral("-%1.arj").arg(n));
    const QString archive = dir + u'/' + name;
    const QString partial = dir + QStringLiteral("/.") + name + u'.' +
                            QString::number(QRandomGenerator::global()->generate(), 16) +
                            QStringLiteral(".parcial.arj");
    Command add = c.archiver;
    add.arguments << QStringLiteral("a") << QStringLiteral("-w") + staging.path() << partial
                  << names;
    add.workingDirectory = staging.path();
    Command test = c.archiver;
    test.arguments << QStringLiteral("t") << partial;
    test.workingDirectory = staging.path();
    // Counts as made only when both archiver runs exit with 0 and the partial file exists; any
    // failure removes the partial file and refuses before the data is touched.
    const bool made = c.shell.run(add) == 0 && c.shell.run(test) == 0 && QFileInfo::exists(partial);
    if (made) {
        QFile f(partial);
        const bool synced = f.open(QIODevice::ReadOnly) && ::fsync(f.handle()) == 0;
        f.close();
        if (synced && ::rename(QFile::encodeName(partial).constData(),
                               QFile::encodeName(archive).constData()) == 0) {
            syncFolder(dir);
            return name;
        }
    }
    QFile::remove(partial);
    throw Refusal(QStringLiteral("Não foi possível fazer a cópia de segurança dos dados atuais "
                                 "antes da restauração; nada foi alterado."));
}

// What restores of programs that ended meanwhile left in the data directory.
void removeLeftovers(const HostRoot &root, const QString &keep) {
    // RestoreBackup calls this only after takeAlone succeeded and no other workstation was listed,
    // and keep is this run's own staging folder.
    QDir data(root.dataDir());
    for (const QString &d : data.entryList({QStringLiteral(".restauracao-*")},
                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (data.filePath(d) != keep)
            QDir(data.filePath(d)).removeRecursively();
}

// The other programs in, one described workstation a line.
QString othersText(const QStringList &described) {
    // Lines are joined with CRLF, as in the message texts they are placed into.
    QStringList lines;
    for (const QString &w : described)
        lines << QStringLiteral("  - ") + w;
    return lines.join(QStringLiteral("\r\n"));
}

QString othersText(const std::vector<Workstation> &others) {
    QStringList described;
    for (const Workstation &w : others)
        described << DescribeWorkstation(w);
    return othersText(described);
}

QString restoredMessage(const QString &safety) {
    return kRestoreDone + QStringLiteral("\r\nOs dados anteriores estão em %1.")
                              .arg(QStringLiteral("sback2/") + safety);
}

// The shared area an archived file holds; none for the workstation's own files.
std::optional<Area> sharedAreaOfFile(const QString &name) {
    // The report area and files of the second directory are left out; on a server office only
    // files that pass here are restored, and each one maps to the area replaced on the server.
    for (const TableDef &d : AllTables())
        if (!d.inSecondDir && d.area != Area::Report && sameName(d.file, name))
            return d.area;
    return std::nullopt;
}

// A copy of an older layout keeps the history in a file of its own: its rows move into the
// staged areas' files first (as the store moves them on opening), so that an area restored alone
// brings its history with it. Returns the names still there.
QStringList withHistoryInAreaFiles(const QString &staging, const QStringList &names) {
    // Nothing happens unless the backup holds the older history file. Opening the history of each
    // recorded area in the staged store moves its rows, and the returned list keeps only names
    // whose files still exist, so a file emptied away drops out.
    const QString oldHistory = AreaDef(Area::History).file;
    if (!names.contains(oldHistory, Qt::CaseInsensitive))
        return names;
    const HostRoot root(staging);
    const std::unique_ptr<Store> store = OpenFileStore(root);
    for (Area a : RecordedAreas())
        if (store->exists(a))
            store->openHistory(a);
    QStringList out;
    for (const QString &n : names)
        if (QFileInfo::exists(root.dataDir() + u'/' + n))
            out << n;
    return out;
}

// Extracts the archive into the staging folder and keeps only the chosen parts' files that the
// office can restore (the others stay as they are), checks every database, and carries the
// current passwords into the restored settings unless the user asked for the archive's.
QStringList stageChosenFiles(const RestoreContext &c, const BackupEntry &entry,
                             const RestoreChoice &choice, const QString &staging,
                             const std::function<bool(const QString &)> &restorable,
                             const std::function<void()> &carryPasswords,
                             const RestoreProgress &progress,
                             const std::function<void()> &stepDone) {
    // The reported progress has five steps in all. Files outside the chosen parts, or refused by
    // restorable, are deleted from staging, so the later swap or replace sees only the chosen
    // files.
    const QString dataDir = HostRoot(staging).dataDir();
    tell(progress, QStringLiteral("Extraindo a cópia"), 0, 5);
    const QStringList names = withHistoryInAreaFiles(staging, extract(c, entry, dataDir));
    stepDone();
    QStringList chosen;
    for (const QString &n : names) {
        if (choice.parts.count(PartOfFile(n)) && restorable(n))
            chosen << n;
        else
            QFile::remove(dataDir + u'/' + n);
    }
    if (chosen.isEmpty())
        throw Refusal(QStringLiteral("A cópia escolhida não tem arquivos das partes marcadas."));
    checkCancelled(progress);
    tell(progress, QStringLiteral("Verificando os bancos de dados"), 1, 5);
    checkWhole(dataDir, chosen, progress);
    stepDone();
    const QString settingsFile = liveName(c.root, AreaDef(Area::Settings).file);
    // Both names are live names, so this exact comparison matches. The settings file is checked
    // again because carryPasswords has just written into it.
    if (chosen.contains(settingsFile) && !choice.passwords) {
        carryPasswords();
        checkWhole(dataDir, {settingsFile}, progress);
        stepDone();
    }
    checkCancelled(progress);
    return chosen;
}

// On a server office the chosen areas' records are replaced on the server in one transaction
// of the store, which also tells who is in: the workstations of a server office share no
// folder, so the presence folder cannot see them.
RestoreOutcome restoreOnServer(const RestoreContext &c, const BackupEntry &entry,
                               const RestoreChoice &choice, const RestoreProgress &progress,
                               const std::function<void()> &stepDone) {
    // The staging folder is removed on every way out, whether the restore succeeded, was refused
    // or failed.
    RestoreOutcome out;
    const QString staging = RestoreStagingFolder(c);
    try {
        if (choice.parts.empty())
            throw Refusal(QStringLiteral("Marque ao menos uma parte dos dados para restaurar."));
        const std::unique_ptr<Store> office = OpenOfficeStore(c.root);
        // Replacing no areas serves as a probe of who is in, so a restore is refused before
        // anything is extracted or written.
        const QStringList before = office->replaceAreas(*office, {});
        if (!before.isEmpty())
            throw Refusal(kRestoreOthersIn.arg(othersText(before)));

        // The workstation's own small files stay as they are: a server office shares its areas.
        const QStringList chosen = stageChosenFiles(
            c, entry, choice, staging,
            [](const QString &n) { return sharedAreaOfFile(n).has_value(); },
            [&] { keepPasswords(*office, staging); }, progress, stepDone);
        std::vector<Area> areas;
        for (const QString &n : chosen)
            areas.push_back(*sharedAreaOfFile(n));

        tell(progress, QStringLiteral("Fazendo a cópia de segurança dos dados atuais"), 2, 5);
        const QString safety = makeSafetyArchive(c);
        stepDone();
        checkCancelled(progress);

        tell(progress, QStringLiteral("Gravando no servidor"), 3, 5);
        const std::unique_ptr<Store> staged = OpenFileStore(HostRoot(staging));
        const QStringList now = office->replaceAreas(*staged, areas, [&](qint64 copied) {
            tell(progress, QStringLiteral("Gravando no servidor: %1 registros").arg(copied), 3, 5);
        });
        // The same list comes back from the real replacement; a non-empty list is told as a
        // refusal.
        if (!now.isEmpty())
            throw Refusal(kRestoreOthersIn.arg(othersText(now)));
        stepDone();
        tell(progress, QStringLiteral("Pronto"), 5, 5);
        out.restored = true;
        out.message = restoredMessage(safety);
    } catch (const Refusal &r) {
        qCInfo(lcApp) << "restore refused:" << r.message();
        out.message = r.message();
    } catch (const std::exception &e) {
        LogFailure(lcApp, "restore a backup into the server", e);
        out.message = QStringLiteral("A restauração falhou: %1").arg(QString::fromUtf8(e.what()));
    }
    QDir(staging).removeRecursively();
    return out;
}

} // namespace

const std::vector<RestorePartInfo> &RestoreParts() {
    // One entry per RestorePart, each with the caption shown for it.
    static const std::vector<RestorePartInfo> parts{
        {RestorePart::Voters, QStringLiteral("Cadastro de eleitores")},
        {RestorePart::Settings, QStringLiteral("Configurações do sistema")},
        {RestorePart::Accounts, QStringLiteral("Contas a pagar e a receber")},
        {RestorePart::Agenda, QStringLiteral("Agenda do candidato")},
        {RestorePart::Texts, QStringLiteral("Textos padrões")},
        {RestorePart::Others, QStringLiteral("Demais arquivos (CEP, modelos de impressão, ajuda)")},
    };
    return parts;
}

// Any file not matching the listed areas, unknown names included, counts as Others. Example: the
// account notes file gives Accounts.
RestorePart PartOfFile(const QString &fileName) {
    const auto is = [&](Area a) { return sameName(fileName, AreaDef(a).file); };
    if (is(Area::Voters))
        return RestorePart::Voters;
    if (is(Area::Settings))
        return RestorePart::Settings;
    if (is(Area::Accounts) || is(Area::AccountNotes) || is(Area::AccountTypes))
        return RestorePart::Accounts;
    // The agenda's page and its versions are written together and come back together.
    if (is(Area::Agenda) || is(Area::AgendaVersions))
        return RestorePart::Agenda;
    if (is(Area::Texts))
        return RestorePart::Texts;
    return RestorePart::Others;
}

QString BackupKindCaption(BackupEntry::Kind kind) {
    switch (kind) {
    case BackupEntry::ExitArchive:
        return QStringLiteral("Cópia da saída");
    case BackupEntry::SafetyArchive:
        return QStringLiteral("Cópia antes de restaurar");
    case BackupEntry::PenDriveCopy:
        return QStringLiteral("Cópia em pendrive (eleitores)");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString SizeCaption(qint64 bytes) {
    // Below 1 MiB the size is given in KB, otherwise in MB, with one decimal and the Brazilian
    // comma: 1536 bytes gives "1,5 KB", 1572864 bytes gives "1,5 MB".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (bytes < 1024 * 1024)
        return br.toString(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return br.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// ListBackups recognises these archives by the "AR" prefix, without letter case.
QString SafetyArchiveName(const QDateTime &at) {
    return QStringLiteral("AR") + at.toString(QStringLiteral("yyMMddhhmmss")) +
           QStringLiteral(".arj");
}

// Only ".arj" files starting with "SB" (exit) or "AR" (safety) are listed; other archives are
// skipped. The pen-drive folder adds any "cadcli.mdb" as a pen-drive copy, and its archives are
// read only when it is not the backup folder itself, so nothing is listed twice. The stable sort
// puts the newest first and keeps name order among equal times.
std::vector<BackupEntry> ListBackups(const HostRoot &root, const QString &penDriveFolder) {
    std::vector<BackupEntry> out;
    const auto archivesIn = [&](const QString &folder) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &fi : files) {
            const QString n = fi.fileName();
            if (!n.endsWith(QStringLiteral(".arj"), Qt::CaseInsensitive))
                continue;
            BackupEntry e;
            if (n.startsWith(QStringLiteral("SB"), Qt::CaseInsensitive))
                e.kind = BackupEntry::ExitArchive;
            else if (n.startsWith(QStringLiteral("AR"), Qt::CaseInsensitive))
                e.kind = BackupEntry::SafetyArchive;
            else
                continue;
            e.path = fi.absoluteFilePath();
            e.when = fi.lastModified();
            e.size = fi.size();
            out.push_back(e);
        }
    };
    archivesIn(root.backupDir());
    if (!penDriveFolder.isEmpty()) {
        const QFileInfoList files = QDir(penDriveFolder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &fi : files)
            if (sameName(fi.fileName(), QStringLiteral("cadcli.mdb")))
                out.push_back({BackupEntry::PenDriveCopy, fi.absoluteFilePath(), fi.lastModified(),
                               fi.size()});
        if (QDir(penDriveFolder).absolutePath() != QDir(root.backupDir()).absolutePath())
            archivesIn(penDriveFolder);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const BackupEntry &a, const BackupEntry &b) { return a.when > b.when; });
    return out;
}

RestoreContext MakeRestoreContext(AppState &s) {
    RestoreContext c{s.services.root, s.services.shell, ArchiverProgram(s), s.presence.get(),
                     false};
    // A server office is recognised only by the presence of the server file in the data directory.
    c.serverOffice = QFileInfo::exists(s.services.root.data(QLatin1String(kServerFile)));
    return c;
}

QString RestoreStagingFolder(const RestoreContext &c) {
    // The name differs per host and process id, so two programs restoring at once extract into
    // different folders; without a presence entry the folder is "local".
    const QString who =
        c.presence
            ? QStringLiteral("%1-%2").arg(c.presence->self().host).arg(c.presence->self().pid)
            : QStringLiteral("local");
    return c.root.data(QStringLiteral(".restauracao-") + who);
}

BackupCheck CheckBackup(const RestoreContext &c, const BackupEntry &entry,
                        const RestoreProgress &progress) {
    BackupCheck out;
    // Uses the same staging folder as a restore, so a check and a restore of one program share it.
    const QString staging = RestoreStagingFolder(c);
    const QString dataDir = HostRoot(staging).dataDir();
    try {
        tell(progress, QStringLiteral("Extraindo %1").arg(QFileInfo(entry.path).fileName()), 0, 1);
        out.files = extract(c, entry, dataDir);
        checkWhole(dataDir, out.files, progress);
        out.state = BackupCheck::Whole;
    } catch (const Refusal &r) {
        qCInfo(lcApp) << "backup check:" << r.message();
        const bool cancelled = progress.cancelled && progress.cancelled();
        // A refusal is Cancelled only when the callback says so now; any other refusal or
        // exception is Damaged.
        out.state = cancelled ? BackupCheck::Cancelled : BackupCheck::Damaged;
        out.problem = r.message();
    } catch (const std::exception &e) {
        LogFailure(lcApp, "check a backup", e);
        out.state = BackupCheck::Damaged;
        out.problem = QString::fromUtf8(e.what());
    }
    QDir(staging).removeRecursively();
    return out;
}

RestoreOutcome RestoreBackup(const RestoreContext &c, const BackupEntry &entry,
                             const RestoreChoice &choice, const RestoreProgress &progress,
                             const std::function<void(int step)> &afterStep) {
    RestoreOutcome out;
    int step = 0;
    // The counter is shared by all steps, including those inside stageChosenFiles and the swap, so
    // afterStep sees 1, 2, 3 and so on in order.
    const auto stepDone = [&] {
        if (afterStep)
            afterStep(++step);
    };
    if (c.serverOffice)
        return restoreOnServer(c, entry, choice, progress, stepDone);
    // Without a presence entry the workstation cannot take the lock that keeps others out, so
    // nothing is restored.
    if (!c.presence) {
        out.message = QStringLiteral("O sistema não registrou esta estação; nada foi restaurado.");
        return out;
    }
    const QString staging = RestoreStagingFolder(c);
    const QString dataDir = HostRoot(staging).dataDir();
    try {
        if (choice.parts.empty())
            throw Refusal(QStringLiteral("Marque ao menos uma parte dos dados para restaurar."));
        // This early check refuses before the slow extraction; the check is repeated once the lock
        // is held.
        const std::vector<Workstation> before = c.presence->others();
        if (!before.empty())
            throw Refusal(kRestoreOthersIn.arg(othersText(before)));

        const QStringList chosen = stageChosenFiles(
            c, entry, choice, staging, [](const QString &) { return true; },
            [&] { keepPasswords(*OpenFileStore(c.root), staging); }, progress, stepDone);

        tell(progress, QStringLiteral("Aguardando as outras estações"), 2, 5);
        if (!c.presence->takeAlone()) {
            const std::vector<Workstation> now = c.presence->others();
            throw Refusal(now.empty()
                              ? QStringLiteral("Outra estação está entrando no sistema agora. "
                                               "Tente de novo em instantes.")
                              : kRestoreOthersIn.arg(othersText(now)));
        }
        // The lock is released when this block ends, on success as on any exception.
        struct Release {
            Presence *p;
            ~Release() { p->releaseAlone(); }
        } release{c.presence};
        // Another machine's program may not see this one's lock: its heartbeat still counts.
        const std::vector<Workstation> now = c.presence->others();
        if (!now.empty())
            throw Refusal(kRestoreOthersIn.arg(othersText(now)));
        removeLeftovers(c.root, staging);

        tell(progress, QStringLiteral("Fazendo a cópia de segurança dos dados atuais"), 3, 5);
        const QString safety = makeSafetyArchive(c);
        stepDone();
        checkCancelled(progress);

        tell(progress, QStringLiteral("Trocando os arquivos"), 4, 5);
        // From here on there is no cancelling: the swap finishes, now or at the next start.
        try {
            SwapInFiles(c.root, dataDir, chosen, [&](int) { stepDone(); });
        } catch (const StoreError &e) {
            // A failure that left no interrupted swap is rethrown and told as a plain failure.
            // Otherwise mustEnd is set before the swap is played again, so the final message adds
            // that the program will end even when FinishInterruptedSwap throws.
            if (!SwapInterrupted(c.root))
                throw;
            // Some files may be in already: the swap is played again, and when the disk still
            // refuses, the program ends and the next one to enter finishes it.
            LogFailure(lcApp, "swap the restored files", e);
            out.mustEnd = true;
            FinishInterruptedSwap(c.root);
        }
        QDir(staging).removeRecursively();
        tell(progress, QStringLiteral("Pronto"), 5, 5);
        out.restored = true;
        out.message = restoredMessage(safety);
    } catch (const Refusal &r) {
        qCInfo(lcApp) << "restore refused:" << r.message();
        out.message = r.message();
    } catch (const std::exception &e) {
        LogFailure(lcApp, "restore a backup", e);
        out.message = QStringLiteral("A restauração falhou: %1").arg(QString::fromUtf8(e.what()));
        if (out.mustEnd)
            out.message += QStringLiteral(
                "\r\nA troca dos arquivos não terminou: o sistema será encerrado agora e a "
                "completará quando alguém entrar de novo.");
    }
    // After an interrupted swap the staging folder is left in place; on success it was removed
    // above.
    if (!SwapInterrupted(c.root) && !out.restored)
        QDir(staging).removeRecursively();
    return out;
}

bool EnterDataDirectory(AppState &s) {
    // Returns true without entering, because the start-up itself stops on a missing directory.
    if (!QFileInfo::exists(s.services.root.dataDir()))
        return true; // the start-up stops on the missing directory with its own message
    // The old presence entry is dropped before a new one is made, so this program never holds two.
    s.presence.reset();
    try {
        s.presence = Presence::enter(s.services.root);
    } catch (const StoreError &e) {
        LogFailure(lcApp, "enter the data directory", e);
        if (e.kind() == StoreError::Busy) {
            s.services.dialogs.message(kRestoringElsewhere, MsgIcon::Critical);
            return false;
        }
        // Files half swapped are never opened.
        if (SwapInterrupted(s.services.root)) {
            s.services.dialogs.message(kSwapUnfinished.arg(QString::fromUtf8(e.what())),
                                       MsgIcon::Critical);
            return false;
        }
        // A folder this user may not write still opens; a restore elsewhere cannot see this
        // program then, and this one cannot restore.
    }
    return true;
}

} // namespace votrana
