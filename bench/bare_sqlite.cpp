/*
 * Keeps each record whole in a blob column, with its keys cut out into indexed columns beside it,
 * and reaches it through statements prepared once for each table. BareDatabase owns the connection
 * and makes a BareTable when a program is first asked for. The tables only borrow the connection,
 * so none may outlive it.
 */
#include "bench/bare_sqlite.h"

#include <cstring>
#include <stdexcept>

#include "platform/siblings/sibling_files.h"
#include "platform/store/store_settings.h"
#include "programa/access/file_definition_table.h"

namespace stel {
namespace {

void Check(sqlite3* database, bool ok) {
  if (!ok) throw std::runtime_error(sqlite3_errmsg(database));
}

void Run(sqlite3* database, const std::string& sql) {
  Check(database, sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
}

// Places count from 1. With SQLITE_STATIC, SQLite keeps the pointer and not a copy, so the bytes
// must stay in place until the step is done.
void Bind(sqlite3_stmt* statement, std::size_t place, std::string_view bytes) {
  sqlite3_bind_blob(statement, static_cast<int>(place), bytes.data(),
                    static_cast<int>(bytes.size()), SQLITE_STATIC);
}

}  // namespace

BareTable::BareTable(sqlite3* database, const std::string& name, const KeyLayouts& keys)
    : database_(database), keys_(keys), key_values_(keys.size()) {
  const auto column = [](std::size_t n) { return "k" + std::to_string(n); };
  std::string columns;
  std::string markers;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    columns += column(n) + " BLOB, ";
    markers += "?, ";
  }
  Run(database, "CREATE TABLE IF NOT EXISTS " + name + " (" + columns + "record BLOB)");
  const std::string select = "SELECT record FROM " + name + " WHERE ";
  for (std::size_t n = 0; n < keys.size(); ++n) {
    std::string index = keys[n].duplicates ? "CREATE INDEX" : "CREATE UNIQUE INDEX";
    Run(database, index.append(" IF NOT EXISTS " + name + column(n))
                      .append(" ON " + name + " (" + column(n) + ")"));
    equal_.push_back(Prepare(select + column(n) + " = ? LIMIT 1"));
  }
  // Blobs compare byte by byte, and a prefix sorts before whatever it begins, so a short key works
  // here: "0001" finds the first row of that company.
  from_ = Prepare(select + "k0 >= ? ORDER BY k0 LIMIT 1");
  after_ = Prepare(select + "k0 > ? ORDER BY k0 LIMIT 1");
  insert_ = Prepare("INSERT INTO " + name + " VALUES (" + markers + "?)");
}

void BareTable::Insert(std::string_view record) {
  for (std::size_t n = 0; n < keys_.size(); ++n) {
    // Each key needs a buffer of its own, as all of them are still bound when the statement steps.
    keys_[n].Extract(record, key_values_[n]);
    Bind(insert_.get(), n + 1, key_values_[n]);
  }
  Bind(insert_.get(), keys_.size() + 1, record);
  Check(database_, sqlite3_step(insert_.get()) == SQLITE_DONE);
  sqlite3_reset(insert_.get());
}

BareTable::Statement BareTable::Prepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  Check(database_,
        sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK);
  return {statement, sqlite3_finalize};
}

bool BareTable::Get(const Statement& statement, std::string_view key, Bytes record) {
  Bind(statement.get(), 1, key);
  const bool found = sqlite3_step(statement.get()) == SQLITE_ROW;
  // Copied before the reset, which ends the life of the column's pointer. A miss leaves `record`
  // as it was. GetNext's key lies inside `record`, and is overwritten only after the step has used
  // it.
  if (found) std::memcpy(record.data(), sqlite3_column_blob(statement.get(), 0), record.size());
  sqlite3_reset(statement.get());
  return found;
}

BareDatabase::BareDatabase(const std::filesystem::path& folder) {
  sqlite3* opened = nullptr;
  const int result =
      sqlite3_open_v2((folder / "bare.db").c_str(), &opened,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Taken over before the check, as SQLite can give a handle even when opening fails: it holds the
  // message and must still be closed.
  database_.reset(opened);
  Check(opened, result == SQLITE_OK);
  Execute("PRAGMA journal_mode = WAL");
  Execute(kConnectionSettings);
}

// Callers may keep the reference, since a map does not move its entries when others are added.
BareTable& BareDatabase::Table(std::string_view program) {
  if (const auto known = tables_.find(program); known != tables_.end()) return known->second;
  const std::string name = ToUpper(program.substr(0, sizeof(ProgramName)));
  const FileDefinition* own = FindFileDefinition(ProgramName(name));
  const KeyLayouts& keys = own != nullptr ? own->keys : FindSiblingFile(name)->keys;
  return tables_.try_emplace(std::string(program), database_.get(), name, keys).first->second;
}

void BareDatabase::Execute(const char* sql) { Run(database_.get(), sql); }

}  // namespace stel
