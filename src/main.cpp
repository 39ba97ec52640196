// Votrana: starts the run and hands over to the splash screen.
#include "alarmsound.h"
#include "allocator.h"
#include "logging.h"
#include "menu1.h"
#include "qtseams.h"
#include "shellwindows.h"
#include "startup.h"
#include "translations.h"
#include "waitcursor.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[]) {
    votrana::SteadyAllocator();
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Votrana"));
    // Closing the splash before the shell windows open does not end the run. The run ends through
    // QCoreApplication::exit or the returns below.
    application.setQuitOnLastWindowClosed(false);
    votrana::ShowWaitCursorWhileStoreWaits();
    votrana::InstallQtTranslations(application);

    votrana::QtDialogs dialogs;
    votrana::SystemClock clock;
    votrana::ProcessShell shell;
    // An office whose server cannot be reached does not start: nothing would be saved.
    std::unique_ptr<votrana::AppState> state;
    // A StoreError while building the state is logged, shown as a critical message, and ends the
    // run with 1 before any window exists.
    try {
        state =
            std::make_unique<votrana::AppState>(votrana::HostRoot::home(), dialogs, clock, shell);
    } catch (const votrana::StoreError &e) {
        votrana::LogFailure(votrana::lcStore, "open the office's store", e);
        // The message is sent through the Dialogs interface of the QtDialogs object.
        static_cast<votrana::Dialogs &>(dialogs).message(
            votrana::ServerFailureMessage(QString::fromUtf8(e.what())), votrana::MsgIcon::Critical);
        return 1;
    }
    votrana::AppState &app = *state;
    // Each time the agenda is opened, the alarm rings through the state's services.
    app.agendaOpened = [](votrana::AppState &s) { votrana::RingAgendaAlarm(s.services); };

    const QScreen *primary = application.primaryScreen();
    // Without a primary screen, 1024x768 serves both as the start-up size and for centring the
    // splash.
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    // StartUp gets device pixels (size times the pixel ratio), while screen keeps logical units
    // for placing the splash.
    const QSize pixels =
        primary ? votrana::DevicePixelSize(screen, primary->devicePixelRatio()) : screen;
    if (!votrana::StartUp(app, pixels.width(), pixels.height()))
        return 1;

    votrana::ShellWindows windows(app);
    votrana::EndOnTerminationSignals([] { QCoreApplication::exit(0); });
    auto *splash = new votrana::Menu1(app);
    // The splash deletes itself when closed. windows is a local that lives until exec returns, so
    // the connection target outlives the splash.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &votrana::Menu1::startRequested, &windows,
                     &votrana::ShellWindows::enter);
    splash->move(screen.width() / 2 - splash->width() / 2,
                 screen.height() / 2 - splash->height() / 2);
    splash->show();
    // Returns 0 when a termination signal triggers the exit handler above.
    return application.exec();
}
