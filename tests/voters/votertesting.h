#pragma once
// A started installation with the registry's logic over an in-memory screen, and a quick way
// to put voters into cad_inq.

#include "fakes.h"
#include "registry.h"
#include "voterrecord.h"

#include <gtest/gtest.h>

#include <map>

namespace votrana::test {

using Fields = std::map<QString, QVariant>;

// Adds the records in one transaction, in the order given (which is adding order).
inline void AddVoters(Session &s, const std::vector<Fields> &records) {
    Table &t = *s.voters;
    Transaction tx(t.database());
    for (const auto &r : records) {
        t.addNew();
        for (const auto &[f, v] : r)
            t.setValue(f, v);
        t.update();
    }
    tx.commit();
}

// The first record whose field holds value, read whole; fails the test when there is none.
inline VoterRecord FindVoter(Session &s, const QString &field, const QString &value) {
    Table t(Database::open(s.root.data(QStringLiteral("cadcli.MDB"))), QStringLiteral("cad_inq"));
    t.setIndex(QString());
    if (t.recordCount() > 0) {
        for (t.moveFirst(); t.hasCurrent(); t.moveNext())
            if (t.text(field) == value)
                return VoterRecord::read(t);
    }
    ADD_FAILURE() << "no voter with " << field.toStdString() << " = " << value.toStdString();
    return {};
}

inline qint64 VoterCount(Session &s) { return s.voters->recordCount(); }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = &inst.startedSession();
        reg = std::make_unique<VoterRegistry>(*s, screen);
        reg->LoadScreen();
        inst.dialogs.clear();
    }
    ScriptedDialogs &dialogs() { return inst.dialogs; }

    TempInstall inst;
    Session *s = nullptr;
    VoterBoxes screen;
    std::unique_ptr<VoterRegistry> reg;
};

} // namespace votrana::test
