#pragma once

#include <stdexcept>

namespace stel {

// Why the platform cannot start, as one line for the user. Only constructors throw it.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace stel
