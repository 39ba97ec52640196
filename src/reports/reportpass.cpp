/*
 * Runs one pass of the reports screen over the voter table. It checks the dates, builds
 * ReportFilters, reads the chosen part of a selection, resets the report table, opens a voter
 * cursor and walks it in the chosen order. Each record goes through visit, which counts it,
 * reports progress, tests it and hands selected records to the ReportOutput. A narrow pass lets
 * the store skip records through one storeFilter, and date orders go through walkByDate, which
 * sorts the index's date texts itself. The pass ends in finish when something was selected, and in
 * abandon when it failed, was stopped or found nothing.
 */
#include "reportpass.h"
#include "fields.h"
#include "logging.h"
#include "services.h"
#include "textfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace votrana {
namespace {

// Progress is reported at examined counts of 0, 1000, 2000 and so on.
constexpr qint64 kProgressEvery = 1000;

// A box holding any of these four characters is not turned into a store filter.
bool hasWildcards(const QString &t) {
    return t.contains(u'*') || t.contains(u'?') || t.contains(u'#') || t.contains(u'[');
}

// One filter the store can test while it reads, so that a narrow pass skips the records that
// cannot pass without decoding them; every record it lets through is still tested in full.
std::optional<FieldFilter> storeFilter(const ReportCriteria &c) {
    // With allRecords every record is selected, so no record may be skipped.
    if (c.allRecords)
        return std::nullopt;
    using namespace VoterField;
    // At most one filter is returned: zone, section and district come first, as exact prefixes,
    // then the first filled any-case box in the listed order. With zone "12" and bairro "CENTRO"
    // both filled, the store tests Zona starting with "12", and select still tests the
    // neighbourhood.
    for (const auto &[field, text] :
         {std::pair{Zona, c.zone}, {Secao, c.section}, {Distrito, c.district}})
        if (!text.isEmpty())
            return FieldFilter{field, text, FieldFilter::StartsWith};
    // Any-case prefixes: "contains, any case" lets through a superset of them.
    for (const auto &[field, text] : {std::pair{Bairro, c.bairro},
                                      {NomeLid, c.leader},
                                      {Filiacao, c.filiacao},
                                      {Prof, c.profession},
                                      {Natural, c.natural}})
        if (!text.isEmpty() && !hasWildcards(text))
            return FieldFilter{field, text.toUpper(), FieldFilter::Contains};
    return std::nullopt;
}

} // namespace

// The order choices of the screen; each choice's position decides its index in ReportOrderIndex,
// so the list's order matters.
const QStringList &ReportOrders() {
    static const QStringList orders = {QStringLiteral("Nome"),
                                       QStringLiteral("Zona"),
                                       QStringLiteral("Seção"),
                                       QStringLiteral("Distrito"),
                                       QStringLiteral("Zona+Seção+Distrito"),
                                       QStringLiteral("Data Inclusão Ficha"),
                                       QStringLiteral("CPF"),
                                       QStringLiteral("RG"),
                                       QStringLiteral("Liderança"),
                                       QStringLiteral("Endereço"),
                                       QStringLiteral("Bairro"),
                                       QStringLiteral("CEP"),
                                       QStringLiteral("Cid.Est.:"),
                                       QStringLiteral("Fones"),
                                       QStringLiteral("Sexo"),
                                       QStringLiteral("Est.Civil"),
                                       QStringLiteral("Data Nasc"),
                                       QStringLiteral("Filiação"),
                                       QStringLiteral("Profissão"),
                                       QStringLiteral("Local Vot"),
                                       QStringLiteral("Natural"),
                                       QStringLiteral("Proximo Contato")};
    return orders;
}

QString ReportOrderIndex(const QString &order) {
    const qsizetype i = ReportOrders().indexOf(order);
    // Position i gives VoterIndex::X(i + 1), so "Nome" gives X(1) and "Zona" gives X(2); an
    // unknown choice falls back to VoterIndex::Nome.
    return i < 0 ? VoterIndex::Nome : VoterIndex::X(int(i) + 1);
}

// The three orders whose texts are dates go through walkByDate; any other order returns empty, and
// the plain walk runs.
QString DateOrderField(const QString &order) {
    if (order == QStringLiteral("Data Inclusão Ficha"))
        return VoterField::Titulo;
    if (order == QStringLiteral("Data Nasc"))
        return VoterField::DataNasc;
    if (order == QStringLiteral("Proximo Contato"))
        return VoterField::Prox;
    return QString();
}

QString SelectionPartPrompt(qint64 count) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("São  %1 Sera separado em partes de 20.000 , digite o numero da parte "
                          "que deseja usar.")
               .arg(count) +
           crlf + crlf + QStringLiteral("digite 1 para de 0 a 20.000") + crlf + crlf +
           QStringLiteral("digite 2 para de 20.000 a 40.000 e assim por diante.");
}

QString NothingFoundMessage() {
    return QStringLiteral("Nenhuma ficha foi localizada !!!");
}

ReportPass::ReportPass(Services &services, const VoterSelection &selection)
    : m_services(services), m_selection(selection) {}

// With no more codes than kSelectionPart, all codes are read. Otherwise the user picks one of the
// parts, whose count is the code count divided by kSelectionPart and rounded up. Part p takes
// codes from (p - 1) × kSelectionPart up to p × kSelectionPart, and the last part ends with the
// list. Input that is not a number or is out of range shows the valid span and cancels the pass.
// Repeated codes collapse into one entry of the set.
std::optional<QSet<QString>> ReportPass::readSelectionCodes() {
    const QStringList all = m_selection.codes();
    const qint64 lines = all.size();
    qint64 first = 0, last = kSelectionPart;
    if (lines > kSelectionPart) {
        const qint64 parts = (lines + kSelectionPart - 1) / kSelectionPart;
        bool ok = false;
        const qint64 part =
            m_services.dialogs.input(SelectionPartPrompt(lines)).trimmed().toLongLong(&ok);
        if (!ok || part < 1 || part > parts) {
            m_services.dialogs.message(
                QStringLiteral("Digite o número de uma das partes, de 1 a %1.").arg(parts));
            return std::nullopt;
        }
        first = (part - 1) * kSelectionPart;
        last = part * kSelectionPart;
    }
    QSet<QString> codes;
    for (qint64 i = first; i < std::min(last, lines); ++i)
        codes.insert(all[qsizetype(i)]);
    return codes;
}

ReportOutcome ReportPass::run(ReportKind kind, const ReportCriteria &criteria,
                              const ReportProgress &progress) {
    auto output = MakeReportOutput(kind, m_services);
    return run(*output, criteria, progress);
}

ReportOutcome ReportPass::run(ReportOutput &output, const ReportCriteria &criteria,
                              const ReportProgress &progress) {
    ReportOutcome out;
    // The dates are checked before anything else, so a bad date returns before the report table is
    // reset or a selection part is asked for.
    if (const auto bad = ReportFilters::firstInvalidDate(criteria)) {
        m_services.dialogs.message(
            QStringLiteral("Data inválida: %1. Digite as datas como dd/mm/aaaa.").arg(*bad));
        return out;
    }
    ReportFilters filters(criteria, m_services.clock.today());
    out.criteria = filters.criteria();
    if (out.criteria.useSelection) {
        auto codes = readSelectionCodes();
        if (!codes)
            return out;
        filters.setSelectionCodes(std::move(*codes));
    }
    m_services.store.resetReport();
    // Both are reset here because one ReportPass may run several passes.
    m_stopped = false;
    m_examinedInStore = -1;
    try {
        // The previous pass's cursor goes first, so that its connection serves this one.
        m_columns.reset();
        m_voters.reset();
        m_voters = m_services.store.open(Area::Voters);
        // The column map is built for the cursor just opened, and visit reads records through it.
        m_columns.emplace(*m_voters);
        // A false prepare ends the pass before any record is read.
        if (!output.prepare())
            return out;
        // Date orders go through walkByDate. Afterwards, on a pass with a store filter, examined
        // is raised to the store's count from visitOrderedCounting, or to the table's record count
        // on the date walk, where m_examinedInStore stays at -1.
        const QString dateField = DateOrderField(out.criteria.order);
        if (dateField.isEmpty())
            walk(filters, output, out, progress);
        else
            walkByDate(dateField, filters, output, out, progress);
        // Records the store skipped for the pass were examined there: the counter ends at all.
        if (storeFilter(out.criteria) && !m_stopped)
            out.examined = std::max(out.examined, m_examinedInStore >= 0 ? m_examinedInStore
                                                                         : m_voters->recordCount());
    } catch (const StoreError &e) {
        // A StoreError anywhere in the walk abandons the output, tells the user and marks the pass
        // Failed.
        LogFailure(lcStore, "report pass", e);
        output.abandon();
        m_services.dialogs.message(SomethingWrongMessage());
        out.status = ReportOutcome::Failed;
        return out;
    }
    // A last progress call shows the final count and can still stop the pass before finish.
    if (progress && !m_stopped)
        m_stopped = !progress(out.examined);
    if (m_stopped) {
        output.abandon();
        out.status = ReportOutcome::Stopped;
        return out;
    }
    // When nothing was selected, abandon runs instead of finish, as ReportOutput expects.
    if (out.selected == 0) {
        output.abandon();
        m_services.dialogs.message(NothingFoundMessage());
        out.status = ReportOutcome::NothingSelected;
        return out;
    }
    out.status = output.finish() ? ReportOutcome::Done : ReportOutcome::Failed;
    return out;
}

void ReportPass::visit(const ReportFilters &filters, ReportOutput &output, ReportOutcome &out,
                       const ReportProgress &progress) {
    visit(m_columns->read(*m_voters), filters, output, out, progress);
}

void ReportPass::visit(Voter record, const ReportFilters &filters, ReportOutput &output,
                       ReportOutcome &out, const ReportProgress &progress) {
    // Progress runs before the count goes up; a false answer sets m_stopped, but this record is
    // still tested and written, and the walk stops after it.
    if (progress && out.examined % kProgressEvery == 0 && !progress(out.examined))
        m_stopped = true;
    ++out.examined;
    // The name starts as NOME, and select may replace it with a relative's name.
    QString summary, name = record.nome;
    if (!filters.select(record, name, summary))
        return;
    ++out.selected;
    // The neighbourhood is normalised only after the filters, which test it as stored, and only
    // for selected records.
    record.bairro = NormalisedBairro(record.bairro);
    output.write(record, name, summary);
}

void ReportPass::walk(const ReportFilters &filters, ReportOutput &output, ReportOutcome &out,
                      const ReportProgress &progress) {
    const std::optional<FieldFilter> pre = storeFilter(filters.criteria());
    m_voters->setIndex(VoterIndex::Nome);
    m_voters->setIndex(ReportOrderIndex(filters.criteria().order));
    if (pre) {
        // A narrow pass reads the table in storage order and sorts only the records the store
        // lets through; walking the index would fetch each record with a random read.
        m_examinedInStore = m_voters->visitOrderedCounting(
            Voter::fields(), &*pre,
            [&](const QVariantList &values) {
                visit(Voter::fromValues(values), filters, output, out, progress);
                // Returning false asks the store to stop reading once the pass is stopped.
                return !m_stopped;
            },
            [&, clock = QElapsedTimer()]() mutable {
                // While the store reads and sorts, the window still paints now and then.
                if (progress && (!clock.isValid() || clock.elapsed() >= 50)) {
                    // The clock starts invalid, so the first idle call reports progress at once,
                    // and later calls report at most once every 50 ms.
                    clock.start();
                    m_stopped = m_stopped || !progress(out.examined);
                }
                return !m_stopped;
            });
        return;
    }
    // Without a store filter, the walk follows the chosen index from its first record until the
    // end or a stop.
    m_voters->moveFirst();
    while (!m_voters->eof() && !m_stopped) {
        visit(filters, output, out, progress);
        m_voters->moveNext();
    }
}

void ReportPass::walkByDate(const QString &dateField, const ReportFilters &filters,
                            ReportOutput &output, ReportOutcome &out,
                            const ReportProgress &progress) {
    // The index keeps these dates as day-first text, so its order is not the dates' order. The
    // pass sorts the distinct texts by the date itself (texts that are no date first, in text
    // order) and reads the run of records of each text from the same index, in index order.
    const std::optional<FieldFilter> pre = storeFilter(filters.criteria());
    m_voters->setIndex(VoterIndex::Nome);
    m_voters->setIndex(ReportOrderIndex(filters.criteria().order));
    // The store filter also narrows the texts to sort. removeDuplicates keeps texts that differ
    // only in letter case, and the loop below reads those only once.
    QStringList texts = m_voters->fieldTexts(dateField, pre ? &*pre : nullptr);
    texts.removeDuplicates();
    const ColumnHandle date = m_voters->column(dateField);
    struct Key {
        int day; // yyyymmdd, or 0 when the text is no date
        QString text;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(texts.size()));
    for (QString &t : texts) {
        // Day 3 of month 7 gives year × 10000 + 703, so sorting by day follows the calendar; texts
        // that are not strict dates get 0, sort first, and are ordered among themselves by
        // CompareKeys.
        const QDate d = ReportDate(t.trimmed());
        keys.push_back(
            {d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0, std::move(t)});
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.day != b.day)
            return a.day < b.day;
        return CompareKeys(a.text, b.text) < 0;
    });
    // A valid key seeks the first index entry at or after the text, and an invalid QVariant seeks
    // the null entries exactly. Records are visited while same() holds, so a run ends at the first
    // record with another text.
    const auto runOf = [&](const QVariant &key, const std::function<bool()> &same) {
        m_voters->seek(key.isValid() ? QStringLiteral(">=") : QStringLiteral("="), key);
        while (!m_stopped && !m_voters->noMatch() && m_voters->hasCurrent() && same()) {
            visit(filters, output, out, progress);
            m_voters->moveNext();
        }
    };
    for (size_t k = 0; k < keys.size() && !m_stopped; ++k) {
        const QString &text = keys[k].text;
        // Texts the index holds as one key (letter case) are read once.
        if (k > 0 && CompareKeys(keys[k - 1].text, text) == 0)
            continue;
        // An empty text first reads the records whose date field is null, and then, through the
        // run below, those holding an empty text.
        if (text.isEmpty())
            runOf(QVariant(), [&] { return m_voters->isNull(date); });
        runOf(text, [&] {
            return !m_voters->isNull(date) && CompareKeys(m_voters->text(date), text) == 0;
        });
    }
}

} // namespace votrana
