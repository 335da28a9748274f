#include "programa/campaigns/pass.h"

namespace stel {

bool Pass::AdmitsDays(const Band& band, Date from, Date to) const {
  if (!band.IsOn()) return true;
  if (from >= to) return false;
  Digits<4> day_count;
  run.programs.Call(kDaysBetween, run.common, from, to, day_count);
  return band.Admits(day_count);
}

Verdict Pass::NotYetSentTo(std::span<const PhoneNumber> phones) const {
  for (const PhoneNumber& phone : phones) {
    const Verdict verdict = run.history.AlreadySentCheck(campaign, phone);
    if (verdict != Verdict::kGoOn) return verdict;
  }
  return Verdict::kGoOn;
}

Verdict Pass::ScanVerdict(const Answer& answer) const {
  if (answer.failed()) return UnlessFailed(answer);
  if (!answer.found()) run.screen.NoteEndOfFile();
  return Require(answer.found(), Verdict::kEndScan);
}

}  // namespace stel
