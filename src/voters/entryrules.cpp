/*
 * Applies the registry boxes' typing rules: moving between boxes, completing a box's text on
 * Enter, checking CPF check digits and cutting the settings' neighbourhood text into a list.
 * CompleteOnEnter picks a rule by box number; the birth-date and next-contact rules share
 * expandDigits and differ only in the century they add. Birth date and neighbourhood report a
 * problem through the Completion's message instead of changing the text.
 */
#include "entryrules.h"
#include "voterrecord.h"

namespace votrana {
namespace {

// "ddmmyy" / "ddmmyyyy" as a date text, the century given for the two-digit form.
QString expandDigits(const QString &t, const QString &century) {
    // Example with century "19": "010290" gives "01/02/1990"; an eight-digit "01021990" keeps its
    // own four-digit year.
    if (t.size() == 6)
        return t.left(2) + u'/' + t.mid(2, 2) + u'/' + century + t.mid(4, 2);
    return t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 4);
}

QString completeBirthDate(const QString &text, const QDate &today, QString &message) {
    QString box = text;
    const QString t = text.trimmed();
    // The length is taken after trimming, but the slash test looks at the raw text; an expansion
    // that is not a valid date is dropped and the typed text is checked as it stands.
    if ((t.size() == 6 || t.size() == 8) && !text.contains(u'/')) {
        const QString built = expandDigits(t, QStringLiteral("19"));
        if (IsValidDateText(built))
            box = built;
    }
    // Only the first ten characters must form a date, so anything typed after a valid date is not
    // kept.
    if (IsValidDateText(box.left(10)))
        return BirthDateWithAge(box.left(10), today);
    message = DateFormatMessage();
    return box;
}

QString completeNeighbourhood(const QString &text, const QStringList &list, QString &message) {
    // An empty box is left empty and raises no message.
    if (text.isEmpty())
        return text;
    QString current = text;
    bool found = false;
    // The loop does not stop at a hit: each hit replaces current, so later entries must contain
    // the earlier hit's whole text, and the last of these wins.
    for (const QString &entry : list) {
        if (entry.toUpper().contains(current.toUpper())) {
            current = entry;
            found = true;
        }
    }
    if (!found)
        message = NeighbourhoodNotFoundMessage();
    return current;
}

} // namespace

int NextBoxOnEnter(int box) {
    switch (box) {
    case BoxCardDate:
        return BoxEmail;
    case BoxEmail:
        return BoxId;
    case BoxNextContact:
        return kNotesTarget;
    default:
        return box + 1;
    }
}

int BoxAbove(int box, bool ctrlA) {
    // -2 means no move: box 0 under Ctrl+A, and under the arrow anything outside 1..20.
    if (ctrlA)
        return box > 0 ? box - 1 : -2;
    return box >= 1 && box <= 20 ? box - 1 : -2;
}

int BoxBelow(int box) {
    // Any box from 20 upward, 21 included, sends focus to the notes.
    return box >= 20 ? kNotesTarget : box + 1;
}

bool CapitalizesOnLeave(int box) {
    return box >= 0 && box <= 19;
}

Completion CompleteOnEnter(int box, const QString &text, const EntryContext &context) {
    Completion c{text, {}};
    switch (box) {
    case BoxLeader:
        c.text = LeaderCompletion(text);
        break;
    case BoxDistrictName:
        c.text = completeNeighbourhood(text, context.neighbourhoods, c.message);
        break;
    case BoxCep: {
        const QString t = text.trimmed();
        // Eight characters without a dot become a CEP, e.g. "12345678" gives "12345-678".
        if (t.size() == 8 && !text.contains(u'.'))
            c.text = t.left(5) + u'-' + t.right(3);
        break;
    }
    case BoxCity:
        // Only an empty or blank city takes the settings' default.
        if (text.trimmed().isEmpty())
            c.text = context.defaultCity;
        break;
    case BoxSex:
        c.text = SexCompletion(text);
        break;
    case BoxMarital:
        c.text = MaritalCompletion(text);
        break;
    case BoxBirth:
        c.text = completeBirthDate(text, context.today, c.message);
        break;
    case BoxCpf: {
        const QString t = text.trimmed();
        // Eleven characters without a dot, e.g. "11144477735", become "111.444.777-35".
        if (t.size() == 11 && !text.contains(u'.'))
            c.text = t.left(3) + u'.' + t.mid(3, 3) + u'.' + t.mid(6, 3) + u'-' + t.mid(9, 2);
        break;
    }
    case BoxNextContact: {
        const QString t = text.trimmed();
        if ((t.size() == 6 || t.size() == 8) && !text.contains(u'/')) {
            // Next-contact dates lie ahead, so the six-digit form takes century "20".
            const QString built = expandDigits(t, QStringLiteral("20"));
            if (IsValidDateText(built))
                c.text = built;
        }
        break;
    }
    default:
        break;
    }
    return c;
}

CpfCheck CheckCpfDigits(const QString &text) {
    CpfCheck r;
    r.text = text;
    // The length test is on the untrimmed text; any other length returns with checked and valid
    // both false.
    if (text.size() != 11)
        return r;
    r.checked = true;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = text.at(i);
        // A non-digit counts as 0 in the sums.
        d[i] = (c >= u'0' && c <= u'9') ? c.unicode() - '0' : 0;
    }
    auto checkDigit = [](int sum) {
        const int rest = sum % 11;
        // Remainders 0 and 1 give check digit 0.
        return rest < 2 ? 0 : 11 - rest;
    };
    int sum = 0;
    // Example 111444777: weights 10..2 sum to 162, 162 % 11 = 8, first digit 3; weights 11..3 give
    // 198 plus 2×3 = 204, 204 % 11 = 6, second digit 5, so "11144477735" passes.
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * d[i];
    const int first = checkDigit(sum);
    sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (11 - i) * d[i];
    sum += 2 * first;
    const int second = checkDigit(sum);
    const QChar c10 = text.at(9), c11 = text.at(10);
    r.valid = c10 == QChar(u'0' + first) && c11 == QChar(u'0' + second);
    if (r.valid)
        r.text =
            text.left(3) + u'.' + text.mid(3, 3) + u'.' + text.mid(6, 3) + u'-' + text.mid(9, 2);
    return r;
}

QString CpfErrorMessage() {
    return QStringLiteral("Atenção CPF incorreto, basta digitar somente os numeros, se não for o "
                          "cpf que esteja digitando basta continuar digitando.");
}

QStringList ParseNeighbourhoodList(const QString &zona) {
    QStringList out;
    qsizetype from = 0;
    for (;;) {
        // Entries end at each "\r", with an optional "\n" after it; a lone "\n" does not split,
        // and empty lines between entries are kept.
        const qsizetype cr = zona.indexOf(u'\r', from);
        if (cr < 0)
            break;
        out << zona.mid(from, cr - from);
        from = cr + 1;
        if (from < zona.size() && zona.at(from) == u'\n')
            ++from;
    }
    const QString tail = zona.mid(from);
    // A blank last piece after the final line break is dropped.
    if (!tail.trimmed().isEmpty())
        out << tail;
    return out;
}

QString DateFormatMessage() {
    return QStringLiteral("Cuidado não esta no formato de data, digite 2 digitos para o dia , 2 "
                          "para o mes e 4 para o ano \r\n\r\nexemplo dd/mm/yyyy   ou   dd/mm/yy ");
}

QString NeighbourhoodNotFoundMessage() {
    return QStringLiteral(
        "Bairro não encontrado\r\n\r\nveja a lista de bairros clicando nas opções "
        "ou adicione mais zonas ou bairros em configurações do sistema\r\n Bairros "
        "diferentes dos padões do sistema geram estatisticas diferentes");
}

} // namespace votrana
