// Random write transactions through the store's files, beside a model of what they committed.
// After each commit, plain SQLite opens a copy of the database and its log as the disk holds them,
// with nothing of the writer's memory, and must find exactly what was committed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/store_vfs.h"
#include "tests/support/seed.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watching_vfs.h"

namespace stel {
namespace {

using Rows = std::map<int, std::string>;

int Execute(sqlite3* database, const std::string& sql) {
  return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
}

// The rows of the copy, or nothing where the copy cannot be read.
std::optional<Rows> RowsOf(const std::filesystem::path& file, const char* vfs) {
  sqlite3* database = nullptr;
  std::optional<Rows> rows;
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, vfs) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT k, v FROM t", -1, &query, nullptr) == SQLITE_OK) {
      rows.emplace();
      int step = 0;
      while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        (*rows)[sqlite3_column_int(query, 0)] =
            std::string(static_cast<const char*>(sqlite3_column_blob(query, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(query, 1)));
      }
      if (step != SQLITE_DONE) rows.reset();
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(database);
  return rows;
}

class Writer {
 public:
  explicit Writer(unsigned seed) : random_(seed) {}

  // One transaction of that many changes, some in savepoints that roll back, with a reader in
  // the middle. Commits or rolls back, and keeps the model of what is committed.
  void Transaction(sqlite3* database, sqlite3* reader, int changes, bool commit) {
    ASSERT_EQ(Execute(database, "BEGIN IMMEDIATE"), SQLITE_OK);
    Rows rows = committed;
    for (int change = 0; change < changes; ++change) {
      const bool in_savepoint = Chance(10);
      if (in_savepoint) {
        ASSERT_EQ(Execute(database, "SAVEPOINT s"), SQLITE_OK);
      }
      Rows before = rows;
      for (int step = 0; step < (in_savepoint ? 8 : 1); ++step) Change(database, rows);
      if (in_savepoint && Chance(50)) {
        ASSERT_EQ(Execute(database, "ROLLBACK TO s"), SQLITE_OK);
        rows = std::move(before);
      }
      if (in_savepoint) {
        ASSERT_EQ(Execute(database, "RELEASE s"), SQLITE_OK);
      }
      if (change == changes / 2) {
        ASSERT_EQ(Execute(reader, "SELECT count(*), sum(length(v)) FROM t"), SQLITE_OK);
      }
    }
    ASSERT_EQ(Execute(database, commit ? "COMMIT" : "ROLLBACK"), SQLITE_OK);
    if (commit) committed = std::move(rows);
  }

  Rows committed;

 private:
  bool Chance(int percent) { return std::uniform_int_distribution(0, 99)(random_) < percent; }

  // An insert or replacement of a row of a few bytes or of a few pages, or a delete.
  void Change(sqlite3* database, Rows& rows) {
    const int key = std::uniform_int_distribution(0, 400)(random_);
    if (Chance(15)) {
      ASSERT_EQ(Execute(database, "DELETE FROM t WHERE k = " + std::to_string(key)), SQLITE_OK);
      rows.erase(key);
      return;
    }
    const auto length =
        static_cast<std::size_t>(Chance(30) ? std::uniform_int_distribution(2000, 9000)(random_)
                                            : std::uniform_int_distribution(1, 300)(random_));
    std::string value(length, static_cast<char>('a' + key % 26));
    value[0] = static_cast<char>(std::uniform_int_distribution(0, 255)(random_));
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO t VALUES (?, ?)", -1, &insert,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_int(insert, 1, key);
    sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    rows[key] = std::move(value);
  }

  std::mt19937 random_;
};

// Transactions of a few rows, and ones far larger than the page cache of 16 pages, so that pages
// spill to the log and are written again before the commit, and SQLite writes the checksums of
// the frames anew at the commit.
TEST(StoreLog, EveryCommitIsInTheFilesAsTheDiskHoldsThem) {
  const TempFolder folder;
  const TempFolder copies;
  StoreVfs files{Beneath(folder.path())};
  sqlite3* database = nullptr;
  sqlite3* reader = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2("store", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, files.name()),
      SQLITE_OK);
  ASSERT_EQ(Execute(database,
                    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                    "PRAGMA cache_size = 16; PRAGMA wal_autocheckpoint = 0; "
                    "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_open_v2("store", &reader, SQLITE_OPEN_READWRITE, files.name()), SQLITE_OK);

  // STEL_ROUNDS gives a longer run, outside the suite.
  const char* rounds_given = std::getenv("STEL_ROUNDS");
  const int rounds = rounds_given != nullptr ? std::atoi(rounds_given) : 24;
  Writer writer(TestSeed());
  std::mt19937 random(TestSeed());
  for (int round = 0; round < rounds; ++round) {
    const int changes = round % 3 == 0 ? 3 : std::uniform_int_distribution(40, 160)(random);
    const bool commit = round % 5 != 4;
    writer.Transaction(database, reader, changes, commit);
    if (testing::Test::HasFatalFailure()) break;
    if (!commit) continue;

    const std::filesystem::path copy = copies / std::to_string(round);
    std::filesystem::create_directory(copy);
    std::filesystem::copy_file(folder / "store", copy / "store");
    std::filesystem::copy_file(folder / "store-wal", copy / "store-wal");
    const std::optional<Rows> found = RowsOf(copy / "store", nullptr);
    ASSERT_TRUE(found.has_value()) << "round " << round << ": plain SQLite cannot read the copy";
    EXPECT_EQ(found->size(), writer.committed.size()) << "round " << round;
    ASSERT_TRUE(*found == writer.committed) << "round " << round << " of " << changes << " changes";

    StoreVfs others{Beneath(folder.path())};
    EXPECT_TRUE(RowsOf("store", others.name()).has_value())
        << "round " << round << ": a new connection is refused: " << others.TakeRefusal();
  }
  sqlite3_close(reader);
  sqlite3_close(database);
}

// SQLite syncs the log's header before the frames that follow it, whenever it starts the log
// afresh, and under synchronous = FULL the log at every commit: when a sync returns, every byte
// that SQLite has written to the log is in the file.
TEST(StoreLog, EveryWriteIsInTheFileWhenASyncOfTheLogReturns) {
  const TempFolder folder;
  StoreVfs files{Beneath(folder.path())};
  WatchingVfs watching(files.name(), "stel-watching");
  std::string written;  // The log as SQLite wrote it.
  std::vector<std::pair<sqlite3_int64, std::size_t>> since_sync;
  int syncs = 0;
  int missing = 0;
  watching.log_write = [&](const char* bytes, int amount, sqlite3_int64 offset) {
    const auto size = static_cast<std::size_t>(amount);
    const auto at = static_cast<std::size_t>(offset);
    if (written.size() < at + size) written.resize(at + size);
    written.replace(at, size, bytes, size);
    since_sync.emplace_back(offset, size);
  };
  watching.log_synced = [&] {
    ++syncs;
    const std::string file = ReadFile(folder / "store-wal");
    for (const auto& [offset, size] : since_sync) {
      const auto at = static_cast<std::size_t>(offset);
      if (file.size() < at + size || file.compare(at, size, written, at, size) != 0) ++missing;
    }
    since_sync.clear();
  };
  sqlite3* database = nullptr;
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2("store", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            "stel-watching"),
            SQLITE_OK);
  ASSERT_EQ(Execute(database,
                    "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
                    "PRAGMA cache_size = 16; PRAGMA wal_autocheckpoint = 64; "
                    "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_open_v2("store", &reader, SQLITE_OPEN_READWRITE, "stel-watching"), SQLITE_OK);
  Writer writer(TestSeed());
  for (int round = 0; round < 12 && !testing::Test::HasFatalFailure(); ++round)
    writer.Transaction(database, reader, round % 2 == 0 ? 3 : 60, true);
  sqlite3_close(reader);
  sqlite3_close(database);
  EXPECT_GT(syncs, 12);
  EXPECT_EQ(missing, 0) << "writes not yet in the file when a sync returned";
}

}  // namespace
}  // namespace stel
