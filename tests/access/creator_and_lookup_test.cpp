/*
 * Tests the file creator STELR00 and the text lookup STELR01 by watching the calls they make to
 * other programs. The on_call hook sees each call's name and arguments first; returning true
 * answers the call in place of the real program, and returning false lets it go on. The tests
 * therefore check the order of calls as well as the results.
 */
#include <gmock/gmock.h>

#include "programa/access/files/stela47.h"
#include "programa/services/record_manager.h"
#include "programa/stel.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::StartsWith;

class Creator : public testing::Test, protected Installation {
 protected:
  Creator() {
    outside.on_call = [this](std::string_view name, Arguments arguments) {
      calls.emplace_back(name);
      // Keeps the block handed to the record manager, so that a test can compare it byte by byte.
      if (name == kRecordManager) spec = ViewOf(arguments[3]);
      if (name == "Sconr776") RecordAt<ServiceResult>(arguments[6]) = alternative_answer;
      return name == "Sconr776";
    };
  }

  // Passes the same length of 73 for every program, so the block in the ENVIOS case starts with 73
  // as well.
  ServiceResult Create(ProgramName program, Text<42> path = R"(C:\NEW.DAT)") {
    Word length(73);
    Word page(4096);
    ServiceResult result;
    calls.clear();
    STELR00(&common, &program, &program, &path, &length, &page, &result);
    return result;
  }

  std::vector<std::string> calls;
  std::string spec;
  ServiceResult alternative_answer;
};

// One key segment of 16 bytes: position, length and flags as 16-bit numbers with the low byte
// first, then ten reserved bytes.
std::string Segment(char position, char length, char flags, char reserved) {
  return std::string{position, 0, length, 0, flags, 0} + std::string(10, reserved);
}

TEST_F(Creator, HandsOverTheKeysByteForByte) {
  EXPECT_EQ(Create("STELA04"), "00");
  // The block starts with 73 (0x49), the page size 4096 (0x1000) and three keys. Flag 19 is 3 plus
  // 16, the bit that marks a segment with another one after it.
  EXPECT_EQ(spec, "\x49\0\0\x10\x03\0    \x20\0    "s + Segment(1, 12, 2, ' ') +
                      Segment(1, 4, 19, ' ') + Segment(13, 15, 3, ' ') + Segment(1, 4, 19, ' ') +
                      Segment(28, 15, 3, ' '));
  EXPECT_EQ(Create("ENVIOS"), "00");
  // The literals are split because "\0" directly followed by "0000" would be read as one octal
  // escape and lose digits. The suffix s keeps the zero bytes.
  EXPECT_EQ(spec, "\x49\0\0\x10\x01\0"s + "0000\x20\0"s + "0000" + Segment(1, 15, 3, '0'));
}

// Names are matched with their case, so "Stela02" is as unknown as "STELA17". Both answer "00"
// without a call to the record manager.
TEST_F(Creator, CreatesNothingForAnUnknownNameAndReportsARefusal) {
  for (const char* name : {"STELA17", "Stela02"}) {
    EXPECT_EQ(Create(ProgramName(name)), "00");
    EXPECT_THAT(calls, ElementsAre("Sconr974", "Smena04"));
  }
  EXPECT_EQ(Create("STELA01", "nowhere"), "09");
  EXPECT_THAT(common.MessageText.view(),
              StartsWith("STELA01: operation 14 (create) failed with status 11"));
}

TEST_F(Creator, AsksTheAlternativeCreatorFirst) {
  common.AlternateCreatorFlag = "S";
  alternative_answer = "00";
  EXPECT_EQ(Create("STELA02"), "00");
  EXPECT_THAT(calls, ElementsAre("Sconr776"));
  // Any answer but success has to lead on to the program's own creation; "09" stands for that
  // case.
  alternative_answer = "09";
  EXPECT_EQ(Create("STELA02"), "00");
  EXPECT_THAT(calls, ElementsAre("Sconr776", "_BTRV", "Sconr974", "Smena04"));
}

TEST(Lookup, GivesTheTextOrTheCodeOrTheError) {
  Installation site;
  std::string operations;
  bool broken = false;
  site.outside.on_call = [&](std::string_view name, Arguments arguments) {
    if (name != kRecordManager) return false;
    const RecordManagerCall call(arguments);
    operations += ' ' + std::to_string(static_cast<int>(call.request.operation));
    call.status = Binary<Status>(Status::kIoError);
    return broken && call.request.operation == Operation::kGetEqual;
  };
  const auto look_up = [&](Text<10> code) {
    // The filler would show up in the result if the lookup left part of the text unwritten.
    auto text = Text<280>::Filled('?');
    operations.clear();
    STELR01(&site.common, &code, &text);
    return std::string(text.trimmed());
  };

  EXPECT_EQ(look_up("SALUDO"), "SALUDO");
  EXPECT_EQ(operations, " 0 5 27") << "a missing file is not created";
  EXPECT_EQ(site.common.ErrorFlag, "1");

  // The text fills its field completely, so a copy that ran too far would bring in TAIL.
  CodeTextRecord record{"0001", "SALUDO", Text<280>::Filled('x'), "TAIL"};
  ASSERT_TRUE(site.programs.Insert(AsCalled<CodeTextRecord, kStela47>(), record).found());
  EXPECT_EQ(look_up("SALUDO"), std::string(280, 'x'));
  // The company is part of the key, so the same code is not found under another one and comes back
  // itself.
  site.common.CompanyCode = "0002";
  EXPECT_EQ(look_up("SALUDO"), "SALUDO");
  EXPECT_EQ(operations, " 0 5 27 1");

  broken = true;
  EXPECT_THAT(look_up("SALUDO"),
              StartsWith("STELA47: operation 5 (get equal) failed with status 2"));
}

}  // namespace
}  // namespace stel
