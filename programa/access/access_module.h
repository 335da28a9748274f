#pragma once

#include <cstdint>
#include <optional>

#include "programa/access/access_call.h"
#include "programa/access/access_settings.h"
#include "programa/access/data_path.h"
#include "programa/services/record_manager.h"

namespace stel {

// The engine of every access program. One object owns one data file: it finds, creates and opens
// the file when first needed, and keeps it open, with its position, from call to call.
class AccessModule {
 public:
  explicit AccessModule(const AccessSettings& settings);

  // Serves one call and gives the program's return code.
  int Call(const AccessCall& call);

  // Forgets the file without closing it, as a program does that the host has unloaded.
  void Release() { file_ = {}; }

 private:
  using Key0 = Text<kLongestKey0>;

  struct FileState {
    bool open = false;
    PositionBlock position;
    DataPath open_path;  // Of the last open that went ahead; what a removal acts on.
    Word data_length;
    std::int16_t key_number = 0;
    std::optional<Key0> current_key;  // Of the row that the caller is on.
  };

  // The bounded lock retries of one call.
  struct LockRetries {
    std::uint64_t count = 0;
    bool row_lost = false;  // A retry has reopened the file, and the row is not re-read yet.
  };

  void RecordManagerLoop(const AccessCall& call, Operation operation);
  bool Recover(const AccessCall& call, Operation operation, Status& status, LockRetries& retries);
  bool RetryOnLock(const AccessCall& call, LockRetries& retries);
  bool ConflictReRead(const AccessCall& call);
  void NoteCurrentRow(const AccessCall& call, Operation operation, Status status);

  Status OpenDataFile(const AccessCall& call);
  Status CreateDataFile(const AccessCall& call, DataFileLocation location);
  void CloseDataFile(const AccessCall& call);
  void Close(const AccessCall& call);

  Status Issue(const AccessCall& call, Operation operation, Bytes data, Bytes key,
               std::int16_t key_number);
  Status IssueOnPath(const AccessCall& call, Operation operation, std::int16_t key_number);
  void Report(const AccessCall& call, Operation operation, Status status) const;
  Status RefuseOpen(const AccessCall& call, Status status) const;
  Key0 Key0Of(Bytes record) const { return Key0(ViewOf(record.first(key0_.length()))); }

  const AccessSettings& settings_;
  const KeyLayout& key0_;
  const ProgramName module_name_;
  FileState file_;
};

}  // namespace stel
