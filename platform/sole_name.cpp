#include "platform/sole_name.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace stel {
namespace {

// A pipe or a device has no bytes of its own that a second name could show.
bool HasOtherNames(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink > 1;
}

}  // namespace

FileDescriptor OpenSoleName(const std::filesystem::path& path, int flags) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0666));
  if (!file.is_open()) return file;
  struct stat status {};
  const bool known = ::fstat(file.get(), &status) == 0;
  if (known && !HasOtherNames(status)) return file;
  const int error = known ? EMLINK : errno;
  file.Close();  // Nothing was written to it.
  errno = error;
  return file;
}

bool IsSoleName(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (!S_ISLNK(status.st_mode) && !HasOtherNames(status)) return true;
  errno = S_ISLNK(status.st_mode) ? ELOOP : EMLINK;
  return false;
}

std::string WriteFailure(int error) {
  switch (error) {
    case ELOOP:
      return "it is a symbolic link, which may lead out of the root";
    case EMLINK:
      return "it has another name, which may lie out of the root";
    default:
      return std::strerror(error);
  }
}

}  // namespace stel
