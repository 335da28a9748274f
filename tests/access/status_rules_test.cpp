// The engine's answer to each status, against a record manager that says what the script tells it.

#include <gtest/gtest.h>

#include <deque>

#include "platform/system_services.h"
#include "programa/services/record_manager.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

constexpr Operation kInsert = Operation::kInsert;
constexpr Operation kUpdate = Operation::kUpdate;
constexpr Operation kDelete = Operation::kDelete;
constexpr Operation kEqual = Operation::kGetEqual;
constexpr Operation kNext = Operation::kGetNext;

struct Case {
  const char* what;
  const char* program;
  Operation operation;
  std::deque<int> script;  // For every call but open, close and unlock; 0 when it has run out.

  // The calls: operation, "/key number" unless 0, "*" when the data goes elsewhere than to the
  // caller's record; and "!status" for a report.
  const char* calls;
  int status;

  std::uint16_t key_number = 0;
  Digits<4> retry_limit = "0002";
  bool changes_key0 = false;
  OpenMode mode = kNormalMode;
  bool on_a_row = true;  // Whether the caller has read a row before the call.
};

const Case kCases[] = {
    {"not found is an answer", "STELA02", kEqual, {4}, "5", 4},
    {"so is a duplicate", "STELA02", kInsert, {5}, "2", 5},
    {"and the end of the file", "STELA02", kNext, {9}, "6", 9},
    {"anything else is reported", "STELA02", kEqual, {2}, "5 !2", 2},
    {"a reader unlocks even then",
     "STELA02",
     kEqual,
     {2},
     "5 !2 27",
     2,
     0,
     "0000",
     false,
     kReadOnlyMode},
    {"a lock is waited out", "STELA02", kInsert, {84, 84, 84}, "2 2 2 2", 0},
    {"with the same key", "STELA06", kEqual, {84}, "5/3 5/3", 0, 3},
    {"a replaced file is reopened", "STELA06", kEqual, {3006, 4}, "5/2 0* 5/2", 4, 2},
    {"but not by ENVIOS", "ENVIOS", kInsert, {3006}, "2 !3006", 3006},
    {"nor by TELRECEP", "TELRECEP", kEqual, {3006}, "5 !3006", 3006},

    {"a conflict is re-read", "STELA02", kUpdate, {80, 0, 80}, "3 5* 3 5* 3", 0},
    {"always by key 0", "STELA42", kUpdate, {80}, "3/1 5* 3/1", 0, 1},
    {"a row that is gone ends it", "STELA02", kUpdate, {80, 4, 8}, "3 5* 3 !8", 8},
    {"not for a delete", "STELA02", kDelete, {80}, "4 !80", 80},
    {"not with key 0 changed", "STELA02", kUpdate, {80}, "3 !80", 80, 0, "0000", true},
    {"not where rows share key 0", "ENVIOS", kUpdate, {80}, "3 !80", 80},
    {"in either such file", "TELRECEP", kUpdate, {80}, "3 !80", 80},

    {"a bounded retry reopens", "STELA10", kInsert, {84}, "2 1* 0* 2", 0},
    {"up to the limit", "STELA44", kEqual, {84, 84, 84}, "5 1* 0* 5 1* 0* 5 !84", 84},
    {"which may be zero", "STELA45", kEqual, {84}, "5 !84", 84, 0, "0000"},
    {"or no number", "STELA45", kEqual, {84}, "5 !84", 84, 0, "A000"},
    {"only for six operations", "STELA51", Operation::kGetFirst, {84}, "12 !84", 84},
    {"it keeps the key number", "STELA04", kEqual, {84}, "5/1 1/1* 0* 5/1", 0, 1},
    {"except in STELA20", "STELA20", kEqual, {84}, "5/9999 1/9999* 0* 5", 0, 9999},
    {"reopening does not count", "STELA51", kEqual, {3006, 84}, "5 0* 5 1* 0* 5", 0, 0, "0001"},
    {"an update finds its row again", "STELA51", kUpdate, {84, 8}, "3/2 1/2* 0* 3/2 5* 3/2", 0, 2},
    {"a delete too, at each retry",
     "STELA10",
     kDelete,
     {84, 8, 0, 84, 8},
     "4 1* 0* 4 5* 4 1* 0* 4 5* 4",
     0},
    {"unless the row is gone", "STELA10", kUpdate, {84, 8, 4, 8}, "3 1* 0* 3 5* 3 !84", 84},
    {"or key 0 was changed", "STELA10", kDelete, {84, 8}, "4 1* 0* 4 !84", 84, 0, "0002", true},
    {"a scan cannot go on", "STELA10", kNext, {84, 8}, "6 1* 0* 6 !84", 84},
    {"without a retry 8 is just 8", "STELA10", kUpdate, {8}, "3 !8", 8},
    {"and so it is with no row to lose",
     "STELA10",
     kUpdate,
     {84, 8},
     "3 1* 0* 3 !8",
     8,
     0,
     "0002",
     false,
     kNormalMode,
     false},
    {"for a delete",
     "STELA10",
     kDelete,
     {84, 8},
     "4 1* 0* 4 !8",
     8,
     0,
     "0002",
     false,
     kNormalMode,
     false},
    {"and a scan",
     "STELA10",
     kNext,
     {84, 8},
     "6 1* 0* 6 !8",
     8,
     0,
     "0002",
     false,
     kNormalMode,
     false},
};

class ScriptedRecordManager {
 public:
  explicit ScriptedRecordManager(Bytes record) : record_(record) {}

  bool operator()(std::string_view program, Arguments arguments) {
    if (program == "SCONR31") Note("!" + std::to_string(RecordAt<Word>(arguments[3]).value()));
    if (program == "EXIST") RecordAt<ServiceResult>(arguments[1]) = kServiceDone;
    if (program == "REMOVE") Note("REMOVE");
    if (program == kRecordManager) return Serve(RecordManagerCall(arguments));
    return program == "SCONR31" || program == "EXIST";
  }

  std::deque<int> script;
  std::string calls;

 private:
  bool Serve(const RecordManagerCall& call) {
    const RecordRequest& request = call.request;
    Note(std::to_string(static_cast<int>(request.operation)) +
         (request.key_number != 0 ? "/" + std::to_string(request.key_number) : "") +
         (request.data.data() != record_.data() ? "*" : ""));
    call.status = Binary<Status>(Status::kOk);
    if (request.operation > Operation::kClose && request.operation != Operation::kUnlock &&
        !script.empty()) {
      call.status = Binary<Status>(static_cast<Status>(script.front()));
      script.pop_front();
    }
    return true;
  }

  void Note(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }

  Bytes record_;
};

TEST(StatusRules, EachStatusGetsItsCallsAndItsAnswer) {
  Installation site;
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    const ProgramShape& program = *FindAccessProgram(test.program);
    std::string record = Padded("0001KEY", program.record_length);
    ScriptedRecordManager manager(record);
    site.outside.on_call = std::ref(manager);
    site.outside.Release(test.program);
    site.common.LockRetryLimit = test.retry_limit;
    if (!test.on_a_row) manager.script = {4};
    ASSERT_EQ(site.programs.Issue(program, kEqual, record, {.mode = kNormalMode}).found(),
              test.on_a_row);

    manager.script = test.script;
    manager.calls.clear();
    if (test.changes_key0) record[0] = '9';
    const bool has_buffer = test.key_number >= 1 && test.key_number <= program.areas.size();
    std::string key(has_buffer ? program.areas[test.key_number - 1] : 0, ' ');
    const Answer answer =
        site.programs.Issue(program, test.operation, record, {test.key_number, key, test.mode});

    EXPECT_EQ(manager.calls, test.calls);
    EXPECT_EQ(static_cast<int>(answer.status()), test.status);
    const CallFields fields = site.programs.fields();
    EXPECT_EQ(Join(fields.operation, fields.key_number, fields.open_mode), "000020000000");
  }
}

TEST(StatusRules, TwoProgramsOpenAndCloseWithTheRecord) {
  Installation site;
  for (const char* name : {"ENVIOS", "TELRECEP"}) {
    const ProgramShape& program = *FindAccessProgram(name);
    std::string record(program.record_length, ' ');
    ScriptedRecordManager manager(record);
    site.outside.on_call = std::ref(manager);
    for (const Operation operation : {kInsert, Operation::kClose}) {
      static_cast<void>(site.programs.Issue(program, operation, record, {.mode = kNormalMode}));
    }
    EXPECT_EQ(manager.calls, "0 2 1") << name;
  }
}

}  // namespace
}  // namespace stel
