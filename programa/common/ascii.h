// Character rules that do not depend on the locale: records are bytes, whatever the machine.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace stel {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsControl(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; }

constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

inline std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ToUpper(c);
  return upper;
}

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

constexpr std::string_view TrimRight(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

constexpr std::string_view Trim(std::string_view text) {
  return TrimRight(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

// Keeps outside text from ending the line that it is written into.
inline std::string WithoutControls(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) c = IsControl(c) ? ' ' : c;  // Without a branch, so a few at a time.
  return plain;
}

}  // namespace stel
