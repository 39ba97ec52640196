/*
 * Turns termination signals into a call on the event loop and opens the run's windows in order. A
 * signal handler writes a byte into one end of a socket pair, and a notifier on the other end
 * reads it and runs the end callback on the window thread. ShellWindows shows the password form
 * first when it is needed, and the main window once the form is accepted; otherwise it shows the
 * main window directly.
 */
#include "shellwindows.h"
#include "logging.h"
#include "senha.h"
#include "twork.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace votrana {
namespace {

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte down the pipe, read by the event loop.
void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void EndOnTerminationSignals(std::function<void()> end) {
    // The socket pair is made only on the first call. Later calls keep it and only replace the
    // notifier and its callback.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        qCWarning(lcApp) << "no pipe for termination signals; they end the program at once";
        return;
    }
    static QSocketNotifier *notifier = nullptr;
    // Static, so a second call deletes the earlier notifier and only the newest callback runs.
    delete notifier;
    notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end = std::move(end)] {
        char byte = 0;
        // Reading the byte drains the socket, so the notifier does not fire again for the same
        // signal.
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        if (end)
            end();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts resume rather than fail.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

ShellWindows::ShellWindows(AppState &s) : m_app(s) {
    // An end action set before construction is kept; only an empty one gets the event-loop exit.
    if (!m_app.services.endProgram)
        m_app.services.endProgram = [] { QCoreApplication::exit(0); };
}

ShellWindows::~ShellWindows() {
    delete m_senha;
    delete m_main;
}

void ShellWindows::enter(bool passwordNeeded) {
    if (!passwordNeeded) {
        showMain();
        return;
    }
    m_senha = new Senha(m_app);
    connect(m_senha, &Senha::accepted, this, &ShellWindows::showMain);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        m_senha->move(r.center() - QPoint(m_senha->width() / 2, m_senha->height() / 2));
    }
    m_senha->show();
    m_senha->activateWindow();
    m_senha->SenhaA->setFocus();
}

void ShellWindows::showMain() {
    // deleteLater defers the deletion because showMain runs from the form's own accepted signal.
    // The QPointer turns null once the form is gone.
    if (m_senha)
        m_senha->deleteLater();
    // A second call creates no new main window.
    if (m_main)
        return;
    m_main = new TWork(m_app);
    m_main->show();
    m_main->activateWindow();
}

} // namespace votrana
