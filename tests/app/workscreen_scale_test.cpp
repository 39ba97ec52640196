// Working screens drawn for 1024×768 are shown larger on larger desktops as one piece: places,
// sizes, letters and pictures by one factor, also for what a screen builds or restyles later.
#include "picturebutton.h"
#include "workscreen.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace votrana::test {
namespace {

struct DesktopCase {
    int width, height;
    double factor;
};

TEST(ScreenScale, TheSmallerRatioAndNeverBelowOne) {
    const DesktopCase cases[] = {{1024, 768, 1},
                                 {1024, 738, 1},
                                 {800, 600, 1},
                                 {1366, 768, 1},
                                 {1366, 728, 1},
                                 {1920, 1080, 1080 / 768.0},
                                 {1920, 1040, 1040 / 768.0},
                                 {2560, 1440, 1.875},
                                 {3840, 1080, 1080 / 768.0}};
    for (const DesktopCase &c : cases)
        EXPECT_DOUBLE_EQ(ScreenScaleFor(QSize(c.width, c.height)), c.factor)
            << c.width << "x" << c.height;
}

// A screen as the real ones are built: fixed size, controls placed by hand, some with letter
// sizes of their own, a panel with controls inside, a text box, a row placed by a layout.
class Drawn : public WorkScreen {
  public:
    explicit Drawn(const Look &look, QWidget *parent = nullptr)
        : WorkScreen(look, QStringLiteral("Teste"), parent) {
        setFixedSize(1020, 680);
        sized = place(new QLabel(QStringLiteral("Nome"), this), QRect(10, 20, 100, 30));
        QFont f = sized->font();
        f.setPointSize(12);
        sized->setFont(f);
        bold = place(new QLabel(QStringLiteral("Bairro"), this), QRect(10, 60, 100, 30));
        QFont b = bold->font();
        b.setBold(true);
        bold->setFont(b);
        sheet = place(new QLabel(QStringLiteral("Zona"), this), QRect(10, 100, 100, 30));
        sheet->setStyleSheet(QStringLiteral("color: white; font-size: 10pt;"));
        button = new PictureButton(QStringLiteral("Incluir"), this);
        place(button, QRect(200, 20, 120, 80));
        QFont cf = button->captionFont();
        cf.setPointSize(11);
        button->setCaptionFont(cf);
        QPixmap pm(40, 40);
        pm.fill(Qt::red);
        button->setPicture(pm);
        plain = place(new PictureButton(QStringLiteral("CEP pela rua ?"), this),
                      QRect(200, 120, 120, 26));
        panel = place(new QFrame(this), QRect(400, 200, 300, 200));
        inner = place(new QLabel(QStringLiteral("dentro"), panel), QRect(10, 10, 80, 20));
        notes = place(new QTextEdit(this), QRect(10, 300, 300, 200));
        grid = place(new QTableWidget(3, 2, this), QRect(400, 450, 300, 150));
        grid->setColumnWidth(0, 120);
        grid->verticalHeader()->setDefaultSectionSize(22);
        row = place(new QWidget(this), QRect(700, 20, 300, 40));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        laidOut = new QLabel(QStringLiteral("na fila"), row);
        layout->addWidget(laidOut);
    }
    template <class W> W *place(W *w, const QRect &r) {
        w->setGeometry(r);
        return w;
    }
    QLabel *sized, *bold, *sheet, *inner, *laidOut;
    PictureButton *button, *plain;
    QFrame *panel;
    QTextEdit *notes;
    QTableWidget *grid;
    QWidget *row;
};

double PointSize(QWidget *w) {
    w->ensurePolished();
    return QFontInfo(w->font()).pointSizeF();
}

TEST(ScaleAsOnePiece, PlacesSizesLettersAndPicturesByOneFactor) {
    Look look;
    Drawn w(look);
    const double base = PointSize(w.bold);
    const double f = 1.875; // 2560×1440
    ScaleAsOnePiece(&w, f);
    EXPECT_EQ(WindowScale(&w), f);
    EXPECT_EQ(WindowScale(w.inner), f);
    EXPECT_EQ(w.size(), QSize(1913, 1275));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()); // still fixed
    EXPECT_EQ(w.sized->geometry(), QRect(19, 38, 187, 56));
    EXPECT_EQ(w.button->geometry(), QRect(375, 38, 225, 150));
    EXPECT_EQ(w.panel->geometry(), QRect(750, 375, 563, 375));
    EXPECT_EQ(w.inner->geometry(), QRect(19, 19, 150, 37)); // inside its panel
    EXPECT_EQ(w.notes->geometry(), QRect(19, 563, 562, 375));
    EXPECT_EQ(w.row->geometry(), QRect(1313, 38, 562, 75));

    EXPECT_NEAR(PointSize(w.sized), 12 * f, 0.5);
    EXPECT_NEAR(PointSize(w.bold), base * f, 0.5);
    EXPECT_NEAR(PointSize(w.inner), base * f, 0.5);
    EXPECT_NEAR(PointSize(w.laidOut), base * f, 0.5);
    EXPECT_NEAR(PointSize(w.sheet), 10 * f, 0.5);
    EXPECT_NEAR(w.button->captionFont().pointSizeF(), 11 * f, 0.01);
    EXPECT_EQ(w.button->picture().size(), QSize(75, 75));
    EXPECT_EQ(w.grid->columnWidth(0), 225);
    EXPECT_EQ(w.grid->verticalHeader()->defaultSectionSize(), 41);

    // The parts of the text box follow the box once, not twice.
    w.show();
    QApplication::processEvents();
    EXPECT_LE(w.notes->viewport()->width(), w.notes->width());
    EXPECT_GT(w.notes->viewport()->width(), w.notes->width() - 40);

    // A panel built while the screen runs, and a style sheet set again, keep the factor.
    auto *later = new QLabel(QStringLiteral("depois"), &w);
    later->setGeometry(100, 600, 200, 30);
    QFont lf = later->font();
    lf.setPointSize(12);
    later->setFont(lf);
    later->show();
    EXPECT_EQ(later->geometry(), QRect(188, 1125, 375, 56));
    EXPECT_NEAR(PointSize(later), 12 * f, 0.5);
    w.sheet->setStyleSheet(QStringLiteral("color: red; font-size: 10pt;"));
    EXPECT_NEAR(PointSize(w.sheet), 10 * f, 0.5);
    // Scaling twice changes nothing.
    ScaleAsOnePiece(&w, f);
    EXPECT_EQ(w.size(), QSize(1913, 1275));
}

// The main window is scaled before it opens a screen; the screen takes the program's letters, not
// the window's, and so is scaled once.
TEST(ScaleAsOnePiece, AScreenOpenedByAScaledWindowScalesOnce) {
    Look look;
    QWidget main;
    main.setFixedSize(1020, 680);
    const double f = 1080 / 768.0;
    ScaleAsOnePiece(&main, f);
    const double base = QApplication::font().pointSizeF();
    main.show();
    Drawn w(look, &main);
    w.setWindowFlag(Qt::Window, true);
    ScaleAsOnePiece(&w, f);
    w.show(); // the main window's watch leaves a window of its own alone
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1434, 956));
    EXPECT_EQ(w.sized->geometry(), QRect(14, 28, 141, 42));
    EXPECT_NEAR(w.plain->captionFont().pointSizeF(), base * f, 0.01);
    EXPECT_NEAR(PointSize(w.bold), base * f, 0.5);
    EXPECT_NEAR(PointSize(w.sized), 12 * f, 0.5);
}

TEST(ScaleAsOnePiece, OneLeavesTheScreenAsDrawn) {
    Look look;
    Drawn w(look);
    const double base = PointSize(w.bold);
    ScaleAsOnePiece(&w, ScreenScaleFor(QSize(1024, 768)));
    EXPECT_EQ(w.size(), QSize(1020, 680));
    EXPECT_EQ(w.sized->geometry(), QRect(10, 20, 100, 30));
    EXPECT_NEAR(PointSize(w.bold), base, 0.01);
    EXPECT_EQ(Scaled(&w, QPoint(63, 740) / 15), QPoint(4, 49));
}

} // namespace
} // namespace votrana::test
