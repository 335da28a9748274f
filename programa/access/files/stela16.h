// STELA16: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela16{.id = "Stela16", .record_length = 177};

}  // namespace stel
