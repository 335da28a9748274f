/*
 * Turns the bytes of a create specification into a record length and keys, or into nothing if a
 * check fails on the way.
 */
#include "platform/store/file_layout.h"

#include <algorithm>

#include "programa/common/bytes.h"
#include "programa/services/create_spec.h"

namespace stel {

std::optional<FileLayout> FileLayout::Parse(std::string_view create_spec) {
  constexpr std::size_t kLongestDirectoryLength = 9999;  // What the file directory can express.
  CreateSpec spec;
  create_spec = create_spec.substr(0, sizeof(spec));
  std::ranges::copy(create_spec, BytesOf(spec).begin());

  FileLayout layout;
  layout.record_length = spec.RecordLength.value();
  if (layout.record_length > kLongestDirectoryLength || spec.KeyCount.value() == 0) {
    return std::nullopt;
  }

  KeyLayout key;
  // Here i counts segments, while the loop ends on keys: a key of two segments and then a key of
  // one take i through 0, 1 and 2.
  for (std::size_t i = 0; layout.keys.size() < spec.KeyCount.value(); ++i) {
    // Checked before the segment is read, so one that the given bytes do not reach is refused.
    if (CreateSpec::LengthFor(i + 1) > create_spec.size() || key.segments.full() ||
        layout.keys.full()) {
      return std::nullopt;
    }
    const CreateSpec::Segment& segment = spec.Segments[i];
    key.segments.push_back({segment.Position.value(), segment.Length.value()});
    if ((segment.Flags.value() & CreateSpec::kMoreSegments) != 0) continue;

    // Reached at a key's last segment, whose flag alone decides on duplicates.
    key.duplicates = (segment.Flags.value() & CreateSpec::kDuplicates) != 0;
    if (!key.FitsIn(layout.record_length)) return std::nullopt;
    layout.keys.push_back(key);
    key = {};
  }
  return layout;
}

}  // namespace stel
