#include "voterexport.h"

#include "brazil.h"
#include "fields.h"
#include "logging.h"
#include "store.h"
#include "voterlistfields.h"

#include <QDir>
#include <QFileInfo>

namespace votrana {

ExportFormat ExportFormatFor(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return ExportFormat::VCard;
    return ExportFormat::Csv;
}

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

ExportOutcome ExportVoterCodes(Store &store, const QSet<QString> &codes, ExportFormat format,
                               const QString &path, const ExportProgress &progress) {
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
