// STELA03: a file of other libraries' programs, with one field that is kept left-justified.
#pragma once

#include <algorithm>
#include <string_view>

#include "programa/access/access_settings.h"

namespace stel {

struct Stela03Record {
  Unused<123> gap1;
  Text<10> CodeField;
  Unused<27> tail;
};
static_assert(sizeof(Stela03Record) == 160);
STEL_FIELD_AT(Stela03Record, CodeField, 124);

// Drops the blanks and 0x1F characters that lead the field.
constexpr void LeftJustifyCodeField(Stela03Record& record) {
  const std::string_view field = record.CodeField.view();
  record.CodeField =
      Text<10>(field.substr(std::min(field.find_first_not_of(" \x1F"), field.size())));
}

inline bool StoresRecord(const AccessCall& call) {
  const Operation operation = OperationOf(call.fields.operation);
  return operation == Operation::kInsert || operation == Operation::kUpdate;
}

// So that the file receives the field left-justified.
inline void JustifyBeforeStoring(const AccessCall& call) {
  if (StoresRecord(call)) LeftJustifyCodeField(RecordAt<Stela03Record>(call.record));
}

// So that the caller sees it left-justified, whatever the file holds.
inline void JustifyAfterReading(const AccessCall& call) {
  if (!StoresRecord(call)) LeftJustifyCodeField(RecordAt<Stela03Record>(call.record));
}

inline constexpr AccessSettings kStela03{.id = "Stela03",
                                         .record_length = sizeof(Stela03Record),
                                         .PrepareCall = JustifyBeforeStoring,
                                         .CompleteCall = JustifyAfterReading};

}  // namespace stel
