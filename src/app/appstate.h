#pragma once
// The run as the application layer sees it: the services handed to every subsystem, the gates,
// the look of the screens and what the registry leaves for others. Only this layer, which knows
// every subsystem, holds them together.

#include "gates.h"
#include "look.h"
#include "officestore.h"
#include "services.h"
#include "smallfiles.h"
#include "voterselection.h"

#include <functional>
#include <memory>

namespace votrana {

struct AppState {
    // StoreError when the office's server cannot be used: the run does not start without it.
    AppState(HostRoot r, Dialogs &d, Clock &c, Shell &sh, const StoreOptions &storeOptions = {},
             const GateOptions &gateOptions = {})
        : storeOwned(OpenOfficeStore(r, storeOptions)), settings(*storeOwned),
          services(std::move(r), d, c, sh, *storeOwned, settings), gates(services, gateOptions),
          selection(services.root) {}
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    std::unique_ptr<Store> storeOwned;
    Settings settings;
    Services services;
    Gates gates;
    Look look;
    VoterSelection selection;
    CurrentVoter currentVoter;

    CandidateLines candidate;
    QString networkPath;
    QString startCode;

    // This program's entry among those that have the data directory open (presence.h); shared,
    // so that this header needs only the name.
    std::shared_ptr<class Presence> presence;

    // Runs when the agenda areas open at start-up (the agenda's alarm check).
    std::function<void(AppState &)> agendaOpened;

    void end() const { services.end(); }
};

} // namespace votrana
