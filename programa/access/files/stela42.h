// STELA42: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela42{.id = "Stela42", .record_length = 670, .key_buffers = 1};

}  // namespace stel
