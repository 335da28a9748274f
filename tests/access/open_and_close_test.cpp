// Finding, creating, opening and closing a data file, and the log that every call leaves.

#include <gmock/gmock.h>

#include "platform/system_services.h"
#include "programa/services/record_manager.h"
#include "programa/stel.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Notes all outside calls in order and can replace one program at a time. The expected strings
// thus fix which steps a call takes, not just its result.
class OpenAndClose : public testing::Test, protected Installation {
 protected:
  OpenAndClose() {
    outside.on_release = [this](std::string_view name) { calls += " ~" + std::string(name); };
    outside.on_call = [this](std::string_view name, Arguments arguments) {
      calls += ' ' + (name == kRecordManager ? std::to_string(RecordAt<Word>(arguments[0]).value())
                                             : std::string(name));
      if (name == "Smena04") logs.push_back(RecordAt<ActivityLogRecord>(arguments[2]));
      // The call is noted before this point, so replaced programs appear in the list too.
      return name == replaced && replacement(arguments);
    };
  }

  // Uses the same record key each time, so a get finds what an earlier insert wrote. The list of
  // calls is emptied first and covers this call alone, while logs keeps growing over a test.
  int Call(Operation operation, OpenMode mode = kNormalMode, const char* name = "STELA02",
           std::uint16_t key_number = 0) {
    const ProgramShape& program = *FindAccessProgram(name);
    std::string record = Padded("0001KEY", program.record_length);
    calls.clear();
    return static_cast<int>(
        programs.Issue(program, operation, record, {key_number, {}, mode}).status());
  }

  // A second replacement displaces the first. The name is held as a view, so pass a literal or
  // something else that outlives the test's calls.
  void Replace(std::string_view program, std::function<bool(Arguments)> with) {
    replaced = program;
    replacement = std::move(with);
  }

  // Lets the real directory program answer first and then alters its entry or status, so a test
  // states just the difference.
  void ChangeDirectory(const std::function<void(FileDirectoryRecord&, ReturnStatus&)>& change) {
    Replace("SCONA02", [this, change](Arguments arguments) {
      outside.PassOn("SCONA02", arguments);
      change(RecordAt<FileDirectoryRecord>(arguments[2]), RecordAt<ReturnStatus>(arguments[3]));
      return true;
    });
  }

  // The status is written on every record-manager call, but it is the final answer only for the
  // given operation, where the hook returns true.
  void Refuse(Operation operation, Status status) {
    Replace(kRecordManager, [=](Arguments arguments) {
      const RecordManagerCall call(arguments);
      call.status = Binary<Status>(status);
      return call.request.operation == operation;
    });
  }

  bool Exists(std::string_view path) { return platform.records().Exists(path) == Status::kOk; }

  std::string calls;  // Record-manager calls by number; "~" marks a release.
  std::vector<ActivityLogRecord> logs;
  std::string_view replaced;
  std::function<bool(Arguments)> replacement;
};

TEST_F(OpenAndClose, TheFirstWriteCreatesTheFileAndLaterCallsReuseIt) {
  EXPECT_EQ(Call(Operation::kInsert), 0);
  // The first call looks up the directory, finds no file, has STELR00 create it (14), then opens
  // it (0) and inserts (2).
  EXPECT_EQ(calls,
            " Stela02 SCONA02 Sconr995 ~Sconr995 EXIST STELR00 14 Sconr974 Smena04 ~STELR00 0 2"
            " Sconr974 Smena04");
  EXPECT_EQ(Join(common.HeldOperationCode, common.SavedOperationCode, common.SavedOpenMode),
            "000002"
            "00002"
            "000");
  EXPECT_EQ(common.UpperCaseLength.value(), 42);

  EXPECT_EQ(Call(Operation::kGetEqual, kReadOnlyMode), 0);
  EXPECT_EQ(calls, " Stela02 5 27 Sconr974 Smena04");

  // The release drops what the program remembered, so the next call looks the file up again. It
  // exists by now and is opened without a creation.
  outside.Release("stela02");
  EXPECT_EQ(Call(Operation::kGetEqual), 0);
  EXPECT_THAT(calls, HasSubstr("EXIST 0 5"));
}

TEST_F(OpenAndClose, AReaderCreatesNothingAndItsOpeningStaysReadOnly) {
  EXPECT_EQ(Call(Operation::kGetEqual, kReadOnlyMode), 3);
  EXPECT_EQ(calls, " Stela02 SCONA02 Sconr995 ~Sconr995 0 5 27 Sconr974 Smena04");

  // Status 4 instead of 3 shows that this call in normal mode created the file, which is still
  // empty.
  EXPECT_EQ(Call(Operation::kGetEqual), 4);
  Call(Operation::kClose);
  EXPECT_EQ(Call(Operation::kGetEqual, kReadOnlyMode), 4);
  // The file is still open from the reader's call, so asking for normal mode here does not help
  // and the insert is refused with 46.
  EXPECT_EQ(Call(Operation::kInsert), 46);
}

// Stops an insert at five successive points: creation, opening, the record length check, a blank
// path and a missing directory entry. Each has to return its own status, because the insert itself
// was never carried out.
TEST_F(OpenAndClose, ACallThatEndsBeforeItsOperationNeverSaysSuccess) {
  Refuse(Operation::kCreate, Status::kDiskFull);
  EXPECT_EQ(Call(Operation::kInsert), 25);
  EXPECT_THAT(calls, HasSubstr("14 SCONR31 ~SCONR31 Sconr974 Smena04 Sconr974"));

  // This takes the place of the refused creation, so the call gets as far as the opening.
  Refuse(Operation::kOpen, Status::kIoError);
  EXPECT_EQ(Call(Operation::kInsert, kNormalMode, "ENVIOS"), 2);
  EXPECT_THAT(common.MessageText.view(), StartsWith("Envios: operation 0 (open)"));

  // One byte more than the 1064 the program works with, which is enough to refuse the file.
  ChangeDirectory([](auto& entry, auto&) { entry.RecordLength = "1065"; });
  EXPECT_EQ(Call(Operation::kInsert), 22);
  EXPECT_THAT(calls, HasSubstr("~Sconr995 SCONR31 ~SCONR31 Sconr974"));

  common.PathMode = "1";
  ChangeDirectory([](auto& entry, auto&) { entry.Path = {}; });
  EXPECT_EQ(Call(Operation::kInsert), 3);
  EXPECT_THAT(calls, HasSubstr("~Sconr995 Sconr974"));

  ChangeDirectory([](auto&, auto& status) { status = CodeOf(Status::kKeyNotFound); });
  EXPECT_EQ(Call(Operation::kInsert), 4);
  EXPECT_THAT(calls, HasSubstr("SCONA02 SCONR01 Sconr974"));
}

// The directory answers 84 twice and is asked again each time; its third answer, 4, sends the
// search to SCONR01. The path hint is visible to that program during the call and blank
// afterwards.
TEST_F(OpenAndClose, TheFallbackMaySupplyThePlaceAfterALockedDirectory) {
  common.PathHint = "HINT";
  int lookups = 0;
  outside.on_call = [&](std::string_view name, Arguments arguments) {
    if (name == "SCONA02")
      RecordAt<ReturnStatus>(arguments[3]) = ReturnStatus(++lookups < 3 ? 84 : 4);
    if (name == "SCONR01") {
      EXPECT_EQ(common.FallbackPathHint, "HINT");
      RecordAt<DataPath>(arguments[2]) = R"(D:\OTHER.DAT)";
      RecordAt<Word>(arguments[3]) = Word(1000);
    }
    return name == "SCONA02" || name == "SCONR01";
  };
  EXPECT_EQ(Call(Operation::kInsert), 0);
  EXPECT_EQ(lookups, 3);
  EXPECT_TRUE(Exists(R"(d:\other.dat)"));
  EXPECT_TRUE(common.FallbackPathHint.blank());
}

// The exit happens in a child process, and the text is matched against what that process writes to
// standard error.
TEST_F(OpenAndClose, AnUnreadableDirectoryStopsTheRun) {
  ChangeDirectory([](auto&, auto& status) { status = CodeOf(Status::kIoError); });
  EXPECT_EXIT(Call(Operation::kInsert), testing::ExitedWithCode(1), "SCONA02: operation 5");
}

TEST_F(OpenAndClose, TheSlowerOfTwoCreatorsWipesNothing) {
  EXPECT_EQ(Call(Operation::kInsert), 0);
  Call(Operation::kClose);
  // Answers the question without filling in a result, so the program goes on to create a file that
  // is already there. The get still finds the record, so the creation replaced nothing.
  Replace("EXIST", [](Arguments) { return true; });
  EXPECT_EQ(Call(Operation::kGetEqual), 0);
  EXPECT_THAT(calls, HasSubstr("STELR00 14 Sconr974"));
}

TEST_F(OpenAndClose, AFailedCloseIsReportedAndTheRemovalGoesOn) {
  EXPECT_EQ(Call(Operation::kInsert), 0);
  Refuse(Operation::kClose, Status::kIoError);
  std::string record(1064, ' ');
  // Operation 1 with key number 9999, a close that also removes. The entry point is called
  // directly to show that the caller's status field keeps its old content.
  OwnCallFields fields{"00001", "1234567", "9999"};
  calls.clear();
  STELA02(&common, &fields.operation, record.data(), &fields.status, &fields.key_number,
          &fields.open_mode);
  EXPECT_EQ(calls, " 1 SCONR31 ~SCONR31 REMOVE Sconr974 Smena04");
  EXPECT_EQ(fields.status, "1234567");
  EXPECT_FALSE(Exists(R"(C:\KARU\DATOS\STELA02.DAT)"));
}

TEST_F(OpenAndClose, AFileRemovedUnderItsProgramIsOpenedAnew) {
  EXPECT_EQ(Call(Operation::kInsert), 0);
  ASSERT_EQ(platform.records().Remove(R"(C:\KARU\DATOS\STELA02.DAT)"), Status::kOk);
  EXPECT_EQ(Call(Operation::kGetEqual, kReadOnlyMode), 3);
  // The new file is empty, so the same key goes in again without a duplicate.
  EXPECT_EQ(Call(Operation::kInsert), 0);
}

TEST_F(OpenAndClose, AScanBySecondaryKeyGoesOnAfterADeleteThatMetALock) {
  const ProgramShape& program = *FindAccessProgram("STELA04");
  std::string record;
  std::string key(19, ' ');
  const auto by_key1 = [&](Operation operation) {
    return programs.Issue(program, operation, record, {1, key, kNormalMode}).found();
  };
  // Key 1 takes bytes 1 to 4 and 13 to 27, so the row ending in A comes first there, although it
  // is second by key 0.
  for (const char* row : {"000100000001B", "000100000002A"}) {
    record = Padded(row, program.record_length);
    ASSERT_TRUE(by_key1(Operation::kInsert));
  }
  common.LockRetryLimit = "0001";
  bool locked = true;
  Replace(kRecordManager, [&](Arguments arguments) {
    const RecordManagerCall call(arguments);
    call.status = Binary<Status>(Status::kLocked);
    // Only the first delete meets the lock; the one retry allowed above succeeds.
    return call.request.operation == Operation::kDelete && std::exchange(locked, false);
  });
  // The first get reads A and the delete removes it, so the next get must give B. A position
  // restored by key 0 after the lock would have no record behind it.
  EXPECT_TRUE(by_key1(Operation::kGetFirst) && by_key1(Operation::kDelete) &&
              by_key1(Operation::kGetNext));
  EXPECT_THAT(record, StartsWith("000100000001B"));
}

TEST_F(OpenAndClose, AnOperationThatIsNoNumberOrTooLargeDoesNothing) {
  std::string record(1064, ' ');
  // 65538 is 65536 + 2 and would become an insert if cut to 16 bits; the other code has blanks
  // before its digit. Both have to end with status 1.
  for (const OperationCode& operation : {OperationCode("65538"), OperationCode("    2")}) {
    OwnCallFields fields;
    fields.operation = operation;
    STELA02(&common, &fields.operation, record.data(), &fields.status, &fields.key_number,
            &fields.open_mode);
    EXPECT_EQ(fields.status, "0000001");
  }
}

TEST_F(OpenAndClose, EachUserHasAWorkCopyThatEvenAReaderCreates) {
  EXPECT_EQ(Call(Operation::kInsert, kNormalMode, "STELA27"), 0);
  EXPECT_TRUE(Exists(R"(C:\karu\sistemas\temp\ANA     Stela27.Dat)"));
  Call(Operation::kClose, kNormalMode, "STELA27");

  // The user's name, padded to eight characters, is part of the file name, so the change leads to
  // another file. Status 4 shows that the reader's call created it.
  common.UserId = "LUIS";
  EXPECT_EQ(Call(Operation::kGetEqual, kReadOnlyMode, "STELA27"), 4);
  Call(Operation::kClose, kNormalMode, "STELA27", 9999);
  EXPECT_FALSE(Exists(R"(C:\karu\sistemas\temp\LUIS    Stela27.Dat)"));
  EXPECT_TRUE(Exists(R"(C:\karu\sistemas\temp\ANA     Stela27.Dat)"));

  // As the name becomes part of a path, names with separators, a colon or two dots are refused
  // with 11 before a file is looked for.
  for (const char* user : {"A\\B", "A/B", "D:", "A..B"}) {
    common.UserId = Text<8>(user);
    EXPECT_EQ(Call(Operation::kInsert, kNormalMode, "STELA27"), 11) << user;
    EXPECT_THAT(calls, HasSubstr("~Sconr995 SCONR31"));
  }
}

// A caller's fields reach the log as given, but for a line feed, which would cut the line.
TEST_F(OpenAndClose, EveryCallIsLoggedAndChangesReachTheFile) {
  common.SessionRef = "SESSION";
  common.ActivityText = Text<100>("TE\nXT\r\x01");
  common.TerminalId = "TERM";
  common.PathMode = "2";
  // A fixed clock makes the date and time in the log line predictable.
  outside.clock = {"20260315", "10203040"};
  for (const Operation operation : {Operation::kInsert, Operation::kGetEqual, Operation::kUpdate,
                                    Operation::kGetNext, Operation::kDelete}) {
    Call(operation);
  }

  std::vector<std::string> seen;
  for (const ActivityLogRecord& log : logs) {
    // The last digit of each counter is enough, since one call changes at most one record.
    seen.emplace_back(Join(log.ProgramId.Head<8>(), log.Inserts.Tail<1>(), log.Updates.Tail<1>(),
                           log.Deletes.Tail<1>())
                          .view());
  }
  EXPECT_THAT(seen, ElementsAre("Stelr00 000", "Stela02 100", "Stela02 000", "Stela02 010",
                                "        000", "Stela02 001"));

  const std::vector<std::string> lines = Lines(ReadFile(root / "activity.log"));
  // Six log records give three lines: the insert, the update and the delete. The creation and the
  // reads leave no line in the file.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], Padded("SESSION", 18) + "ANA     20260315102030402026031510203040" +
                          Padded("TE XT\r\x01", 200) + "0001" + Padded("Stela02", 20) +
                          "TERM    000000000    0000001000000000000002");
}

}  // namespace
}  // namespace stel
