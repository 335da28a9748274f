#include "platform/siblings/sibling_routines.h"

#include <algorithm>
#include <chrono>

#include "platform/siblings/sibling_files.h"
#include "programa/services/program_caller.h"
#include "programa/services/record_manager.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

// OCRER596: common area, control code, client, product, loan, table.
int FillInstallmentTable(Host& host, Arguments arguments) {
  const auto& loan = RecordAt<LoanRecord>(arguments[4]);
  auto& table = RecordAt<InstallmentTable>(arguments[5]);
  const LoanIdentity identity = loan.Identity();
  ProgramCaller programs(host, RecordAt<CommonArea>(arguments[0]));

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

// ocrer827: common area, loan, rating, and three areas that nobody reads.
int RateLoan(Host& host, Arguments arguments) {
  LoanRatingRow row{RecordAt<LoanRecord>(arguments[1]).Identity(), {}};
  ProgramCaller programs(host, RecordAt<CommonArea>(arguments[0]));
  // Blanks would equal every rating name that is not in use, so a failed read must not give them.
  const bool failed = programs.GetEqual(kLoanRatings, row).failed();
  RecordAt<Text<15>>(arguments[2]) = failed ? Text<15>::Filled('?') : row.Rating;
  return 0;
}

// sconr72: common area, date, weekday from 1 for Monday.
int Weekday(Host& /*host*/, Arguments arguments) {
  const auto day = CalendarDay(RecordAt<Date>(arguments[1]));
  RecordAt<Digits<1>>(arguments[2]) =
      Digits<1>(day ? std::chrono::weekday(*day).iso_encoding() : 0);
  return 0;
}

// sconr30: common area, two dates, the days between them.
int CountDays(Host& /*host*/, Arguments arguments) {
  constexpr std::chrono::days kMost(9999);
  const auto first = CalendarDay(RecordAt<Date>(arguments[1]));
  const auto second = CalendarDay(RecordAt<Date>(arguments[2]));
  RecordAt<Digits<4>>(arguments[3]) =
      Digits<4>(first && second ? std::min(std::chrono::abs(*second - *first), kMost).count() : 0);
  return 0;
}

// TRANSAC: common area, operation, status, and two fields that play no part.
int Transact(Host& host, Arguments arguments) {
  auto& common = RecordAt<CommonArea>(arguments[0]);
  const Operation operation = OperationOf(RecordAt<OperationCode>(arguments[1]));
  PositionBlock no_file;
  Word no_length;
  const Status status = CallRecordManager(host, common, {operation, no_file, {}, no_length, {}, 0});
  RecordAt<ReturnStatus>(arguments[2]) = CodeOf(status);
  if (status != Status::kOk) ReportStatus(host, common, "TRANSAC", operation, status);
  return 0;
}

}  // namespace

void AddSiblingRoutines(ProgramTable& programs) {
  programs.Add("OCRER596", {6, FillInstallmentTable});
  programs.Add("OCRER597", {6, DoNothing});
  programs.Add("ocrer827", {6, RateLoan});
  programs.Add("sconr72", {3, Weekday});
  programs.Add("sconr30", {4, CountDays});
  programs.Add("TRANSAC", {5, Transact});
}

}  // namespace stel
