// What only a programmer can get wrong. Such a rule is checked in every build, and a broken one
// stops the process at once with its place: a program that went on would write where no caller
// expects it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <source_location>

namespace stel {

[[noreturn]] inline void StopOnBrokenRule(const char* rule, const std::source_location& where) {
  std::fprintf(stderr, "stel: broken rule at %s:%u, in %s: %s\n", where.file_name(),
               static_cast<unsigned>(where.line()), where.function_name(), rule);
  std::abort();
}

// In a constant expression a broken rule does not compile.
constexpr void Check(bool condition, const char* rule,
                     const std::source_location& where = std::source_location::current()) {
  if (!condition) [[unlikely]] {
    StopOnBrokenRule(rule, where);
  }
}

// The value of something that must be there.
template <typename T>
constexpr T& Present(std::optional<T>& value, const char* rule,
                     const std::source_location& where = std::source_location::current()) {
  Check(value.has_value(), rule, where);
  return *value;
}
template <typename T>
constexpr const T& Present(const std::optional<T>& value, const char* rule,
                           const std::source_location& where = std::source_location::current()) {
  Check(value.has_value(), rule, where);
  return *value;
}
template <typename T>
constexpr T Present(std::optional<T>&& value, const char* rule,
                    const std::source_location& where = std::source_location::current()) {
  Check(value.has_value(), rule, where);
  return *std::move(value);
}

}  // namespace stel
