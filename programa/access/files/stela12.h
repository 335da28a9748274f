// STELA12: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela12{.id = "Stela12", .record_length = 175};

}  // namespace stel
