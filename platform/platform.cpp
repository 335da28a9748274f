#include "platform/platform.h"

#include <string>

#include "platform/error_report.h"
#include "platform/siblings/sibling_files.h"
#include "platform/siblings/sibling_routines.h"
#include "platform/system_services.h"

namespace stel {

Platform::Platform(const std::filesystem::path& root, Patience patience)
    : root_(root), records_(root_.beneath(), RootFolder::kStore, patience) {
  AddLibraryPrograms();
  AddErrorReport(programs_, console_);
  AddSystemServices(programs_, records_, files_, activity_);
  AddSiblingFiles(programs_);
  AddSiblingRoutines(programs_);
  AddScreenRunTime();
  stel_attach(&services_);
}

Platform::~Platform() { stel_attach(nullptr); }

void Platform::AddLibraryPrograms() {
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    programs_.Add(program->name,
                  {program->parameter_count,
                   [call = program->call](Host&, Arguments arguments) { return call(arguments); },
                   [name = std::string(program->name)] { stel_release(name.c_str()); }});
  }
}

std::optional<std::string> Platform::ReadyToCommitSql() {
  if (!records_.in_transaction()) return std::nullopt;
  activity_.Flush();
  if (activity_.failed()) return "Not committed: the activity log cannot be written";
  const Status status = records_.PrepareToEnd();
  if (status == Status::kOk) return std::nullopt;
  return "Not committed: the store answers " + Describe(status);
}

void Platform::AddScreenRunTime() {
  const auto show = [this](Host&, ProgressControlBlock&, ProgressDataBlock& data) {
    display_.Show(data);
    return 0;
  };
  programs_.Add(kScreenProgram, show, [this] { display_.Finish(); });
}

}  // namespace stel
