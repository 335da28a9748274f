#include "platform/odbc_client.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stel {
namespace {

SqlResult Failure(std::string_view text) { return {-1, Text<70>(WithoutControls(text))}; }

SqlResult NotConnected() { return Failure("There is no SQL connection"); }

template <typename Characters>
SQLCHAR* OdbcText(Characters& text) {
  return reinterpret_cast<SQLCHAR*>(text.data());
}

class Handle {
 public:
  explicit Handle(SQLSMALLINT type) : type_(type) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Free(); }

  SQLHANDLE get() const { return handle_; }

  SQLRETURN Allocate(SQLHANDLE parent) {
    Free();
    return SQLAllocHandle(type_, parent, &handle_);
  }

  void Free() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }

  struct Diagnosis {
    std::array<char, SQL_SQLSTATE_SIZE + 1> state{};
    std::array<char, SQL_MAX_MESSAGE_LENGTH> message{};
  };

  // Why the last call on this handle failed. Empty if the driver does not say.
  Diagnosis Diagnose() const {
    Diagnosis diagnosis;
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type_, handle_, 1, OdbcText(diagnosis.state), &native,
                  OdbcText(diagnosis.message), SQL_MAX_MESSAGE_LENGTH, &length);
    return diagnosis;
  }

  // The result of a call that was made on this handle.
  SqlResult Check(SQLRETURN code) const {
    if (SQL_SUCCEEDED(code)) return {};
    const Diagnosis diagnosis = Diagnose();
    // The names of the layers, in brackets, would use up the little room there is for the reason.
    std::string_view reason = diagnosis.message.data();
    while (reason.starts_with('[') && reason.find(']') != std::string_view::npos) {
      reason.remove_prefix(reason.find(']') + 1);
    }
    return Failure(Trim(reason).empty() ? "The SQL driver failed and gave no reason"
                                        : Trim(reason));
  }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Latin-1 is the head of Unicode, so each byte is its own character.
std::vector<SQLWCHAR> Widened(std::string_view latin1) {
  std::vector<SQLWCHAR> wide;
  wide.reserve(latin1.size() + 1);
  for (const char character : latin1) wide.push_back(static_cast<unsigned char>(character));
  wide.push_back(0);
  return wide;
}

// Where a bound value stays while its statement runs.
struct Parameter {
  std::string latin1;
  std::vector<SQLWCHAR> unicode;
  SQLBIGINT number = 0;
  SQLLEN length = 0;
};

}  // namespace

class OdbcClient::Connection {
 public:
  ~Connection() { static_cast<void>(Close()); }  // Nobody is left to be told of a failure.

  SqlResult Open(const std::string& data_source, const std::string& user) {
    if (!SQL_SUCCEEDED(environment_.Allocate(SQL_NULL_HANDLE)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(environment_.get(), SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(link_.Allocate(environment_.get()))) {
      return Failure("ODBC cannot be started");
    }
    // By name and not by connection string, so that a name cannot bring settings of its own. In
    // wide characters, because a driver connected with narrow ones takes its character set from
    // the process's locale, and then refuses a letter beyond ASCII where that is "C".
    std::vector<SQLWCHAR> wide_source = Widened(data_source);
    std::vector<SQLWCHAR> wide_user = Widened(user);
    // With lengths given: the driver manager reads past the terminator of a name that it measures
    // itself.
    const auto length = [](const std::vector<SQLWCHAR>& name) {
      return static_cast<SQLSMALLINT>(name.size() - 1);
    };
    const SqlResult result =
        link_.Check(SQLConnectW(link_.get(), wide_source.data(), length(wide_source),
                                user.empty() ? nullptr : wide_user.data(),
                                user.empty() ? SQLSMALLINT{0} : length(wide_user), nullptr, 0));
    open_ = result.ok();
    if (!open_) return result;
    return link_.Check(SQLSetConnectAttr(link_.get(), SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
  }

  SqlResult Execute(std::string_view sql, std::span<const HostVariable> values) {
    const SqlResult prepared = Prepare(sql);
    if (!prepared.ok()) return prepared;
    const SqlResult result = BindAndExecute(values);
    // A driver without Unicode says that it lacks the feature, before anything reaches the
    // database.
    constexpr std::string_view kNotImplemented = "HYC00";
    if (result.ok() || !unicode_ || statement_.Diagnose().state.data() != kNotImplemented)
      return result;
    unicode_ = false;
    return BindAndExecute(values);
  }

  SqlResult EndTransaction(SQLSMALLINT how) {
    // A driver that has noticed a lost connection may find nothing to commit, and call that
    // success.
    const SqlResult result = IsLost() ? Failure("The SQL connection was lost")
                                      : link_.Check(SQLEndTran(SQL_HANDLE_DBC, link_.get(), how));
    // Some drivers drop prepared statements with the transaction.
    prepared_.clear();
    statement_.Free();
    return result;
  }

  SqlResult Close() {
    if (!std::exchange(open_, false)) return {};
    // A driver refuses to disconnect inside a transaction; if this fails, so does the next call.
    static_cast<void>(EndTransaction(SQL_ROLLBACK));
    return link_.Check(SQLDisconnect(link_.get()));
  }

 private:
  bool IsLost() const {
    SQLULEN dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(
               SQLGetConnectAttr(link_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
  }

  SqlResult Prepare(std::string_view sql) {
    if (sql == prepared_) return {};
    prepared_ = sql;
    SqlResult result = link_.Check(statement_.Allocate(link_.get()));
    if (result.ok()) {
      result = statement_.Check(SQLPrepare(statement_.get(), OdbcText(prepared_), SQL_NTS));
    }
    if (!result.ok()) prepared_.clear();
    return result;
  }

  SqlResult BindAndExecute(std::span<const HostVariable> values) {
    parameters_.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (const SqlResult bound = Bind(i, values[i]); !bound.ok()) return bound;
    }
    const SQLRETURN code = SQLExecute(statement_.get());
    // A trigger may drop the row without an error.
    SQLLEN rows = -1;
    if (SQL_SUCCEEDED(code)) SQLRowCount(statement_.get(), &rows);
    if (code == SQL_NO_DATA || rows == 0) return Failure("The database stored no row");
    return statement_.Check(code);
  }

  SqlResult Bind(std::size_t index, const HostVariable& value) {
    Parameter& parameter = parameters_[index];
    const auto bind = [&](SQLSMALLINT c_type, SQLSMALLINT sql_type, SQLULEN size, void* data) {
      return statement_.Check(
          SQLBindParameter(statement_.get(), static_cast<SQLUSMALLINT>(index + 1), SQL_PARAM_INPUT,
                           c_type, sql_type, size, 0, data, parameter.length, &parameter.length));
    };
    if (value.type == HostVariable::Type::kPacked) {
      const std::optional<std::int64_t> number = ParsePacked(value.bytes);
      if (!number) return Failure("A packed value is not a number");
      parameter.number = *number;
      parameter.length = sizeof(parameter.number);
      return bind(SQL_C_SBIGINT, SQL_BIGINT, 0, &parameter.number);
    }
    // A zero byte would end the text for most drivers.
    std::string& text = parameter.latin1 = value.bytes;
    std::ranges::replace(text, '\0', ' ');
    parameter.length = static_cast<SQLLEN>(text.size() * (unicode_ ? sizeof(SQLWCHAR) : 1));
    if (!unicode_) return bind(SQL_C_CHAR, SQL_CHAR, text.size(), text.data());
    parameter.unicode = Widened(text);
    return bind(SQL_C_WCHAR, SQL_WCHAR, text.size(), parameter.unicode.data());
  }

  Handle environment_{SQL_HANDLE_ENV};
  Handle link_{SQL_HANDLE_DBC};
  Handle statement_{SQL_HANDLE_STMT};
  bool open_ = false;
  bool unicode_ = true;
  std::string prepared_;
  std::vector<Parameter> parameters_;
};

OdbcClient::OdbcClient(Readiness ready_to_commit) : ready_to_commit_(std::move(ready_to_commit)) {}

OdbcClient::~OdbcClient() = default;

SqlResult OdbcClient::Connect(std::string_view data_source, std::string_view user) {
  if (connected()) return Failure("An SQL connection is open already");
  auto connection = std::make_unique<Connection>();
  const SqlResult result =
      connection->Open(std::string(TrimRight(data_source)), std::string(TrimRight(user)));
  if (result.ok()) connection_ = std::move(connection);
  return result;
}

SqlResult OdbcClient::Execute(std::string_view statement, std::span<const HostVariable> values) {
  return connected() ? connection_->Execute(statement, values) : NotConnected();
}

SqlResult OdbcClient::Commit() {
  if (!connected()) return NotConnected();
  if (ready_to_commit_) {
    if (const std::optional<std::string> not_ready = ready_to_commit_()) return Failure(*not_ready);
  }
  return connection_->EndTransaction(SQL_COMMIT);
}

SqlResult OdbcClient::Rollback() {
  return connected() ? connection_->EndTransaction(SQL_ROLLBACK) : NotConnected();
}

SqlResult OdbcClient::Disconnect() {
  const std::unique_ptr<Connection> connection = std::move(connection_);
  return connection != nullptr ? connection->Close() : NotConnected();
}

}  // namespace stel
