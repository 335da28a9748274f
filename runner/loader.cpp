/*
 * Runs inserts inside one transaction: status_ gates each later step, and in_transaction_ tells
 * the destructor whether an abort is still due.
 */
#include "runner/loader.h"

namespace stel {

// The header must declare status_ before in_transaction_, whose first value is read from it.
Loader::Loader(ProgramCaller& programs)
    : programs_(programs),
      status_(programs.Transaction(Operation::kBegin).status()),
      in_transaction_(status_ == Status::kOk) {}

Loader::~Loader() {
  // If even this fails, the transaction ends with the process.
  if (in_transaction_) static_cast<void>(programs_.Transaction(Operation::kAbort));
}

void Loader::Insert(const ProgramShape& file, Bytes record) {
  if (status_ != Status::kOk) return;
  status_ = programs_.Issue(file, Operation::kInsert, record, {.mode = kNormalMode}).status();
}

Status Loader::Commit() {
  if (status_ != Status::kOk) return status_;
  status_ = programs_.Transaction(Operation::kEnd).status();
  // A failed end leaves this true, so the destructor still aborts.
  in_transaction_ = status_ != Status::kOk;
  return status_;
}

}  // namespace stel
