#include "qtseams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>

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

bool ProcessShell::start(const Command &command) {
    if (command.program.isEmpty())
        return false;
    const QString found = command.program.contains(u'/')
                              ? command.program
                              : QStandardPaths::findExecutable(command.program);
    if (found.isEmpty())
        return false;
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

bool ProcessShell::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace votrana
