#include "programa/services/create_spec.h"

namespace stel {

FilledCreateSpec FillCreateSpec(const KeyLayouts& keys, Word record_length, Word page_size) {
  // Reserved bytes mean nothing, but a record manager may expect these.
  const auto reserved = Unused<10>::Filled(keys.size() == 1 ? '0' : ' ');
  CreateSpec spec{.RecordLength = record_length,
                  .PageSize = page_size,
                  .KeyCount = Word(static_cast<std::uint16_t>(keys.size())),
                  .reserved1 = reserved.Head<4>(),
                  .FileFlags = Word(CreateSpec::kBalancedIndexes),
                  .reserved2 = reserved.Head<4>(),
                  .Segments = {}};
  std::size_t count = 0;
  for (const KeyLayout& key : keys) {
    for (const KeySegment& segment : key.segments) {
      std::uint16_t flags = CreateSpec::kModifiable;
      if (key.duplicates) flags |= CreateSpec::kDuplicates;
      if (&segment + 1 != key.segments.end()) flags |= CreateSpec::kMoreSegments;
      spec.Segments[count++] = {Word(segment.position), Word(segment.length), Word(flags),
                                reserved};
    }
  }
  return {spec, Word(static_cast<std::uint16_t>(CreateSpec::LengthFor(count)))};
}

}  // namespace stel
