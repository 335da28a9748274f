// What a caller must know of a program that takes the access call: common area, operation, record,
// further areas, status, key number, open mode.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "programa/common/bytes.h"
#include "programa/common/fields.h"
#include "programa/common/short_list.h"

namespace stel {

// The lengths of the areas after the record. Area n is the key buffer of key n.
using AreaLengths = ShortList<std::size_t, 18>;

// A caller passes the areas that nobody reads as pieces of one spare area of this length.
inline constexpr std::size_t kSpareAreaLength = 1024;

struct ProgramShape {
  constexpr std::size_t parameter_count() const { return 6 + areas.size(); }

  constexpr std::size_t areas_length() const {
    std::size_t length = 0;
    for (const std::size_t area : areas) length += area;
    return length;
  }

  std::string_view name;
  std::size_t record_length;
  AreaLengths areas;
};

// A shape that can only be called with its own kind of record.
template <FixedLayout Record>
struct KeyedProgram : ProgramShape {
  // Known when the library is compiled, so a shape whose areas do not fit does not compile.
  consteval explicit KeyedProgram(std::string_view program, AreaLengths further_areas = {})
      : ProgramShape{program, sizeof(Record), further_areas} {
    Check(areas_length() <= kSpareAreaLength, "the spare area holds the program's further areas");
  }
};

// Where a scan of one company's rows by key 0 starts: the company, and zeros after it.
template <FixedLayout Record>
Record LowestRecordOf(const Text<4>& company) {
  Record record;
  std::ranges::fill(BytesOf(record), '0');
  record.Company = company;
  return record;
}

}  // namespace stel
