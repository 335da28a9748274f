// STELA11: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela11{.id = "Stela11", .record_length = 182};

}  // namespace stel
