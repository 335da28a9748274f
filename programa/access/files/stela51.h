// STELA51: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela51{.id = "Stela51",
                                         .record_length = 281,
                                         .key_buffers = 4,
                                         .on_lock = OnLock::kBoundedRetry,
                                         .removable = false};

}  // namespace stel
