/*
 * Tests the letter merge of the texts logic against voters that a real VoterRegistry showed and
 * then left, so the merge reads the voter the registry put into the shared currentVoter. The
 * fixture adds three voters, opens the registry on an in-memory VoterForm, and each test walks the
 * registry to a voter by name before calling MergeIntoWordProcessor on a template. Results are
 * checked on the merged text, on the kept clipboard, on the scripted dialogs and on the programs
 * the shell started. Dialogs are cleared after every registry step, so each assertion counts only
 * what the merge itself showed.
 */
#include "texttesting.h"

#include "registry.h"
#include "voterrecord.h"

namespace votrana::test {
namespace {

// Three voters in the store and the registry's logic over an in-memory screen, so that the
// voter a letter is for is the one the registry really showed.
class LetterSessionTest : public TextsTest {
  protected:
    void SetUp() override {
        TextsTest::SetUp();
        // Only the second voter fills address, neighbourhood and zone, and with accented text, so
        // the merge of one letter can check every kind of field and non-ASCII text at once.
        AddVoters(*s, {{{VoterField::Codigo, "1"}, {VoterField::Nome, "ANA"}},
                       {{VoterField::Codigo, "2"},
                        {VoterField::Nome, "JOÃO DA CONCEIÇÃO"},
                        {VoterField::Endereco, "RUA DAS ACÁCIAS, 12"},
                        {VoterField::Bairro, "CENTRO"},
                        {VoterField::Zona, "105"}},
                       {{VoterField::Codigo, "3"}, {VoterField::Nome, "BIA"}}});
        registry =
            std::make_unique<VoterRegistry>(s->services, s->gates, s->selection, s->currentVoter);
        // Loading shows a first record on the form; any dialogs it raised are dropped next so they
        // do not mix with the merge's messages.
        show(registry->LoadScreen());
        dialogs().clear();
    }
    // The registry shows the voter of that name and is then left, as the user does.
    void showInRegistry(const QString &name) {
        // The walk starts from the record Navigate(0) shows and steps with Navigate(2), reading
        // the name box after each step.
        show(registry->Navigate(0));
        while (screen.boxes[BoxName] != name && registry->voters().hasCurrent()) {
            const QString was = screen.boxes[BoxName];
            show(registry->Navigate(2));
            // A step that leaves the name unchanged reached no further record, so the loop stops
            // instead of spinning; the assertion below then fails for a name that is not stored.
            if (screen.boxes[BoxName] == was)
                break;
        }
        ASSERT_EQ(screen.boxes[BoxName], name);
        // Leaving with the address and code boxes is the user's exit from the registry; the tests
        // then expect currentVoter to name this voter, as the code check in the first test shows.
        registry->LeaveScreen(screen.boxes[BoxAddress], screen.boxes[BoxCode]);
        dialogs().clear();
    }
    // What the registry answers, on the screen's texts (the registry's own tests check the rest).
    void show(const VoterConsult &result) { ShowOnForm(result, screen, registry->today()); }
    QString merge(const QString &templateText) {
        return texts->MergeIntoWordProcessor(templateText);
    }

    VoterForm screen;
    std::unique_ptr<VoterRegistry> registry;
};

TEST_F(LetterSessionTest, LetterOfTheShownVoterGoesToTheClipboardAndTheWordProcessorStarts) {
    showInRegistry(QStringLiteral("JOÃO DA CONCEIÇÃO"));
    EXPECT_EQ(s->currentVoter.code, QStringLiteral("2"));
    // By the expected text, [i01] gives the name, [i02] the address, [i03] the neighbourhood and
    // [i11] the zone; the three blanks after the final dot are dropped.
    const QString letter = merge(QStringLiteral("Caro [i01],\n[i02] - [i03], zona [i11].   "));
    const QString expected =
        QStringLiteral("Caro JOÃO DA CONCEIÇÃO,\nRUA DAS ACÁCIAS, 12 - CENTRO, zona 105.");
    EXPECT_EQ(letter, expected);
    // The clipboard holds exactly one text, the merged letter, and the word processor is started
    // once with the writer argument.
    EXPECT_EQ(clipboard.texts, QStringList{expected});
    EXPECT_TRUE(dialogs().texts().isEmpty());
    ASSERT_EQ(inst.shell.started.size(), 1u);
    EXPECT_EQ(inst.shell.started[0].program, QStringLiteral("soffice"));
    EXPECT_EQ(inst.shell.started[0].arguments, QStringList{QStringLiteral("--writer")});
}

TEST_F(LetterSessionTest, TextWithoutPlaceholdersIsCopiedLessItsTrailingBlanks) {
    showInRegistry(QStringLiteral("ANA"));
    struct Case {
        const char *text;
        const char *letter;
    };
    // Only trailing spaces go: leading spaces stay, and in the last case the leading and trailing
    // newlines both stay, so a newline is not treated as a trailing blank.
    const Case cases[] = {{"Bom dia, eleitor.", "Bom dia, eleitor."},
                          {"Bom dia.   ", "Bom dia."},
                          {"   Bom dia.  ", "   Bom dia."},
                          {"\n  Olá\n", "\n  Olá\n"}};
    for (const Case &c : cases)
        EXPECT_EQ(merge(QString::fromUtf8(c.text)), QString::fromUtf8(c.letter)) << c.text;
    // Every merge copies its result, so four cases leave four clipboard entries.
    EXPECT_EQ(clipboard.texts.size(), 4);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LetterSessionTest, UnknownCodesAreToldAtEachOccurrenceAndSameCodeRepeats) {
    showInRegistry(QStringLiteral("BIA"));
    // Each [x77] becomes empty and tells its own message, [p01] becomes empty with a different
    // message, and [i01] resolves to the name both times.
    EXPECT_EQ(merge(QStringLiteral("[i01]/[x77]/[i01]/[x77]/[p01]")), QStringLiteral("BIA//BIA//"));
    // The messages come in the order the codes appear in the template.
    EXPECT_EQ(dialogs().texts(),
              QStringList({PlaceholderNotFoundMessage(QStringLiteral("x77")),
                           PlaceholderNotFoundMessage(QStringLiteral("x77")),
                           QStringLiteral("O texto chamado de [p01] nao foi encontrado nao sera "
                                          "levado em conta. ! ")}));
}

TEST_F(LetterSessionTest, AmountCodeAsksAndWritesTheAmountInWords) {
    showInRegistry(QStringLiteral("ANA"));
    // Scripted answers are taken in order: the first amount box gets the amount, the second is
    // cancelled and its code merges to nothing.
    dialogs().answerInput(QStringLiteral("1.500,00"));
    dialogs().answerInput(QString()); // the second box cancelled
    EXPECT_EQ(merge(QStringLiteral("Valor:[m99]; de novo:[m99].")),
              QStringLiteral("Valor: um mil  quinhentos reais .; de novo:."));
    // One input box is shown per [m99] occurrence, the first carrying the amount prompt.
    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[0].kind, Shown::Input);
    EXPECT_EQ(dialogs().shown[0].text, AmountPrompt());
}

TEST_F(LetterSessionTest, NoVoterShownWarnsAndTakesTheFirstVoter) {
    // No registry visit happened, so the merge warns once and falls back to the first voter.
    EXPECT_EQ(merge(QStringLiteral("[i01]")), QStringLiteral("ANA"));
    EXPECT_EQ(dialogs().texts(), QStringList{NoVoterShownMessage()});
}

TEST_F(LetterSessionTest, VoterJustIncludedIsTheOneLeftOnTheRegistry) {
    showInRegistry(QStringLiteral("BIA"));
    show(registry->ClearVoterScreen());
    screen.boxes[BoxName] = QStringLiteral("CARLOS NOVO");
    screen.boxes[BoxAddress] = QStringLiteral("AV. BRASIL, 9");
    // The voter is built from the form's boxes, included, and its inclusion result shown, so the
    // code box holds the new voter's code before the screen is left.
    show(IncludedOnScreen(registry->Include(screen.voter(registry->today(), false))));
    registry->LeaveScreen(screen.boxes[BoxAddress], screen.boxes[BoxCode]);
    dialogs().clear();
    EXPECT_EQ(merge(QStringLiteral("[i01], [i02]")), QStringLiteral("CARLOS NOVO, AV. BRASIL, 9"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LetterSessionTest, RegistryLeftEmptyWarnsAndTakesTheFirstVoter) {
    showInRegistry(QStringLiteral("BIA"));
    // Clearing the form and leaving with empty boxes counts as no voter shown, just as never
    // visiting the registry does.
    show(registry->ClearVoterScreen());
    registry->LeaveScreen(screen.boxes[BoxAddress], screen.boxes[BoxCode]);
    EXPECT_EQ(merge(QStringLiteral("[i01]")), QStringLiteral("ANA"));
    EXPECT_EQ(dialogs().texts(), QStringList{NoVoterShownMessage()});
}

// Another workstation deletes the voter this one last showed: no letter goes to anyone else.
TEST_F(LetterSessionTest, VoterDeletedSinceItWasShownIsToldAndNothingIsMerged) {
    showInRegistry(QStringLiteral("BIA"));
    {
        // A second store opened on the same installation root stands for the other workstation;
        // the block closes it before the merge runs.
        auto other = OpenFileStore(inst.root());
        auto t = other->open(Area::Voters);
        t->setIndex(VoterIndex::Codigo);
        t->seek(QStringLiteral("="), QStringLiteral("3"));
        ASSERT_FALSE(t->noMatch());
        t->remove();
    }
    // The merge yields an empty text, tells the missing code, copies nothing and starts no word
    // processor.
    EXPECT_EQ(merge(QStringLiteral("Caro [i01]")), QString());
    EXPECT_EQ(dialogs().texts(), QStringList{VoterGoneMessage(QStringLiteral("3"))});
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("não existe mais")));
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_TRUE(inst.shell.started.empty());
}

TEST_F(LetterSessionTest, DictionaryEntryNamingNoFieldIsToldOnce) {
    // The dictionary is stored as "code = field" lines separated by CRLF; i90 names something that
    // is not a voter field, and reloading the screen takes the new dictionary in.
    s->settings.write(SettingField::TRecibo, QStringLiteral("i01 = nome\r\ni90 = CAMISA\r\n"));
    texts->LoadScreen();
    showInRegistry(QStringLiteral("ANA"));
    // Both [i90] occurrences merge to nothing, yet the missing-field message is shown only once.
    EXPECT_EQ(merge(QStringLiteral("[i01][i90][i90]")), QStringLiteral("ANA"));
    EXPECT_EQ(dialogs().texts(),
              QStringList{MissingFieldMessage(QStringLiteral("i90"), QStringLiteral("CAMISA"))});
}

TEST_F(LetterSessionTest, EmptyRegistryStillGivesTheLetterWithEmptyFields) {
    // The empty index name walks the voters in stored order while each record is removed straight
    // from the store.
    auto t = s->services.store.open(Area::Voters);
    t->setIndex(QString());
    for (t->moveFirst(); !t->eof(); t->moveNext())
        t->remove();
    ASSERT_EQ(t->recordCount(), 0);
    // With no voter at all the placeholder merges empty, the no-voter warning is shown, and the
    // word processor still starts.
    EXPECT_EQ(merge(QStringLiteral("Caro [i01]!")), QStringLiteral("Caro !"));
    EXPECT_EQ(dialogs().texts(), QStringList{NoVoterShownMessage()});
    EXPECT_EQ(inst.shell.started.size(), 1u);
}

} // namespace
} // namespace votrana::test
