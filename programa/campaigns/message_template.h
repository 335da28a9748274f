// From a campaign's template to the text of one message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "programa/common/dates.h"
#include "programa/common/fields.h"

namespace stel {

using MessageTemplate = Text<200>;
using ComposedText = Text<200>;

// The unpaid parts of a loan's overdue installments, in hundredths. Nothing where an amount that
// belongs in the sum is not a number.
struct OverdueTotals {
  std::optional<std::int64_t> OverdueTotalC = 0;
  std::optional<std::int64_t> OverdueTotalI = 0;
};

// A sum of amounts, kept to the 15 digits that an amount has.
std::optional<std::int64_t> AddAmounts(std::optional<std::int64_t> a,
                                       std::optional<std::int64_t> b);

// What the placeholders stand for. A value left as it starts inserts nothing.
struct PlaceholderValues {
  Text<15> branch_name;           // O15
  Text<10> branch_phone;          // T10
  Text<40> name;                  // N40
  Text<40> surname;               // A40
  std::optional<Date> loan_date;  // L10
  OverdueTotals totals;           // C13, I13, and their sum V13
  Text<40> listed_name;           // S30
  Text<10> code_value;            // E10
};

// Expands the first 140 characters of the template. Nothing if it shows an amount that is not
// known.
std::optional<ComposedText> ExpandTemplate(const MessageTemplate& message_template,
                                           const PlaceholderValues& values);

// Appends the first `width` characters of a value, less every blank that another blank or the
// value's end follows. So leading blanks leave one, and trailing blanks none.
void SqueezeBlanks(std::string_view value, std::string& target,
                   std::size_t width = std::string_view::npos);

// "1,234.50" without a sign, right-aligned in 13 characters, or longer if it must be. Zero is
// blank.
std::string EditedAmount(std::int64_t hundredths);

}  // namespace stel
