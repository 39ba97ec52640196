/*
 * Keeps the three optional passwords (access, alterations, accounts) as salted PBKDF2-HMAC-SHA256
 * digests in the settings record, with each value also held in the in-memory settings copy.
 * SlotField and SlotCopy map a slot to its record field and to its copy, and StorePassword writes
 * both. CheckPassword is the one check behind the unlock boxes, the change dialog and the entry
 * form. Callers pass it the normal form, and a good match against a plain legacy value rewrites it
 * as a digest. Gates holds this run's unlock state; a gate is open when its slot is empty or when
 * it has been unlocked in this run.
 */
#include "gates.h"
#include "logging.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace votrana {
namespace {

// A slot asking for more rounds than this was edited by hand: checking it would hang the form.
constexpr int kMaxIterations = 10000000;
const QString kPrefix = QStringLiteral("pbkdf2-sha256$");

// Compares every byte whatever the earlier bytes held, so the time taken depends only on the
// length; a length mismatch returns at once.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// PBKDF2 with HMAC-SHA256 (RFC 8018), one 32-byte block: the digest of a slot.
QByteArray derive(const QString &normal, const QByteArray &salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, normal.toUtf8());
    mac.addData(salt);
    mac.addData(QByteArray::fromRawData("\0\0\0\1", 4)); // the block's number, big-endian
    // U1 is the key so far; each further round MACs the previous U and XORs it in, so iterations =
    // 1 gives U1 alone and 600000 gives 599999 more rounds.
    QByteArray u = mac.result();
    QByteArray key = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype k = 0; k < key.size(); ++k)
            key[k] = char(key[k] ^ u[k]);
    }
    return key;
}

} // namespace

QString NormalizePassword(const QString &typed) {
    return typed.trimmed().toUpper();
}

QString DigestPassword(const QString &normalForm, int iterations) {
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    const QByteArray hash = derive(normalForm, salt, iterations);
    return kPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(hash.toBase64());
}

bool IsDigest(const QString &slotValue) {
    // The prefix holds the first '$', and base64 never contains '$', so exactly three mark the
    // four fields: prefix, rounds, salt and hash.
    return slotValue.startsWith(kPrefix) && slotValue.count(u'$') == 3;
}

bool SlotMatches(const QString &slotValue, const QString &candidate) {
    if (!IsDigest(slotValue)) // written by an earlier release, which kept the normal form
        return constantTimeEqual(NormalizePassword(slotValue).toUtf8(), candidate.toUtf8());
    const QStringList parts = slotValue.split(u'$');
    bool ok = false;
    // parts[0] is the prefix text; IsDigest guarantees parts[3] exists.
    const int iterations = parts[1].toInt(&ok);
    // Garbled, zero, negative or oversized round counts fail without any derivation being run.
    if (!ok || iterations <= 0 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    // A salt or hash that does not decode to the stored length makes the size check fail.
    return constantTimeEqual(derive(candidate, salt, iterations), want);
}

QString SlotField(Slot slot) {
    switch (slot) {
    case Slot::Access:
        return SettingField::S2;
    case Slot::Alterations:
        return SettingField::S1;
    case Slot::Accounts:
        return SettingField::S3;
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

// The reference points into the settings copy, so an assignment through it changes the copy
// directly; Accounts leaves the switch so that every path returns a reference.
QString &SlotCopy(Services &s, Slot slot) {
    switch (slot) {
    case Slot::Access:
        return s.settings.copy().s2;
    case Slot::Alterations:
        return s.settings.copy().s1;
    case Slot::Accounts:
        break;
    }
    return s.settings.copy().s3;
}

bool CheckPassword(Gates &g, Slot slot, const QString &candidate) {
    QString &copy = SlotCopy(g.services, slot);
    // An empty slot means no password, so nothing matches it; the gate functions treat the empty
    // slot as open on their own.
    if (copy.isEmpty() || !SlotMatches(copy, candidate))
        return false;
    if (!IsDigest(copy)) {
        // A slot written by an earlier release becomes a digest at its first good check.
        RunStep(lcApp, "upgrade a plain password slot", [&] { StorePassword(g, slot, candidate); });
    }
    return true;
}

void StorePassword(Gates &g, Slot slot, const QString &normalForm) {
    const QString value =
        normalForm.isEmpty() ? QString() : DigestPassword(normalForm, g.options.digestIterations);
    g.services.settings.write(SlotField(slot), value);
    // The copy is changed only after the write to the record has returned.
    SlotCopy(g.services, slot) = value;
}

bool AlterationsGateOpen(const Gates &g) {
    return g.services.settings.copy().s1.isEmpty() || g.alterationsUnlocked;
}

bool AccountsGateOpen(const Gates &g) {
    // accountsLocked starts false, so this gate starts open, while the alterations gate starts
    // closed unless its slot is empty.
    return g.services.settings.copy().s3.isEmpty() || !g.accountsLocked;
}

bool UnlockAlterations(Gates &g, const QString &boxText) {
    if (CheckPassword(g, Slot::Alterations, NormalizePassword(boxText))) {
        g.alterationsUnlocked = true;
        return true;
    }
    return false;
}

bool UnlockAccounts(Gates &g, const QString &boxText) {
    if (CheckPassword(g, Slot::Accounts, NormalizePassword(boxText))) {
        g.accountsLocked = false;
        return true;
    }
    return false;
}

namespace {

struct SlotTexts {
    const char *prompt;
    const char *warning;
    const char *success;
};

SlotTexts textsFor(Slot slot) {
    switch (slot) {
    case Slot::Access:
        return {
            "Favor digitar senha para Acesso !!!",
            "Seu sistema encontra-se sem senha de acesso, qualquer pessoa pode entrar no sistema e "
            "ver as informações. ",
            "SENHA DE ACESSO ALTERADA COM SUCESSO !!!"};
    case Slot::Alterations:
        return {
            "Favor digitar senha para Acesso a digitação !!!",
            "Seu sistema encontra-se sem senha de acesso para digitação, todas as operações são "
            "possiveis. ",
            "SENHA ALTERADA COM SUCESSO !!!"};
    case Slot::Accounts:
        break;
    }
    return {"Favor digitar senha para Acesso a alteração das Contas  !!!",
            "Seu sistema encontra-se sem senha de alteração das Contas, todas as operações são "
            "possiveis. ",
            "SENHA ALTERADA COM SUCESSO !!!"};
}

} // namespace

void ChangePassword(Gates &g, Slot slot) {
    Services &s = g.services;
    const SlotTexts t = textsFor(slot);
    // With no current password the user only sees the warning; a wrong current password ends the
    // dialog without a message.
    if (!SlotCopy(s, slot).isEmpty()) {
        const QString current =
            NormalizePassword(s.dialogs.inputSecret(QString::fromUtf8(t.prompt)));
        if (!CheckPassword(g, slot, current))
            return;
    } else {
        s.dialogs.message(QString::fromUtf8(t.warning));
    }
    const QString first = NormalizePassword(s.dialogs.inputSecret(
        QStringLiteral("Favor digitar NOVA SENHA !!!\r\n\r\n"
                       "Caso nao queira senha no seu sistema clique enter.")));
    const QString second =
        NormalizePassword(s.dialogs.inputSecret(QStringLiteral("Favor CONFIRMA NOVA SENHA !!!")));
    // Two empty answers are equal, so they remove the password.
    if (first != second) {
        s.dialogs.message(QStringLiteral("SENHAS NAO COINCIDEM , ALTERACAO NAO CONCLUIDA"));
        return;
    }
    if (!RunStep(
            lcApp, "store a password", [&] { StorePassword(g, slot, first); }, &s.dialogs,
            QStringLiteral("Não foi possível gravar a senha no arquivo de configuração.")))
        return;
    s.dialogs.message(QString::fromUtf8(t.success));
}

bool EntryPasswordMatches(Gates &g, const QString &typed) {
    const QString upper = typed.toUpper();
    // The access password is tried first; when both slots are empty, neither check matches.
    return CheckPassword(g, Slot::Access, upper) || CheckPassword(g, Slot::Alterations, upper);
}

} // namespace votrana
