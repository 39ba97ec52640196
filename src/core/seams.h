#pragma once
// The seams every screen talks through, so that tests can script and record them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace votrana {

enum class MsgIcon { None, Information, Warning, Critical, Question };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void message(const QString &text, MsgIcon icon = MsgIcon::None,
                         const QString &title = QString()) = 0;
    // True on OK.
    virtual bool okCancel(const QString &text, MsgIcon icon = MsgIcon::None,
                          bool cancelIsDefault = false, const QString &title = QString()) = 0;
    // A cancelled box answers the empty text.
    virtual QString input(const QString &prompt, const QString &title = QString(),
                          const QString &proposed = QString()) = 0;
    // Like input, but what is typed is not shown (passwords).
    virtual QString inputSecret(const QString &prompt, const QString &title = QString()) {
        return input(prompt, title, QString());
    }
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A program to start: the program and its arguments, never a shell line.
struct Command {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

class Shell {
  public:
    virtual ~Shell() = default;
    // Starts without waiting; false when the program could not be started.
    virtual bool start(const Command &command) = 0;
    // Runs to the end and returns the exit code; -1 when it could not start or did not finish.
    virtual int run(const Command &command) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};

// Splits a command setting ("soffice --writer") into program and arguments.
Command CommandFromSetting(const QString &setting, const QStringList &extraArguments = {});

} // namespace votrana
