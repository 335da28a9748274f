// A writer of the store that the system stops between two of SQLite's writes of one frame, while
// the store's index is replaced and others write.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "platform/store/sqlite.h"
#include "tests/support/sql_database.h"

namespace stel {
namespace {

// A VFS in front of another, which runs `between` once, after the header of a frame of the log is
// written and before its page is.
struct HoldingVfs {
  explicit HoldingVfs(const char* inner_name) : inner(sqlite3_vfs_find(inner_name)) {
    vfs = *inner;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + inner->szOsFile;
    vfs.zName = "stel-holding";
    vfs.pAppData = this;
    vfs.xOpen = Open;
    vfs.xDelete = [](sqlite3_vfs* outer, const char* name, int sync) {
      return InnerOf(outer)->xDelete(InnerOf(outer), name, sync);
    };
    vfs.xAccess = [](sqlite3_vfs* outer, const char* name, int what, int* result) {
      return InnerOf(outer)->xAccess(InnerOf(outer), name, what, result);
    };
    vfs.xFullPathname = [](sqlite3_vfs* outer, const char* name, int size, char* full) {
      return InnerOf(outer)->xFullPathname(InnerOf(outer), name, size, full);
    };
    sqlite3_vfs_register(&vfs, 0);
  }
  HoldingVfs(const HoldingVfs&) = delete;
  HoldingVfs& operator=(const HoldingVfs&) = delete;
  ~HoldingVfs() { sqlite3_vfs_unregister(&vfs); }

  struct File {
    sqlite3_file base;
    sqlite3_file* inner;
    HoldingVfs* owner;
    bool is_log;
    sqlite3_int64 page_after_header;
  };

  static sqlite3_vfs* InnerOf(sqlite3_vfs* outer) {
    return static_cast<HoldingVfs*>(outer->pAppData)->inner;
  }
  static sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner; }

  static int Open(sqlite3_vfs* outer, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* flags_out) {
    auto& ours = *reinterpret_cast<File*>(file);
    ours = {.base = {nullptr},
            .inner = reinterpret_cast<sqlite3_file*>(&ours + 1),
            .owner = static_cast<HoldingVfs*>(outer->pAppData),
            .is_log = (flags & SQLITE_OPEN_WAL) != 0,
            .page_after_header = -1};
    const int result = InnerOf(outer)->xOpen(InnerOf(outer), name, ours.inner, flags, flags_out);
    if (result == SQLITE_OK && ours.inner->pMethods != nullptr) ours.base.pMethods = &kMethods;
    return result;
  }

  static int Write(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    File& ours = *reinterpret_cast<File*>(file);
    if (ours.is_log && offset == ours.page_after_header && ours.owner->between) {
      std::exchange(ours.owner->between, {})();
    }
    ours.page_after_header = amount == 24 ? offset + amount : -1;
    return ours.inner->pMethods->xWrite(ours.inner, bytes, amount, offset);
  }

  static constexpr sqlite3_io_methods kMethods = {
      .iVersion = 2,
      .xClose = [](sqlite3_file* file) { return Inner(file)->pMethods->xClose(Inner(file)); },
      .xRead =
          [](sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset) {
            return Inner(file)->pMethods->xRead(Inner(file), bytes, amount, offset);
          },
      .xWrite = Write,
      .xTruncate =
          [](sqlite3_file* file, sqlite3_int64 size) {
            return Inner(file)->pMethods->xTruncate(Inner(file), size);
          },
      .xSync = [](sqlite3_file* file,
                  int flags) { return Inner(file)->pMethods->xSync(Inner(file), flags); },
      .xFileSize =
          [](sqlite3_file* file, sqlite3_int64* size) {
            return Inner(file)->pMethods->xFileSize(Inner(file), size);
          },
      .xLock = [](sqlite3_file* file,
                  int level) { return Inner(file)->pMethods->xLock(Inner(file), level); },
      .xUnlock = [](sqlite3_file* file,
                    int level) { return Inner(file)->pMethods->xUnlock(Inner(file), level); },
      .xCheckReservedLock =
          [](sqlite3_file* file, int* reserved) {
            return Inner(file)->pMethods->xCheckReservedLock(Inner(file), reserved);
          },
      .xFileControl =
          [](sqlite3_file* file, int operation, void* argument) {
            return Inner(file)->pMethods->xFileControl(Inner(file), operation, argument);
          },
      .xSectorSize =
          [](sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); },
      .xDeviceCharacteristics =
          [](sqlite3_file* file) {
            return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
          },
      .xShmMap =
          [](sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
            return Inner(file)->pMethods->xShmMap(Inner(file), region, size, extend, mapped);
          },
      .xShmLock =
          [](sqlite3_file* file, int offset, int count, int flags) {
            return Inner(file)->pMethods->xShmLock(Inner(file), offset, count, flags);
          },
      .xShmBarrier = [](sqlite3_file* file) { Inner(file)->pMethods->xShmBarrier(Inner(file)); },
      .xShmUnmap = [](sqlite3_file* file,
                      int remove) { return Inner(file)->pMethods->xShmUnmap(Inner(file), remove); },
      .xFetch = nullptr,
      .xUnfetch = nullptr,
  };

  sqlite3_vfs* inner;
  sqlite3_vfs vfs{};
  std::function<void()> between;
};

int Execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

// Whatever the system does between two writes of one frame, the second is not written to a log
// whose index others no longer use: it would land on what they committed.
TEST(StoreFile, AWriterHeldWithinAFrameWhileTheIndexIsReplacedLosesNothingOfOthers) {
  const TempFolder folder;
  const std::filesystem::path& root = folder.path();
  StoreVfs files{Beneath(root)};
  HoldingVfs holding(files.name());
  sqlite3* held = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2("store", &held, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "stel-holding"),
      SQLITE_OK);
  ASSERT_EQ(
      Execute(held, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (0)"),
      SQLITE_OK);

  holding.between = [&] {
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
  EXPECT_FALSE(holding.between) << "the writer was not held";
  sqlite3_close(held);

  EXPECT_THAT(QuerySqlite(root / "store", "PRAGMA integrity_check"), testing::ElementsAre("ok"));
  EXPECT_THAT(QuerySqlite(root / "store", "SELECT count(*) FROM t WHERE x BETWEEN 1 AND 16"),
              testing::ElementsAre("16"));
}

}  // namespace
}  // namespace stel
