// The arithmetic of a campaign's criteria. Nothing here reads a file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "programa/access/files/stela08.h"
#include "programa/services/client_programs.h"
#include "programa/services/credit_programs.h"

namespace stel {

// A group of flags is off only when all of them are blank.
template <typename Item, std::size_t N>
bool AnySet(const std::array<Item, N>& group) {
  return std::ranges::any_of(group, [](const Item& item) { return !item.blank(); });
}

// The item of a group that a number from 1 names; blank if it names none.
template <typename Item, std::size_t N, std::size_t Width>
Item ItemNumbered(const std::array<Item, N>& group, const Text<Width>& number) {
  const std::uint64_t place = ParseDigits(number.view()).value_or(0);
  return place >= 1 && place <= N ? group[place - 1] : Item();
}

// Two inclusive bounds. They compare as characters, so a blank minimum refuses nothing and a blank
// maximum everything.
class Band {
 public:
  // Of a campaign.
  static Band Age(const SmsCampaign& c) { return {c.AgeMin, c.AgeMax}; }
  static Band DaysToLoanDate(const SmsCampaign& c) {
    return {c.DaysToLoanDateMin, c.DaysToLoanDateMax};
  }
  static Band DaysSinceLoanDate(const SmsCampaign& c) {
    return {c.DaysSinceLoanDateMin, c.DaysSinceLoanDateMax};
  }
  static Band Percent(const SmsCampaign& c) {
    return Band(c.PercentMin, c.PercentMax).WithBounds();
  }
  static Band InstDaysAfter(const SmsCampaign& c) {
    return Band(c.InstDaysAfterMin, c.InstDaysAfterMax).WithBounds();
  }
  static Band InstDaysBefore(const SmsCampaign& c) {
    return Band(c.InstDaysBeforeMin, c.InstDaysBeforeMax).WithBounds();
  }

  // The same band, admitting the two bounds themselves even when the minimum is the greater.
  Band WithBounds() const {
    Band band = *this;
    band.admits_bounds_ = true;
    return band;
  }

  // Off only when both bounds are "0000"; blanks leave it on.
  bool IsOn() const { return !min_.zero() || !max_.zero(); }

  bool Admits(const Digits<4>& figure) const {
    return (min_ <= figure && figure <= max_) ||
           (admits_bounds_ && (figure == min_ || figure == max_));
  }

 private:
  Band(const Digits<4>& min, const Digits<4>& max) : min_(min), max_(max) {}

  Digits<4> min_;
  Digits<4> max_;
  bool admits_bounds_ = false;
};

// In whole years; the new age counts from the birthday. Nothing for a later birth, or no date.
std::optional<Digits<4>> ClientAge(const Date& birth_date, const Date& process_date);

// How far the loan's part is from 100 percent of its base. Nothing if either is not a number.
std::optional<Digits<4>> LoanPercentage(const LoanRecord& loan);

// Each is true also when the campaign does not ask.
bool AdmitsAge(const SmsCampaign& campaign, const ClientRecord& client, const Date& process_date);
bool AdmitsBirthday(const SmsCampaign& campaign, const ClientRecord& client,
                    const Date& process_date);
bool AdmitsClientKind(const SmsCampaign& campaign, const ClientRecord& client);
bool AdmitsClientType(const SmsCampaign& campaign, const ClientRecord& client);
bool AdmitsClientField(const SmsCampaign& campaign, const ClientRecord& client);
bool AdmitsPercentage(const SmsCampaign& campaign, const LoanRecord& loan);

// Whether the campaign is about loans. A product or loan list alone does not make it so.
bool HasLoanCriteria(const SmsCampaign& campaign, bool reads_days_since_loan_date);

}  // namespace stel
