// Delivery modes "S" and "Q": one row for each message, inside one transaction for the run.

#include <cstdint>
#include <string>
#include <utility>

#include "programa/access/files/envios.h"
#include "programa/access/files/stela23.h"
#include "programa/campaigns/channels/channel.h"

namespace stel {
namespace {

constexpr auto kPhoneDirectory = AsCalled<PhoneDirectoryEntry, kStela23>();
constexpr auto kSentMessages = AsCalled<EnvioRow, kEnvios>();

constexpr std::string_view kErrorFlagSet =
    "The run is not committed: the error flag of the common area is not \"0\"";

// The run's own system transaction. The history rows are written inside it, so a row that it
// keeps is the row of a message that is kept, and the already-sent check sees the run's own rows.
// A caller that runs without one (CommonArea.TransactionMode "2") gets none.
class SystemTransaction {
 public:
  explicit SystemTransaction(const ChannelContext& context) : context_(context) {}
  SystemTransaction(const SystemTransaction&) = delete;
  SystemTransaction& operator=(const SystemTransaction&) = delete;
  ~SystemTransaction() { Abort(); }

  bool wanted() const { return context_.programs.common().TransactionMode != "2"; }
  bool is_open() const { return open_; }

  // A second run waits here for the first to end, and fails if it does not end in time.
  Answer Begin() {
    const Answer begun = context_.programs.Transaction(Operation::kBeginConcurrent);
    open_ = begun.found();
    return begun;
  }

  // A failed end is reported, and the abort that follows puts things right. Whether nothing
  // failed.
  bool End() {
    if (!open_) return true;
    const Answer ended = context_.programs.Transaction(Operation::kEnd);
    open_ = ended.failed();
    if (ended.failed()) context_.Report(ended);
    return !ended.failed();
  }

  void Abort() {
    // Whatever led here has been reported, and nothing is left to try if the abort fails.
    if (std::exchange(open_, false)) {
      static_cast<void>(context_.programs.Transaction(Operation::kAbort));
    }
  }

 private:
  ChannelContext context_;
  bool open_ = false;
};

class RowChannel : public Channel {
 public:
  explicit RowChannel(const ChannelContext& context) : context_(context), transaction_(context) {}

  Verdict Deliver(const Message& message) final {
    PhoneDirectoryEntry entry;
    entry.Company = common().CompanyCode;
    entry.Phone = message.contact.DestinationPhone;
    const Answer answer = context_.programs.GetEqual(kPhoneDirectory, entry);
    if (answer.failed()) return context_.Fail(answer);

    return Insert(
        {.Cel = message.contact.DestinationPhone,
         .Pro = answer.found() && !entry.Name.blank() ? entry.Name : context_.config.DefaultName,
         .Msg = message.text,
         .Sit = "N",
         .Soc = NumberIn(message.contact.member_no).value_or(Digits<8>()),
         .Fec = NumberIn(common().ProcessDate).value_or(Date())});
  }

 protected:
  virtual Verdict Insert(EnvioRow row) = 0;

  CommonArea& common() const { return context_.programs.common(); }

  ChannelContext context_;
  SystemTransaction transaction_;
};

// The table is in another database, so the run has two transactions: the SQL one, committed
// first, and the system one with the history rows, ended after it. The host readies the system
// one before it commits the SQL one, or commits neither, so that only a crash in the system
// one's own commit repeats the run's messages; at any other moment one repeats none and loses
// none.
class SqlChannel final : public RowChannel {
 public:
  using RowChannel::RowChannel;
  ~SqlChannel() override { CloseSqlConnection(); }

  // In mode "S" the error flag is the caller's: the run never sets it.
  Verdict Open() override {
    if (transaction_.wanted()) {
      const Answer begun = transaction_.Begin();
      if (begun.failed()) return context_.Fail(begun);
    }
    const SqlResult result =
        sql().Connect(context_.config.DataSource.trimmed(), context_.config.UserId.trimmed());
    connected_ = result.ok();
    return Check(result);
  }

  void Finish() override {
    if (common().ErrorFlag != "0") {
      context_.Report(kErrorFlagSet);
    } else if (Check(sql().Commit()) == Verdict::kGoOn) {
      committed_ = true;
      // The next run sends these again.
      if (!transaction_.End()) {
        context_.Report(std::to_string(delivered_) +
                        " messages were delivered and are not in the contact history");
      }
    }
    CloseSqlConnection();
  }

 private:
  Verdict Insert(EnvioRow row) override {
    const Packed<8> member_no(row.Soc);
    const Packed<16> date(row.Fec);
    const HostVariable host_row[] = {row.Cel, row.Pro, row.Msg, row.Sit, member_no, date};
    const Verdict inserted =
        Check(sql().Execute("INSERT INTO Envios (Envios_Cel ,Envios_Pro ,Envios_Msg ,Envios_Sit "
                            ",Envios_Soc ,Envios_Fec )"
                            " VALUES (?, ?, ?, ?, ?, ?)",
                            host_row));
    if (inserted != Verdict::kGoOn) return inserted;
    if (transaction_.is_open()) {
      ++delivered_;
      return inserted;
    }
    // Without a system transaction the history row is kept as soon as it is written, so its
    // message must be kept before it: each row is committed on its own, as in mode "Q".
    return Check(sql().Commit());
  }

  // Each failure is reported, and none keeps the connection from being given up. The system
  // transaction is aborted after the rollback, so no history row is left for a message that the
  // table did not keep.
  void CloseSqlConnection() {
    if (std::exchange(connected_, false)) {
      // Both report their failures, and neither keeps the other from being tried.
      if (!committed_) static_cast<void>(Check(sql().Rollback()));  // Reported.
      static_cast<void>(Check(sql().Disconnect()));                 // Reported.
    }
    transaction_.Abort();
  }

  Verdict Check(const SqlResult& result) const {
    return result.ok() ? Verdict::kGoOn : context_.Fail(result.SQLERRMC.view());
  }

  SqlClient& sql() const { return context_.services.sql; }

  bool connected_ = false;
  bool committed_ = false;
  std::uint64_t delivered_ = 0;  // Within the system transaction.
};

// The sent messages and the history rows join the same system transaction, so both are kept or
// neither.
class QueueChannel final : public RowChannel {
 public:
  using RowChannel::RowChannel;

  Verdict Open() override {
    common().ErrorFlag = "0";
    if (!transaction_.wanted()) return Verdict::kGoOn;
    const Answer begun = transaction_.Begin();
    if (!begun.failed()) return Verdict::kGoOn;
    common().ErrorFlag = "1";
    return context_.Fail(begun);
  }

  void Finish() override {
    if (common().ErrorFlag == "0") {
      transaction_.End();
    } else {
      context_.Report(common().MessageText.blank() ? kErrorFlagSet : common().MessageText.view());
    }
    transaction_.Abort();
  }

 private:
  Verdict Insert(EnvioRow row) override {
    const Answer answer = context_.programs.Insert(kSentMessages, row);
    return answer.failed() ? context_.Fail(answer) : Verdict::kGoOn;
  }
};

}  // namespace

std::unique_ptr<Channel> MakeSqlChannel(const ChannelContext& context) {
  return std::make_unique<SqlChannel>(context);
}

std::unique_ptr<Channel> MakeQueueChannel(const ChannelContext& context) {
  return std::make_unique<QueueChannel>(context);
}

}  // namespace stel
