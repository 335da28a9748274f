#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/beneath.h"
#include "platform/console.h"
#include "programa/services/system_records.h"

namespace stel {

// The activity log: one record a line, for generator runs and for calls that change a file.
class ActivityFile {
 public:
  ActivityFile(const Beneath& folder, std::string name, Console& console)
      : folder_(folder), name_(std::move(name)), console_(console) {}

  ActivityFile(const ActivityFile&) = delete;
  ActivityFile& operator=(const ActivityFile&) = delete;
  ~ActivityFile() { Flush(); }

  // A log that cannot be written stops nothing; the first failure gets a line on the console.
  void Receive(const ActivityLogRecord& record);

  // While a transaction is open, its records wait here and are written a block at a time. The
  // changes are kept only when the transaction ends, so the log is written before then, and no
  // record of a committed change is lost when the process is killed.
  void Hold(bool holding) {
    if (!holding) Flush();
    holding_ = holding;
  }
  void Flush();

  // Whether a record was lost. The log is the record of who changed what, so the caller that
  // made the changes must fail then, although they are done.
  bool failed() const { return failed_; }

 private:
  bool Write();

  const Beneath& folder_;
  std::string name_;
  Console& console_;
  std::optional<FileDescriptor> file_;  // Opened for the first record, so that readers write none.
  off_t end_ = -1;  // Where this process's last write ended the file; -1 before the first.
  bool failed_ = false;
  bool holding_ = false;
  std::string held_;
};

}  // namespace stel
