// STELA05: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela05{.id = "Stela05", .record_length = 40};

}  // namespace stel
