#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace stel {

// As the README gives it.
inline constexpr const char* kEnviosTable =
    "CREATE TABLE Envios (Envios_Cel CHAR(15), Envios_Pro CHAR(30), Envios_Msg CHAR(280), "
    "Envios_Sit CHAR(1), Envios_Soc NUMERIC(8), Envios_Fec NUMERIC(16))";

// Makes these settings the only data source of this process and its children, and gives its name.
// Each gets a new name, because the driver manager remembers what it has read.
inline std::string DefineDataSource(const TempFolder& folder, const std::string& settings) {
  static int count = 0;
  std::string name = "stel" + std::to_string(++count);
  WriteFile(folder / "odbc.ini", "[" + name + "]\n" + settings + "\n");
  ::setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
  return name;
}

// The rows of a query, with "|" between the columns.
inline std::vector<std::string> QuerySqlite(const std::filesystem::path& file,
                                            const std::string& sql) {
  std::vector<std::string> rows;
  const auto collect = [](void* into, int columns, char** values, char**) {
    std::string& row = static_cast<std::vector<std::string>*>(into)->emplace_back();
    for (int i = 0; i < columns; ++i) row.append(i == 0 ? "" : "|").append(values[i]);
    return 0;
  };
  sqlite3* database = nullptr;
  sqlite3_open(file.c_str(), &database);
  if (sqlite3_exec(database, sql.c_str(), collect, &rows, nullptr) != SQLITE_OK) {
    rows.emplace_back(sqlite3_errmsg(database));
  }
  sqlite3_close(database);
  return rows;
}

// The sending side's database, reached through the SQLite ODBC driver.
struct SqliteDataSource {
  SqliteDataSource() { Query(kEnviosTable); }

  std::vector<std::string> Query(const std::string& sql) const { return QuerySqlite(file, sql); }

  TempFolder folder;
  std::filesystem::path file = folder / "sms.db";
  std::string name =
      DefineDataSource(folder, "Driver = SQLite3\nSyncPragma = OFF\nDatabase = " + file.string());
};

}  // namespace stel
