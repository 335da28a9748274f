#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_table.h"
#include "programa/common/fields.h"

namespace stel {
namespace {

// Programs told apart by their parameter counts: program n takes n parameters.
void AddNumbered(ProgramTable& table, const std::vector<std::string>& names) {
  for (std::size_t n = 0; n < names.size(); ++n) {
    table.Add(names[n], {n, [](Host&, Arguments) { return 0; }});
  }
}

int Answer(const ProgramTable& table, std::string_view name) {
  const Program* program = table.Find(name);
  return program == nullptr ? -1 : static_cast<int>(program->parameter_count);
}

TEST(ProgramTable, FindsEachNameWhereverItsTextLies) {
  std::vector<std::string> names(200);
  for (std::size_t n = 0; n < names.size(); ++n) names[n] = "PROG" + std::to_string(n);
  ProgramTable table;
  AddNumbered(table, names);

  // Names whose texts lie side by side, called in turn again and again, as the generators do.
  std::string packed;
  for (const std::string& name : names) packed += name + '\0';
  for (int round = 0; round < 3; ++round) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < names.size(); at += names[n++].size() + 1) {
      ASSERT_EQ(Answer(table, std::string_view(packed).substr(at, names[n].size())),
                static_cast<int>(n));
    }
  }

  // The same place with another text names another program.
  char buffer[] = "PROG7   ";
  EXPECT_EQ(Answer(table, buffer), 7);  // Trailing blanks do not count.
  buffer[4] = '9';
  EXPECT_EQ(Answer(table, buffer), 9);
  buffer[4] = 'x';
  EXPECT_EQ(Answer(table, buffer), -1);
  EXPECT_EQ(Answer(table, "prog12"), 12);  // Nor does the case.
}

// A handler takes each record by reference, as its declared type, and an area of any length as it
// comes; anything else does not compile.
using Rating = ProgramCall<Text<16>, Text<15>, AnyArea>;
constexpr auto kByReference = [](Host&, Text<16>&, Text<15>&, AnyArea) { return 0; };
constexpr auto kRatingCopied = [](Host&, Text<16>&, Text<15>, AnyArea) { return 0; };
constexpr auto kRatingRead = [](Host&, Text<16>&, const Text<15>&, AnyArea) { return 0; };
constexpr auto kOtherLength = [](Host&, Text<16>&, Text<14>&, AnyArea) { return 0; };
constexpr auto kOneFewer = [](Host&, Text<16>&, Text<15>&) { return 0; };
static_assert(Rating::kServedBy<decltype(kByReference)>);
static_assert(Rating::kServedBy<decltype(kDoNothing)>);
static_assert(!Rating::kServedBy<decltype(kRatingCopied)>);
static_assert(!Rating::kServedBy<decltype(kRatingRead)>);
static_assert(!Rating::kServedBy<decltype(kOtherLength)>);
static_assert(!Rating::kServedBy<decltype(kOneFewer)>);

}  // namespace
}  // namespace stel
