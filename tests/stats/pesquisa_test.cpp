// The statistics window driven as a person does: boxes ticked, buttons clicked, the chart type
// picked from its list.
#include "bars3d.h"
#include "pesquisa.h"
#include "picturebutton.h"
#include "previewwatch.h"
#include "statschartview.h"
#include "statsprint.h"
#include "statstesting.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace votrana::test {
namespace {

class PesquisaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        w = std::make_unique<Pesquisa>(s->services, s->look);
        w->show();
        inst.dialogs.clear();
    }
    // A click where a person clicks a box: on its square.
    static void click(QAbstractButton *b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    void tick(int box) {
        click(w->Check1[std::size_t(box)]);
        EXPECT_TRUE(QTest::qWaitFor([this] { return w->pendingBox() == 0; }));
    }
    void pickChart(int index) {
        w->Combo1->setCurrentIndex(index);
        emit w->Combo1->activated(index);
    }
    // Three neighbourhoods met in name order: VILA (ANA), CENTRO (BIA, DUDA), JARDIM (CAIO).
    void addNeighbourhoods() {
        AddVoters(*s, {{{VoterField::Nome, QStringLiteral("CAIO")},
                        {VoterField::Bairro, QStringLiteral("JARDIM")}},
                       {{VoterField::Nome, QStringLiteral("DUDA")},
                        {VoterField::Bairro, QStringLiteral("CENTRO")}},
                       {{VoterField::Nome, QStringLiteral("ANA")},
                        {VoterField::Bairro, QStringLiteral("VILA")}},
                       {{VoterField::Nome, QStringLiteral("BIA")},
                        {VoterField::Bairro, QStringLiteral("CENTRO")}}});
    }
    QList<int> tickedBoxes() const {
        QList<int> boxes;
        for (int b = 1; b <= 11; ++b)
            if (w->Check1[std::size_t(b)]->isChecked())
                boxes << b;
        return boxes;
    }

    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<Pesquisa> w;
};

TEST_F(PesquisaTest, EveryControlIsNamedAndPictureButtonsAreButtons) {
    for (int b = 1; b <= 11; ++b)
        EXPECT_EQ(w->Check1[std::size_t(b)]->accessibleName(),
                  w->Check1[std::size_t(b)]->text().trimmed());
    EXPECT_EQ(w->Check1[4]->accessibleName(), QStringLiteral("Por Bairro"));
    for (QRadioButton *o : w->Option2)
        EXPECT_EQ(o->accessibleName(), o->text().trimmed());
    EXPECT_TRUE(w->Option2[kVoteAll]->isChecked());
    EXPECT_EQ(w->Check5->accessibleName(), QStringLiteral("Com Legendas"));
    EXPECT_TRUE(w->Check5->isChecked());
    EXPECT_EQ(w->Combo1->accessibleName(), QString::fromUtf8("Tipo de Gráfico"));
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral(" 1  Coluna"));
    EXPECT_FALSE(w->Text2_3->accessibleName().isEmpty());
    EXPECT_TRUE(w->Text2_3->isReadOnly());
    const QFontMetrics fm(w->Text2_3->font());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiii")),
              fm.horizontalAdvance(QStringLiteral("MMMM")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Estatistica e Levantamentos do Sistema"));
    const QStringList captions = {QStringLiteral("Consultar"), QString::fromUtf8("Gráfico"),
                                  QStringLiteral("Imprimir"), QStringLiteral("Saida")};
    const QList<PictureButton *> buttons = {w->Picture5, w->Picture4, w->Picture6, w->Picture7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->accessibleName(), captions[i]);
        EXPECT_EQ(buttons[i]->focusPolicy(), Qt::StrongFocus);
    }
    for (QWidget *child : w->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QComboBox *>(child)) {
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
    }
}

TEST_F(PesquisaTest, OneCriterionAfterTheTimerFires) {
    click(w->Check1[4]);
    click(w->Check1[7]);
    EXPECT_EQ(tickedBoxes(), QList<int>({4, 7})); // until the one-shot timer runs
    EXPECT_EQ(w->pendingBox(), 7);
    EXPECT_TRUE(QTest::qWaitFor([this] { return w->pendingBox() == 0; }));
    EXPECT_EQ(tickedBoxes(), QList<int>({7}));
    // Unticking the only box ticks it again.
    tick(7);
    EXPECT_EQ(tickedBoxes(), QList<int>({7}));
    tick(3);
    EXPECT_EQ(tickedBoxes(), QList<int>({3}));
}

// A screen reader's "toggle" action ticks a box without a click: it is still the one criterion.
TEST_F(PesquisaTest, ABoxTickedByTheAccessibleToggleIsTheOneCriterion) {
    tick(4);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w->Check1[9]);
    ASSERT_NE(iface, nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(w->pendingBox(), 9);
    EXPECT_TRUE(QTest::qWaitFor([this] { return w->pendingBox() == 0; }));
    EXPECT_EQ(tickedBoxes(), QList<int>({9}));
}

TEST_F(PesquisaTest, ConsultFillsTheBoxWithTheWorkedExample) {
    AddWorkedExample(*s);
    w->Text2_3->setPlainText(QStringLiteral("antes"));
    tick(7);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    QString expected = WorkedExampleText();
    expected.remove(u'\r');
    EXPECT_EQ(w->Text2_3->toPlainText().toStdString(), expected.toStdString());
    EXPECT_TRUE(inst.dialogs.texts().isEmpty());

    // Only the voter of the vote type is counted, over every record.
    click(w->Option2[kVoteUnknown]);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    EXPECT_TRUE(w->Text2_3->toPlainText().contains(
        QStringLiteral("    Masculino                                     - 1     33,33 %\n")));
}

TEST_F(PesquisaTest, NoCriterionSaysSoAndEmptiesTheBox) {
    w->Text2_3->setPlainText(QStringLiteral("antes"));
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    EXPECT_TRUE(w->Text2_3->toPlainText().isEmpty());
    EXPECT_EQ(inst.dialogs.texts(), QStringList(QString::fromUtf8(
                                        "selecione uma opção acima e depois clique no pesquisar")));
}

TEST_F(PesquisaTest, ChartTakesTypeFromTheListAndGroupsInCreationOrder) {
    addNeighbourhoods();
    tick(4);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    const QStringList created = {QStringLiteral("VILA"), QStringLiteral("CENTRO"),
                                 QStringLiteral("JARDIM")};

    QTest::mouseClick(w->Picture4, Qt::LeftButton);
    ASSERT_TRUE(w->chart->isVisible());
    EXPECT_EQ(w->chart->shownType(), kChartColumn);
    EXPECT_EQ(w->chart->groupNames(), created);
    EXPECT_EQ(w->chart->legendNames(), created);
    EXPECT_EQ(w->chart->values(), QList<qint64>({1, 2, 1}));

    // A pick in the list while the chart shows applies the type and hides it.
    pickChart(2);
    EXPECT_FALSE(w->chart->isVisible());
    EXPECT_EQ(w->chart->shownType(), kChartPie);
    QTest::mouseClick(w->Picture4, Qt::LeftButton);
    ASSERT_TRUE(w->chart->isVisible());
    EXPECT_EQ(w->chart->groupNames(), created);

    // The legend switch counts at the next click on "Gráfico".
    click(w->Check5);
    EXPECT_EQ(w->chart->legendNames(), created);
    pickChart(1);
    EXPECT_FALSE(w->chart->isVisible());
    QTest::mouseClick(w->Picture4, Qt::LeftButton);
    ASSERT_TRUE(w->chart->isVisible());
    EXPECT_EQ(w->chart->shownType(), kChartBars3d);
    EXPECT_TRUE(w->chart->legendNames().isEmpty());
    EXPECT_EQ(w->chart->groupNames(), created);
    // The value of a bar shows under the pointer.
    QApplication::processEvents();
    w->chart->bars3d()->repaint();
    const QRectF bar = w->chart->bars3d()->barRect(1);
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(w->chart->bars3d()->hoverText(bar.center()), QStringLiteral("CENTRO: 2"));
    EXPECT_FALSE(w->chart->picture().isNull());
}

TEST_F(PesquisaTest, NewConsultWaitsForTheNextClickOnTheChart) {
    addNeighbourhoods();
    tick(4);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    QTest::mouseClick(w->Picture4, Qt::LeftButton);
    tick(7);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    EXPECT_EQ(w->chart->groupNames().size(), 3);    // still the neighbourhoods
    QTest::mouseClick(w->Picture4, Qt::LeftButton); // hides
    QTest::mouseClick(w->Picture4, Qt::LeftButton); // shows the new groups
    EXPECT_EQ(w->chart->groupNames(), QStringList({QStringLiteral("__ Em branco __")}));
}

// A number that is none ("nan", "inf") in the printout's template is refused with its line; before,
// it passed every check and the preview held an empty page.
TEST_F(PesquisaTest, ATemplateNumberThatIsNoneIsRefusedWithItsLine) {
    AddWorkedExample(*s);
    tick(7);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    QFile file(inst.data(QStringLiteral("estat.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("page a4\nmargins top 12 bottom inf\nband detail height 4.2\n"
               "  field 0 0 186 4.2 t1\nend\n");
    file.close();
    PreviewWatch watch;
    inst.dialogs.clear();
    QTest::mouseClick(w->Picture6, Qt::LeftButton);
    EXPECT_EQ(watch.previews, 0);
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    EXPECT_TRUE(inst.dialogs.last().contains(
        QStringLiteral("estat.rpt, linha 2: esperava um número em vez de 'inf'")))
        << inst.dialogs.last().toStdString();
}

// A template file that is gone is told as a print that failed, as every printout tells it; the
// printout is not made from the shipped text in its place.
TEST_F(PesquisaTest, AMissingTemplateIsToldAsAFailedPrint) {
    AddWorkedExample(*s);
    tick(7);
    QTest::mouseClick(w->Picture5, Qt::LeftButton);
    ASSERT_TRUE(QFile::remove(inst.data(QStringLiteral("estat.rpt"))));
    PreviewWatch watch;
    inst.dialogs.clear();
    QTest::mouseClick(w->Picture6, Qt::LeftButton);
    EXPECT_EQ(watch.previews, 0);
    ASSERT_EQ(inst.dialogs.shown.size(), 1u) << inst.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(inst.dialogs.last(), StatsPrintFailedMessage());
}

} // namespace
} // namespace votrana::test
