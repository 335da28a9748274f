#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "programa/services/key_layout.h"

namespace stel {

// What a CreateSpec says about a file's records.
struct FileLayout {
  // Nothing for bytes that describe no usable file.
  static std::optional<FileLayout> Parse(std::string_view create_spec);

  std::size_t record_length = 0;
  KeyLayouts keys;
};

}  // namespace stel
