#include "programa/campaigns/progress_screen.h"

#include <string>

namespace stel {

Verdict ProgressScreen::ShowDialog() {
  if (!visible_) return Verdict::kGoOn;
  if (broken_) return Verdict::kEndJob;
  programs_.Call(kScreenRunTime, control_, data_);
  report_unseen_ = false;
  if (control_.ErrorNumber.value() == 0) return Verdict::kGoOn;

  broken_ = true;
  const auto write = [&](std::string label, const Word& number) {
    programs_.host().WriteConsole(label.append(Digits<5>(number.value()).view()));
  };
  write("DS ERROR NO:   ", control_.ErrorNumber);
  write("Error Details(1) :   ", control_.ErrorDetail1);
  write("Error Details(2) :   ", control_.ErrorDetail2);
  return Verdict::kEndJob;
}

void ProgressScreen::Finish() {
  if (report_unseen_) static_cast<void>(ShowDialog());  // The job is over either way.
  if (visible_) programs_.host().Release(kScreenRunTime);
}

Verdict ProgressScreen::StartPass(const Text<40>& campaign_id) {
  data_.CampaignText = campaign_id;
  data_.ReviewedCount = data_.DiscardedCount = data_.SentCount = {};
  return Refresh("1");
}

Verdict ProgressScreen::ShowClientProgress() {
  data_.LoanText = {};
  data_.ReviewedCount.Increment();
  return Refresh("1");
}

Verdict ProgressScreen::ShowLoanProgress(const LoanRecord& loan) {
  data_.LoanText =
      Join(loan.CodeA, Text<1>("-"), loan.CodeB, Text<1>(" "), loan.RefA, Text<1>("/"), loan.RefB);
  data_.ReviewedCount.Increment();
  return Refresh("1");
}

Verdict ProgressScreen::CountExamined(Verdict discard) {
  data_.DiscardedCount.Increment();
  return Refresh(discard == Verdict::kDiscard1 ? "1" : "2");
}

Verdict ProgressScreen::CountSent() {
  data_.SentCount.Increment();
  return Refresh("1");
}

void ProgressScreen::EndPass() {
  if (data_.ErrorMark != "0") data_.ResultCode = "099";
}

Verdict ProgressScreen::ReportError(std::string_view text) {
  const Verdict verdict = FirstObjection([&] { return Mark(text); }, [&] { return Refresh("1"); });
  data_.ResultCode = "099";
  return verdict;
}

Verdict ProgressScreen::UnlessFailed(const Answer& answer) {
  if (!answer.failed()) return Verdict::kGoOn;
  const Verdict verdict = Mark(Explain(answer).view());
  return verdict == Verdict::kGoOn ? Verdict::kEndScan : verdict;
}

Verdict ProgressScreen::Refresh(const Text<1>& code) {
  data_.RefreshCode = code;
  return ShowDialog();
}

Verdict ProgressScreen::Mark(std::string_view text) {
  // There is one message line, and no report may push another off it unseen.
  const Verdict verdict = report_unseen_ ? ShowDialog() : Verdict::kGoOn;
  data_.MessageLine = Text<200>(text);
  data_.ErrorMark = "1";
  report_unseen_ = true;
  return verdict;
}

Text<200> ProgressScreen::Explain(const Answer& failure) const {
  // A status that its program takes for an answer leaves no text, or an older failure's.
  const Text<200>& left = programs_.common().MessageText;
  if (!IsAnswer(failure.status()) && !left.blank()) return left;
  return Text<200>(ToUpper(failure.program()) + ": unexpected status " +
                   std::to_string(static_cast<int>(failure.status())));
}

}  // namespace stel
