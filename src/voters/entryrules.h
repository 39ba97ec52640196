#pragma once
// The rules the registry's boxes apply while they are typed: the movement between boxes, the
// completions of Enter, the CPF check and the neighbourhood list. Pure functions of text.

#include <QDate>
#include <QString>
#include <QStringList>

namespace votrana {

constexpr int kNotesTarget = -1; // "the notes panel Observações" as a focus target

// Where Enter leaves box i: 0..16 step on, 17 -> 21 -> 18 -> 19 -> 20 -> the notes.
int NextBoxOnEnter(int box);
// Up arrow (boxes 1..20) and Ctrl+A (any box but 0): the box above; -2 when it does not move.
int BoxAbove(int box, bool ctrlA);
// Down arrow: the next box, or the notes from boxes 20 and 21.
int BoxBelow(int box);
// Boxes 0..19 go to capitals when left; the next-contact date and the e-mail stay as typed.
bool CapitalizesOnLeave(int box);

struct EntryContext {
    QStringList neighbourhoods; // Combo2's entries
    QString defaultCity;        // settings field cidade
    QDate today;
};

struct Completion {
    QString text;    // the box's text after Enter
    QString message; // shown when not empty; the text stays as typed
};
// The completion rule Enter applies to a box before moving on.
Completion CompleteOnEnter(int box, const QString &text, const EntryContext &context);

struct CpfCheck {
    bool checked = false; // the text had exactly 11 characters
    bool valid = false;
    QString text; // formatted when valid, as typed otherwise
};
// The published CPF check-digit rule, run when box 19 reaches 11 characters.
CpfCheck CheckCpfDigits(const QString &text);
QString CpfErrorMessage();

// The settings' neighbourhood text cut into Combo2's entries.
QStringList ParseNeighbourhoodList(const QString &zona);

QString DateFormatMessage();
QString NeighbourhoodNotFoundMessage();

} // namespace votrana
