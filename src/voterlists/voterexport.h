#pragma once
// A selection of voters written out as a list: CSV for spreadsheet programs, XLSX, or vCards for
// phones and mail programs. The file is put in place only when whole, so a failed or cancelled
// export leaves nothing under the chosen name.

#include "sheetwriter.h"
#include "voter.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace votrana {

class Store;

enum class ExportFormat { Csv, Xlsx, VCard };

// The format a chosen file name asks for by its ending (".xlsx", ".vcf"); CSV otherwise.
ExportFormat ExportFormatFor(const QString &path);

// One card of a voter: the name's last word as family name, phones read as the registry reads
// them (as typed when they cannot be), the address with "Cidade - UF" split.
VCardContact VoterCard(const Voter &voter);

class VoterListWriter {
  public:
    VoterListWriter();
    ~VoterListWriter();
    // Creates the file beside its destination and writes the header row; false with error().
    bool open(ExportFormat format, const QString &path);
    bool write(const Voter &voter);
    // Puts the file in place; until then the destination is untouched.
    bool finish();
    QString error() const { return m_error; }
    qint64 written() const { return m_written; }

  private:
    ExportFormat m_format = ExportFormat::Csv;
    std::unique_ptr<SheetWriter> m_sheet;
    std::unique_ptr<VCardWriter> m_cards;
    QString m_error;
    qint64 m_written = 0;
};

struct ExportOutcome {
    enum Status { Written, Cancelled, Failed } status = Failed;
    qint64 written = 0;
    QString error;
};

// Told the records examined so far and how many there are; false stops the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes exactly the voters whose code is in codes, in the registry's adding order, walking the
// registry once. An empty set writes a file with the header alone.
ExportOutcome ExportVoterCodes(Store &store, const QSet<QString> &codes, ExportFormat format,
                               const QString &path, const ExportProgress &progress = {});

// The message that tells the user how the export ended.
QString ExportOutcomeMessage(const ExportOutcome &outcome, const QString &path);

} // namespace votrana
