#pragma once
// A voter list brought into the registry from a spreadsheet or delimited text: its columns
// mapped to the voter's fields, each row read as the registry's entry rules read a typed box,
// classified against the registry and the rows before it, tried first without writing, then
// written in one transaction, with a report of every row left out beside the source file.

#include "brazil.h"
#include "entryrules.h"
#include "hostroot.h"
#include "importclassifier.h"
#include "sheetreader.h"
#include "voter.h"
#include "voterlistfields.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace votrana {

struct Services;
class Table;

// The mapping a list's headers propose: each header's own field, a field already taken by an
// earlier column left to that column (phones and notes may come from several).
QList<ListField> ProposeMapping(const QStringList &headers);
// The headers as a remembered mapping knows them again: their folded words, in order.
QString HeaderSignature(const QStringList &headers);

// The mappings the user chose, remembered per header signature in a small file of the user's
// configuration folder (each workstation its own: a mapping is a habit, not the office's data).
class ImportMappings {
  public:
    explicit ImportMappings(const HostRoot &root);
    std::optional<QList<ListField>> recall(const QStringList &headers) const;
    bool remember(const QStringList &headers, const QList<ListField> &mapping);
    QString path() const { return m_path; }

  private:
    QString m_path;
};

struct ImportOptions {
    int sheet = 0;
    bool hasHeader = true;
    // The field of each column, in column order; columns beyond it are unmapped.
    QList<ListField> mapping;
    // Unmapped columns go into the notes "Observações" as "Header: value" lines.
    bool unmappedToNotes = false;
    // The DDD a phone without one is given; empty leaves such a phone unreadable.
    QString defaultDdd;
};

// One row as the registry would store it, the keys it is matched by, and why it cannot be
// taken when it cannot.
struct ReadRow {
    Voter voter;
    PersonKeys keys;
    QString reason;
};

// Reads rows as the registry's entry rules read typed boxes: capitals, CPF by its check
// digits, phones with DDD and the ninth digit, CEP (the postal-code base filling an empty
// street or neighbourhood), dates, neighbourhoods matched to the settings' list, e-mail shape.
class RowReader {
  public:
    RowReader(const EntryContext &context, const ImportOptions &options, const QStringList &headers,
              Table *postalCodes);
    ReadRow read(const SheetRow &row);

  private:
    struct CepPlace {
        QString street, neighbourhood, city;
    };
    std::optional<CepPlace> place(const QString &cep);
    QString neighbourhood(const QString &typed) const;

    EntryContext m_context;
    ImportOptions m_options;
    QStringList m_headers;
    Table *m_cep = nullptr;
    QHash<QString, QString> m_neighbourhoods; // folded -> the list's entry
    QHash<QString, std::optional<CepPlace>> m_places;
};

// Every voter of the registry into the classifier, in one walk in the cursor's order, the keys
// read as the rows' keys are; seen, when given, is told each voter's code as the classifier
// knows it (a code without a number by its place, negative) and its text.
void AddRegistryKeys(Table &voters, ImportClassifier &classifier, const QString &defaultDdd,
                     const std::function<void(qint64 code, const QString &text)> &seen = {});

struct FlaggedRow {
    qint64 fileRow = 0;
    ImportClass kind = ImportClass::Rejected;
    QString reason;
    QString name;
    QStringList cells;
};

struct ImportCounts {
    qint64 rows = 0;
    qint64 fresh = 0;
    qint64 samePerson = 0;
    qint64 duplicates = 0;
    qint64 rejected = 0;
};

// Told the rows read so far and how far the file is read, in bytes of total; false cancels.
using ImportProgress = std::function<bool(qint64 rows, qint64 done, qint64 total)>;

struct DryRun {
    enum Status { Done, Cancelled, Failed } status = Failed;
    ImportCounts counts;
    // The probable duplicates and the rejected rows, in file order (the first kFlaggedShown).
    QList<FlaggedRow> flagged;
    QString error;
};

struct ImportResult {
    enum Status { Done, Cancelled, Busy, Failed } status = Failed;
    qint64 added = 0;
    qint64 filled = 0;      // same persons whose empty fields were filled
    qint64 notImported = 0; // rows in the report
    QString reportPath;     // empty when every row was imported
    QString error;
};

class VoterImport {
  public:
    static constexpr int kFlaggedShown = 5000;

    explicit VoterImport(Services &services);
    ~VoterImport();

    // Opens the file and tells its sheets; false with error() when it cannot be read.
    bool open(const QString &path);
    QString path() const { return m_path; }
    QString error() const { return m_error; }
    QStringList sheetNames() const { return m_sheets; }
    // The first rows of a sheet, for the preview and the header proposal.
    QList<SheetRow> firstRows(int sheet, int count);
    // The headers of a sheet's first row when it has one; "Coluna 1", … otherwise.
    QStringList headers(int sheet, bool hasHeader, int columns);

    // Reads and classifies every row without writing.
    DryRun simulate(const ImportOptions &options, const ImportProgress &progress = {});
    // Writes the new and same-person rows and the chosen probable duplicates (by file row) in one
    // transaction, then the report of the rows left out. A cancel or a failure leaves the
    // registry as it was and writes no report.
    ImportResult write(const ImportOptions &options, const QSet<qint64> &chosenDuplicates,
                       const ImportProgress &progress = {});

    // Where the report of a source file goes: beside it, "<name>-nao-importados.csv".
    static QString ReportPathFor(const QString &source);

  private:
    struct Pass;
    bool runPass(Pass &pass, const ImportOptions &options, const ImportProgress &progress);

    Services &m_services;
    QString m_path;
    QString m_error;
    QStringList m_sheets;
};

} // namespace votrana
