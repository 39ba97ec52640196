#pragma once
// Replacing whole areas of the embedded files from another store, in one commit.

#include "store.h"

#include <memory>

namespace votrana {

class Database;

// db holds the first area's file as main and the others attached as area1, area2 … in the
// order of areas; every area is emptied and refilled from from under one write lock and one
// commit (the engine's journal makes a commit over several files all or nothing).
void ReplaceFileAreas(Database &db, Store &from, const std::vector<Area> &areas,
                      const std::function<void(qint64 copied)> &progress);

} // namespace votrana
