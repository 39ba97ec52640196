#pragma once
// The base of every working screen: the run's background picture painted under the controls,
// placement at the working-screen position, and caption labels that act like their button.

#include "look.h"
#include "twips.h"

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace votrana {

// Where working screens stand, in twips from the top left of the desktop.
constexpr int kWorkTopTwips = 740;
constexpr int kWorkLeftTwips = 63;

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
    const Look &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

    // A caption beside a picture button: a click on it presses the button, as users expect.
    QLabel *captionFor(QAbstractButton *button, const QString &text, const QRect &geometry);

private:
    const Look &m_look;
    QPixmap m_background;
};

} // namespace votrana
