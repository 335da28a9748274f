// SQLite's files of one store: the database, its log and their shared index, each reached beneath
// the root as every other file of the root is (beneath.h), and refused unless it is a regular file
// with one name. Temporary files have no name in the root at all.
//
// The locks are those of SQLite's own files on Unix, at the same bytes, so that other programs
// may read the store together with this one. They are held on open file descriptions rather than
// processes, so that two connections of one process exclude each other as two processes do.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/beneath.h"

namespace stel {

class StoreVfs {
 public:
  explicit StoreVfs(Beneath root);
  StoreVfs(const StoreVfs&) = delete;
  StoreVfs& operator=(const StoreVfs&) = delete;
  ~StoreVfs();

  // To open a database with: its name is a file's name in the root.
  const char* name() const { return name_.c_str(); }

  // Why a file of the store was not taken, for a line on the console: empty if none was refused.
  const std::string& refusal() const { return refusal_; }

  const Beneath& root() const { return root_; }

  // A file of the store in the root, or a closed descriptor, with the refusal kept if it was one.
  FileDescriptor Open(const std::string& name, int flags);

 private:
  Beneath root_;
  std::string name_;
  std::string refusal_;
  sqlite3_vfs vfs_{};
};

}  // namespace stel
