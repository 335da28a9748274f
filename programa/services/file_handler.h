#pragma once

#include <cstdint>
#include <string_view>

#include "programa/common/bytes.h"

namespace stel {

// The two-digit file statuses.
enum class [[nodiscard]] FileStatus : std::uint8_t{
    kOk = 0,        kEndOfFile = 10, kKeyNotFound = 23, kIoError = 30,   kBadName = 31,
    kDiskFull = 34, kMissing = 35,   kDenied = 37,      kWrongMode = 47, kInUse = 61,
};

constexpr const char* Meaning(FileStatus status) {
  switch (status) {
    case FileStatus::kBadName:
      return "bad file name";
    case FileStatus::kDiskFull:
      return "disk full";
    case FileStatus::kMissing:
      return "no such file or folder";
    case FileStatus::kDenied:
      return "not allowed";
    case FileStatus::kInUse:
      return "another run is writing it";
    default:
      return "I/O error";
  }
}

enum class FileOrganisation {
  kLines,    // One record a line.
  kIndexed,  // The whole record is its key. Such a file is private to the process.
};

enum class FileMode {
  kInput,
  kOutput,  // Creates the file, or empties the one that is there.
  kInputOutput,
};

using FileHandle = int;

// The host's handler of local files. Paths may be padded with blanks.
class FileHandler {
 public:
  virtual ~FileHandler() = default;

  virtual FileStatus Open(std::string_view path, FileOrganisation organisation, FileMode mode,
                          FileHandle& handle) = 0;

  // The next line, cut or padded with blanks to the record's length.
  virtual FileStatus ReadNext(FileHandle handle, Bytes record) = 0;

  virtual FileStatus ReadByKey(FileHandle handle, std::string_view record) = 0;

  // On success a line is with the operating system: it outlives this process.
  virtual FileStatus Write(FileHandle handle, std::string_view record) = 0;

  // The handle is gone afterwards, whatever the status.
  virtual FileStatus Close(FileHandle handle) = 0;
};

}  // namespace stel
