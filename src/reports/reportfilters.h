#pragma once
// What the reports screen asks for and how one voter record is tested against it: the sixteen
// filters in their order, the summary line they build, the age text and the neighbourhood form.

#include "voter.h"
#include "voterage.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace votrana {

// The screen's selection controls, as typed.
struct ReportCriteria {
    QString birthdayFrom, birthdayTo;                                   // Text6(0), Text6(1)
    bool includeRelatives = true;                                       // Check1
    QString contactFrom, contactTo;                                     // Text7(0), Text7(1)
    QString inclusionFrom, inclusionTo;                                 // Text9(0), Text9(1)
    QString filiacao;                                                   // Combo3
    QString bairro;                                                     // Combo2
    QString age;                                                        // Text2(7), untrimmed
    QString leader;                                                     // Combo1
    QString sex, marital, profession, natural, zone, section, district; // Text2(0) … Text2(6)
    int vote = 3;                           // Option2: 0, 1, 2, or 3 for " sem seleção"
    bool useSelection = false;              // Check4
    bool allRecords = false;                // Check2
    QString order = QStringLiteral("Nome"); // Combo4
    QString legalBasis;                     // ComboBase: one of LegalBases(), or kWithoutLegalBasis
};

// The legal-basis filter's choice for the voters that have none.
inline const QString kWithoutLegalBasis = QStringLiteral("(sem base legal)");

// A strict "dd/mm/yyyy" date (the first ten characters); invalid when the text is not one.
QDate ReportDate(const QString &text);
// "01 - CENTRO" → "CENTRO"; other neighbourhoods unchanged.
QString NormalisedBairro(const QString &bairro);
// The leading decimal number of a text (0 when there is none), as the age box reads it.
int LeadingNumber(const QString &text);

// The criteria made ready for a pass: trimmed texts, parsed dates and the birthday keys.
class ReportFilters {
  public:
    // Dates must be valid (see firstInvalidDate); the end boxes default to the start boxes.
    ReportFilters(ReportCriteria criteria, QDate today);

    // The date box whose text is not a valid date, or nullopt when all are usable.
    static std::optional<QString> firstInvalidDate(const ReportCriteria &c);

    void setSelectionCodes(QSet<QString> codes) { m_codes = std::move(codes); }
    const ReportCriteria &criteria() const { return m_c; }

    // Tests the record; on selection fills summary and may set name (the name the outputs print,
    // NOME until then) to a relative's.
    bool select(const Voter &record, QString &name, QString &summary) const;

  private:
    bool birthday(const Voter &record, QString &name, QString &summary) const;

    ReportCriteria m_c; // trimmed
    QString m_ageBox;   // untrimmed, for the "begins with" age test
    QDate m_today;
    QDate m_contactFrom, m_contactTo, m_inclusionFrom, m_inclusionTo;
    QSet<QString> m_codes;
    // Birthday keys "dd/mm" in the range: how many days carry each, and the last day's rank.
    struct KeyUse {
        int days = 0;
        int lastRank = 0;
    };
    QHash<QString, KeyUse> m_keys;
    bool m_anyFilter = false;
};

} // namespace votrana
