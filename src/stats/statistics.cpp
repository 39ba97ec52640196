/*
 * Counts weighted records into groups for one statistics criterion and renders them as sorted
 * lines with counts and percentages. StatsAggregator::add must see every record before the lines
 * or the chart are read. m_total sums every weight, while m_groups holds the groups in first-seen
 * order. m_groupOfKey (case-folded key) and m_groupOfSpelling (raw spelling) both map to indexes
 * into m_groups.
 */
#include "statistics.h"

#include "keyorder.h"

namespace votrana {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// count ÷ total × 100 as "##0.00" with the decimal comma, halves rounded up, exactly.
QString Percentage(qint64 count, qint64 total) {
    if (total <= 0)
        return QStringLiteral("0,00");
    // Rounds half up in integer hundredths. For example, count 1 of total 800 is 0.125%, and
    // (20000 + 800) / 1600 = 13 gives "0,13"; 1 of 3 gives 20003 / 6 = 3333, which is "33,33".
    const qint64 hundredths = (count * 20000 + total) / (2 * total);
    return QString::number(hundredths / 100) + u',' +
           QString::number(hundredths % 100).rightJustified(2, u'0');
}

// A whole number with the one leading space of the total line.
QString Spaced(qint64 n) {
    return u' ' + QString::number(n);
}

} // namespace

QString StatsNoCriterionMessage() {
    return QStringLiteral("selecione uma opção acima e depois clique no pesquisar");
}

QString StatsNoResultsMessage() {
    return QStringLiteral("Sem resultados !!!");
}

QString StatsLine(const StatsGroup &group, qint64 total) {
    // The count is padded or cut to four characters.
    return group.key + QStringLiteral(" - ") +
           QString::number(group.count).leftJustified(4, u' ', true) + QStringLiteral("  ") +
           Percentage(group.count, total) + QStringLiteral(" %");
}

StatsAggregator::StatsAggregator(StatsCriterion criterion, int voteChoice)
    : m_criterion(criterion), m_voteChoice(voteChoice) {}

void StatsAggregator::add(const StatsRecordValues &record, qint64 weight) {
    // The total takes the weight of records that the vote choice then leaves out, so percentages
    // are shares of all records.
    m_total += weight;
    const int vote = record.vote.value_or(kVoteUnknown);
    if (m_voteChoice != kVoteAll && m_voteChoice != vote)
        return;
    if (!m_counted) {
        m_counted = true;
        m_title = StatsTitle(m_criterion);
    }
    // The key is a function of the spelling read, so each spelling is keyed only once.
    const bool bySpelling =
        m_criterion.box != 3 && !(m_criterion.box == 2 && m_criterion.withSection);
    const QString spelling =
        m_criterion.box == 1 ? record.ageText.value_or(QString()) : record.field;
    if (bySpelling) {
        const auto seen = m_groupOfSpelling.constFind(spelling);
        if (seen != m_groupOfSpelling.cend()) {
            m_groups[std::size_t(seen.value())].count += weight;
            return;
        }
    }
    const std::optional<QString> key = StatsGroupKey(m_criterion, record);
    // A record without a key adds to the total but to no group.
    if (!key)
        return;
    // Keys differing only in case are one group, listed as its first record spelled it.
    const QString folded = key->toUpper();
    const auto it = m_groupOfKey.constFind(folded);
    if (it != m_groupOfKey.cend()) {
        m_groups[std::size_t(it.value())].count += weight;
        if (bySpelling)
            m_groupOfSpelling.insert(spelling, it.value());
        return;
    }
    // The new group's index is recorded in both maps before the group is appended, so the index
    // equals its position.
    const qsizetype index = qsizetype(m_groups.size());
    m_groupOfKey.insert(folded, index);
    if (bySpelling)
        m_groupOfSpelling.insert(spelling, index);
    m_groups.push_back({*key, weight});
}

QList<StatsGroup> StatsAggregator::chartGroups() const {
    QList<StatsGroup> chart;
    chart.reserve(qsizetype(m_groups.size()));
    for (const StatsGroup &g : m_groups)
        chart.append({g.key.trimmed(), g.count});
    return chart;
}

QStringList StatsAggregator::sortedLines() const {
    QStringList lines;
    lines.reserve(qsizetype(m_groups.size()));
    for (const StatsGroup &g : m_groups)
        lines.append(StatsLine(g, m_total));
    // Each line starts with its key, so sorting whole lines orders the groups by key.
    SortInKeyOrder(lines);
    return lines;
}

QString StatsAggregator::resultText() const {
    const QStringList lines = sortedLines();
    QString text = kCrLf + QString(79, u'_') + kCrLf + kCrLf +
                   QStringLiteral("          Levantamento Estatistico ") + m_title + kCrLf + kCrLf;
    for (const QString &line : lines)
        text += QStringLiteral("    ") + line + kCrLf;
    text += kCrLf + kCrLf + kCrLf + QStringLiteral("   Total de ") + Spaced(m_total) +
            QStringLiteral(" Fichas  e   ") + Spaced(lines.size()) + QStringLiteral(" linhas");
    return text;
}

} // namespace votrana
