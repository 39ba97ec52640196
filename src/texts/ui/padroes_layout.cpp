// Where the texts screen's controls stand: the shadowed heading, the options down the left, the
// editor beside them and the row of picture buttons under it.
#include "padroes.h"

#include "picturebutton.h"

#include <QShortcut>

namespace votrana {
namespace {

// The yellow fill marks the chosen option against the dark fill of the others, inside a white ring
// that matches the bold white captions.
const char *kMarkStyle =
    "QRadioButton { color: white; background: transparent; font-weight: bold; }"
    "QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid white;"
    " border-radius: 8px; background: #1a2438; }"
    "QRadioButton::indicator:checked { background: #ffd24a; }";
const char *kEditorStyle = "QPlainTextEdit { background: #fbfbf4; color: #101010; "
                           "border: 1px solid #7a8aa0; border-radius: 2px; }";

// The button is placed at a negative x, outside the window, and never takes focus, so it is never
// seen but still gives its Alt+letter mnemonic. The accessible name drops the "&": "&Gravar" is
// read as "Gravar".
QPushButton *shortcutButton(QWidget *parent, const QString &text, int y) {
    auto *b = new QPushButton(text, parent);
    b->setGeometry(-300, y, 80, 24);
    b->setAccessibleName(QString(text).remove(u'&'));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

void Padroes::build() {
    // Every control is placed at fixed coordinates, so the window size is fixed to match them.
    setFixedSize(1010, 620);

    QFont title = font();
    title.setPointSize(17);
    title.setBold(true);
    // The shadow first, so that the white heading is drawn over it.
    const QRect headingRect(0, 8, width(), 40);
    Label1[1] = new QLabel(this);
    Label1[1]->setGeometry(headingRect.translated(2, 2));
    Label1[1]->setStyleSheet(QStringLiteral("color: #141414; background: transparent;"));
    Label1[0] = new QLabel(this);
    Label1[0]->setGeometry(headingRect);
    Label1[0]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    for (QLabel *l : Label1) {
        l->setFont(title);
        l->setAlignment(Qt::AlignCenter);
    }

    options = new QButtonGroup(this);
    QFont optionFont = font();
    optionFont.setPointSize(11);
    for (int i = 0; i < kStandardTextOptions; ++i) {
        const QString caption = StandardTextPlaceOf(i).caption;
        auto *o = new QRadioButton(caption, this);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        o->setAccessibleName(caption.trimmed());
        o->setStyleSheet(QLatin1String(kMarkStyle));
        o->setFont(optionFont);
        // The options stand 40 pixels apart from y 80, so the sixth, at i = 5, sits at y 280.
        o->setGeometry(24, 80 + i * 40, 230, 30);
        // The group id is the option index, which idToggled and idClicked pass straight to
        // chooseOption.
        options->addButton(o, i);
        Option1[size_t(i)] = o;
    }

    Text1 = new QPlainTextEdit(this);
    // The editor starts at x 270, the left edge the row of picture buttons also starts from.
    Text1->setGeometry(270, 64, 716, 446);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setStyleSheet(QLatin1String(kEditorStyle));
    Text1->setAccessibleName(QStringLiteral("Texto"));
    QFont editorFont = font();
    editorFont.setPointSize(11); // a letter is read here before it goes out
    Text1->setFont(editorFont);

    buildButtons();

    // The unlock box stands below the options and stays hidden until a Locked save shows it.
    Tsen = MakeHiddenPasswordBox(this, QRect(24, 540, 200, 24));
}

void Padroes::buildButtons() {
    // Each picture button moves x on by w + gap = 182, so the four start at 270, 452, 634 and 816,
    // and the last one ends at 986, inside the width of 1010.
    constexpr int top = 532, w = 170, h = 46, gap = 12;
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    int x = 270;
    auto picture = [&](const QString &caption) {
        auto *b = new PictureButton(caption, this);
        b->setGeometry(x, top, w, h);
        b->setCaptionFont(big);
        x += w + gap;
        return b;
    };
    Picture2 = picture(QStringLiteral("Gravar "));
    Picture3 = picture(QStringLiteral("Limpar tela"));
    Picture4 = picture(QStringLiteral("Saida"));
    Picture1 = picture(QStringLiteral("Abrir Word"));

    // The y values are negative as well, so these buttons also stand above the window and not only
    // to its left.
    Command6 = shortcutButton(this, QStringLiteral("&Gravar"), -300);
    Command3 = shortcutButton(this, QStringLiteral("&Limpar"), -260);
    Command1 = shortcutButton(this, QStringLiteral("&Saida"), -220);
    Command2 = shortcutButton(this, QStringLiteral("&Word"), -180);
    // Esc leaves like "Saida"; the button keeps its Alt+S.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Command1,
            &QAbstractButton::click);
}

} // namespace votrana
