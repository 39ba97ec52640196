#pragma once
// The standard-texts screen "Padrões de Fichas do Sistema": the notes new voters start with,
// the city, the neighbourhood list and the campaign letter, and "Abrir Word" for the letters.

#include "standardtexts.h"
#include "workscreen.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>

namespace votrana {

class PictureButton;

// The system clipboard, as the letters use it.
class SystemLetterClipboard : public LetterClipboard {
  public:
    void setText(const QString &text) override;
};

class Padroes : public WorkScreen {
    Q_OBJECT
  public:
    Padroes(Services &s, Gates &gates, const CurrentVoter &current, const Look &look,
            QWidget *parent = nullptr);
    ~Padroes() override;

    StandardTexts &texts() { return *m_texts; }
    int chosenOption() const { return m_option; }
    // A click on an option: its stored text replaces the editor's, unsaved edits and all.
    void chooseOption(int option);

    std::array<QRadioButton *, kStandardTextOptions> Option1{};
    QButtonGroup *options = nullptr;
    std::array<QLabel *, 2> Label1{}; // the heading and its shadow
    QPlainTextEdit *Text1 = nullptr;
    PictureButton *Picture2 = nullptr; // "Gravar "
    PictureButton *Picture3 = nullptr; // "Limpar tela"
    PictureButton *Picture4 = nullptr; // "Saida"
    PictureButton *Picture1 = nullptr; // "Abrir Word"
    // Keyboard shortcuts, outside the visible area.
    QPushButton *Command6 = nullptr; // &Gravar
    QPushButton *Command3 = nullptr; // &Limpar
    QPushButton *Command1 = nullptr; // &Saida, also Esc
    QPushButton *Command2 = nullptr; // &Word
    QLineEdit *Tsen = nullptr;       // the unlock box

  private:
    void build();
    void buildButtons();
    void wire();
    void record();
    void clearEditor();
    void leave();
    void openWord();
    void showUnlockBox();
    void unlockEntered();

    std::unique_ptr<LetterClipboard> m_clipboard;
    std::unique_ptr<StandardTexts> m_texts;
    int m_option = OptionObservations;
};

} // namespace votrana
