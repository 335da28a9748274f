#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/root_folder.h"
#include "programa/common/fields.h"
#include "programa/services/file_handler.h"

namespace stel {

// The file handler. Line files are real files under the root; they are written with LF and read
// with LF or CRLF. An indexed file is only ever a temporary list, so it lives in memory: no other
// process can see it, and a killed one leaves nothing behind. A line file that is not a regular
// file with one name, or that lies through a symbolic link, is refused, with a line on the console
// that says why.
class LocalFiles final : public FileHandler {
 public:
  class File;

  struct KeyList {
    using Key = Text<8>;
    std::vector<Key> keys;
    bool sorted = true;
  };

  LocalFiles(const RootFolder& root, Console& console);
  ~LocalFiles() override;

  FileStatus Open(std::string_view path, FileOrganisation organisation, FileMode mode,
                  FileHandle& handle) override;
  FileStatus ReadNext(FileHandle handle, Bytes record) override;
  FileStatus ReadByKey(FileHandle handle, std::string_view record) override;
  FileStatus Write(FileHandle handle, std::string_view record) override;
  FileStatus Close(FileHandle handle) override;

  // Whether there was such a list.
  bool RemoveList(std::string_view path);

  // No file is open and no list is left.
  bool idle() const { return open_.empty() && lists_.empty(); }

  // Whether a file was refused for what it is (see beneath.h). Its caller may have taken that for
  // a missing file, so the command that called it must fail.
  bool refused() const { return refused_; }

  // Each output file that the system would not open, once: its place and the system's reason.
  // The status that the library gets and shows says neither.
  const std::vector<std::string>& unopened_outputs() const { return unopened_outputs_; }

 private:
  FileStatus OpenLines(const DrivePath& path, FileMode mode, std::unique_ptr<File>& file);
  FileStatus OpenList(const DrivePath& path, FileMode mode, std::unique_ptr<File>& file);
  File& FileOf(FileHandle handle);

  const RootFolder& root_;
  Console& console_;
  std::map<FileHandle, std::unique_ptr<File>> open_;
  std::map<std::string, std::shared_ptr<KeyList>> lists_;
  FileHandle next_handle_ = 1;
  bool refused_ = false;
  std::vector<std::string> unopened_outputs_;
};

}  // namespace stel
