#pragma once
// Erasing a person: what the store does with the space their records leave.

#include "store.h"

namespace votrana {

enum class FreedSpace {
    Overwritten, // what the cursor's connection deletes or rewrites from now on is overwritten
    VacuumDue    // the backend frees it only; the space is reclaimed by the server's vacuum
};

// From now on, the records the cursor's connection deletes or rewrites leave no readable copy in
// the files' free pages.
FreedSpace OverwriteFreedSpace(Table &table);

} // namespace votrana
