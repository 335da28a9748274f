// STELA32: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela32{
    .id = "Stela32", .record_length = 111, .key_buffers = 1, .created_for_readers = true};

}  // namespace stel
