// STELA39: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela39{.id = "Stela39", .record_length = 48};

}  // namespace stel
