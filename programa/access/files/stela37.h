// STELA37: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela37{.id = "Stela37", .record_length = 299};

}  // namespace stel
