// The data buffer of the record manager's create operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "programa/common/fields.h"
#include "programa/services/key_layout.h"

namespace stel {

struct CreateSpec {
  static constexpr std::uint16_t kDuplicates = 1;
  static constexpr std::uint16_t kModifiable = 2;
  static constexpr std::uint16_t kMoreSegments = 16;
  static constexpr std::uint16_t kBalancedIndexes = 32;

  struct Segment {
    Word Position;
    Word Length;
    Word Flags;
    Unused<10> reserved;
  };

  // How many bytes count when so many segments are filled.
  static constexpr std::size_t LengthFor(std::size_t segments) {
    return offsetof(CreateSpec, Segments) + segments * sizeof(Segment);
  }

  Word RecordLength;
  Word PageSize;
  Word KeyCount;
  Unused<4> reserved1;
  Word FileFlags;
  Unused<4> reserved2;
  std::array<Segment, 64> Segments;  // Key 0 first, each key's segments in order.
};
static_assert(sizeof(CreateSpec::Segment) == 16);
STEL_FIELD_AT(CreateSpec, FileFlags, 11);
STEL_FIELD_AT(CreateSpec, Segments, 17);

struct FilledCreateSpec {
  CreateSpec spec;
  Word length;
};

FilledCreateSpec FillCreateSpec(const KeyLayouts& keys, Word record_length, Word page_size);

}  // namespace stel
