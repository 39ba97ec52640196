#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace votrana {

QByteArray EncodeText(const QString &text) {
    QStringEncoder enc("windows-1252");
    if (!enc.isValid())
        return text.toLatin1();
    QByteArray out = enc.encode(text);
    return out;
}

QString WithCodePageReplacements(const QString &text, qsizetype *replaced) {
    // The characters Windows-1252 places in 0x80-0x9F; the rest of it is Latin-1 without the
    // C1 controls.
    static const QString kHigh = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    QString out;
    out.reserve(text.size());
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || kHigh.contains(c)) {
            out += c;
            continue;
        }
        // A character beyond the basic plane is one replacement, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out += u'?';
        ++count;
    }
    if (replaced)
        *replaced = count;
    return out;
}

QString DecodeText(const QByteArray &bytes) {
    QStringDecoder dec("windows-1252");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QString CrLfLines(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

std::optional<QString> ReadTextFile(const QString &path) {
    // A pipe or a folder under a small file's name would block or fail the read: unreadable.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // Editors that save in UTF-8 mark it with a byte-order mark; such a file is read as UTF-8.
    static const QByteArray kUtf8Mark("\xEF\xBB\xBF");
    if (bytes.startsWith(kUtf8Mark))
        return QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    return DecodeText(bytes);
}

bool WriteTextFile(const QString &path, const QString &text) {
    // Written through a temporary file so a failure never leaves half a file behind.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(EncodeText(text));
    return f.commit();
}

} // namespace votrana
