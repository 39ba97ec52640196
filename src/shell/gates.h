#pragma once
// The three optional passwords: normal form, salted digests, the two gates and the unlock boxes.

#include "services.h"

namespace votrana {

// Leading and trailing blanks removed, letters upper-cased.
QString NormalizePassword(const QString &typed);
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString DigestPassword(const QString &normalForm, int iterations);
bool IsDigest(const QString &slotValue);
// Constant-time comparison against a digest; a legacy plain slot compares as plain text.
bool SlotMatches(const QString &slotValue, const QString &candidate);

enum class Slot { Access, Alterations, Accounts }; // s2, s1, s3
QString SlotField(Slot slot);
QString &SlotCopy(Services &s, Slot slot);

// How the passwords are kept.
struct GateOptions {
    // Rounds of the digest of a password stored from now on.
    int digestIterations = 600000;
};

// The two gates of the run: the alterations unlock and the accounts lock, over the passwords.
struct Gates {
    explicit Gates(Services &s, const GateOptions &o = {}) : services(s), options(o) {}
    Services &services;
    GateOptions options;
    bool alterationsUnlocked = false;
    bool accountsLocked = false;
};

// Checks candidate against a slot; on a match a legacy plain slot is replaced by its digest.
bool CheckPassword(Gates &g, Slot slot, const QString &candidate);
// Stores a new password (the empty text removes it) in the record and the in-memory copy.
void StorePassword(Gates &g, Slot slot, const QString &normalForm);

bool AlterationsGateOpen(const Gates &g);
bool AccountsGateOpen(const Gates &g);
// Enter in a voter or standard-texts unlock box: true on a match (the unlock goes on).
bool UnlockAlterations(Gates &g, const QString &boxText);
// Enter in the accounts unlock box: true on a match (the lock is cleared).
bool UnlockAccounts(Gates &g, const QString &boxText);

// The settings-menu dialog that changes one password: current one (or the warning), the new
// one twice, then stores it or says the answers differ.
void ChangePassword(Gates &g, Slot slot);
// The password form at entry: the typed text upper-cased but not trimmed, against the access
// or the alterations password.
bool EntryPasswordMatches(Gates &g, const QString &typed);

} // namespace votrana
