// The standalone platform's own entry points, as a caller in C reaches them. This runs apart from
// the other tests, which hold the platform's code themselves.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "platform/stel_platform.h"
#include "tests/support/temp_folder.h"

namespace stel {
namespace {

// Standard error with a buffer that takes nothing, and told to throw when it fails.
class UnwritableStandardError {
 public:
  UnwritableStandardError() : was_(std::cerr.rdbuf(&refuses_)) { std::cerr.exceptions(kFailed); }
  UnwritableStandardError(const UnwritableStandardError&) = delete;
  UnwritableStandardError& operator=(const UnwritableStandardError&) = delete;
  ~UnwritableStandardError() {
    std::cerr.exceptions(std::ios::goodbit);
    std::cerr.rdbuf(was_);
  }

 private:
  static constexpr std::ios::iostate kFailed = std::ios::badbit;
  std::stringbuf refuses_{std::ios::in};
  std::streambuf* was_;
};

TEST(CarelessHost, APlatformThatCannotSayWhyItDidNotStartStillSaysThatItDidNot) {
  TempFolder folder;
  WriteFile(folder / "file", "not a folder");
  int started = 0;
  {
    const UnwritableStandardError standard_error;
    started = stel_platform_start((folder / "file").c_str());
  }
  EXPECT_NE(started, 0);
}

}  // namespace
}  // namespace stel
