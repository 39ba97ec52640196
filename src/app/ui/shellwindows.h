#pragma once
// Owns the shell's windows for the run: the password form and the main window.

#include "session.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace votrana {

class ShellWindows : public QObject {
    Q_OBJECT
public:
    explicit ShellWindows(Session &s);
    ~ShellWindows() override;

public slots:
    void enter(bool passwordNeeded);

private:
    Session &m_s;
    QPointer<QWidget> m_main;
};

} // namespace votrana
