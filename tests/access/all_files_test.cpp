// Every access program, through its exported entry point, on the real store.

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "programa/services/key_layout.h"
#include "programa/services/system_records.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

// Bits that a row may combine, each changing what the first test expects. kSharesKey0 lets a
// second record with the same key 0 in, kNeverRemoved means that a close with key number 9999
// leaves the file in place, and kCreatedForReaders makes a first read of a missing file answer 9
// instead of 3.
enum Trait { kPlain = 0, kSharesKey0 = 1, kNeverRemoved = 2, kCreatedForReaders = 4 };

struct DataFile {
  const char* program;
  std::size_t record_length;
  // Each key is a list of position:length parts, with positions counted from 1. "1:4+13:15" takes
  // bytes 1 to 4 and 13 to 27, 19 bytes in all.
  std::vector<KeyLayout> keys;
  // Lengths of the separate key buffers, beginning with key 1, since key 0 has none. STELA06 lists
  // 28, 28 and 21, the lengths of its keys 1 to 3.
  AreaLengths key_buffers = {};
  int traits = kPlain;
};

void PrintTo(const DataFile& file, std::ostream* out) { *out << file.program; }

// What stored files and callers rely on, stated apart from the library's own tables.
const std::vector<KeyLayout> kHistory = {"1:69", "1:12+29:16", "1:12+45:17", "1:4+371:55",
                                         "1:4+13:8+371:55"};
const DataFile kDataFiles[] = {
    {"ENVIOS", 342, {"1:15"}, {}, kSharesKey0},
    {"TELRECEP", 312, {"1:27"}, {}, kSharesKey0},
    {"STELA02", 1064, {"1:7"}},
    {"STELA03", 160, {"1:4"}},
    {"STELA04", 73, {"1:12", "1:4+13:15", "1:4+28:15"}, {19}},
    {"STELA05", 40, {"1:4"}},
    {"STELA06", 90, {"1:19", "1:4+20:9+5:15", "1:4+20:8+46:16", "1:4+29:17"}, {28, 28, 21}},
    {"STELA07", 446, kHistory, {28, 29, 59, 67}},
    {"STELA08", 1471, {"1:44", "1:4+45:2+5:40"}, {46}},
    {"STELA09", 197, {"1:4"}},
    {"STELA10", 71, {"1:50"}},
    {"STELA11", 182, {"1:4"}},
    {"STELA12", 175, {"1:4"}},
    {"STELA13", 184, {"1:4"}},
    {"STELA14", 177, {"1:4"}},
    {"STELA15", 177, {"1:4"}},
    {"STELA16", 177, {"1:4"}},
    {"STELA18", 69, {"1:48"}},
    {"STELA19", 75, {"1:54"}},
    {"STELA20", 57, {"1:28"}},
    {"STELA21", 45, {"1:14", "1:4+15:10+5:10"}, {24}},
    {"STELA23", 70, {"1:19"}},
    {"STELA24", 72, {"1:51"}},
    {"STELA25", 1467, {"1:44", "1:4+45:2+5:40"}, {46}, kCreatedForReaders},
    {"STELA26", 446, kHistory, {28, 29, 59, 67}, kCreatedForReaders},
    {"STELA27", 69, {"1:48"}, {}, kCreatedForReaders},
    {"STELA28", 75, {"1:54"}, {}, kCreatedForReaders},
    {"STELA29", 72, {"1:51"}, {}, kCreatedForReaders},
    {"STELA32", 111, {"1:73", "1:4+74:1+5:69"}, {74}, kCreatedForReaders},
    {"STELA33", 69, {"1:48"}},
    {"STELA34", 105, {"1:44"}},
    {"STELA35", 69, {"1:48"}, {}, kCreatedForReaders},
    {"STELA36", 105, {"1:44"}, {}, kCreatedForReaders},
    {"STELA37", 299, {"1:19"}},
    {"STELA38", 310, {"1:43"}},
    {"STELA39", 48, {"1:19"}},
    {"STELA40", 370, {"1:37"}},
    {"STELA41", 58, {"1:22"}},
    {"STELA42", 670, {"1:40", "1:4+25:16+5:20"}, {40}},
    {"STELA43", 66, {"1:8", "1:4+39:7+5:4"}, {15}},
    {"STELA44", 276, {"1:23"}, {}, kNeverRemoved},
    {"STELA45", 44, {"1:8"}, {}, kNeverRemoved},
    {"STELA46", 215, {"1:44"}},
    {"STELA47", 315, {"1:14"}},
    {"STELA48", 314, {"1:8"}},
    {"STELA49", 64, {"1:14"}},
    {"STELA50", 486, {"1:5"}},
    {"STELA51",
     281,
     {"1:50", "1:4+15:20+5:10+35:16", "1:4+51:5+35:16", "1:4+17:18+15:2+5:10+35:16",
      "1:4+201:15+5:10+35:16"},
     {50, 25, 50, 45},
     kNeverRemoved},
    {"STELA52", 464, {"1:27", "1:4+373:1+28:8+37:8+5:20"}, {41}},
    {"STELA53", 81, {"1:21"}},
};

// GoogleTest builds a new fixture, and with it a new installation, for each row, so a test starts
// without the row's file.
class EveryFile : public testing::TestWithParam<DataFile>, protected Installation {
 protected:
  int Call(Operation operation, std::string& record, const Access& access = {.mode = kNormalMode}) {
    return static_cast<int>(programs.Issue(shape, operation, record, access).status());
  }

  // The first byte decides the order, because all keys in the table begin at position 1. The rest
  // is lowercase letters, so a '#' written later is sure to differ. The generator has its default
  // seed and gives the same records on every run.
  std::string RandomRecord(char first) {
    std::string record(file.record_length, first);
    std::generate(record.begin() + 1, record.end(), [&] { return 'a' + random() % 26; });
    return record;
  }

  // Cuts the key's parts out of the wanted record, joins them and expects a get equal to bring
  // back the whole record.
  void ExpectFoundByKey(std::uint16_t number, const std::string& wanted) {
    std::string key;
    for (const KeySegment& part : file.keys[number].segments) {
      key += wanted.substr(part.position - 1, part.length);
    }
    // A key with its own buffer is searched with a blank record, which shows that the buffer was
    // used. Otherwise the key is passed packed at the front of the record, not at its parts' own
    // positions.
    const bool own_buffer = number >= 1 && number <= file.key_buffers.size();
    std::string record = Padded(own_buffer ? "" : key, file.record_length);
    EXPECT_EQ(Call(Operation::kGetEqual, record, {number, key}), 0) << "key " << number;
    EXPECT_EQ(record, wanted) << "key " << number;
  }

  const DataFile& file = GetParam();
  // Built from file, which must therefore stay declared before it.
  const ProgramShape shape{file.program, file.record_length, file.key_buffers};
  std::minstd_rand random;
};

TEST_P(EveryFile, ServesItsRecordsFromCreationToRemoval) {
  EXPECT_NE(::dlsym(RTLD_DEFAULT, file.program), nullptr);
  std::string scratch(file.record_length, ' ');
  // A file that is created for readers exists but is empty, so the read meets the end of the file
  // instead of a missing one.
  const int when_missing = (file.traits & kCreatedForReaders) != 0 ? 9 : 3;
  EXPECT_EQ(Call(Operation::kGetFirst, scratch, {}), when_missing);
  // Ends the opening made by the read above, so that the inserts open the file anew in normal
  // mode.
  Call(Operation::kClose, scratch);

  std::string low = RandomRecord('A');
  // This byte is above 127, so the order expected below holds only if keys are compared as
  // unsigned bytes. Inserting the high record first shows that the order comes from the key and
  // not from arrival.
  std::string high = RandomRecord('\xD1');
  ASSERT_EQ(Call(Operation::kInsert, high), 0);
  ASSERT_EQ(Call(Operation::kInsert, low), 0);

  // The two probes differ from a stored record just after key 0, and in its last byte.
  const std::size_t key_length = file.keys[0].length();
  std::string probe = low;
  // Key 0 is the unbroken front of the record in every row, so this index is the first byte behind
  // it and the key stays a duplicate.
  probe[key_length] = '#';
  EXPECT_EQ(Call(Operation::kInsert, probe), (file.traits & kSharesKey0) != 0 ? 0 : 5);
  // The accepted duplicate is taken out again, since the listing below expects exactly two
  // records.
  if ((file.traits & kSharesKey0) != 0) {
    EXPECT_EQ(Call(Operation::kDelete, probe), 0);
  }
  probe[key_length - 1] = '#';
  EXPECT_EQ(Call(Operation::kGetEqual, probe), 4);

  for (std::size_t n = 0; n < file.keys.size(); ++n) ExpectFoundByKey(n, high);
  EXPECT_THAT(Records(shape), testing::ElementsAre(low, high));

  // The update changes the record this read has just positioned on.
  ASSERT_EQ(Call(Operation::kGetEqual, low), 0);
  low.back() = '#';
  EXPECT_EQ(Call(Operation::kUpdate, low), 0);
  // The last record by key 0 is the high one, so the delete leaves the changed low record alone in
  // the file.
  ASSERT_EQ(Call(Operation::kGetLast, scratch), 0);
  EXPECT_EQ(Call(Operation::kDelete, scratch), 0);
  Call(Operation::kClose, scratch);
  EXPECT_THAT(Records(shape), testing::ElementsAre(low));

  // Key number 9999 turns the close into a removal of the file. The next read then meets a missing
  // file again, or still finds the low record where removal does not apply.
  Call(Operation::kClose, scratch, {.key_number = 9999});
  EXPECT_EQ(Call(Operation::kGetFirst, scratch, {}),
            (file.traits & kNeverRemoved) != 0 ? 0 : when_missing);
  EXPECT_EQ(platform.console().error_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryFile, testing::ValuesIn(kDataFiles));

// Works in both directions: a program with an access function but no row fails at the erase, and a
// row without a program is left over in the set.
TEST(AllFiles, EveryAccessProgramHasItsRowAbove) {
  std::set<std::string_view> rows;
  for (const DataFile& file : kDataFiles) rows.insert(file.program);
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    if (program->access != nullptr) {
      EXPECT_EQ(rows.erase(program->name), 1) << program->name;
    }
  }
  EXPECT_THAT(rows, testing::IsEmpty()) << "rows of no program";
}

// All files share one installation here. The deletes come in a second pass with no read before
// them, so each relies on the position its own program kept from the insert while the other
// programs were called.
TEST(AllFiles, EachProgramKeepsItsOwnFileAndPosition) {
  Installation site;
  for (const Operation operation : {Operation::kInsert, Operation::kDelete}) {
    for (const DataFile& file : kDataFiles) {
      std::string record(file.record_length, 'x');
      EXPECT_TRUE(site.programs
                      .Issue({file.program, file.record_length, file.key_buffers}, operation,
                             record, {.mode = kNormalMode})
                      .found())
          << file.program;
    }
  }
}

}  // namespace
}  // namespace stel
