#include "qtseams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace votrana {
namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString caption(const QString &title) { return title.isEmpty() ? QStringLiteral("Votrana") : title; }

} // namespace

QString ForDisplay(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void QtDialogs::message(const QString &text, MsgIcon icon, const QString &title) {
    QMessageBox box(toQt(icon), caption(title), ForDisplay(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool QtDialogs::okCancel(const QString &text, MsgIcon icon, bool cancelIsDefault,
                         const QString &title) {
    QMessageBox box(toQt(icon), caption(title), ForDisplay(text),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    box.setDefaultButton(cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &proposed) {
    return ask(prompt, title, proposed, false);
}

QString QtDialogs::inputSecret(const QString &prompt, const QString &title) {
    return ask(prompt, title, QString(), true);
}

QString QtDialogs::ask(const QString &prompt, const QString &title, const QString &proposed, bool secret) {
    QInputDialog dlg(QApplication::activeWindow());
    if (secret)
        dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setWindowTitle(caption(title));
    dlg.setLabelText(ForDisplay(prompt));
    dlg.setTextValue(proposed);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.textValue();
}

namespace {

// Children started by a hand-over that were still running when it stopped watching; reaped
// at the next hand-over so that none stays a zombie for long.
std::vector<pid_t> g_unreaped;

// The desktop's opener hands the file or address to the program chosen for its type and ends;
// when there is none it ends at once with an error, which a detached start would never see.
// Waits that moment for its verdict; an opener still running by then counts as started.
bool HandOver(const QString &program, const QStringList &arguments, const QString &workingDirectory) {
    std::erase_if(g_unreaped, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    // Everything the child needs is made before the fork: after it only exec may run.
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(workingDirectory);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    constexpr int kVerdictMs = 3000, kStepMs = 20;
    for (int waited = 0; waited < kVerdictMs; waited += kStepMs) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::usleep(kStepMs * 1000);
    }
    g_unreaped.push_back(pid);
    return true;
}

bool IsDesktopOpener(const QString &program) {
    return QFileInfo(program).fileName() == QLatin1String("xdg-open");
}

} // namespace

bool ProcessShell::start(const Command &command) {
    if (command.program.isEmpty())
        return false;
    const QString found = command.program.contains(u'/')
                              ? command.program
                              : QStandardPaths::findExecutable(command.program);
    if (found.isEmpty())
        return false;
    if (IsDesktopOpener(found))
        return HandOver(found, command.arguments, command.workingDirectory);
    return QProcess::startDetached(found, command.arguments, command.workingDirectory);
}

int ProcessShell::run(const Command &command) {
    if (command.program.isEmpty())
        return -1;
    const QString found = command.program.contains(u'/')
                              ? command.program
                              : QStandardPaths::findExecutable(command.program);
    if (found.isEmpty())
        return -1;
    QProcess p;
    p.setWorkingDirectory(command.workingDirectory);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(found, command.arguments);
    // An archive of a large registry takes a while; ten minutes is past any honest run.
    if (!p.waitForStarted() || !p.waitForFinished(600000)) {
        p.kill();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool ProcessShell::openUrl(const QUrl &url) {
    // Through the opener itself where there is one, so that an address nothing can open is told.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return HandOver(opener, {url.toString(QUrl::FullyEncoded)}, QString());
    return QDesktopServices::openUrl(url);
}

} // namespace votrana
