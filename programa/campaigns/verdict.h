#pragma once

namespace stel {

// What a step says about the loan, client or account in hand.
enum class [[nodiscard]] Verdict{
    kGoOn,
    kDiscard,  // Turn it away, and count it on the screen as every other showing.
    // Turn it away, and count it on the screen as the end of a selected one's examination.
    kDiscardShownAsSelected,
    kEndScan,  // Of the scan in hand: a pass over loans, clients or accounts, or the campaign loop.
    kEndJob,
};

constexpr bool IsDiscard(Verdict verdict) {
  return verdict == Verdict::kDiscard || verdict == Verdict::kDiscardShownAsSelected;
}

constexpr Verdict Require(bool condition, Verdict otherwise) {
  return condition ? Verdict::kGoOn : otherwise;
}

// What is left of a verdict when its scan is over: only the end of the job reaches further.
constexpr Verdict AfterScan(Verdict verdict) {
  return Require(verdict != Verdict::kEndJob, verdict);
}

// Runs the steps in order, up to the first that does not say to go on.
template <typename... Steps>
Verdict FirstObjection(Steps... steps) {
  Verdict verdict = Verdict::kGoOn;
  static_cast<void>((((verdict = steps()) == Verdict::kGoOn) && ...));
  return verdict;
}

}  // namespace stel
