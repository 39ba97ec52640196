/*
 * Tests the launchers that hand work to outside programs: dialing a contact through a speed-dial
 * list file or a configured dialer, opening web and mail addresses, starting the word processor,
 * text editor and calculator, and the process shell that starts them. Each test builds a fresh
 * TempInstall with a started session and calls a launcher through the session's services. It then
 * reads back what the recording shell saw (URLs opened, programs started), the recorded dialogs
 * and the files on disk. The dial tests check both the list file and its previous copy,
 * dialer2.ini beside it, to show where a new entry goes and that a failure leaves both untouched.
 */
#include "fakes.h"
#include "launchers.h"
#include "qtseams.h"
#include "startup.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using namespace votrana;
using namespace votrana::test;

namespace {

// These are the exact texts the dialer shows: the first after a configured dialer program starts,
// the second whenever dialing fails. Tests compare them whole or as the start of a message.
const QString kRetry = QString::fromUtf8("Feche o discador e Tente outravez !!!");
const QString kFailed = QString::fromUtf8("Algo de errado aconteceu, favor tentar outravez.");

// Each DialFixture owns its own installation, so no list written by one case is seen by the next.
// file is the speed-dial list and previous is the copy kept in the same folder.
struct DialFixture {
    TempInstall t;
    AppState &s = t.startedSession();
    QString file = DialerFile(t.root());
    QString previous = QFileInfo(file).path() + "/dialer2.ini";

    // Creates the list's folder first, since a fresh installation need not have it.
    void writeList(const QString &text) {
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(WriteTextFile(file, text));
    }
    // Reads the list back, with "<absent>" marking a missing file so tests can tell a missing list
    // from an empty one.
    QString list() const { return ReadTextFile(file).value_or("<absent>"); }
};

// Builds a list with all nine slots used, each line ending in CRLF; slot 3, for instance, reads
// Name3=Pessoa 3 and Number3=11003.
QString fullList() {
    QString text = "[Speed Dial Settings]\r\n";
    for (int i = 1; i <= 9; ++i)
        text += QString("Name%1=Pessoa %1\r\nNumber%1=1100%1\r\n").arg(i);
    return text;
}

// Returns the text between a key and the next carriage return, or "<absent>" when the key is
// missing. For "Name1=X\r\n" and key "Name1=" it gives "X". A value with no line end after it runs
// to the end of the text, because mid() takes a negative length as "the rest".
QString value(const QString &text, const QString &key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return "<absent>";
    return text.mid(at + key.size(), text.indexOf('\r', at) - at - key.size());
}

// With no list on disk, the first call creates it with one section header and a single entry. It
// dials a tel: URL built from the phone's digits only, so "(11) 4000-1234" becomes tel:1140001234,
// while the stored number keeps its punctuation.
TEST(DialContactTest, MissingListIsStartedAndTheFirstCallDials) {
    DialFixture f;
    DialContact(f.s.services, "Maria", "(11) 4000-1234");
    EXPECT_TRUE(f.t.dialogs.shown.empty()) << f.t.dialogs.last().toStdString();
    ASSERT_EQ(f.t.shell.opened.size(), 1u);
    EXPECT_EQ(f.t.shell.opened[0].toString(), "tel:1140001234");
    EXPECT_EQ(value(f.list(), "Name1="), "Maria");
    EXPECT_EQ(value(f.list(), "Number1="), "(11) 4000-1234");
    EXPECT_EQ(value(f.list(), "Name2="), "");
    EXPECT_EQ(f.list().count("[Speed Dial Settings]"), 1);
}

TEST(DialContactTest, OnlyTheFirstNumberOfThePhonesFieldIsDialled) {
    struct Case {
        QString phones;
        QString url;    // empty: nothing dialled, the failure is shown
        QString stored; // Number1 of the list
    } cases[] = {
        {"(41) 3333-4444 / 9999-8888", "tel:4133334444", "(41) 3333-4444"},
        {"3333-4444, 9999-8888", "tel:33334444", "3333-4444"},
        {"3333-4444;9999-8888", "tel:33334444", "3333-4444"},
        {"3333-4444 e 9999-8888", "tel:33334444", "3333-4444"},
        {"cel. 9999-8888", "tel:99998888", "9999-8888"},
        {" / 9999-8888", "tel:99998888", "9999-8888"},
        {"+55 41 3333-4444", "tel:+554133334444", "+55 41 3333-4444"},
        {"sem telefone", "", "<absent>"},
        {"(41) 3333-4444 ramal 12 / recado com a vizinha 9999-8888", "tel:4133334444",
         "(41) 3333-4444"},
    };
    // Every case gets a fresh fixture, so each one dials against a missing list. As the cases
    // show, the first number ends at a slash, comma, semicolon, the word "e" or following words,
    // and leading text without digits is skipped. A leading plus survives into the URL. A field
    // with no digits opens nothing and shows only the failure message.
    for (const auto &c : cases) {
        DialFixture f;
        DialContact(f.s.services, "Maria", c.phones);
        QStringList opened;
        for (const auto &u : f.t.shell.opened)
            opened << u.toString();
        if (c.url.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << c.phones.toStdString();
            EXPECT_EQ(f.t.dialogs.texts(), QStringList({kFailed})) << c.phones.toStdString();
        } else {
            EXPECT_EQ(opened, QStringList({c.url})) << c.phones.toStdString();
            EXPECT_TRUE(f.t.dialogs.shown.empty()) << c.phones.toStdString();
            EXPECT_EQ(value(f.list(), "Number1="), c.stored) << c.phones.toStdString();
        }
    }
}

// Four new contacts go into a full list. Each one takes slot 1 and pushes the others down one,
// dropping slot 9, so after four calls the original first entry sits in slot 5 and the original
// fifth in slot 9. The copy holds the list as it was before the fourth call, when slot 5 still
// held the original second entry.
TEST(DialContactTest, ALongPhonesFieldNeverCostsTheList) {
    DialFixture f;
    f.writeList(fullList());
    const QString phones = "(41) 3333-4444 / (41) 9999-8888 / (41) 3030-4040 recado";
    for (int i = 0; i < 4; ++i) {
        f.t.dialogs.clear();
        DialContact(f.s.services, QString("Pessoa nova %1").arg(i), phones);
        EXPECT_TRUE(f.t.dialogs.shown.empty()) << i << f.t.dialogs.last().toStdString();
    }
    const QString now = f.list();
    EXPECT_EQ(value(now, "Name1="), "Pessoa nova 3");
    EXPECT_EQ(value(now, "Number1="), "(41) 3333-4444");
    EXPECT_EQ(value(now, "Name5="), "Pessoa 1");
    EXPECT_EQ(value(now, "Name9="), "Pessoa 5");
    EXPECT_EQ(value(ReadTextFile(f.previous).value_or(""), "Name5="), "Pessoa 2");
}

// Number3 is 35 characters long, past the 29 that ValueLengthAndFileShapeRules accepts, so each of
// the three attempts fails. The copy already equals the broken list after the first attempt, which
// shows it is taken before the list is checked. Repeated failures neither alter the list nor dial.
TEST(DialContactTest, AFailedDialingKeepsTheListAndItsCopyWhole) {
    DialFixture f;
    const QString broken =
        QString(fullList()).replace("Number3=11003", "Number3=" + QString(35, '3'));
    f.writeList(broken);
    for (int i = 0; i < 3; ++i) {
        f.t.dialogs.clear();
        DialContact(f.s.services, "Maria", "123");
        EXPECT_EQ(f.t.dialogs.texts(), QStringList({kFailed})) << i;
        EXPECT_EQ(f.list(), broken) << i;
        EXPECT_EQ(ReadTextFile(f.previous).value_or("<absent>"), broken) << i;
    }
    EXPECT_TRUE(f.t.shell.opened.empty());

    // A list gone while its copy remains comes back from the copy instead of starting empty.
    QFile::remove(f.file);
    // The restored list gets the new entry in slot 1, so the copy's first entry moves to slot 2,
    // while the copy itself stays as it was.
    ASSERT_TRUE(WriteTextFile(f.previous, fullList()));
    f.t.dialogs.clear();
    DialContact(f.s.services, "Maria", "123");
    EXPECT_TRUE(f.t.dialogs.shown.empty());
    EXPECT_EQ(value(f.list(), "Name2="), "Pessoa 1");
    EXPECT_EQ(ReadTextFile(f.previous).value_or(""), fullList());
}

// With cmd_discador set, the setting is split at blanks into a program and its arguments and
// started. The user is asked to close the dialer and retry, and no list file is written.
TEST(DialContactTest, ADialerProgramOwnsItsListAndIsStartedInstead) {
    DialFixture f;
    f.s.settings.write("cmd_discador", "meu-discador --silencioso");
    DialContact(f.s.services, "Maria", "123");
    EXPECT_EQ(f.t.dialogs.texts(), QStringList({kRetry}));
    ASSERT_EQ(f.t.shell.started.size(), 1u);
    EXPECT_EQ(f.t.shell.started[0].program, "meu-discador");
    EXPECT_EQ(f.t.shell.started[0].arguments, QStringList({"--silencioso"}));
    EXPECT_FALSE(QFile::exists(f.file));

    // A list is written here so the failing start is tried with a list present; even so, only one
    // message appears.
    f.writeList(fullList());
    f.t.shell.startSucceeds = false;
    f.t.dialogs.clear();
    DialContact(f.s.services, "Maria", "123");
    // A dialer that does not start is told with its setting.
    ASSERT_EQ(f.t.dialogs.texts().size(), 1);
    EXPECT_TRUE(f.t.dialogs.last().startsWith(kFailed));
    EXPECT_TRUE(f.t.dialogs.last().contains(
        "\"meu-discador --silencioso\", da configuração \"cmd_discador\""))
        << f.t.dialogs.last().toStdString();
}

// A 20-character name is cut to its first 16 characters. The rewritten list puts a blank line
// after every Name and Number line, unlike the CRLF-only input, and the copy keeps the list
// exactly as it was before this call.
TEST(DialContactTest, FullListLosesItsNinthEntryAndKeepsThePreviousFile) {
    DialFixture f;
    f.writeList(fullList());
    DialContact(f.s.services, "Nome de vinte letras", "5555");
    EXPECT_TRUE(f.t.dialogs.shown.empty());
    EXPECT_EQ(ReadTextFile(f.previous).value_or(""), fullList());
    const QString now = f.list();
    EXPECT_EQ(value(now, "Name1="), "Nome de vinte le"); // 16 characters
    EXPECT_EQ(value(now, "Number1="), "5555");
    for (int i = 2; i <= 9; ++i) {
        EXPECT_EQ(value(now, QString("Name%1=").arg(i)), QString("Pessoa %1").arg(i - 1));
        EXPECT_EQ(value(now, QString("Number%1=").arg(i)), QString("1100%1").arg(i - 1));
    }
    EXPECT_FALSE(now.contains("Pessoa 9"));
    EXPECT_TRUE(now.startsWith(
        "[Speed Dial Settings]\r\nName1=Nome de vinte le\r\n\r\nNumber1=5555\r\n\r\n"));
    EXPECT_EQ(f.t.shell.opened.size(), 1u);
}

// Each case writes one list and dials the same contact. A value of 29 characters is accepted and
// one of 30 rejected; a last value without CRLF and an empty file also fail, and a failure leaves
// both list and copy equal to the input. With no section and no entries, the header follows the
// text minus its last character, so "abc\r\n" keeps "abc\r". Text before the section is kept,
// while text after the last entry, "resto", is dropped.
TEST(DialContactTest, ValueLengthAndFileShapeRules) {
    struct Case {
        const char *what;
        QString list;
        bool fails;
        QString expectStart; // of the rewritten list
    } cases[] = {
        {"29-character value", "[Speed Dial Settings]\r\nName1=" + QString(29, 'a') + "\r\n", false,
         "[Speed Dial Settings]\r\nName1=Novo\r\n\r\nNumber1=9\r\n\r\nName2=" + QString(29, 'a')},
        {"30-character value", "[Speed Dial Settings]\r\nName1=" + QString(30, 'a') + "\r\n", true,
         ""},
        {"last value without line end", "[Speed Dial Settings]\r\nNumber1=123", true, ""},
        {"empty file", "", true, ""},
        {"no section, no entries: head is the text less its last character", "abc\r\n", false,
         "abc\r[Speed Dial Settings]\r\n\r\nName1=Novo\r\n\r\n"},
        {"text before the entries is kept",
         "; lista\r\n[Speed Dial Settings]\r\nName1=X\r\nNumber1=1\r\nresto", false,
         "; lista\r\n[Speed Dial "
         "Settings]\r\nName1=Novo\r\n\r\nNumber1=9\r\n\r\nName2=X\r\n\r\nNumber2=1\r\n\r\n"},
    };
    for (const auto &c : cases) {
        DialFixture f;
        f.writeList(c.list);
        DialContact(f.s.services, "Novo", "9");
        if (c.fails) {
            EXPECT_EQ(f.t.dialogs.texts(), QStringList({kFailed})) << c.what;
            EXPECT_EQ(f.list(), c.list) << c.what; // the list stays as it was
            EXPECT_EQ(ReadTextFile(f.previous).value_or("<absent>"), c.list) << c.what;
            EXPECT_TRUE(f.t.shell.opened.empty()) << c.what;
        } else {
            EXPECT_TRUE(f.t.dialogs.shown.empty()) << c.what;
            EXPECT_TRUE(f.list().startsWith(c.expectStart)) << c.what << "\n"
                                                            << f.list().toStdString();
            EXPECT_FALSE(f.list().contains("resto")) << c.what;
        }
    }
}

TEST(OpenAddressTest, WebAndMailAddresses) {
    struct Case {
        QString text;
        QStringList opened;
    } cases[] = {
        {"  WWW.Exemplo.com.BR ", {"http://www.exemplo.com.br"}},
        {"Joao@Exemplo.com", {"mailto:joao@exemplo.com"}},
        {"www.joao@exemplo.com", {"http://www.joao@exemplo.com", "mailto:www.joao@exemplo.com"}},
        {"exemplo.com.br", {}},
        {"http://www.exemplo.com", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        TempInstall t;
        AppState &s = t.startedSession();
        OpenAddress(s.services, c.text);
        QStringList got;
        for (const auto &u : t.shell.opened)
            got << u.toString();
        EXPECT_EQ(got, c.opened) << c.text.toStdString();
        EXPECT_TRUE(t.dialogs.shown.empty());
    }
}

// A stored address cannot smuggle a query (attachments, more recipients) to the mail program.
TEST(OpenAddressTest, OnlyTheAddressPartGoesToTheMailProgram) {
    struct Case {
        QString text;
        QString mailto; // empty: no mail opened
    } cases[] = {
        {"x@y.com?attach=/home/u/.ssh/id_rsa", "mailto:x@y.com"},
        {"x@y.com?cc=a@b.com&body=oi", "mailto:x@y.com"},
        {"x@y.com ?attach=a", "mailto:x@y.com"},
        {"x@y.com\tattach=a", "mailto:x@y.com"},
        {"x@y.com, outro@z.com", "mailto:x@y.com"},
        {"x@y.com;outro@z.com", "mailto:x@y.com"},
        {"x@y.com#frag", "mailto:x@y.com"},
        {"Maria <m@y.com>", ""},
        {"?x@y.com", ""},
        {"jo%41o@y.com", "mailto:jo%2541o@y.com"},
        {QString::fromUtf8("joão@y.com"), "mailto:jo%C3%A3o@y.com"},
    };
    // The address is cut at the first ?, blank, tab, comma, semicolon or #, so only the part
    // before it goes to mailto:. Text whose first part has no @, such as a display name followed
    // by an address in angle brackets, or text starting with ?, opens nothing. A literal % is sent
    // as %25 and non-ASCII letters as their UTF-8 bytes, which is why the URLs are compared in
    // fully encoded form.
    for (const auto &c : cases) {
        TempInstall t;
        OpenAddress(t.startedSession().services, c.text);
        QStringList got;
        for (const auto &u : t.shell.opened)
            got << u.toString(QUrl::FullyEncoded);
        EXPECT_EQ(got, c.mailto.isEmpty() ? QStringList() : QStringList({c.mailto}))
            << c.text.toStdString();
    }
}

// With default settings, the word processor command is split into a program and one argument. The
// text editor uses xdg-open with the file as its sole argument.
TEST(LaunchersTest, WordProcessorAndTextEditorFromTheirSettings) {
    TempInstall t;
    AppState &s = t.startedSession();
    StartWordProcessor(s.services);
    OpenInTextEditor(s.services, t.data("emails.txt"));
    ASSERT_EQ(t.shell.started.size(), 2u);
    EXPECT_EQ(t.shell.started[0].program, "soffice");
    EXPECT_EQ(t.shell.started[0].arguments, QStringList({"--writer"}));
    EXPECT_EQ(t.shell.started[1].program, "xdg-open");
    EXPECT_EQ(t.shell.started[1].arguments, QStringList({t.data("emails.txt")}));
    EXPECT_TRUE(t.dialogs.shown.empty());

    // A path with blanks and quotes stays one argument.
    s.settings.write("cmd_editor", "");
    OpenInTextEditor(s.services, "/tmp/a b\";rm x.txt");
    EXPECT_EQ(t.shell.started.back().program, "xdg-open");
    EXPECT_EQ(t.shell.started.back().arguments, QStringList({"/tmp/a b\";rm x.txt"}));

    // When starts fail, each launcher shows one message naming its command and setting, and
    // OpenInTextEditor also returns false.
    t.shell.startSucceeds = false;
    StartWordProcessor(s.services);
    EXPECT_FALSE(OpenInTextEditor(s.services, "/home/ana/brumaldo/emails.txt"));
    ASSERT_EQ(t.dialogs.texts().size(), 2);
    EXPECT_TRUE(t.dialogs.texts()[0].startsWith(
        QString::fromUtf8("Não foi possivel encontrar o editor de textos. Word.")));
    EXPECT_TRUE(
        t.dialogs.texts()[0].contains("\"soffice --writer\", da configuração \"cmd_processador\""));
    EXPECT_TRUE(t.dialogs.texts()[1].startsWith(
        QString::fromUtf8("Não foi possivel encontrar o editor de textos WRITE.exe")));
    EXPECT_TRUE(t.dialogs.texts()[1].contains("\"xdg-open\", da configuração \"cmd_editor\""));
    // The user learns where the file was written, to open it another way.
    EXPECT_TRUE(t.dialogs.texts()[1].endsWith("/home/ana/brumaldo/emails.txt"));
}

// Every launcher tells the user when its program cannot be started, and which setting names it;
// a program that starts says nothing.
TEST(LaunchersTest, AProgramThatCannotStartIsToldWithItsSetting) {
    // Each case runs twice, once with the program starting and once with it failing. field names
    // the setting written before launching; an empty field means the case keeps its defaults, and
    // then the failure message only has to mention configuration.
    struct Case {
        const char *what;
        const char *field;   // the setting named in the message ("" when none is)
        const char *setting; // written to the field first
        std::function<void(Services &)> launch;
        const char *firstLine;
    } cases[] = {
        {"calculator", "cmd_calculadora", "gnome-calculator", StartCalculator,
         "Não foi possível iniciar a calculadora."},
        {"calculator with its setting cleared falls back to the default", "cmd_calculadora", "",
         StartCalculator, "Não foi possível iniciar a calculadora."},
        {"word processor", "cmd_processador", "soffice --writer", StartWordProcessor,
         "Não foi possivel encontrar o editor de textos. Word."},
        {"text editor", "cmd_editor", "gedit",
         [](Services &s) { OpenInTextEditor(s, "/tmp/x.txt"); },
         "Não foi possivel encontrar o editor de textos WRITE.exe"},
        {"dialer program", "cmd_discador", "discador",
         [](Services &s) { DialContact(s, "Ana", "123"); },
         "Algo de errado aconteceu, favor tentar outravez."},
        {"desktop dialer", "", "", [](Services &s) { DialContact(s, "Ana", "123"); },
         "Algo de errado aconteceu, favor tentar outravez."},
        {"mail program", "", "", [](Services &s) { OpenAddress(s, "ana@exemplo.com"); },
         "Não foi possível abrir \"mailto:ana@exemplo.com\""},
        {"browser", "", "", [](Services &s) { OpenAddress(s, "www.exemplo.com"); },
         "Não foi possível abrir \"http://www.exemplo.com\""},
        {"a web address of the settings", "", "",
         [](Services &s) { OpenWebAddress(s, QUrl("https://www.exemplo.com/aulas")); },
         "Não foi possível abrir \"https://www.exemplo.com/aulas\""},
    };
    for (const Case &c : cases) {
        for (bool starts : {true, false}) {
            // Overrides openUrl so that address openers fail along with program starts when
            // startSucceeds is false; the URL is recorded either way.
            struct FailingShell : RecordingShell {
                bool openUrl(const QUrl &u) override {
                    opened.push_back(u);
                    return startSucceeds;
                }
            } shell;
            TempInstall t;
            // The session is built directly on this local shell, so the launchers call its
            // openUrl.
            AppState s(t.root(), t.dialogs, t.clock, shell);
            ASSERT_TRUE(StartUp(s, 1280, 1024));
            if (*c.field)
                s.settings.write(c.field, c.setting);
            t.dialogs.clear();
            shell.startSucceeds = starts;
            c.launch(s.services);
            // A successful start may still show a message, such as the dialer's request to close
            // it, but none that names a setting.
            if (starts) {
                // (a dialer program of its own first asks to be closed, as it always has)
                EXPECT_TRUE(t.dialogs.texts().filter(QString::fromUtf8("configuração")).isEmpty())
                    << c.what << " " << t.dialogs.last().toStdString();
                continue;
            }
            ASSERT_FALSE(t.dialogs.shown.empty()) << c.what;
            const QString text = t.dialogs.last();
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.firstLine)))
                << c.what << " " << text.toStdString();
            // Only the calculator's second case clears its setting. The expected command is then
            // the default calculator command, which shows that an empty setting falls back to it.
            if (*c.field) {
                const QString command =
                    *c.setting ? QString(c.setting) : QString("gnome-calculator");
                EXPECT_TRUE(text.contains(
                    QString::fromUtf8("\"%1\", da configuração \"%2\"").arg(command, c.field)))
                    << c.what << " " << text.toStdString();
            } else {
                EXPECT_TRUE(text.contains(QString::fromUtf8("configura")))
                    << c.what << " " << text.toStdString();
            }
        }
    }
}

// The desktop's opener ends at once with an error when nothing can open the file or address:
// the real shell reports that as a start that failed, where a detached start saw nothing.
TEST(ProcessShellTest, AnOpenerThatFindsNoProgramIsAFailedStart) {
    QTemporaryDir dir;
    const QString opener = dir.filePath("xdg-open");
    ProcessShell shell;
    struct Case {
        const char *script;
        bool started;
    } cases[] = {{"#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n", false},
                 {"#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/aberto\"\nexit 0\n", true}};
    for (const Case &c : cases) {
        QFile::remove(opener);
        ASSERT_TRUE(WriteTextFile(opener, c.script));
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(shell.start({opener, {dir.filePath("emails.txt")}, QString()}), c.started)
            << c.script;
    }
    // The file shows that the second script really ran and received the path as $1.
    EXPECT_EQ(ReadTextFile(dir.filePath("aberto")).value_or(""), dir.filePath("emails.txt") + "\n");
    EXPECT_FALSE(shell.start({dir.filePath("nao-existe"), {}, QString()}));
}

} // namespace
