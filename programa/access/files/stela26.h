// STELA26: a user's work copy of the contact history.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/access/files/stela07.h"

namespace stel {

inline constexpr AccessSettings kStela26{.id = "Stela26",
                                         .record_length = sizeof(ContactHistoryRow),
                                         .key_buffers = 4,
                                         .work_copy = "Stela26"};

}  // namespace stel
