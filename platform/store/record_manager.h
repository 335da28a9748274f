#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/store/opening.h"
#include "platform/store/store.h"
#include "programa/services/record_manager.h"

namespace stel {

// Serves the record manager's operations from one store.
//
// Outside a transaction each write is committed by itself. A get waits for no writer, and sees
// what has been committed by then. One process writes at a time.
class RecordManager {
 public:
  // The store of that name in the root. Throws StartError.
  RecordManager(const Beneath& root, const std::string& name, Patience patience = {});
  // The store at that path, whose folder is its root.
  explicit RecordManager(const std::filesystem::path& store_file, Patience patience = {})
      : RecordManager(Beneath(store_file.parent_path()), store_file.filename(), patience) {}
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  Status Execute(const RecordRequest& request);

  // Success, 11 or 12. Paths may be padded with blanks.
  Status Exists(std::string_view path);
  Status Remove(std::string_view path);

  bool HoldsRecords() { return store_.HoldsRecords(); }

  // See Store::Close. The openings go with it.
  std::optional<std::string> Close() {
    openings_.clear();
    return store_.Close();
  }

  // See Store::BeginReading.
  Status BeginReading();
  void EndReading();

  // See Store::PrepareToEnd.
  Status PrepareToEnd() { return store_.PrepareToEnd(); }

  // Whether a transaction is open, and so whether a write waits for its end to be kept.
  bool in_transaction() const { return store_.in_transaction(); }

 private:
  template <typename Call>
  Status Serve(Call call, bool touches_store = true);
  Status Dispatch(const RecordRequest& request);
  Status Open(const RecordRequest& request);
  Status Create(const RecordRequest& request);
  Status ExecuteOnOpening(const RecordRequest& request);

  Store store_;

  // A position block holds nothing but the ticket of its opening. Tickets count on from a random
  // start, so that neither garbage nor a block of an earlier start finds one.
  std::unordered_map<std::uint64_t, Opening> openings_;
  std::uint64_t next_ticket_;
};

}  // namespace stel
