/*
 * Test helpers for the agenda suites. AgendaTest starts a temporary installation, clears its
 * scripted dialogs and keeps the template text from settings. AddPages writes records straight
 * into an area inside one transaction, and AllPages and Stamps read them back in adding order.
 * Tests move the clock with setTime before the code under test reads it.
 */
#pragma once
// A started installation for the agenda's tests, and quick ways to put pages and versions in
// and read them back.

#include "agendastore.h"
#include "fakes.h"
#include "fields.h"

#include <gtest/gtest.h>

namespace votrana::test {

// Holds one record's day key, owner, page text and notes, read from the Data2, Medico, Agend and
// Pes fields.
struct StoredPage {
    QString day, owner, page, notes;
};

// All records go in under one transaction that commits after the last one. Version records also
// get a Gravacao stamp: stamp when given, else the day followed by 10:00:00.
inline void AddPages(AppState &s, Area area, const std::vector<StoredPage> &pages,
                     const QString &stamp = QString()) {
    auto t = s.services.store.open(area);
    Transaction tx(*t);
    for (const auto &p : pages) {
        t->addNew();
        t->setValue(AgendaField::Data2, p.day);
        t->setValue(AgendaField::Medico, p.owner);
        t->setValue(AgendaField::Agend, p.page);
        t->setValue(AgendaField::Pes, p.notes);
        if (area == Area::AgendaVersions)
            t->setValue(AgendaField::Gravacao,
                        stamp.isEmpty() ? p.day + QStringLiteral(" 10:00:00") : stamp);
        t->update();
    }
    tx.commit();
}

// Every record of the area in adding order.
inline std::vector<StoredPage> AllPages(AppState &s, Area area) {
    auto t = s.services.store.open(area);
    // An empty index name is how this helper gets records in adding order.
    t->setIndex(QString());
    std::vector<StoredPage> out;
    // An empty area returns at once, before any move to a first record.
    if (t->recordCount() == 0)
        return out;
    for (t->moveFirst(); t->hasCurrent(); t->moveNext())
        out.push_back({t->text(AgendaField::Data2), t->text(AgendaField::Medico),
                       t->text(AgendaField::Agend), t->text(AgendaField::Pes)});
    return out;
}

inline QStringList Stamps(AppState &s) {
    auto t = s.services.store.open(Area::AgendaVersions);
    t->setIndex(QString());
    return t->fieldTexts(AgendaField::Gravacao);
}

// storeOptions go straight to TempInstall. s points into inst, so it stays valid for the life of
// the fixture.
class AgendaTest : public ::testing::Test {
  protected:
    explicit AgendaTest(const StoreOptions &storeOptions = {}) : inst(storeOptions) {}
    void SetUp() override {
        s = &inst.startedSession();
        inst.dialogs.clear();
        // Read after start-up, so tmpl is the template the started session holds.
        tmpl = s->settings.text(SettingField::AgendaTmp);
    }
    void setTime(const QDateTime &t) { inst.clock.at = t; }

    TempInstall inst;
    AppState *s = nullptr;
    QString tmpl;
};

} // namespace votrana::test
