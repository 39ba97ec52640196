#pragma once
// A started installation with the registry's logic over an in-memory screen, and a quick way
// to put voters into cad_inq.

#include "fakes.h"
#include "registry.h"
#include "voterrecord.h"

#include <gtest/gtest.h>

#include <map>

namespace votrana::test {

// The first record whose field holds value, read whole; fails the test when there is none.
inline Voter FindVoter(AppState &s, const QString &field, const QString &value) {
    auto cursor = s.services.store.open(Area::Voters);
    Table &t = *cursor;
    t.setIndex(QString());
    if (t.recordCount() > 0) {
        for (t.moveFirst(); t.hasCurrent(); t.moveNext())
            if (t.text(field) == value)
                return Voter::read(t);
    }
    ADD_FAILURE() << "no voter with " << field.toStdString() << " = " << value.toStdString();
    return {};
}

inline qint64 VoterCount(AppState &s) {
    return s.services.store.open(Area::Voters)->recordCount();
}

class RegistryTest : public ::testing::Test {
  protected:
    explicit RegistryTest(const StoreOptions &storeOptions = {}) : inst(storeOptions) {}
    void SetUp() override {
        s = &inst.startedSession();
        reg = std::make_unique<VoterRegistry>(s->services, s->gates, s->selection, s->currentVoter,
                                              screen);
        show(reg->LoadScreen());
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }
    // A consult of what the screen holds, shown on it.
    void consult() { show(reg->Consult(VoterQuery::of(screen))); }
    void choose(const QString &entry) { show(reg->Choose(entry, VoterQuery::of(screen))); }
    void consultNotes() { show(reg->ConsultNotes(VoterQuery::of(screen))); }
    // The screen is left, as the window tells the registry when it loses activation.
    void leave() { reg->LeaveScreen(screen.boxes[BoxAddress], screen.boxes[BoxCode]); }
    void show(const VoterConsult &result) {
        ShowVoterConsult(result, screen, s->services.dialogs, reg->today());
    }

    TempInstall inst;
    AppState *s = nullptr;
    VoterBoxes screen;
    std::unique_ptr<VoterRegistry> reg;
};

} // namespace votrana::test
