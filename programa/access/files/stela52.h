// STELA52: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela52{.id = "Stela52", .record_length = 464, .key_buffers = 1};

}  // namespace stel
