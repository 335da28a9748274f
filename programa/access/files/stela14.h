// STELA14: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela14{.id = "Stela14", .record_length = 177};

}  // namespace stel
