#pragma once
// The three optional passwords: normal form, salted digests, the two gates and the unlock boxes.

#include "services.h"

namespace votrana {

// Leading and trailing blanks removed, letters upper-cased.
QString NormalizePassword(const QString &typed);
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
// iterations 0 takes the count in force (600,000 unless a test lowered it).
QString DigestPassword(const QString &normalForm, int iterations = 0);
bool IsDigest(const QString &slotValue);
// Constant-time comparison against a digest; a legacy plain slot compares as plain text.
bool SlotMatches(const QString &slotValue, const QString &candidate);

enum class Slot { Access, Alterations, Accounts }; // s2, s1, s3
QString SlotField(Slot slot);
QString &SlotCopy(Services &s, Slot slot);

// Checks candidate against a slot; on a match a legacy plain slot is replaced by its digest.
bool CheckPassword(Services &s, Slot slot, const QString &candidate);
// Stores a new password (the empty text removes it) in the record and the in-memory copy.
void StorePassword(Services &s, Slot slot, const QString &normalForm);

// The two gates of the run: the alterations unlock and the accounts lock, over the passwords.
struct Gates {
    explicit Gates(Services &s) : services(s) {}
    Services &services;
    bool alterationsUnlocked = false;
    bool accountsLocked = false;
};

bool AlterationsGateOpen(const Gates &g);
bool AccountsGateOpen(const Gates &g);
// Enter in a voter or standard-texts unlock box: true on a match (the unlock goes on).
bool UnlockAlterations(Gates &g, const QString &boxText);
// Enter in the accounts unlock box: true on a match (the lock is cleared).
bool UnlockAccounts(Gates &g, const QString &boxText);

// The settings-menu dialog that changes one password: current one (or the warning), the new
// one twice, then stores it or says the answers differ.
void ChangePassword(Services &s, Slot slot);
// The password form at entry: the typed text upper-cased but not trimmed, against the access
// or the alterations password.
bool EntryPasswordMatches(Services &s, const QString &typed);

// Iterations used for new digests; tests lower it.
void SetDigestIterations(int iterations);

} // namespace votrana
