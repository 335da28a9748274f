#pragma once

#include <cstdlib>

namespace stel {

// The seed of the random tests: always the same, unless STEL_SEED gives another.
inline unsigned TestSeed() {
  const char* given = std::getenv("STEL_SEED");
  return given == nullptr ? 1 : static_cast<unsigned>(std::strtoul(given, nullptr, 10));
}

}  // namespace stel
