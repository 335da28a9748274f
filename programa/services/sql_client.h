#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "programa/common/fields.h"

namespace stel {

struct [[nodiscard]] SqlResult {
  bool ok() const { return SQLCODE == 0; }

  std::int32_t SQLCODE = 0;
  Text<70> SQLERRMC = {};
};

// The value of one parameter marker.
struct HostVariable {
  enum class Type { kCharacters, kPacked };

  template <std::size_t N>
  HostVariable(const Text<N>& text) : bytes(text.view()) {}
  template <std::size_t N>
  HostVariable(const Packed<N>& number) : type(Type::kPacked), bytes(number.view()) {}

  Type type = Type::kCharacters;
  std::string_view bytes;  // Characters are Latin-1.
};

// The SQL run time: one connection at a time, on which nothing counts until it is committed.
class SqlClient {
 public:
  virtual ~SqlClient() = default;

  // An empty user connects with the data source alone. There is never a password.
  virtual SqlResult Connect(std::string_view data_source, std::string_view user) = 0;

  // A statement that affects no row has failed.
  virtual SqlResult Execute(std::string_view statement, std::span<const HostVariable> values) = 0;
  virtual SqlResult Commit() = 0;
  virtual SqlResult Rollback() = 0;
  virtual SqlResult Disconnect() = 0;
};

}  // namespace stel
