// STELA38: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela38{.id = "Stela38", .record_length = 310};

}  // namespace stel
