/*
 * Reads Brazilian register inputs (CPF, telephone, CEP, dates, e-mail) from typed text. Each
 * reading keeps the typed text and either a normalised value or a Portuguese reason. Empty or
 * blank input gives a reading with neither. DigitsOnly is shared by the number readers and
 * CheckDigit by the CPF check. NameKey folds a person's name into a comparison key. Its letters
 * come from a per-character Latin table built once, and any character that table cannot settle
 * sends the whole name through Unicode decomposition instead.
 */
#include "brazil.h"

#include <array>

#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>

namespace votrana {

namespace {

// The text's digits, or nothing when it holds a letter or another sign that is no separator.
bool DigitsOnly(const QString &text, QString *digits, const QString &separators) {
    // Only ASCII digits are kept; other Unicode digits count as bad signs. Blanks and separators
    // are skipped anywhere, so "123 456" gives "123456".
    digits->clear();
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digits->append(c);
        else if (!c.isSpace() && !separators.contains(c))
            return false;
    }
    return true;
}

// Weights run down from firstWeight. For CPF 111.444.777-35, the nine digits weighted 10..2 sum to
// 162, and 162 % 11 = 8, giving 11 - 8 = 3. The ten digits weighted 11..2 sum to 204, and 204 % 11
// = 6, giving 5.
int CheckDigit(QStringView digits, int firstWeight) {
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (firstWeight - int(i)) * digits[i].digitValue();
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

bool CpfCheckDigitsHold(QStringView digits) {
    if (digits.size() != 11)
        return false;
    for (QChar c : digits)
        if (!c.isDigit())
            return false;
    // Every run of one repeated digit passes both check digits, for example 111.111.111-11, so
    // such runs are refused here.
    if (digits.count(digits[0]) == 11)
        return false;
    return CheckDigit(digits.left(9), 10) == digits[9].digitValue() &&
           CheckDigit(digits.left(10), 11) == digits[10].digitValue();
}

QString CpfReading::formatted() const {
    if (!valid())
        return typed;
    // For example, 11144477735 becomes 111.444.777-35.
    return digits.left(3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' +
           digits.mid(9);
}

CpfReading ReadCpf(const QString &text, bool fromNumber) {
    CpfReading out;
    out.typed = text;
    if (text.trimmed().isEmpty())
        return out;
    QString digits;
    if (!DigitsOnly(text, &digits, QStringLiteral(".-/"))) {
        out.reason = QStringLiteral("CPF com letras ou sinais: \"%1\"").arg(text.trimmed());
        return out;
    }
    // A value read from a number has lost its leading zeros, so it is padded back to 11 digits:
    // 1234567890 becomes 01234567890.
    if (fromNumber && !digits.isEmpty() && digits.size() < 11)
        digits = digits.rightJustified(11, u'0');
    if (digits.size() != 11) {
        out.reason = QStringLiteral("CPF deve ter 11 dígitos: \"%1\"").arg(text.trimmed());
        return out;
    }
    if (!CpfCheckDigitsHold(digits)) {
        out.reason =
            QStringLiteral("CPF com dígito verificador errado: \"%1\"").arg(text.trimmed());
        return out;
    }
    out.digits = digits;
    return out;
}

bool IsDdd(QStringView ddd) {
    static const QList<int> kDdds = {
        11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33, 34, 35, 37, 38, 41, 42,
        43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 73, 74,
        75, 77, 79, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    bool ok = false;
    const int n = ddd.toInt(&ok);
    // The size test refuses forms such as "011" or "+11" that toInt would still read as a listed
    // code.
    return ddd.size() == 2 && ok && kDdds.contains(n);
}

QString PhoneReading::formatted() const {
    if (!valid())
        return typed;
    // For example, "(11) 98765-4321" for a 9-digit number, and "(11) 3333-4444" for an 8-digit
    // one.
    return QStringLiteral("(%1) %2-%3").arg(ddd, number.left(number.size() - 4), number.right(4));
}

PhoneReading ReadPhone(const QString &text, const QString &defaultDdd) {
    PhoneReading out;
    out.typed = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return out;
    QString digits;
    if (!DigitsOnly(trimmed, &digits, QStringLiteral("()-.+/"))) {
        out.reason = QStringLiteral("Telefone com letras ou sinais: \"%1\"").arg(trimmed);
        return out;
    }
    static const QStringList kService = {QStringLiteral("0800"), QStringLiteral("0300"),
                                         QStringLiteral("0500"), QStringLiteral("0900")};
    // Checked before any prefix is stripped, on the full form such as 0800 123 4567.
    if (digits.size() == 11 && kService.contains(digits.left(4))) {
        out.reason = QStringLiteral("Número de serviço (%1), não de uma pessoa: \"%2\"")
                         .arg(digits.left(4), trimmed);
        return out;
    }
    // "+55 11 98765-4321" gives 5511987654321, and the 55 is dropped. Without a plus, 55 is
    // dropped only from 12 or 13 digits, so a 10- or 11-digit number with DDD 55 stays whole.
    if (trimmed.startsWith(u'+')) {
        if (!digits.startsWith(QStringLiteral("55"))) {
            out.reason = QStringLiteral("Telefone de fora do Brasil: \"%1\"").arg(trimmed);
            return out;
        }
        digits = digits.mid(2);
    } else if (digits.startsWith(QStringLiteral("55")) &&
               (digits.size() == 12 || digits.size() == 13)) {
        digits = digits.mid(2);
    } else if (digits.startsWith(u'0') && !digits.startsWith(QStringLiteral("00"))) {
        // A long-distance call: 0, the carrier's two digits when they are there, then the DDD.
        digits = digits.mid(1);
        if (digits.size() == 12 || digits.size() == 13)
            digits = digits.mid(2);
    }
    if (digits.size() == 8 || digits.size() == 9) {
        if (defaultDdd.isEmpty()) {
            out.reason = QStringLiteral("Telefone sem DDD: \"%1\"").arg(trimmed);
            return out;
        }
        // The default DDD is not checked here; it is checked by IsDdd together with typed ones
        // below.
        digits = defaultDdd + digits;
    }
    if (digits.size() != 10 && digits.size() != 11) {
        out.reason = QStringLiteral("Telefone com número de dígitos inválido: \"%1\"").arg(trimmed);
        return out;
    }
    const QString ddd = digits.left(2);
    QString number = digits.mid(2);
    if (!IsDdd(ddd)) {
        out.reason = QStringLiteral("DDD %1 não existe: \"%2\"").arg(ddd, trimmed);
        return out;
    }
    // An 8-digit number starting with 6 to 9 is taken as an old mobile number and gets its 9:
    // 8765-4321 becomes 98765-4321. One starting with 0 or 1 is refused, and 2 to 5 stay as a
    // landline.
    const QChar first = number[0];
    if (number.size() == 9) {
        if (first != u'9') {
            out.reason =
                QStringLiteral("Celular de 9 dígitos deve começar por 9: \"%1\"").arg(trimmed);
            return out;
        }
        out.mobile = true;
    } else if (first >= u'6' && first <= u'9') {
        number.prepend(u'9');
        out.mobile = true;
        out.ninthDigitAdded = true;
    } else if (first < u'2') {
        out.reason = QStringLiteral("Telefone não reconhecido: \"%1\"").arg(trimmed);
        return out;
    }
    out.ddd = ddd;
    out.number = number;
    return out;
}

QList<PhoneReading> ReadPhones(const QString &text, const QString &defaultDdd) {
    // "3333-4444 e 98765-4321" gives two readings. The "e" splits only when blanks surround it, so
    // it never splits inside a word. Parts that are only blanks are dropped.
    static const QRegularExpression kSplit(QStringLiteral("[/;,]|\\s+[eE]\\s+"));
    QList<PhoneReading> out;
    for (const QString &part : text.split(kSplit, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out.append(ReadPhone(part, defaultDdd));
    return out;
}

CepReading ReadCep(const QString &text, bool fromNumber) {
    CepReading out;
    out.typed = text;
    if (text.trimmed().isEmpty())
        return out;
    QString digits;
    const bool clean = DigitsOnly(text, &digits, QStringLiteral(".-"));
    // Padded as for the CPF: 1310100 becomes 01310100 and then 01310-100. Padding happens only
    // when no bad sign was found.
    if (clean && fromNumber && !digits.isEmpty() && digits.size() < 8)
        digits = digits.rightJustified(8, u'0');
    if (!clean || digits.size() != 8 || digits == QStringLiteral("00000000")) {
        out.reason = QStringLiteral("CEP deve ter 8 dígitos: \"%1\"").arg(text.trimmed());
        return out;
    }
    out.cep = digits.left(5) + u'-' + digits.mid(5);
    return out;
}

DateReading ReadDate(const QString &text, const QDate &today) {
    static const QRegularExpression kDayFirst(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})(?:[ T].*)?$"));
    static const QRegularExpression kYearFirst(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    DateReading out;
    out.typed = text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    int day = 0;
    int month = 0;
    int year = 0;
    // Year-first is tried first. A time after a blank or T is ignored. In the day-first form both
    // separators must be the same, so "01/02-2020" is not recognised.
    if (const auto m = kYearFirst.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const auto d = kDayFirst.match(t); d.hasMatch()) {
        day = d.captured(1).toInt();
        month = d.captured(3).toInt();
        year = d.captured(4).toInt();
        // A two-digit year goes into today's century and moves back a century if it would be in
        // the future. With today in 2040, "35" reads as 2035 and "45" as 1945.
        if (d.captured(4).size() == 2) {
            year += today.year() / 100 * 100;
            if (year > today.year())
                year -= 100;
        }
    } else {
        out.reason = QStringLiteral("Data não reconhecida: \"%1\"").arg(t);
        return out;
    }
    const QDate date(year, month, day);
    // Numbers that match the patterns but name no day, such as 31/02, end here.
    if (!date.isValid()) {
        out.reason = QStringLiteral("Data inexistente: \"%1\"").arg(t);
        return out;
    }
    out.date = date;
    return out;
}

DateReading ReadSerialDate(const QString &serial) {
    DateReading out;
    out.typed = serial;
    bool ok = false;
    // Any fraction, the time of day, is dropped by the truncation below.
    const double value = serial.trimmed().toDouble(&ok);
    // The largest serial is 31/12/9999.
    if (!ok || value < 1 || value >= 2958466) {
        out.reason = QStringLiteral("Data não reconhecida: \"%1\"").arg(serial.trimmed());
        return out;
    }
    const qint64 day = qint64(value);
    if (day == 60) {
        out.reason = QStringLiteral("Data inexistente: 29/02/1900");
        return out;
    }
    // Serials after the day that never was count from a day earlier.
    out.date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
    return out;
}

// Returns the empty text when the address is acceptable, otherwise the reason. A blank input has
// no @ and gets the reason too.
QString EmailProblem(const QString &text) {
    // Letters and digits beyond ASCII are allowed on both sides (internationalised addresses),
    // since the registry holds such addresses and its own export must come back in.
    static const QRegularExpression kLocal(QStringLiteral("^[\\p{L}\\p{N}!#$%&'*+/=?^_`{|}~.-]+$"));
    static const QRegularExpression kLabel(
        QStringLiteral("^[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?$"));
    const QString t = text.trimmed();
    const QString bad = QStringLiteral("E-mail inválido: \"%1\"").arg(t);
    if (t.count(u'@') != 1)
        return bad;
    const QString local = t.section(u'@', 0, 0);
    const QString domain = t.section(u'@', 1);
    if (local.isEmpty() || local.size() > 64 || !kLocal.match(local).hasMatch() ||
        local.startsWith(u'.') || local.endsWith(u'.') || local.contains(QStringLiteral("..")))
        return bad;
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2)
        return bad;
    for (const auto &label : labels)
        if (label.size() > 63 || !kLabel.match(label).hasMatch())
            return bad;
    const QString top = labels.last();
    for (QChar c : top)
        if (!c.isLetter())
            return bad;
    return top.size() < 2 ? bad : QString();
}

namespace {

// What a character of the Latin letters up to U+024F leaves in a name key once decomposed,
// upper-cased and stripped of its accents: the letter, a blank for any other sign, nothing for
// an apostrophe; 0xFFFF where the character would need the whole reading (ß, ŉ …). Made once
// from the same rule the whole reading applies, so that both always agree.
constexpr char16_t kWhole = 0xFFFF;
constexpr int kLatinEnd = 0x250;

const std::array<char16_t, kLatinEnd> &LatinFold() {
    // Built on the first call only, as a static local.
    static const std::array<char16_t, kLatinEnd> table = [] {
        std::array<char16_t, kLatinEnd> t{};
        for (int u = 0; u < kLatinEnd; ++u) {
            const QChar c{char16_t(u)};
            if (c == u'\'' || c == u'`') {
                t[size_t(u)] = 0;
                continue;
            }
            const QString plain = QString(c).normalized(QString::NormalizationForm_D).toUpper();
            QString kept;
            for (QChar p : plain)
                if (p.category() != QChar::Mark_NonSpacing)
                    kept += p;
            // Zero characters left or more than one, such as ß upper-cased to SS, both mark the
            // entry for the whole reading.
            if (kept.size() != 1)
                t[size_t(u)] = kWhole;
            else
                t[size_t(u)] = kept[0].isLetter() ? kept[0].unicode() : char16_t(u' ');
        }
        return t;
    }();
    return table;
}

// The name's letters as the key reads them, decomposed, upper-cased and without accents or
// apostrophes, any other sign a blank.
QString KeyLetters(const QString &name) {
    const auto &latin = LatinFold();
    QString letters;
    letters.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const char16_t folded = u < kLatinEnd ? latin[u] : kWhole;
        // One character outside the table throws away the letters gathered so far and folds the
        // whole name over again, so a key is never half from each path.
        if (folded == kWhole) {
            letters.clear();
            // Accents go with the decomposition; apostrophes join (D'ÁVILA and DÁVILA are one
            // name).
            const QString plain = name.normalized(QString::NormalizationForm_D).toUpper();
            letters.reserve(plain.size());
            for (QChar p : plain) {
                if (p.category() == QChar::Mark_NonSpacing || p == u'\'' || p == u'\u2019' ||
                    p == u'`')
                    continue;
                // Letters of other scripts stay, so that no name folds to nothing.
                letters.append(p.isLetter() ? p : QChar(u' '));
            }
            return letters;
        }
        // An apostrophe folds to 0 and adds nothing, so D'ÁVILA and DÁVILA give the same letters.
        if (folded)
            letters.append(QChar(folded));
    }
    return letters;
}

} // namespace

// "Luiz Felipe de Souza" gives "LUIS FELIPE SOUSA", and "Phillippe" and "Filipe" both give
// "FILIPE". A name made only of particles gives the empty key.
QString NameKey(const QString &name) {
    const QString letters = KeyLetters(name);
    static const QStringList kParticles = {QStringLiteral("DE"),  QStringLiteral("DA"),
                                           QStringLiteral("DO"),  QStringLiteral("DOS"),
                                           QStringLiteral("DAS"), QStringLiteral("E")};
    // Each word in one pass over small buffers: a registry of a million names is read whole
    // for every import.
    QString key;
    key.reserve(letters.size());
    QVarLengthArray<QChar, 64> a, b;
    const qsizetype n = letters.size();
    // Runs of blanks count as one separator, and leading or trailing blanks add nothing.
    for (qsizetype from = 0; from < n;) {
        while (from < n && letters[from] == u' ')
            ++from;
        qsizetype to = from;
        while (to < n && letters[to] != u' ')
            ++to;
        if (to == from)
            break;
        const QStringView word = QStringView(letters).mid(from, to - from);
        from = to;
        if (kParticles.contains(word))
            continue;
        // TH to T, then PH to F, each read left to right.
        a.clear();
        for (qsizetype i = 0; i < word.size(); ++i) {
            a.append(word[i]);
            if (word[i] == u'T' && i + 1 < word.size() && word[i + 1] == u'H')
                ++i;
        }
        b.clear();
        for (qsizetype i = 0; i < a.size(); ++i) {
            // Reads the TH-stripped letters, so an H that TH already dropped is never taken as
            // part of a PH.
            if (a[i] == u'P' && i + 1 < a.size() && a[i + 1] == u'H') {
                b.append(QChar(u'F'));
                ++i;
            } else {
                b.append(a[i]);
            }
        }
        if (!key.isEmpty())
            key.append(u' ');
        QChar last;
        for (qsizetype i = 0; i < b.size(); ++i) {
            QChar c = b[i];
            if (c == u'Y')
                c = u'I';
            // LUIZ/LUIS, SOUZA/SOUSA: a Z after a word's first letter sounds as S.
            else if (c == u'Z' && i > 0)
                c = u'S';
            // Equal neighbours collapse after the substitutions, so PHILLIPPE, read as FILLIPPE,
            // keeps one L and one P.
            if (i == 0 || c != last)
                key.append(c);
            last = c;
        }
    }
    return key;
}

} // namespace votrana
