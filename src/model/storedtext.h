#pragma once
// Texts are stored with CR LF line ends (the line end of the system's files); editors and
// message boxes work with LF. These two are the only crossing between the forms.

#include <QString>

namespace votrana {

// The text as it is stored: every line end (CR LF, LF alone or CR alone) written as CR LF.
QString StoredText(const QString &editorText);
// The text as an editor shows it: every line end written as LF.
QString EditorText(const QString &storedText);

} // namespace votrana
