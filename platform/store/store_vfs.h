// SQLite's files of one store: the database, its log and their shared index, each reached beneath
// the root as every other file of the root is (beneath.h), and refused unless it is a regular file
// with one name. Temporary files have no name in the root at all.
//
// The locks are those of SQLite's own files on Unix, at the same bytes, so that other programs
// may read the store together with this one. They are held on open file descriptions rather than
// processes, so that two connections of one process exclude each other as two processes do.
//
// A connection writes only to the files that its store's names still give, and looks before every
// write: one whose log or index was removed or replaced while it had them open would write where
// nobody else looks, or over what others wrote. Another connection joins an index only if the log
// holds what the index says. So no two connections come to use two indexes, or two logs, of one
// store. Nor does a connection write past the end of a log that was cut short in place.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/beneath.h"

namespace stel {

class StoreVfs {
 public:
  // The index is mapped in units of the system's memory page, or of the size given.
  explicit StoreVfs(Beneath root, std::size_t memory_page = 0);
  StoreVfs(const StoreVfs&) = delete;
  StoreVfs& operator=(const StoreVfs&) = delete;
  ~StoreVfs();

  // To open a database with: its name is a file's name in the root.
  const char* name() const { return name_.c_str(); }

  // Why the last file of the store that was refused or could not be opened, if any, and forgets
  // it: each refusal is said for the call that met it.
  std::string TakeRefusal();
  bool has_refusal() const;
  void Refuse(std::string why);

  // Whether a file of the store was found removed or replaced since this was last forgotten: the
  // connections that have it open can write nothing more, and a new one takes the root's files
  // as they are now.
  bool files_moved() const { return files_moved_; }
  void NoteFilesMoved() { files_moved_ = true; }
  void ForgetFilesMoved() { files_moved_ = false; }

  const Beneath& root() const { return root_; }
  std::size_t memory_page() const { return memory_page_; }

  // A file of the store in the root, or a closed descriptor, with the reason kept. A file that
  // it makes is noted, until the store is kept.
  FileDescriptor Open(const std::string& name, int flags);

  // The store has opened for good. Until then, the files that it made are removed when this goes,
  // if they are still empty and still have their names: a refused store leaves the root as it
  // was.
  void Keep() { kept_ = true; }

  // For a database file of this VFS that is in a write transaction: makes room for `frames` more
  // frames of its pages of that size, in its log where the transaction writes its next ones, and
  // maps the index's entries for them, so that writing them cannot fail for want of room. The
  // log keeps its length.
  static int MakeRoomForFrames(sqlite3_file* database, int frames, int page_size);

  // For a database file of this VFS: whether its names still give its files, and its log holds
  // what its index says. Where they do not, the files are noted as moved, with the refusal.
  static int LookAtFiles(sqlite3_file* database);

  // The database files that are open, for their logs to find them by SQLite's name.
  struct FileState;
  void Enrol(FileState* database);
  void Leave(FileState* database);
  FileState* DatabaseNamed(const char* sqlite_name);

 private:
  Beneath root_;
  std::size_t memory_page_;
  std::string name_;
  mutable std::mutex mutex_;  // Connections of one process may open and close files together.
  std::string refusal_;
  std::atomic<bool> files_moved_ = false;
  std::vector<FileState*> databases_;
  std::atomic<bool> kept_ = false;
  struct Made {
    std::string name;
    dev_t device;
    ino_t inode;
  };
  std::vector<Made> made_;
  sqlite3_vfs vfs_{};
};

}  // namespace stel
