#pragma once
// The lock-wait watcher's side inside the store, shared by both backends: a write that finds
// another workstation's lock tells the watcher once, and the statement's scope tells the end.

namespace votrana {

// Tells the watcher that this thread's write started waiting for another workstation's lock;
// said once per wait, however often the caller asks.
void TellLockWaitStarts();

// Tells the watcher that a wait which started during the statement is over.
struct LockWaitScope {
    LockWaitScope() = default;
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope &) = delete;
    LockWaitScope &operator=(const LockWaitScope &) = delete;
};

} // namespace votrana
