#include "platform/stel_platform.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"
#include "platform/start_error.h"

namespace {

std::unique_ptr<stel::Platform> platform;

// The caller may be written in C, so nothing may be thrown at it: a standard error that throws
// loses the line, and the caller still hears that the start failed.
void SayWhy(std::string_view why) noexcept {
  try {
    std::cerr << "stel: " << why << '\n';
  } catch (...) {
    return;
  }
}

// So a stop cannot throw at its caller either; a destructor that threw would end the process.
static_assert(std::is_nothrow_destructible_v<stel::Platform>);

}  // namespace

int stel_platform_start(const char* root) {
  try {
    if (platform != nullptr) throw stel::StartError("the platform is started already");
    platform = std::make_unique<stel::Platform>(root == nullptr ? "" : root);
    return 0;
  } catch (const std::exception& error) {
    SayWhy(error.what());
  } catch (...) {
    SayWhy("the platform cannot start");
  }
  return 1;
}

void stel_platform_stop() { platform.reset(); }
