// STELA48: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela48{.id = "Stela48", .record_length = 314};

}  // namespace stel
