#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/beneath.h"
#include "platform/console.h"
#include "programa/services/system_records.h"

namespace stel {

// The activity log: one record a line, for generator runs and for calls that change a file.
class ActivityFile {
 public:
  // A write waits for the other processes' writes no longer than the patience, and after a wait
  // that ran out, not at all until a write succeeds again.
  ActivityFile(const Beneath& folder, std::string name, Console& console,
               std::chrono::milliseconds patience)
      : folder_(folder), name_(std::move(name)), console_(console), patience_(patience) {}

  ActivityFile(const ActivityFile&) = delete;
  ActivityFile& operator=(const ActivityFile&) = delete;
  ~ActivityFile() { Flush(); }

  // A log that cannot be written stops nothing by itself. A failure gets a line on the console
  // once in each transaction, and outside them once until a write succeeds again; every write
  // tries anew, so the log is written again as soon as it can be.
  void Receive(const ActivityLogRecord& record);

  // While a transaction is open, its records wait here and are written a block at a time. The
  // changes are kept only when the transaction ends, so the log is written before then, and no
  // record of a committed change is lost when the process is killed.
  void Hold(bool holding);
  void Flush();

  // Whether a record was lost since the start, and since the transaction began. The log is the
  // record of who changed what, so the caller that made the changes must fail then, although
  // they are done, and a transaction whose records did not all reach it is not to be committed.
  bool failed() const { return failures_ > 0; }
  bool failed_in_transaction() const { return failures_ != failures_before_holding_; }

 private:
  // Whether the waiting lines reached the file; if not, `why` says why.
  bool Write(std::string& why);

  const Beneath& folder_;
  std::string name_;
  Console& console_;
  std::chrono::milliseconds patience_;
  std::optional<FileDescriptor> file_;  // Opened for the first record, so that readers write none.
  off_t end_ = -1;  // Where this process's last write ended the file; -1 before the first.
  std::size_t failures_ = 0;
  std::size_t failures_before_holding_ = 0;
  bool failure_said_ = false;
  bool waited_out_ =
      false;  // The last wait for the lock ran out, and no write has succeeded since.

  bool holding_ = false;
  std::string waiting_;  // Lines not yet written.
};

}  // namespace stel
