// What only a programmer can get wrong. Such a rule is checked in every build, and a broken one
// stops the process at once with its place: a program that went on would write where no caller
// expects it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace stel {

[[noreturn]] inline void StopOnBrokenRule(const char* rule, const char* file, unsigned line) {
  std::fprintf(stderr, "stel: broken rule at %s:%u: %s\n", file, line, rule);
  std::abort();
}

// In a constant expression a broken rule does not compile.
// The place is the caller's.
constexpr void Check(bool condition, const char* rule, const char* file = __builtin_FILE(),
                     unsigned line = __builtin_LINE()) {
  if (!condition) [[unlikely]] {
    StopOnBrokenRule(rule, file, line);
  }
}

// The value of something that must be there.
template <typename T>
constexpr T& Present(std::optional<T>& value, const char* rule, const char* file = __builtin_FILE(),
                     unsigned line = __builtin_LINE()) {
  Check(value.has_value(), rule, file, line);
  return *value;
}
template <typename T>
constexpr const T& Present(const std::optional<T>& value, const char* rule,
                           const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  Check(value.has_value(), rule, file, line);
  return *value;
}
template <typename T>
constexpr T Present(std::optional<T>&& value, const char* rule, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE()) {
  Check(value.has_value(), rule, file, line);
  return *std::move(value);
}

}  // namespace stel
