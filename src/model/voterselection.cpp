/*
 * Keeps the consult's selection in two places: the codes go to a CR LF text file in the data
 * folder, and the entries stay in memory, capped at kEntriesKept. replace rewrites both, codes
 * reads the file back line by line, and clear drops both.
 */
#include "voterselection.h"

#include "logging.h"
#include "textfile.h"

#include <QFile>

namespace votrana {

VoterSelection::VoterSelection(HostRoot root) : m_root(std::move(root)) {}

QString VoterSelection::path() const {
    return m_root.data(QStringLiteral("pesquisa.txt"));
}

bool VoterSelection::replace(const QStringList &codes, const QStringList &entries) {
    m_entries = entries.mid(0, kEntriesKept);
    QString text;
    for (const QString &code : codes) {
        text += code;
        text += QStringLiteral("\r\n");
    }
    if (WriteTextFile(path(), text))
        return true;
    qCWarning(lcFiles) << "selection file not written:" << path();
    return false;
}

QStringList VoterSelection::codes() const {
    QStringList out;
    QFile f(path());
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles) << path() << f.errorString();
        return out;
    }
    const QString text = DecodeText(f.readAll());
    QString line;
    // Every CR is dropped wherever it stands, and text after the last LF never reaches the list.
    for (const QChar ch : text) {
        if (ch == u'\n') {
            out << line.trimmed();
            line.clear();
        } else if (ch != u'\r') {
            line += ch;
        }
    }
    return out;
}

qint64 VoterSelection::count() const {
    // The file's existence is checked here because codes() returns an empty list both for a
    // missing file and for an empty one.
    if (!QFile::exists(path()))
        return -1;
    return codes().size();
}

void VoterSelection::clear() {
    m_entries.clear();
    QFile::remove(path());
}

} // namespace votrana
