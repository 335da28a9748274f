// STELA50: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela50{.id = "Stela50", .record_length = 486};

}  // namespace stel
