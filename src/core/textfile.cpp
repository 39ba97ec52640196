#include "textfile.h"

#include <QFile>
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeText(f.readAll());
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
