#pragma once
// The texts screen's actions without widgets: the standard notes, the city, the neighbourhood
// list and the campaign letter read and saved behind the alterations gate, and the letter merged
// for the voter on which the registry stands.

#include "gates.h"
#include "lettermerge.h"
#include "services.h"
#include "voterselection.h"

namespace votrana {

// The options of the screen, in the order they stand.
enum StandardTextOption {
    OptionObservations,
    OptionRequests,
    OptionRelatives,
    OptionCity,
    OptionNeighbourhoods,
    OptionLetter,
    kStandardTextOptions
};

struct StandardTextPlace {
    QString caption; // the option button
    QString heading; // the screen's title while the option is chosen
    QString field;   // the settings field; empty for the letter, a named text of padtxt
};
const StandardTextPlace &StandardTextPlaceOf(int option);

// The name under which padtxt keeps the campaign letter.
QString LetterTextName();

QString LockedNotice();        // "Após este aviso digite senha para acesso !!!"
QString WrongPasswordNotice(); // "Senha incorreta !!!"
QString SavedNotice();         // "Alteração Gravada com sucesso !!!"

// Where the merged letter goes; the window hands the system clipboard.
class LetterClipboard {
  public:
    virtual ~LetterClipboard() = default;
    virtual void setText(const QString &text) = 0;
};

class StandardTexts {
  public:
    StandardTexts(Services &s, Gates &gates, const CurrentVoter &current,
                  LetterClipboard &clipboard);

    // Nameless padtxt rows go, the letter gets its row when missing, and the placeholder
    // dictionary is read for the run of the screen.
    void LoadScreen();
    // The stored text of an option in the editor's form (lines ended by "\n").
    QString textOf(int option) const;

    enum class Saved { Written, Locked, Failed };
    // Writes the editor's text into the option's place; Locked (the notice shown, nothing
    // written) when the alterations gate is closed: the window then shows its unlock box.
    Saved SaveStandardText(int option, const QString &editorText);
    // "Gravar ": the save, then the success message when the text was written.
    Saved Record(int option, const QString &editorText);
    // Enter in the unlock box; the wrong password is told.
    bool UnlockWith(const QString &boxText);

    // "Abrir Word": the editor's text merged for the current voter, put on the clipboard, and
    // the word processor started. Returns the letter; the empty text, nothing merged and the
    // user told, when the voter last shown is no longer there.
    QString MergeIntoWordProcessor(const QString &templateText);

    const PlaceholderDictionary &dictionary() const { return m_dictionary; }

  private:
    void removeNamelessTexts();
    void ensureLetterRow();
    QString letterText() const;
    void writeLetter(const QString &text);
    void writeSetting(int option, const QString &text);

    Services &m_services;
    Gates &m_gates;
    const CurrentVoter &m_current;
    LetterClipboard &m_clipboard;
    PlaceholderDictionary m_dictionary;
};

using VoterFields = std::function<std::optional<QString>(const QString &)>;
// The voter a letter is merged for: the one with the code the registry last showed, or the
// first voter in code order when it showed none. nullopt for a field the record does not have;
// the empty text for a null and for an empty table. nullopt instead of the fields when the voter
// shown is no longer there (deleted since, maybe by another workstation).
std::optional<VoterFields> VoterFieldsForLetter(Store &store, const QString &code);
// Told instead of merging when the voter last shown is no longer there.
QString VoterGoneMessage(const QString &code);

} // namespace votrana
