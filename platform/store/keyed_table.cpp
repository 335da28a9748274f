#include "platform/store/keyed_table.h"

#include "programa/common/check.h"

namespace stel {
namespace {

constexpr auto kFirstGet = static_cast<std::size_t>(Operation::kGetEqual);
constexpr auto kGetCount = static_cast<std::size_t>(Operation::kGetLast) - kFirstGet + 1;

// Only numbers of our own ever become SQL text.
std::string TableName(FileId id) {
  return "file_" + std::to_string(static_cast<std::uint64_t>(id));
}
std::string KeyColumn(std::size_t key_number) { return "key" + std::to_string(key_number); }

// "key0<suffix>, key1<suffix>, ..., record<suffix>"
std::string Columns(const FileLayout& layout, const std::string& suffix) {
  std::string columns;
  for (std::size_t n = 0; n < layout.keys.size(); ++n) columns += KeyColumn(n) + suffix + ", ";
  return columns + "record" + suffix;
}

std::string InsertSql(FileId id, const FileLayout& layout) {
  std::string markers = "?";
  for (std::size_t n = 0; n < layout.keys.size(); ++n) markers += ", ?";
  return "INSERT INTO " + TableName(id) + " (" + Columns(layout, "") + ") VALUES (" + markers + ")";
}

// ?1 is the key value. ?2 is the id of the row that a next or previous among duplicates starts at.
std::string GetSql(FileId id, std::size_t key_number, bool duplicates, Operation get) {
  const std::string key = KeyColumn(key_number);
  const auto first_where = [&](const std::string& condition, const std::string& direction) {
    return "SELECT id, record FROM " + TableName(id) + " WHERE " + key + condition + " ORDER BY " +
           key + direction + ", id" + direction + " LIMIT 1";
  };
  // Two searches, because SQLite answers (key, id) > (?1, ?2) by walking all the duplicates.
  const auto neighbour = [&](const std::string& beyond, const std::string& direction) {
    std::string other_key = first_where(beyond + "?1", direction);
    if (!duplicates) return other_key;
    return "SELECT * FROM (" + first_where(" = ?1 AND id" + beyond + "?2", direction) +
           ") UNION ALL SELECT * FROM (" + other_key + ") LIMIT 1";
  };
  switch (get) {
    case Operation::kGetEqual:
      return first_where(" = ?1", "");
    case Operation::kGetNext:
      return neighbour(" > ", "");
    case Operation::kGetPrevious:
      return neighbour(" < ", " DESC");
    case Operation::kGetGreater:
      return first_where(" > ?1", "");
    case Operation::kGetGreaterOrEqual:
      return first_where(" >= ?1", "");
    case Operation::kGetLess:
      return first_where(" < ?1", " DESC");
    case Operation::kGetLessOrEqual:
      return first_where(" <= ?1", " DESC");
    default:
      return first_where(" >= x''", get == Operation::kGetLast ? " DESC" : "");
  }
}

}  // namespace

KeyedTable::KeyedTable(Database& database, FileId id, const FileLayout& layout)
    : database_(database),
      id_(id),
      layout_(layout),
      insert_(database, InsertSql(id, layout)),
      update_(database, "UPDATE " + TableName(id) + " SET " + Columns(layout, " = ?") +
                            " WHERE id = ? AND record = ?"),
      delete_(database, "DELETE FROM " + TableName(id) + " WHERE id = ? AND record = ?"),
      bury_(database, "UPDATE " + TableName(id) + " SET " + Columns(layout, " = NULL") +
                          " WHERE id = ?1 AND record = ?2 AND id = (SELECT max(id) FROM " +
                          TableName(id) + ")"),
      sweep_(database, "DELETE FROM " + TableName(id) + " WHERE key0 IS NULL AND id < ?"),
      key_values_(layout.keys.size()) {
  for (std::size_t n = 0; n < layout.keys.size(); ++n) {
    for (std::size_t get = kFirstGet; get < kFirstGet + kGetCount; ++get) {
      getters_.emplace_back(database,
                            GetSql(id, n, layout.keys[n].duplicates, static_cast<Operation>(get)));
    }
  }
}

std::string KeyedTable::CreationSql(FileId id, const FileLayout& layout) {
  const std::string table = TableName(id);
  // A deleted row's id is never used again, or a scan standing there would miss the new row. Ids
  // count on from the largest in the table, and Delete keeps the largest (see there). Tables of
  // older stores count their ids in SQLite's own sequence instead, which costs a write per insert.
  std::string sql =
      "CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, " + Columns(layout, " BLOB") + ");";
  for (std::size_t n = 0; n < layout.keys.size(); ++n) {
    sql.append(layout.keys[n].duplicates ? "CREATE INDEX " : "CREATE UNIQUE INDEX ")
        .append(table + "_" + KeyColumn(n))
        .append(" ON " + table + " (" + KeyColumn(n) + ");");
  }
  return sql;
}

std::string KeyedTable::RemovalSql(FileId id) { return "DROP TABLE " + TableName(id); }

Status KeyedTable::Find(Operation get, std::size_t key_number, std::string_view key, Row& found) {
  Query query(Getter(get, key_number));
  if (get != Operation::kGetFirst && get != Operation::kGetLast) query.Bind(key);
  return Fetch(query, found);
}

Status KeyedTable::FindNeighbour(Operation get, std::size_t key_number, const Row& from,
                                 Row& found) {
  layout_.keys[key_number].Extract(from.record, key_values_[key_number]);
  Query query(Getter(get, key_number));
  query.Bind(key_values_[key_number]);
  if (layout_.keys[key_number].duplicates) query.Bind(from.id);
  return Fetch(query, found);
}

Status KeyedTable::FindAnyRow() {
  Row row;
  return Find(Operation::kGetFirst, 0, {}, row);
}

Status KeyedTable::Insert(std::string_view record, std::int64_t& id) {
  Query query(insert_);
  BindKeys(query, record);
  const Status status = query.Bind(record).Run();
  if (status == Status::kOk) id = database_.last_inserted_id();
  return status;
}

Status KeyedTable::Update(const Row& read, std::string_view record) {
  Query query(update_);
  BindKeys(query, record);
  return RunOnRow(query.Bind(record), read);
}

// The newest row is not removed but emptied: a row without keys or record, which no get finds,
// holds its id, so that the next insert gets a larger one. An older empty row is no longer needed
// then, and goes.
Status KeyedTable::Delete(const Row& read) {
  Status status = Status::kOk;
  {
    Query bury(bury_);
    status = bury.Bind(read.id).Bind(read.record).Run();
  }
  if (status != Status::kOk) return status;
  if (!database_.changed_a_row()) {
    Query query(delete_);
    return RunOnRow(query, read);
  }
  // An empty row left behind costs nothing but its room, and the next burial takes it.
  static_cast<void>(Query(sweep_).Bind(read.id).Run());
  return Status::kOk;
}

Statement& KeyedTable::Getter(Operation get, std::size_t key_number) {
  Check(key_number < layout_.keys.size(), "the key number is one of the file's keys");
  return getters_[key_number * kGetCount + static_cast<std::size_t>(get) - kFirstGet];
}

void KeyedTable::BindKeys(Query& query, std::string_view record) {
  for (std::size_t n = 0; n < key_values_.size(); ++n) {
    layout_.keys[n].Extract(record, key_values_[n]);
    query.Bind(key_values_[n]);
  }
}

Status KeyedTable::Fetch(Query& query, Row& found) const {
  const Status status = query.Step();
  if (status != Status::kOk) return status;
  const std::string_view record = query.bytes(1);
  if (record.size() != layout_.record_length) return Status::kIoError;
  found.id = query.number(0);
  found.record = record;
  return Status::kOk;
}

Status KeyedTable::RunOnRow(Query& query, const Row& read) {
  const Status status = query.Bind(read.id).Bind(read.record).Run();
  return status == Status::kOk && !database_.changed_a_row() ? Status::kConflict : status;
}

}  // namespace stel
