#pragma once
// Shared between the store's own files: what every connection must carry.
#include <chrono>

struct sqlite3;

namespace votrana {
inline constexpr const char *kCollation = "PTBR";
// How often at most a walk asks whether another connection committed.
inline constexpr std::chrono::microseconds kFreshnessInterval{200};
// The hidden column that keeps adding order stable across vacuums.
inline constexpr const char *kRowidColumn = "rid_";
// Physical index names carry a prefix so that an index may share its table's name.
inline constexpr const char *kIndexPrefix = "ix_";
void RegisterConnectionFunctions(sqlite3 *db);
// Two UTF-8 texts in the key order, as the collation registered under kCollation orders them.
int CompareKeyBytes(const void *a, int na, const void *b, int nb);
} // namespace votrana
