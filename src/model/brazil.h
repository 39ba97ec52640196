#pragma once
// Brazilian values read from what people type or spreadsheets hold: CPF, phones, CEP, dates,
// e-mail addresses, and the folded name that tells two spellings of one person. Each reading
// either gives the value in the registry's form or says why it cannot, keeping what was typed:
// a value that cannot be read is never guessed.

#include <QDate>
#include <QList>
#include <QString>

namespace votrana {

struct CpfReading {
    QString typed;
    QString digits; // the eleven digits when they pass the check, else empty
    QString reason; // why it is no CPF; empty when read or when nothing was typed
    bool valid() const { return !digits.isEmpty(); }
    // "999.999.999-99", the form the registry stores a checked CPF in.
    QString formatted() const;
};

// Dots, hyphens, slashes and blanks are dropped; letters make it unreadable. A number cell has
// lost its leading zeros, so fromNumber pads it back to eleven digits.
CpfReading ReadCpf(const QString &text, bool fromNumber = false);
// The published check-digit rule over eleven digits; a CPF of one repeated digit is refused.
bool CpfCheckDigitsHold(QStringView digits);

struct PhoneReading {
    QString typed;
    QString ddd;    // two digits
    QString number; // eight digits for a landline, nine for a mobile
    bool mobile = false;
    bool ninthDigitAdded = false;
    QString reason; // why it could not be read; the typed text is then kept as it was
    bool valid() const { return !number.isEmpty(); }
    // "(11) 98765-4321", "(11) 3333-4444", or the typed text when it could not be read.
    QString formatted() const;
    // DDD and number, the key two records share when they hold the same phone.
    QString key() const { return ddd + number; }
};

// One phone. "+55", a leading 0 with or without the carrier's two digits, and any punctuation
// are dropped; a number without DDD takes defaultDdd when it is given. A mobile of eight digits
// (first digit 6 to 9) gets the ninth digit 9 every Brazilian mobile has had since 2016.
PhoneReading ReadPhone(const QString &text, const QString &defaultDdd = {});
// Every phone of a cell that holds several, split at "/", ";", "," and " e ".
QList<PhoneReading> ReadPhones(const QString &text, const QString &defaultDdd = {});
// Whether two digits are a DDD in use.
bool IsDdd(QStringView ddd);

struct CepReading {
    QString typed;
    QString cep; // "99999-999"
    QString reason;
    bool valid() const { return !cep.isEmpty(); }
};

// Eight digits with any punctuation; a number cell's lost leading zero is put back.
CepReading ReadCep(const QString &text, bool fromNumber = false);

struct DateReading {
    QString typed;
    QDate date;
    QString reason;
    bool valid() const { return date.isValid(); }
};

// "dd/mm/yyyy", "d/m/yy" (also with "-" or "."), "yyyy-mm-dd", each with a time after it left
// out. A two-digit year is the latest year not after today's that ends in those digits, as a
// birth date reads.
DateReading ReadDate(const QString &text, const QDate &today);
// A spreadsheet's serial day in the 1900 system, its fraction (the time) left out. Serial 60 is
// the 29 February 1900 that system counts though the year had none, and is refused.
DateReading ReadSerialDate(const QString &serial);

// Why an e-mail address does not have the shape of one; empty when it does.
QString EmailProblem(const QString &text);

// The name with accents and case ignored, the particles DE, DA, DO, DOS, DAS and E dropped, and
// the spellings that sound alike made one: LUIZ/LUIS, SOUZA/SOUSA, Y/I, TH/T, PH/F, doubled
// letters. Two records with the same key may be the same person.
QString NameKey(const QString &name);

} // namespace votrana
