/*
 * Fills one table with the library's programs and the platform's own, then attaches the services,
 * whose host works from that table. The handlers for the screen and for the two loan runs capture
 * this object, so they are valid only while it lives. Before an SQL commit the SQL client calls
 * back here, to get the store's transaction and the activity log ready.
 */
#include "platform/platform.h"

#include <string>

#include "platform/error_report.h"
#include "platform/siblings/sibling_files.h"
#include "platform/siblings/sibling_routines.h"
#include "platform/system_services.h"
#include "programa/services/library_programs.h"

namespace stel {

Platform::Platform(const std::filesystem::path& root, Patience patience)
    : root_(root),
      records_(root_.beneath(), RootFolder::kStore, patience),
      work_copy_runs_(root_.beneath(), RootFolder::kStore, patience.for_the_store),
      activity_(root_.beneath(), RootFolder::kActivityLog, console_, patience.for_the_store) {
  // Only once the store has opened: a root whose store is refused is left as it was.
  root_.MakeSystemFolders();
  AddLibraryPrograms();
  AddErrorReport(programs_, console_);
  AddSystemServices(programs_, records_, files_, activity_);
  AddSiblingFiles(programs_);
  AddSiblingRoutines(programs_);
  AddScreenRunTime();
  // Attached last, when the table is filled, so the library is not handed services whose programs
  // are still missing.
  stel_attach(&services_);
}

// The body runs before the members are destroyed, so the library lets go of the services while
// they still exist.
Platform::~Platform() { stel_attach(nullptr); }

void Platform::AddLibraryPrograms() {
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    Program served{program->parameter_count,
                   [call = program->call](Host&, Arguments arguments) { return call(arguments); },
                   [name = std::string(program->name)] { stel_release(name.c_str()); }};
    if (program->name == kLoanRun.name() || program->name == kLoanAndSavingsRun.name())
      served = InTurnOfItsUser(program->name, std::move(served));
    programs_.Add(program->name, std::move(served));
  }
}

// Only the call is replaced; the parameter count and the release go through unchanged.
Program Platform::InTurnOfItsUser(std::string_view name, Program program) {
  program.call = [this, name = std::string(name), call = std::move(program.call)](
                     Host& host, Arguments arguments) {
    // A common area that is too short is the library's to refuse.
    if (arguments.empty() || arguments[0].size() < sizeof(CommonArea)) return call(host, arguments);
    // The turn is a local that lasts until the call has returned, so its lock covers the whole run
    // and not just the start.
    const WorkCopyRuns::Turn turn =
        work_copy_runs_.Enter(RecordAt<CommonArea>(arguments[0]).UserId);
    if (!turn.lock.is_open()) {
      console_.WriteError(name + ": " + turn.refusal + "; nothing was done");
      return -1;
    }
    return call(host, arguments);
  };
  return program;
}

// An empty result lets the commit go on; a text becomes the failure that OdbcClient::Commit
// returns without committing.
std::optional<std::string> Platform::ReadyToCommitSql() {
  if (!records_.in_transaction()) return std::nullopt;
  // Flushed first, so that the check after it also covers the entries written just now.
  activity_.Flush();
  if (activity_.failed_in_transaction()) return "Not committed: the activity log cannot be written";
  const Status status = records_.PrepareToEnd();
  if (status == Status::kOk) return std::nullopt;
  return "Not committed: the store answers " + Describe(status);
}

void Platform::AddScreenRunTime() {
  const auto show = [this](Host&, ProgressControlBlock&, ProgressDataBlock& data) {
    display_.Show(data);
    return 0;
  };
  // Show writes a campaign's final line only once the campaign text changes, so the last campaign
  // gets its line from the release.
  programs_.Add(kScreenProgram, show, [this] { display_.Finish(); });
}

}  // namespace stel
