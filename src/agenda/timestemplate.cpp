/*
 * Builds the text of standard times for a day page from a slot length and the first and last hour.
 * AskAndGenerateTimes asks for the three values in that order, checks each answer as it comes and
 * stops at the first bad one with a warning. The result can be kept in the settings record.
 */
#include "timestemplate.h"

#include "agendastore.h"
#include "fields.h"

namespace votrana {
namespace {

QString Time(int h, int m) {
    // Pads both parts to two digits, for example 8 and 5 give "08:05".
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// A whole number typed in a box; nothing for an empty or other text.
std::optional<int> WholeNumber(const QString &answer) {
    bool ok = false;
    // toInt reports failure for an empty or non-numeric answer. The trim lets blanks around the
    // number pass.
    const int n = answer.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString Prompt(const char *first, const char *example) {
    // Three CR LF pairs separate the question from its example in the box.
    return QString::fromUtf8(first) + QStringLiteral("\r\n\r\n\r\n") + QString::fromUtf8(example);
}

} // namespace

QString GenerateTimes(int s, int h, int e) {
    // The text opens with a single blank before the first time.
    QString text = QStringLiteral(" ");
    int m = 0;
    QString t = Time(h, m);
    for (int i = 0; i < kTemplateLineLimit; ++i) {
        text += t + u' ' + kLineBreak;
        m += s;
        // The minutes do not carry over into the next hour. With s = 25 from hour 8 the lines are
        // 08:00, 08:25 and 08:50, then 09:00.
        if (m >= 60) {
            m = 0;
            ++h;
        }
        t = Time(h, m);
        // The check runs after each step, and the time that reaches the last hour is written after
        // the loop. With s = 30, h = 8 and e = 9 the result is 08:00, 08:30, then 09:00. With
        // equal hours the loop still writes the first line.
        if (h == e)
            break;
    }
    return text + t + kLineBreak;
}

std::optional<QString> AskAndGenerateTimes(Dialogs &dialogs) {
    const auto slot = WholeNumber(dialogs.input(
        Prompt("Digite o tempo desejado entre as consultas ", " Ex. 10  para 10 minutos ")));
    // A zero or negative slot is refused, since the minutes must grow.
    if (!slot || *slot <= 0) {
        dialogs.message(QStringLiteral("O tempo entre as consultas deve ser um número de minutos "
                                       "maior que zero (ex. 10)."),
                        MsgIcon::Warning);
        return std::nullopt;
    }
    const auto first = WholeNumber(
        dialogs.input(Prompt("Digite o horário de inicio da agenda ", " Ex. 8  para 8:00 horas ")));
    if (!first || *first < 0 || *first > 23) {
        dialogs.message(QStringLiteral("O horário de inicio deve ser uma hora de 0 a 23 (ex. 8)."),
                        MsgIcon::Warning);
        return std::nullopt;
    }
    const auto last = WholeNumber(
        dialogs.input(Prompt("Digite o horário Final da agenda ", " Ex. 20  para 20:00 horas ")));
    if (!last || *last < 0 || *last > 24) {
        dialogs.message(QStringLiteral("O horário final deve ser uma hora de 0 a 24 (ex. 20)."),
                        MsgIcon::Warning);
        return std::nullopt;
    }
    // Equal first and last hours pass this check.
    if (*last < *first) {
        dialogs.message(
            QStringLiteral("O horário final não pode ser anterior ao horário de inicio."),
            MsgIcon::Warning);
        return std::nullopt;
    }
    return GenerateTimes(*slot, *first, *last);
}

QString StoredTemplate(Services &s) {
    return s.settings.text(SettingField::AgendaTmp);
}

void StoreTemplate(Services &s, const QString &text) {
    s.settings.write(SettingField::AgendaTmp, text);
    // This runs only after the write has returned, so a write that throws leaves the copy as it
    // was.
    s.settings.copy().agendatmp = text;
}

} // namespace votrana
