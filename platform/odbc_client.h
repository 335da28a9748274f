#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "programa/services/sql_client.h"

namespace stel {

// The SQL run time, on ODBC. Every value is bound. Characters are handed over as Unicode, or as
// Latin-1 to a driver that has no Unicode.
class OdbcClient final : public SqlClient {
 public:
  // What must be ready before anything is committed. It gives the reason if it is not.
  using Readiness = std::function<std::optional<std::string>()>;

  explicit OdbcClient(Readiness ready_to_commit = {});
  ~OdbcClient() override;

  SqlResult Connect(std::string_view data_source, std::string_view user) override;
  SqlResult Execute(std::string_view statement, std::span<const HostVariable> values) override;

  // Fails, and commits nothing, unless what must be ready is.
  SqlResult Commit() override;
  SqlResult Rollback() override;

  // What is not committed is rolled back. The connection is gone afterwards, whatever the result.
  SqlResult Disconnect() override;

  bool connected() const { return connection_ != nullptr; }

 private:
  class Connection;

  Readiness ready_to_commit_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace stel
