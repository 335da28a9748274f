// Delivery modes "S" and "Q": one row for each message, inside one transaction for the run.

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

class RowChannel : public Channel {
 public:
  explicit RowChannel(const ChannelContext& context) : context_(context) {}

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
};

// The history is in another database and cannot share this transaction, so its rows wait for the
// commit. A crash between the two repeats messages, and never loses one.
class SqlChannel final : public RowChannel {
 public:
  using RowChannel::RowChannel;
  ~SqlChannel() override { CloseSqlConnection(); }

  Verdict Open() override {
    context_.history.HoldRows();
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
      context_.history.WriteHeldRows();
    }
    CloseSqlConnection();
  }

 private:
  Verdict Insert(EnvioRow row) override {
    const Packed<8> member_no(row.Soc);
    const Packed<16> date(row.Fec);
    const HostVariable host_row[] = {row.Cel, row.Pro, row.Msg, row.Sit, member_no, date};
    return Check(
        sql().Execute("INSERT INTO Envios (Envios_Cel ,Envios_Pro ,Envios_Msg ,Envios_Sit "
                      ",Envios_Soc ,Envios_Fec )"
                      " VALUES (?, ?, ?, ?, ?, ?)",
                      host_row));
  }

  // Each failure is reported, and none keeps the connection from being given up.
  void CloseSqlConnection() {
    if (!std::exchange(connected_, false)) return;
    if (!committed_) static_cast<void>(Check(sql().Rollback()));
    static_cast<void>(Check(sql().Disconnect()));
  }

  Verdict Check(const SqlResult& result) const {
    return result.ok() ? Verdict::kGoOn : context_.Fail(result.SQLERRMC.view());
  }

  SqlClient& sql() const { return context_.services.sql; }

  bool connected_ = false;
  bool committed_ = false;
};

// The history rows join the same system transaction, so both are kept or neither.
class QueueChannel final : public RowChannel {
 public:
  using RowChannel::RowChannel;
  ~QueueChannel() override { AbortSystemTransaction(); }

  Verdict Open() override {
    common().ErrorFlag = "0";
    if (common().TransactionMode == "2") return Verdict::kGoOn;
    const Answer begun = context_.programs.Transaction(Operation::kBeginConcurrent);
    SystemTransactionOpen = begun.found();
    if (SystemTransactionOpen) return Verdict::kGoOn;
    common().ErrorFlag = "1";
    return context_.Fail(begun);
  }

  void Finish() override {
    if (common().ErrorFlag == "0") {
      EndSystemTransaction();
    } else {
      context_.Report(common().MessageText.blank() ? kErrorFlagSet : common().MessageText.view());
    }
    AbortSystemTransaction();
  }

 private:
  Verdict Insert(EnvioRow row) override {
    const Answer answer = context_.programs.Insert(kSentMessages, row);
    return answer.failed() ? context_.Fail(answer) : Verdict::kGoOn;
  }

  void EndSystemTransaction() {
    if (!SystemTransactionOpen) return;
    const Answer ended = context_.programs.Transaction(Operation::kEnd);
    SystemTransactionOpen = ended.failed();
    if (ended.failed()) context_.Report(ended);
  }

  void AbortSystemTransaction() {
    // Whatever led here has been reported, and nothing is left to try if the abort fails.
    if (std::exchange(SystemTransactionOpen, false)) {
      static_cast<void>(context_.programs.Transaction(Operation::kAbort));
    }
  }

  bool SystemTransactionOpen = false;
};

}  // namespace

std::unique_ptr<Channel> MakeSqlChannel(const ChannelContext& context) {
  return std::make_unique<SqlChannel>(context);
}

std::unique_ptr<Channel> MakeQueueChannel(const ChannelContext& context) {
  return std::make_unique<QueueChannel>(context);
}

}  // namespace stel
