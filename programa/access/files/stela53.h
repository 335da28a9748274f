// STELA53: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela53{.id = "Stela53", .record_length = 81};

}  // namespace stel
