// STELA13: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela13{.id = "Stela13", .record_length = 184};

}  // namespace stel
