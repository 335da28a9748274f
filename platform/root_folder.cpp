#include "platform/root_folder.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/start_error.h"
#include "programa/common/ascii.h"
#include "programa/common/check.h"
#include "programa/common/folders.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

// The exact name wins, so that the choice between two spellings is never left to chance.
fs::path MatchEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder / name, error))) return folder / name;
  std::optional<fs::path> match;
  for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
    if (EqualIgnoringCase(entry->path().filename().native(), name)) {
      match = std::min(match.value_or(entry->path()), entry->path());
    }
  }
  return match.value_or(folder / name);
}

}  // namespace

RootFolder::RootFolder(const fs::path& root) {
  std::error_code error;
  const auto check = [&] {
    if (error) throw StartError("cannot use \"" + root.string() + "\" as root: " + error.message());
  };
  fs::create_directories(root, error);
  check();
  root_ = fs::canonical(root, error);
  check();
  for (const std::string_view folder : {kExternalFolder.view(), kTempFolder.view()}) {
    const std::string path = 'C' + std::string(folder.substr(0, folder.size() - 1));
    if (const auto place = Locate(Present(DrivePath::Parse(path), "the system's folders parse"))) {
      fs::create_directories(*place, error);
      check();
    }
  }
}

std::optional<fs::path> RootFolder::Locate(const DrivePath& path) const {
  const fs::path drive = MatchEntry(root_, path.components().front());
  fs::path place = root_;
  for (const std::string& component : path.components()) place = MatchEntry(place, component);

  std::error_code error;
  place = fs::weakly_canonical(place, error);
  if (error || !place.native().starts_with(drive.native() + '/')) return std::nullopt;
  return place;
}

}  // namespace stel
