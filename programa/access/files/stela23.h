// STELA23: the name that goes with a message to a number.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct PhoneDirectoryEntry {
  Text<4> Company;
  Text<15> Phone;  // Ten characters, then blanks.
  Text<30> Name;
  Unused<21> tail;
};
static_assert(sizeof(PhoneDirectoryEntry) == 70);

inline constexpr AccessSettings kStela23{.id = "Stela23",
                                         .record_length = sizeof(PhoneDirectoryEntry)};
static_assert(kStela23.keys()[0].length() == offsetof(PhoneDirectoryEntry, Name));

}  // namespace stel
