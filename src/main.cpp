// Votrana: starts the run and hands over to the splash screen.
#include "alarmsound.h"
#include "menu1.h"
#include "qtseams.h"
#include "shellwindows.h"
#include "startup.h"
#include "translations.h"
#include "waitcursor.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Votrana"));
    application.setQuitOnLastWindowClosed(false);
    votrana::ShowWaitCursorWhileStoreWaits();
    votrana::InstallQtTranslations(application);

    votrana::QtDialogs dialogs;
    votrana::SystemClock clock;
    votrana::ProcessShell shell;
    votrana::AppState app(votrana::HostRoot::home(), dialogs, clock, shell);
    app.agendaOpened = [](votrana::AppState &s) { votrana::RingAgendaAlarm(s.services); };

    const QScreen *primary = application.primaryScreen();
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    const QSize pixels =
        primary ? votrana::DevicePixelSize(screen, primary->devicePixelRatio()) : screen;
    if (!votrana::StartUp(app, pixels.width(), pixels.height()))
        return 1;

    votrana::ShellWindows windows(app);
    votrana::EndOnTerminationSignals([] { QCoreApplication::exit(0); });
    auto *splash = new votrana::Menu1(app);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &votrana::Menu1::startRequested, &windows,
                     &votrana::ShellWindows::enter);
    splash->move(screen.width() / 2 - splash->width() / 2,
                 screen.height() / 2 - splash->height() / 2);
    splash->show();
    return application.exec();
}
