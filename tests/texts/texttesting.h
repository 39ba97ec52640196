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

// The alterations password, stored as the settings menu stores it (few digest rounds).
inline void SetAlterationsPassword(AppState &s, const QString &password) {
    s.gates.options.digestIterations = 10;
    StorePassword(s.gates, Slot::Alterations, NormalizePassword(password));
}

class TextsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        texts = std::make_unique<StandardTexts>(s->services, s->gates, s->currentVoter, clipboard);
        texts->LoadScreen();
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }
    void setAlterationsPassword(const QString &password) { SetAlterationsPassword(*s, password); }

    TempInstall inst;
    AppState *s = nullptr;
    KeptClipboard clipboard;
    std::unique_ptr<StandardTexts> texts;
};

} // namespace votrana::test
