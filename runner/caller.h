#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "programa/services/program_caller.h"

namespace stel {

inline constexpr std::string_view kDefaultUser = "OPERADOR";

// The outermost caller: a platform on one root, and the common area of one user on drive C.
class Caller {
 public:
  // Throws StartError.
  explicit Caller(const std::filesystem::path& root, std::string_view user = kDefaultUser)
      : platform_(root) {
    common().UserId = Text<8>(user);
    common().DataDrive = "C";
    common().ErrorFlag = "0";
    common().LockRetryLimit = "0030";
    common().ProcessDate = common().CurrentDate = platform_.host().Now().date;
  }

  Platform& platform() { return platform_; }
  CommonArea& common() { return *common_; }
  ProgramCaller& programs() { return programs_; }

 private:
  Platform platform_;
  std::unique_ptr<CommonArea> common_ = std::make_unique<CommonArea>();
  ProgramCaller programs_{platform_.host(), *common_};
};

}  // namespace stel
