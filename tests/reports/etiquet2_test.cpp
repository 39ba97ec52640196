// The reports screen: its controls as they load, the lists it offers and what its buttons do.
#include "etiquet2.h"
#include "picturebutton.h"
#include "previewwatch.h"
#include "reportscreen.h"
#include "reportstesting.h"
#include "reporttemplates.h"
#include "sheetreader.h"
#include "textfile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace votrana::test {
namespace {

// The fixture that opens the reports screen on the shared services, selection and look, and reads
// and writes files for the tests.
class Etiquet2Test : public ReportsTest {
  protected:
    std::unique_ptr<Etiquet2> open() {
        return std::make_unique<Etiquet2>(s->services, s->selection, s->look);
    }
    // A missing file reads as the marker bytes instead of as empty, so a missing file and an empty
    // one compare differently.
    static QByteArray contents(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
    }
    // Truncate replaces any earlier content. Because this is a void helper, a failed ASSERT ends
    // only the helper, not the calling test.
    void writeFile(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// A template broken by hand: the screen names its file and line, and on OK puts back the shipped
// one, keeping the broken file aside, and prints at once.
struct BrokenTemplate {
    int output; // Picture7 index
    const char *file;
    // A QByteArray rather than a C string, so the contents can hold zero bytes.
    QByteArray text;
    const char *error; // as the question shows it
};

// Lets gtest name each case by its file and expected error instead of dumping the struct's bytes.
void PrintTo(const BrokenTemplate &c, std::ostream *os) {
    *os << c.file << ": " << c.error;
}

class Etiquet2BrokenTemplate : public Etiquet2Test,
                               public ::testing::WithParamInterface<BrokenTemplate> {};

TEST_P(Etiquet2BrokenTemplate, NamesTheLineAndPutsBackTheShippedOne) {
    const BrokenTemplate c = GetParam();
    AddVoters(*s, {VoterRow("1", "Ana", {{VoterField::Endereco, "Rua A"}})});
    // The broken text overwrites the installed template before the screen opens.
    const QString path = inst.data(QString::fromLatin1(c.file));
    writeFile(path, c.text);
    // The expected aside name: the file name with a stamp inserted before .rpt.
    const QString aside = QString::fromLatin1(c.file).replace(
        QStringLiteral(".rpt"), QStringLiteral("-erro-20261213-103000.rpt"));
    auto w = open();
    PreviewWatch watch;

    // Cancel leaves everything as it was and prints nothing.
    w->Picture7[std::size_t(c.output)]->click();
    // The question must be the only dialog shown, and the message of any extra dialog is printed
    // if it is not.
    ASSERT_EQ(inst.dialogs.shown.size(), 1u) << inst.dialogs.texts().join('|').toStdString();
    const Shown asked = inst.dialogs.shown.front();
    EXPECT_EQ(asked.kind, Shown::OkCancel);
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8(c.error))) << asked.text.toStdString();
    // The question shows the full path in native separators and names the file the broken copy
    // will be kept under.
    EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(asked.text.contains(aside));
    // After Cancel, the broken file is untouched, no aside copy exists and no preview opened.
    EXPECT_EQ(contents(path), c.text);
    EXPECT_FALSE(QFile::exists(inst.data(aside)));
    EXPECT_EQ(watch.previews, 0);

    // OK: the shipped template is back, the broken one kept aside, and the printout shows.
    inst.dialogs.clear();
    inst.dialogs.answerOk(true);
    w->Picture7[std::size_t(c.output)]->click();
    // Still a single dialog: OK leads straight to printing, with no further message.
    EXPECT_EQ(inst.dialogs.shown.size(), 1u) << inst.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(QString::fromUtf8(contents(path)),
              ShippedReportTemplate(QString::fromLatin1(c.file)));
    EXPECT_EQ(contents(inst.data(aside)), c.text);
    EXPECT_EQ(watch.previews, 1);

    // A second broken copy on the same second is kept under a name of its own.
    writeFile(path, c.text);
    inst.dialogs.answerOk(true);
    w->Picture7[std::size_t(c.output)]->click();
    // The aside name is already taken by the first copy, so the second one gets "-2" before .rpt.
    EXPECT_EQ(contents(inst.data(
                  QString(aside).replace(QStringLiteral(".rpt"), QStringLiteral("-2.rpt")))),
              c.text);
    EXPECT_EQ(watch.previews, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Etiquet2BrokenTemplate,
    ::testing::Values(
        BrokenTemplate{0, "malad.rpt", "page letter\r\nband detail height 25.4\r\n  field 0 0 6",
                       "malad.rpt, linha 3: faltam valores; o formato é: field X Y LARGURA "
                       "ALTURA campo"},
        BrokenTemplate{1, "relres.rpt", QByteArray("PK\x03\x04\x00\x00\xff\xfe garbage", 16),
                       "relres.rpt, linha 1: comando desconhecido"},
        BrokenTemplate{2, "reltot.rpt", "margins top nan\nband detail height 5\nend\n",
                       "reltot.rpt, linha 1: esperava um número em vez de 'nan'"}));

// The PDF path points into a folder that does not exist, so saving fails after the preview has
// opened.
TEST_F(Etiquet2Test, AnUnwritablePdfDestinationSaysSo) {
    AddVoters(*s, {VoterRow("1", "Ana", {{VoterField::Endereco, "Rua A"}})});
    const QString pdf = inst.dir.filePath(QStringLiteral("sem-pasta/etiquetas.pdf"));
    auto w = open();
    PreviewWatch watch;
    // The preview watcher is told to save its PDF to this path, standing in for the file choice.
    watch.savePdfAs(pdf);
    w->Picture7[0]->click();
    EXPECT_EQ(watch.previews, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    // The file dialog may hand back the path of a folder that is not there in its own spelling.
    ASSERT_EQ(inst.dialogs.shown.size(), 1u) << inst.dialogs.texts().join('|').toStdString();
    // Only the start and end of the message are checked, because the middle may spell the path
    // differently.
    EXPECT_TRUE(
        inst.dialogs.last().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
    EXPECT_TRUE(inst.dialogs.last().endsWith(QStringLiteral("sem-pasta/etiquetas.pdf.")));
}

TEST_F(Etiquet2Test, LoadsItsControls) {
    // A selection file with two CRLF lines gives the count of 2 in the caption.
    ASSERT_TRUE(WriteTextFile(inst.data("pesquisa.txt"), "A\r\nB\r\n"));
    // The zone setting is split on CRLF. The blank middle line is kept as an empty entry, while
    // the trailing whitespace-only line is dropped, giving the three entries checked below.
    s->settings.write(SettingField::Zona, QStringLiteral("01 - CENTRO\r\n\r\nVILA NOVA\r\n  "));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("   Relatórios e Mala Direta"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("2  Fichas Selecionadas Anteriormente."));
    EXPECT_EQ(w->Combo4->count(), 22);
    EXPECT_EQ(w->Combo4->currentText(), QStringLiteral("Nome"));
    EXPECT_EQ(w->Combo3->count(), 4);
    QStringList bairros;
    for (int i = 0; i < w->Combo2->count(); ++i)
        bairros << w->Combo2->itemText(i);
    EXPECT_EQ(bairros, (QStringList{"01 - CENTRO", "", "VILA NOVA"}));
    EXPECT_TRUE(w->Check1->isChecked());
    // These are the defaults on opening: Check1 ticked, the fourth Option2 chosen and Text20
    // hidden.
    EXPECT_TRUE(w->Option2[3]->isChecked());
    EXPECT_TRUE(w->Text20->isHidden());
    // Every output button needs an accessible name, since the buttons are pictures and carry no
    // text.
    for (auto *b : w->Picture7)
        EXPECT_FALSE(b->accessibleName().isEmpty());
}

// A large count still shows the whole caption, and the option's accessible name carries it.
TEST_F(Etiquet2Test, SelectionCountCaptionIsWholeAndNamesTheCount) {
    // 45000 one-line records give a five-digit count, long enough to test wrapping.
    QString lines;
    for (int i = 0; i < 45000; ++i)
        lines += QStringLiteral("1\r\n");
    ASSERT_TRUE(WriteTextFile(inst.data("pesquisa.txt"), lines));
    auto w = open();
    w->show();
    QApplication::processEvents();
    // The caption puts two spaces after the number, while the accessible name uses one.
    const QString caption = QStringLiteral("45000  Fichas Selecionadas Anteriormente.");
    EXPECT_EQ(w->Label5->text(), caption);
    EXPECT_EQ(w->Check4->accessibleName(),
              QStringLiteral("45000 Fichas Selecionadas Anteriormente."));
    QLabel *l = w->Label5;
    const QRect room = l->contentsRect();
    // The caption is measured with word wrap inside the label's contents rect; if it needs more
    // width or height than the label has, part of it would be cut off.
    const QRect needed =
        l->fontMetrics().boundingRect(room, int(l->alignment()) | Qt::TextWordWrap, caption);
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height());
    // The caption stays on the screen and clear of the option below it.
    EXPECT_LE(l->geometry().right(), w->width());
    EXPECT_LE(l->geometry().bottom(), w->Check2->geometry().top());
}

TEST_F(Etiquet2Test, LeaderListCountsEachLeader) {
    using namespace VoterField;
    // The fourth voter's leader is only spaces, so it is left out of the list; "Zeca" appears
    // twice.
    AddVoters(*s, {VoterRow("1", "A", {{NomeLid, "Zeca"}}), VoterRow("2", "B", {{NomeLid, "Ana"}}),
                   VoterRow("3", "C", {{NomeLid, "Zeca"}}), VoterRow("4", "D", {{NomeLid, "  "}})});
    auto w = open();
    w->Combo1->setEditText("Ze");
    w->show();
    // Focus starts on another control, so the FocusIn sent below counts as a fresh visit to the
    // list.
    w->Text2[2]->setFocus();
    w->activateWindow();
    QApplication::processEvents();
    // Each visit to the list counts afresh.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // Entering the list rebuilds it: the leaders in name order, each padded to 55 characters and
    // followed by its count.
    QApplication::sendEvent(w->Combo1, &in);
    ASSERT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->itemText(0), QStringLiteral("Ana").leftJustified(55) + " 1");
    EXPECT_EQ(w->Combo1->itemText(1), QStringLiteral("Zeca").leftJustified(55) + " 2");
    // Rebuilding the list keeps the text the user had typed.
    EXPECT_EQ(w->Combo1->currentText(), "Ze");
    w->Combo1->setEditText(w->Combo1->itemText(1));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Leaving the list strips the padding and count from a chosen entry, leaving just the leader's
    // name.
    QApplication::sendEvent(w->Combo1, &out);
    EXPECT_EQ(w->Combo1->currentText(), "Zeca");
}

// Under a real desktop (X server, window manager, xdotool's mouse) one click on a list's arrow
// opens it and leaves it open. Run by tests/desktop.sh; skipped elsewhere.
TEST_F(Etiquet2Test, RealClickOnTheArrowOpensTheLists) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X desktop with xdotool";
    using namespace VoterField;
    AddVoters(*s, {VoterRow("1", "A", {{NomeLid, "JOAO LIDER"}})});
    s->settings.write(SettingField::Zona, QStringLiteral("CENTRO\r\nVILA NOVA"));
    auto w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Focus moves away before each click so every list starts closed. The arrow's rect comes from
    // the style, and xdotool clicks at its centre in screen coordinates.
    for (QComboBox *c : {w->Combo1, w->Combo2, w->Combo3, w->Combo4}) {
        w->Text2[2]->setFocus();
        QTest::qWait(300);
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect arrow =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
        const QPoint at = c->mapToGlobal(arrow.center());
        ASSERT_TRUE(
            QProcess::startDetached("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                                QString::number(at.y()), "click", "1"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->view()->isVisible(); }, 3000))
            << c->accessibleName().toStdString();
        // Waiting past the double-click interval checks that the list does not close again soon
        // after the click.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        EXPECT_TRUE(c->view()->isVisible()) << c->accessibleName().toStdString();
        c->hidePopup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c->view()->isVisible(); }));
    }
}

TEST(ReportCompletions, SexAndMaritalStatus) {
    // The input is trimmed and matched as a prefix. Anything unmatched comes back upper-cased, so
    // "x" gives "X".
    EXPECT_EQ(SexCompletion(" masc"), "Masculino");
    EXPECT_EQ(SexCompletion("f"), "Feminino");
    EXPECT_EQ(SexCompletion("x"), "X");
    EXPECT_EQ(MaritalCompletion("c"), "Casado(a)");
    EXPECT_EQ(MaritalCompletion("d"), "Divorciado(a)");
    EXPECT_EQ(MaritalCompletion("q"), "Q");
}

TEST_F(Etiquet2Test, SelectionHelpWhenNoConsultWasMade) {
    auto w = open();
    // Enabling the label here, with no selection made, should bring up the help message when the
    // option is clicked.
    w->Label5->setEnabled(true);
    w->Check4->click();
    EXPECT_TRUE(w->Check4->isChecked());
    EXPECT_EQ(inst.dialogs.last(), SelectionHelpMessage());
    inst.dialogs.clear();
    // Once the selection holds a record, ticking the option shows no dialog.
    s->selection.replace({QStringLiteral("1")}, {QStringLiteral("ANA | X")});
    w->Check4->click();
    EXPECT_TRUE(inst.dialogs.shown.empty());
}

TEST_F(Etiquet2Test, AnOutputThatFindsNobodySaysSo) {
    using namespace VoterField;
    AddVoters(*s, {VoterRow("1", "Ana", {{Sexo, "Masculino"}})});
    auto w = open();
    w->Text2[0]->setText("F");
    // Only the first date is filled in; the check below shows the empty second date takes its
    // value.
    w->Text7[0]->setText("01/01/2026");
    w->Picture7[1]->click();
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Nenhuma ficha foi localizada !!!"));
    EXPECT_EQ(w->Text7[1]->text(), QStringLiteral("01/01/2026"));
    EXPECT_FALSE(w->Text20->isHidden());
    // Text20 appears and shows how many voters were examined, here the single voter the filter
    // turned away.
    EXPECT_EQ(w->Text20->text(), "1");
    // A zone the store tests itself still counts every voter as examined.
    w->Text2[0]->clear();
    w->Text2[4]->setText("zzz");
    w->Picture7[1]->click();
    EXPECT_EQ(w->Text20->text(), "1");
}

TEST_F(Etiquet2Test, AMissingTemplateSaysSomethingWentWrong) {
    using namespace VoterField;
    AddVoters(*s, {VoterRow("1", "Ana", {{Endereco, "Rua A"}})});
    // With the template deleted, the output cannot print and ends with the generic error message.
    ASSERT_TRUE(QFile::remove(inst.data("malad.rpt")));
    auto w = open();
    w->Picture7[0]->click();
    EXPECT_EQ(inst.dialogs.last(), SomethingWrongMessage());
    // The rows stay in the working table until the next pass empties it.
    EXPECT_EQ(printerRows().size(), 1u);
}

} // namespace
} // namespace votrana::test

namespace votrana::test {
namespace {

TEST_F(Etiquet2Test, ExportWritesExactlyTheVotersTheFiltersSelect) {
    using namespace VoterField;
    AddVoters(*s, {VoterRow("1", "ANA", {{Sexo, "Feminino"}, {Fones, "(11) 98765-4321"}}),
                   VoterRow("2", "BETO", {{Sexo, "Masculino"}}),
                   VoterRow("3", "CARLA", {{Sexo, "Feminino"}})});
    auto w = open();
    QTemporaryDir dir;
    const QString path = dir.filePath("fichas.xlsx");
    // The hook replaces the file dialog: the test returns a fixed path, and an empty string below
    // stands for a cancelled choice.
    w->chooseExportFile = [&] { return path; };
    w->Text2[0]->setText("F");
    w->exportButton->click();
    EXPECT_EQ(inst.dialogs.last(),
              QStringLiteral("Exportação concluída: 2 fichas gravadas em\r\n") +
                  QDir::toNativeSeparators(path));
    QString error;
    auto sheet = OpenSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    SheetRow row;
    QStringList names;
    // The first row is the header; column index 2 holds the name in the header and in each voter
    // row after it.
    ASSERT_TRUE(sheet->next(row));
    EXPECT_EQ(row.texts().value(2), QStringLiteral("Nome"));
    while (sheet->next(row))
        names << row.texts().value(2);
    EXPECT_EQ(names, (QStringList{"ANA", "CARLA"}));

    // A selection that finds nobody writes no file; a cancelled choice does nothing.
    QFile::remove(path);
    // No voter has a sex starting with "X", so the filter matches nobody.
    w->Text2[0]->setText("X");
    w->exportButton->click();
    EXPECT_EQ(inst.dialogs.last(), QStringLiteral("Nenhuma ficha foi localizada !!!"));
    EXPECT_FALSE(QFile::exists(path));
    inst.dialogs.clear();
    w->chooseExportFile = [] { return QString(); };
    w->exportButton->click();
    EXPECT_TRUE(inst.dialogs.shown.empty());
    // A cancelled export leaves the button enabled, ready for another try.
    EXPECT_TRUE(w->exportButton->isEnabled());
}

} // namespace
} // namespace votrana::test
