#include "platform/stel_platform.h"

#include <exception>
#include <iostream>
#include <memory>

#include "platform/platform.h"
#include "platform/start_error.h"

namespace {

std::unique_ptr<stel::Platform> platform;

}  // namespace

int stel_platform_start(const char* root) {
  try {
    if (platform != nullptr) throw stel::StartError("the platform is started already");
    platform = std::make_unique<stel::Platform>(root == nullptr ? "" : root);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "stel: " << error.what() << '\n';
    return 1;
  }
}

void stel_platform_stop() { platform.reset(); }
