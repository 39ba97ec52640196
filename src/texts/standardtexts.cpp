/*
 * Reads and saves the texts screen's options. Five options keep their text in a settings field,
 * and the letter keeps its text in a named row of the texts area; LoadScreen tidies that area and
 * makes sure the row exists before anything is shown. textOf turns a stored text into the editor's
 * form. SaveStandardText turns the editor's text back with StoredText and writes it only while the
 * alterations gate is open, and Record adds the success notice. A store failure during a save is
 * logged and told to the user, and the save then reports Failed instead of throwing.
 */
#include "standardtexts.h"

#include "defaulttexts.h"
#include "history.h"
#include "logging.h"
#include "storedtext.h"
#include "textfile.h"

#include <array>

namespace votrana {
namespace {

// Built once, on the first call, and indexed by StandardTextOption, so its entries must stay in
// the enum's order. The last entry has an empty field because the letter is kept in the texts
// area, not in the settings.
const std::array<StandardTextPlace, kStandardTextOptions> &Places() {
    static const std::array<StandardTextPlace, kStandardTextOptions> places{{
        {QStringLiteral(" Observações"), QStringLiteral("Observações Gerais"),
         SettingField::ObsInq},
        {QStringLiteral(" Pedidos"), QStringLiteral("Pedidos"), SettingField::ObsFia},
        {QStringLiteral(" Familiares"), QStringLiteral("Familiares"), SettingField::ObsRep},
        {QStringLiteral(" Cidade / Estado."), QStringLiteral("Cidade / Estado"),
         SettingField::Cidade},
        {QStringLiteral(" Zonas ou Bairros"), QStringLiteral("Zonas ou Bairros"),
         SettingField::Zona},
        {QStringLiteral(" Carta aos eleitores"), QStringLiteral("Carta aos Eleitores"), QString()},
    }};
    return places;
}

bool ValidOption(int option) {
    return option >= 0 && option < kStandardTextOptions;
}

} // namespace

// An option out of range falls back to the observations place instead of indexing past the array:
// option 6 or -1 gives " Observações".
const StandardTextPlace &StandardTextPlaceOf(int option) {
    return Places()[size_t(ValidOption(option) ? option : OptionObservations)];
}

QString LetterTextName() {
    return QStringLiteral("Carta aos eleitores");
}
QString LockedNotice() {
    return QStringLiteral("Após este aviso digite senha para acesso !!!");
}
QString WrongPasswordNotice() {
    return QStringLiteral("Senha incorreta !!!");
}
QString SavedNotice() {
    return QStringLiteral("Alteração Gravada com sucesso !!!");
}

StandardTexts::StandardTexts(Services &s, Gates &gates, const CurrentVoter &current,
                             LetterClipboard &clipboard)
    : m_services(s), m_gates(gates), m_current(current), m_clipboard(clipboard) {}

// trecibo is read into the dictionary only here, and MergeIntoWordProcessor uses that copy, so a
// changed trecibo takes effect only when the screen is loaded again.
void StandardTexts::LoadScreen() {
    RunStep(lcStore, "removing nameless standard texts", [&] { removeNamelessTexts(); });
    RunStep(lcStore, "giving the letter its row", [&] { ensureLetterRow(); });
    m_dictionary = ParsePlaceholderDictionary(m_services.settings.text(SettingField::TRecibo));
}

void StandardTexts::removeNamelessTexts() {
    auto t = OpenRecorded(m_services.store, m_services.clock, Area::Texts);
    t->setIndex(QString());
    // An empty table is left without opening a transaction.
    if (t->recordCount() == 0)
        return;
    // All removals run in one transaction, committed only after the walk has passed every row.
    Transaction tx(*t);
    // A blank name is as good as none: nothing could ever find the row by it.
    const ColumnHandle name = t->column(TextField::Nome);
    for (t->moveFirst(); !t->eof(); t->moveNext())
        if (t->text(name).trimmed().isEmpty())
            t->remove();
    tx.commit();
}

// Gives a first run a sample letter to edit; an existing letter row is left as it is, whatever its
// text.
void StandardTexts::ensureLetterRow() {
    auto t = OpenRecorded(m_services.store, m_services.clock, Area::Texts);
    t->setIndex(TextIndex::ByName);
    t->seek(QStringLiteral("="), LetterTextName());
    if (!t->noMatch())
        return;
    t->addNew();
    t->setValue(TextField::Nome, LetterTextName());
    t->setValue(TextField::Texto, SampleLetterText());
    t->update();
}

// Opened with the plain store because nothing is written here; when no letter row exists the
// result is the empty text.
QString StandardTexts::letterText() const {
    auto t = m_services.store.open(Area::Texts);
    t->setIndex(TextIndex::ByName);
    t->seek(QStringLiteral("="), LetterTextName());
    return t->noMatch() ? QString() : t->text(TextField::Texto);
}

// Adds the row when the seek finds none, so a save does not depend on LoadScreen having created
// it; otherwise the found row is edited in place.
void StandardTexts::writeLetter(const QString &text) {
    auto t = OpenRecorded(m_services.store, m_services.clock, Area::Texts);
    t->setIndex(TextIndex::ByName);
    t->seek(QStringLiteral("="), LetterTextName());
    if (t->noMatch()) {
        t->addNew();
        t->setValue(TextField::Nome, LetterTextName());
    } else {
        t->edit();
    }
    t->setValue(TextField::Texto, text);
    t->update();
}

// The letter is read from its row under RunStep and the other options from settings; EditorText
// then gives the editor's line endings.
QString StandardTexts::textOf(int option) const {
    if (!ValidOption(option))
        return {};
    QString stored;
    if (option == OptionLetter)
        RunStep(lcStore, "reading the letter", [&] { stored = letterText(); });
    else
        stored = m_services.settings.text(StandardTextPlaceOf(option).field);
    return EditorText(stored);
}

void StandardTexts::writeSetting(int option, const QString &text) {
    const QString field = StandardTextPlaceOf(option).field;
    m_services.settings.write(field, text);
    if (option == OptionCity)
        m_services.settings.copy().cidade = text; // new records take the city from the run's copy
}

// The gate is checked before the option, so even an invalid option shows the locked notice while
// the gate is closed.
StandardTexts::Saved StandardTexts::SaveStandardText(int option, const QString &editorText) {
    if (!AlterationsGateOpen(m_gates)) {
        m_services.dialogs.message(LockedNotice());
        return Saved::Locked;
    }
    if (!ValidOption(option))
        return Saved::Failed;
    QString text = StoredText(editorText);
    // The stored form ends lines with "\r", so only the first line survives: "Recife\r\nPE"
    // becomes "Recife".
    if (option == OptionCity)
        text = text.left(text.indexOf(u'\r')); // one line; left(-1) keeps a text without one
    bool written = true;
    // Store errors stop here, so the caller gets Failed and the window can keep the typed text.
    try {
        if (option == OptionLetter)
            writeLetter(text);
        else
            writeSetting(option, text);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        m_services.dialogs.message(
            QStringLiteral("Não foi possível gravar o texto; tente outra vez."), MsgIcon::Critical);
        written = false;
    }
    return written ? Saved::Written : Saved::Failed;
}

// The success notice follows only Written; Locked has already shown its own notice and Failed its
// error.
StandardTexts::Saved StandardTexts::Record(int option, const QString &editorText) {
    const Saved saved = SaveStandardText(option, editorText);
    if (saved == Saved::Written)
        m_services.dialogs.message(SavedNotice());
    return saved;
}

// A right password opens the gate without a message; only a wrong one is told.
bool StandardTexts::UnlockWith(const QString &boxText) {
    if (UnlockAlterations(m_gates, boxText))
        return true;
    m_services.dialogs.message(WrongPasswordNotice());
    return false;
}

} // namespace votrana
