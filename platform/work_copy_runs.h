// One run of a user's work copies at a time, in all processes of a root. The generators that run
// them record whom they reach in the user's own history, and two runs side by side would both
// find a member not yet recorded, and record the member twice.
#pragma once

#include <chrono>
#include <string>

#include "platform/beneath.h"
#include "programa/common/fields.h"

namespace stel {

class WorkCopyRuns {
 public:
  // The lock of each user is a byte of the store file, far past what SQLite locks or writes. The
  // byte is that of the name in capitals, as the user's work copies are found by it: names that
  // differ only in case share one turn, and any other two names go on side by side.
  WorkCopyRuns(const Beneath& root, std::string store, std::chrono::milliseconds patience)
      : root_(root), store_(std::move(store)), patience_(patience) {}

  // The user's turn, taken for as long as `lock` lives: once the user's other run has ended, if
  // that happens within the patience. Otherwise `lock` is closed and `refusal` says why.
  struct Turn {
    FileDescriptor lock{-1};
    std::string refusal;
  };
  Turn Enter(const Text<8>& user) const;

 private:
  const Beneath& root_;
  std::string store_;
  std::chrono::milliseconds patience_;
};

}  // namespace stel
