#include "platform/store/sqlite.h"

#include <sqlite3.h>

#include <utility>

#include "platform/start_error.h"
#include "programa/common/check.h"

namespace stel {

Status Database::StatusFor(int result) {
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

Database::Database(StoreVfs& files, const std::string& name)
    : files_(files), handle_(nullptr, sqlite3_close_v2) {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(
      name.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
      files.name());
  handle_.reset(opened);
  if (result != SQLITE_OK) {
    throw StartError("cannot open the store " + (files.root().path() / name).string() + ": " +
                     last_error());
  }
}

Status Database::Execute(const std::string& sql) {
  if (damaged_) return Status::kIoError;
  return StatusFor(sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr));
}

bool Database::RollBack() {
  if (in_transaction()) sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return !in_transaction();
}

Status Database::WriteAheadOfCommit(std::int64_t bytes) {
  if (damaged_) return Status::kIoError;
  if (const Status flushed = StatusFor(sqlite3_db_cacheflush(handle())); flushed != Status::kOk)
    return flushed;

  sqlite3_file* log = nullptr;
  sqlite3_file* store = nullptr;
  sqlite3_file_control(handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
  sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &store);
  // A transaction that has written nothing may have no log open yet, in a store that another
  // program has taken out of the write-ahead log meanwhile.
  if (log == nullptr || log->pMethods == nullptr || store == nullptr) return Status::kIoError;
  // The blocks of a hinted size are allocated only for a file with a chunk size.
  int chunk = 64 * 1024;
  sqlite3_int64 size = 0;
  int result = log->pMethods->xFileSize(log, &size);
  if (result == SQLITE_OK)
    result = log->pMethods->xFileControl(log, SQLITE_FCNTL_CHUNK_SIZE, &chunk);
  sqlite3_int64 room = size + bytes;
  if (result == SQLITE_OK) result = log->pMethods->xFileControl(log, SQLITE_FCNTL_SIZE_HINT, &room);
  if (result != SQLITE_OK) return StatusFor(result);

  // Each frame of the log has its entry in the shared index, whose regions are made as the log
  // grows. The region of the last frame that fits in the log is made now, and all before it.
  constexpr sqlite3_int64 kLogHeader = 32;
  constexpr sqlite3_int64 kFrameHeader = 24;
  constexpr sqlite3_int64 kFramesInRegion = 4096;
  constexpr sqlite3_int64 kIndexHeaderEntries = 34;  // The first region holds the index's header.
  constexpr int kRegionSize = 32 * 1024;
  const sqlite3_int64 last_frame = (room - kLogHeader) / (page_size() + kFrameHeader);
  const auto region = static_cast<int>((last_frame + kIndexHeaderEntries - 1) / kFramesInRegion);
  void volatile* mapped = nullptr;
  return StatusFor(store->pMethods->xShmMap(store, region, kRegionSize, 1, &mapped));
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
  return files_.refusal().empty() ? sqlite3_errmsg(handle()) : files_.refusal();
}

std::int64_t Database::file_size() const {
  sqlite3_file* file = nullptr;
  sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
  sqlite3_int64 size = 0;
  Check(file != nullptr && file->pMethods != nullptr &&
            file->pMethods->xFileSize(file, &size) == SQLITE_OK,
        "an open database has a size");
  return size;
}

Statement::Statement(Database& database, std::string sql)
    : database_(database), sql_(std::move(sql)), handle_(nullptr, sqlite3_finalize) {}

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
