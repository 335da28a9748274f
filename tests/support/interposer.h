#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace stel {

// Stands between the library and the real platform, so that a test can watch the calls and take
// over the ones that it wants to go differently.
class Interposer final : public Host, public FileHandler, public SqlClient {
 public:
  explicit Interposer(Platform& platform) : platform_(platform) { Attach(); }

  // Every program of the library starts afresh.
  void Attach() { stel_attach(&services_); }

  // Sees every call by name first. True means that it has served the call itself.
  std::function<bool(std::string_view program, Arguments arguments)> on_call;
  std::function<void(std::string_view program)> on_release;

  // Asked before every file or SQL call, with a name such as "write line" or "commit". True makes
  // the call fail. A close or disconnect that fails still lets go, as a real one does.
  std::function<bool(std::string_view action)> fails = [](std::string_view) { return false; };

  std::optional<Timestamp> clock;
  std::vector<std::string> console;

  int Call(std::string_view program, Arguments arguments) override {
    if (on_call && on_call(program, arguments)) return 0;
    return PassOn(program, arguments);
  }
  int PassOn(std::string_view program, Arguments arguments) {
    return platform_.host().CallFor(*this, program, arguments);
  }
  void Release(std::string_view program) override {
    if (on_release) on_release(program);
    platform_.host().Release(program);
  }
  void LoadModuleLibrary(std::string_view /*library*/) override {}
  Timestamp Now() override { return clock ? *clock : platform_.host().Now(); }
  std::uint8_t UpperCase(Bytes text) override { return platform_.host().UpperCase(text); }
  void WriteConsole(std::string_view line) override { console.emplace_back(line); }
  void StopRun(int return_code) override { platform_.host().StopRun(return_code); }

  FileStatus Open(std::string_view path, FileOrganisation organisation, FileMode mode,
                  FileHandle& handle) override {
    const bool is_list = organisation == FileOrganisation::kIndexed;
    const bool is_output = !is_list && mode == FileMode::kOutput;
    if (fails(is_list ? "open list" : is_output ? "open output" : "open input")) return kFailed;
    const FileStatus status = platform_.files().Open(path, organisation, mode, handle);
    if (is_output) output_ = handle;
    return status;
  }
  FileStatus ReadNext(FileHandle handle, Bytes record) override {
    return fails("read input") ? kFailed : platform_.files().ReadNext(handle, record);
  }
  FileStatus ReadByKey(FileHandle handle, std::string_view record) override {
    return fails("read list") ? kFailed : platform_.files().ReadByKey(handle, record);
  }
  FileStatus Write(FileHandle handle, std::string_view record) override {
    if (fails(handle == output_ ? "write output" : "write list")) return kFailed;
    return platform_.files().Write(handle, record);
  }
  FileStatus Close(FileHandle handle) override {
    const FileStatus status = platform_.files().Close(handle);
    return fails(handle == output_ ? "close output" : "close other") ? kFailed : status;
  }

  SqlResult Connect(std::string_view data_source, std::string_view user) override {
    return fails("connect") ? kSqlFailed : platform_.sql().Connect(data_source, user);
  }
  SqlResult Execute(std::string_view statement, std::span<const HostVariable> values) override {
    return fails("execute") ? kSqlFailed : platform_.sql().Execute(statement, values);
  }
  SqlResult Commit() override { return fails("commit") ? kSqlFailed : platform_.sql().Commit(); }
  SqlResult Rollback() override {
    return fails("rollback") ? kSqlFailed : platform_.sql().Rollback();
  }
  SqlResult Disconnect() override {
    const SqlResult result = platform_.sql().Disconnect();
    return fails("disconnect") ? kSqlFailed : result;
  }

 private:
  static constexpr FileStatus kFailed = FileStatus::kIoError;
  static constexpr SqlResult kSqlFailed{-1, "The database is gone"};

  Platform& platform_;
  Services services_{*this, *this, *this};
  FileHandle output_ = 0;
};

}  // namespace stel
