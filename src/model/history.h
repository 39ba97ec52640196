#pragma once
// The history of changes: every insert, alteration and deletion of a voter, an account
// instalment, an agenda page and a standard text leaves one history row, written in the same
// commit as the change by the recording cursor below, where the store keeps that area's history
// (Store::openHistory). Rows are only ever added.

#include "erasure.h"
#include "seams.h"
#include "store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

namespace votrana {

namespace HistoryOperation {
inline const QString Insert = QStringLiteral("Inclusão");
inline const QString Alter = QStringLiteral("Alteração");
inline const QString Delete = QStringLiteral("Exclusão");
inline const QString Erase = QStringLiteral("Eliminação do titular"); // no personal data kept
inline const QString Import = QStringLiteral("Importação"); // an include by a list's import
} // namespace HistoryOperation

// One history row as read back.
struct HistoryRow {
    QDateTime when;
    QString workstation, user, area, code, operation;
    QJsonObject before, after; // the changed fields only, by field name; null for a null field
};

// Who writes: this computer's name and the operating-system user running the program.
QString ThisWorkstation();
QString ThisSystemUser();

// The code a history row names a record of the area by (the agenda page: owner and day).
QString HistoryCode(Area area, const Table &record);
// The history's name of an area (its table name).
QString HistoryAreaName(Area area);

// A cursor on the area whose inserts, alterations and deletions each write their history row
// in the same commit: inside the caller's Transaction when one is open on it, in a commit of
// their own otherwise. Further areas are opened together behind it, as Store::openTogether
// does, and come back after it unrecorded.
std::vector<std::shared_ptr<Table>> OpenRecorded(Store &store, const Clock &clock,
                                                 const std::vector<Area> &areas);
std::shared_ptr<Table> OpenRecorded(Store &store, const Clock &clock, Area area);

// The operation a recording cursor writes its inserts under from now on (an import marks the
// records it includes); alterations and deletions keep theirs.
void MarkRecordedInserts(Table &recorded, const QString &operation);

// Erasing a person: deletes the recording cursor's current record with a history row that names
// only the code and the day, and overwrites the freed space from then on where the backend can.
FreedSpace EraseRecorded(Table &recorded);
// OverwriteFreedSpace for a recording cursor (and the history beside it) or a plain one.
FreedSpace OverwriteFreedSpaceOf(Table &table);
// The history keeps nothing of an erased person: the earlier rows of their record lose their
// values, and every other row's values lose the texts given (name, phones, e-mail). The only
// place the program changes history rows. Returns the rows changed.
qint64 ForgetInHistory(Store &store, Area area, const QString &code, const QStringList &texts);

// The history of one record, newest first, read through the (area, code) index.
std::vector<HistoryRow> HistoryOf(Store &store, Area area, const QString &code);
// The same through a cursor on the history area that the caller keeps: a screen that shows
// history again and again does not open the area each time.
std::vector<HistoryRow> HistoryOf(Table &history, Area area, const QString &code);

// One field of a row's before or after, as a list of changes shows it: its value's text (a
// number in digits, a date as stored), and the value itself as the row keeps it.
struct HistoryMember {
    QString field;
    QString text;
    bool null = false;
    QJsonValue kept = QJsonValue(QJsonValue::Undefined); // only a value that is no plain text
    QJsonValue value() const;
};
// A history row as a list of changes reads it, lighter than HistoryRow: the time as stored
// (ISO) and the before and after fields in field-name order.
struct ListedHistoryRow {
    QString when, workstation, user, operation;
    std::vector<HistoryMember> before, after;
};
// The record's rows, newest first, through a kept cursor on the history area.
std::vector<ListedHistoryRow> ListedHistoryOf(Table &history, Area area, const QString &code);

// A stored value as a history row keeps it, and back.
QJsonValue HistoryValue(const QVariant &value);
QVariant FromHistoryValue(const QJsonValue &value);

} // namespace votrana
