#pragma once
// A started installation with voters put straight into cad_inq, and an output that keeps what
// the selection pass hands it.

#include "fakes.h"
#include "fields.h"
#include "reportpass.h"

#include <gtest/gtest.h>

#include <map>

namespace votrana::test {

// A voter with a code, a name and the given fields.
inline Fields VoterRow(const QString &code, const QString &name, Fields more = {}) {
    more[VoterField::Codigo] = code;
    more[VoterField::Nome] = name;
    return more;
}

struct Written {
    Voter record;
    QString name;
    QString summary;
};

class RecordingOutput : public ReportOutput {
  public:
    bool prepare() override { return prepared = true; }
    void write(const Voter &r, const QString &name, const QString &summary) override {
        written.push_back({r, name, summary});
    }
    bool finish() override { return finished = true; }
    void abandon() override { abandoned = true; }
    QStringList names() const {
        QStringList out;
        for (const auto &w : written)
            out << w.name;
        return out;
    }
    std::vector<Written> written;
    bool prepared = false, finished = false, abandoned = false;
};

class ReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s = &inst.startedSession();
        inst.dialogs.clear();
    }
    ReportOutcome run(RecordingOutput &out, const ReportCriteria &c) {
        ReportPass pass(s->services, s->selection);
        return pass.run(out, c);
    }
    ReportOutcome run(ReportKind kind, const ReportCriteria &c) {
        ReportPass pass(s->services, s->selection);
        return pass.run(kind, c);
    }
    // The report working table, row by row, every field that is not null.
    std::vector<std::map<QString, QString>> printerRows() {
        std::vector<std::map<QString, QString>> rows;
        auto t = s->services.store.open(Area::Report);
        t->setIndex(QString());
        if (t->recordCount() == 0)
            return rows;
        for (t->moveFirst(); !t->eof(); t->moveNext()) {
            std::map<QString, QString> row;
            for (const QString &f : t->fieldNames())
                if (!t->isNull(f))
                    row[f.toLower()] = t->text(f);
            rows.push_back(row);
        }
        return rows;
    }

    TempInstall inst;
    AppState *s = nullptr;
};

} // namespace votrana::test
