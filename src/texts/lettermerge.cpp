/*
 * Fills a letter template for one voter. MergeLetter copies the text and replaces each
 * five-character bracketed placeholder with a voter field, found through the code dictionary that
 * ParsePlaceholderDictionary reads from trecibo text. The amount code instead asks the user for an
 * amount and writes it in words. Problems are reported through the optional showMessage callback,
 * the placeholder is left out, and the merge continues.
 */
#include "lettermerge.h"

#include "amountinwords.h"

#include <QSet>
#include <QStringList>

namespace votrana {
namespace {

constexpr qsizetype kCodeLength = 3;
// The placeholder is "[", the three-character code, then one closing character.
constexpr qsizetype kPlaceholderLength = 5;
constexpr qsizetype kFieldNameMax = 30;

void Show(const LetterMergeSources &s, const QString &message) {
    if (s.showMessage)
        s.showMessage(message);
}

// The amount of one "m99": asked, checked and written in words; nothing when cancelled or wrong.
QString AmountText(const LetterMergeSources &s) {
    if (!s.askAmount)
        return {};
    const std::optional<QString> typed = s.askAmount(AmountPrompt());
    if (!typed)
        return {};
    const std::optional<Cents> amount = ReadLetterAmount(*typed);
    if (!amount) {
        Show(s, InvalidAmountMessage(*typed));
        return {};
    }
    return AmountInWords(*amount);
}

} // namespace

std::optional<Cents> ReadLetterAmount(const QString &typed) {
    QString s = typed.trimmed();
    if (s.startsWith(QStringLiteral("R$"), Qt::CaseInsensitive))
        s = s.mid(2).trimmed();
    // A lone point with at most two digits after it, and no comma, is taken as the decimal mark:
    // "12.5" becomes "12,5". "1.500" keeps its point as a thousands separator.
    const qsizetype point = s.indexOf(u'.');
    if (!s.contains(u',') && point >= 0 && s.count(u'.') == 1 && s.size() - point - 1 <= 2)
        s[point] = u',';
    const std::optional<Cents> amount = Cents::parse(s, Cents::Strict).amount();
    // Negative amounts and amounts at or above the words limit are refused even when Cents accepts
    // them.
    if (!amount || s.startsWith(u'-') || *amount >= kAmountInWordsLimit)
        return std::nullopt;
    return amount;
}

PlaceholderDictionary ParsePlaceholderDictionary(const QString &trecibo) {
    PlaceholderDictionary dictionary;
    const QStringList lines = trecibo.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() < kCodeLength)
            continue;
        const QString code = line.left(kCodeLength);
        // The first line for a code wins; later lines with the same code are skipped.
        if (dictionary.contains(code))
            continue;
        QString rest = line.mid(kCodeLength).trimmed();
        if (rest.startsWith(u'='))
            rest = rest.mid(1).trimmed();
        // "i01 = NOME" gives the code "i01" and the field "NOME". The field is cut to 30
        // characters and trimmed again, and a line holding only a code maps it to an empty name.
        dictionary.insert(code, rest.left(kFieldNameMax).trimmed());
    }
    return dictionary;
}

QString NoVoterShownMessage() {
    return QStringLiteral("Primeiro consulte uma ficha de Cadastro ou de cliente para depois "
                          "localizar o texto e clicar no botão word.");
}

QString PlaceholderNotFoundMessage(const QString &code) {
    return QStringLiteral("O texto chamado de [") + code +
           QStringLiteral("] nao foi encontrado nao sera levado em conta. ! ");
}

QString MissingFieldMessage(const QString &code, const QString &field) {
    return QStringLiteral("O texto chamado de [") + code + QStringLiteral("] indica o campo \"") +
           field +
           QStringLiteral("\", que não existe na ficha do eleitor; ele não será levado em conta.");
}

QString AmountPrompt() {
    return QStringLiteral(
        "Digite o valor a ser escrito por extenso na carta (exemplo: 1.500,00) :");
}

QString InvalidAmountMessage(const QString &typed) {
    return QStringLiteral("O valor \"") + typed +
           QStringLiteral("\" não é um valor válido (exemplo: 1.500,00); ele não será escrito "
                          "na carta.");
}

QString MergeLetter(const QString &templateText, const LetterMergeSources &sources) {
    // The warning is shown, but the merge goes on with whatever voterField returns.
    if (!sources.voterShown)
        Show(sources, NoVoterShownMessage());

    // Only the blanks at the end go; a letter that starts with blanks keeps all of its text.
    qsizetype end = templateText.size();
    while (end > 0 && templateText.at(end - 1) == u' ')
        --end;
    const QStringView text = QStringView(templateText).left(end);

    QString letter;
    letter.reserve(end);
    QSet<QString> reportedFields; // a wrong dictionary entry is told once per letter
    qsizetype i = 0;
    while (i < end) {
        const QChar c = text.at(i);
        if (c != u'[') {
            letter += c;
            ++i;
            continue;
        }
        const QString code = text.mid(i + 1, kCodeLength).toString();
        // The step always moves five characters, skipping the character after the code unread. A
        // "[" near the end yields a shorter code, i passes end, and the loop stops.
        i += kPlaceholderLength;

        if (code == kAmountCode) {
            letter += AmountText(sources);
            continue;
        }
        const auto entry = sources.dictionary.constFind(code);
        // Only "i" codes name voter fields; the other classes refer to records kept elsewhere.
        if (entry == sources.dictionary.cend() || !code.startsWith(u'i')) {
            Show(sources, PlaceholderNotFoundMessage(code));
            continue;
        }
        const std::optional<QString> value =
            sources.voterField ? sources.voterField(entry.value()) : std::nullopt;
        if (!value) {
            // Missing fields are told once per code, but unknown codes are told each time they
            // appear.
            if (!reportedFields.contains(code)) {
                reportedFields.insert(code);
                Show(sources, MissingFieldMessage(code, entry.value()));
            }
            continue;
        }
        letter += *value;
    }
    return letter;
}

} // namespace votrana
