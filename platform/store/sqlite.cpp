#include "platform/store/sqlite.h"

#include <sqlite3.h>

#include <utility>

#include "platform/start_error.h"
#include "programa/common/check.h"

namespace stel {

Status Database::StatusFor(int result) {
  // A refusal belongs to the call that met it.
  if (files_.has_refusal()) {
    refusal_ = files_.TakeRefusal();
  } else if (!refusal_.empty()) {
    refusal_.clear();
  }
  switch (result) {
    case SQLITE_OK:
    case SQLITE_ROW:
      return Status::kOk;
    case SQLITE_DONE:
      return Status::kEndOfFile;
    case SQLITE_CONSTRAINT:
      return Status::kDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_PROTOCOL:
      return Status::kLocked;
    case SQLITE_FULL:
      return Status::kDiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      damaged_ = true;
      return Status::kIoError;
    default:
      return Status::kIoError;
  }
}

Database::Database(StoreVfs& files, std::string name)
    : files_(files), name_(std::move(name)), handle_(nullptr, sqlite3_close_v2) {
  Open();
}

void Database::Open() {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(
      name_.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
      files_.name());
  handle_.reset(opened);
  refusal_ = files_.TakeRefusal();
  damaged_ = false;
  if (result != SQLITE_OK) {
    // A refusal names the file that it met, so the store's name is given only with SQLite's own
    // reason.
    throw StartError(
        "cannot open the store: " +
        (refusal_.empty() ? path().string() + ": " + sqlite3_errmsg(handle()) : refusal_));
  }
}

void Database::Reopen() {
  static_cast<void>(Close());  // What the old files could not do is no longer this store's.
  Open();
}

std::optional<std::string> Database::Close() {
  for (Statement* statement : statements_) {
    Check(statement->handle_ == nullptr || sqlite3_stmt_busy(statement->handle_.get()) == 0,
          "no statement runs while the store is closed");
    statement->handle_.reset();
  }
  static_cast<void>(files_.TakeRefusal());  // Said already, by the call that met it.
  // Closed at once, now that it has no statements: its files and their locks go with it.
  handle_.reset();
  if (!files_.has_refusal()) return std::nullopt;
  return files_.TakeRefusal();
}

Status Database::Execute(const std::string& sql) {
  if (damaged_) return Status::kIoError;
  return StatusFor(sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr));
}

bool Database::RollBack() {
  if (in_transaction()) sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return !in_transaction();
}

Status Database::WriteAheadOfCommit() {
  if (damaged_) return Status::kIoError;
  // The flush leaves the pages that a running statement holds, which the commit would write
  // with no room made for them.
  for (sqlite3_stmt* statement = sqlite3_next_stmt(handle(), nullptr); statement != nullptr;
       statement = sqlite3_next_stmt(handle(), statement)) {
    Check(sqlite3_stmt_busy(statement) == 0, "no statement runs while a commit is readied");
  }
  if (const Status flushed = StatusFor(sqlite3_db_cacheflush(handle())); flushed != Status::kOk)
    return flushed;
  // All that is left is the page that the database keeps while a transaction is open, the first:
  // the commit writes it, changed or not, as the frame that marks the commit.
  return StatusFor(StoreVfs::MakeRoomForFrames(StoreFile(), 1, page_size()));
}

Status Database::LookAtFiles() {
  if (damaged_) return Status::kIoError;
  return StatusFor(StoreVfs::LookAtFiles(StoreFile()));
}

sqlite3_file* Database::StoreFile() const {
  sqlite3_file* file = nullptr;
  sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
  Check(file != nullptr && file->pMethods != nullptr, "an open database has its file");
  return file;
}

int Database::page_size() const {
  sqlite3_stmt* query = nullptr;
  int size = 0;
  if (sqlite3_prepare_v2(handle(), "PRAGMA page_size", -1, &query, nullptr) == SQLITE_OK &&
      sqlite3_step(query) == SQLITE_ROW) {
    size = sqlite3_column_int(query, 0);
  }
  sqlite3_finalize(query);
  Check(size > 0, "every store has a page size");
  return size;
}

void Database::SetPatience(std::chrono::milliseconds patience) {
  sqlite3_busy_timeout(handle_.get(), static_cast<int>(patience.count()));
}

bool Database::in_transaction() const { return sqlite3_get_autocommit(handle()) == 0; }

bool Database::changed_a_row() const { return sqlite3_changes(handle()) > 0; }

std::int64_t Database::last_inserted_id() const { return sqlite3_last_insert_rowid(handle()); }

std::string Database::last_error() const {
  return refusal_.empty() ? sqlite3_errmsg(handle()) : refusal_;
}

std::int64_t Database::file_size() const {
  sqlite3_file* file = StoreFile();
  sqlite3_int64 size = 0;
  Check(file->pMethods->xFileSize(file, &size) == SQLITE_OK, "an open database has a size");
  return size;
}

Statement::Statement(Database& database, std::string sql)
    : database_(database), sql_(std::move(sql)), handle_(nullptr, sqlite3_finalize) {
  database_.statements_.push_back(this);
}

Statement::~Statement() { std::erase(database_.statements_, this); }

Query::Query(Statement& statement)
    : database_(statement.database_), handle_(statement.handle_.get()) {
  if (handle_ != nullptr) return;
  prepared_ = sqlite3_prepare_v3(database_.handle(), statement.sql_.c_str(), -1,
                                 SQLITE_PREPARE_PERSISTENT, &handle_, nullptr);
  statement.handle_.reset(handle_);
}

Query::~Query() { sqlite3_reset(handle_); }

Query& Query::Bind(std::string_view bytes) {
  if (handle_ != nullptr) {
    Check(sqlite3_bind_blob(handle_, ++bound_, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_STATIC) == SQLITE_OK,
          "each value has its marker in the statement");
  }
  return *this;
}

Query& Query::Bind(std::int64_t number) {
  if (handle_ != nullptr) {
    Check(sqlite3_bind_int64(handle_, ++bound_, number) == SQLITE_OK,
          "each value has its marker in the statement");
  }
  return *this;
}

Status Query::Step() {
  if (database_.damaged_) return Status::kIoError;
  return database_.StatusFor(handle_ != nullptr ? sqlite3_step(handle_) : prepared_);
}

Status Query::Run() {
  const Status status = Step();
  return status == Status::kEndOfFile ? Status::kOk : status;
}

std::string_view Query::bytes(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(handle_, column));
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column))};
}

std::int64_t Query::number(int column) const { return sqlite3_column_int64(handle_, column); }

}  // namespace stel
