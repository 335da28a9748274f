// STELA44: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela44{
    .id = "Stela44", .record_length = 276, .on_lock = OnLock::kBoundedRetry, .removable = false};

}  // namespace stel
