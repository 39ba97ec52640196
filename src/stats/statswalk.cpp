#include "statswalk.h"

#include "fields.h"
#include "logging.h"
#include "services.h"
#include "store.h"
#include "voterage.h"

namespace votrana {
namespace {

constexpr qint64 kProgressEvery = 4096;

} // namespace

StatsAggregator WalkVoters(Table &voters, StatsCriterion criterion, int voteChoice,
                           const QDate &today, const StatsProgress &progress) {
    StatsAggregator aggregator(criterion, voteChoice);
    const QString keyField = StatsKeyField(criterion);
    const bool byAge = criterion.box == 1;
    const bool withSection = criterion.box == 2 && criterion.withSection;
    const bool byVote = voteChoice != kVoteAll;
    const qint64 total = voters.recordCount();
    if (total == 0)
        return aggregator;
    // Name order decides only which record of a group comes first, hence its spelling and the
    // order the groups form in.
    voters.setIndex(VoterIndex::Nome);
    QStringList fields;
    if (!keyField.isEmpty())
        fields << keyField;
    if (withSection)
        fields << VoterField::Secao;
    const int voteAt = int(fields.size());
    if (byVote)
        fields << VoterField::Voto;
    if (fields.isEmpty())
        fields << VoterField::Voto; // a criterion that reads nothing still counts every record
    // Records alike in every value read are counted together by the store, each combination in
    // the name order of its first record; the groups then form exactly as if each record were
    // added in turn, without a text made per record.
    StatsRecordValues record;
    auto text = [](QByteArrayView v) { return v.data() ? QString::fromUtf8(v) : QString(); };
    const auto told = [&](qint64 read) {
        if (read % kProgressEvery == 0)
            progress(read, total);
    };
    voters.countAlike(
        fields,
        [&](const QByteArrayView *v, qint64 count) {
            if (byAge) {
                const QDate birth = BirthDate(text(v[0]));
                record.ageText = birth.isValid()
                                     ? std::optional<QString>(VoterAgeText(VoterAge(birth, today)))
                                     : std::nullopt;
            } else if (!keyField.isEmpty()) {
                record.field = text(v[0]);
                if (withSection)
                    record.section = text(v[1]);
            }
            if (byVote)
                record.vote =
                    v[voteAt].data() ? std::optional<int>(text(v[voteAt]).toInt()) : std::nullopt;
            else
                record.vote = kVoteAll;
            aggregator.add(record, count);
        },
        progress ? std::function<void(qint64)>(told) : std::function<void(qint64)>());
    return aggregator;
}

QString StatsReadFailedMessage() {
    return QStringLiteral("Não foi possível ler o cadastro de eleitores até o fim; "
                          "tente novamente.");
}

Statistics::Statistics(Services &services) : m_services(services) {}

QString Statistics::consult(const QList<bool> &ticked, int voteChoice,
                            const StatsProgress &progress) {
    const std::optional<StatsCriterion> criterion = StatsCriterionFromTicked(ticked);
    if (!criterion) {
        m_services.dialogs.message(StatsNoCriterionMessage());
        return QString();
    }
    m_last.reset();
    m_heading.clear();
    std::optional<StatsAggregator> counted;
    const bool read = RunStep(
        lcStore, "statistics walk",
        [&] {
            if (!m_voters)
                m_voters = m_services.store.open(Area::Voters);
            counted.emplace(
                WalkVoters(*m_voters, *criterion, voteChoice, m_services.clock.today(), progress));
        },
        &m_services.dialogs, StatsReadFailedMessage());
    if (!read) {
        m_voters.reset(); // a cursor that failed is opened afresh next time
        return QString();
    }
    if (!counted->hasRecords()) {
        m_services.dialogs.message(StatsNoResultsMessage());
        return QString();
    }
    m_last = std::move(counted);
    m_heading = StatsCriterionCaption(criterion->box).trimmed() + QStringLiteral(" - ") +
                StatsVoteChoiceCaption(voteChoice).trimmed();
    return m_last->resultText();
}

QList<StatsGroup> Statistics::chartGroups() const {
    return m_last ? m_last->chartGroups() : QList<StatsGroup>();
}

} // namespace votrana
