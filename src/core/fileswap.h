#pragma once
// Putting a set of files in place of the data directory's files of the same names, all or none:
// an intent journal written and synced before the first rename lets the next program finish a
// swap that a kill or a power cut stopped halfway, so the directory holds either every old file
// or every new one, never a mix.

#include "hostroot.h"

#include <QStringList>

#include <functional>

namespace votrana {

// Moves the named files of incoming (a folder inside the data directory, on the same disk) into
// the data directory, replacing the files there; the replaced files, and any rollback journal
// beside them, go to a folder aside that is removed at the end. Every program but this one must
// be out of the directory (Presence::takeAlone). afterStep, when given, is called after each
// step that changes the disk, with the step's number from 1 (for fault tests).
// StoreError when a step fails before the journal is written (nothing changed then); once it
// is written, a failure leaves the swap for FinishInterruptedSwap.
void SwapInFiles(const HostRoot &root, const QString &incoming, const QStringList &names,
                 const std::function<void(int step)> &afterStep = {});

// True when a swap was stopped after its journal was written.
bool SwapInterrupted(const HostRoot &root);
// Finishes a stopped swap (the new files go in); safe to run again if stopped itself.
void FinishInterruptedSwap(const HostRoot &root);

} // namespace votrana
