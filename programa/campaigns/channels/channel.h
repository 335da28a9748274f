#pragma once

#include <memory>

#include "programa/access/files/stela09.h"
#include "programa/campaigns/message.h"
#include "programa/campaigns/run_failures.h"
#include "programa/services/services.h"

namespace stel {

// The way by which a run's messages reach the sending side. Each step reports its own failure, and
// Open and Deliver then say to end the job. A channel that goes without Finish puts things right as
// far as it can: it rolls back, or ends and closes its file.
//
// This base is the channel of a company without a delivery mode: it takes every message and
// delivers none.
class Channel {
 public:
  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  virtual ~Channel() = default;

  virtual Verdict Open() { return Verdict::kGoOn; }
  virtual Verdict Deliver(const Message& /*message*/) { return Verdict::kGoOn; }
  virtual void Finish() {}
};

// What a channel works with. All of it must outlive the channel.
struct ChannelContext {
  // A failure that ends the job, whether or not the screen could show it.
  template <typename Reason>
  Verdict Fail(const Reason& reason) const {
    static_cast<void>(failures.ReportError(reason));  // The job ends whatever the screen did.
    return Verdict::kEndJob;
  }

  // A failure when the job is over anyway.
  template <typename Reason>
  void Report(const Reason& reason) const {
    static_cast<void>(Fail(reason));  // The job is over already.
  }

  const SmsConfig& config;
  const Services& services;
  ProgramCaller& programs;
  RunFailures& failures;
};

std::unique_ptr<Channel> MakeXmlChannel(const ChannelContext& context);
std::unique_ptr<Channel> MakeTextChannel(const ChannelContext& context);
std::unique_ptr<Channel> MakeSqlChannel(const ChannelContext& context);
std::unique_ptr<Channel> MakeQueueChannel(const ChannelContext& context);

inline std::unique_ptr<Channel> MakeChannel(const ChannelContext& context) {
  const Text<1>& mode = context.config.DeliveryMode;
  if (mode == "X") return MakeXmlChannel(context);
  if (mode == "T") return MakeTextChannel(context);
  if (mode == "S") return MakeSqlChannel(context);
  if (mode == "Q") return MakeQueueChannel(context);
  return std::make_unique<Channel>();
}

}  // namespace stel
