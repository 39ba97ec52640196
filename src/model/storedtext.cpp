/*
 * Converts text between the editor's LF line ends and the stored CR LF form.
 */
#include "storedtext.h"

#include "textfile.h"

namespace votrana {

QString StoredText(const QString &editorText) {
    return CrLfLines(editorText);
}

QString EditorText(const QString &storedText) {
    QString t = storedText;
    // Pairs go first, or each CR LF would become two LFs.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

} // namespace votrana
