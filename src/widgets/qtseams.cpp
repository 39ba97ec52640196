#include "qtseams.h"

#include "storedtext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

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

QString caption(const QString &title) {
    return title.isEmpty() ? QStringLiteral("Votrana") : title;
}

QRect availableArea(QWidget *near) {
    QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A text that a plain message box would draw taller or wider than about two thirds of the
// screen, pushing its buttons out of reach.
bool needsScrolling(const QString &text, const QRect &area) {
    const QFontMetrics fm(QApplication::font("QMessageBox"));
    const QRect needed = fm.boundingRect(QRect(0, 0, area.width() * 2 / 3, 1 << 24),
                                         Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return needed.height() > area.height() * 2 / 3 || needed.width() > area.width() * 2 / 3;
}

// The box for a long text: the text scrolls inside, and the box with its buttons fits the
// screen. True on OK.
bool ScrollingBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                  bool withCancel, bool cancelIsDefault) {
    QWidget *parent = QApplication::activeWindow();
    QDialog box(parent);
    box.setWindowTitle(caption(title));
    box.setAccessibleName(caption(title));
    auto *layout = new QVBoxLayout(&box);
    auto *row = new QHBoxLayout;
    if (icon != QMessageBox::NoIcon) {
        auto *picture = new QLabel(&box);
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        const QStyle::StandardPixmap kind =
            icon == QMessageBox::Warning    ? QStyle::SP_MessageBoxWarning
            : icon == QMessageBox::Critical ? QStyle::SP_MessageBoxCritical
            : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                            : QStyle::SP_MessageBoxInformation;
        picture->setPixmap(box.style()->standardIcon(kind, nullptr, &box).pixmap(side, side));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    auto *view = new QPlainTextEdit(text, &box);
    view->setObjectName(QStringLiteral("mensagem"));
    view->setReadOnly(true);
    view->setAccessibleName(caption(title).trimmed());
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    row->addWidget(view, 1);
    layout->addLayout(row, 1);
    auto *buttons = new QDialogButtonBox(&box);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    QPushButton *cancel = nullptr;
    if (withCancel) {
        cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setText(QStringLiteral("Cancelar"));
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    (cancel && cancelIsDefault ? cancel : ok)->setDefault(true);
    (cancel && cancelIsDefault ? cancel : ok)->setFocus();

    // As large as the screen allows, less room for the window's frame.
    const QRect area = availableArea(parent);
    const QSize most(area.width() * 9 / 10, area.height() * 9 / 10 - 40);
    box.setMaximumSize(most);
    box.resize(std::min(most.width(), 900), most.height());
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    return box.exec() == QDialog::Accepted;
}

} // namespace

void QtDialogs::message(const QString &text, MsgIcon icon, const QString &title) {
    if (needsScrolling(EditorText(text), availableArea(QApplication::activeWindow()))) {
        ScrollingBox(toQt(icon), title, EditorText(text), false, false);
        return;
    }
    QMessageBox box(toQt(icon), caption(title), EditorText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool QtDialogs::okCancel(const QString &text, MsgIcon icon, bool cancelIsDefault,
                         const QString &title) {
    if (needsScrolling(EditorText(text), availableArea(QApplication::activeWindow())))
        return ScrollingBox(toQt(icon), title, EditorText(text), true, cancelIsDefault);
    QMessageBox box(toQt(icon), caption(title), EditorText(text),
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

QString QtDialogs::ask(const QString &prompt, const QString &title, const QString &proposed,
                       bool secret) {
    QInputDialog dlg(QApplication::activeWindow());
    if (secret)
        dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setWindowTitle(caption(title));
    dlg.setLabelText(EditorText(prompt));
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
bool HandOver(const QString &program, const QStringList &arguments,
              const QString &workingDirectory) {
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
