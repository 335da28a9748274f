#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "programa/services/program_caller.h"
#include "tests/support/interposer.h"
#include "tests/support/temp_folder.h"

namespace stel {

// The real library on the real platform, in a root of its own, with a caller's common area.
struct Installation {
  Installation() {
    common.CompanyCode = "0001";
    common.UserId = "ANA";
    common.DataDrive = "C";
    common.ErrorFlag = "0";
  }

  // Every record of a file, in the order of key 0.
  std::vector<std::string> Records(const ProgramShape& file) {
    std::vector<std::string> records;
    std::string record(file.record_length, ' ');
    for (Operation get = Operation::kGetFirst;
         programs.Issue(file, get, record, {.mode = kNormalMode}).found();
         get = Operation::kGetNext) {
      records.push_back(record);
    }
    return records;
  }

  TempFolder folder;
  std::filesystem::path root = folder / "root";
  Platform platform{root};
  Interposer outside{platform};
  std::unique_ptr<CommonArea> common_storage = std::make_unique<CommonArea>();
  CommonArea& common = *common_storage;
  ProgramCaller programs{outside, common};
};

inline std::string Padded(std::string_view text, std::size_t length) {
  std::string padded(text);
  padded.resize(length, ' ');
  return padded;
}

}  // namespace stel
