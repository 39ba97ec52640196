/*
 * Builds vCard 3.0 cards from contacts and streams them into one file. card() renders a contact as
 * CRLF-terminated content lines, escaping text values and folding long lines, and write() appends
 * each card to m_file, counting successes in m_count. Calls go open, then write once per contact,
 * then finish. The first failure is kept in m_error; after it, write refuses further cards and
 * finish drops the file instead of committing it.
 */
#include "sheetwriter.h"

#include <QFileInfo>

namespace votrana {

namespace {

// A text value's commas, semicolons, backslashes and line breaks as vCard 3.0 escapes them.
QString Escape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Each of these gains one leading backslash, so "a;b" becomes "a\;b" and the semicolons
        // that separate N and ADR components stay unambiguous.
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // A CRLF pair is consumed as one break and becomes a single \n escape, as does a lone
            // CR, so Windows line endings never produce two escapes.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// A content line folded so that no physical line passes 75 octets, never inside a character.
void AppendFolded(QByteArray &out, const QString &line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    int limit = 75;
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        // Steps back over UTF-8 continuation bytes (bit pattern 10xxxxxx) so the cut lands on a
        // character's first byte. For example, if byte 75 is the second byte of "ã", the physical
        // line ends after 74 bytes.
        while ((static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74; // the leading blank of a continuation counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

// Escapes each component before joining, so only the joining semicolons stay bare and mark the
// component boundaries.
QString Joined(std::initializer_list<QString> parts) {
    QStringList escaped;
    for (const auto &p : parts)
        escaped.append(Escape(p));
    return escaped.join(u';');
}

QString WriteFailed(const QString &path, const QString &why) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QFileInfo(path).fileName(), why);
}

} // namespace

QByteArray VCardWriter::card(const VCardContact &contact) {
    QByteArray out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // N carries five components: family name, given name and three left empty, giving for example
    // "N:Family;Given;;;".
    AppendFolded(out, QStringLiteral("N:") +
                          Joined({contact.familyName, contact.givenName, {}, {}, {}}));
    AppendFolded(out, QStringLiteral("FN:") + Escape(contact.fullName));
    // Phones and emails with empty text are left out. A mobile phone is typed CELL and any other
    // phone VOICE.
    for (const auto &phone : contact.phones)
        if (!phone.number.isEmpty())
            AppendFolded(out, (phone.mobile ? QStringLiteral("TEL;TYPE=CELL:")
                                            : QStringLiteral("TEL;TYPE=VOICE:")) +
                                  Escape(phone.number));
    for (const auto &email : contact.emails)
        if (!email.isEmpty())
            AppendFolded(out, QStringLiteral("EMAIL;TYPE=INTERNET:") + Escape(email));
    // ADR is written only when at least one address field has text. The first of its seven
    // components is left empty, and the neighbourhood fills the second, before the street.
    const bool hasAddress =
        !(contact.street.isEmpty() && contact.neighbourhood.isEmpty() && contact.city.isEmpty() &&
          contact.region.isEmpty() && contact.postalCode.isEmpty() && contact.country.isEmpty());
    if (hasAddress)
        AppendFolded(out, QStringLiteral("ADR;TYPE=HOME:") + Joined({{},
                                                                     contact.neighbourhood,
                                                                     contact.street,
                                                                     contact.city,
                                                                     contact.region,
                                                                     contact.postalCode,
                                                                     contact.country}));
    out += "END:VCARD\r\n";
    return out;
}

bool VCardWriter::open(const QString &path) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = WriteFailed(path, m_file.errorString());
        return false;
    }
    return true;
}

// Refuses every card once an error is recorded, so the file is never continued past a failed
// write. A write shorter than the card also counts as a failure.
bool VCardWriter::write(const VCardContact &contact) {
    if (!m_error.isEmpty())
        return false;
    const QByteArray bytes = card(contact);
    if (m_file.write(bytes) != bytes.size()) {
        m_error = WriteFailed(m_file.fileName(), m_file.errorString());
        return false;
    }
    ++m_count;
    return true;
}

// After an earlier error the written data is cancelled rather than committed, so no partial file
// is published under the chosen path.
bool VCardWriter::finish() {
    if (!m_error.isEmpty()) {
        m_file.cancelWriting();
        return false;
    }
    // The commit's own failure is recorded with the same message form as a failed write.
    if (!m_file.commit()) {
        m_error = WriteFailed(m_file.fileName(), m_file.errorString());
        return false;
    }
    return true;
}

} // namespace votrana
