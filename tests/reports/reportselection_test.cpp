// The codes of the last consult as the pass reads them: exact codes, an absent file, and the
// parts of a file longer than 20,000 lines.
#include "reportstesting.h"
#include "textfile.h"

namespace votrana::test {
namespace {

// Writes pesquisa.txt with the codes C1 to Cn, one per CRLF line, then runs a selection pass with
// a prepared answer for the input dialog.
class SelectionFile : public ReportsTest {
  protected:
    void writeCodes(int count, const QString &extra = {}) {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("C%1\r\n").arg(i);
        // extra follows the numbered codes, for lines such as a code padded with spaces.
        ASSERT_TRUE(WriteTextFile(inst.data("pesquisa.txt"), text + extra));
    }
    QStringList selectedWith(const QString &answer) {
        // The answer is queued before the run because the pass may ask which part of the file to
        // use.
        inst.dialogs.answerInput(answer);
        ReportCriteria c;
        c.useSelection = true;
        RecordingOutput out;
        // The outcome is kept so a test can check its status after the names.
        last = run(out, c);
        return out.names();
    }
    ReportOutcome last;
};

TEST_F(SelectionFile, KeepsTheListedCodesOnly) {
    // " C2 " and "  C4  " match once trimmed, while "c3" is not C3, so matching ignores spaces but
    // not case: Ana, Bia and Davi.
    AddVoters(*s, {VoterRow("C1", "Ana"), VoterRow(" C2 ", "Bia"), VoterRow("c3", "Caio"),
                   VoterRow("C4", "Davi")});
    writeCodes(3, QStringLiteral("  C4  \r\n"));
    EXPECT_EQ(selectedWith(QString()), (QStringList{"Ana", "Bia", "Davi"}));
}

TEST_F(SelectionFile, WithoutTheFileNothingIsFound) {
    AddVoters(*s, {VoterRow("C1", "Ana")});
    QFile::remove(inst.data("pesquisa.txt"));
    EXPECT_TRUE(selectedWith(QString()).isEmpty());
    EXPECT_EQ(last.status, ReportOutcome::NothingSelected);
}

TEST_F(SelectionFile, LongFilesAreReadOnePartAtATime) {
    // With 25000 codes the file falls into two parts: part 2 holds C20001 to C25000 (Caio, Davi)
    // and part 1 holds C1 to C20000 (Ana, Bia).
    AddVoters(*s, {VoterRow("C1", "Ana"), VoterRow("C20000", "Bia"), VoterRow("C20001", "Caio"),
                   VoterRow("C25000", "Davi")});
    writeCodes(25000);
    EXPECT_EQ(selectedWith("2"), (QStringList{"Caio", "Davi"}));
    EXPECT_EQ(
        inst.dialogs.shown.front().text,
        QStringLiteral(
            "São  25000 Sera separado em partes de 20.000 , digite o numero da parte que deseja "
            "usar.\r\n\r\ndigite 1 para de 0 a 20.000\r\n\r\ndigite 2 para de 20.000 a 40.000 e "
            "assim por diante."));
    inst.dialogs.clear();
    // The answer " 1 " is accepted with its spaces.
    EXPECT_EQ(selectedWith(" 1 "), (QStringList{"Ana", "Bia"}));
}

TEST_F(SelectionFile, AnAnswerThatNamesNoPartStopsThePass) {
    AddVoters(*s, {VoterRow("C1", "Ana")});
    // 20001 codes make two parts, so an empty answer, "3", "0" and a word all name no part, end in
    // NotRun and give the 1-to-2 range message.
    writeCodes(20001);
    for (const QString &answer :
         {QString(), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("dois")}) {
        inst.dialogs.clear();
        EXPECT_TRUE(selectedWith(answer).isEmpty());
        EXPECT_EQ(last.status, ReportOutcome::NotRun);
        EXPECT_EQ(inst.dialogs.last(),
                  QStringLiteral("Digite o número de uma das partes, de 1 a 2."));
    }
}

} // namespace
} // namespace votrana::test
