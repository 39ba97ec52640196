/*
 * Turns the reports screen's criteria into a prepared filter and tests voter records against it.
 * The constructor trims every box, gives empty end dates their start date, parses the contact and
 * inclusion dates and counts the birthday range's "dd/MM" keys once. select then runs each filled
 * filter in a fixed order, adding a summary piece for each one passed, and leaves the birthday
 * test, with its scan of the relatives' note, to birthday. firstInvalidDate is the check run on
 * the raw criteria before a ReportFilters is built. The free helpers parse strict day-first dates,
 * strip a numbered prefix from neighbourhoods and read leading numbers.
 */
#include "reportfilters.h"
#include "fields.h"
#include "store.h"
#include "voterwords.h"

#include <algorithm>

namespace votrana {
namespace {

// Prefix of the field in any letter case; a field shorter than the prefix never passes.
bool prefixAnyCase(const QString &field, const QString &t) {
    // For example "Centro" passes a box of "cEN", while "Ce" fails it on length alone.
    return field.size() >= t.size() && field.left(t.size()).toUpper() == t.toUpper();
}

// Case matters here, so zone, section and district boxes must match the start of the stored text
// exactly; select only calls it for filled boxes.
bool prefixExact(const QString &field, const QString &t) {
    return field.startsWith(t);
}

// Only the first character counts, so a sex box "Masculino" passes any field starting with "m" or
// "M"; an empty text on either side never passes.
bool firstLetterEquals(const QString &field, const QString &t) {
    return !field.isEmpty() && !t.isEmpty() && field.at(0).toUpper() == t.at(0).toUpper();
}

// The record's text is trimmed and parsed strictly; an empty or non-date field fails, and both
// bounds are inclusive.
bool inRange(const QString &text, const QDate &from, const QDate &to) {
    const QDate d = ReportDate(text.trimmed());
    return d.isValid() && d >= from && d <= to;
}

} // namespace

// Only the first ten characters are read, so any text after the year is ignored, but a day or
// month written with one digit, as in "5/3/", is not a date in this format.
QDate ReportDate(const QString &text) {
    return QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
}

// For "01 - CENTRO": the text is longer than 5, "01" reads as 1, and mid(4) gives " CENTRO", which
// is trimmed to "CENTRO"; a prefix of "00" reads as 0 and leaves the name as it is.
QString NormalisedBairro(const QString &bairro) {
    if (bairro.size() > 5 && LeadingNumber(bairro.left(2)) > 0)
        return bairro.mid(4, 100).trimmed();
    return bairro;
}

// At most nine digits are read, so the result stays below 1 000 000 000 and fits an int; "12abc"
// gives 12, " 7 " gives 7 and "abc" gives 0.
int LeadingNumber(const QString &text) {
    const QString t = text.trimmed();
    int n = 0, i = 0;
    while (i < t.size() && t.at(i).isDigit() && i < 9)
        n = n * 10 + t.at(i++).digitValue();
    return n;
}

// Returns the first box that is filled and fails ReportDate, trimmed, taking birthday, contact and
// inclusion in turn, each start box before its end box; empty boxes are skipped because they mean
// no filter.
std::optional<QString> ReportFilters::firstInvalidDate(const ReportCriteria &c) {
    for (const QString *box : {&c.birthdayFrom, &c.birthdayTo, &c.contactFrom, &c.contactTo,
                               &c.inclusionFrom, &c.inclusionTo}) {
        const QString t = box->trimmed();
        if (!t.isEmpty() && !ReportDate(t).isValid())
            return t;
    }
    return std::nullopt;
}

// The age box is copied before trimming because the "begins with" age test compares the age text
// with the box as typed.
ReportFilters::ReportFilters(ReportCriteria c, QDate today) : m_ageBox(c.age), m_today(today) {
    for (QString *s :
         {&c.birthdayFrom, &c.birthdayTo, &c.contactFrom, &c.contactTo, &c.inclusionFrom,
          &c.inclusionTo, &c.filiacao, &c.bairro, &c.age, &c.leader, &c.sex, &c.marital,
          &c.profession, &c.natural, &c.zone, &c.section, &c.district, &c.legalBasis})
        *s = s->trimmed();
    // A start date on its own makes a one-day range that ends on the same day.
    if (!c.contactFrom.isEmpty() && c.contactTo.isEmpty())
        c.contactTo = c.contactFrom;
    if (!c.inclusionFrom.isEmpty() && c.inclusionTo.isEmpty())
        c.inclusionTo = c.inclusionFrom;
    if (!c.birthdayFrom.isEmpty() && c.birthdayTo.isEmpty())
        c.birthdayTo = c.birthdayFrom;
    m_c = std::move(c);
    m_contactFrom = ReportDate(m_c.contactFrom);
    m_contactTo = ReportDate(m_c.contactTo);
    m_inclusionFrom = ReportDate(m_c.inclusionFrom);
    m_inclusionTo = ReportDate(m_c.inclusionTo);
    if (!m_c.birthdayFrom.isEmpty()) {
        // The day keys are worked out once; a range longer than a year counts a key per day.
        int rank = 0;
        // Ranks count from 1 in day order: a two-day range from 31/12 to 01/01 gives key "31/12"
        // rank 1 and "01/01" rank 2. If either date is invalid, or the end comes before the start,
        // no keys are made.
        for (QDate d = ReportDate(m_c.birthdayFrom), end = ReportDate(m_c.birthdayTo);
             d.isValid() && end.isValid() && d <= end; d = d.addDays(1)) {
            KeyUse &k = m_keys[d.toString(QStringLiteral("dd/MM"))];
            ++k.days;
            k.lastRank = ++rank;
        }
    }
    // vote 3 is the " sem seleção" option, so any other value counts as a filter; when nothing
    // here is set, select passes every record as "Todas as Fichas".
    m_anyFilter = m_c.useSelection || m_c.vote != 3 || !m_c.contactFrom.isEmpty() ||
                  !m_c.inclusionFrom.isEmpty() || !m_c.filiacao.isEmpty() ||
                  !m_c.bairro.isEmpty() || !m_c.age.isEmpty() || !m_c.leader.isEmpty() ||
                  !m_c.sex.isEmpty() || !m_c.marital.isEmpty() || !m_c.profession.isEmpty() ||
                  !m_c.natural.isEmpty() || !m_c.zone.isEmpty() || !m_c.section.isEmpty() ||
                  !m_c.district.isEmpty() || !m_c.birthdayFrom.isEmpty() ||
                  !m_c.legalBasis.isEmpty();
}

// Every filled filter runs even after one has failed, so summary collects the pieces of all the
// filters passed and birthday may still set name. The record is selected when no filter failed,
// and always when allRecords is set or no filter is filled.
bool ReportFilters::select(const Voter &r, QString &name, QString &summary) const {
    summary = QStringLiteral("Filtros : ");
    bool failed = false;
    // A filter's test and summary piece are worked out only when its box is filled.
    const auto test = [&](bool applied, const auto &passes, const auto &piece) {
        if (!applied)
            return;
        if (passes())
            summary += piece();
        else
            failed = true;
    };
    // The selection test adds no summary text; it passes when the record's trimmed code is among
    // the codes given to setSelectionCodes.
    test(
        m_c.useSelection, [&] { return m_codes.contains(r.codigo.trimmed()); },
        [&] { return QString(); });
    // The vote caption goes into the summary whether or not the record's vote matches.
    if (m_c.vote >= 0 && m_c.vote <= 2) {
        summary += VoteCaption(m_c.vote, VoteWording::Summary);
        failed = failed || r.voto != m_c.vote;
    }
    test(
        !m_c.contactFrom.isEmpty(), [&] { return inRange(r.prox, m_contactFrom, m_contactTo); },
        [&] { return QStringLiteral(" Data de Contato"); });
    test(
        !m_c.inclusionFrom.isEmpty(),
        [&] { return inRange(r.titulo, m_inclusionFrom, m_inclusionTo); },
        [&] {
            return QStringLiteral(" Data de inclusão de ") + m_c.inclusionFrom +
                   QStringLiteral(" ate ") + m_c.inclusionTo;
        });
    test(
        !m_c.filiacao.isEmpty(), [&] { return prefixAnyCase(r.filiacao, m_c.filiacao); },
        [&] { return QStringLiteral(" | ") + m_c.filiacao; });
    test(
        !m_c.legalBasis.isEmpty(),
        [&] {
            // The "(sem base legal)" choice passes records whose legal basis is blank once
            // trimmed; any other choice needs the stored text to be exactly equal, untrimmed.
            return m_c.legalBasis == kWithoutLegalBasis ? r.baselegal.trimmed().isEmpty()
                                                        : r.baselegal == m_c.legalBasis;
        },
        [&] { return QStringLiteral(" | Base legal : ") + m_c.legalBasis; });
    test(
        !m_c.bairro.isEmpty(), [&] { return prefixAnyCase(r.bairro, m_c.bairro); },
        [&] { return QStringLiteral("| Bairro : ") + m_c.bairro; });
    // A record without a parsable birth date fails whenever the age box is filled.
    if (!m_c.age.isEmpty()) {
        const QDate birth = BirthDate(r.datanasc);
        if (!birth.isValid()) {
            failed = true;
        } else {
            const int years = VoterAge(birth, m_today);
            const QString age = VoterAgeText(years);
            // The first character, a possible < or >, is skipped: with "<30" n is 30, so ages up
            // to 30 pass, and with ">60" ages of 60 and over pass. Any other box passes when the
            // age text begins with the box as typed.
            const int n = LeadingNumber(m_c.age.mid(1, 10));
            if (m_c.age.startsWith(u'<') && years <= n)
                summary += QStringLiteral("| Idade : ") + m_c.age;
            else if (m_c.age.startsWith(u'>') && years >= n)
                summary += QStringLiteral(" Idade : ") + m_c.age;
            else if (age.startsWith(m_ageBox))
                summary += QStringLiteral(" Idade : ") + m_c.age;
            else
                failed = true;
        }
    }
    test(
        !m_c.leader.isEmpty(), [&] { return prefixAnyCase(r.nomelid, m_c.leader); },
        [&] { return QStringLiteral(" | Lid: ") + m_c.leader; });
    test(
        !m_c.sex.isEmpty(), [&] { return firstLetterEquals(r.sexo2, m_c.sex); },
        [&] { return QStringLiteral(" | ") + m_c.sex; });
    test(
        !m_c.marital.isEmpty(), [&] { return firstLetterEquals(r.estciv2, m_c.marital); },
        [&] { return QStringLiteral(" | ") + m_c.marital; });
    test(
        !m_c.profession.isEmpty(), [&] { return prefixAnyCase(r.prof, m_c.profession); },
        [&] { return QStringLiteral(" | ") + m_c.profession; });
    test(
        !m_c.natural.isEmpty(), [&] { return prefixAnyCase(r.natural, m_c.natural); },
        [&] { return QStringLiteral(" | ") + m_c.natural; });
    test(
        !m_c.zone.isEmpty(), [&] { return prefixExact(r.zona, m_c.zone); },
        [&] { return QStringLiteral("| Zona : ") + m_c.zone; });
    test(
        !m_c.section.isEmpty(), [&] { return prefixExact(r.secao, m_c.section); },
        [&] { return QStringLiteral("| Seção : ") + m_c.section; });
    test(
        !m_c.district.isEmpty(), [&] { return prefixExact(r.distrito, m_c.district); },
        [&] { return QStringLiteral(" | Distrito : ") + m_c.district; });
    // birthday adds its own summary pieces and may replace name with a relative's name.
    if (!m_c.birthdayFrom.isEmpty() && !birthday(r, name, summary))
        failed = true;
    // This is checked last, so the summary still lists the tested filters before " Todas as Fichas
    // ".
    if (m_c.allRecords || !m_anyFilter) {
        summary += QStringLiteral(" Todas as Fichas ");
        return true;
    }
    return !failed;
}

// The record passes on its own birth date when the date's first five characters, as "dd/MM", are a
// key of the range, and it adds one summary piece for each day of the range that carries that key.
// With includeRelatives set, it also passes when the relatives' note holds a key on a line of its
// own, and then name becomes that line's text in capitals followed by " *".
bool ReportFilters::birthday(const Voter &r, QString &name, QString &summary) const {
    bool passed = false;
    const auto own = m_keys.constFind(r.datanasc.left(5));
    if (r.datanasc.size() >= 5 && own != m_keys.constEnd()) {
        passed = true;
        const QString piece = QStringLiteral(" | Aniv : ") + m_c.birthdayFrom +
                              QStringLiteral(" - ") + m_c.birthdayTo;
        for (int i = 0; i < own->days; ++i)
            summary += piece;
    }
    if (!m_c.includeRelatives || m_keys.isEmpty())
        return passed;
    // One walk over the relatives' note finds the first place of every key of the range; the
    // day tried last decides whose name is printed, as trying the days in turn would.
    const QString &notes = r.obs3;
    QSet<QString> seen;
    int bestRank = 0;
    // Every position whose third character is '/' is tried as a five-character key, so
    // "12/05/1980" inside a note yields "12/05".
    for (qsizetype i = 0; i + 5 <= notes.size(); ++i) {
        if (notes.at(i + 2) != u'/')
            continue;
        const QString key = notes.mid(i, 5);
        const auto k = m_keys.constFind(key);
        // Only the first place of each key counts; later repeats of a key already met are skipped.
        if (k == m_keys.constEnd() || seen.contains(key))
            continue;
        seen.insert(key);
        // Notes end their lines with CR LF, but older ones were stored with LF alone (and a
        // pasted text may hold a CR alone): the line starts after whichever break comes last.
        const qsizetype lineBreak =
            std::max(notes.lastIndexOf(u'\r', i), notes.lastIndexOf(u'\n', i));
        // A date with no line break before it, on the note's first line, does not count, and
        // because its key is already in seen, its later places are not tried.
        if (lineBreak < 0)
            continue;
        passed = true;
        if (k->lastRank > bestRank) {
            bestRank = k->lastRank;
            // The relative's line without the line break and the character before the date.
            const qsizetype from = lineBreak + 1, length = i - 1 - from;
            name =
                (length > 0 ? notes.mid(from, length) : QString()).toUpper() + QStringLiteral(" *");
        }
    }
    return passed;
}

} // namespace votrana
