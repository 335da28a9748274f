#pragma once

#include "programa/services/local_file.h"
#include "programa/services/program_caller.h"

namespace stel {

// A campaign's external list of member numbers, as a temporary indexed file that goes with its
// owner.
class ClientList {
 public:
  ClientList(ProgramCaller& programs, FileHandler& files)
      : programs_(programs), files_(files), index_(files, FileOrganisation::kIndexed) {}
  ~ClientList() { RemoveTempClientList(); }

  // Copies the named file of the external folder; a blank name means that there is no list. False
  // if the list cannot be had, and the campaign must be skipped.
  [[nodiscard]] bool LoadClientList(const Text<25>& name);

  // Without a list everyone is admitted.
  bool Admits(const Text<8>& member_no) {
    return !index_.is_open() || index_.ReadByKey(member_no.view()) == FileStatus::kOk;
  }

 private:
  void RemoveTempClientList();
  Text<42> TempClientListPath(const Text<4>& extension) const { return Join(stem_, extension); }

  ProgramCaller& programs_;
  FileHandler& files_;
  LocalFile index_;
  Text<38> stem_;
};

}  // namespace stel
