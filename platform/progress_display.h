#pragma once

#include <chrono>
#include <string>

#include "platform/console.h"
#include "programa/services/screen_records.h"

namespace stel {

// The progress screen. Each campaign gets a line of its final counts when it is over; on a
// terminal a line that changes at most ten times a second shows the campaign in hand. Each error
// text is shown once a run.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(Console& console) : console_(console) {}

  void Show(const ProgressDataBlock& data);

  // The run is over.
  void Finish();

 private:
  std::string Line() const;

  Console& console_;
  ProgressDataBlock last_;
  std::chrono::steady_clock::time_point next_update_;
};

}  // namespace stel
