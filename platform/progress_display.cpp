#include "platform/progress_display.h"

namespace stel {
namespace {

constexpr std::chrono::milliseconds kUpdateInterval(100);

// Only the showings of a pass have a campaign; but its id may be blank, so the counts tell too.
bool IsOfAPass(const ProgressDataBlock& data) {
  return !data.CampaignText.blank() || !data.ReviewedCount.zero();
}

}  // namespace

void ProgressDisplay::Show(const ProgressDataBlock& data) {
  console_.StartRun();
  // Each campaign ends with a line of its final counts; on a terminal it takes the place of the
  // line that changed, which from then on shows the campaign in hand.
  if (data.CampaignText != last_.CampaignText && IsOfAPass(last_)) console_.WriteLine(Line());
  last_ = data;
  if (data.ErrorMark != "0") console_.WriteError(data.MessageLine.trimmed());

  if (!console_.is_terminal() || !IsOfAPass(data)) return;
  const auto now = std::chrono::steady_clock::now();
  if (now >= next_update_) {
    console_.WriteTransientLine(Line());
    next_update_ = now + kUpdateInterval;
  }
}

void ProgressDisplay::Finish() {
  if (IsOfAPass(last_)) console_.WriteLine(Line());
  last_ = {};
  console_.EndRun();
}

std::string ProgressDisplay::Line() const {
  const auto count = [](const Digits<10>& digits) {
    return std::to_string(digits.value().value_or(0));
  };
  return std::string(last_.CampaignText.trimmed()) + ": reviewed " + count(last_.ReviewedCount) +
         ", sent " + count(last_.SentCount);
}

}  // namespace stel
