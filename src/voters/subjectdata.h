#pragma once
// "Dados do titular": everything the office holds about one voter — every field, the notes,
// the history of the record and the places the person appears — for the person to read (PDF)
// and to take elsewhere (JSON), with the sensitive data marked.

#include "history.h"
#include "voter.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace votrana {

class Store;

// Where else the person appears: an account whose origin or payee names them.
struct SubjectAppearance {
    QString area; // "Contas"
    QString code; // the record's code
    QString text; // what names them
};

struct SubjectData {
    Voter voter;
    std::vector<HistoryRow> history; // newest first
    std::vector<SubjectAppearance> appearances;
};

// The expected vote and the affiliation reveal political opinion: sensitive data.
bool IsSensitiveVoterField(const QString &field);

// The voter of code and what names them (a voter without a code when there is none);
// StoreError when the store fails.
SubjectData GatherSubjectData(Store &store, const QString &code);

QJsonObject SubjectDataJson(const SubjectData &data, const QDateTime &made);
// One row per field, history change and appearance, for the titular.rpt template.
QList<QHash<QString, QString>> SubjectDataRows(const SubjectData &data, const QDateTime &made);

} // namespace votrana
