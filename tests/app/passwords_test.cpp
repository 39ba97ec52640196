/*
 * Tests password handling. `NormalizePassword` trims blanks and uppercases. `DigestPassword`
 * produces `pbkdf2-sha256$rounds$salt$hash` slots that `SlotMatches` checks against
 * already-normalized text. Legacy plain slots are rewritten as digests at the first good unlock.
 * `ChangePassword` runs a scripted series of input boxes through `t.dialogs`, and `StorePassword`,
 * `CheckPassword` and the gate functions read the same slots `s1` to `s3`. The `Senha` form at
 * entry counts failed attempts and ends the program on the third.
 */
#include "fakes.h"
#include "gates.h"
#include "senha.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace votrana;
using namespace votrana::test;

namespace {

// Every test on this fixture gets a started session whose digests use `kRounds` iterations.
class PasswordsTest : public ::testing::Test {
  protected:
    // A small round count keeps each digest cheap; the format check on the digest expects this
    // exact number.
    static constexpr int kRounds = 1000;
    // Only `s` is touched here, so tests that build their own `TempInstall` must set
    // `digestIterations` again.
    void SetUp() override { s.gates.options.digestIterations = kRounds; }

    // Reads the field straight from the first record of the Settings area, so the stored value can
    // be compared with the in-memory `settings.copy()`.
    QString recordSlot(const char *field) {
        auto sys = s.services.store.open(Area::Settings);
        sys->moveFirst();
        return sys->text(QLatin1String(field));
    }

    // `t` is declared before `s`, and members initialize in declaration order, so the install
    // exists when `startedSession()` is called.
    TempInstall t;
    AppState &s = t.startedSession();
};

// Prompt texts as the change dialogs show them, compared whole against `dialogs.texts()`.
const QString kNew = QString::fromUtf8(
    "Favor digitar NOVA SENHA !!!\r\n\r\nCaso nao queira senha no seu sistema clique enter.");
const QString kConfirm = QString::fromUtf8("Favor CONFIRMA NOVA SENHA !!!");
const QString kMismatch = QString::fromUtf8("SENHAS NAO COINCIDEM , ALTERACAO NAO CONCLUIDA");

TEST_F(PasswordsTest, NormalFormAndDigestRoundTrip) {
    // Outer blanks are removed, the inner blank is kept, and the accented letter is uppercased
    // too.
    EXPECT_EQ(NormalizePassword("  abc Dé "), QString::fromUtf8("ABC DÉ"));
    const QString d = DigestPassword("ABC DÉ", kRounds);
    EXPECT_TRUE(d.startsWith("pbkdf2-sha256$1000$")) << d.toStdString();
    EXPECT_TRUE(IsDigest(d));
    EXPECT_TRUE(SlotMatches(d, QString::fromUtf8("ABC DÉ")));
    // Lowercase fails because `SlotMatches` compares the text as given, without normalizing it.
    EXPECT_FALSE(SlotMatches(d, QString::fromUtf8("abc dé")));
    EXPECT_FALSE(SlotMatches(d, ""));
    EXPECT_NE(DigestPassword("ABC DÉ", kRounds), d); // a fresh salt each time
    EXPECT_FALSE(d.contains("ABC"));
    QString tampered = d;
    // Changes a character inside the base64 hash part. The ternary guarantees the character really
    // differs, whatever it was.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(SlotMatches(tampered, QString::fromUtf8("ABC DÉ")));
    // A non-numeric round field must give a failed match rather than an error.
    EXPECT_FALSE(SlotMatches("pbkdf2-sha256$x$y$z", "X"));
}

// Slots written by any PBKDF2-HMAC-SHA256 keep opening: the published test vectors (RFC 7914,
// first 32 bytes) check as the digests they are.
TEST(PasswordDigestTest, PublishedVectorsMatch) {
    // Each case is turned into a slot string, so `SlotMatches` is tested on digests it did not
    // produce itself.
    const struct {
        const char *password, *salt;
        int rounds;
        const char *hash;
    } cases[] = {
        {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
    };
    for (const auto &c : cases) {
        // The salt is base64 of its bytes, and the hash is converted from hex to bytes and then to
        // base64, matching the slot layout.
        const QString slot = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                 .arg(c.rounds)
                                 .arg(QString::fromLatin1(QByteArray(c.salt).toBase64()),
                                      QString::fromLatin1(QByteArray::fromHex(c.hash).toBase64()));
        EXPECT_TRUE(SlotMatches(slot, QString::fromLatin1(c.password))) << c.password;
        // The uppercased password must not match, because matching does no normalizing of its own.
        EXPECT_FALSE(SlotMatches(slot, QString::fromLatin1(c.password).toUpper())) << c.password;
    }
}

// An edited slot cannot make a check run for minutes: too many rounds is a failed check.
TEST_F(PasswordsTest, RoundsOverTheBoundFailTheCheck) {
    const QString d = DigestPassword("ABC", kRounds);
    ASSERT_TRUE(SlotMatches(d, "ABC"));
    // The last value does not fit a 32-bit int. It must still fail rather than wrap into a small
    // round count.
    for (const char *rounds : {"10000001", "2000000000", "99999999999"}) {
        // Field 1 of the `$`-split slot is the round count: for `pbkdf2-sha256$1000$...` it is
        // `1000`.
        QStringList parts = d.split(u'$');
        parts[1] = rounds;
        EXPECT_FALSE(SlotMatches(parts.join(u'$'), "ABC")) << rounds;
    }
}

TEST_F(PasswordsTest, LegacyPlainSlotBecomesADigestAtTheFirstGoodCheck) {
    // The plain value is put both in the stored record and in the session copy, as a slot from
    // before digests would be.
    s.settings.write("s1", "SEGREDO");
    s.settings.copy().s1 = "SEGREDO";
    // A wrong password must leave the plain slot as it was and the gate closed.
    EXPECT_FALSE(UnlockAlterations(s.gates, "outra"));
    EXPECT_EQ(recordSlot("s1"), "SEGREDO");
    EXPECT_FALSE(s.gates.alterationsUnlocked);

    // The blanks and lowercase are normalized to `SEGREDO`, which matches the plain slot. The slot
    // is then rewritten as a digest in both the record and the copy.
    EXPECT_TRUE(UnlockAlterations(s.gates, "  segredo "));
    EXPECT_TRUE(s.gates.alterationsUnlocked);
    EXPECT_TRUE(IsDigest(recordSlot("s1")));
    EXPECT_EQ(s.settings.copy().s1, recordSlot("s1"));
    EXPECT_TRUE(SlotMatches(s.settings.copy().s1, "SEGREDO"));
    s.gates.alterationsUnlocked = false;
    EXPECT_TRUE(UnlockAlterations(s.gates, "Segredo")); // still opens once upgraded
}

// `answers` feed the input boxes in order, and `shown` is every text displayed. With an empty slot
// no current password is asked: a notice comes first, then the new and confirm prompts, then the
// result.
TEST_F(PasswordsTest, ChangeDialogsAskAndStoreInNormalForm) {
    struct Case {
        const char *what;
        Slot slot;
        QStringList answers;
        QStringList shown;
        const char *opens; // typed password that must open afterwards; nullptr: slot left empty
    } cases[] = {
        {"access, empty slot",
         Slot::Access,
         {"  Nova ", "NOVA"},
         {QString::fromUtf8(
              "Seu sistema encontra-se sem senha de acesso, qualquer pessoa pode entrar "
              "no sistema e ver as informações. "),
          kNew, kConfirm, "SENHA DE ACESSO ALTERADA COM SUCESSO !!!"},
         "nova"},
        {"alterations, empty slot",
         Slot::Alterations,
         {"x", "X "},
         {QString::fromUtf8("Seu sistema encontra-se sem senha de acesso para digitação, todas as "
                            "operações são possiveis. "),
          kNew, kConfirm, "SENHA ALTERADA COM SUCESSO !!!"},
         "x"},
        {"accounts, empty slot, answers differ",
         Slot::Accounts,
         {"um", "dois"},
         {QString::fromUtf8("Seu sistema encontra-se sem senha de alteração das Contas, todas as "
                            "operações são possiveis. "),
          kNew, kConfirm, kMismatch},
         nullptr},
    };
    for (const auto &c : cases) {
        TempInstall fresh;
        AppState &ss = fresh.startedSession();
        // A fresh install per case gives an empty slot. Its round count is set here because the
        // fixture's `SetUp` only changed `s`.
        ss.gates.options.digestIterations = kRounds;
        for (const auto &a : c.answers)
            fresh.dialogs.answerInput(a);
        // The mismatch case expects the slot still empty afterwards.
        ChangePassword(ss.gates, c.slot);
        EXPECT_EQ(fresh.dialogs.texts(), c.shown) << c.what;
        if (c.opens) {
            EXPECT_TRUE(IsDigest(SlotCopy(ss.services, c.slot))) << c.what;
            // `CheckPassword` is given normalized text, as the unlock paths pass it.
            EXPECT_TRUE(CheckPassword(ss.gates, c.slot, NormalizePassword(c.opens))) << c.what;
        } else {
            EXPECT_TRUE(SlotCopy(ss.services, c.slot).isEmpty()) << c.what;
        }
    }
}

TEST_F(PasswordsTest, ChangeNeedsTheCurrentPasswordAndKeepsTheOldOneOnMismatch) {
    // `s3` is the record field behind `Slot::Accounts`, read back on the next line.
    StorePassword(s.gates, Slot::Accounts, "VELHA");
    const QString old = recordSlot("s3");

    // One wrong answer to the current-password prompt ends the change after that single box, with
    // the slot untouched.
    t.dialogs.answerInput("errada");
    ChangePassword(s.gates, Slot::Accounts);
    EXPECT_EQ(t.dialogs.texts(),
              QStringList({QString::fromUtf8(
                  "Favor digitar senha para Acesso a alteração das Contas  !!!")}));
    EXPECT_EQ(recordSlot("s3"), old);

    t.dialogs.clear();
    // The current password is accepted after normalizing. The new and confirm answers differ, so
    // the mismatch message appears and the old digest stays.
    for (const char *a : {" velha ", "nova", "outra"})
        t.dialogs.answerInput(a);
    ChangePassword(s.gates, Slot::Accounts);
    EXPECT_EQ(t.dialogs.last(), kMismatch);
    EXPECT_EQ(recordSlot("s3"), old);
    // Every input box that was shown must have been a secret one.
    for (const auto &shown : t.dialogs.shown) // no password is ever shown as it is typed
        EXPECT_TRUE(shown.kind != Shown::Input || shown.secret) << shown.text.toStdString();
    EXPECT_TRUE(CheckPassword(s.gates, Slot::Accounts, "VELHA"));

    // Cancelling both new-password boxes removes the password.
    t.dialogs.clear();
    // Only the current password is scripted. The result is success with `s3` emptied both in the
    // record and in the settings copy.
    t.dialogs.answerInput("VELHA");
    ChangePassword(s.gates, Slot::Accounts);
    EXPECT_EQ(t.dialogs.last(), "SENHA ALTERADA COM SUCESSO !!!");
    EXPECT_TRUE(recordSlot("s3").isEmpty());
    EXPECT_TRUE(s.settings.copy().s3.isEmpty());

    // The alterations prompt.
    StorePassword(s.gates, Slot::Alterations, "A");
    t.dialogs.clear();
    // No answer is scripted, so only the first prompt appears, showing which text each slot uses.
    ChangePassword(s.gates, Slot::Alterations);
    EXPECT_EQ(t.dialogs.texts(),
              QStringList({QString::fromUtf8("Favor digitar senha para Acesso a digitação !!!")}));
    StorePassword(s.gates, Slot::Access, "A");
    t.dialogs.clear();
    ChangePassword(s.gates, Slot::Access);
    EXPECT_EQ(t.dialogs.texts(), QStringList({"Favor digitar senha para Acesso !!!"}));
}

TEST_F(PasswordsTest, GatesFollowTheSlotsAndTheRunFlags) {
    // With no passwords stored, both gates are open.
    EXPECT_TRUE(AlterationsGateOpen(s.gates));
    EXPECT_TRUE(AccountsGateOpen(s.gates));
    // `accountsLocked` has no effect while the accounts slot is empty.
    s.gates.accountsLocked = true;
    EXPECT_TRUE(AccountsGateOpen(s.gates)); // no accounts password: always open

    StorePassword(s.gates, Slot::Alterations, "ALT");
    StorePassword(s.gates, Slot::Accounts, "CTA");
    EXPECT_FALSE(AlterationsGateOpen(s.gates));
    EXPECT_FALSE(AccountsGateOpen(s.gates));
    // Each unlock accepts only its own slot's password.
    EXPECT_FALSE(UnlockAccounts(s.gates, "alt"));
    EXPECT_FALSE(UnlockAlterations(s.gates, "cta"));
    EXPECT_TRUE(UnlockAccounts(s.gates, " cta "));
    EXPECT_TRUE(AccountsGateOpen(s.gates));
    // Opening the accounts gate leaves the alterations gate closed.
    EXPECT_FALSE(AlterationsGateOpen(s.gates));
    EXPECT_TRUE(UnlockAlterations(s.gates, "Alt"));
    EXPECT_TRUE(AlterationsGateOpen(s.gates));
}

// The password form at entry.
class SenhaTest : public PasswordsTest {
  protected:
    // Fills the box and presses Return, which submits the attempt.
    void type(Senha &f, const QString &text) {
        f.SenhaA->setText(text);
        QTest::keyClick(f.SenhaA, Qt::Key_Return);
    }
    // Counts calls to `endProgram` in tests that replace it.
    int ends = 0;
};

TEST_F(SenhaTest, AccessOrAlterationsPasswordOpensTheProgram) {
    StorePassword(s.gates, Slot::Access, "ENTRA");
    StorePassword(s.gates, Slot::Alterations, "MUDA");
    // Either the access or the alterations password opens, and case does not matter here. A fresh
    // form per attempt gives each one a zero failure count.
    for (const char *typed : {"entra", "MUDA", "Entra"}) {
        Senha f(s);
        f.show();
        EXPECT_EQ(f.SenhaA->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.SenhaA->maxLength(), 50);
        EXPECT_EQ(f.LabelTitulo->text(), QString::fromUtf8("Segurança "));
        EXPECT_EQ(f.LabelSenha->text(), "Senha:");
        EXPECT_EQ(f.SenhaA->accessibleName(), "Senha");
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
        QSignalSpy accepted(&f, &Senha::accepted);
        type(f, typed);
        EXPECT_EQ(accepted.count(), 1) << typed;
        EXPECT_FALSE(f.isVisible());
        // The box is cleared after a good password.
        EXPECT_TRUE(f.SenhaA->text().isEmpty());
    }
    // No message box appears on success.
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SenhaTest, ThreeFailuresDenyAccessAndEndTheProgram) {
    StorePassword(s.gates, Slot::Access, "ENTRA");
    s.services.endProgram = [this] { ++ends; };
    Senha f(s);
    f.show();
    QSignalSpy accepted(&f, &Senha::accepted);
    // An empty submission is ignored and adds no failure.
    type(f, "");       // Enter on an empty box counts nothing
    type(f, " entra"); // blanks are not removed here
    // The leading blank makes " entra" wrong, so the failure count is 1 and the box is cleared.
    EXPECT_EQ(f.failures(), 1);
    EXPECT_TRUE(f.SenhaA->text().isEmpty());
    type(f, "errada");
    // The second failure shows nothing and does not end the program.
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(ends, 0);
    QTest::keyClicks(f.SenhaA, "x");
    QTest::keyClick(f.SenhaA, Qt::Key_A); // other keys only type
    EXPECT_EQ(f.failures(), 2);
    // Keypad Enter also submits. "xa" is the third failure, which shows one critical message and
    // calls `endProgram` once.
    QTest::keyClick(f.SenhaA, Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 0);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.last(), "ACESSO NEGADO !!!");
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ends, 1);
}

// Closing the form is giving up unless the password already opened the program.
TEST_F(SenhaTest, ClosingTheFormWithoutThePasswordEndsTheRun) {
    StorePassword(s.gates, Slot::Access, "ENTRA");
    s.services.endProgram = [this] { ++ends; };
    struct Case {
        const char *typed; // nullptr: nothing typed
        int endsAfterClose;
    } cases[] = {{nullptr, 1}, {"errada", 1}, {"entra", 0}};
    for (const auto &c : cases) {
        ends = 0;
        Senha f(s);
        f.show();
        if (c.typed)
            type(f, c.typed);
        f.close();
        EXPECT_EQ(ends, c.endsAfterClose) << (c.typed ? c.typed : "(nada)");
    }
}

} // namespace
