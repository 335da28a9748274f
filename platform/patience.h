// Waiting for what another process holds, for no longer than a patience: a process that holds it
// and never lets go, stopped or on a disk that hangs, must not hold the one that waits.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace stel {

enum class Attempt { kDone, kBusy, kFailed };

// Makes the attempt again while it finds the thing busy, with pauses that grow from 0.1 ms to
// 10 ms, until the patience has passed; then it gives kBusy. A failure ends the wait at once, with
// errno as the attempt left it.
template <typename Try>
Attempt WithPatience(std::chrono::milliseconds patience, Try attempt) {
  constexpr auto kLongestPause = std::chrono::microseconds(10000);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (auto pause = std::chrono::microseconds(100);; pause = std::min(pause * 2, kLongestPause)) {
    const Attempt result = attempt();
    if (result != Attempt::kBusy || std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(pause);
  }
}

// A patience as a refusal says it: "30 seconds", "1 second", "250 milliseconds".
inline std::string Said(std::chrono::milliseconds patience) {
  const bool whole = patience.count() % 1000 == 0;
  const auto count = whole ? patience.count() / 1000 : patience.count();
  return std::to_string(count) + (whole ? " second" : " millisecond") + (count == 1 ? "" : "s");
}

}  // namespace stel
