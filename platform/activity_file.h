#pragma once

#include <filesystem>
#include <optional>

#include "platform/console.h"
#include "platform/file_descriptor.h"
#include "programa/services/system_records.h"

namespace stel {

// The activity log: one record a line, for generator runs and for calls that change a file.
class ActivityFile {
 public:
  ActivityFile(std::filesystem::path path, Console& console)
      : path_(std::move(path)), console_(console) {}

  // A log that cannot be written stops nothing; the first failure gets a line on the console.
  void Receive(const ActivityLogRecord& record);

 private:
  std::filesystem::path path_;
  Console& console_;
  std::optional<FileDescriptor>
      file_;  // Opened for the first record, so that readers write nothing.
  bool failure_shown_ = false;
};

}  // namespace stel
