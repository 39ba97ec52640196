#pragma once
// The registry screen's actions, independent of widgets: the window hands them the texts on
// screen as values and shows what they answer; tests call them the same way.

#include "gates.h"
#include "services.h"
#include "voter.h"
#include "voterhistory.h"
#include "voterrecord.h"
#include "voterselection.h"

#include <QJsonValue>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace votrana {

// One confirmation the include asks before adding a record, in name order.
struct DuplicateQuestion {
    bool sameName = false; // asked first for a record carrying the same name
    bool sameCpf = false;  // then for a record carrying the same CPF
    QString nome;          // the record's NOME
};
// The questions a walk over the table in name order would ask, found by index seeks.
std::vector<DuplicateQuestion> FindDuplicates(Table &voters, const QString &name,
                                              const QString &cpf);

// What an include or an alteration came to, and the code of the record it stored.
struct SaveOutcome {
    enum Status {
        Refused,  // a check stopped it before the store was touched (the user was told)
        Locked,   // the alterations gate is closed: the unlock box is due
        Declined, // the user answered no to a duplicate question
        Failed,   // the store failed (the user was told)
        Saved
    } status = Refused;
    QString code; // the record's code; for an include, set once the record was added
};

// What a consult reads off the screen: the 22 boxes, the leader list's text and the first notes
// panel (a "[" there searches the notes).
struct VoterQuery {
    std::array<QString, 22> boxes;
    QString leader;
    QString notes;
    static VoterQuery of(const VoterForm &form);
};

// A message an action tells the user, in the order it tells them.
struct VoterMessage {
    QString text;
    MsgIcon icon = MsgIcon::None;
};

// What an action of the registry came to, for the screen to show in this order: the overlays
// reset and the street list hidden, the boxes it rewrote, the results list emptied, the entries
// it adds to it and the list's caption, the voter shown, the street list shown, the status line,
// the messages, the unlock box, the focus.
struct VoterConsult {
    bool resetOverlays = false; // the help pointer hidden, the neighbourhood list narrowed
    bool hideAddressList = false;
    std::vector<std::pair<int, QString>> boxes; // box number and its new text, in order
    bool clearResults = false;                  // the results list emptied first
    QStringList entries;                        // added to the results list
    QStringList codes;                          // the codes of those entries, in list order
    qint64 count = -1;                          // records found; -1 when no search ran
    QString resultsText;                        // the list's caption; null leaves it as it is
    std::optional<Voter> record;            // the voter to show; a blank one on an emptied screen
    std::optional<QStringList> addressList; // the streets found, shown with their caption
    QString addressListText;
    QString status; // the status line; null leaves it as it is
    std::vector<VoterMessage> messages;
    bool unlockBox = false; // the alterations password box is due
    int focus = -1;         // the box that takes the focus, -1 for none
};

// The boxes a result rewrote and the voter it shows, on the form; the window shows the rest
// (lists, status, messages, focus) on its own controls.
void ShowOnForm(const VoterConsult &result, VoterForm &form, const QDate &today);
// What the screen shows once an include ran: the code the record was given in its box and, when
// the record was stored, the success message.
VoterConsult IncludedOnScreen(const SaveOutcome &outcome);

// The files "Dados do titular" wrote; empty when nothing was written.
struct SubjectFiles {
    QString pdf, json;
};

// What the application hands the registry.
struct RegistryLinks {
    Services &services;
    Gates &gates;
    VoterSelection &selection;
    CurrentVoter &current;
};

class VoterRegistry {
  public:
    VoterRegistry(Services &s, Gates &gates, VoterSelection &selection, CurrentVoter &current);

    // Record maintenance. Loading and clearing give the empty screen and the count of records.
    VoterConsult LoadScreen();
    // Adds the voter under a new code (the voter's own code is not used); asks the duplicate
    // questions and tells every failure; the success message is IncludedOnScreen's.
    SaveOutcome Include(const Voter &voter);
    // Stores the voter over the record of its code, which must be the record on screen.
    SaveOutcome Alter(const Voter &voter);
    // Asks, deletes the record the arrows stand on and tells the outcome; the screen is emptied
    // once it is gone, or the unlock box is due while the alterations gate is closed.
    VoterConsult DeleteVoter();
    VoterConsult ClearVoterScreen();
    // "Histórico": the field of the voter of code brought back to its earlier value, as an
    // alteration of its own (recorded in turn); the record comes back to be shown.
    VoterConsult RestoreEarlierValue(const QString &code, const QString &field,
                                     const QJsonValue &earlier);
    // "Histórico": the lines of the voter of code, newest first, read through the registry's
    // kept cursor on the history (opening the area costs far more than reading a voter's rows).
    std::vector<VoterHistoryLine> HistoryLines(const QString &code);
    // "Dados do titular": the voter of code written out for the person, a PDF to read and a
    // JSON to take elsewhere, on the desktop; tells where, or what failed.
    SubjectFiles WriteSubjectData(const QString &code);
    // "Eliminar titular" (alterations gate, two confirmations): the voter of code deleted with
    // a history row that keeps only the code and the day, each mention of their name, phones or
    // e-mail in other records' notes offered for removal one by one, the history made to forget
    // them, the freed space overwritten; says that older backups still hold them.
    VoterConsult EraseSubject(const QString &code);
    // Enter in the unlock box Tsen; true when the alterations unlock went on.
    bool UnlockWith(const QString &boxText);
    // The screen lost activation: the letters merge the address and go to the code on screen.
    void LeaveScreen(const QString &address, const QString &code);
    QString recordOnScreenName() const { return m_recordOnScreen; }

    // Consult and search: each takes what the screen holds and answers what it should show;
    // the selection is handed to VoterSelection on the way.
    VoterConsult Consult(const VoterQuery &query);
    // An entry chosen in the results list: its record, by the code listed with it.
    VoterConsult Choose(const QString &entry, const VoterQuery &query);
    // "Consultar pela Obs.": asks the text, then consults the notes for it.
    VoterConsult ConsultNotes(const VoterQuery &query);
    // The record an arrow reaches, or the message at either end of the file.
    VoterConsult Navigate(int arrow); // 0 first, 1 previous, 2 next, 3 last
    QStringList LeaderList();

    // Postal codes.
    qint64 CepRecordCount();
    // A CEP of 8 digits typed while the address is empty: the address it names, or nothing when
    // the base lacks it.
    std::optional<VoterConsult> LookupAddressByCep(const QString &cep, const QString &address);
    // The address typed (with a "?" in it, its last character is dropped and the rest put in
    // capitals): its CEP when the street is known, else the streets that hold its name.
    VoterConsult LookupCepByAddress(const QString &address);
    // An entry of the street list: the address of its CEP.
    VoterConsult ChooseAddress(const QString &entry);
    void InstallCepBase();

    // Map, phone and e-mail.
    // The address boxes as the map searches them; asks the city when there is none.
    QString MapText(const QString &address, const QString &city);
    void OpenMapForAddress(const QString &address, const QString &city);
    void DialPhone(const QString &name, const QString &phone);
    void WriteEmail(const QString &name, const QString &email);

    QDate today() const { return m_services.clock.today(); }
    Services &services() { return m_services; }
    Gates &gates() { return m_gates; }
    // The registry's own cursor on the voters, its changes recorded in the history, reopened
    // before every consult.
    Table &voters();

  private:
    void failed();
    // The voter as include and alter store it: data0 is the day of the store.
    Voter stamped(Voter voter) const;
    void emptyScreen(VoterConsult &out);
    QString statusLine(bool loading);
    void emptyConsultResults();
    void seekName(const QString &name);
    Table *cepTable();
    static void fillFromCep(const Table &cep, bool withAddress, VoterConsult &out);
    void consultSubstring(int box, const QString &field, const QString &text, VoterConsult &out);
    void consult(VoterQuery query, VoterConsult &out);
    bool findByCode(const QString &code, VoterConsult &out);
    // With the alterations gate closed: tells the user to type the password and returns true,
    // the caller then asking for the unlock box.
    bool gateClosed();

    void reopenVoters();

    Services &m_services;
    Gates &m_gates;
    VoterSelection &m_selection;
    CurrentVoter &m_current;
    std::shared_ptr<Table> m_voters;
    std::shared_ptr<Table> m_cep;
    std::shared_ptr<Table> m_history;
    // The entries of the results list and the codes of their records, in list order.
    QStringList m_listedEntries;
    QStringList m_listedCodes;
    QString m_recordOnScreen;
};

QString ConsultEntry(const QString &nome, const QString &value);

// Opens the voters with the checks of the start-up (both indexes, the fields it must carry).
std::shared_ptr<Table> OpenVoterArea(Store &store);

} // namespace votrana
