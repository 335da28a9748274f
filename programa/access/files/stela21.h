// STELA21: the text that the placeholder "E10" inserts for a client.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct ClientCodeEntry {
  Text<4> Company;
  Text<10> ClientCode;
  Text<10> Value;
  Unused<21> tail;
};
static_assert(sizeof(ClientCodeEntry) == 45);

inline constexpr AccessSettings kStela21{
    .id = "Stela21", .record_length = sizeof(ClientCodeEntry), .key_buffers = 1};
static_assert(kStela21.keys()[0].length() == offsetof(ClientCodeEntry, Value));
static_assert(kStela21.keys()[1].length() == offsetof(ClientCodeEntry, tail));

}  // namespace stel
