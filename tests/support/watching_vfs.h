/*
 * Stands between SQLite and an existing VFS so that a test can follow the traffic to write-ahead
 * logs. The constructor copies the inner VFS, replaces some of its entries and registers the copy;
 * Open then gives a file a method table that forwards to the inner file. Write and Sync also call
 * the owner's callbacks, if set. The object must outlive the connections opened through it, since
 * their files point back to it.
 */
#pragma once

#include <sqlite3.h>

#include <functional>

namespace stel {

// A VFS in front of another, registered under that name, which tells what goes to the files of a
// database's log before it goes, and when a sync of one has returned.
struct WatchingVfs {
  WatchingVfs(const char* inner_name, const char* name) : inner(sqlite3_vfs_find(inner_name)) {
    // Entries not replaced below stay the inner VFS's own functions. Those replaced pass the inner
    // VFS on, because pAppData of the copy now leads to this object and no longer holds what the
    // inner functions may expect there.
    vfs = *inner;
    // SQLite allocates this many bytes for a file: our File first, then the inner VFS's file
    // directly behind it.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + inner->szOsFile;
    // Only the pointer is kept, so the name must stay valid as long as the VFS is registered.
    vfs.zName = name;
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
    // The zero keeps this from becoming the default VFS: a connection has to ask for it by name.
    sqlite3_vfs_register(&vfs, 0);
  }
  WatchingVfs(const WatchingVfs&) = delete;
  WatchingVfs& operator=(const WatchingVfs&) = delete;
  ~WatchingVfs() { sqlite3_vfs_unregister(&vfs); }

  struct File {
    // Must stay the first member, since SQLite's sqlite3_file pointer is cast to File and back.
    sqlite3_file base;
    sqlite3_file* inner;
    WatchingVfs* owner;
    // Set at opening from SQLITE_OPEN_WAL, so a rollback journal does not count as a log.
    bool is_log;
  };

  static sqlite3_vfs* InnerOf(sqlite3_vfs* outer) {
    return static_cast<WatchingVfs*>(outer->pAppData)->inner;
  }
  static sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner; }

  static int Open(sqlite3_vfs* outer, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* flags_out) {
    auto& ours = *reinterpret_cast<File*>(file);
    // pMethods stays null until the inner file has opened, which tells SQLite that there is
    // nothing to close.
    ours = {.base = {nullptr},
            .inner = reinterpret_cast<sqlite3_file*>(&ours + 1),
            .owner = static_cast<WatchingVfs*>(outer->pAppData),
            .is_log = (flags & SQLITE_OPEN_WAL) != 0};
    const int result = InnerOf(outer)->xOpen(InnerOf(outer), name, ours.inner, flags, flags_out);
    if (result == SQLITE_OK && ours.inner->pMethods != nullptr) ours.base.pMethods = &kMethods;
    return result;
  }

  static int Write(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    File& ours = *reinterpret_cast<File*>(file);
    // Called ahead of the inner write, so the callback still finds the file without these bytes,
    // and hears of a write that then fails.
    if (ours.is_log && ours.owner->log_write)
      ours.owner->log_write(static_cast<const char*>(bytes), amount, offset);
    return ours.inner->pMethods->xWrite(ours.inner, bytes, amount, offset);
  }

  static int Sync(sqlite3_file* file, int flags) {
    File& ours = *reinterpret_cast<File*>(file);
    const int result = ours.inner->pMethods->xSync(ours.inner, flags);
    if (ours.is_log && ours.owner->log_synced) ours.owner->log_synced();
    return result;
  }

  // Version 2 includes the shared memory methods that a write-ahead log needs, but not xFetch and
  // xUnfetch, which belong to version 3. SQLite therefore reads through xRead and not through a
  // memory map.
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
      .xSync = Sync,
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
  std::function<void(const char* bytes, int amount, sqlite3_int64 offset)> log_write;
  std::function<void()> log_synced;
};

}  // namespace stel
