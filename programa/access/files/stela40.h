// STELA40: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela40{.id = "Stela40", .record_length = 370};

}  // namespace stel
