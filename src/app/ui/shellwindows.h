#pragma once
// Owns the shell's windows for the run: the password form and the main window.

#include "appstate.h"
#include "senha.h"
#include "twork.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace votrana {

// A termination request from outside (the system shutting down, the terminal closing, Ctrl+C)
// runs end on the window thread instead of killing the program on the spot, so that the
// screens can store what they hold on the way out.
void EndOnTerminationSignals(std::function<void()> end);

class ShellWindows : public QObject {
    Q_OBJECT
  public:
    explicit ShellWindows(AppState &s);
    ~ShellWindows() override;

    Senha *passwordForm() const { return m_senha; }
    TWork *mainWindow() const { return m_main; }

  public slots:
    void enter(bool passwordNeeded);
    void showMain();

  private:
    AppState &m_app;
    QPointer<Senha> m_senha;
    QPointer<TWork> m_main;
};

} // namespace votrana
