#include "programa/campaigns/criteria.h"

#include <cstdlib>

namespace stel {

std::optional<Digits<4>> ClientAge(const Date& birth_date, const Date& process_date) {
  const std::optional<std::uint64_t> born = YearOf(birth_date).value();
  const std::optional<std::uint64_t> now = YearOf(process_date).value();
  if (!born || !now || birth_date > process_date) return std::nullopt;
  const bool birthday_ahead = MonthAndDayOf(birth_date) > MonthAndDayOf(process_date);
  return Digits<4>(*now - *born - (birthday_ahead ? 1 : 0));
}

std::optional<Digits<4>> LoanPercentage(const LoanRecord& loan) {
  const std::optional<std::int64_t> part = loan.PercentPart.value();
  const std::optional<std::int64_t> base = loan.PercentBase.value();
  if (!part || !base) return std::nullopt;
  // Stored campaigns were set up against a percentage of three digits.
  const std::int64_t percent = std::abs(*part * 100 / (*base == 0 ? 1 : *base)) % 1000;
  return Digits<4>(std::abs(100 - percent));
}

bool AdmitsAge(const SmsCampaign& campaign, const ClientRecord& client, const Date& process_date) {
  const Band band = Band::Age(campaign);
  if (!band.IsOn()) return true;
  const std::optional<Digits<4>> age = ClientAge(client.BirthDate, process_date);
  return age && band.Admits(*age);
}

bool AdmitsBirthday(const SmsCampaign& campaign, const ClientRecord& client,
                    const Date& process_date) {
  return !IsSet(campaign.BirthdayOnly) ||
         MonthAndDayOf(client.BirthDate) == MonthAndDayOf(process_date);
}

bool AdmitsClientKind(const SmsCampaign& campaign, const ClientRecord& client) {
  const std::array flags = {campaign.ClientKindFlag1, campaign.ClientKindFlag2};
  return !AnySet(flags) || IsSet(ItemNumbered(flags, client.ClientKind));
}

bool AdmitsClientType(const SmsCampaign& campaign, const ClientRecord& client) {
  return !AnySet(campaign.ClientTypeFlags) ||
         IsSet(ItemNumbered(campaign.ClientTypeFlags, client.ClientType));
}

bool AdmitsClientField(const SmsCampaign& campaign, const ClientRecord& client) {
  return !IsSet(campaign.ClientFieldTest) || !client.TestField.zero();
}

bool AdmitsPercentage(const SmsCampaign& campaign, const LoanRecord& loan) {
  const Band band = Band::Percent(campaign);
  if (!band.IsOn()) return true;
  const std::optional<Digits<4>> percentage = LoanPercentage(loan);
  return percentage && band.Admits(*percentage);
}

bool HasLoanCriteria(const SmsCampaign& campaign, bool reads_days_since_loan_date) {
  return AnySet(campaign.CategoryFlags) || AnySet(campaign.RatingFlags) ||
         IsSet(campaign.LoanScanA) || IsSet(campaign.LoanScanB) ||
         Band::InstDaysAfter(campaign).IsOn() || Band::InstDaysBefore(campaign).IsOn() ||
         Band::DaysToLoanDate(campaign).IsOn() || Band::Percent(campaign).IsOn() ||
         (reads_days_since_loan_date && Band::DaysSinceLoanDate(campaign).IsOn());
}

}  // namespace stel
