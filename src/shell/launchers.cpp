#include "launchers.h"
#include "fields.h"
#include "logging.h"
#include "schema.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace votrana {
namespace {

const QString kSection = QStringLiteral("[Speed Dial Settings]");
constexpr int kEntries = 9;
constexpr int kNameLength = 16;
// A value is looked for up to its CR within this many characters after its key.
constexpr int kValueWindow = 30;

const QString kDialRetry = QStringLiteral("Feche o discador e Tente outravez !!!");
const QString kDialFailed = QStringLiteral("Algo de errado aconteceu, favor tentar outravez.");

// Why the speed-dial list could not be brought up to date.
struct DialFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString settingDefault(const QString &field) {
    for (const auto &d : SettingDefaults())
        if (d.field == field)
            return d.value;
    return QString();
}

// A command setting left empty in the record falls back to the installation's default.
QString commandSetting(const Services &s, const QString &field) {
    const QString v = s.settings.text(field).trimmed();
    return v.isEmpty() ? settingDefault(field) : v;
}

// The value after key, up to the next CR within the window; empty when the key is absent.
QString speedDialValue(const QString &text, const QString &key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype cr = text.mid(start, kValueWindow).indexOf(u'\r');
    if (cr < 0)
        throw DialFailure("valor sem fim de linha na lista do discador");
    return text.mid(start, cr);
}

QString line(const QString &text) {
    return text + QStringLiteral("\r\n\r\n");
}

QString speedDialText(const QString &head, bool addSection,
                      const std::array<QString, kEntries> &names,
                      const std::array<QString, kEntries> &numbers) {
    QString out = head;
    if (addSection)
        out += line(kSection);
    for (int i = 0; i < kEntries; ++i) {
        out += line(QStringLiteral("Name%1=").arg(i + 1) + names[i]);
        out += line(QStringLiteral("Number%1=").arg(i + 1) + numbers[i]);
    }
    return out;
}

// The first telephone number of a phones field: it ends at the first character that cannot
// belong to a number ("/", ",", ";", a letter...), and empty parts before it are skipped.
QString firstNumber(const QString &phones) {
    static const QString kNumberChars = QStringLiteral("0123456789 ()-.+*#");
    QString part;
    for (const QChar c : phones) {
        if (kNumberChars.contains(c)) {
            part += c;
            continue;
        }
        if (std::any_of(part.cbegin(), part.cend(), [](QChar d) { return d.isDigit(); }))
            break;
        part.clear();
    }
    if (!std::any_of(part.cbegin(), part.cend(), [](QChar d) { return d.isDigit(); }))
        return QString();
    // Punctuation left over from a word before or after the number is not part of it.
    while (!part.front().isDigit() && part.front() != u'(' && part.front() != u'+')
        part.remove(0, 1);
    while (!part.back().isDigit() && part.back() != u')')
        part.chop(1);
    return part.simplified().left(kValueWindow - 1);
}

// Where the desktop itself was to open an address and could not.
QString NoDesktopProgramMessage(const QUrl &url) {
    return QStringLiteral("Não foi possível abrir \"") + url.toString() +
           QStringLiteral("\": o computador não tem um programa padrão para este tipo de "
                          "endereço.\r\nEscolha o navegador, o programa de e-mail ou o discador "
                          "padrão nas configurações da área de trabalho.");
}

// The dialer setting names a program; when it is empty the desktop dials the number itself.
bool startDialer(Services &s, const QString &number) {
    const QString cmd = s.settings.text(SettingField::CmdDiscador).trimmed();
    if (!cmd.isEmpty())
        return s.shell.start(CommandFromSetting(cmd));
    QString digits;
    for (const QChar c : number)
        if (c.isDigit() || c == u'+' || c == u'*' || c == u'#')
            digits += c;
    return !digits.isEmpty() && s.shell.openUrl(QUrl(QStringLiteral("tel:") + digits));
}

// Replaces the copy of the previous list only once the new copy is whole.
bool keepPrevious(const QString &file, const QString &previous) {
    const QString fresh = previous + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(file, fresh))
        return false;
    QFile::remove(previous);
    return QFile::rename(fresh, previous);
}

} // namespace

QString DialerFile(const HostRoot &root) {
    return root.configDir() + QStringLiteral("/dialer.ini");
}

void DialContact(Services &s, const QString &name, const QString &phone) {
    const QString file = DialerFile(s.root);
    const QString previous = QFileInfo(file).path() + QStringLiteral("/dialer2.ini");
    const bool ownProgram = !s.settings.text(SettingField::CmdDiscador).trimmed().isEmpty();
    const QString number = firstNumber(phone);

    if (!QFileInfo::exists(file)) {
        if (QFileInfo::exists(previous)) {
            // The list a failed dialing left in the copy comes back rather than being replaced.
            QFile::copy(previous, file);
        } else if (ownProgram) {
            s.dialogs.message(kDialRetry);
            if (!startDialer(s, number))
                s.dialogs.message(kDialFailed + ProgramSettingHint(s, SettingField::CmdDiscador));
            return;
        } else {
            // Without a dialer program nobody would ever write the list, so start an empty one.
            QDir().mkpath(QFileInfo(file).path());
            WriteTextFile(file, speedDialText(QString(), true, {}, {}));
        }
    }

    // The list itself is only replaced whole by the new one, so a failure leaves it as it was.
    RunStep(
        lcApp, "speed dial",
        [&] {
            if (number.isEmpty() || !keepPrevious(file, previous))
                throw DialFailure("sem número ou sem cópia da lista anterior");
            const std::optional<QString> read = ReadTextFile(previous);
            if (!read)
                throw DialFailure("cópia da lista ilegível");
            const QString text = *read;

            std::array<QString, kEntries> names, numbers;
            for (int i = 0; i < kEntries; ++i) {
                names[i] = speedDialValue(text, QStringLiteral("Name%1=").arg(i + 1));
                numbers[i] = speedDialValue(text, QStringLiteral("Number%1=").arg(i + 1));
            }

            const qsizetype first = text.indexOf(QStringLiteral("Name1="));
            if (first < 0 && text.isEmpty())
                throw DialFailure(
                    "lista do discador vazia"); // there is no last character to leave out
            const QString head = first >= 0 ? text.left(first) : text.left(text.size() - 1);

            std::array<QString, kEntries> newNames, newNumbers;
            newNames[0] = name.left(kNameLength);
            newNumbers[0] = number;
            for (int i = 1; i < kEntries; ++i) {
                newNames[i] = names[i - 1];
                newNumbers[i] = numbers[i - 1];
            }
            if (!WriteTextFile(file,
                               speedDialText(head, !text.contains(kSection), newNames, newNumbers)))
                throw DialFailure("lista do discador não gravada");
            if (!startDialer(s, number)) {
                s.dialogs.message(kDialFailed + ProgramSettingHint(s, SettingField::CmdDiscador));
                return;
            }
        },
        &s.dialogs, kDialFailed);
}

QUrl MailUrl(const QString &text) {
    // Only the address goes to the mail program: a query or a second field after it could
    // make it attach files or add recipients.
    static const QString kEnds = QStringLiteral("?#&,;<>\"'()[]\\");
    const QString t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && !t[end].isSpace() && t[end].isPrint() && !kEnds.contains(t[end]))
        ++end;
    const QString address = t.left(end);
    if (!address.contains(u'@'))
        return QUrl();
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@"));
}

void OpenAddress(Services &s, const QString &text) {
    const QString t = text.toLower().trimmed();
    if (t.startsWith(QStringLiteral("www")))
        OpenWebAddress(s, QUrl(QStringLiteral("http://") + t));
    if (t.contains(u'@')) {
        const QUrl mail = MailUrl(t);
        if (!mail.isEmpty())
            OpenWebAddress(s, mail);
    }
}

bool OpenWebAddress(Services &s, const QUrl &url) {
    if (s.shell.openUrl(url))
        return true;
    s.dialogs.message(NoDesktopProgramMessage(url));
    return false;
}

QString ProgramSettingHint(const Services &s, const QString &field) {
    const QString command = commandSetting(s, field);
    if (command.isEmpty())
        return QStringLiteral("\r\n\r\nA configuração \"") + field +
               QStringLiteral("\" está vazia e a área de trabalho não tem um programa padrão para "
                              "isso: escreva nela o comando de um programa instalado.");
    return QStringLiteral("\r\n\r\nO comando \"") + command +
           QStringLiteral("\", da configuração \"") + field +
           QStringLiteral(
               "\", não pôde ser iniciado: instale o programa ou troque essa configuração "
               "pelo comando de um programa instalado.");
}

void StartWordProcessor(Services &s) {
    const Command c = CommandFromSetting(commandSetting(s, SettingField::CmdProcessador));
    if (c.program.isEmpty() || !s.shell.start(c))
        s.dialogs.message(QStringLiteral("Não foi possivel encontrar o editor de textos. Word.") +
                          ProgramSettingHint(s, SettingField::CmdProcessador));
}

bool OpenInTextEditor(Services &s, const QString &path) {
    const Command c = CommandFromSetting(commandSetting(s, SettingField::CmdEditor), {path});
    if (!c.program.isEmpty() && s.shell.start(c))
        return true;
    s.dialogs.message(QStringLiteral("Não foi possivel encontrar o editor de textos WRITE.exe") +
                      ProgramSettingHint(s, SettingField::CmdEditor) +
                      QStringLiteral("\r\n\r\nO arquivo foi gravado em ") + path);
    return false;
}

void StartCalculator(Services &s) {
    const Command c = CommandFromSetting(commandSetting(s, SettingField::CmdCalculadora));
    if (c.program.isEmpty() || !s.shell.start(c))
        s.dialogs.message(QStringLiteral("Não foi possível iniciar a calculadora.") +
                          ProgramSettingHint(s, SettingField::CmdCalculadora));
}

} // namespace votrana
