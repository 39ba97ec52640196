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
// The text with every character that Windows-1252 cannot hold replaced by '?', which the
// encoder would otherwise write as an invisible control byte; replaced counts them.
QString WithCodePageReplacements(const QString &text, qsizetype *replaced = nullptr);
QString DecodeText(const QByteArray &bytes);
// The text with every line end (CR LF, LF alone or CR alone) written as CR LF, the line end of
// the system's files and stored texts.
QString CrLfLines(const QString &text);

} // namespace votrana
