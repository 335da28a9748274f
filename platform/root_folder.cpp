/*
 * Makes the root folder and, as a separate later step, two system folders on its drive C, and
 * turns a failure of either step into a StartError.
 */
#include "platform/root_folder.h"

#include <system_error>

#include "platform/start_error.h"
#include "programa/common/check.h"
#include "programa/common/folders.h"

namespace stel {
namespace {

// Hands back its argument so that it can run inside the initializer of beneath_, which puts the
// folder in place before Beneath is built on it. A folder that exists already is no error.
const std::filesystem::path& Made(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error) throw StartError("cannot use \"" + root.string() + "\" as root: " + error.message());
  return root;
}

}  // namespace

RootFolder::RootFolder(const std::filesystem::path& root) : beneath_(Made(root)) {}

void RootFolder::MakeSystemFolders() const {
  for (const std::string_view folder : {kExternalFolder.view(), kTempFolder.view()}) {
    // A path names a file, so a file in the folder stands for it.
    const std::string path = 'C' + std::string(folder) + 'x';
    const DrivePath parsed = Present(DrivePath::Parse(path), "the system's folders parse");
    const std::vector<std::string>& names = parsed.components();
    // Less the last component, the made-up x, so that only folders are made.
    const Opened made =
        beneath_.MakeFolders({names.data(), names.size() - 1}, Beneath::Spelling::kAnyCase);
    if (!made.ok()) throw StartError("cannot use the root: " + made.Why());
  }
}

}  // namespace stel
