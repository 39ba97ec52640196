/*
 * Swaps named files from an incoming folder into the data directory through an intent journal.
 * SwapInFiles checks the folder and names, syncs the new files, then writes the journal under a
 * temporary name and renames it into place. It then hands over to rollForward, which moves each
 * file, syncs the directory, deletes the journal and finally the incoming folder.
 * FinishInterruptedSwap reads the journal back with readJournal and runs the same rollForward,
 * skipping files already moved, so a stop at any point ends in the new set. Both share one step
 * counter, reported through afterStep.
 */
#include "fileswap.h"
#include "logging.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace votrana {

namespace {

// The journal's presence under this fixed name is the whole test of SwapInterrupted, so it must
// exist only between the journal rename in SwapInFiles and its removal in rollForward.
QString journalPath(const HostRoot &root) {
    return root.data(QStringLiteral("restauracao.diario"));
}

// Opens read-only, adding O_DIRECTORY for a folder, and fsyncs. Syncing the folder is what makes
// renames and removals inside it last through a power cut. A failed open or fsync throws
// StoreError Io.
void syncPath(const QString &path, bool folder) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw StoreError(QStringLiteral("Não foi possível gravar %1 no disco").arg(path),
                         StoreError::Io);
}

// rename(2) replaces an existing target in one step, but only within one filesystem, which is why
// incoming must lie inside the data directory.
void renameFile(const QString &from, const QString &to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw StoreError(QStringLiteral("Não foi possível pôr %1 no lugar de %2").arg(from, to),
                         StoreError::Io);
}

// incoming is the cleaned absolute folder path; names are bare file names inside it.
struct Journal {
    QString incoming;
    QStringList names;
};

// For incoming "/h/brumaldo/in" and names {"a.mdb"} this yields
// "entrada=/h/brumaldo/in\narquivo=a.mdb\nfim\n"; the closing "fim" marks the text as whole.
QByteArray journalText(const Journal &j) {
    QByteArray out = "entrada=" + j.incoming.toUtf8() + '\n';
    for (const QString &n : j.names)
        out += "arquivo=" + n.toUtf8() + '\n';
    return out + "fim\n";
}

// Empty incoming when the journal is not whole (it is put in place whole, so only a damaged
// disk gives one).
Journal readJournal(const HostRoot &root) {
    QFile f(journalPath(root));
    Journal j;
    // Called only after SwapInterrupted saw the file, so a failed open is a disk error and throws.
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Não foi possível ler %1").arg(f.fileName()),
                         StoreError::Io);
    bool whole = false;
    // mid(8) drops the eight-character prefix "entrada=" or "arquivo="; any other line is ignored,
    // and a second "entrada=" line overwrites the first.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("entrada="))
            j.incoming = QString::fromUtf8(line.mid(8));
        else if (line.startsWith("arquivo="))
            j.names << QString::fromUtf8(line.mid(8));
        else if (line == "fim")
            whole = true;
    }
    // Clearing incoming makes rollForward discard the journal without moving anything.
    if (!whole)
        j.incoming.clear();
    return j;
}

// Each file still waiting in the incoming folder takes its place; a file already moved is
// left as it is, so the same journal can be played again after any stop.
void rollForward(const HostRoot &root, const Journal &j, const std::function<void(int)> &afterStep,
                 int &step) {
    // Increments the caller's step, so numbering continues from step 1 that SwapInFiles reported
    // for the journal.
    const auto stepDone = [&] {
        if (afterStep)
            afterStep(++step);
    };
    // An incoming outside the data directory is treated like a torn journal. This keeps the
    // recursive removal below from reaching anything outside.
    if (j.incoming.isEmpty() || !j.incoming.startsWith(root.dataDir() + u'/')) {
        qCWarning(lcFiles) << "swap journal not whole; removed";
    } else {
        for (const QString &name : j.names) {
            const QString from = j.incoming + u'/' + name;
            const QString to = root.data(name);
            // A missing source was moved by an earlier run that stopped; skipping it makes replay
            // repeatable.
            if (!QFileInfo::exists(from))
                continue;
            // A rollback journal left beside the old file belongs to the old contents and
            // would be played into the new ones.
            const QString hot = to + QStringLiteral("-journal");
            if (QFileInfo::exists(hot)) {
                if (!QFile::remove(hot))
                    throw StoreError(QStringLiteral("Não foi possível remover %1").arg(hot),
                                     StoreError::Io);
                stepDone();
            }
            renameFile(from, to);
            stepDone();
        }
        // One folder sync after all renames makes them durable before the journal goes.
        syncPath(root.dataDir(), true);
        stepDone();
    }
    // The journal goes only after the renames are synced; until its removal is synced, a restart
    // replays it harmlessly.
    if (!QFile::remove(journalPath(root)))
        throw StoreError(QStringLiteral("Não foi possível remover %1").arg(journalPath(root)),
                         StoreError::Io);
    syncPath(root.dataDir(), true);
    stepDone();
    // Same inside-the-data-directory check as above; the folder is removed last, after the journal
    // is gone.
    if (!j.incoming.isEmpty() && j.incoming.startsWith(root.dataDir() + u'/'))
        QDir(j.incoming).removeRecursively();
    stepDone();
}

} // namespace

void SwapInFiles(const HostRoot &root, const QString &incoming, const QStringList &names,
                 const std::function<void(int step)> &afterStep) {
    // Cleaning the absolute path resolves "..": "/h/brumaldo/../x" becomes "/h/x" and fails the
    // prefix check.
    const QString in = QDir::cleanPath(QFileInfo(incoming).absoluteFilePath());
    if (!in.startsWith(root.dataDir() + u'/'))
        throw StoreError(QStringLiteral("A pasta %1 não fica na pasta de dados").arg(in),
                         StoreError::Other);
    // A leftover journal must be finished with FinishInterruptedSwap first; a new one would
    // overwrite its record.
    if (QFileInfo::exists(journalPath(root)))
        throw StoreError(QStringLiteral("Uma troca de arquivos anterior não terminou"),
                         StoreError::Other);
    // The new files reach the disk before the journal says they are to be used.
    for (const QString &name : names) {
        // Only plain, non-hidden names inside incoming are accepted, so a journal line can never
        // point into another folder.
        if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
            throw StoreError(QStringLiteral("Nome de arquivo inválido: %1").arg(name));
        syncPath(in + u'/' + name, false);
    }
    syncPath(in, true);

    const Journal j{in, names};
    // Written under a ".novo" name and renamed, so restauracao.diario only ever appears with its
    // full text.
    const QString making = journalPath(root) + QStringLiteral(".novo");
    {
        QFile f(making);
        const QByteArray text = journalText(j);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            throw StoreError(QStringLiteral("Não foi possível gravar %1").arg(making),
                             StoreError::Io);
        f.close();
    }
    // File sync, rename and folder sync in this order make the journal durable before any data
    // file moves.
    syncPath(making, false);
    renameFile(making, journalPath(root));
    syncPath(root.dataDir(), true);
    int step = 1;
    if (afterStep)
        afterStep(step);
    rollForward(root, j, afterStep, step);
}

bool SwapInterrupted(const HostRoot &root) {
    return QFileInfo::exists(journalPath(root));
}

// No afterStep here, so the replay reports no steps.
void FinishInterruptedSwap(const HostRoot &root) {
    if (!SwapInterrupted(root))
        return;
    qCInfo(lcFiles) << "finishing a swap of files that was stopped";
    int step = 0;
    rollForward(root, readJournal(root), {}, step);
}

} // namespace votrana
