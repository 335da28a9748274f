#pragma once

#include "programa/services/program_caller.h"

namespace stel {

// Inserts records through their programs, all in one transaction. After the first failure it does
// nothing more, and unless Commit succeeds nothing is kept.
class Loader {
 public:
  explicit Loader(ProgramCaller& programs);
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader();

  void Insert(const ProgramShape& file, Bytes record);

  template <typename Record>
  void Add(const KeyedProgram<Record>& file, Record record) {
    Insert(file, BytesOf(record));
  }

  Status Commit();

  // Of the first failure. SCONR31 has shown it, unless it is a duplicate key.
  Status status() const { return status_; }

 private:
  ProgramCaller& programs_;
  Status status_;
  bool in_transaction_;
};

}  // namespace stel
