#include "exitbackup.h"
#include "fields.h"
#include "logging.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace votrana {
namespace {

const QString kPenDriveFailed = QStringLiteral(
    "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ");

QString userName() {
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString ArchiveName(const QDate &day) {
    return QStringLiteral("SB") + day.toString(QStringLiteral("yyMMdd"));
}

QString ArchivePath(const HostRoot &root, const QDate &day) {
    return root.backupDir() + u'/' + ArchiveName(day) + QStringLiteral(".arj");
}

Command ArchiverProgram(const AppState &s) {
    QString arj = s.settings.text(SettingField::CmdArj).trimmed();
    if (arj.isEmpty())
        arj = QStringLiteral("/usr/bin/arj");
    return CommandFromSetting(arj);
}

Command ArchiverCommand(const AppState &s, const QString &folder, const QString &archive,
                        const QStringList &names) {
    Command c = ArchiverProgram(s);
    // The work folder keeps the archiver's ARJTEMP files inside this exit's own staging folder,
    // never beside the archives.
    c.arguments << QStringLiteral("a") << QStringLiteral("-w") + folder << archive;
    c.arguments << names;
    c.workingDirectory = folder;
    return c;
}

QString ExitStagingPattern(const HostRoot &root) {
    return root.data(QStringLiteral("copia_saida-XXXXXX"));
}

namespace {

// How long an exit waits for another workstation's exit to finish the day's archive.
constexpr std::chrono::minutes kArchiveLockWait{5};

// An exclusive lock on a file of the shared folder for as long as it lives, so that the
// workstations' exits take turns on the day's archive. The kernel lets go when the process
// ends, however it ends, so a dead exit never blocks the next one.
class ArchiveLock {
  public:
    // Readable and writable by the group too, so that the workstations of an office sharing the
    // folder through a group can all take it; read-only when another made it without that.
    explicit ArchiveLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660)) {
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    }
    ~ArchiveLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ArchiveLock(const ArchiveLock &) = delete;
    ArchiveLock &operator=(const ArchiveLock &) = delete;

    void acquire(std::chrono::milliseconds wait) {
        if (m_fd < 0)
            throw StoreError(QStringLiteral("trava da cópia de saída"), StoreError::Io);
        const auto until = std::chrono::steady_clock::now() + wait;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                throw StoreError(QStringLiteral("trava da cópia de saída"), StoreError::Io);
            if (std::chrono::steady_clock::now() >= until)
                throw StoreError(QStringLiteral("outra estação fazendo a cópia de saída"),
                                 StoreError::Busy);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

  private:
    int m_fd;
};

// What an exit that was killed midway leaves: its staging folder, a partial archive, the
// archiver's temporary files. Only removed while holding the lock, when no exit is working.
void RemoveLeftovers(const HostRoot &root) {
    QDir data(root.dataDir());
    for (const QString &d :
         data.entryList({QStringLiteral("copia_saida*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(data.filePath(d)).removeRecursively();
    QDir backups(root.backupDir());
    for (const QString &f :
         backups.entryList({QStringLiteral("ARJTEMP.*"), QStringLiteral(".SB*.parcial.arj")},
                           QDir::Files | QDir::Hidden))
        backups.remove(f);
}

void SyncPath(const QString &path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw StoreError(QStringLiteral("gravar a cópia de saída"), StoreError::Io);
    }
    ::close(fd);
}

} // namespace

bool MakeExitArchive(AppState &s) {
    QString partial;
    bool ok = RunStep(lcApp, "exit archive", [&] {
        if (!QDir().mkpath(s.services.root.backupDir()))
            throw StoreError(QStringLiteral("pastas da cópia"), StoreError::Io);
        ArchiveLock lock(s.services.root.backupDir() + QStringLiteral("/.copia_saida.trava"));
        lock.acquire(kArchiveLockWait);
        RemoveLeftovers(s.services.root);

        QTemporaryDir staging(ExitStagingPattern(s.services.root));
        if (!staging.isValid())
            throw StoreError(QStringLiteral("pastas da cópia"), StoreError::Io);
        // Other workstations may keep writing: the archive holds the store's snapshots, never
        // the live files.
        const QStringList names = s.services.store.snapshotAll(staging.path());

        // The archiver works on a copy under another name; the day's archive is replaced only
        // once the copy has tested whole, so a failed or killed exit never leaves half an
        // archive under the day's name.
        const QString archive = ArchivePath(s.services.root, s.services.clock.today());
        partial = s.services.root.backupDir() + QStringLiteral("/.") +
                  ArchiveName(s.services.clock.today()) + u'.' +
                  QString::number(QRandomGenerator::global()->generate(), 16) +
                  QStringLiteral(".parcial.arj");
        if (QFileInfo::exists(archive) && !QFile::copy(archive, partial))
            throw StoreError(QStringLiteral("copiar o arquivo do dia"), StoreError::Io);

        const Command add = ArchiverCommand(s, staging.path(), partial, names);
        const int added = s.services.shell.run(add);
        if (added != 0)
            throw std::runtime_error(
                ("arquivador terminou com " + QString::number(added)).toStdString());
        Command test = add;
        test.arguments = QStringList{QStringLiteral("t"), partial};
        const int tested = s.services.shell.run(test);
        if (tested != 0)
            throw std::runtime_error(
                ("teste do arquivo terminou com " + QString::number(tested)).toStdString());
        if (!QFileInfo::exists(partial))
            throw std::runtime_error("o arquivador não deixou o arquivo");
        SyncPath(partial, O_RDONLY);
        if (::rename(QFile::encodeName(partial).constData(),
                     QFile::encodeName(archive).constData()) != 0)
            throw StoreError(QStringLiteral("renomear o arquivo do dia"), StoreError::Io);
        SyncPath(s.services.root.backupDir(), O_RDONLY | O_DIRECTORY);
    });
    if (!partial.isEmpty())
        QFile::remove(partial);
    return ok;
}

void ExitAndBackup(AppState &s) {
    RunStep(lcApp, "write the kept settings", [&] {
        auto t = s.services.store.open(Area::Settings);
        t->moveFirst();
        t->edit();
        t->setValue(SettingField::Simp, s.settings.copy().simp);
        t->setValue(SettingField::Lista, s.settings.copy().lista);
        t->setValue(SettingField::ValorCh, 0);
        t->update();
    });
    if (s.services.dialogs.okCancel(
            QStringLiteral("Deseja efetuar cópia extra de segurança na data de Hoje !!!"))) {
        if (!MakeExitArchive(s))
            s.services.dialogs.message(kArchiveFailed, MsgIcon::Warning);
    }
    s.end();
}

QStringList RemovableMountPoints() {
    const QString user = userName();
    const QStringList roots = {QStringLiteral("/media/") + user + u'/',
                               QStringLiteral("/run/media/") + user + u'/'};
    QStringList out;
    // QStorageInfo lists volumes in the order of the mount table, which is mount order.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString p = v.rootPath();
        for (const QString &r : roots)
            if (p.startsWith(r) && p.size() > r.size() && !out.contains(p))
                out << p;
    }
    return out;
}

std::vector<PenDrive> PenDrives(const QStringList &mountPoints) {
    std::vector<PenDrive> out;
    char16_t letter = u'D';
    for (const QString &m : mountPoints) {
        if (letter > u'Z')
            break;
        out.push_back({QChar(letter++), m});
    }
    return out;
}

void PenDriveCopy(AppState &s, const QStringList &mountPoints) {
    const std::vector<PenDrive> drives = PenDrives(mountPoints);
    QString prompt = QStringLiteral("Informe qual o drive ou letra do seu Pendrive !!!");
    prompt += QStringLiteral("\r\n");
    if (drives.empty())
        prompt += QStringLiteral("\r\n(nenhum pendrive conectado)");
    for (const PenDrive &d : drives)
        prompt += QStringLiteral("\r\n") + d.letter + QStringLiteral("  =  ") + d.mountPoint;
    const QString answer = s.services.dialogs.input(prompt).trimmed().toUpper();

    // Only a letter of the list leads anywhere: the answer never becomes part of a path.
    const PenDrive *chosen = nullptr;
    if (answer.size() == 1)
        for (const PenDrive &d : drives)
            if (d.letter == answer[0])
                chosen = &d;
    if (!chosen) {
        s.services.dialogs.message(kPenDriveFailed);
        return;
    }
    const QString target = chosen->mountPoint + QStringLiteral("/cadcli.mdb");
    const QString tmp = target + QStringLiteral(".novo");
    try {
        QFile::remove(tmp);
        s.services.store.backup(Area::Voters, tmp);
        // The older copy goes only once the new one is whole.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw StoreError(QStringLiteral("cópia anterior presa"));
        if (!QFile::rename(tmp, target))
            throw StoreError(QStringLiteral("renomear"));
    } catch (const std::exception &e) {
        LogFailure(lcApp, "pen-drive copy", e);
        QFile::remove(tmp);
        s.services.dialogs.message(kPenDriveFailed);
        return;
    }
    s.services.dialogs.message(QStringLiteral("Cópia Efetuada com sucesso !!!"));
}

} // namespace votrana
