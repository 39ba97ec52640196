#include "presence.h"
#include "fileswap.h"
#include "logging.h"
#include "store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace votrana {

namespace {

const QString kEntrySuffix = QStringLiteral(".estacao");

QString osUser() {
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

int openLockFile(const QString &path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0660);
}

QByteArray entryText(const Workstation &w) {
    QByteArray out;
    out += "estacao=" + w.name.toUtf8() + '\n';
    out += "usuario=" + w.user.toUtf8() + '\n';
    out += "maquina=" + w.host.toUtf8() + '\n';
    out += "pid=" + QByteArray::number(w.pid) + '\n';
    out += "inicio=" + w.started.toString(Qt::ISODate).toUtf8() + '\n';
    return out;
}

Workstation readEntry(const QByteArray &text) {
    Workstation w;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "estacao")
            w.name = value;
        else if (key == "usuario")
            w.user = value;
        else if (key == "maquina")
            w.host = value;
        else if (key == "pid")
            w.pid = value.toLongLong();
        else if (key == "inicio")
            w.started = QDateTime::fromString(value, Qt::ISODate);
    }
    return w;
}

} // namespace

QString DescribeWorkstation(const Workstation &w) {
    QString out = w.name.isEmpty() ? w.host : w.name;
    QStringList details;
    if (!w.user.isEmpty())
        details << QStringLiteral("usuário ") + w.user;
    if (w.started.isValid())
        details << QStringLiteral("desde ") +
                       w.started.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!details.isEmpty())
        out += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + u')';
    return out;
}

// The heartbeat runs on a thread of its own, so that an entry stays live while the window is
// busy with a long pass.
struct Presence::Heart {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

QString Presence::folder(const HostRoot &root) {
    return root.data(QStringLiteral("estacoes"));
}

Presence::Presence(HostRoot root, Workstation self, int gate, int entry, QString entryFile)
    : m_root(std::move(root)), m_self(std::move(self)), m_gate(gate), m_entry(entry),
      m_entryFile(std::move(entryFile)), m_heart(std::make_unique<Heart>()) {
    m_heart->thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_heart->mutex);
        while (!m_heart->wake.wait_for(lock, kPresenceBeat, [this] { return m_heart->stop; }))
            beat();
    });
}

Presence::~Presence() {
    {
        std::lock_guard<std::mutex> lock(m_heart->mutex);
        m_heart->stop = true;
    }
    m_heart->wake.notify_all();
    m_heart->thread.join();
    // The entry goes while its lock is still held, so no reader takes a live program for dead.
    QFile::remove(m_entryFile);
    ::close(m_entry);
    ::close(m_gate);
}

void Presence::beat() {
    if (::futimens(m_entry, nullptr) != 0)
        qCWarning(lcFiles) << "presence heartbeat failed:" << m_entryFile;
}

std::unique_ptr<Presence> Presence::enter(const HostRoot &root, std::chrono::milliseconds wait) {
    const QString dir = folder(root);
    if (!QDir().mkpath(dir))
        throw StoreError(QStringLiteral("Não foi possível criar %1").arg(dir), StoreError::Io);
    // Every program holds the gate shared for its whole run; a restore holds it alone.
    int gate = openLockFile(dir + QStringLiteral("/porta.trava"), O_RDWR | O_CREAT);
    if (gate < 0)
        gate = openLockFile(dir + QStringLiteral("/porta.trava"), O_RDONLY);
    if (gate < 0)
        throw StoreError(QStringLiteral("Não foi possível abrir a trava de %1").arg(dir),
                         StoreError::Io);
    const auto until = std::chrono::steady_clock::now() + wait;
    try {
        for (;;) {
            if (SwapInterrupted(root)) {
                // A swap is finished only by a program holding the gate alone: the restore that
                // began it is gone then, and no other program can be halfway through it.
                if (::flock(gate, LOCK_EX | LOCK_NB) == 0) {
                    if (SwapInterrupted(root))
                        FinishInterruptedSwap(root);
                    ::flock(gate, LOCK_SH);
                    break;
                }
            } else if (::flock(gate, LOCK_SH | LOCK_NB) == 0) {
                if (!SwapInterrupted(root))
                    break;
                ::flock(gate, LOCK_UN);
            }
            if (std::chrono::steady_clock::now() >= until)
                throw StoreError(QStringLiteral("outra estação está restaurando uma cópia"),
                                 StoreError::Busy);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (...) {
        ::close(gate);
        throw;
    }

    Workstation self;
    self.host = QSysInfo::machineHostName();
    self.name = self.host;
    self.user = osUser();
    self.pid = QCoreApplication::applicationPid();
    self.started = QDateTime::currentDateTimeUtc();
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(self.host)
                             .arg(self.pid)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The entry comes into view under its final name only with its lock already held, so a
    // reader never takes a program that is entering for a dead one.
    const QString making = dir + QStringLiteral("/.") + name + QStringLiteral(".entrando");
    const QString entryFile = dir + u'/' + name + kEntrySuffix;
    const int entry = openLockFile(making, O_RDWR | O_CREAT | O_TRUNC);
    const QByteArray text = entryText(self);
    if (entry < 0 || ::flock(entry, LOCK_EX | LOCK_NB) != 0 ||
        ::write(entry, text.constData(), size_t(text.size())) != text.size() ||
        ::rename(QFile::encodeName(making).constData(), QFile::encodeName(entryFile).constData()) !=
            0) {
        if (entry >= 0)
            ::close(entry);
        QFile::remove(making);
        ::close(gate);
        throw StoreError(QStringLiteral("Não foi possível registrar a estação em %1").arg(dir),
                         StoreError::Io);
    }
    self.heartbeat = QDateTime::currentDateTimeUtc();
    return std::unique_ptr<Presence>(new Presence(root, self, gate, entry, entryFile));
}

std::vector<Workstation> Presence::others() const {
    std::vector<Workstation> out;
    const QString dir = folder(m_root);
    const QStringList names =
        QDir(dir).entryList({QStringLiteral("*") + kEntrySuffix}, QDir::Files, QDir::Name);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &n : names) {
        const QString path = dir + u'/' + n;
        if (path == m_entryFile)
            continue;
        const int fd = openLockFile(path, O_RDONLY);
        if (fd < 0)
            continue; // gone meanwhile
        QFile f;
        Workstation w;
        struct stat st {};
        if (f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            w = readEntry(f.read(4096));
        if (::fstat(fd, &st) == 0)
            w.heartbeat = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC);
        bool live = true;
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // The lock is free: on this machine its program is surely gone; on another, whose
            // locks may not reach here, only a heartbeat too old says so.
            const bool sameHost = w.host == m_self.host;
            live = !sameHost && w.heartbeat.isValid() &&
                   w.heartbeat.secsTo(now) <= qint64(kPresenceStaleAfter.count());
            if (!live)
                QFile::remove(path);
        }
        ::close(fd);
        if (live)
            out.push_back(w);
    }
    return out;
}

bool Presence::takeAlone() {
    if (m_alone)
        return true;
    // Changing a shared lock into an exclusive one may let go of it first: it is dropped on
    // purpose and taken again when the directory is not ours alone.
    ::flock(m_gate, LOCK_UN);
    if (::flock(m_gate, LOCK_EX | LOCK_NB) == 0) {
        m_alone = true;
        return true;
    }
    ::flock(m_gate, LOCK_SH);
    return false;
}

void Presence::releaseAlone() {
    if (!m_alone)
        return;
    ::flock(m_gate, LOCK_SH);
    m_alone = false;
}

} // namespace votrana
