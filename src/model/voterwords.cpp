/*
 * Turns one-letter codes of a voter's sex, marital status and leader flag into their Portuguese
 * words, completes what was typed into those boxes on Enter, and spells the expected vote for each
 * screen. LeaderCounts reads the leader field through the leader index, counts each run of equal
 * trimmed names, and LeaderFromEntry takes a chosen line of that list back to the name alone.
 */
#include "voterwords.h"

#include "fields.h"
#include "store.h"

namespace votrana {
namespace {

// Only the first character of the trimmed text counts, in capitals; the word function's empty
// answer keeps that capital letter, so for marital status " c" gives "Casado(a)" and "xyz" gives
// "X".
QString completion(const QString &typed, QString (*word)(QChar)) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    const QString first = t.left(1).toUpper();
    const QString w = word(first.at(0));
    return w.isEmpty() ? first : w;
}

QString leaderWord(QChar letter) {
    return letter == u'S' ? QStringLiteral("Sim") : QString();
}

} // namespace

QString SexWord(QChar letter) {
    switch (letter.unicode()) {
    case 'M':
        return QStringLiteral("Masculino");
    case 'F':
        return QStringLiteral("Feminino");
    default:
        return QString();
    }
}

QString MaritalWord(QChar letter) {
    switch (letter.unicode()) {
    case 'S':
        return QStringLiteral("Solteiro(a)");
    case 'D':
        return QStringLiteral("Divorciado(a)");
    case 'C':
        return QStringLiteral("Casado(a)");
    case 'V':
        return QStringLiteral("Viuvo(a)");
    default:
        return QString();
    }
}

QString MaritalWord(const QString &estciv2) {
    return estciv2.isEmpty() ? QString() : MaritalWord(estciv2.at(0));
}

QString SexCompletion(const QString &typed) {
    return completion(typed, SexWord);
}
QString MaritalCompletion(const QString &typed) {
    // The cast picks the QChar overload of MaritalWord, since the QString overload has the same
    // name.
    return completion(typed, static_cast<QString (*)(QChar)>(MaritalWord));
}
QString LeaderCompletion(const QString &typed) {
    return completion(typed, leaderWord);
}

QString VoteCaption(int vote, VoteWording wording) {
    static const char *const kWords[][3] = {
        {" Voto Certo", " Quase Certo", " Não se sabe"},
        {" Voto Certo", " Quase Certo", " não se sabe"},
        {" Voto Certo ", " Voto Quase Certo ", " Voto Não se Sabe "},
    };
    // A vote outside 0..2 has no caption and gives an empty string.
    if (vote < 0 || vote > 2)
        return QString();
    // The wording chooses the row of kWords and the vote the column, so vote 1 in Summary gives "
    // Voto Quase Certo ".
    return QString::fromUtf8(kWords[int(wording)][vote]);
}

QStringList LeaderCounts(Table &voters) {
    QStringList out;
    const QString field = VoterField::NomeLid;
    voters.setIndex(VoterIndex::NomeLid);
    QString current;
    qint64 n = 0;
    // Writes the run just ended, with its name padded or cut to kLeaderWidth, and does nothing
    // before the first run.
    auto close = [&] {
        if (n > 0)
            out << current.leftJustified(kLeaderWidth, u' ', true) + u' ' + QString::number(n);
    };
    // Only the leader field is read, in one query over the index, and the blank leaders stay
    // in the store, so the list stays quick on a registry of a million voters.
    const FieldFilter filter{field, QStringLiteral("[! ]"), FieldFilter::Contains};
    for (const QString &raw : voters.fieldTexts(field, &filter)) {
        const QString value = raw.trimmed();
        if (value.isEmpty())
            continue;
        // Counting works by runs only because the leader index delivers equal names next to each
        // other; "Ana", "Ana", "Bia" gives "Ana" with 2 and "Bia" with 1.
        if (n > 0 && value == current) {
            ++n;
        } else {
            close();
            current = value;
            n = 1;
        }
    }
    close();
    // The table is put back in name order, which other screens read it in.
    voters.setIndex(VoterIndex::Nome);
    return out;
}

QString LeaderFromEntry(const QString &entry) {
    // The name sits in the first kLeaderWidth characters of an entry, padded with spaces, so
    // cutting there and trimming drops both the padding and the count.
    return entry.left(kLeaderWidth).trimmed();
}

} // namespace votrana
