// STELA06: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela06{.id = "Stela06", .record_length = 90, .key_buffers = 3};

}  // namespace stel
