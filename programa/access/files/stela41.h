// STELA41: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela41{.id = "Stela41", .record_length = 58};

}  // namespace stel
