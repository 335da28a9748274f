// STELA43: a file of other libraries' programs, with two fields that go through QUITA.
#pragma once

#include <cstddef>
#include <cstdint>

#include "programa/access/access_settings.h"
#include "programa/services/system_programs.h"

namespace stel {

struct Stela43Record {
  Unused<4> gap1;
  Text<4> KeyText;  // The second half of key 0.
  Text<30> FreeText;
  Unused<28> tail;
};
static_assert(sizeof(Stela43Record) == 66);
STEL_FIELD_AT(Stela43Record, KeyText, 5);

template <std::size_t N>
void CleanTextField(const AccessCall& call, Text<N>& field) {
  Text<4096> cleaning_text = field;
  kCleanText(call.host, call.common, cleaning_text, Binary<std::uint32_t>(N));
  field = cleaning_text.Head<N>();
}

// Runs before every operation, so that a key is looked up as it was stored.
inline void CleanTextFields(const AccessCall& call) {
  auto& record = RecordAt<Stela43Record>(call.record);
  CleanTextField(call, record.FreeText);
  CleanTextField(call, record.KeyText);
}

inline constexpr AccessSettings kStela43{.id = "Stela43",
                                         .record_length = sizeof(Stela43Record),
                                         .key_buffers = 1,
                                         .PrepareCall = CleanTextFields};

}  // namespace stel
