/*
 * Writes chosen voters, picked by code, to a CSV, XLSX or vCard file, the format taken from the
 * path's suffix. CSV uses a byte path that copies the store's UTF-8 straight into cells without
 * building Voter objects. XLSX and vCard read each record into a Voter and pass it to
 * VoterListWriter, which hides whether a sheet writer or a card writer is behind it. Both paths
 * walk the voters in adding order and ask progress every 4096 records. Cancels, read failures and
 * write failures become an ExportOutcome, which ExportOutcomeMessage puts into words.
 */
#include "voterexport.h"

#include "brazil.h"
#include "fields.h"
#include "logging.h"
#include "store.h"
#include "voterlistfields.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>

namespace votrana {

// The suffix is compared in lower case, so "lista.VCF" gives VCard; any other suffix, none
// included, gives CSV.
ExportFormat ExportFormatFor(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return ExportFormat::VCard;
    return ExportFormat::Csv;
}

// The family name is the last blank-separated word: "Maria da Silva" gives family "Silva" and
// given "Maria da", and a single word becomes the given name alone. cidest is split at its last "
// - ", so "Rio de Janeiro - RJ" gives the city and the region. The country is set only when a
// street, city or postal code is present.
VCardContact VoterCard(const Voter &v) {
    VCardContact c;
    c.fullName = v.nome.trimmed();
    const qsizetype lastBlank = c.fullName.lastIndexOf(u' ');
    if (lastBlank > 0) {
        c.familyName = c.fullName.mid(lastBlank + 1);
        c.givenName = c.fullName.left(lastBlank).trimmed();
    } else {
        c.givenName = c.fullName;
    }
    // A phone that does not read as valid is kept as typed rather than dropped.
    for (const PhoneReading &p : ReadPhones(v.fones))
        c.phones << VCardPhone{p.valid() ? p.formatted() : p.typed.trimmed(), p.mobile};
    if (!v.email.trimmed().isEmpty())
        c.emails << v.email.trimmed();
    c.street = v.endereco.trimmed();
    c.neighbourhood = v.bairro.trimmed();
    const qsizetype dash = v.cidest.lastIndexOf(QStringLiteral(" - "));
    if (dash >= 0) {
        c.city = v.cidest.left(dash).trimmed();
        c.region = v.cidest.mid(dash + 3).trimmed();
    } else {
        c.city = v.cidest.trimmed();
    }
    c.postalCode = v.cep.trimmed();
    if (!c.street.isEmpty() || !c.city.isEmpty() || !c.postalCode.isEmpty())
        c.country = QStringLiteral("Brasil");
    return c;
}

VoterListWriter::VoterListWriter() = default;
VoterListWriter::~VoterListWriter() = default;

// CSV and XLSX open m_sheet and write the header row at once. vCard opens m_cards and returns
// early, as cards have no header. m_written starts again from zero.
bool VoterListWriter::open(ExportFormat format, const QString &path) {
    m_format = format;
    m_written = 0;
    switch (format) {
    case ExportFormat::Csv: {
        auto csv = std::make_unique<CsvWriter>();
        if (!csv->open(path)) {
            m_error = csv->error();
            return false;
        }
        m_sheet = std::move(csv);
        break;
    }
    case ExportFormat::Xlsx: {
        auto xlsx = std::make_unique<XlsxWriter>();
        if (!xlsx->open(path, QStringLiteral("Eleitores"))) {
            m_error = xlsx->error();
            return false;
        }
        m_sheet = std::move(xlsx);
        break;
    }
    case ExportFormat::VCard:
        m_cards = std::make_unique<VCardWriter>();
        if (!m_cards->open(path)) {
            m_error = m_cards->error();
            return false;
        }
        return true;
    }
    if (!m_sheet->writeRow(ExportHeaders())) {
        m_error = m_sheet->error();
        return false;
    }
    return true;
}

// m_written counts only successful writes and is the count ExportVoterCodes reports for XLSX and
// vCard. A write with no open writer fails with a message.
bool VoterListWriter::write(const Voter &voter) {
    if (m_cards) {
        if (!m_cards->write(VoterCard(voter))) {
            m_error = m_cards->error();
            return false;
        }
    } else if (!m_sheet || !m_sheet->writeRow(ExportCells(voter))) {
        m_error = m_sheet ? m_sheet->error() : QStringLiteral("Arquivo de exportação não aberto.");
        return false;
    }
    ++m_written;
    return true;
}

bool VoterListWriter::finish() {
    const bool ok = m_cards ? m_cards->finish() : (m_sheet && m_sheet->finish());
    if (!ok)
        m_error = m_cards ? m_cards->error() : m_sheet ? m_sheet->error() : QString();
    return ok;
}

namespace {

// A stored day ("yyyy-mm-dd", as the store keeps dates) as the export writes it, "dd/mm/yyyy";
// anything the store would not read as a day gives nothing.
QByteArray StoredDayText(QByteArrayView s) {
    // Any punctuation is accepted at the separators, so "2020/03/15" reads as well as
    // "2020-03-15".
    const auto punct = [](char ch) { return std::ispunct(static_cast<unsigned char>(ch)) != 0; };
    if (s.size() < 10 || !punct(s[4]) || !punct(s[7]))
        return {};
    for (int at : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[at] < '0' || s[at] > '9')
            return {};
    // QDate rejects impossible days, so "2021-02-30" gives nothing.
    const QDate day(QByteArray(s.data(), 4).toInt(), QByteArray(s.data() + 5, 2).toInt(),
                    QByteArray(s.data() + 8, 2).toInt());
    if (!day.isValid())
        return {};
    QByteArray text;
    // The input bytes are reordered, so "2020-03-15" becomes "15/03/2020"; characters after the
    // tenth are ignored.
    text.append(s.data() + 8, 2)
        .append('/')
        .append(s.data() + 5, 2)
        .append('/')
        .append(s.data(), 4);
    return text;
}

// The CSV export straight from the store's UTF-8, cell for cell what ExportCells writes: a
// million voters are not turned into texts and back.
ExportOutcome ExportCsvCodes(Table &voters, const QSet<QString> &codes, const QString &path,
                             const ExportProgress &progress) {
    ExportOutcome out;
    CsvWriter csv;
    if (!csv.open(path) || !csv.writeRow(ExportHeaders())) {
        out.error = csv.error();
        return out;
    }
    const QStringList &fields = Voter::fields();
    const qsizetype code = fields.indexOf(VoterField::Codigo);
    const qsizetype data0 = fields.indexOf(VoterField::Data0);
    const qsizetype voto = fields.indexOf(VoterField::Voto);
    // The export's columns: every text field in its place, the vote as its word after
    // filiacao, the notes, then the day of the record.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (i != data0 && i != voto)
            order << i;
    // With fields A, Voto, Filiacao, Data0, B, the order becomes A, Filiacao, Voto, B, Data0.
    order.insert(order.indexOf(fields.indexOf(VoterField::Filiacao)) + 1, voto);
    order << data0;
    // Each vote word is encoded once. A stored vote of exactly "0" or "1" picks its word, and
    // anything else, the empty value included, picks word 2.
    QByteArray votes[3];
    for (int v = 0; v < 3; ++v)
        votes[v] = VoteWord(v).toUtf8();
    const qint64 total = voters.recordCount();
    qint64 done = 0;
    bool stopped = false, failed = false;
    // The cells are views; day lives outside the callback so the view of the date text stays valid
    // until writeRowUtf8 has used it.
    QList<QByteArrayView> cells(order.size());
    QByteArray day;
    voters.scanUtf8(fields, [&](const QByteArrayView *values) {
        ++done;
        // The walk cannot be broken off: after a cancel or a failure the rest is passed over.
        if (stopped || failed)
            return;
        // The code bytes become a QString only for this lookup; records not chosen cost nothing
        // more.
        if (codes.contains(QString::fromUtf8(values[code]))) {
            for (qsizetype i = 0; i < order.size(); ++i) {
                const qsizetype f = order[i];
                if (f == voto) {
                    const QByteArrayView v = values[voto];
                    const int vote = v.size() == 1 && v[0] >= '0' && v[0] <= '1' ? v[0] - '0' : 2;
                    cells[i] = votes[vote];
                } else if (f == data0) {
                    day = StoredDayText(values[data0]);
                    cells[i] = day;
                } else {
                    cells[i] = values[f];
                }
            }
            failed = !csv.writeRowUtf8(cells.constData(), cells.size());
        }
        // done counts every record walked, chosen or not, so progress follows the whole table.
        if (progress && done % 4096 == 0 && !progress(done, total))
            stopped = true;
    });
    if (failed) {
        out.error = csv.error();
        return out;
    }
    if (stopped) {
        out.status = ExportOutcome::Cancelled;
        return out;
    }
    // The last progress call comes only after a full walk, and its answer is ignored.
    if (progress)
        progress(total, total);
    if (!csv.finish()) {
        out.error = csv.error();
        return out;
    }
    out.status = ExportOutcome::Written;
    // rowsWritten includes the header row, hence the minus one.
    out.written = csv.rowsWritten() - 1;
    return out;
}

} // namespace

// CSV returns from the byte path. The other formats open the file before the store, so a bad path
// is told before any record is read.
ExportOutcome ExportVoterCodes(Store &store, const QSet<QString> &codes, ExportFormat format,
                               const QString &path, const ExportProgress &progress) {
    if (format == ExportFormat::Csv) {
        try {
            auto voters = store.open(Area::Voters);
            voters->setIndex(QString()); // adding order: one read, nothing sorted
            return ExportCsvCodes(*voters, codes, path, progress);
        } catch (const StoreError &e) {
            LogFailure(lcStore, "voter export", e);
            ExportOutcome out;
            out.error =
                QStringLiteral("O cadastro não pôde ser lido: %1").arg(QString::fromUtf8(e.what()));
            return out;
        }
    }
    ExportOutcome out;
    VoterListWriter writer;
    if (!writer.open(format, path)) {
        out.error = writer.error();
        return out;
    }
    bool cancelled = false, failed = false;
    try {
        auto voters = store.open(Area::Voters);
        voters->setIndex(QString()); // adding order: one read, nothing sorted
        const qint64 total = voters->recordCount();
        const qsizetype codeAt = Voter::fields().indexOf(VoterField::Codigo);
        qint64 done = 0;
        // This walk can stop: the record callback returns false on a write failure or a cancel,
        // and the second callback asks progress again and answers false once the user has
        // cancelled.
        voters->visitOrdered(
            Voter::fields(), nullptr,
            [&](const QVariantList &values) {
                ++done;
                if (codes.contains(Table::textOf(values[codeAt])) &&
                    !writer.write(Voter::fromValues(values))) {
                    failed = true;
                    return false;
                }
                if (progress && done % 4096 == 0 && !progress(done, total)) {
                    cancelled = true;
                    return false;
                }
                return true;
            },
            [&] {
                if (progress && !progress(done, total))
                    cancelled = true;
                return !cancelled;
            });
        if (progress && !cancelled && !failed)
            progress(total, total);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter export", e);
        out.error =
            QStringLiteral("O cadastro não pôde ser lido: %1").arg(QString::fromUtf8(e.what()));
        return out;
    }
    if (failed) {
        out.error = writer.error();
        return out;
    }
    if (cancelled) {
        out.status = ExportOutcome::Cancelled;
        return out;
    }
    if (!writer.finish()) {
        out.error = writer.error();
        return out;
    }
    out.status = ExportOutcome::Written;
    out.written = writer.written();
    return out;
}

// The count takes the singular only for exactly one record. Failed leaves the switch and gets the
// error text under the general message.
QString ExportOutcomeMessage(const ExportOutcome &outcome, const QString &path) {
    switch (outcome.status) {
    case ExportOutcome::Written:
        return QStringLiteral("Exportação concluída: %1 em\r\n%2")
            .arg(outcome.written == 1 ? QStringLiteral("1 ficha gravada")
                                      : QStringLiteral("%1 fichas gravadas").arg(outcome.written),
                 QDir::toNativeSeparators(path));
    case ExportOutcome::Cancelled:
        return QStringLiteral("Exportação cancelada; nenhum arquivo foi gravado.");
    case ExportOutcome::Failed:
        break;
    }
    return QStringLiteral("A exportação falhou; nenhum arquivo foi gravado.\r\n%1")
        .arg(outcome.error);
}

} // namespace votrana
