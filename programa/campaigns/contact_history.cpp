#include "programa/campaigns/contact_history.h"

namespace stel {

Verdict ContactHistory::AlreadySentCheck(const SmsCampaign& campaign, const PhoneNumber& phone) {
  const auto held = held_.find(campaign.CampaignId);
  if (held != held_.end() && held->second.phones.contains(phone)) return Verdict::kDiscard1;

  ContactKey key{campaign.Company, campaign.CampaignId, phone};
  ContactHistoryRow row;
  // The normal mode, because the file stays open as it is opened here, and rows are to follow.
  const Answer answer =
      programs_.GetEqual(file_, row, {ContactKey::kKeyNumber, BytesOf(key), kNormalMode});
  return answer.found() ? Verdict::kDiscard1 : screen_.UnlessFailed(answer);
}

Verdict ContactHistory::WriteContactHistory(const SmsCampaign& campaign, const Contact& contact) {
  if (campaign.MessageText.blank()) return Verdict::kGoOn;
  if (!holding_) return Insert(campaign.CampaignId, campaign.MessageText, contact);

  HeldRows& held = held_[campaign.CampaignId];
  held.campaign_text = campaign.MessageText;
  held.contacts.push_back(contact);
  held.phones.insert(contact.DestinationPhone);
  return Verdict::kGoOn;
}

void ContactHistory::WriteHeldRows() {
  for (const auto& [campaign_id, held] : held_) {
    for (const Contact& contact : held.contacts) {
      // Not even a broken screen stops this: each row left out is a message sent twice.
      static_cast<void>(Insert(campaign_id, held.campaign_text, contact));
    }
  }
  held_.clear();
}

Verdict ContactHistory::Insert(const Text<40>& campaign_id, const Text<280>& campaign_text,
                               const Contact& contact) {
  const Timestamp sent = programs_.host().Now();
  ContactHistoryRow row;
  row.Company = programs_.common().CompanyCode;
  row.MemberNo = contact.member_no;
  row.Date = sent.date;
  row.Time = sent.time;
  row.LoanRef = contact.reference;
  row.Kind = "E";
  row.Text = campaign_text;
  row.CampaignId = campaign_id;
  row.Phone = contact.DestinationPhone;
  row.State = "1";
  const Timestamp entered = programs_.host().Now();
  row.EntryTime = Packed<8>(entered.time);
  row.EntryDate = Packed<8>(entered.date);

  for (;;) {
    const Answer answer = programs_.Insert(file_, row);
    if (!answer.failed()) return Verdict::kGoOn;
    if (answer.status() != Status::kDuplicateKey || !row.Sequence.Increment()) {
      return screen_.ReportError(answer);
    }
  }
}

}  // namespace stel
