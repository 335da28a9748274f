// Delivery modes "X" and "T": a file that each run writes anew.

#include <algorithm>
#include <cstdint>
#include <string>

#include "programa/campaigns/channels/channel.h"
#include "programa/campaigns/message_template.h"
#include "programa/services/local_file.h"

namespace stel {
namespace {

class OutputFile {
 public:
  explicit OutputFile(const ChannelContext& context)
      : context_(context),
        path_(context.config.DataSource.Head<27>()),
        file_(context.services.files, FileOrganisation::kLines) {}

  bool is_open() const { return file_.is_open(); }
  Verdict Open() { return Check("open", file_.Open(path_.view(), FileMode::kOutput)); }
  Verdict Write(std::string_view line) { return Check("write", file_.Write(line)); }

  // Nothing follows a close, so the report is all that is left to do.
  void Close() { static_cast<void>(Check("close", file_.Close())); }

 private:
  Verdict Check(std::string_view action, FileStatus status) const {
    if (status == FileStatus::kOk) return Verdict::kGoOn;
    return context_.Fail("Cannot " + std::string(action) + " the output file \"" +
                         std::string(path_.trimmed()) + "\": file status " +
                         std::to_string(static_cast<int>(status)) + " (" + Meaning(status) + ")");
  }

  ChannelContext context_;
  Text<27> path_;
  LocalFile file_;
};

class TextChannel final : public Channel {
 public:
  explicit TextChannel(const ChannelContext& context) : context_(context), file_(context) {}
  ~TextChannel() override { file_.Close(); }

  Verdict Open() override { return file_.Open(); }

  Verdict Deliver(const Message& message) override {
    const Text<1>& separator = context_.config.Separator;
    const auto plain = [](const auto& field) { return WithoutControls(field.view()); };
    const Text<176> record = Join(Text<15>(plain(message.contact.DestinationPhone)), separator,
                                  Text<140>(plain(message.text)), separator, Text<1>("N"),
                                  separator, Text<8>(plain(message.contact.member_no)), separator,
                                  context_.programs.common().ProcessDate);
    return file_.Write(record.view());
  }

  void Finish() override { file_.Close(); }

 private:
  ChannelContext context_;
  OutputFile file_;
};

// The sending side reads this file line by line, not as XML, and would pass an entity on to the
// client. So what could end the value or the line is replaced, and nothing is escaped.
std::string EntryValue(std::string_view field) {
  std::string plain = WithoutControls(field);
  std::ranges::replace(plain, '"', '\'');
  std::string squeezed;
  SqueezeBlanks(plain, squeezed);
  return squeezed;
}

class XmlChannel final : public Channel {
 public:
  explicit XmlChannel(const ChannelContext& context)
      : host_(context.services.host), file_(context) {}
  ~XmlChannel() override { Finish(); }

  Verdict Open() override {
    const Verdict opened = file_.Open();
    if (opened != Verdict::kGoOn) return opened;
    return WriteLines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<configuration>",
                       "<appSettings>", MarkerEntry("INICIO")});
  }

  Verdict Deliver(const Message& message) override {
    const Timestamp now = host_.Now();
    std::string line = EntryStart() + "ENVIAR|" +
                       EntryValue(message.contact.DestinationPhone.view()) + "||" +
                       EntryValue(message.text.view()) + '|';
    line += Join(EditedDate(now.date), Text<1>(" "), EditedTime(now.time)).view();
    return file_.Write(line + R"(|"/>)");
  }

  void Finish() final {
    if (!file_.is_open()) return;
    // The file is closed even if its trailer failed, which has been reported.
    static_cast<void>(WriteLines({MarkerEntry("FIN"), "</appSettings>", "</configuration>"}));
    file_.Close();
  }

 private:
  std::string EntryStart() {
    return R"(<add key=")" + std::to_string(++xml_key_counter_) + R"(" value=")";
  }

  // The sending side expects these two entries unclosed.
  std::string MarkerEntry(const char* marker) { return EntryStart() + marker + R"(|||||">)"; }

  Verdict WriteLines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
      if (const Verdict verdict = file_.Write(line); verdict != Verdict::kGoOn) return verdict;
    }
    return Verdict::kGoOn;
  }

  Host& host_;
  OutputFile file_;
  std::uint64_t xml_key_counter_ = 0;
};

}  // namespace

std::unique_ptr<Channel> MakeTextChannel(const ChannelContext& context) {
  return std::make_unique<TextChannel>(context);
}

std::unique_ptr<Channel> MakeXmlChannel(const ChannelContext& context) {
  return std::make_unique<XmlChannel>(context);
}

}  // namespace stel
