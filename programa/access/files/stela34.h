// STELA34: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela34{.id = "Stela34", .record_length = 105};

}  // namespace stel
