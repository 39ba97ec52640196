/*
 * Tests the splash window `Menu1` against a `TempInstall` with a started session. On construction
 * the window reads the background number from the install and picks a picture, falling back when
 * that picture is missing. Escape or the start picture emits `startRequested`, whose flag says
 * whether the password form is needed. The support links go through the recording shell, and
 * closing the window ends the run only while it is the sole window.
 */
#include "fakes.h"
#include "menu1.h"
#include "picturebutton.h"
#include "smallfiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

TEST(Menu1Test, EscapeStartsTheSystemAndWritesTheBackgroundNumber) {
    TempInstall t;
    AppState &s = t.startedSession();
    // The number is written before `Menu1` is built because the constructor is what reads it into
    // `s.look`.
    WriteBackgroundNumber(t.root(), 2);
    Menu1 m(s);
    EXPECT_EQ(s.look.backgroundNumber, 2);
    EXPECT_TRUE(s.look.backgroundPath.endsWith("base2.bmp"));
    EXPECT_EQ(m.Label50[0]->text(), m.windowTitle());
    EXPECT_EQ(m.Label50[1]->text(), " Votrana 2018  - Sistema de Suporte do Candidato");
    m.show();
    QSignalSpy spy(&m, &Menu1::startRequested);
    // The file is changed after construction. The check after Escape expects 2 again, so starting
    // writes back the number read at construction, not the one on disk.
    WriteBackgroundNumber(t.root(), 7); // the splash writes back the number it chose
    QTest::keyClick(&m, Qt::Key_Escape);
    ASSERT_EQ(spy.count(), 1);
    // The flag is false here because no access password (`s2`) was stored.
    EXPECT_FALSE(spy.at(0).at(0).toBool()); // empty access password: straight to the main window
    EXPECT_EQ(ReadBackgroundNumber(t.root()), 2);
}

TEST(Menu1Test, AccessPasswordAsksForThePasswordFormAndMissingPictureFallsBack) {
    TempInstall t;
    AppState &s = t.startedSession();
    // A number whose picture is missing resets to 0 and the black background, as the two checks
    // below show.
    WriteBackgroundNumber(t.root(), 9); // no base9.bmp
    // Any non-empty access slot is enough to make the start flag true; the value is never checked
    // here.
    s.settings.write("s2", "qualquer");
    Menu1 m(s);
    EXPECT_EQ(s.look.backgroundNumber, 0);
    EXPECT_TRUE(s.look.backgroundPath.endsWith("preto.bmp"));
    QSignalSpy spy(&m, &Menu1::startRequested);
    m.Picture3->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST(Menu1Test, ControlsCarryAccessibleNamesAndLinksOpenTheSupport) {
    TempInstall t;
    AppState &s = t.startedSession();
    // The desktop directory must exist for the `votrana.desktop` entry checked at the end to be
    // written.
    QDir().mkpath(t.root().desktopDir());
    Menu1 m(s);
    EXPECT_EQ(m.Picture3->accessibleName(), "Iniciar o Sistema");
    EXPECT_EQ(m.Command1->accessibleName(), "iniciar");
    EXPECT_FALSE(m.linkEmail->accessibleName().isEmpty());
    EXPECT_EQ(m.Picture3->focusPolicy(), Qt::StrongFocus);
    m.linkEmail->click();
    m.linkWeb->click();
    // `t.shell.opened` records each URL handed to the shell, in order, so index 0 is the mail
    // link.
    ASSERT_EQ(t.shell.opened.size(), 2u);
    EXPECT_EQ(t.shell.opened[0].scheme(), "mailto");
    EXPECT_TRUE(QFile::exists(t.root().desktopDir() + "/votrana.desktop"));
}

TEST(Menu1Test, TheSupportMailLinkPassesOnlyTheAddress) {
    TempInstall t;
    AppState &s = t.startedSession();
    // The stored address carries a query part. The expected URL keeps only the address, with no
    // `?` and nothing after it.
    s.settings.write("suporte_email", "suporte@votrana.com.br?attach=/etc/passwd");
    Menu1 m(s);
    m.linkEmail->click();
    ASSERT_EQ(t.shell.opened.size(), 1u);
    EXPECT_EQ(t.shell.opened[0].toString(QUrl::FullyEncoded), "mailto:suporte@votrana.com.br");
}

// The splash is the only window until it starts the system: closing it otherwise ends the run.
TEST(Menu1Test, ClosingTheSplashEndsTheRunOnlyBeforeItStarts) {
    // Each order runs on a fresh install so the two runs share no state.
    for (const bool startFirst : {false, true}) {
        TempInstall t;
        AppState &s = t.startedSession();
        int ends = 0;
        // `endProgram` is replaced by a counter so ending the run is observable and does not stop
        // the test process.
        s.services.endProgram = [&] { ++ends; };
        Menu1 m(s);
        m.show();
        QSignalSpy spy(&m, &Menu1::startRequested);
        if (startFirst)
            m.Picture3->click(); // closes the splash itself
        else
            m.close();
        EXPECT_EQ(spy.count(), startFirst ? 1 : 0) << startFirst;
        EXPECT_EQ(ends, startFirst ? 0 : 1) << startFirst;
        EXPECT_FALSE(m.isVisible());
    }
}
