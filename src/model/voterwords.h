#pragma once
// The words a voter's fields are written and shown with: sex, marital status, the expected vote,
// the leader list with its counts.

#include <QString>
#include <QStringList>

namespace votrana {

class Table;

constexpr int kLeaderWidth = 55; // NOMELID keeps 55 characters

// The word of a sex letter ('M' "Masculino", 'F' "Feminino"); empty for any other character.
QString SexWord(QChar letter);
// The word of a marital-status letter ('S' "Solteiro(a)", 'C' "Casado(a)", 'V' "Viuvo(a)",
// 'D' "Divorciado(a)"); empty for any other character, lower-case letters included.
QString MaritalWord(QChar letter);
// The marital-status word a stored estciv2 shows by its first letter ("C..." is "Casado(a)").
QString MaritalWord(const QString &estciv2);

// What Enter makes of a typed box: the first non-blank character in capitals, replaced by its
// word when it has one ("m" "Masculino", "x" "X"); empty when nothing but blanks was typed.
QString SexCompletion(const QString &typed);
QString MaritalCompletion(const QString &typed);
QString LeaderCompletion(const QString &typed); // "s" "Sim"

// The screens spell the expected vote (0, 1, 2) in their own ways.
enum class VoteWording {
    Registry,  // the registry's options: " Voto Certo", " Quase Certo", " Não se sabe"
    Selection, // the reports' and statistics' options: " Voto Certo", " Quase Certo", " não se
               // sabe"
    Summary // the reports' filter line: " Voto Certo ", " Voto Quase Certo ", " Voto Não se Sabe "
};
QString VoteCaption(int vote, VoteWording wording);

// The leader list with counts: for each run, in the leader index's order, of records whose
// trimmed NOMELID is the same and not empty, that leader padded or cut to kLeaderWidth, a space
// and the count. Leaves the table in the name order. StoreError passes through.
QStringList LeaderCounts(Table &voters);
// A chosen entry of that list back to the leader alone.
QString LeaderFromEntry(const QString &entry);

} // namespace votrana
