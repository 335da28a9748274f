// The crossing between typed records and raw bytes, for entry points and calls by name.
#pragma once

#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>

#include "programa/common/check.h"

namespace stel {

// An area that somebody else owns.
using Bytes = std::span<char>;

// A field, or a struct of fields: nothing but its bytes.
template <typename T>
concept FixedLayout = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T> &&
                      alignof(T) == 1;

template <FixedLayout T>
Bytes BytesOf(T& record) {
  return {reinterpret_cast<char*>(&record), sizeof(T)};
}

inline Bytes BytesOf(Bytes bytes) { return bytes; }

template <FixedLayout T>
std::string_view ViewOf(const T& record) {
  return {reinterpret_cast<const char*>(&record), sizeof(T)};
}

inline std::string_view ViewOf(Bytes bytes) { return {bytes.data(), bytes.size()}; }

// The record that a caller passed by address.
template <FixedLayout T>
T& RecordAt(void* address) {
  return *static_cast<T*>(address);
}

template <FixedLayout T>
T& RecordAt(Bytes bytes) {
  Check(bytes.size() >= sizeof(T), "the area holds the whole record");
  return RecordAt<T>(bytes.data());
}

}  // namespace stel
