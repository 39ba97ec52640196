#pragma once
// The criteria of the registry statistics and the group key each one makes of a voter record.

#include <QList>
#include <QString>

#include <optional>

namespace votrana {

// The ticked criterion box (1..11); box 2 may be refined by the section of box 3.
struct StatsCriterion {
    int box = 0;
    bool withSection = false;
};

// Vote-type choices of the screen; a record's null voto counts as kVoteUnknown.
enum StatsVoteChoice : int { kVoteSure = 0, kVoteAlmostSure = 1, kVoteUnknown = 2, kVoteAll = 3 };

// What one voter record brings to the count. The walker reads the field StatsKeyField names
// (a null read as the empty text) and, for the zone with section, secao as well.
struct StatsRecordValues {
    QString field;
    QString section;
    // Criterion 1: the record's two-digit age text when its birth date is a valid date.
    std::optional<QString> ageText;
    std::optional<int> vote; // voto; nullopt for a null
};

// The criterion of the ticked boxes (ticked[k] for box k, index 0 unused): the lowest ticked box
// other than 3, box 2 refined when 3 is ticked too, box 3 alone as itself; nullopt when none is
// ticked ("selecione uma opção acima e depois clique no pesquisar").
std::optional<StatsCriterion> StatsCriterionFromTicked(const QList<bool> &ticked);

// Caption of criterion box 1..11 (" Por Idade de Eleitores" ...); empty for other numbers.
QString StatsCriterionCaption(int box);
// Caption of vote-type option 0..3 (" Voto Certo" ... " geral de todos").
QString StatsVoteChoiceCaption(int choice);

// Title of the table ("por Zona" ...); empty when the criterion makes no groups.
QString StatsTitle(const StatsCriterion &criterion);
// The voter field that keys the criterion ("datanasc" for the age); empty when none does.
QString StatsKeyField(const StatsCriterion &criterion);

// v followed by spaces and cut to 45 characters (v itself is not trimmed).
QString Pad45(const QString &v);
// The key of records with nothing to group by: pad45("__ Em branco __").
QString BlankGroupKey();
// The record's group key; nullopt when the criterion makes no groups (box 3 alone).
std::optional<QString> StatsGroupKey(const StatsCriterion &criterion,
                                     const StatsRecordValues &record);

} // namespace votrana
