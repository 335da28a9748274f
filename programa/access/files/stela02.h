// STELA02: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela02{.id = "Stela02", .record_length = 1064};

}  // namespace stel
