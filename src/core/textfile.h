#pragma once
// Whole-file reads and writes of 8-bit text (Windows-1252), the form of every small file.

#include <QString>
#include <optional>

namespace votrana {

// nullopt when the file cannot be read.
std::optional<QString> ReadTextFile(const QString &path);
// Rewrites the file whole; false when it cannot be written.
bool WriteTextFile(const QString &path, const QString &text);
QByteArray EncodeText(const QString &text);
QString DecodeText(const QByteArray &bytes);

} // namespace votrana
