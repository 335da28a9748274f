#include "programa/campaigns/client_list.h"

#include "programa/common/folders.h"
#include "programa/services/system_records.h"

namespace stel {
namespace {

bool StaysInFolder(std::string_view name) {
  for (std::size_t start = 0; start <= name.size();) {
    const std::string_view component =
        name.substr(start, name.find_first_of(R"(\/)", start) - start);
    if (Trim(component) == "..") return false;
    start += component.size() + 1;
  }
  return name.find(':') == std::string_view::npos;
}

}  // namespace

bool ClientList::LoadClientList(const Text<25>& name) {
  if (name.blank()) return true;
  const Text<1>& drive = programs_.common().DataDrive;
  LocalFile source(files_, FileOrganisation::kLines);
  if (!StaysInFolder(name.view()) ||
      source.Open(Join(drive, kExternalFolder, name).view(), FileMode::kInput) != FileStatus::kOk) {
    return false;
  }

  const Timestamp now = programs_.host().Now();
  stem_ = Join(drive, kTempFolder, now.date, now.time);
  const auto open_index = [&](FileMode mode) {
    return index_.Open(TempClientListPath(".dat").view(), mode) == FileStatus::kOk;
  };
  if (!open_index(FileMode::kOutput) || !open_index(FileMode::kInputOutput)) return false;

  for (Text<8> line; source.ReadNext(BytesOf(line)) == FileStatus::kOk;) {
    // A member listed twice may be refused the second time, and is on the list all the same.
    if (const auto member_no = NumberIn(line)) static_cast<void>(index_.Write(member_no->view()));
  }
  source.CloseUnchecked();
  return open_index(FileMode::kInput);
}

void ClientList::RemoveTempClientList() {
  index_.CloseUnchecked();
  // A file handler may keep the index apart from the data. A blank path removes nothing.
  for (const Text<4>& extension : {Text<4>(".dat"), Text<4>(".idx")}) {
    Text<42> path = stem_.blank() ? Text<42>() : TempClientListPath(extension);
    // Not looked at: a part that was never made is as good as removed.
    programs_.Call(kRemoveTempFile, BytesOf(path), ServiceResult());
  }
}

}  // namespace stel
