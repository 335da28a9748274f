#include "programa/campaigns/run_failures.h"

#include <string>

namespace stel {

Verdict RunFailures::ReportError(std::string_view text) {
  const Verdict verdict =
      FirstObjection([&] { return Mark(text); }, [&] { return screen_.Show(); });
  screen_.NoteFailure();
  return verdict;
}

Verdict RunFailures::UnlessFailed(const Answer& answer) {
  if (!answer.failed()) return Verdict::kGoOn;
  const Verdict verdict = Mark(Explain(answer).view());
  return verdict == Verdict::kGoOn ? Verdict::kEndScan : verdict;
}

void RunFailures::Finish() {
  if (screen_.has_unseen_message()) static_cast<void>(screen_.ShowDialog());  // Nothing follows.
}

Verdict RunFailures::Mark(std::string_view text) {
  // There is one message line, and no report may push another off it unseen.
  const Verdict verdict = screen_.has_unseen_message() ? screen_.ShowDialog() : Verdict::kGoOn;
  screen_.PutError(Text<200>(text));
  return verdict;
}

Text<200> RunFailures::Explain(const Answer& failure) const {
  // A status that its program takes for an answer leaves no text, or an older failure's.
  const Text<200>& left = programs_.common().MessageText;
  if (!IsAnswer(failure.status()) && !left.blank()) return left;
  return Text<200>(ToUpper(failure.program()) + ": unexpected status " +
                   std::to_string(static_cast<int>(failure.status())));
}

}  // namespace stel
