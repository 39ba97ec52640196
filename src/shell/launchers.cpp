#include "launchers.h"
#include "schema.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <array>
#include <optional>

namespace votrana {
namespace {

const QString kSection = QStringLiteral("[Speed Dial Settings]");
constexpr int kEntries = 9;
constexpr int kNameLength = 16;
// A value is looked for up to its CR within this many characters after its key.
constexpr int kValueWindow = 30;

const QString kDialRetry = QStringLiteral("Feche o discador e Tente outravez !!!");
const QString kDialFailed = QStringLiteral("Algo de errado aconteceu, favor tentar outravez.");

struct DialFailure {};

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
        throw DialFailure{};
    return text.mid(start, cr);
}

QString line(const QString &text) { return text + QStringLiteral("\r\n\r\n"); }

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

// The dialer setting names a program; when it is empty the desktop dials the number itself.
bool startDialer(Services &s, const QString &phone) {
    const QString cmd = s.settings.text(SettingField::CmdDiscador).trimmed();
    if (!cmd.isEmpty())
        return s.shell.start(CommandFromSetting(cmd));
    QString digits;
    for (const QChar c : phone)
        if (c.isDigit() || c == u'+' || c == u'*' || c == u'#')
            digits += c;
    return s.shell.openUrl(QUrl(QStringLiteral("tel:") + digits));
}

} // namespace

QString DialerFile(const HostRoot &root) { return root.configDir() + QStringLiteral("/dialer.ini"); }

void DialContact(Services &s, const QString &name, const QString &phone) {
    const QString file = DialerFile(s.root);
    const QString previous = QFileInfo(file).path() + QStringLiteral("/dialer2.ini");

    if (!QFileInfo::exists(file)) {
        s.dialogs.message(kDialRetry);
        startDialer(s, phone);
        // Without a dialer program nobody would ever write the list, so start an empty one.
        if (s.settings.text(SettingField::CmdDiscador).trimmed().isEmpty()) {
            QDir().mkpath(QFileInfo(file).path());
            WriteTextFile(file, speedDialText(QString(), true, {}, {}));
        }
        return;
    }

    try {
        QFile::remove(previous);
        if (!QFile::copy(file, previous) || !QFile::remove(file))
            throw DialFailure{};
        const std::optional<QString> read = ReadTextFile(previous);
        if (!read)
            throw DialFailure{};
        const QString text = *read;

        std::array<QString, kEntries> names, numbers;
        for (int i = 0; i < kEntries; ++i) {
            names[i] = speedDialValue(text, QStringLiteral("Name%1=").arg(i + 1));
            numbers[i] = speedDialValue(text, QStringLiteral("Number%1=").arg(i + 1));
        }

        const qsizetype first = text.indexOf(QStringLiteral("Name1="));
        if (first < 0 && text.isEmpty())
            throw DialFailure{}; // there is no last character to leave out
        const QString head = first >= 0 ? text.left(first) : text.left(text.size() - 1);

        std::array<QString, kEntries> newNames, newNumbers;
        newNames[0] = name.left(kNameLength);
        newNumbers[0] = phone;
        for (int i = 1; i < kEntries; ++i) {
            newNames[i] = names[i - 1];
            newNumbers[i] = numbers[i - 1];
        }
        if (!WriteTextFile(file, speedDialText(head, !text.contains(kSection), newNames, newNumbers)))
            throw DialFailure{};
        if (!startDialer(s, phone))
            throw DialFailure{};
    } catch (const DialFailure &) {
        s.dialogs.message(kDialFailed);
    }
}

void OpenAddress(Services &s, const QString &text) {
    const QString t = text.toLower().trimmed();
    if (t.startsWith(QStringLiteral("www")))
        s.shell.openUrl(QUrl(QStringLiteral("http://") + t));
    if (t.contains(u'@'))
        s.shell.openUrl(QUrl(QStringLiteral("mailto:") + t));
}

void StartWordProcessor(Services &s) {
    const Command c = CommandFromSetting(commandSetting(s, QStringLiteral("cmd_processador")));
    if (c.program.isEmpty() || !s.shell.start(c))
        s.dialogs.message(QStringLiteral("Não foi possivel encontrar o editor de textos. Word."));
}

void OpenInTextEditor(Services &s, const QString &path) {
    const Command c = CommandFromSetting(commandSetting(s, QStringLiteral("cmd_editor")), {path});
    if (c.program.isEmpty() || !s.shell.start(c))
        s.dialogs.message(QStringLiteral("Não foi possivel encontrar o editor de textos WRITE.exe"));
}

} // namespace votrana
