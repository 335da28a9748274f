// The stel command. It stands in for the libraries that fill the data files and call the
// generators.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/siblings/sibling_files.h"
#include "programa/services/services.h"
#include "runner/commands.h"
#include "runner/sample_institution.h"

namespace stel {
namespace {

enum ExitStatus { kDone = 0, kFailed = 1, kWrongUsage = 2 };

struct Options {
  std::string root;
  std::string program;
  std::string file;
  std::string user{kDefaultUser};
  std::string company;
  std::string date;
  std::vector<std::string> phones;
  std::string members = "12";
};

// The names, in upper case and in order, with `last` before the last one, wrapped to the help's
// width after `start` characters.
std::string NameList(std::vector<std::string> names, std::string_view last, std::size_t start) {
  constexpr std::size_t kWidth = 100;
  for (std::string& name : names) name = ToUpper(name);
  std::ranges::sort(names);
  std::string list;
  std::size_t column = start;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string word = names[i];
    if (i + 1 < names.size()) word += names.size() > 2 ? "," : "";
    if (i + 1 == names.size() && i > 0) word.insert(0, std::string(last).append(" "));
    if (i > 0 && column + 1 + word.size() > kWidth) {
      list += '\n';
      column = 0;
    } else if (i > 0) {
      list += ' ';
      ++column;
    }
    list += word;
    column += word.size();
  }
  return list;
}

// What the library and the platform serve, as they list it themselves.
std::string Footer() {
  std::vector<std::string> access;
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    if (program->access != nullptr) access.emplace_back(program->name);
  }
  std::vector<std::string> siblings;
  for (const SiblingFile& file : SiblingFiles()) siblings.emplace_back(file.name());
  const std::string intro = "PROGRAM, in any case, is an access program: ";
  return "Files for load and dump hold each record at exactly its length, then a line feed.\n" +
         intro + NameList(access, "or", intro.size()) +
         ";\nor a sibling library's file: " + NameList(siblings, "or", 29) +
         ".\n\nExit status: 0 done, 1 failed, 2 wrong usage.";
}

std::string GeneratorNames() {
  std::vector<std::string> names(kGeneratorCalls.size());
  std::ranges::transform(kGeneratorCalls, names.begin(), [](const GeneratorCall& generator) {
    return std::string(generator.name);
  });
  return NameList(names, "or", 0);
}

// Lists every verb's options in the one help text.
class FullHelp : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    const bool top = app->get_parent() == nullptr;
    return Formatter::make_help(app, std::move(name), top ? CLI::AppFormatMode::All : mode);
  }
};

template <typename Test>
CLI::Validator Must(Test test, const std::string& complaint) {
  return {
      [=](const std::string& value) { return test(value) ? "" : '"' + value + "\" " + complaint; },
      ""};
}

template <typename Field>
CLI::Validator Fits() {
  return Must([](const std::string& value) { return value.size() <= sizeof(Field); },
              "is longer than " + std::to_string(sizeof(Field)) + " characters");
}

// Whether the text is well-formed UTF-8: each byte above 0x7F is one of a character of two to
// four bytes that is no longer than it needs, no surrogate and no more than U+10FFFF.
bool IsUtf8(std::string_view text) {
  const auto in = [](unsigned byte, unsigned low, unsigned high) {
    return byte >= low && byte <= high;
  };
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = [&](std::size_t i) -> unsigned {
      return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned lead = byte(0);
    std::size_t length = 1;
    unsigned low = 0x80;  // Of the second byte; the others are all 0x80 to 0xBF.
    unsigned high = 0xBF;
    if (in(lead, 0xC2, 0xDF)) {
      length = 2;
    } else if (in(lead, 0xE0, 0xEF)) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : low;
      high = lead == 0xED ? 0x9F : high;
    } else if (in(lead, 0xF0, 0xF4)) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : low;
      high = lead == 0xF4 ? 0x8F : high;
    } else if (lead > 0x7F) {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (!in(byte(i), i == 1 ? low : 0x80, i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

// The text with a space for each control character in it. Texts are Latin-1, whose controls are
// C0 (below 0x20), DEL and C1 (0x80 to 0x9F). A text that is well-formed UTF-8 is taken for UTF-8,
// as a terminal in a UTF-8 locale gives it: there C1 is C2 80 to C2 9F, and the other bytes from
// 0x80 to 0x9F are parts of letters, such as the 81 of an "Á" (C3 81). Latin-1 text with a letter
// above 0x7F is hardly ever well-formed UTF-8.
std::string Plain(std::string_view text) {
  const auto is_c1 = [](char c) { return static_cast<unsigned char>(c) - 0x80U < 0x20U; };
  std::string plain = WithoutControls(text);
  if (!IsUtf8(text)) {
    std::ranges::replace_if(plain, is_c1, ' ');
    return plain;
  }
  for (std::size_t at = plain.find('\xC2'); at != std::string::npos;
       at = plain.find('\xC2', at + 1)) {
    if (at + 1 < plain.size() && is_c1(plain[at + 1])) plain.replace(at, 2, " ");
  }
  return plain;
}

// For text that goes into a record: a control character would end a line of the activity log or
// of an output file, or hide in one.
CLI::Validator IsPlain() {
  return Must([](const std::string& value) { return Plain(value) == value; },
              "holds a control character");
}

CLI::Validator IsGiven() {
  return Must([](const std::string& value) { return !Trim(value).empty(); }, "is blank");
}

bool IsDate(const std::string& value) {
  return value.size() == sizeof(Date) && CalendarDay(Text<8>(value));
}

// 0 for what is no such count.
std::uint32_t MemberCount(const std::string& value) {
  const std::uint64_t count = ParseDigits(value).value_or(0);
  return count <= kMostSampleMembers ? static_cast<std::uint32_t>(count) : 0;
}

void DefineVerbs(CLI::App& app, Options& options) {
  app.formatter(std::make_shared<FullHelp>());
  app.add_option("--root", options.root,
                 "The installation's folder; load and sample make it if it is new, dump and run "
                 "need its store")
      ->required()
      ->type_name("DIR");
  app.require_subcommand(1)->fallthrough();

  CLI::App* load =
      app.add_subcommand("load", "Add a file's records to a data file: all of them, or none");
  CLI::App* dump =
      app.add_subcommand("dump", "Write a data file to standard output, in the order of key 0");
  CLI::App* run = app.add_subcommand("run", "Run today's campaigns of one company");
  CLI::App* sample =
      app.add_subcommand("sample", "Write a made-up institution, company 0001, into a new root");

  for (CLI::App* verb : {load, dump}) {
    verb->add_option("PROGRAM", options.program, "The data file's program")
        ->required()
        ->check(Must(FindDataFile, "is no data file's program"));
  }
  load->add_option("FILE", options.file, "The records")->required();

  run->add_option("GENERATOR", options.program, GeneratorNames())
      ->required()
      ->check(Must(FindGenerator, "is no generator"));
  run->add_option("--company", options.company, "The company's code")
      ->required()
      ->type_name("CODE")
      ->check(Fits<decltype(CommonArea::CompanyCode)>() & IsGiven() & IsPlain());
  run->add_option("--date", options.date,
                  "The process date; today unless given. VORAVORURARIRE takes none: it always "
                  "runs on today's")
      ->type_name("YYYYMMDD")
      ->check(Must(IsDate, "is not a date"));
  run->add_option("--phone", options.phones,
                  "Where ENVIEMENSAJES sends a loan campaign, in up to ten digits; up to three "
                  "times")
      ->type_name("NUMBER")
      ->allow_extra_args(false)
      ->check(IsPlain())
      ->check(Must(
          [](const std::string& value) {
            return !value.empty() && std::ranges::all_of(value, IsDigit);
          },
          "is not all digits"))
      ->check(Fits<PhoneNumber>());

  for (CLI::App* verb : {load, dump, run}) {
    verb->add_option("--user", options.user, "Whose work copies; " + options.user + " unless given")
        ->type_name("NAME")
        ->check(Fits<decltype(CommonArea::UserId)>() & IsGiven() & IsPlain());
  }
  sample
      ->add_option("--members", options.members,
                   "How many members; " + options.members + " unless given")
      ->type_name("N")
      ->check(Must(MemberCount, "is not a number from 1 to " + std::to_string(kMostSampleMembers)));
  app.footer(Footer());
}

// An option that the generator would ignore is wrong usage: the caller meant something by it.
void RefuseWhatTheGeneratorIgnores(const CLI::App& app, const Options& options) {
  if (!app.got_subcommand("run")) return;
  const GeneratorCall& generator = *FindGenerator(options.program);
  const std::string name(generator.name);
  if (!options.date.empty() && RunsOnTodaysDate(generator))
    throw CLI::ValidationError("--date", name + " always runs on today's date");
  if (!options.phones.empty() && !TakesPhoneNumbers(generator))
    throw CLI::ValidationError("--phone", name + " delivers no message");
}

bool Perform(const std::string& verb, const Options& options, Caller& caller, std::istream& input) {
  if (verb == "load") return Load(caller, *FindDataFile(options.program), input);
  if (verb == "dump") return Dump(caller, *FindDataFile(options.program), std::cout);
  if (verb == "sample") return MakeSample(caller, MemberCount(options.members));

  caller.common().CompanyCode = Text<4>(options.company);
  if (!options.date.empty()) caller.common().ProcessDate = Text<8>(options.date);
  std::array<PhoneNumber, 3> phones;
  std::ranges::transform(options.phones, phones.begin(),
                         [](const auto& phone) { return PhoneNumber(phone); });
  return RunGenerator(caller, *FindGenerator(options.program), phones);
}

// Whether the root holds a store, or may: something at the store's name but an empty file, or a
// root that is no folder, which the platform refuses with what it is. An empty file is what a
// store is made in, and SQLite takes it for a new database.
bool HoldsAStore(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code unknown;
  const fs::file_type folder = fs::status(root, unknown).type();
  if (folder == fs::file_type::not_found) return false;
  if (folder != fs::file_type::directory) return true;
  const fs::path store = root / RootFolder::kStore;
  const fs::file_type file = fs::symlink_status(store, unknown).type();
  if (file == fs::file_type::not_found) return false;
  return file != fs::file_type::regular || fs::file_size(store, unknown) != 0;
}

bool Execute(const std::string& verb, const Options& options) {
  std::ifstream input;
  if (verb == "load") {
    input.open(options.file, std::ios::binary);
    if (input.peek(); !input.is_open() || input.bad()) {
      throw std::runtime_error("cannot read " + options.file + ": " + std::strerror(errno));
    }
  }
  // Only a command that writes makes a root: a reader on a mistyped one would otherwise make an
  // empty institution there, and say nothing. A load says so, for the same slip.
  const bool new_store = !HoldsAStore(options.root);
  if ((verb == "dump" || verb == "run") && new_store)
    throw std::runtime_error("no store in " + options.root + "; make one with sample or load");
  Caller caller(options.root, options.user);
  if (verb == "load" && new_store)
    caller.platform().console().WriteLine("stel: made a new store in " + options.root);
  const bool done = Perform(verb, options, caller, input);
  // The library names an output file as it is called, and its status says only that it may not.
  for (const std::string& why : caller.platform().files().unopened_outputs())
    caller.platform().console().WriteLine("stel: cannot open the output file " + why);
  // What the store committed is in its log until the last process to close it copies the log
  // into stel.db: that may still fail, if another program cut the log meanwhile.
  const std::optional<std::string> closed = caller.platform().records().Close();
  if (closed) {
    caller.platform().console().WriteLine(
        "stel: the store's log could not be copied into stel.db: " + *closed);
  }
  // The log is the system's record of who changed what: a change that it lacks is a failure too.
  // So is a file that was refused, which the library may have taken for one that is missing.
  return done && !closed && !caller.platform().activity().failed() &&
         !caller.platform().files().refused();
}

// The arguments that the parser did not take, in the order given.
std::optional<std::string> Unknown(const CLI::App& app, int argc, char** argv) {
  std::vector<std::string> unknown = app.remaining(true);
  if (unknown.empty()) return std::nullopt;
  std::vector<std::string> given(argv + 1, argv + argc);
  std::erase_if(given, [&](const std::string& word) {
    const auto found = std::ranges::find(unknown, word);
    if (found == unknown.end()) return true;
    unknown.erase(found);
    return false;
  });
  std::ranges::reverse(given);  // The parser lists them from the last.
  return CLI::ExtrasError(given).what();
}

ExitStatus WrongUsage(std::string_view complaint) {
  std::cerr << "stel: " << Plain(complaint) << " (see stel --help)\n";
  return kWrongUsage;
}

ExitStatus Main(int argc, char** argv) {
  CLI::App app("Fills and reads Stel's data files, and runs its SMS campaigns.", "stel");
  Options options;
  DefineVerbs(app, options);
  try {
    app.parse(argc, argv);
    if (options.phones.size() > 3) throw CLI::ValidationError("--phone", "at most three numbers");
    RefuseWhatTheGeneratorIgnores(app, options);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kDone;
  } catch (const CLI::RequiredError& error) {
    // What was not understood comes first: it may be what was meant for what is missing. The
    // parser has taken in every argument before it asks for anything.
    return WrongUsage(Unknown(app, argc, argv).value_or(error.what()));
  } catch (const CLI::ExtrasError& error) {
    return WrongUsage(Unknown(app, argc, argv).value_or(error.what()));
  } catch (const CLI::ParseError& error) {
    return WrongUsage(error.what());
  }
  return Execute(app.get_subcommands().front()->get_name(), options) ? kDone : kFailed;
}

}  // namespace
}  // namespace stel

int main(int argc, char** argv) {
  try {
    return stel::Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "stel: " << error.what() << '\n';
    return stel::kFailed;
  }
}
