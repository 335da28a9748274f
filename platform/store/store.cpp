/*
 * Keeps a catalogue of keyed files in one SQLite database, a row per path with its id and layout
 * text, and hands out a KeyedTable for a path when it is opened. Changes to the catalogue run
 * through Atomically, which takes the write lock, or a savepoint when a transaction is already
 * open. The flags in_transaction_ and reading_ exclude each other, and while either is set the
 * database is not reopened. Files created in a transaction are remembered in created_, so that
 * they can be entered again after an abort.
 */
#include "platform/store/store.h"

#include <limits>
#include <random>
#include <utility>

#include "platform/start_error.h"
#include "platform/store/store_file.h"
#include "programa/common/check.h"

namespace stel {
namespace {

// Random, because a counter would be rolled back with its transaction and then name two files.
FileId NewFileId() {
  std::random_device random;
  return std::uniform_int_distribution<FileId>(1, std::numeric_limits<FileId>::max())(random);
}

}  // namespace

Store::Store(const Beneath& root, const std::string& name, Patience patience)
    : patience_(patience), files_(root), database_(files_, name) {
  PrepareStoreFile(database_, database_.path(), patience.for_the_store);
  database_.SetPatience(patience_.for_a_record);
  files_.Keep();
}

Status Store::Renew() {
  const auto now = std::chrono::steady_clock::now();
  if (open_ && !in_transaction_ && !reading_ && !files_.files_moved() &&
      now - looked_ >= kLookAgainAfter) {
    // A failed look leaves looked_ as it was, so the next call looks again instead of trusting the
    // last millisecond.
    if (const Status looked = database_.LookAtFiles(); looked != Status::kOk) return looked;
    looked_ = now;
  }
  return LetGoOfMovedFiles();
}

Status Store::LetGoOfMovedFiles() {
  if (!files_.files_moved() || in_transaction_ || reading_)
    return open_ ? Status::kOk : Status::kIoError;
  // Forgotten before the reopen, so that a move noticed during the reopen itself still counts. A
  // failed reopen notes it again, which makes the next call come back here.
  files_.ForgetFilesMoved();
  try {
    database_.Reopen();
    PrepareStoreFile(database_, database_.path(), patience_.for_the_store);
    database_.SetPatience(patience_.for_a_record);
    open_ = true;
  } catch (const StartError&) {
    files_.NoteFilesMoved();
    open_ = false;
  }
  return open_ ? Status::kOk : Status::kIoError;
}

std::optional<std::string> Store::Close() {
  if (in_transaction_) static_cast<void>(Abort());
  EndReading();
  tables_.clear();
  open_ = false;
  return database_.Close();
}

// Makes a change of several statements whole or not at all, inside a transaction or outside.
template <typename Change>
Status Store::Atomically(Change change) {
  // A lost transaction is refused first: with SQLite back in autocommit, SAVEPOINT would start a
  // transaction of its own and its RELEASE would commit the change.
  if (TransactionIsLost()) return Status::kIoError;
  Status status = in_transaction_ ? database_.Execute("SAVEPOINT change") : LockForWriting();
  if (status != Status::kOk) return status;
  status = change();
  if (status == Status::kOk)
    status = database_.Execute(in_transaction_ ? "RELEASE change" : "COMMIT");
  // A COMMIT that fails can leave SQLite's transaction open, with the write lock held, so it is
  // rolled back too.
  if (status != Status::kOk && !in_transaction_) database_.RollBack();
  if (status != Status::kOk && in_transaction_) {
    // This fails only when the whole transaction is lost already.
    static_cast<void>(database_.Execute("ROLLBACK TO change; RELEASE change"));
  }
  return status;
}

Status Store::Open(const std::string& path, std::shared_ptr<KeyedTable>& table) {
  std::optional<Entry> entry;
  if (const Status status = Find(path, entry); status != Status::kOk) return status;
  if (!entry) return Status::kFileNotFound;

  std::shared_ptr<KeyedTable>& known = tables_[path];
  // The id tells whether the path still names the same file. After a replacement it differs and a
  // new table is built, while older openings keep the old one through their shared pointer.
  if (known == nullptr || known->id() != entry->id) {
    const std::optional<FileLayout> layout = FileLayout::Parse(entry->spec);
    if (!layout) return Status::kIoError;
    known = std::make_shared<KeyedTable>(database_, entry->id, *layout);
  }
  table = known;
  return Status::kOk;
}

Status Store::Exists(const std::string& path) {
  std::optional<Entry> entry;
  const Status status = Find(path, entry);
  return status == Status::kOk && !entry ? Status::kFileNotFound : status;
}

Status Store::Create(const std::string& path, std::string_view create_spec, bool replace) {
  if (!FileLayout::Parse(create_spec)) return Status::kCreateFailed;
  // Asked before the lock too, so that nobody waits for a writer only to learn this.
  if (!replace && Exists(path) == Status::kOk) return Status::kFileExists;

  const Entry entry{NewFileId(), std::string(create_spec)};
  std::optional<Entry> old;
  const Status status = Atomically([&] {
    Status step = Find(path, old);
    // Looked up again under the lock, since another process may have created or removed the file
    // after the first look.
    if (step == Status::kOk && old) step = replace ? Erase(path, old->id) : Status::kFileExists;
    return step == Status::kOk ? Enter(path, entry) : step;
  });
  if (status == Status::kOk && in_transaction_) created_[path] = entry;
  return status;
}

Status Store::Remove(const std::string& path) {
  if (const Status status = Exists(path); status != Status::kOk) return status;
  std::optional<Entry> old;
  const Status status = Atomically([&] {
    const Status step = Find(path, old);
    // A file that went between the look and the lock gives kOk with no entry, and counts as
    // removed.
    return step == Status::kOk && old ? Erase(path, old->id) : step;
  });
  if (status == Status::kOk) created_.erase(path);
  return status;
}

bool Store::IsGone(const std::string& path, FileId id) {
  std::optional<Entry> entry;
  // A failed lookup answers false: only a lookup that worked can say that the file is gone.
  return Find(path, entry) == Status::kOk && (!entry || entry->id != id);
}

bool Store::HoldsRecords() {
  Statement paths(database_, "SELECT path FROM files");
  Query query(paths);
  Status status = Status::kOk;
  while ((status = query.Step()) == Status::kOk) {
    std::shared_ptr<KeyedTable> table;
    // A file that can't be opened or read counts as holding records, so an error is not taken for
    // emptiness.
    if (Open(std::string(query.bytes(0)), table) != Status::kOk ||
        table->FindAnyRow() != Status::kEndOfFile) {
      return true;
    }
  }
  return status != Status::kEndOfFile;
}

Status Store::Begin() {
  if (in_transaction_ || reading_) return Status::kTransactionActive;
  // Files still owed from an aborted transaction are entered first, in a transaction of their own.
  // Otherwise they would share created_ with the new one, and its End would forget them.
  Status status = RestoreCreatedFiles();
  if (status == Status::kOk) status = LockForWriting();
  in_transaction_ = status == Status::kOk;
  return status;
}

Status Store::PrepareToEnd() {
  if (!in_transaction_) return Status::kNoTransaction;
  if (TransactionIsLost()) return Status::kIoError;
  return database_.WriteAheadOfCommit();
}

Status Store::End() {
  if (!in_transaction_) return Status::kNoTransaction;
  const Status status = database_.Execute("COMMIT");
  // After a failed commit the flag stays set, so that writes can't slip out one by one before the
  // caller aborts.
  in_transaction_ = status != Status::kOk;
  if (status == Status::kOk) created_.clear();
  return status;
}

Status Store::Abort() {
  if (!in_transaction_) return Status::kNoTransaction;
  // When SQLite has already rolled back by itself, RollBack finds nothing open and answers true,
  // so an abort also clears a lost transaction. The flag must be down before the restore, which
  // then takes the write lock and commits.
  in_transaction_ = !database_.RollBack();
  if (in_transaction_) return Status::kIoError;
  static_cast<void>(RestoreCreatedFiles());  // What fails now is tried again when it is needed.
  return Status::kOk;
}

// A read transaction of SQLite's takes its snapshot at its first read.
Status Store::BeginReading() {
  if (in_transaction_ || reading_) return Status::kTransactionActive;
  Status status = database_.Execute("BEGIN DEFERRED; SELECT count(*) FROM files");
  if (status != Status::kOk) database_.RollBack();
  reading_ = status == Status::kOk;
  return status;
}

void Store::EndReading() {
  // The flag is cleared as it is tested, so a call without a reading, such as the one in Close,
  // does nothing.
  if (std::exchange(reading_, false)) database_.RollBack();
}

Status Store::MakeReady(const std::string& path, bool for_writing) {
  if (reading_) return for_writing ? Status::kIoError : Status::kOk;
  if (in_transaction_) return for_writing && TransactionIsLost() ? Status::kIoError : Status::kOk;
  return created_.contains(path) ? RestoreCreatedFiles() : Status::kOk;
}

// Programs hold these files open and will not create them again, so they outlive the rollback.
Status Store::RestoreCreatedFiles() {
  if (created_.empty()) return Status::kOk;
  const Status status = Atomically([&] {
    for (const auto& [path, entry] : created_) {
      // A file that the rollback has brought back, or another process has made, keeps its records.
      Status step = Exists(path);
      if (step == Status::kFileNotFound) step = Enter(path, entry);
      if (step != Status::kOk) return step;
    }
    return Status::kOk;
  });
  if (status == Status::kOk) created_.clear();
  return status;
}

Status Store::Find(const std::string& path, std::optional<Entry>& entry) {
  Query query(find_);
  const Status status = query.Bind(path).Step();
  // The text is copied because the query's bytes last no longer than the query. With no row, entry
  // is left untouched and the status is kOk, so callers pass it in empty.
  if (status == Status::kOk) entry = Entry{query.number(0), std::string(query.bytes(1))};
  return status == Status::kEndOfFile ? Status::kOk : status;
}

Status Store::Enter(const std::string& path, const Entry& entry) {
  const Status status = database_.Execute(KeyedTable::CreationSql(
      entry.id, Present(FileLayout::Parse(entry.spec), "a stored layout reads back")));
  if (status != Status::kOk) return status;
  return Query(enter_).Bind(path).Bind(entry.id).Bind(entry.spec).Run();
}

Status Store::Erase(const std::string& path, FileId id) {
  // The cached table goes even if the removal is rolled back later; the next Open then builds it
  // again from the catalogue.
  tables_.erase(path);
  const Status status = database_.Execute(KeyedTable::RemovalSql(id));
  return status == Status::kOk ? Query(erase_).Bind(path).Run() : status;
}

Status Store::LockForWriting() {
  database_.SetPatience(patience_.for_the_store);
  // IMMEDIATE takes the write lock here, so the wait falls on this statement and not on a later
  // write. By default it waits up to 30000 ms, and statements after it 1000 ms again, whether or
  // not the lock was got.
  const Status status = database_.Execute("BEGIN IMMEDIATE");
  database_.SetPatience(patience_.for_a_record);
  return status;
}

}  // namespace stel
