// The field types of every fixed-layout record.
//
// All are plain bytes with alignment 1, so a struct of them is the record itself. They pad, cut,
// compare and convert, so that nothing else has to. Reading a number can fail: records come from
// outside.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "programa/common/ascii.h"

// Checks a field's position, counted from 1 as key layouts count it.
#define STEL_FIELD_AT(Record, field, position) \
  static_assert(offsetof(Record, field) + 1 == (position))

namespace stel {

// N characters, padded with blanks. Compares as unsigned bytes from the left.
template <std::size_t N>
class Text {
 public:
  constexpr Text() { bytes_.fill(' '); }

  // Cuts what does not fit.
  constexpr explicit Text(std::string_view text) {
    const auto end = std::copy_n(text.begin(), std::min(text.size(), N), bytes_.begin());
    std::fill(end, bytes_.end(), ' ');
  }

  // Literals and shorter fields convert by themselves, since nothing can be lost.
  template <std::size_t M>
  constexpr Text(const char (&literal)[M]) requires(M - 1 <= N)
      : Text(std::string_view(literal, M - 1)) {}
  template <std::size_t M>
  constexpr Text(const Text<M>& shorter) requires(M < N) : Text(shorter.view()) {}

  static constexpr Text Filled(char c) {
    Text text;
    text.bytes_.fill(c);
    return text;
  }

  constexpr std::string_view view() const { return {bytes_.data(), N}; }
  constexpr std::string_view trimmed() const { return TrimRight(view()); }
  constexpr bool blank() const { return view().find_first_not_of(' ') == std::string_view::npos; }

  template <std::size_t M>
  constexpr Text<M> Head() const requires(M <= N) {
    return Text<M>(view().substr(0, M));
  }
  template <std::size_t M>
  constexpr Text<M> Tail() const requires(M <= N) {
    return Text<M>(view().substr(N - M));
  }

  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend constexpr auto operator<=>(const Text& a, const Text& b) { return a.view() <=> b.view(); }

 protected:
  std::array<char, N> bytes_;
};

// Bytes that this library carries along and gives no meaning.
template <std::size_t N>
using Unused = Text<N>;

// The fields one after the other, as a key holds them.
template <std::size_t... N>
constexpr Text<(N + ...)> Join(const Text<N>&... fields) {
  std::array<char, (N + ...)> joined{};
  auto end = joined.begin();
  ((end = std::copy_n(fields.view().begin(), N, end)), ...);
  return Text<(N + ...)>(std::string_view(joined.data(), joined.size()));
}

// The value of one to eighteen digits with nothing around them.
constexpr std::optional<std::uint64_t> ParseDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  // Without a branch for each digit: the fields of every call are read.
  std::uint64_t value = 0;
  bool all_digits = true;
  for (const char c : text) {
    all_digits &= IsDigit(c);
    value = value * 10 + static_cast<std::uint64_t>(static_cast<unsigned char>(c) - '0');
  }
  if (!all_digits) return std::nullopt;
  return value;
}

// N display digits, padded with zeros. Compares as characters, so blanks sort below every number.
template <std::size_t N>
class Digits : public Text<N> {
 public:
  constexpr Digits() : Text<N>(Text<N>::Filled('0')) {}

  // Keeps the N low-order digits.
  constexpr explicit Digits(std::uint64_t value) : Digits() {
    for (std::size_t i = N; i > 0 && value != 0; --i, value /= 10) {
      this->bytes_[i - 1] = static_cast<char>('0' + value % 10);
    }
  }

  // Takes the characters as they are, digits or not.
  constexpr Digits(const Text<N>& text) : Text<N>(text) {}
  constexpr Digits(const char (&literal)[N + 1]) : Text<N>(literal) {}

  constexpr std::optional<std::uint64_t> value() const { return ParseDigits(this->view()); }
  constexpr bool zero() const { return *this == Digits(); }

  // Adds 1. False when the digits ran over and start again from zero.
  constexpr bool Increment() {
    for (std::size_t i = N; i > 0; --i) {
      if (this->bytes_[i - 1]++ != '9') return true;
      this->bytes_[i - 1] = '0';
    }
    return false;
  }
};

// The number that a text holds between blanks, if it holds nothing else.
template <std::size_t N>
constexpr std::optional<Digits<N>> NumberIn(const Text<N>& text) {
  const std::optional<std::uint64_t> value = ParseDigits(Trim(text.view()));
  if (!value) return std::nullopt;
  return Digits<N>(*value);
}

// The value of a packed decimal: two digits a byte, and the sign in the last half byte.
constexpr std::optional<std::int64_t> ParsePacked(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 9) return std::nullopt;
  const auto nibble = [&](std::size_t i) {
    return (static_cast<unsigned char>(bytes[i / 2]) >> (i % 2 == 0 ? 4 : 0)) & 0xF;
  };
  const std::size_t digits = 2 * bytes.size() - 1;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (nibble(i) > 9) return std::nullopt;
    value = value * 10 + nibble(i);
  }
  const int sign = nibble(digits);
  if (sign <= 9) return std::nullopt;
  return sign == 0xB || sign == 0xD ? -value : value;
}

// A packed decimal of N digits. Written with the sign F, or D when negative.
template <std::size_t N>
class Packed {
 public:
  constexpr Packed() : Packed(0) {}

  // Keeps the N low-order digits.
  constexpr explicit Packed(std::int64_t value) {
    bytes_.back() = value < 0 ? 0xD : 0xF;
    std::int64_t rest = value < 0 ? -value : value;
    for (std::size_t i = 1; i <= N; ++i, rest /= 10) {
      char& byte = bytes_[bytes_.size() - 1 - i / 2];
      byte = static_cast<char>(byte | (rest % 10) << (i % 2 == 0 ? 0 : 4));
    }
  }

  // A field that is not a number gives zero.
  template <std::size_t M>
  constexpr explicit Packed(const Digits<M>& digits)
      : Packed(static_cast<std::int64_t>(digits.value().value_or(0))) {}

  static constexpr Packed NotANumber() {
    Packed packed;
    packed.bytes_.fill(' ');
    return packed;
  }

  constexpr std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
  constexpr std::optional<std::int64_t> value() const { return ParsePacked(view()); }

 private:
  std::array<char, N / 2 + 1> bytes_{};
};

// A little-endian binary number that may stand at any address.
template <typename Number>
class Binary {
 public:
  constexpr Binary() = default;
  constexpr explicit Binary(Number value) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
      std::memcpy(bytes_.data(), &value, sizeof(Number));  // One store, where the loop is many.
      return;
    }
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      bytes_[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
  }

  constexpr Number value() const {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
      Number value{};
      std::memcpy(&value, bytes_.data(), sizeof(Number));
      return value;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) value |= std::uint64_t{bytes_[i]} << (8 * i);
    return static_cast<Number>(value);
  }

 private:
  std::array<unsigned char, sizeof(Number)> bytes_{};
};

using Word = Binary<std::uint16_t>;
using SignedWord = Binary<std::int16_t>;

}  // namespace stel
