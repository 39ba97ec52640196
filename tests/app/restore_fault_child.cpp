// A program that restores an archive into a data directory and is killed after a given step:
// the restore fault test runs it as a child and looks at what the kill left.
#include "qtseams.h"
#include "restore.h"
#include "startup.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

using namespace votrana;

namespace {

class SilentDialogs : public Dialogs {
  public:
    void message(const QString &, MsgIcon, const QString &) override {}
    bool okCancel(const QString &, MsgIcon, bool, const QString &) override { return false; }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
};

} // namespace

// restore_fault_child <host root> <archive> <step to be killed after, 0 for none>
// restore_fault_child <host root> --fica: enters and stays in until killed (another workstation).
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[2]) == "--fica") {
        SilentDialogs dialogs;
        SystemClock clock;
        ProcessShell shell;
        AppState s(HostRoot(QString::fromLocal8Bit(argv[1])), dialogs, clock, shell);
        if (!StartUp(s, 1280, 1024))
            return 3;
        for (;;)
            ::pause();
    }
    if (argc != 4)
        return 2;
    const int killAfter = QString::fromLocal8Bit(argv[3]).toInt();
    SilentDialogs dialogs;
    SystemClock clock;
    ProcessShell shell;
    AppState s(HostRoot(QString::fromLocal8Bit(argv[1])), dialogs, clock, shell);
    if (!StartUp(s, 1280, 1024))
        return 3;
    RestoreChoice all;
    for (const RestorePartInfo &p : RestoreParts())
        all.parts.insert(p.part);
    all.passwords = true;
    const BackupEntry archive{BackupEntry::ExitArchive, QString::fromLocal8Bit(argv[2]), {}, 0};
    const RestoreOutcome out =
        RestoreBackup(MakeRestoreContext(s), archive, all, {}, [&](int step) {
            if (step == killAfter)
                ::kill(::getpid(), SIGKILL);
        });
    return out.restored ? 0 : 4;
}
