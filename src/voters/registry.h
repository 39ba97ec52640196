#pragma once
// The registry screen's actions, independent of widgets: the window reads its controls through
// VoterScreen and calls these; tests call them with VoterBoxes.

#include "gates.h"
#include "services.h"
#include "voter.h"
#include "voterscreen.h"
#include "voterselection.h"

#include <functional>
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

// What the application hands the registry.
struct RegistryLinks {
    Services &services;
    Gates &gates;
    VoterSelection &selection;
    CurrentVoter &current;
};

class VoterRegistry {
  public:
    VoterRegistry(Services &s, Gates &gates, VoterSelection &selection, CurrentVoter &current,
                  VoterScreen &screen);

    // Record maintenance.
    void LoadScreen();
    // The window's "Incluir" and "Alterar": the screen as a voter, the outcome back on it.
    void IncludeVoter();
    void AlterVoter();
    // Adds the voter under a new code (the voter's own code is not used); asks the duplicate
    // questions and tells every failure; the success message is the caller's.
    SaveOutcome Include(const Voter &voter);
    // Stores the voter over the record of its code, which must be the record on screen.
    SaveOutcome Alter(const Voter &voter);
    void DeleteVoter();
    void ClearVoterScreen();
    // Enter in the unlock box Tsen; true when the alterations unlock went on.
    bool UnlockWith(const QString &boxText);
    // The screen lost activation: the letters merge the address on screen.
    void LeaveScreen();
    QString recordOnScreenName() const { return m_recordOnScreen; }

    // Consult and search.
    void ConsultVoters();
    void ChooseResult(const QString &entry);
    void ConsultNotes();
    void Navigate(int arrow); // 0 first, 1 previous, 2 next, 3 last
    QStringList LeaderList();

    // Postal codes.
    qint64 CepRecordCount();
    bool LookupAddressByCep();
    void LookupCepByAddress();
    void ChooseAddress(const QString &entry);
    void InstallCepBase();

    // Map, phone and e-mail.
    QString MapText();
    void OpenMapForAddress();
    void DialPhone();
    void WriteEmail();

    QDate today() const { return m_services.clock.today(); }
    Services &services() { return m_services; }
    Gates &gates() { return m_gates; }
    // The registry's own cursor on the voters, reopened before every consult.
    Table &voters();

  private:
    void failed();
    // The voter as include and alter store it: data0 is the day of the store.
    Voter stamped(Voter voter) const;
    void showCurrent();
    void fillEmptyScreen();
    void writeStatus(bool loading);
    void emptyConsultResults();
    void seekName(const QString &name);
    Table *cepTable();
    void fillFromCep(const Table &cep, bool withAddress);
    QString consultSubstring(int box, const QString &field, const QString &text, int &count);

    void reopenVoters();
    bool showByCode(const QString &code);

    Services &m_services;
    Gates &m_gates;
    VoterSelection &m_selection;
    CurrentVoter &m_current;
    VoterScreen &m_screen;
    std::shared_ptr<Table> m_voters;
    std::shared_ptr<Table> m_cep;
    // The entries of the results list and the codes of their records, in list order.
    QStringList m_listedEntries;
    QStringList m_listedCodes;
    QString m_recordOnScreen;
};

QString ConsultEntry(const QString &nome, const QString &value);

// Opens the voters with the checks of the start-up (both indexes, the fields it must carry).
std::shared_ptr<Table> OpenVoterArea(Store &store);

} // namespace votrana
