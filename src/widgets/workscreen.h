#pragma once
// The base of every working screen: the run's background picture painted under the controls,
// placement at the working-screen position, and caption labels that act like their button.

#include "helppointer.h"
#include "look.h"
#include "twips.h"

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace votrana {

// Where working screens stand, in twips from the top left of the desktop.
constexpr int kWorkTopTwips = 740;
constexpr int kWorkLeftTwips = 63;

// The desktop the screens were drawn for, in pixels.
constexpr QSize kDesignDesktop(1024, 768);

// How much larger than drawn the screens are shown on a desktop with this free area: the smaller
// of the two ratios, so that proportions hold, and never below 1, so that a 1024×768 desktop shows
// them as drawn.
double ScreenScaleFor(const QSize &available);
// The factor for the screen the widget stands on.
double ScreenScale(const QWidget *w);

// Scales a window laid out in drawn pixels as one piece, once: its size, the place and size of
// every child that no layout places, every font and style-sheet letter size, and the pictures of
// picture buttons. Children built later are scaled when first shown, and style sheets set again
// as the screen runs keep the factor.
void ScaleAsOnePiece(QWidget *window, double factor);
// The factor the widget's window was scaled by; 1 when it was not.
double WindowScale(const QWidget *w);
// A drawn place, box or length on the widget's window, for code that moves controls as it runs.
int Scaled(const QWidget *w, int drawn);
QPoint Scaled(const QWidget *w, const QPoint &drawn);
QRect Scaled(const QWidget *w, const QRect &drawn);

// A font whose characters all have one width, for lists that pad names into columns. The
// desktop's monospace choice is taken when it really is fixed-pitch.
QFont FixedPitchFont();

// The list's popup made at least as wide as its widest entry, which it shows whole instead of
// eliding it; called after the entries change.
void FitPopupToEntries(QComboBox *list);

// A light panel over the background picture with dark text on it, for panels that open over a
// working screen.
void MakeLightPanel(QWidget *panel);

// The hidden box that takes a password at a protected action: borderless, what is typed
// unreadable, hidden until shown empty with the focus.
QLineEdit *MakeHiddenPasswordBox(QWidget *parent, const QRect &geometry);
void ShowHiddenPasswordBox(QLineEdit *box);

class WorkScreen : public QWidget {
    Q_OBJECT
  public:
    WorkScreen(const Look &look, const QString &title, QWidget *parent = nullptr);

    // Moves the screen to the working-screen position.
    void placeAtWorkPosition();
    // The factor the screen was scaled by at its first showing, to fit the desktop.
    double scale() const { return WindowScale(this); }
    const Look &look() const { return m_look; }
    // Stores what was typed on the screen and would be lost if the program ended now; the
    // program calls it on every open screen before it ends. False when it could not be stored
    // (the screen has told the user why).
    virtual bool saveUnsaved() { return true; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // A caption beside a picture button: a click on it presses the button, as users expect.
    QLabel *captionFor(QAbstractButton *button, const QString &text, const QRect &geometry);
    // The pointer of the screen's guided tour, made hidden at the first call.
    HelpPointer *helpPointer(const HostRoot &root, const PointerLook &look = {});

  private:
    const Look &m_look;
    QPixmap m_background;
    HelpPointer *m_helpPointer = nullptr;
    bool m_fitted = false; // scaled to the desktop at the first showing
};

} // namespace votrana
