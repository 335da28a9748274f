/*
 * Turns a campaign's template into the text of a message. ExpandTemplate copies plain stretches
 * and offers each place where a digit comes second to AppendValue, which knows the three-character
 * codes and appends their values with needless blanks squeezed out. One unknown amount makes the
 * whole text void.
 */
#include "programa/campaigns/message_template.h"

#include <algorithm>
#include <cstdlib>

namespace stel {
namespace {

// Counts template characters, not those of the result. A code that begins at the last of them is
// read from the characters beyond, and the test for a digit looks one past it too.
constexpr std::size_t kExpandedLength = 140;
constexpr std::size_t kCodeLength = 3;

enum class Expansion { kNoPlaceholder, kDone, kAmountUnknown };

Expansion AppendValue(std::string_view code, const PlaceholderValues& values, std::string& text) {
  const auto append = [&](std::string_view value, std::size_t width = std::string_view::npos) {
    SqueezeBlanks(value, text, width);
    return Expansion::kDone;
  };
  const auto append_amount = [&](std::optional<std::int64_t> amount) {
    return amount ? append(EditedAmount(*amount)) : Expansion::kAmountUnknown;
  };
  const auto& [total_c, total_i] = values.totals;

  if (code == "O15") return append(values.branch_name.view());
  if (code == "T10") return append(values.branch_phone.view());
  if (code == "N40") return append(values.name.view());
  if (code == "A40") return append(values.surname.view());
  // Without a loan date the code vanishes from the text, which is not a failure as an unknown
  // amount is.
  if (code == "L10") return append(values.loan_date ? EditedDate(*values.loan_date).view() : "");
  if (code == "C13") return append_amount(total_c);
  if (code == "I13") return append_amount(total_i);
  if (code == "V13") return append_amount(AddAmounts(total_c, total_i));
  // Only this value is cut, to its first 30 characters before squeezing.
  if (code == "S30") return append(values.listed_name.view(), 30);
  if (code == "E10") return append(values.code_value.view());
  return Expansion::kNoPlaceholder;
}

}  // namespace

std::optional<std::int64_t> AddAmounts(std::optional<std::int64_t> a,
                                       std::optional<std::int64_t> b) {
  constexpr std::int64_t kAmountLimit = 1'000'000'000'000'000;
  if (!a || !b) return std::nullopt;
  // Keeps the last fifteen digits: 999,999,999,999,999 plus 2 gives 1.
  return (*a + *b) % kAmountLimit;
}

std::optional<ComposedText> ExpandTemplate(const MessageTemplate& message_template,
                                           const PlaceholderValues& values) {
  const std::string_view source = message_template.view();
  std::string text;
  text.reserve(sizeof(ComposedText));
  for (std::size_t at = 0; at < kExpandedLength && text.size() < sizeof(ComposedText);) {
    if (!IsDigit(source[at + 1])) {
      // Copied as it is, up to the next character that a digit follows. What goes past the
      // composed text's length is cut off at the end.
      std::size_t end = at + 1;
      while (end < kExpandedLength && !IsDigit(source[end + 1])) ++end;
      text.append(source.substr(at, end - at));
      at = end;
      continue;
    }
    const Expansion expansion = AppendValue(source.substr(at, kCodeLength), values, text);
    if (expansion == Expansion::kAmountUnknown) return std::nullopt;
    if (expansion == Expansion::kDone) {
      at += kCodeLength;
    } else {
      // Moves on by one character only, since a code may begin at the next. In "a 24", the blank
      // is tried as " 24", copied, and then the 2 is tried.
      text += source[at++];
    }
  }
  return ComposedText(text);
}

void SqueezeBlanks(std::string_view value, std::string& target, std::size_t width) {
  for (std::size_t i = 0; i < std::min(value.size(), width); ++i) {
    // A blank stays only if a non-blank follows, so "AB   CD  " becomes "AB CD". The look ahead
    // goes past the width: "AB CD" cut to 3 keeps its blank.
    if (value[i] != ' ' || (i + 1 < value.size() && value[i + 1] != ' ')) target += value[i];
  }
}

std::string EditedAmount(std::int64_t hundredths) {
  constexpr std::size_t kWidth = 13;
  std::string edited;  // From right to left.
  std::int64_t rest = std::abs(hundredths);
  // 123456 gives "1,234.56" and 5 gives ".05", as both decimals are written for any amount but
  // zero. Zero gives blanks alone, which SqueezeBlanks then drops.
  for (int place = -2; rest != 0 || (hundredths != 0 && place < 0); ++place, rest /= 10) {
    if (place > 0 && place % 3 == 0) edited += ',';
    edited += static_cast<char>('0' + rest % 10);
    if (place == -1) edited += '.';
  }
  // Pads on what becomes the left; a longer amount is not cut.
  edited.resize(std::max(edited.size(), kWidth), ' ');
  std::ranges::reverse(edited);
  return edited;
}

}  // namespace stel
