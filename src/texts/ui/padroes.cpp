/*
 * Connects the texts screen's widgets to StandardTexts. The constructor builds and wires the
 * widgets, then loads the screen and shows the first option, so the dictionary and the letter row
 * exist before any option text is read. Choosing an option reloads the editor from the store.
 * "Gravar" goes through Record and leaving saves first. A Locked save reveals the unlock box, and
 * pressing Enter there hands the typed password to UnlockWith.
 */
#include "padroes.h"

#include "picturebutton.h"

#include <QClipboard>
#include <QGuiApplication>

namespace votrana {

// Whatever the clipboard held is cleared before the letter is set as plain text.
void SystemLetterClipboard::setText(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// m_clipboard is declared before m_texts, so it is built first and the reference StandardTexts
// keeps to it is valid; destruction runs in the reverse order.
Padroes::Padroes(Services &s, Gates &gates, const CurrentVoter &current, const Look &look,
                 QWidget *parent)
    : WorkScreen(look, QStringLiteral("Padrões de Fichas do Sistema"), parent),
      m_clipboard(std::make_unique<SystemLetterClipboard>()),
      m_texts(std::make_unique<StandardTexts>(s, gates, current, *m_clipboard)) {
    setObjectName(QStringLiteral("Padroes"));
    build();
    wire();
    m_texts->LoadScreen();
    chooseOption(OptionObservations);
}

Padroes::~Padroes() = default;

// Invalid options are ignored. m_option is set before the button is ticked, so the idToggled this
// raises finds the option already chosen and does not load it a second time.
void Padroes::chooseOption(int option) {
    if (option < 0 || option >= kStandardTextOptions)
        return;
    m_option = option;
    if (!Option1[size_t(option)]->isChecked())
        Option1[size_t(option)]->setChecked(true);
    Text1->setPlainText(m_texts->textOf(option));
    const QString heading = StandardTextPlaceOf(option).heading;
    for (QLabel *l : Label1) {
        l->setText(heading);
        l->setAccessibleName(heading);
    }
}

void Padroes::wire() {
    // Ticking an option by any means (mouse, keys, a screen reader's toggle) shows its text; a
    // click shows it (again, on the option already ticked) from the store.
    connect(options, &QButtonGroup::idToggled, this, [this](int option, bool on) {
        if (on && option != m_option)
            chooseOption(option);
    });
    connect(options, &QButtonGroup::idClicked, this, &Padroes::chooseOption);
    connect(Picture2, &QAbstractButton::clicked, this, &Padroes::record);
    connect(Command6, &QAbstractButton::clicked, this, &Padroes::record);
    connect(Picture3, &QAbstractButton::clicked, this, &Padroes::clearEditor);
    connect(Command3, &QAbstractButton::clicked, this, &Padroes::clearEditor);
    connect(Picture4, &QAbstractButton::clicked, this, &Padroes::leave);
    connect(Command1, &QAbstractButton::clicked, this, &Padroes::leave);
    connect(Picture1, &QAbstractButton::clicked, this, &Padroes::openWord);
    connect(Command2, &QAbstractButton::clicked, this, &Padroes::openWord);
    connect(Tsen, &QLineEdit::returnPressed, this, &Padroes::unlockEntered);
}

// Only a Locked result shows the unlock box; unlocking does not save, so the user must press
// "Gravar" again.
void Padroes::record() {
    if (m_texts->Record(m_option, Text1->toPlainText()) == StandardTexts::Saved::Locked)
        showUnlockBox();
}

void Padroes::clearEditor() {
    Text1->clear();
    Text1->setFocus();
}

void Padroes::leave() {
    // Without the unlock the notice is shown and the screen still closes, nothing written; a
    // failed write keeps the screen, and the text typed, open.
    if (m_texts->SaveStandardText(m_option, Text1->toPlainText()) != StandardTexts::Saved::Failed)
        close();
}

void Padroes::openWord() {
    m_texts->MergeIntoWordProcessor(Text1->toPlainText());
}

void Padroes::showUnlockBox() {
    ShowHiddenPasswordBox(Tsen);
}

// The box is cleared and hidden before the check, so the typed password does not stay on screen,
// right or wrong.
void Padroes::unlockEntered() {
    const QString typed = Tsen->text();
    Tsen->clear();
    Tsen->hide();
    m_texts->UnlockWith(typed);
}

} // namespace votrana
