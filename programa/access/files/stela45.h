// STELA45: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela45{
    .id = "Stela45", .record_length = 44, .on_lock = OnLock::kBoundedRetry, .removable = false};

}  // namespace stel
