// A writer of the store that the system stops between two of SQLite's writes of one frame, while
// the store's index is replaced and others write.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "platform/store/sqlite.h"
#include "tests/support/sql_database.h"
#include "tests/support/watching_vfs.h"

namespace stel {
namespace {

int Execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

// Whatever the system does between two writes of one frame, the second is not written to a log
// whose index others no longer use: it would land on what they committed.
TEST(StoreFile, AWriterHeldWithinAFrameWhileTheIndexIsReplacedLosesNothingOfOthers) {
  const TempFolder folder;
  const std::filesystem::path& root = folder.path();
  StoreVfs files{Beneath(root)};
  WatchingVfs holding(files.name(), "stel-holding");
  // Once, after the header of a frame is written and before its page is.
  std::function<void()> between;
  sqlite3_int64 page_after_header = -1;
  holding.log_write = [&](const char*, int amount, sqlite3_int64 offset) {
    if (offset == page_after_header && between) std::exchange(between, {})();
    page_after_header = amount == 24 ? offset + amount : -1;
  };
  sqlite3* held = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2("store", &held, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "stel-holding"),
      SQLITE_OK);
  ASSERT_EQ(
      Execute(held, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (0)"),
      SQLITE_OK);

  between = [&] {
    std::filesystem::copy_file(root / "store-shm", root / "copy");
    std::filesystem::rename(root / "copy", root / "store-shm");
    StoreVfs others_files{Beneath(root)};
    Database others(others_files, "store");
    for (int row = 1; row <= 16; ++row) {
      ASSERT_EQ(others.Execute("INSERT INTO t VALUES (" + std::to_string(row) + ")"), Status::kOk);
    }
  };
  EXPECT_NE(Execute(held, "INSERT INTO t VALUES (100)"), SQLITE_OK)
      << "written to the log of an index that others no longer use";
  EXPECT_FALSE(between) << "the writer was not held";
  sqlite3_close(held);

  EXPECT_THAT(QuerySqlite(root / "store", "PRAGMA integrity_check"), testing::ElementsAre("ok"));
  EXPECT_THAT(QuerySqlite(root / "store", "SELECT count(*) FROM t WHERE x BETWEEN 1 AND 16"),
              testing::ElementsAre("16"));
}

}  // namespace
}  // namespace stel
