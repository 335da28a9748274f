/*
 * Finds programs by name in a table and runs them, tells the local time, and ends the process on
 * request. A call must match both the name and the number of parameters; a mismatch stops the run,
 * so the caller gets no error code to handle.
 */
#include "platform/standalone_host.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace stel {

int StandaloneHost::CallFor(Host& outer, std::string_view program, Arguments arguments) {
  const Program* found = programs_.Find(program);
  if (found == nullptr || found->parameter_count != arguments.size()) {
    console_.WriteError("There is no program " + std::string(program) + " with " +
                        std::to_string(arguments.size()) + " parameters.");
    StopRun(EXIT_FAILURE);
  }
  // Counted before the call, so a program that asks for its own count finds this call in it.
  ++found->calls;
  return found->call(outer, arguments);
}

void StandaloneHost::Release(std::string_view program) {
  const Program* found = programs_.Find(program);
  if (found != nullptr && found->release) found->release();
}

Timestamp StandaloneHost::Now() {
  using Hundredths = std::chrono::duration<std::int64_t, std::centi>;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t hundredths = std::chrono::floor<Hundredths>(since_epoch).count();
  if (hundredths != hundredths_) {
    hundredths_ = hundredths;
    const std::time_t seconds = hundredths / 100;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // 5 March 2024 gives 20240305: tm_year counts from 1900 and tm_mon from 0.
    const int date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    const int time = local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
    now_ = {Date(date), Join(Digits<6>(time), Digits<2>(hundredths))};
  }
  return now_;
}

std::uint8_t StandaloneHost::UpperCase(Bytes text) {
  for (char& c : text) c = ToUpper(c);
  return 0;
}

// std::exit destroys static objects, but not the locals of calls still running.
void StandaloneHost::StopRun(int return_code) { std::exit(return_code); }

}  // namespace stel
