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
        reg = std::make_unique<VoterRegistry>(s->services, s->gates, s->selection, s->currentVoter);
        show(reg->LoadScreen());
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }
    // A consult of what the screen holds, shown on it.
    VoterConsult consult() { return show(reg->Consult(VoterQuery::of(screen))); }
    VoterConsult choose(const QString &entry) {
        return show(reg->Choose(entry, VoterQuery::of(screen)));
    }
    VoterConsult consultNotes() { return show(reg->ConsultNotes(VoterQuery::of(screen))); }
    // "Incluir" and "Alterar" as the window does them: the screen as a voter, the outcome shown.
    SaveOutcome include() {
        const SaveOutcome out = reg->Include(screen.voter(reg->today(), false));
        show(IncludedOnScreen(out));
        return out;
    }
    SaveOutcome alter() { return reg->Alter(screen.voter(reg->today(), true)); }
    // The screen is left, as the window tells the registry when it loses activation.
    void leave() { reg->LeaveScreen(screen.boxes[BoxAddress], screen.boxes[BoxCode]); }
    // Shows a result as the window does: the boxes and the voter on the form, the entries in the
    // results list and its caption, the messages told. The rest is checked on the result.
    VoterConsult show(const VoterConsult &result) {
        ShowOnForm(result, screen, reg->today());
        if (result.clearResults)
            results.clear();
        results += result.entries;
        if (!result.resultsText.isNull())
            resultsText = result.resultsText;
        for (const VoterMessage &m : result.messages)
            s->services.dialogs.message(m.text, m.icon);
        return result;
    }

    TempInstall inst;
    AppState *s = nullptr;
    VoterForm screen;
    QStringList results; // the results list, which keeps the entries of every consult
    QString resultsText;
    std::unique_ptr<VoterRegistry> reg;
};

} // namespace votrana::test
