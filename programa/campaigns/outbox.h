#pragma once

#include "programa/access/files/stela08.h"
#include "programa/campaigns/channels/channel.h"
#include "programa/campaigns/contact_history.h"
#include "programa/campaigns/message.h"
#include "programa/campaigns/progress_screen.h"

namespace stel {

// The one way out for every message of a run.
class Outbox {
 public:
  Outbox(Channel& channel, ContactHistory& history, ProgressScreen& screen, const Digits<15>& cap)
      : channel_(channel), history_(history), screen_(screen), cap_(cap) {}

  // The cap compares as characters, so one with leading blanks is no cap.
  bool CapReached() const { return cap_ > Digits<15>() && run_message_count_ >= cap_; }

  // The channel first: a message that it refuses is neither counted nor recorded.
  Verdict EmitMessage(const SmsCampaign& campaign, const Message& message) {
    if (const Verdict verdict = channel_.Deliver(message); verdict != Verdict::kGoOn)
      return verdict;
    run_message_count_.Increment();
    return FirstObjection([&] { return history_.WriteContactHistory(campaign, message.contact); },
                          [&] { return screen_.CountSent(); });
  }

 private:
  Channel& channel_;
  ContactHistory& history_;
  ProgressScreen& screen_;
  const Digits<15> cap_;
  Digits<15> run_message_count_;
};

}  // namespace stel
