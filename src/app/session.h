#pragma once
// The state of one run that every screen shares: the open cursors, the in-memory copies of the
// settings record, the run-time flags and the seams.

#include "helptexts.h"
#include "hostroot.h"
#include "seams.h"
#include "smallfiles.h"
#include "store.h"

#include <array>
#include <functional>
#include <memory>

namespace votrana {

struct SettingsCopy {
    int simp = 0, som = 0, lista = 0, cromometro = 0;
    QString agendatmp, nvenda, s1, s2, s3, s4, cidade;
    double perf = 0;
};

constexpr int kConsultResultSlots = 1000;

struct Session {
    Session(HostRoot r, Dialogs &d, Clock &c, Shell &sh)
        : root(std::move(r)), dialogs(d), clock(c), shell(sh) {}

    HostRoot root;
    Dialogs &dialogs;
    Clock &clock;
    Shell &shell;

    // Open cursors, kept for the whole run.
    std::shared_ptr<Table> system, voters, contas, context, contipo, agenda, agendaBackup, padtxt,
        cep, printer;

    SettingsCopy settings;
    CandidateLines candidate;
    QString networkPath;
    HelpTexts help;
    QString startCode;
    bool helpOn = true;

    // Run-time flags of the passwords.
    bool alterationsUnlocked = false;
    bool accountsLocked = false;

    // Background shared by every screen.
    int backgroundNumber = 0;
    QString backgroundPath;
    bool backgroundChosen = false;
    // Working-screen position, in twips.
    int workTop = 740, workLeft = 63;

    // What the voter consult leaves for the reports and the letters.
    std::array<QString, kConsultResultSlots + 1> consultResults; // 1-based
    QString lastVoterAddress;

    // Runs when the agenda tables open at start-up (the agenda's alarm check).
    std::function<void(Session &)> agendaOpened;

    // Ends the program: the general exit, the password form's third failure, the installers.
    // The window layer sets it; tests set it to observe the end.
    std::function<void()> endProgram;
    void end() const {
        if (endProgram)
            endProgram();
    }

    // A settings value by field name (the settings of this installation included).
    QString setting(const QString &field) const;
    // Moves to the settings record, writes one field and updates at once.
    void writeSetting(const QString &field, const QVariant &value);
};

} // namespace votrana
