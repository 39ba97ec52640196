#include "importclassifier.h"

namespace votrana {

namespace {

// FNV-1a over the key's characters; 64 bits keep a chance collision among millions of keys
// below one in a million.
quint64 Hash64(QStringView text, quint64 extra) {
    quint64 h = 14695981039346656037ULL;
    auto mix = [&h](quint64 v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    };
    for (QChar c : text)
        mix(c.unicode());
    mix(0xFFFF); // ends the text, so that no name runs into the extra value
    mix(extra);
    return h;
}

quint64 CpfKey(const QString &cpf) {
    return cpf.size() == 11 ? cpf.toULongLong() : 0;
}

quint64 NameBirthKey(const PersonKeys &keys) {
    if (keys.nameKey.isEmpty() || !keys.birth.isValid())
        return 0;
    return Hash64(keys.nameKey, quint64(keys.birth.toJulianDay()));
}

quint64 NamePhoneKey(const QString &nameKey, const QString &phone) {
    if (nameKey.isEmpty() || phone.isEmpty())
        return 0;
    return Hash64(nameKey, phone.toULongLong());
}

QString Matched(const char *what, qint64 code, qint64 fileRow) {
    return code ? QStringLiteral("%1 da ficha %2").arg(QString::fromUtf8(what)).arg(code)
                : QStringLiteral("%1 da linha %2").arg(QString::fromUtf8(what)).arg(fileRow);
}

} // namespace

void ImportClassifier::reserve(qsizetype voters) {
    m_known.reserve(voters);
    m_byCpf.reserve(voters);
    m_byNameBirth.first.reserve(voters);
    m_byNamePhone.first.reserve(voters);
}

void ImportClassifier::remember(const Known &known, const PersonKeys &keys) {
    const int index = int(m_known.size());
    m_known.append(known);
    if (known.cpf && !m_byCpf.contains(known.cpf))
        m_byCpf.insert(known.cpf, index);
    if (const quint64 k = NameBirthKey(keys))
        insertUnlessShadowed(m_byNameBirth, k, index);
    for (const QString &phone : keys.phoneKeys)
        if (const quint64 k = NamePhoneKey(keys.nameKey, phone))
            insertUnlessShadowed(m_byNamePhone, k, index);
}

void ImportClassifier::insertUnlessShadowed(KeyIndex &index, quint64 key, int known) {
    // match names the earliest person under a key whose CPF does not tell them apart; a later
    // person is never named when an earlier one has no CPF or the same one. Leaving such
    // entries out keeps a file of a thousand rows of one name and birth linear.
    // One look into the hash: a slot made now holds 0, which names no one (people count from 1).
    int &slot = index.first[key];
    if (!slot) {
        slot = known + 1;
        return;
    }
    const int firstKnown = slot - 1;
    const quint64 cpf = m_known[known].cpf;
    auto shadows = [&](int earlierIndex) {
        const quint64 earlier = m_known[earlierIndex].cpf;
        return !earlier || earlier == cpf;
    };
    if (shadows(firstKnown))
        return;
    for (auto it = index.more.constFind(key); it != index.more.cend() && it.key() == key; ++it)
        if (shadows(*it))
            return;
    index.more.insert(key, known);
}

void ImportClassifier::addRegistryVoter(qint64 code, const PersonKeys &keys) {
    remember(Known{code, 0, CpfKey(keys.cpf)}, keys);
}

int ImportClassifier::match(const KeyIndex &index, quint64 key, quint64 cpf) const {
    if (!key)
        return -1;
    int best = -1;
    auto consider = [&](int at) {
        const Known &known = m_known[at];
        // Two checked CPFs that differ are two people, whatever their names.
        if (cpf && known.cpf && known.cpf != cpf)
            return;
        // The registry's voter, and the earliest of them, is the one named.
        if (best < 0 || at < best)
            best = at;
    };
    const auto first = index.first.constFind(key);
    if (first == index.first.cend())
        return -1;
    consider(*first - 1);
    for (auto it = index.more.constFind(key); it != index.more.cend() && it.key() == key; ++it)
        consider(*it);
    return best;
}

ImportVerdict ImportClassifier::classify(const ImportRow &row) {
    ImportVerdict verdict;
    if (!row.rejectReason.isEmpty()) {
        verdict.kind = ImportClass::Rejected;
        verdict.reason = row.rejectReason;
        return verdict;
    }
    if (row.keys.nameKey.isEmpty()) {
        verdict.kind = ImportClass::Rejected;
        verdict.reason = QStringLiteral("Linha sem nome");
        return verdict;
    }
    const quint64 cpf = CpfKey(row.keys.cpf);
    int found = -1;
    if (cpf) {
        if (const auto it = m_byCpf.constFind(cpf); it != m_byCpf.cend()) {
            found = *it;
            verdict.kind = ImportClass::SamePerson;
            verdict.reason = Matched("Mesmo CPF", m_known[found].code, m_known[found].fileRow);
        }
    }
    if (found < 0) {
        const int byBirth = match(m_byNameBirth, NameBirthKey(row.keys), cpf);
        int byPhone = -1;
        for (const QString &phone : row.keys.phoneKeys) {
            const int m = match(m_byNamePhone, NamePhoneKey(row.keys.nameKey, phone), cpf);
            if (m >= 0 && (byPhone < 0 || m < byPhone))
                byPhone = m;
        }
        if (byBirth >= 0 && (byPhone < 0 || byBirth <= byPhone)) {
            found = byBirth;
            verdict.reason =
                Matched("Mesmo nome e nascimento", m_known[found].code, m_known[found].fileRow);
        } else if (byPhone >= 0) {
            found = byPhone;
            verdict.reason =
                Matched("Mesmo nome e telefone", m_known[found].code, m_known[found].fileRow);
        }
        if (found >= 0)
            verdict.kind = ImportClass::ProbableDuplicate;
    }
    if (found >= 0) {
        verdict.registryCode = m_known[found].code;
        verdict.fileRow = m_known[found].fileRow;
    }
    remember(Known{0, row.fileRow, cpf}, row.keys);
    return verdict;
}

} // namespace votrana
