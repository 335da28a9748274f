#include "programa/campaigns/progress_screen.h"

namespace stel {

Verdict ProgressScreen::ShowDialog() {
  if (!visible_) return Verdict::kGoOn;
  if (broken_) return Verdict::kEndJob;
  programs_.Call(kScreenProgram, control_, data_);
  message_unseen_ = false;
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

Verdict ProgressScreen::CountDiscarded(Verdict discard) {
  if (discard == Verdict::kDiscardShownAsSelected) return CountSelected();
  data_.DiscardedCount.Increment();
  return Refresh("1");
}

Verdict ProgressScreen::CountSelected() {
  data_.DiscardedCount.Increment();
  return Refresh("2");
}

Verdict ProgressScreen::CountSent() {
  data_.SentCount.Increment();
  return Refresh("1");
}

void ProgressScreen::EndPass() {
  if (data_.ErrorMark != "0") data_.ResultCode = "099";
}

Verdict ProgressScreen::Refresh(const Text<1>& code) {
  data_.RefreshCode = code;
  return ShowDialog();
}

void ProgressScreen::PutError(const Text<200>& text) {
  data_.MessageLine = text;
  data_.ErrorMark = "1";
  message_unseen_ = true;
}

}  // namespace stel
