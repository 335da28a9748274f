#include "platform/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "platform/start_error.h"
#include "programa/common/ascii.h"
#include "programa/common/check.h"

namespace stel {
namespace {

std::string KindOf(const struct stat& status) {
  switch (status.st_mode & S_IFMT) {
    case S_IFLNK:
      return "a symbolic link";
    case S_IFIFO:
      return "a named pipe";
    case S_IFCHR:
    case S_IFBLK:
      return "a device";
    case S_IFSOCK:
      return "a socket";
    case S_IFDIR:
      return "a folder";
    default:
      return status.st_nlink > 1 ? "a second name of a file (a hard link)" : "a file";
  }
}

// The name as it is in the folder. See Beneath::Spelling.
std::string Match(int folder, const std::string& name, Beneath::Spelling spelling) {
  struct stat status {};
  if (spelling == Beneath::Spelling::kExact ||
      ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    return name;
  }
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
  if (entries == nullptr) {
    if (listing >= 0) ::close(listing);
    return name;
  }
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view found = entry->d_name;
    if (EqualIgnoringCase(found, name) && (!match || found < *match)) match = found;
  }
  ::closedir(entries);
  return match.value_or(name);
}

// Whether the name is one of a file in its folder: not empty, not the folder itself or the one
// above it, and of one component.
bool IsFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

constexpr const char* kNoFileName = "no name of a file in its folder";

// Why `name` in the folder could not be opened as a folder, or as a regular file.
void Explain(int folder, const std::string& name, bool as_folder, Opened& opened) {
  opened.error = errno;
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (as_folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
    opened.refused = KindOf(status);
}

}  // namespace

std::string Opened::Why() const {
  if (!refused.empty()) return "Refused " + place.string() + ": it is " + refused;
  return place.string() + ": " + std::strerror(error);
}

Beneath::Beneath(const std::filesystem::path& folder)
    : path_(std::filesystem::absolute(folder)),
      folder_(std::make_shared<FileDescriptor>(
          ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))) {
  if (!folder_->is_open()) {
    throw StartError("cannot use \"" + folder.string() + "\": " + std::strerror(errno));
  }
}

// The folders are walked one at a time, each opened from the one before, so that none can be
// swapped for a link between a check and an open: there is no check but the open.
Opened Beneath::Open(std::span<const std::string> names, int flags, Spelling spelling) const {
  Check(!names.empty(), "a file has a name");
  Opened opened = Walk(names.first(names.size() - 1), false, spelling);
  if (!opened.ok()) return opened;
  const FileDescriptor folder = std::move(opened.file);
  if (!IsFileName(names.back())) {
    opened.place /= names.back();
    opened.refused = kNoFileName;
    return opened;
  }
  const std::string name = Match(folder.get(), names.back(), spelling);
  opened.place /= name;

  // What is there is looked at first, so that a pipe or a device is refused before it is opened,
  // and its driver never runs.
  struct stat looked {};
  const bool there = ::fstatat(folder.get(), name.c_str(), &looked, AT_SYMLINK_NOFOLLOW) == 0;
  if (there && (!S_ISREG(looked.st_mode) || looked.st_nlink > 1)) {
    opened.refused = KindOf(looked);
    return opened;
  }
  // Not blocking, so that a pipe put there meanwhile cannot hold the open, nor a read or write
  // before it is refused.
  FileDescriptor file(::openat(folder.get(), name.c_str(),
                               flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat status {};
  if (!file.is_open()) {
    Explain(folder.get(), name, false, opened);
    return opened;
  }
  const bool known = ::fstat(file.get(), &status) == 0;
  if (known && (!S_ISREG(status.st_mode) || status.st_nlink > 1)) {
    opened.refused = KindOf(status);
  } else if (known && there && (status.st_dev != looked.st_dev || status.st_ino != looked.st_ino)) {
    opened.refused = "another file than the one that was there a moment before";
  } else if (known &&
             ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) == 0) {
    opened.file = std::move(file);
  } else {
    opened.error = errno;
  }
  return opened;
}

Opened Beneath::Walk(std::span<const std::string> names, bool make, Spelling spelling) const {
  Opened opened;
  opened.place = path_;
  opened.file = FileDescriptor(::openat(descriptor(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!opened.ok()) opened.error = errno;
  for (const std::string& given : names) {
    if (!opened.ok()) break;
    if (!IsFileName(given)) {
      opened.file = FileDescriptor(-1);
      opened.place /= given;
      opened.refused = kNoFileName;
      break;
    }
    const FileDescriptor folder = std::move(opened.file);
    const std::string name = Match(folder.get(), given, spelling);
    opened.place /= name;
    if (make && ::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
      opened.error = errno;
      break;
    }
    opened.file = FileDescriptor(
        ::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.ok()) Explain(folder.get(), name, true, opened);
  }
  return opened;
}

}  // namespace stel
