// The rules that are functions of their arguments alone.

#include <gtest/gtest.h>

#include "programa/campaigns/calendar.h"
#include "programa/campaigns/criteria.h"
#include "programa/campaigns/loan_composer.h"
#include "programa/campaigns/message_template.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

// Named verdicts let the calendar tables below be read row by row: true where the campaign may go
// out on the day, false where it is held back.
constexpr bool kRuns = true;
constexpr bool kRests = false;

TEST(Calendar, ADayCountsOnlyWithACommaAfterIt) {
  // Leading zeros and blanks inside a number don't matter, so "1 5," counts as 15, but "115," does
  // not. "1234567,5," is expected to match as well although 15 is no item of it, so the rule is
  // not a plain split at the commas. The last two rows differ by one blank: the comma is the 60th
  // character in the first and the 61st in the second, where it is no longer seen.
  const std::pair<std::string, bool> kOnThe15th[] = {{"1,15,", kRuns},
                                                     {"1, 015,", kRuns},
                                                     {"1 5,", kRuns},
                                                     {"1234567,5,", kRuns},
                                                     {"1,15", kRests},
                                                     {"115,", kRests},
                                                     {",,", kRests},
                                                     {std::string(57, ' ') + "15,", kRuns},
                                                     {std::string(58, ' ') + "15,", kRests}};
  for (const auto& [slot, runs] : kOnThe15th) {
    EXPECT_EQ(MatchMonthDayList(MonthSlot(slot), "15"), runs) << slot;
  }
}

// Index 6 of WeekdayFlags is Sunday and index 2 of MonthDays is March. One filled weekday flag
// takes the decision away from the months: with "N" for Sunday the campaign rests even though
// March lists the 15th. The calendar's third argument is true throughout, yet it stops a campaign
// only when UseRunDateLimit is filled, and "N" fills it too.
TEST(Calendar, DecidesForSunday15March) {
  const struct {
    const char* what;
    void (*change)(SmsCampaign&);
    bool runs;
  } kCases[] = {
      {"no calendar", [](SmsCampaign&) {}, kRuns},
      {"disabled by any flag", [](SmsCampaign& c) { c.Disabled = "N"; }, kRests},
      {"suspended", [](SmsCampaign& c) { c.Suspended = "S"; }, kRests},
      {"but only by a capital S", [](SmsCampaign& c) { c.Suspended = "s"; }, kRuns},
      {"past the date limit", [](SmsCampaign& c) { c.UseRunDateLimit = "N"; }, kRests},
      {"another weekday", [](SmsCampaign& c) { c.WeekdayFlags[0] = "S"; }, kRests},
      {"weekdays outrank months",
       [](SmsCampaign& c) { c.WeekdayFlags[6] = "S", c.MonthDays[2] = "1,"; }, kRuns},
      {"even when they say no",
       [](SmsCampaign& c) { c.WeekdayFlags[6] = "N", c.MonthDays[2] = "15,"; }, kRests},
      {"another month", [](SmsCampaign& c) { c.MonthDays[3] = "15,"; }, kRests},
      {"this day", [](SmsCampaign& c) { c.MonthDays[2] = "15,"; }, kRuns},
      {"every day", [](SmsCampaign& c) { c.MonthDays[2] = "TODOS LOS DIAS 1,"; }, kRuns},
      {"but only from the start", [](SmsCampaign& c) { c.MonthDays[2] = " TODOS LOS DIAS"; },
       kRests},
  };
  for (const auto& test : kCases) {
    SmsCampaign campaign;
    test.change(campaign);
    EXPECT_EQ(CampaignCalendar(campaign, {"20260315", "7", true}), test.runs) << test.what;
  }
}

// Blanks sort before digits, so a blank minimum lets "0020" in, while a blank maximum shuts it
// out. The two bands part ways at a maximum of "0000": with a minimum of "0020" the percentage
// band still admits 20, the age band does not.
TEST(Criteria, BandsAreInclusiveAndCompareAsCharacters) {
  const struct {
    Digits<4> min, max;
    bool as_age, as_percentage;
  } kForTwenty[] = {{"0020", "0020", true, true},   {"0021", "0030", false, false},
                    {"0000", "0019", false, false}, {"0020", "0000", false, true},
                    {"    ", "0020", true, true},   {"0001", "    ", false, false}};
  for (const auto& test : kForTwenty) {
    SmsCampaign campaign;
    campaign.AgeMin = campaign.PercentMin = test.min;
    campaign.AgeMax = campaign.PercentMax = test.max;
    EXPECT_EQ(Band::Age(campaign).Admits("0020"), test.as_age) << test.min.view();
    EXPECT_EQ(Band::Percent(campaign).Admits("0020"), test.as_percentage) << test.min.view();
  }
}

// On 15 March 2026 someone born on 15 March 1990 is 36, and someone born a day later is still 35.
// A zero date counts from year 0 and gives 2026, whereas a birth tomorrow or a blank date gives no
// age at all.
TEST(Criteria, AgeCountsFromTheBirthday) {
  const std::pair<Date, std::optional<Digits<4>>> kCases[] = {
      {"19900315", "0036"}, {"19900316", "0035"},       {"20260315", "0000"},
      {"00000000", "2026"}, {"20260316", std::nullopt}, {"        ", std::nullopt}};
  for (const auto& [born, age] : kCases) EXPECT_EQ(ClientAge(born, "20260315"), age) << born.view();
}

// 50 of 200 is 25 percent, which lies 75 from 100; -50 gives 75 as well, so the sign is dropped
// before the distance is taken. 1234 of 100 lies 1134 away, but just three digits survive: 134. A
// base of zero gives 3 the same 200 that a base of 1 would.
TEST(Criteria, ThePercentageIsTheDistanceFrom100) {
  const std::tuple<Amount, Amount, std::optional<Digits<4>>> kCases[] = {
      {Amount(50), Amount(200), "0075"},
      {Amount(-50), Amount(200), "0075"},
      {Amount(1234), Amount(100), "0134"},
      {Amount(3), Amount(0), "0200"},
      {Amount(999999999999999), Amount(999999999999999), "0000"},
      {Amount::NotANumber(), Amount(1), std::nullopt}};
  for (const auto& [part, base, percentage] : kCases) {
    LoanRecord loan;
    loan.PercentPart = part;
    loan.PercentBase = base;
    EXPECT_EQ(LoanPercentage(loan), percentage);
  }
}

TEST(Template, AmountsAreEditedInFull) {
  // The edited text is 13 characters wide and grows when the number needs more, as 100,000,000.00
  // does with 14. Zero is all blanks, and a minus sign is lost: -800 becomes 8.00.
  const std::pair<std::int64_t, std::string> kCases[] = {{0, "             "},
                                                         {5, "          .05"},
                                                         {-800, "         8.00"},
                                                         {123450, "     1,234.50"},
                                                         {1234567890, "12,345,678.90"},
                                                         {10000000000, "100,000,000.00"},
                                                         {999999999999999, "9,999,999,999,999.99"}};
  for (const auto& [hundredths, edited] : kCases) EXPECT_EQ(EditedAmount(hundredths), edited);
}

TEST(Template, ExpandsPlaceholdersAndCopiesTheRest) {
  const PlaceholderValues values{.branch_name = "CENTRO",
                                 .branch_phone = "5550101",
                                 .name = "  JUAN C13",
                                 .surname = "PEREZ   GOMEZ",
                                 .loan_date = "19800102",
                                 .totals = {123450, -50},
                                 .listed_name = "12345678901234567890123456789 X",
                                 .code_value = ""};
  const std::string dots(139, '.');
  // Runs of blanks inside a value shrink to one, but those of the template stay. The C13 inside
  // the name is copied, so values are not expanded again. V13 adds the signed totals, 123450 - 50
  // = 123400, though I13 shows .50 without its sign. S30 takes 30 of the 31 characters of the
  // listed name. A placeholder that starts at the 140th character is still expanded and ends the
  // text; one that starts at the 141st is dropped.
  const std::pair<std::string, std::string> kCases[] = {
      {"Sr.N40  A40", "Sr. JUAN C13  PEREZ GOMEZ"},
      {"O15T10/L10", "CENTRO5550101/02/01/1980"},
      {"C13,I13,V13", " 1,234.50, .50, 1,234.00"},
      {"S30.E10.", "12345678901234567890123456789 .."},
      {"N41 n40 N4 AA40", "N41 n40 N4 APEREZ GOMEZ"},
      {dots + "O15 and more", dots + "CENTRO"},
      {dots + ".O15", dots + "."}};
  for (const auto& [source, text] : kCases) {
    EXPECT_EQ(ExpandTemplate(MessageTemplate(source), values).value().trimmed(), text);
  }

  // 47 placeholders of 30 characters ask for 1410, far more than the text holds. The copies are
  // cut at its width, inside a copy, so the last places hold digits and not blanks.
  std::string crowded;
  while (crowded.size() < 140) crowded += "S30";
  EXPECT_EQ(ExpandTemplate(MessageTemplate(crowded), values).value().Tail<3>(), "890");
}

TEST(Template, AnUnknownAmountStopsOnlyATextThatShowsIt) {
  PlaceholderValues values;
  values.totals.OverdueTotalI = std::nullopt;
  // A total left at its default and an empty date both expand to nothing, so just the brackets
  // remain. V13 fails below because it needs the unknown total for its sum.
  EXPECT_EQ(ExpandTemplate("[C13L10]", values), ComposedText("[]"));
  EXPECT_EQ(ExpandTemplate("I13", values), std::nullopt);
  EXPECT_EQ(ExpandTemplate("V13", values), std::nullopt);
}

TEST(InstallmentTotals, SumUpToTheFirstOpenRowThatIsNotOverdue) {
  std::vector<InstallmentRow> rows;
  for (const Date& date :
       {Date("20260101"), Date("20270101"), Date("20260314"), Date("20260315"), Date("20260101")}) {
    rows.push_back(Installment({}, 0, date, 1000, 100));
  }
  rows[0].State = "1";
  rows[0].Paid1 = Amount(300);
  rows[1].State = "2";
  rows[1].Amount1 = Amount::NotANumber();
  rows[2].Paid2 = Amount(250);
  // Row 0 owes 1000 - 300 = 700 and row 2 owes 1000, together 1700. The second amounts give 100 +
  // (100 - 250) = -50, so an overpayment is carried as a negative. Row 1 has state "2" and is
  // passed over, bad amount and later date included. Row 3 falls due today, which ends the sum
  // before the overdue row 4.
  OverdueTotals totals = InstallmentTotals(rows, "20260315");
  EXPECT_EQ(totals.OverdueTotalC, 1700);
  EXPECT_EQ(totals.OverdueTotalI, -50);

  // A bad amount in a row that counts makes its own total unknown and leaves the other one as it
  // was.
  rows[0].Paid2 = Amount::NotANumber();
  totals = InstallmentTotals(rows, "20260315");
  EXPECT_EQ(totals.OverdueTotalC, 1700);
  EXPECT_EQ(totals.OverdueTotalI, std::nullopt);
}

}  // namespace
}  // namespace stel
