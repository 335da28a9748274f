// Files and folders beneath one folder, reached from its open descriptor. No symbolic link is
// followed in any component of a path, so nothing outside the folder is reached, whatever is
// renamed or swapped in it while a command runs. A file is taken only if it is a regular file and
// the only name of its bytes: a second name (a hard link) may lie anywhere, and a write through one
// changes what both show. A pipe or a device is refused before it is opened. Each name is one of
// a file in its folder: an empty one, ".", ".." and one that holds "/" are refused.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/file_descriptor.h"

namespace stel {

// What an open gave: the file, or why there is none.
struct Opened {
  bool ok() const { return file.is_open(); }

  // One line: the place, and what was found there or what the system said.
  std::string Why() const;

  FileDescriptor file{-1};
  std::filesystem::path place;  // Of the file, or of the component where the walk stopped.
  std::string refused;  // What was found there and refused, such as "a named pipe"; or empty.
  int error = 0;        // Otherwise errno.
};

class Beneath {
 public:
  // Opens the folder as it is named, through whatever links the name holds. Throws StartError.
  explicit Beneath(const std::filesystem::path& folder);

  const std::filesystem::path& path() const { return path_; }
  int descriptor() const { return folder_->get(); }

  // How a name is found. A path of the library's drives names what exists in any case: where no
  // file has the name as it is spelt, one whose name differs from it only in case, the first of
  // those in byte order, so that the choice is never left to chance. The platform's own names,
  // such as the store's, which other programs open as they are spelt, are found only so.
  enum class Spelling { kExact, kAnyCase };

  // Opens the file that the last name gives, in the folders that the others give, with open's
  // access and creation flags (O_RDONLY, O_WRONLY or O_RDWR; O_CREAT, O_EXCL, O_APPEND).
  Opened Open(std::span<const std::string> names, int flags, Spelling spelling) const;
  Opened Open(const std::string& name, int flags) const {
    return Open({&name, 1}, flags, Spelling::kExact);
  }

  // Makes the folders that are missing, and opens the last, only to be walked from.
  Opened MakeFolders(std::span<const std::string> names, Spelling spelling) const {
    return Walk(names, true, spelling);
  }

 private:
  Opened Walk(std::span<const std::string> names, bool make, Spelling spelling) const;

  std::filesystem::path path_;
  std::shared_ptr<FileDescriptor> folder_;
};

}  // namespace stel
