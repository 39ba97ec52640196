// The help pointer of the guided tours: its frames read once, its glide to a target and the
// balloon shown when it gets there.
#include "fakes.h"
#include "helppointer.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace votrana::test {
namespace {

class HelpPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen.resize(600, 400);
        shape.hide();
        text.hide();
        pointer.setBalloon(&shape, &text);
        pointer.move(10, 10);
        screen.show();
    }
    std::function<void()> countArrival() {
        return [this] { ++arrivals; };
    }

    TempInstall inst; // lays out the four frames
    QWidget screen;
    QFrame shape{&screen};
    QLabel text{&screen};
    HelpPointer pointer{inst.root(), PointerLook{}, &screen};
    int arrivals = 0;
};

TEST_F(HelpPointerTest, ReadsItsFramesOnceAndRunsThemToAndFro) {
    // Gone from disk once the pointer is made: every frame still shows.
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(QFile::remove(inst.data(QStringLiteral("seta%1.bmp").arg(i))));
    QList<int> frames{pointer.frame()};
    QList<QImage> pictures{pointer.picture().toImage()};
    for (int i = 0; i < 7; ++i) {
        pointer.nextFrame();
        frames << pointer.frame();
        pictures << pointer.picture().toImage();
        EXPECT_FALSE(pictures.back().isNull()) << "frame " << pointer.frame();
    }
    EXPECT_EQ(frames, QList<int>({1, 2, 3, 4, 3, 2, 1, 2}));
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[1], pictures[5]);
    // A pointer made now has nothing to read.
    const HelpPointer late(inst.root(), PointerLook{}, &screen);
    EXPECT_TRUE(late.picture().isNull());
}

TEST_F(HelpPointerTest, WhiteAroundTheArrowIsSeeThroughOnlyWhenAsked) {
    EXPECT_TRUE(pointer.picture().mask().isNull());
    const HelpPointer clear(inst.root(), PointerLook{true, false}, &screen);
    EXPECT_FALSE(clear.picture().mask().isNull());
}

TEST_F(HelpPointerTest, GlidesAlongTheLineToItsTargetAndShowsTheBalloonThere) {
    pointer.glideTo(QPoint(310, 210), 2000, [this] {
        ++arrivals;
        text.setText(QStringLiteral("Passo 3"));
        pointer.showBalloon(QPoint(300, 250), QPoint(308, 253));
    });
    EXPECT_TRUE(pointer.gliding());
    // On its way, the window answering: somewhere on the line, no balloon yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.pos() != QPoint(10, 10); }, 1500));
    const QPoint on = pointer.pos();
    EXPECT_GT(on.x(), 10);
    EXPECT_LT(on.x(), 310);
    EXPECT_NEAR(on.y() - 10, (on.x() - 10) * 2.0 / 3.0, 1.0);
    EXPECT_FALSE(shape.isVisible());
    EXPECT_EQ(arrivals, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pointer.gliding(); }, 5000));
    EXPECT_EQ(pointer.pos(), QPoint(310, 210));
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(shape.isVisible());
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(shape.pos(), QPoint(300, 250));
    EXPECT_EQ(text.pos(), QPoint(308, 253));
    EXPECT_EQ(text.text(), QStringLiteral("Passo 3"));
    // Over its balloon.
    EXPECT_EQ(screen.children().constLast(), &pointer);

    pointer.hideBalloon();
    EXPECT_FALSE(shape.isVisible());
    EXPECT_FALSE(text.isVisible());
}

TEST_F(HelpPointerTest, AGlideEndedEarlyStandsOnItsTargetWithOrWithoutItsArrival) {
    const int hour = 3600 * 1000;
    pointer.glideTo(QPoint(100, 100), hour, countArrival());
    pointer.finishGlide(false);
    EXPECT_FALSE(pointer.gliding());
    EXPECT_EQ(pointer.pos(), QPoint(100, 100));
    EXPECT_EQ(arrivals, 0);

    pointer.glideTo(QPoint(200, 50), hour, countArrival());
    pointer.finishGlide();
    EXPECT_EQ(pointer.pos(), QPoint(200, 50));
    EXPECT_EQ(arrivals, 1);
    pointer.finishGlide(); // nothing running: nothing more
    EXPECT_EQ(arrivals, 1);

    // Stopped: it stays where it stands and never arrives.
    pointer.glideTo(QPoint(500, 300), hour, countArrival());
    pointer.stopGlide();
    EXPECT_FALSE(pointer.gliding());
    EXPECT_EQ(pointer.pos(), QPoint(200, 50));
    pointer.finishGlide();
    EXPECT_EQ(arrivals, 1);

    // No time: there at once.
    pointer.glideTo(QPoint(40, 30), 0, countArrival());
    EXPECT_FALSE(pointer.gliding());
    EXPECT_EQ(pointer.pos(), QPoint(40, 30));
    EXPECT_EQ(arrivals, 2);
}

} // namespace
} // namespace votrana::test
