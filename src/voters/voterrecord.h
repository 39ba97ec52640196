#pragma once
// The fixed correspondence between a voter's fields and the registry screen's boxes, and the
// mapping of the screen's texts to and from a Voter.

#include "services.h"
#include "voter.h"
#include "voterage.h"
#include "voterwords.h"

#include <QDate>

#include <array>

namespace votrana {

constexpr int kVoterBoxes = 22;    // Text2(0) .. Text2(21)
constexpr int kNotesPanels = 3;    // Text3(0) .. Text3(2)
constexpr int kListNameWidth = 35; // lists show the first 35 characters of NOME

// Box numbers the rules refer to by meaning.
enum VoterBox {
    BoxCode = 0,
    BoxLeader = 1,
    BoxName = 2,
    BoxAddress = 3,
    BoxDistrictName = 4,
    BoxCep = 5,
    BoxCity = 6,
    BoxPhones = 7,
    BoxSex = 8,
    BoxMarital = 9,
    BoxBirth = 10,
    BoxProfession = 11,
    BoxPollingPlace = 12,
    BoxBirthplace = 13,
    BoxZone = 14,
    BoxSection = 15,
    BoxDistrict = 16,
    BoxCardDate = 17,
    BoxId = 18,
    BoxCpf = 19,
    BoxNextContact = 20,
    BoxEmail = 21
};

// The field a box shows and stores; box 1 (the leader's companion) stores nothing.
QString BoxField(int box);
// The caption of a box's label as the screen draws it ("Nome       :").
QString BoxCaption(int box);
// The caption without colon and padding ("Nome", "C E P"): the box's accessible name.
QString BoxAccessibleName(int box);

// The value shown in box i (0, 2..21) as stored.
QString BoxValue(const Voter &voter, int box);

// The birth-date box for a stored datanasc: the date, four spaces, the age and "  Anos"; the
// registry shows no age when it reads 00.
QString BirthDateWithAge(const QString &datanasc, const QDate &today);
// The leader box's text for a stored NOMELID ("S" shows "SIM").
QString LeaderDisplay(const QString &nomelid);

// The registry screen's texts as values: the 22 boxes, the texts of the leader and relationship
// lists, the three notes panels and the vote chosen (0, 1 or 2). The window reads its widgets
// into one and shows one on them.
struct VoterForm {
    std::array<QString, kVoterBoxes> boxes;
    QString leader, relation;
    std::array<QString, kNotesPanels> notes;
    int vote = 2;
    QString legalBasis, consentDate;

    // Shows a voter in every box but the leader's companion, which is no field of the record,
    // by the display rules (leader "S" as "SIM", marital word, birth date with the age).
    void show(const Voter &voter, const QDate &today);
    // The voter the form describes, as include (altering false) and alter store it: the leader
    // cut to 55 characters in capitals (trimmed on alter), the birth date without its age, today
    // as data0, the notes with CR LF line ends. The code is the code box's text.
    Voter voter(const QDate &today, bool altering) const;
};

} // namespace votrana
