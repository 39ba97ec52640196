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

QString DecodeText(const QByteArray &bytes) {
    QStringDecoder dec("windows-1252");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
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
