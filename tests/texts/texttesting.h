#pragma once
// A started installation with the texts screen's logic over a clipboard that keeps what it got.

#include "fakes.h"
#include "standardtexts.h"

#include <gtest/gtest.h>

#include <map>

namespace votrana::test {

class KeptClipboard : public LetterClipboard {
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

// Adds voters in one commit; each record is field -> value.
inline void AddVoterRecords(AppState &s, const std::vector<Fields> &records) { AddVoters(s, records); }

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = &inst.startedSession();
        texts = std::make_unique<StandardTexts>(s->services, s->gates, s->currentVoter, clipboard);
        texts->LoadScreen();
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }
    void setAlterationsPassword(const QString &password) {
        SetDigestIterations(10);
        StorePassword(s->services, Slot::Alterations, NormalizePassword(password));
    }

    TempInstall inst;
    AppState *s = nullptr;
    KeptClipboard clipboard;
    std::unique_ptr<StandardTexts> texts;
};

} // namespace votrana::test
