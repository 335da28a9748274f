// STELA46: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela46{.id = "Stela46", .record_length = 215};

}  // namespace stel
