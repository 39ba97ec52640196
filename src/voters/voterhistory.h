#pragma once
// The history of the voter on screen as the "Histórico" window lists it: one line per changed
// field, newest change first, in the words of the screen.

#include "history.h"
#include "store.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace votrana {

struct VoterHistoryLine {
    QString when;      // dd/mm/yyyy hh:mm
    QString operation; // HistoryOperation
    QString who;       // the user and the workstation
    QString field;     // the stored field; empty on a change that named no field
    QString label;     // the field in the screen's words
    QString before, after;
    QJsonValue earlier; // the value before the change, as it can be brought back
    bool canRestore = false;
};

// The screen's name of a voter field.
QString VoterFieldLabel(const QString &field);

// The voter's history, newest change first; one indexed read of the history.
std::vector<VoterHistoryLine> VoterHistoryLines(Store &store, const QString &code);
// The same through a kept cursor on the history area.
std::vector<VoterHistoryLine> VoterHistoryLines(Table &history, const QString &code);

} // namespace votrana
