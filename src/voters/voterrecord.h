#pragma once
// One voter of cad_inq, the fixed correspondence between its fields and the registry screen's
// boxes, and the two routines every voter screen shares: showing a record and the next code.

#include "services.h"
#include "voterscreen.h"

#include <QDate>

namespace votrana {

constexpr int kVoterBoxes = 22;     // Text2(0) .. Text2(21)
constexpr int kNotesPanels = 3;     // Text3(0) .. Text3(2)
constexpr int kLeaderWidth = 55;    // NOMELID keeps 55 characters
constexpr int kListNameWidth = 35;  // lists show the first 35 characters of NOME

// Box numbers the rules refer to by meaning.
enum VoterBox {
    BoxCode = 0, BoxLeader = 1, BoxName = 2, BoxAddress = 3, BoxDistrictName = 4, BoxCep = 5,
    BoxCity = 6, BoxPhones = 7, BoxSex = 8, BoxMarital = 9, BoxBirth = 10, BoxProfession = 11,
    BoxPollingPlace = 12, BoxBirthplace = 13, BoxZone = 14, BoxSection = 15, BoxDistrict = 16,
    BoxCardDate = 17, BoxId = 18, BoxCpf = 19, BoxNextContact = 20, BoxEmail = 21
};

// The field a box shows and stores; box 1 (the leader's companion) stores nothing.
QString BoxField(int box);
// The caption of a box's label as the screen draws it ("Nome       :").
QString BoxCaption(int box);
// The caption without colon and padding ("Nome", "C E P"): the box's accessible name.
QString BoxAccessibleName(int box);

// A record as every reader sees it: nulls read as the empty text, voto as 2.
struct VoterRecord {
    QString codigo, nomelid, nome, endereco, bairro, cep, cidest, fones, sexo2, estciv2, datanasc,
        prof, endprof, natural, zona, secao, distrito, titulo, rg, cpfcgc, prox, email, filiacao;
    QDate data0;
    int voto = 2;
    QString obs, obs2, obs3;

    static VoterRecord read(const Table &voters);
    // The value shown in box i (0, 2..21) as stored.
    QString boxValue(int box) const;
};

// A text "dd/mm/yyyy" naming a real day.
bool IsValidDateText(const QString &text);
QDate DateFromText(const QString &text);
// Two-digit age of someone born on birth, seen on today; empty when it reads 00.
QString AgeText(const QDate &birth, const QDate &today);
// The birth-date box for a stored datanasc: the date, four spaces, the age and "  Anos".
QString BirthDateWithAge(const QString &datanasc, const QDate &today);
// The marital-status word for a stored estciv2 ("C..." shows "Casado(a)").
QString MaritalStatusWord(const QString &estciv2);
// The leader box's text for a stored NOMELID ("S" shows "SIM").
QString LeaderDisplay(const QString &nomelid);

// Copies the cursor's record onto the screen; returns its NOME (the record on screen).
QString ShowVoterRecord(const Table &voters, VoterScreen &screen, const QDate &today);

// Code for the next new record: the best of the 100 most recently added codes plus one, moved
// on past any code a record already carries. Leaves the table without an index.
QString NextVoterCode(Table &voters);
// Numeric value of a code: its leading digits ("12A" is 12, "A1" is 0).
qint64 CodeValue(const QString &code);

// Writes the screen into the cursor's record (after addNew or edit), field by field; a field
// the store refuses is reported through failed() and left unwritten.
void WriteScreenIntoRecord(Table &voters, const VoterScreen &screen, const QDate &today,
                           bool altering, const std::function<void()> &failed);

} // namespace votrana
