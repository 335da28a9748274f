#pragma once

#include <filesystem>

#include "platform/activity_file.h"
#include "platform/console.h"
#include "platform/local_files.h"
#include "platform/odbc_client.h"
#include "platform/program_table.h"
#include "platform/progress_display.h"
#include "platform/root_folder.h"
#include "platform/standalone_host.h"
#include "platform/store/record_manager.h"
#include "platform/work_copy_runs.h"
#include "programa/services/services.h"

namespace stel {

// Everything that the core system would supply, served from one root folder. It is attached to the
// library for as long as it lives, so there can be only one at a time.
class Platform {
 public:
  // Throws StartError.
  explicit Platform(const std::filesystem::path& root, Patience patience = {});
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  ~Platform();

  const RootFolder& root() const { return root_; }
  Console& console() { return console_; }
  RecordManager& records() { return records_; }
  LocalFiles& files() { return files_; }
  OdbcClient& sql() { return sql_; }
  StandaloneHost& host() { return host_; }
  const ActivityFile& activity() const { return activity_; }

 private:
  void AddLibraryPrograms();
  // The generator that runs a user's work copies runs only in that user's turn.
  Program InTurnOfItsUser(std::string_view name, Program program);
  void AddScreenRunTime();

  // An SQL commit delivers what the store's open transaction records, in another database. So
  // before it, that transaction writes all but its commit record, and its log reaches the activity
  // file: a failure then keeps both from committing, and little is left to fail between the two.
  std::optional<std::string> ReadyToCommitSql();

  RootFolder root_;
  Console console_;
  RecordManager records_;
  WorkCopyRuns work_copy_runs_;
  LocalFiles files_{root_, console_};
  OdbcClient sql_{[this] { return ReadyToCommitSql(); }};
  ActivityFile activity_;
  ProgressDisplay display_{console_};
  ProgramTable programs_;
  StandaloneHost host_{programs_, console_};
  Services services_{host_, files_, sql_};
};

}  // namespace stel
