// The four control fields of an access call, and their meaning as numbers.
#pragma once

#include <cstdint>
#include <limits>

#include "programa/common/fields.h"
#include "programa/common/status.h"

namespace stel {

using OperationCode = Digits<5>;
using ReturnStatus = Digits<7>;
using KeyNumber = Digits<4>;
using OpenMode = Text<3>;  // Digits; a negative number has "p" to "y" for its last one.

inline constexpr OpenMode kNormalMode = "000";
inline constexpr OpenMode kReadOnlyMode = "00r";

// With a close request: also delete the file.
inline constexpr KeyNumber kRemoveFile = "9999";

// The fields of one call. They belong to the caller, and programs further down borrow them.
struct CallFields {
  OperationCode& operation;
  ReturnStatus& status;
  KeyNumber& key_number;
  OpenMode& open_mode;
};

// The fields of a program that makes calls of its own.
struct OwnCallFields {
  OperationCode operation;
  ReturnStatus status = Text<7>();
  KeyNumber key_number;
  OpenMode open_mode = kNormalMode;

  CallFields Lend() { return {operation, status, key_number, open_mode}; }
};

constexpr OperationCode CodeOf(Operation operation) {
  return OperationCode(static_cast<std::uint16_t>(operation));
}

constexpr ReturnStatus CodeOf(Status status) {
  return ReturnStatus(static_cast<std::uint16_t>(status));
}

// A field that is not a number, or too large for its word, becomes the word's largest value, which
// names nothing. Cutting it instead would turn operation 65540 into a delete.
template <typename Number, std::size_t N>
constexpr Number WordOf(const Digits<N>& field) {
  constexpr std::uint64_t kLargest = std::numeric_limits<Number>::max();
  return static_cast<Number>(std::min(field.value().value_or(kLargest), kLargest));
}

constexpr Operation OperationOf(const OperationCode& code) {
  return static_cast<Operation>(WordOf<std::uint16_t>(code));
}

constexpr Status StatusOf(const ReturnStatus& code) {
  return static_cast<Status>(WordOf<std::uint16_t>(code));
}

constexpr std::int16_t KeyNumberOf(const KeyNumber& code) { return WordOf<std::int16_t>(code); }

constexpr std::int16_t OpenModeOf(const OpenMode& mode) {
  const char last = mode.view().back();
  if (last < 'p' || last > 'y') return WordOf<std::int16_t>(Digits<3>(mode));
  const Digits<3> magnitude = Join(mode.Head<2>(), Digits<1>(static_cast<unsigned>(last - 'p')));
  return static_cast<std::int16_t>(-WordOf<std::int16_t>(magnitude));
}

}  // namespace stel
