#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "programa/common/check.h"
#include "programa/services/file_handler.h"

namespace stel {

// Owns one file of the file handler, and closes it at the latest when it goes.
class LocalFile {
 public:
  LocalFile(FileHandler& files, FileOrganisation organisation)
      : files_(files), organisation_(organisation) {}
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  ~LocalFile() { CloseUnchecked(); }

  // A file that is open is closed first.
  FileStatus Open(std::string_view path, FileMode mode) {
    CloseUnchecked();
    FileHandle handle = 0;
    const FileStatus status = files_.Open(path, organisation_, mode, handle);
    if (status == FileStatus::kOk) handle_ = handle;
    return status;
  }

  bool is_open() const { return handle_.has_value(); }

  FileStatus ReadNext(Bytes record) { return files_.ReadNext(Handle(), record); }
  FileStatus ReadByKey(std::string_view key) { return files_.ReadByKey(Handle(), key); }
  FileStatus Write(std::string_view record) { return files_.Write(Handle(), record); }

  FileStatus Close() {
    return is_open() ? files_.Close(*std::exchange(handle_, std::nullopt)) : FileStatus::kOk;
  }

  // For a file that was only read or is only temporary, where a failed close loses nothing.
  void CloseUnchecked() { static_cast<void>(Close()); }

 private:
  FileHandle Handle() const { return Present(handle_, "the file is open"); }

  FileHandler& files_;
  FileOrganisation organisation_;
  std::optional<FileHandle> handle_;
};

}  // namespace stel
