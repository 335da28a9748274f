#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/keyed_table.h"
#include "platform/store/sqlite.h"

namespace stel {

// How long to wait for another process's write before answering 84.
struct Patience {
  std::chrono::milliseconds for_a_record{1000};    // Callers repeat at once, and must not spin.
  std::chrono::milliseconds for_the_store{30000};  // Create, remove and begin.
};

// All keyed files of a root, and the transaction that may span them. They share one database
// because WAL commits are atomic only within one. Paths are in their DrivePath::Identity form.
class Store {
 public:
  // The store of that name in the root. Throws StartError.
  Store(const Beneath& root, const std::string& name, Patience patience);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Answers 12 when there is no such file.
  Status Open(const std::string& path, std::shared_ptr<KeyedTable>& table);
  Status Exists(const std::string& path);

  // Answers 59 when the file exists and is not to be replaced.
  Status Create(const std::string& path, std::string_view create_spec, bool replace);
  Status Remove(const std::string& path);

  // Whether the path names another file by now, or none.
  bool IsGone(const std::string& path, FileId id);

  // False only when every file is known to be empty.
  bool HoldsRecords();

  Status Begin();
  // Writes all that End will write but its commit record, and makes room for that, so that End
  // can hardly fail afterwards. For a caller that must act on what the transaction holds before
  // it ends: one that commits elsewhere what this transaction records.
  Status PrepareToEnd();
  Status End();  // After a failure the transaction is still to be aborted.
  bool in_transaction() const { return in_transaction_; }

  // Files that the transaction has created remain, empty, unless they replaced another.
  Status Abort();

  // Every get between these two sees the store as it was at the first, and waits for no writer.
  // Nothing is written meanwhile: a write answers 2.
  Status BeginReading();
  void EndReading();

  // To be asked before every get or write on a file.
  Status MakeReady(const std::string& path, bool for_writing);

  // Closes the store for good; every later call answers 2. What kept the log from being copied
  // into the database, if anything: the last process to close the store does that.
  std::optional<std::string> Close();

  // To be asked at the start of every call. Outside a transaction or a read it looks at the
  // store's files, as a write would, so that a call that only reads finds them moved too: it
  // answers 2 then, with the refusal. Files found moved by an earlier call are let go of as
  // LetGoOfMovedFiles does.
  //
  // A host's calls come in bursts, a run's thousands of them back to back, and a look costs two
  // calls of the system: so a call looks only when the last look is a millisecond old. A file
  // moved is then found within a millisecond, by a read too, and before any write, which looks
  // in any case; and the first call after the host has been idle always looks.
  Status Renew();

  // To be asked at the end of every call. A store whose files were found removed, replaced or cut
  // can write nothing more: outside a transaction or a read it is opened afresh then, with the
  // root's files as they are now, so that the old ones are closed before the call returns, nobody
  // else is refused because of them, and a host that stays up goes on without a restart. Answers
  // 2 while that fails; the next call tries again.
  Status LetGoOfMovedFiles();

 private:
  struct Entry {
    FileId id = 0;
    std::string spec;
  };

  Status Find(const std::string& path, std::optional<Entry>& entry);
  Status Enter(const std::string& path, const Entry& entry);
  Status Erase(const std::string& path, FileId id);
  Status RestoreCreatedFiles();
  Status LockForWriting();
  template <typename Change>
  Status Atomically(Change change);

  // After some failures SQLite rolls a transaction back by itself. Later writes would then be
  // committed one by one, so they are refused until the caller has aborted.
  bool TransactionIsLost() const { return in_transaction_ && !database_.in_transaction(); }

  Patience patience_;
  StoreVfs files_;
  Database database_;
  Statement find_{database_, "SELECT id, spec FROM files WHERE path = ?"};
  Statement enter_{database_, "INSERT INTO files (path, id, spec) VALUES (?, ?, ?)"};
  Statement erase_{database_, "DELETE FROM files WHERE path = ?"};
  std::map<std::string, std::shared_ptr<KeyedTable>> tables_;  // Keeps their statements prepared.

  bool in_transaction_ = false;
  bool reading_ = false;
  bool open_ = true;  // False while a renewal has failed.
  static constexpr std::chrono::milliseconds kLookAgainAfter{1};
  std::chrono::steady_clock::time_point looked_{};  // The last look at the start of a call.
  std::map<std::string, Entry> created_;  // In the running transaction, or the last aborted one.
};

}  // namespace stel
