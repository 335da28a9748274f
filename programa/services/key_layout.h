// The keys of a data file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "programa/common/check.h"
#include "programa/common/fields.h"
#include "programa/common/short_list.h"

namespace stel {

struct KeySegment {
  std::uint16_t position = 0;  // Counted from 1.
  std::uint16_t length = 0;
};

// A key's value is its segments of the record, one after the other.
struct KeyLayout {
  constexpr KeyLayout() = default;

  // From the usual notation: position:length, with "+" between segments, as in "1:4+13:15".
  constexpr KeyLayout(const char* notation) {
    for (std::string_view rest = notation; !rest.empty();) {
      const std::uint16_t position = TakeNumber(rest);
      segments.push_back({position, TakeNumber(rest)});
    }
  }

  constexpr std::size_t length() const {
    std::size_t sum = 0;
    for (const KeySegment& segment : segments) sum += segment.length;
    return sum;
  }

  constexpr bool FitsIn(std::size_t record_length) const {
    return std::all_of(segments.begin(), segments.end(), [&](const KeySegment& segment) {
      return segment.position > 0 && segment.length > 0 &&
             std::size_t{segment.position} - 1 + segment.length <= record_length;
    });
  }

  // Puts a record's value of this key into `value`.
  void Extract(std::string_view record, std::string& value) const {
    value.clear();
    for (const KeySegment& segment : segments)
      value += record.substr(segment.position - 1U, segment.length);
  }

  ShortList<KeySegment, 8> segments;
  bool duplicates = false;

 private:
  static constexpr std::uint16_t TakeNumber(std::string_view& rest) {
    const std::string_view digits = rest.substr(0, rest.find_first_of(":+"));
    rest.remove_prefix(std::min(digits.size() + 1, rest.size()));
    return static_cast<std::uint16_t>(Present(ParseDigits(digits), "a key layout has numbers"));
  }
};

// In key-number order.
using KeyLayouts = ShortList<KeyLayout, 8>;

// The usual set of keys: key 0 is unique, and the others allow duplicates.
template <typename... Notations>
constexpr KeyLayouts Keys(const char* key0, Notations... others) {
  KeyLayouts keys{KeyLayout(key0)};
  for (KeyLayout key : std::initializer_list<KeyLayout>{others...}) {
    key.duplicates = true;
    keys.push_back(key);
  }
  return keys;
}

// One key, which several records may share.
constexpr KeyLayouts SharedKey(const char* key0) {
  KeyLayout key(key0);
  key.duplicates = true;
  return {key};
}

}  // namespace stel
