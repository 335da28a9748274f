// The two programs that change fields of their caller's record.

#include <gmock/gmock.h>

#include "programa/access/files/stela03.h"
#include "programa/access/files/stela43.h"
#include "programa/services/record_manager.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

TEST(Stela03, DropsLeadingBlanksAndSeparatorsOnly) {
  const std::pair<Text<10>, Text<10>> kCases[] = {
      {"   AB12", "AB12"}, {"\x1F\x1F X Y\x1F", "X Y\x1F"}, {"\x1F \x1F", ""}, {"\0 A", "\0 A"}};
  for (const auto& [given, justified] : kCases) {
    Stela03Record record;
    record.CodeField = given;
    LeftJustifyCodeField(record);
    EXPECT_EQ(record.CodeField, justified);
  }
}

TEST(Stela03, JustifiesBeforeAWriteAndAfterARead) {
  constexpr auto kProgram = AsCalled<Stela03Record, kStela03>();
  Installation site;
  Stela03Record record{"0001", "  AB", {}};
  std::string stored;
  site.outside.on_call = [&](std::string_view name, Arguments arguments) {
    if (name != kRecordManager) return false;
    stored = record.CodeField.trimmed();
    site.outside.PassOn(name, arguments);
    if (RecordManagerCall(arguments).request.operation == Operation::kGetEqual) {
      record.CodeField = " OLD";  // As a record from before the rule would arrive.
    }
    return true;
  };

  ASSERT_TRUE(site.programs.Insert(kProgram, record).found());
  EXPECT_EQ(stored, "AB");
  ASSERT_TRUE(site.programs.GetEqual(kProgram, record).found());
  EXPECT_EQ(record.CodeField, "OLD");
  record.gap1 = "0002";
  ASSERT_FALSE(site.programs.GetEqual(kProgram, record).found());
  EXPECT_EQ(record.CodeField, " OLD") << "a read that finds nothing leaves the buffer alone";
}

TEST(Stela43, CleansBothFieldsBeforeEveryIssueButAClose) {
  constexpr auto kProgram = AsCalled<Stela43Record, kStela43>();
  Installation site;
  std::vector<std::string> cleaned;
  bool locked = true;
  site.outside.on_call = [&](std::string_view name, Arguments arguments) {
    if (name == "QUITA") {
      cleaned.push_back(std::string(TrimRight(ViewOf(arguments[1]))) + "/" +
                        std::to_string(RecordAt<Binary<std::uint32_t>>(arguments[2]).value()));
      std::ranges::replace(arguments[1], '*', '-');
      arguments[1].back() = '!';
      return true;
    }
    if (name != kRecordManager) return false;
    const RecordManagerCall call(arguments);
    call.status = Binary<Status>(Status::kLocked);
    return call.request.operation == Operation::kInsert && std::exchange(locked, false);
  };

  Stela43Record record{"000*", "K*", "TE*XT", "*"};
  ASSERT_TRUE(site.programs.Insert(kProgram, record).found());
  static_cast<void>(site.programs.Issue(kProgram, Operation::kClose, BytesOf(record), {}));
  EXPECT_THAT(cleaned, testing::ElementsAre("TE*XT/30", "K*/4", "TE-XT/30", "K-/4"));
  EXPECT_THAT(site.Records(kProgram),
              testing::ElementsAre(Padded(Padded("000*K-  TE-XT", 38) + "*", 66)));
}

}  // namespace
}  // namespace stel
