// The stel command, as its users run it.

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

#include "tests/support/institution.h"
#include "tests/support/shell.h"

namespace stel {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

// Runs the built command in a shell for each step, so that nothing but the files under the root
// passes from one step to the next. The root is not made here: whether a command makes it is part
// of what some tests check.
class Command : public testing::Test {
 protected:
  ShellResult Run(const std::string& arguments) const { return Stel(root, arguments); }

  // The content goes to one file beside the root, overwritten by each call, so that the root holds
  // only what the command puts there. Bytes are written as given, which lets a test pass records
  // that are damaged on purpose.
  ShellResult Load(const std::string& arguments, const std::string& content) const {
    WriteFile(folder / "input", content);
    return Run("load " + arguments + " " + (folder / "input").string());
  }

  // The form in which records are both loaded and dumped: filled with blanks to the full length,
  // then a line feed. The default of 40 is the record length of STELA05.
  static std::string Line(std::string_view text, std::size_t length = 40) {
    return Padded(text, length) + '\n';
  }

  TempFolder folder;
  std::filesystem::path root = folder / "root";
};

TEST_F(Command, DumpsWhatItLoadedInKeyOrder) {
  // A line feed, a zero byte, \xFF and a carriage return inside the record. The explicit length of
  // 8 is needed, as the text would otherwise end at the zero byte. Records must be cut by their
  // length, since a line feed may be data.
  const std::string with_any_byte = Line(std::string("0002\n\0\xFF\r", 8));
  ASSERT_EQ(Load("stela05", with_any_byte + Line("0001")).status, 0);
  EXPECT_EQ(Run("dump Stela05").out, Line("0001") + with_any_byte);

  // The name may be typed in small or capital letters, and each file has a record length of its
  // own.
  for (const auto& [name, length] :
       {std::pair("ocrer596", 326), {"OCRER827", 43}, {"OCEMA02", 85}, {"STELA26", 446}}) {
    ASSERT_EQ(Load(name, Line("0001", length)).status, 0) << name;
    EXPECT_EQ(Run(std::string("dump ") + name).out, Line("0001", length));
  }
  // This file is kept for each user, so the record loaded without a user is not seen by another
  // one.
  EXPECT_EQ(Run("dump STELA26 --user OTHER").out, "");
}

// A dump reads one moment of the store: a load that commits meanwhile, with records before and
// after all others in the key order, is in it whole or not at all.
TEST_F(Command, ADumpShowsALoadThatCommitsMeanwhileWholeOrNotAtAll) {
  // Some 31 MB of records, all starting with 0001M, so that the dump takes long enough for a load
  // to commit while it runs.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += Line("0001M" + std::to_string(100000 + i), 315);
  ASSERT_EQ(Load("STELA47", many).status, 0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string tag = "R" + std::to_string(round) + "-";
    std::string ends;
    // Each round adds 100 records that sort before the many (0001A) and 100 that sort after them
    // (0001Z). A dump that read the store at two moments could miss the first and still show the
    // last.
    for (int i = 100; i < 200; ++i) {
      for (const char* end : {"0001A", "0001Z"}) ends += Line(end + tag + std::to_string(i), 315);
    }
    WriteFile(folder / "ends", ends);
    ShellResult dump;
    std::thread dumping([&] { dump = Run("dump STELA47"); });
    // Gives the dump time to start. The checks do not depend on who wins: if the load comes first,
    // all of its records are there, and if it comes late, none.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int loaded = Run("load STELA47 " + (folder / "ends").string()).status;
    dumping.join();
    ASSERT_EQ(loaded, 0);
    ASSERT_EQ(dump.status, 0);
    std::size_t first = 0;
    std::size_t last = 0;
    // Only this round's tag is counted, because the records of earlier rounds are in the store by
    // now.
    for (const std::string& line : Lines(dump.out)) {
      first += line.starts_with("0001A" + tag) ? 1 : 0;
      last += line.starts_with("0001Z" + tag) ? 1 : 0;
    }
    EXPECT_EQ(first, last);
    // Equal counts alone would accept half a load, such as 50 and 50, so the number itself must be
    // 0 or 100.
    EXPECT_THAT(first, testing::AnyOf(0U, 100U));
  }
}

// Runs of one user's work copies take turns, in whatever processes they start: together they
// record what one of them records alone.
TEST_F(Command, RunsOfOneUsersWorkCopiesTakeTurns) {
  ASSERT_EQ(Run("sample --members 3000").status, 0);
  // Each scenario works on its own copy of the sample, so all of them start from the same store
  // and no run sees the history of another scenario.
  const auto copy = [&](const std::string& name) {
    std::filesystem::copy(root, folder / name, std::filesystem::copy_options::recursive);
    return folder / name;
  };
  // Member, campaign and number of each row of the user's history, in order.
  const auto recorded_in = [](const std::filesystem::path& root) {
    std::vector<std::string> rows;
    for (const std::string& row : Lines(Stel(root, "dump STELA26").out))
      rows.push_back(row.substr(4, 8) + row.substr(370, 10) + row.substr(410, 10));
    // Sorted, so that only which rows were recorded matters and not their order in the file.
    std::ranges::sort(rows);
    return rows;
  };
  for (const std::string generator : {"ENVIAMENSAJES", "VORAVORURARIRE"}) {
    SCOPED_TRACE(generator);
    const std::filesystem::path alone = copy(generator + "-alone");
    ASSERT_EQ(Stel(alone, "run " + generator + " --company 0001").status, 0);
    const std::vector<std::string> recorded = recorded_in(alone);
    // The single run must be worth comparing with: enough rows to show a loss, and none twice, so
    // that a row recorded by two runs would stand out.
    ASSERT_THAT(recorded, SizeIs(testing::Gt(100)));
    ASSERT_EQ(std::ranges::adjacent_find(recorded), recorded.end());
    for (const int together : {2, 3}) {
      SCOPED_TRACE(std::to_string(together) + " together");
      const std::filesystem::path shared = copy(generator + std::to_string(together));
      std::vector<ShellResult> results(together);
      std::vector<std::thread> runs;
      runs.reserve(results.size());
      for (ShellResult& result : results)
        runs.emplace_back([&] { result = Stel(shared, "run " + generator + " --company 0001"); });
      for (std::thread& run : runs) run.join();
      for (const ShellResult& result : results) {
        // A run may also give up its turn, with status 1 and one line that says so. It may not
        // fail in any other way, and the rows below must come out right in either case.
        EXPECT_TRUE(result.status == 0 || (result.status == 1 && Lines(result.err).size() == 1))
            << result.err;
      }
      const std::vector<std::string> rows = recorded_in(shared);
      // Compared first because two numbers say more in a failure than two long lists. The rows
      // themselves are compared as a plain truth value, which keeps them out of the report.
      EXPECT_EQ(rows.size(), recorded.size());
      EXPECT_TRUE(rows == recorded) << "not the rows of one run";
    }
  }
}

TEST_F(Command, EndsTheLineOfTheLogThatAKilledWriteLeftUnfinished) {
  ASSERT_EQ(Load("STELA05", Line("0001")).status, 0);
  std::string log = ReadFile(root / "activity.log");
  // A line of this log is 325 bytes and a line feed. Taking 10 of the 326 away leaves 316 bytes
  // without an end, to which the next command must add the line feed before its own line of 325.
  log.resize(log.size() - 10);
  WriteFile(root / "activity.log", log);
  ASSERT_EQ(Load("STELA05", Line("0002")).status, 0);
  EXPECT_THAT(Lines(ReadFile(root / "activity.log")), ElementsAre(SizeIs(316), SizeIs(325)));
}

TEST_F(Command, LoadsAllOfAFileOrNothing) {
  // A record from before the failed loads. It shows that they leave the old content alone, and it
  // is what the last of the faults collides with.
  ASSERT_EQ(Load("STELA05", Line("0009")).status, 0);
  const std::pair<std::string, const char*> kFaults[] = {
      {Line("0002", 39) + Line("0003"), "record 2 has the wrong length"},
      {Line("0002", 41), "record 2 has the wrong length"},
      {Padded("0002", 40), "record 2 has the wrong length"},
      {Line("0002") + Line("0009"), "record 3 has a duplicate key"}};
  for (const auto& [rest, message] : kFaults) {
    // Each load starts with a good record, so a loader that stored records as it read them would
    // leave 0001 behind in the dump.
    const ShellResult result = Load("STELA05", Line("0001") + rest);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(Lines(result.err), ElementsAre(HasSubstr(message)));
    EXPECT_EQ(Run("dump STELA05").out, Line("0009"));
  }
}

TEST_F(Command, AnswersBadInputWithOneLine) {
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  };
  // A reader makes no root, nor a store in a root that has none.
  for (const std::filesystem::path& empty : {root, folder / "empty"}) {
    for (const char* reader : {"dump STELA05", "run ENVIEMENSAJES --company 0001"}) {
      const ShellResult result = Stel(empty, reader);
      EXPECT_EQ(result.status, 1) << reader;
      EXPECT_THAT(Lines(result.err), ElementsAre("stel: no store in " + empty.string() +
                                                 "; make one with sample or load"))
          << reader;
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    std::filesystem::create_directory(folder / "empty");
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder / "empty"));

  // Nor anything at all in a root whose store it refuses. An empty file is no store, and stays
  // empty; any other refusal names the file once.
  struct Store {
    // For the trace only. A null `says` marks the case that must be answered as if there were no
    // store.
    const char* kind;
    void (*plant)(const std::filesystem::path& at);
    const char* says;  // After the file's name.
  };
  const Store kStores[] = {
      {"an empty file", [](const std::filesystem::path& at) { WriteFile(at, ""); }, nullptr},
      {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
       ": it is a folder"},
      {"a dangling link",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("nothing", at); },
       ": it is a symbolic link"}};
  for (const Store& store : kStores) {
    for (const char* reader : {"dump STELA05", "run ENVIEMENSAJES --company 0001"}) {
      SCOPED_TRACE(std::string(reader) + ", with stel.db " + store.kind);
      const std::filesystem::path unusable = folder / "unusable";
      std::filesystem::create_directory(unusable);
      store.plant(unusable / "stel.db");
      const ShellResult result = Stel(unusable, reader);
      EXPECT_EQ(result.status, 1);
      EXPECT_THAT(
          Lines(result.err),
          ElementsAre(store.says == nullptr ? "stel: no store in " + unusable.string() +
                                                  "; make one with sample or load"
                                            : "stel: cannot open the store: Refused " +
                                                  (unusable / "stel.db").string() + store.says));
      // Everything below the root is listed, so a log, a lock or a side file made by a refused
      // reader would show up beside stel.db.
      std::vector<std::string> made;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(unusable))
        made.push_back(entry.path().filename());
      EXPECT_THAT(made, ElementsAre("stel.db"));
      if (store.says == nullptr) {
        EXPECT_EQ(std::filesystem::file_size(unusable / "stel.db"), 0);
      }
      // The folder goes after each reader, so that the second one does not meet what the first may
      // have left.
      std::filesystem::remove_all(unusable);
    }
  }

  // What is not known is named before anything missing is asked for. Text that goes into a
  // record holds no control character, which would cut a line of the activity log.
  ASSERT_EQ(Load("STELA05", Line("0001")).status, 0);
  // Taken after one good load. None of the refused commands below may add a line, which the
  // comparison at the end shows.
  const std::string logged = ReadFile(root / "activity.log");
  const std::string input = (folder / "input").string();
  WriteFile(input, Line("0002"));
  // Status 2 is for a command line that cannot be understood and 1 for one that could not be
  // carried out. In the messages a control character appears as a blank ("AB CD"), which keeps the
  // answer to one line. 20260229 is refused because 2026 has no such day.
  const Case kCases[] = {
      {"", 2, "A subcommand is required"},
      {"frobnicate", 2, "not expected: frobnicate"},
      {"dump", 2, "PROGRAM is required"},
      {"dump STELA01", 2, "STELA01"},
      {"dump STELR00", 2, "STELR00"},
      {"dump STELA05 --bogus", 2, "not expected: --bogus"},
      {"dump STELA27 --user NINECHARS", 2, "NINECHARS"},
      {"dump STELA27 --user ../x", 1, "bad file name"},
      {"load STELA05 " + input + " --user 'AB\nCD'", 2, "--user: \"AB CD\" holds a control"},
      {"load STELA05 " + input + " --user 'AB\rCD'", 2, "holds a control character"},
      {"dump STELA27 --user 'A\x01'", 2, "holds a control character"},
      {"run ENVIEMENSAJES --company '00\t1'", 2, "--company: \"00 1\" holds a control"},
      {"run ENVIEMENSAJES --company 0001 --phone '555\x7F'", 2, "holds a control character"},
      {"load STELA05 missing", 1, "missing"},
      {"load STELA05 /", 1, "cannot read /: Is a directory"},
      {"run STELA05 --company 0001", 2, "STELA05"},
      {"run ENVIEMENSAJES", 2, "--company is required"},
      {"run ENVIEMENSAJES --colour red", 2, "not expected: --colour red"},
      {"run ENVIEMENSAJES --company 00001", 2, "00001"},
      {"run ENVIEMENSAJES --company 0001 --date 20260229", 2, "20260229"},
      {"run ENVIEMENSAJES --company 0001 --phone 12345678901", 2, "12345678901"},
      {"run ENVIEMENSAJES --company 0001 --phone 1 --phone 2 --phone 3 --phone 4", 2, "three"},
      {"sample --members 0", 2, "\"0\""}};
  for (const Case& test : kCases) {
    const ShellResult result = Run(test.arguments);
    EXPECT_EQ(result.status, test.status) << test.arguments;
    EXPECT_THAT(Lines(result.err), ElementsAre(HasSubstr(test.says))) << test.arguments;
  }
  EXPECT_EQ(ReadFile(root / "activity.log"), logged);
  EXPECT_THAT(Shell(STEL_COMMAND " --bogus").err, HasSubstr("not expected: --bogus"));

  // Two ways to have no usable store: stel.db holds something else, or the root itself is a file
  // and can hold nothing.
  WriteFile(root / "stel.db", "not a store");
  for (const auto& unusable : {root, root / "stel.db"}) {
    const ShellResult result = Stel(unusable, "dump STELA05");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(Lines(result.err), ElementsAre(HasSubstr("cannot use")));
  }
  EXPECT_THAT(Shell(STEL_COMMAND " --help").out,
              AllOf(HasSubstr("--phone"), HasSubstr("Exit status")));
}

// What a command made that was not asked for by name, what it cannot do that the library does not
// say in full, and options that cannot mean what was typed: one line each.
TEST_F(Command, SaysWhatItMadeAndRefusesWhatItCannotTake) {
  namespace fs = std::filesystem;
  ASSERT_EQ(Run("sample").status, 0);
  // The output folder may not be written, even by the superuser, without its power over
  // permissions.
  const fs::path output_folder = root / "C/karu/Externos";
  fs::permissions(output_folder, fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);
  // Root may write in spite of the permissions just removed. Without these two capabilities in its
  // bounding set, the command it starts is held to them like the owner.
  const std::string as_owner =
      ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
  const std::string input = (folder / "input").string();
  WriteFile(input, Line("0001"));
  const fs::path mistyped = folder / "roto/root";
  const auto usage = [](const std::string& complaint) {
    return std::vector<std::string>{"stel: " + complaint + " (see stel --help)"};
  };
  struct Case {
    fs::path root;
    std::string arguments;
    int status;
    // The whole error output, line by line, so an extra line fails as well. Empty where the
    // command must say nothing.
    std::vector<std::string> says;
  };
  // A text that is well-formed UTF-8 is read as UTF-8, any other as Latin-1.
  const Case kCases[] = {
      {mistyped, "load STELA05 " + input, 0, {"stel: made a new store in " + mistyped.string()}},
      {root, "run ENVIEMENSAJES --company 0001 --phone 555O100", 2,
       usage("--phone: \"555O100\" is not all digits")},
      {root,
       "dump STELA27 --user 'AB\x85"
       "CD'",
       2, usage("--user: \"AB CD\" holds a control character")},
      {root, "run ENVIEMENSAJES --company '0\xC2\x9F'", 2,
       usage("--company: \"0 \" holds a control character")},
      {root, "dump STELA27 --user '\xC3\x81LVAREZ'", 0, {}},
      {root, "dump STELA27 --user '\xC1LVAREZ'", 0, {}},
      {root, "run VORAVORURARIRE --company 0001 --date 20260315", 2,
       usage("--date: VORAVORURARIRE always runs on today's date")},
      {root, "run ENVIAMENSAJES --company 0001 --phone 5550100", 2,
       usage("--phone: ENVIAMENSAJES delivers no message")},
      {root,
       "run ENVIEMENSAJES --company 0001",
       1,
       {R"(Cannot open the output file "C:\karu\Externos\SMS.TXT": file status 37 (not allowed))",
        "stel: cannot open the output file " + (output_folder / "SMS.TXT").string() +
            ": Permission denied"}}};
  // The lone byte \x85 is no UTF-8 and is read as a Latin-1 control character, while \xC2\x9F is a
  // control character in UTF-8: two bytes, but one blank in the message.
  for (const Case& test : kCases) {
    const ShellResult result =
        Shell(as_owner + STEL_COMMAND " --root " + test.root.string() + " " + test.arguments);
    EXPECT_EQ(result.status, test.status) << test.arguments;
    EXPECT_EQ(Lines(result.err), test.says) << test.arguments;
  }
  // The warning about a new store did not stop the load: folder and store were made, and the
  // record is in them.
  EXPECT_EQ(Stel(mistyped, "dump STELA05").out, Line("0001"));
}

// Another user, who may read the root and not write it.
TEST_F(Command, SaysWhichFileOfTheStoreCannotBeOpenedAndWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "Only the superuser can run the command as another user.";
  namespace fs = std::filesystem;
  ASSERT_EQ(Load("STELA05", Line("0001")).status, 0);
  // Others may pass through the folder but not list it. Without that right they would be stopped
  // here, and the message would not be about the store.
  fs::permissions(folder.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // The command and its library, where that user may run them.
  const fs::path command = fs::path(STEL_COMMAND);
  fs::create_directory(folder / "bin");
  // Library and command are copied side by side, because the command has to find its library when
  // it starts from the new place.
  for (const char* file : {"stel", "libstel.so"})
    fs::copy_file(command.parent_path() / file, folder / "bin" / file);
  const ShellResult result = Shell("runuser -u nobody -- " + (folder / "bin/stel").string() +
                                   " --root " + root.string() + " dump STELA05");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(Lines(result.err), ElementsAre("stel: cannot open the store: " +
                                             (root / "stel.db").string() + ": Permission denied"));
}

TEST_F(Command, WritesTheSameSampleIntoNewRootsOnly) {
  ASSERT_EQ(Run("sample --members 30").status, 0);
  // A second root filled by a separate run; the dumps below must be equal byte for byte, so the
  // sample may not depend on the root or the moment.
  ASSERT_EQ(Stel(folder / "second", "sample --members 30").status, 0);
  EXPECT_EQ(Run("sample").status, 1);
  // Thirty members, each a line of 895 bytes with its line feed.
  EXPECT_EQ(Run("dump OCLIA01").out.size(), 30 * 895);
  EXPECT_EQ(Run("dump OCLIA01").out, Stel(folder / "second", "dump OCLIA01").out);
  // Each write to /dev/full fails for lack of space, so a dump that did not check its output would
  // wrongly end with 0.
  EXPECT_EQ(Run("dump OCLIA01 >/dev/full").status, 1);
}

TEST_F(Command, RunShowsALinePerCampaignAndEachErrorOnce) {
  ASSERT_EQ(Run("sample").status, 0);
  // An option may come before the generator's name, and the name may be in small letters.
  ShellResult result = Run("run --phone 555 enviemensajes --company 0001 --date 20260315");
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(Lines(result.err),
              ElementsAre("ASAMBLEA: reviewed 11, sent 9", "MORA: reviewed 1, sent 1"));
  EXPECT_THAT(Lines(ReadFile(root / "C/karu/Externos/SMS.TXT")).back(),
              testing::EndsWith("|20260315"));

  LoanRecord orphan = Loan(1);
  std::string orphans;
  // Two loans, of which each has a code that the sample's products lack. The message about the
  // product must still appear once.
  for (const char* code : {"0008", "0009"}) {
    orphan.CodeB = Text<4>(code);
    orphans += Line(ViewOf(orphan), sizeof(orphan));
  }
  ASSERT_EQ(Load("OCREA38", orphans).status, 0);
  ASSERT_EQ(Load("STELA08", Line(ViewOf(LoanCampaign("ORPHANS")), sizeof(SmsCampaign))).status, 0);
  result = Run("run ENVIEMENSAJES --company 0001");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(Lines(result.err),
              testing::Contains("Producto de creditos no esta registrado").Times(1));

  // The screen is given the text that SCONR31 has shown already.
  QuerySqlite(root / "stel.db", "UPDATE files SET spec = x'00' WHERE instr(path, 'STELA08')");
  // With its stored description cut down to one zero byte, STELA08 can no longer be opened, and
  // the run must fail with that one line.
  result = Run("run ENVIEMENSAJES --company 0001");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(Lines(result.err),
              ElementsAre(HasSubstr("STELA08: operation 0 (open) failed with status 2")));
  // Succeeds although STELA08 still cannot be opened.
  EXPECT_EQ(Run("run ENVIAMENSAJES --company 0001").status, 0);
  EXPECT_EQ(Run("run VORAVORURARIRE --company 0001 --user A:").status, 1);
}

// A run that ran no campaign says so, and whether the store knows the company, so that a mistyped
// company is not taken for a quiet day. A campaign that reaches nobody has run all the same.
TEST_F(Command, ARunThatRanNoCampaignSaysSoInALine) {
  ASSERT_EQ(Run("sample").status, 0);
  // Company 0003 has a campaign, but a disabled one, so it is known to the store and nothing runs.
  // Company 0004 has one that is enabled and finds no member, which counts as having run.
  SmsCampaign resting = Campaign("RESTING");
  resting.Company = "0003";
  resting.Disabled = "S";
  SmsCampaign memberless = Campaign("MEMBERLESS");
  memberless.Company = "0004";
  ASSERT_EQ(Load("STELA08", Line(ViewOf(resting), sizeof(SmsCampaign)) +
                                Line(ViewOf(memberless), sizeof(SmsCampaign)))
                .status,
            0);
  // The same campaign also goes into STELA25, so that ENVIAMENSAJES has one to run for company
  // 0004 and stays silent.
  ASSERT_EQ(
      Load("STELA25", Line(ViewOf(SmsCampaignCopy(memberless)), sizeof(SmsCampaignCopy))).status,
      0);

  // The day on which the run ran: the one before it or the one after it, should it cross midnight.
  const auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Eight digits and the zero byte that strftime adds.
    std::array<char, 9> day{};
    std::strftime(day.data(), day.size(), "%Y%m%d", &local);
    return std::string(day.data());
  };
  using Says = std::function<std::vector<std::string>(const std::string& day)>;
  // The inner function copies what it needs, as it is called long after this one has returned. The
  // day it is given is that of the run itself, also for the case that asks for another with
  // --date.
  const auto none_ran = [](const char* company, bool known) -> Says {
    return [=](const std::string& day) {
      return std::vector<std::string>{"stel: no campaign of company " + std::string(company) +
                                      " ran on " + day +
                                      (known ? "" : ": the store knows no such company")};
    };
  };
  const auto lines = [](const std::vector<std::string>& said) -> Says {
    return [=](const std::string&) { return said; };
  };
  const std::pair<const char*, Says> kRuns[] = {
      {"ENVIEMENSAJES --company 0002", none_ran("0002", false)},
      {"ENVIEMENSAJES --company 1", none_ran("1", false)},
      {"ENVIAMENSAJES --company 0002", none_ran("0002", false)},
      {"VORAVORURARIRE --company ABCD", none_ran("ABCD", false)},
      {"ENVIEMENSAJES --company 0003 --date 20260315", none_ran("0003", true)},
      {"VORAVORURARIRE --company 0003", none_ran("0003", true)},
      {"ENVIEMENSAJES --company 0004", lines({"MEMBERLESS: reviewed 0, sent 0"})},
      {"ENVIAMENSAJES --company 0004", lines({})}};
  for (const auto& [arguments, says] : kRuns) {
    const std::string before = today();
    const ShellResult result = Run(std::string("run ") + arguments);
    const std::string after = today();
    // Running no campaign is no failure: the status is 0 in all these cases, and only the line
    // tells them apart.
    EXPECT_EQ(result.status, 0) << arguments;
    EXPECT_THAT(Lines(result.err), testing::AnyOf(says(before), says(after))) << arguments;
  }
}

TEST_F(Command, OnATerminalProgressChangesTenTimesASecondAndEachCampaignKeepsItsCounts) {
  ASSERT_EQ(Run("sample --members 1000").status, 0);
  const auto start = std::chrono::steady_clock::now();
  // The `script` tool runs the command on a terminal of its own, since the output of a plain shell
  // call is not one, and hands on the exit status of the command.
  const ShellResult result =
      Shell("script --quiet --return --command '" STEL_COMMAND " --root " + root.string() +
            " run ENVIEMENSAJES --company 0001' /dev/null </dev/null");
  // The tenths of a second that the whole call took. For 0.75 seconds that is 7, which allows at
  // most 8 showings; the time that `script` itself needs only makes the bound looser.
  const auto intervals =
      (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(100);
  ASSERT_EQ(result.status, 0) << result.err;
  // The line that changes is erased before each showing, so a line that ends is there to stay.
  std::vector<std::string> kept;
  for (std::string& line : Lines(result.out)) {
    // What follows the last erasure is what remains to be read. The sequence is three bytes long.
    // A line without one was never overwritten and is kept whole.
    const std::size_t erased = line.rfind("\x1B[K");
    kept.push_back(erased == std::string::npos ? line : line.substr(erased + 3));
    // A terminal puts a carriage return before each line feed.
    if (kept.back().ends_with('\r')) kept.back().pop_back();
  }
  EXPECT_THAT(kept, ElementsAre("ASAMBLEA: reviewed 941, sent 851", "MORA: reviewed 236, sent 0"));
  // Each showing is counted by its one escape character. At least one is needed, or the test would
  // pass without any progress shown.
  EXPECT_THAT(std::ranges::count(result.out, '\x1B'),
              AllOf(testing::Ge(1), testing::Le(intervals + 1)));
}

TEST_F(Command, AFullDiskLeavesOnlyWholeLinesInTheOutput) {
  // The store would fill up first, so the campaign's blank text keeps it from being written.
  ASSERT_EQ(Run("sample --members 2000").status, 0);
  ASSERT_EQ(Load("STELA08", Line(ViewOf(Campaign("BLANK", "")), sizeof(SmsCampaign))).status, 0);
  // A first run without the limit has to succeed, so that the failure of the next one can be put
  // down to the limit.
  ASSERT_EQ(Run("run ENVIEMENSAJES --company 0001").status, 0);
  // Ignoring XFSZ makes a write beyond the limit fail with an error; otherwise the signal would
  // end the command before it could say anything.
  const ShellResult result = Shell("trap '' XFSZ; ulimit -f 200; " STEL_COMMAND " --root " +
                                   root.string() + " run ENVIEMENSAJES --company 0001");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("disk full"));
  const std::string output = ReadFile(root / "C/karu/Externos/SMS.TXT");
  EXPECT_GT(output.size(), 0);
  // A line takes 177 bytes. In 200 blocks of 512 bytes, 578 lines fit and 94 bytes are left over,
  // so output written up to the limit would end in a broken line and not divide evenly.
  EXPECT_EQ(output.size() % 177, 0);
}

TEST_F(Command, FailsWhenTheActivityLogCannotBeWritten) {
  ASSERT_EQ(Run("sample").status, 0);
  std::filesystem::remove(root / "activity.log");
  // A folder in the place of the log cannot be opened for writing, whoever runs the command.
  std::filesystem::create_directory(root / "activity.log");
  WriteFile(folder / "input", Line("0009"));
  for (const std::string& arguments : {"load STELA05 " + (folder / "input").string(),
                                       std::string("run ENVIEMENSAJES --company 0001")}) {
    const ShellResult result = Run(arguments);
    EXPECT_EQ(result.status, 1) << arguments;
    EXPECT_THAT(Lines(result.err), testing::Contains(HasSubstr("activity.log"))) << arguments;
  }
  // The library is not stopped by the log: what it did is done.
  EXPECT_EQ(Run("dump STELA05").out, Line("0009"));

  // A full disk is met at the write, not at the open: the log is longer than the limit, whether
  // the shell counts it in blocks of 512 bytes or of 1024. The store stays far below it.
  constexpr std::uintmax_t kLimit = 4000;
  std::filesystem::remove(root / "activity.log");
  WriteFile(root / "activity.log", "");
  // Exactly the limit if a block is 1024 bytes and twice the limit if it is 512, so that in both
  // cases the first byte added to the log is one too many.
  std::filesystem::resize_file(root / "activity.log", kLimit * 1024);
  WriteFile(folder / "input", Line("0010"));
  const ShellResult result =
      Shell("trap '' XFSZ; ulimit -f " + std::to_string(kLimit) + "; " STEL_COMMAND " --root " +
            root.string() + " load STELA05 " + (folder / "input").string());
  // Opening the log works this time, so the failure is noticed only if the result of the write is
  // checked.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(Lines(result.err), ElementsAre(HasSubstr("Cannot write to")));
}

}  // namespace
}  // namespace stel
