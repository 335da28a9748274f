#pragma once

namespace stel {

// What every connection to a store sets, besides the write-ahead log, which the store keeps for
// good. The page size is SQLite's default. `make bench` gives bare SQLite the same.
inline constexpr const char* kConnectionSettings =
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA cache_size = -32768;"  // In KiB. The history's indexes are written all over.
    // In pages. A longer log is copied back less often, and a page that changes often only once.
    "PRAGMA wal_autocheckpoint = 8000;"
    "PRAGMA temp_store = MEMORY;"  // Nothing is written outside the root.
    "PRAGMA secure_delete = FAST;";

}  // namespace stel
