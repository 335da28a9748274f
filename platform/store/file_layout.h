#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "programa/services/key_layout.h"

namespace stel {

// What a CreateSpec says about a file's records.
struct FileLayout {
  // Nothing for bytes that describe no usable file.
  static std::optional<FileLayout> Parse(std::string_view create_spec);

  // Puts the record's value of a key into `value`.
  void ExtractKey(std::size_t key_number, std::string_view record, std::string& value) const;

  std::size_t record_length = 0;
  KeyLayouts keys;
};

}  // namespace stel
