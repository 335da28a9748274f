#include "platform/siblings/sibling_routines.h"

#include <algorithm>
#include <chrono>

#include "platform/siblings/sibling_files.h"
#include "programa/services/program_caller.h"
#include "programa/services/record_manager.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

// The first step of the calculation reads the plan from a file.
int FillInstallmentTable(Host& host, CommonArea& common, Digits<2>& /*control*/,
                         ClientRecord& /*client*/, CreditProductRecord& /*product*/,
                         LoanRecord& loan, InstallmentTable& table) {
  const LoanIdentity identity = loan.Identity();
  ProgramCaller programs(host, common);

  InstallmentRow row;
  std::ranges::fill(BytesOf(row), '\0');
  row.Loan = identity;
  std::size_t filled = 0;
  Answer answer = programs.GetFrom(kInstallmentPlans, row);
  for (; answer.found() && row.Loan == identity && filled < table.Rows.size();
       answer = programs.GetNext(kInstallmentPlans, row)) {
    table.Rows[filled++] = row;
  }

  // The table still holds the last loan's rows.
  InstallmentRow closed;
  closed.State = "2";
  for (; filled < RowsInUse(loan, table); ++filled) table.Rows[filled] = closed;

  // This routine has no status, and part of a plan would put a wrong debt into a message. An
  // overdue row without amounts keeps such a message from being sent.
  if (answer.failed()) {
    InstallmentRow& first = table.Rows[0] = {};
    first.Amount1 = first.Amount2 = Amount::NotANumber();
  }
  return 0;
}

// The rating is read from a file.
int RateLoan(Host& host, CommonArea& common, LoanRecord& loan, Text<15>& rating,
             Unused<30>& /*unread*/, Unused<4>& /*unread*/, Unused<4>& /*unread*/) {
  LoanRatingRow row{loan.Identity(), {}};
  ProgramCaller programs(host, common);
  // Blanks would equal every rating name that is not in use, so a failed read must not give them.
  const bool failed = programs.GetEqual(kLoanRatings, row).failed();
  rating = failed ? Text<15>::Filled('?') : row.Rating;
  return 0;
}

int Weekday(Host& /*host*/, CommonArea& /*common*/, Date& date, Digits<1>& weekday) {
  const auto day = CalendarDay(date);
  weekday = Digits<1>(day ? std::chrono::weekday(*day).iso_encoding() : 0);
  return 0;
}

int CountDays(Host& /*host*/, CommonArea& /*common*/, Date& from, Date& to, Digits<4>& days) {
  constexpr std::chrono::days kMost(9999);
  const auto first = CalendarDay(from);
  const auto second = CalendarDay(to);
  days =
      Digits<4>(first && second ? std::min(std::chrono::abs(*second - *first), kMost).count() : 0);
  return 0;
}

// The record manager's own transaction. The key number and mode play no part.
int Transact(Host& host, CommonArea& common, OperationCode& operation_code, ReturnStatus& result,
             KeyNumber& /*key_number*/, OpenMode& /*open_mode*/) {
  const Operation operation = OperationOf(operation_code);
  PositionBlock no_file;
  Word no_length;
  const Status status = CallRecordManager(host, common, {operation, no_file, {}, no_length, {}, 0});
  result = CodeOf(status);
  if (status != Status::kOk) {
    ReportStatus(host, common, ProgramName(kTransaction.name()), operation, status);
  }
  return 0;
}

}  // namespace

void AddSiblingRoutines(ProgramTable& programs) {
  programs.Add(kInstallmentCalculation, FillInstallmentTable);
  programs.Add(kInstallmentCompletion, kDoNothing);
  programs.Add(kLoanRating, RateLoan);
  programs.Add(kWeekday, Weekday);
  programs.Add(kDaysBetween, CountDays);
  programs.Add(kTransaction, Transact);
}

}  // namespace stel
