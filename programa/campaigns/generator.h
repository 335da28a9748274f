#pragma once

#include "programa/campaigns/generator_profiles.h"
#include "programa/campaigns/run.h"
#include "programa/services/services.h"

namespace stel {

// The engine of all three generators. One call is one run for the company of the common area. A run
// keeps no data for the next, and leaves nothing open but the files of the programs that it calls.
class Generator {
 public:
  explicit Generator(const GeneratorProfile& profile) : profile_(profile) {}

  // Gives the return code of the last program called.
  int SmsMainLine(const Services& services, CommonArea& common, const TargetPhones& target_phones);

  void Release() { has_run_ = false; }

 private:
  const GeneratorProfile& profile_;
  bool has_run_ = false;
};

}  // namespace stel
