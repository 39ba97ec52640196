#pragma once
// What every subsystem is handed: where the data lives, the seams, the store and the settings.
// Each subsystem keeps its own cursors and state; nothing else is shared through here.

#include "hostroot.h"
#include "seams.h"
#include "settings.h"
#include "store.h"

#include <functional>

namespace votrana {

struct Services {
    Services(HostRoot r, Dialogs &d, Clock &c, Shell &sh, Store &st, Settings &se)
        : root(std::move(r)), dialogs(d), clock(c), shell(sh), store(st), settings(se) {}

    HostRoot root;
    Dialogs &dialogs;
    Clock &clock;
    Shell &shell;
    Store &store;
    Settings &settings;

    // Ends the program the orderly way (the general exit, the installers, a third wrong
    // password). The window layer sets it; tests set it to observe the end.
    std::function<void()> endProgram;
    void end() const {
        if (endProgram)
            endProgram();
    }
};

} // namespace votrana
