// STELA49: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela49{.id = "Stela49", .record_length = 64};

}  // namespace stel
