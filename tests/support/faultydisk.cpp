/*
 * Wraps SQLite's default VFS in a pass-through VFS, registered as the new default, that makes some
 * files fail as a full disk or an unwritable folder would. Each open file is a File header
 * followed by the real VFS's own file structure. xOpen fills the header and points SQLite at
 * kMethods, whose methods call the saved real methods on the trailing structure. A FaultyDisk
 * installs the VFS once and pushes a fault onto a mutex-guarded list that xWrite and xOpen consult
 * on every call. The destructor pops the last fault, so faults must end in reverse order of
 * creation, as scoped objects do.
 */
#include "faultydisk.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstring>
#include <mutex>

namespace votrana::test {
namespace {

// One registered fault: the bytes searched for in a file's name, and the way such files fail.
struct Fault {
    QByteArray fileNamePart;
    FaultyDisk::Kind kind;
};

// Guards g_faults for the constructor, the destructor and every lookup made from SQLite's calls.
std::mutex g_lock;
std::vector<Fault> g_faults;
// The VFS that was the default when install first ran. It stays null until then, which also makes
// install run only once.
sqlite3_vfs *g_real = nullptr;
// Static because SQLite keeps this pointer after registration.
sqlite3_vfs g_vfs;

// The file as the real disk opened it, after our own header.
struct File {
    // Must stay the first member, so the sqlite3_file pointer SQLite passes in is also the File's
    // address.
    sqlite3_file base;
    // Saved at open; every forwarding method below calls through it.
    const sqlite3_io_methods *realMethods;
    // Built with placement new in xOpen and destroyed by hand in xClose, because SQLite allocates
    // and frees this memory as raw bytes.
    QByteArray name;
    // The real VFS's file structure begins right after this header; install sizes szOsFile to hold
    // both.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

// True when any fault of this kind has its fragment inside the name; the order of faults in the
// list does not matter.
bool faulty(const QByteArray &name, FaultyDisk::Kind kind) {
    std::lock_guard<std::mutex> g(g_lock);
    for (const Fault &f : g_faults)
        if (f.kind == kind && name.contains(f.fileNamePart))
            return true;
    return false;
}

// Valid only because base is File's first member.
File *F(sqlite3_file *f) {
    return reinterpret_cast<File *>(f);
}

// Closes the real file before destroying the name. SQLite calls xClose only when pMethods is set,
// and xOpen sets it only after building the name.
int xClose(sqlite3_file *f) {
    const int rc = F(f)->realMethods->xClose(F(f)->real());
    F(f)->name.~QByteArray();
    return rc;
}
// Reads and the other file methods pass straight through; xWrite is the only file method that
// checks for faults.
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
    return F(f)->realMethods->xRead(F(f)->real(), b, n, o);
}
// Faults are looked up on every write, so a FaultyDisk created after a file was opened still
// affects that file.
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
    // A full disk takes no more bytes: SQLite hears what the system tells it on ENOSPC.
    if (faulty(F(f)->name, FaultyDisk::Full))
        return SQLITE_FULL;
    return F(f)->realMethods->xWrite(F(f)->real(), b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 s) {
    return F(f)->realMethods->xTruncate(F(f)->real(), s);
}
int xSync(sqlite3_file *f, int fl) {
    return F(f)->realMethods->xSync(F(f)->real(), fl);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *s) {
    return F(f)->realMethods->xFileSize(F(f)->real(), s);
}
int xLock(sqlite3_file *f, int l) {
    return F(f)->realMethods->xLock(F(f)->real(), l);
}
int xUnlock(sqlite3_file *f, int l) {
    return F(f)->realMethods->xUnlock(F(f)->real(), l);
}
int xCheckReservedLock(sqlite3_file *f, int *r) {
    return F(f)->realMethods->xCheckReservedLock(F(f)->real(), r);
}
int xFileControl(sqlite3_file *f, int op, void *a) {
    return F(f)->realMethods->xFileControl(F(f)->real(), op, a);
}
int xSectorSize(sqlite3_file *f) {
    return F(f)->realMethods->xSectorSize(F(f)->real());
}
int xDeviceCharacteristics(sqlite3_file *f) {
    return F(f)->realMethods->xDeviceCharacteristics(F(f)->real());
}

// Version 1 table: the null shared-memory and memory-map slots are not used by SQLite at this
// version.
const sqlite3_io_methods kMethods = {1,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};

// SQLite passes a null name for some temporary files; they get an empty name, which fault
// fragments are matched against.
int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
    auto *file = F(f);
    const QByteArray n = name ? QByteArray(name) : QByteArray();
    // Cleared first, so when the open is refused SQLite does not call xClose on a header that was
    // never filled.
    file->base.pMethods = nullptr;
    // A folder nobody may write in: the journal that a write needs beside the file cannot be
    // made, which is how SQLite meets a read-only folder.
    if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) &&
        faulty(n, FaultyDisk::ReadOnly))
        return SQLITE_CANTOPEN;
    // The real file is opened into the storage that follows the header.
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    // The wrapper follows whether the real file got methods, not rc. SQLite calls xClose whenever
    // pMethods is set, so the name and the saved methods must exist in exactly that case.
    if (file->real()->pMethods) {
        new (&file->name) QByteArray(n);
        file->realMethods = file->real()->pMethods;
        file->base.pMethods = &kMethods;
    }
    return rc;
}

// The VFS-level calls ignore the wrapper pointer they receive and forward to the real VFS.
int xDelete(sqlite3_vfs *, const char *n, int s) {
    return g_real->xDelete(g_real, n, s);
}
int xAccess(sqlite3_vfs *, const char *n, int fl, int *r) {
    return g_real->xAccess(g_real, n, fl, r);
}
int xFullPathname(sqlite3_vfs *, const char *n, int sz, char *out) {
    return g_real->xFullPathname(g_real, n, sz, out);
}
void *xDlOpen(sqlite3_vfs *, const char *n) {
    return g_real->xDlOpen(g_real, n);
}
void xDlError(sqlite3_vfs *, int n, char *m) {
    g_real->xDlError(g_real, n, m);
}
void (*xDlSym(sqlite3_vfs *, void *h, const char *s))(void) {
    return g_real->xDlSym(g_real, h, s);
}
void xDlClose(sqlite3_vfs *, void *h) {
    g_real->xDlClose(g_real, h);
}
int xRandomness(sqlite3_vfs *, int n, char *o) {
    return g_real->xRandomness(g_real, n, o);
}
int xSleep(sqlite3_vfs *, int us) {
    return g_real->xSleep(g_real, us);
}
int xCurrentTime(sqlite3_vfs *, double *t) {
    return g_real->xCurrentTime(g_real, t);
}
int xGetLastError(sqlite3_vfs *, int n, char *m) {
    return g_real->xGetLastError(g_real, n, m);
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) {
    return g_real->xCurrentTimeInt64(g_real, t);
}

// Idempotent: later calls return at once, and the real VFS captured the first time is kept.
void install() {
    if (g_real)
        return;
    // Captured before registering, so the wrapper never ends up wrapping itself.
    g_real = sqlite3_vfs_find(nullptr);
    // Zeroing leaves pNext, pAppData and every slot not set below null.
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 covers the slots up to xCurrentTimeInt64; the version 3 system-call slots stay
    // null.
    g_vfs.iVersion = 2;
    // Room for the header plus the real structure. Were File 40 bytes and the real szOsFile 100,
    // SQLite would allocate 140 bytes per open file.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    // Same limit as the real VFS, so the buffers SQLite sizes for xFullPathname fit the real call.
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "votrana-faulty-disk";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // Registered as the default (second argument 1), so connections that name no VFS go through
    // it.
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

// Installs before taking the lock, because install neither reads nor writes g_faults.
FaultyDisk::FaultyDisk(const QString &fileNamePart, Kind kind) {
    install();
    std::lock_guard<std::mutex> g(g_lock);
    g_faults.push_back({fileNamePart.toUtf8(), kind});
}

// Removes the most recently added fault, whichever fragment it holds.
FaultyDisk::~FaultyDisk() {
    std::lock_guard<std::mutex> g(g_lock);
    g_faults.pop_back();
}

} // namespace votrana::test
