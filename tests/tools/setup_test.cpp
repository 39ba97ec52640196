/*
 * Runs the setup program as a child process with HOME set to a fresh temporary directory. The
 * tests check its exit code, which stream the usage goes to, and whether the "brumaldo" folder
 * appears under that home. Every case gets its own home, so a folder laid out by one run cannot
 * make another case pass.
 */
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Ran {
    int code;
    QString out, err;
};

// Copies the current environment and replaces only HOME, so the program lays out its folder inside
// the temporary home. It waits up to 60 s and returns -1 with no output if the program has not
// finished by then.
Ran runSetup(const QString &home, const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    p.setProcessEnvironment(env);
    p.start(VOTRANA_SETUP, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Asked for its usage, or given what it does not know, the setup says so and lays out nothing;
// without arguments it lays out the data directory.
TEST(SetupProgramTest, HelpPrintsUsageAndLaysOutNothing) {
    struct Case {
        QStringList args;
        int code;
        bool usageOnStdout;
    } cases[] = {{{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--pasta", "/tmp"}, 2, false}};
    for (const Case &c : cases) {
        QTemporaryDir home;
        const Ran r = runSetup(home.path(), c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE((c.usageOnStdout ? r.out : r.err).contains("Uso: votrana-setup"))
            << r.out.toStdString();
        if (c.usageOnStdout) {
            EXPECT_TRUE(r.out.startsWith("Uso: votrana-setup"));
        }
        // No case may have created the data folder.
        EXPECT_FALSE(QDir(home.filePath("brumaldo")).exists()) << c.args.join(' ').toStdString();
    }
    // With no arguments the program exits 0, reports what it created and leaves the folder in
    // place.
    QTemporaryDir home;
    const Ran r = runSetup(home.path(), {});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("criado: "));
    EXPECT_TRUE(QDir(home.filePath("brumaldo")).exists());
}

} // namespace
