/*
 * Maps each criterion box of the statistics screen to its caption, table title and keying voter
 * field, picks the criterion from the ticked boxes, and turns a record's values into its group
 * key. Keys are padded or cut to 45 characters so that groups line up in the table. Zone with
 * section joins a 10-character zone to the padded section. Any key that is blank after trimming
 * becomes the shared blank group.
 */
#include "statskeys.h"

#include "fields.h"
#include "voterwords.h"

#include <array>

namespace votrana {
namespace {

struct CriterionText {
    const char *caption;
    const char *title;
    const QString *field; // the voter field that keys it
};

// Indexed by box; box 3 only refines the zone and has no key or title of its own.
const std::array<CriterionText, 12> kCriteria = {{
    {"", "", nullptr},
    {" Por Idade de Eleitores", "por Idade", &VoterField::DataNasc},
    {" Por Zona", "por Zona", &VoterField::Zona},
    {"Seção / Distrito", "", nullptr},
    {" Por Bairro", "por Bairro", &VoterField::Bairro},
    {" Por CEP", "por CEP", &VoterField::Cep},
    {" Por Cidade / Estado", "por Cidade e Estado ", &VoterField::CidEst},
    {" Por Sexo", "por Sexo", &VoterField::Sexo},
    {" Por Estado Civil", "por Estado Civil ", &VoterField::EstCiv},
    {" Por Filiação", "por Filiação", &VoterField::Filiacao},
    {" Por Profissão", "por Profissão", &VoterField::Prof},
    {" Por Local de Voto", "por Local de Voto", &VoterField::EndProf},
}};

// Null for box 0 and any number past 11, so callers give empty text for them; box 3 still yields
// its entry, whose empty title and null field make a criterion with no key.
const CriterionText *Criterion(int box) {
    return box >= 1 && box < int(kCriteria.size()) ? &kCriteria[std::size_t(box)] : nullptr;
}

constexpr int kKeyWidth = 45;
constexpr int kZoneWidthWithSection = 10;

} // namespace

std::optional<StatsCriterion> StatsCriterionFromTicked(const QList<bool> &ticked) {
    const auto isTicked = [&](int box) { return box < ticked.size() && ticked[box]; };
    // Scans from box 1 upward, so the lowest ticked box wins: ticking 4 and 7 gives 4. Box 3 is
    // skipped here and only refines box 2, so ticks on 2 and 3 give {2, true}.
    for (int box = 1; box < int(kCriteria.size()); ++box)
        if (box != 3 && isTicked(box))
            return StatsCriterion{box, box == 2 && isTicked(3)};
    // Reached only when no other box is ticked; box 3 alone is a criterion that StatsGroupKey
    // answers with nullopt.
    if (isTicked(3))
        return StatsCriterion{3, false};
    return std::nullopt;
}

QString StatsCriterionCaption(int box) {
    const CriterionText *c = Criterion(box);
    return c ? QString::fromUtf8(c->caption) : QString();
}

QString StatsVoteChoiceCaption(int choice) {
    return choice == 3 ? QStringLiteral(" geral de todos")
                       : VoteCaption(choice, VoteWording::Selection);
}

QString StatsTitle(const StatsCriterion &criterion) {
    if (criterion.box == 2 && criterion.withSection)
        return QStringLiteral("por Zona, Seção e Distrito");
    const CriterionText *c = Criterion(criterion.box);
    return c ? QString::fromUtf8(c->title) : QString();
}

QString StatsKeyField(const StatsCriterion &criterion) {
    const CriterionText *c = Criterion(criterion.box);
    return c && c->field ? *c->field : QString();
}

QString Pad45(const QString &v) {
    // The true argument truncates, so a 50-character value keeps only its first 45.
    return v.leftJustified(kKeyWidth, u' ', true);
}

QString BlankGroupKey() {
    return Pad45(QStringLiteral("__ Em branco __"));
}

std::optional<QString> StatsGroupKey(const StatsCriterion &criterion,
                                     const StatsRecordValues &record) {
    QString key;
    if (criterion.box == 1) {
        // An age text reading as zero, or not as a number at all, leaves the key empty, so that
        // record falls into the blank group below.
        if (record.ageText && record.ageText->trimmed().toInt() != 0)
            key = *record.ageText + QStringLiteral("  Anos");
    } else if (criterion.box == 2 && criterion.withSection) {
        // Zone "12" padded and cut to 10 gives "12" and 8 spaces, then the section padded to 45
        // follows, a 55-character key.
        key = Pad45(record.field).left(kZoneWidthWithSection) + Pad45(record.section);
    } else if (StatsKeyField(criterion).isEmpty()) {
        return std::nullopt;
    } else {
        key = Pad45(record.field);
    }
    // Checked after padding, so a field of only spaces, or an empty zone with an empty section,
    // also lands in the blank group.
    if (key.trimmed().isEmpty())
        return BlankGroupKey();
    return key;
}

} // namespace votrana
