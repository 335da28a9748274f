#include "programa/campaigns/contact_history.h"

namespace stel {

Verdict ContactHistory::AlreadySentCheck(const SmsCampaign& campaign, const PhoneNumber& phone) {
  ContactKey key{campaign.Company, campaign.CampaignId, phone};
  ContactHistoryRow row;
  // The normal mode, because the file stays open as it is opened here, and rows are to follow.
  const Answer answer =
      programs_.GetEqual(file_, row, {ContactKey::kKeyNumber, BytesOf(key), kNormalMode});
  return answer.found() ? Verdict::kDiscard : failures_.UnlessFailed(answer);
}

Verdict ContactHistory::WriteContactHistory(const SmsCampaign& campaign, const Contact& contact) {
  if (campaign.MessageText.blank()) return Verdict::kGoOn;
  const Timestamp sent = programs_.host().Now();
  ContactHistoryRow row;
  row.Company = programs_.common().CompanyCode;
  row.MemberNo = contact.member_no;
  row.Date = sent.date;
  row.Time = sent.time;
  row.LoanRef = contact.reference;
  row.Kind = "E";
  row.Text = campaign.MessageText;
  row.CampaignId = campaign.CampaignId;
  row.Phone = contact.DestinationPhone;
  row.State = "1";
  const Timestamp entered = programs_.host().Now();
  row.EntryTime = Packed<8>(entered.time);
  row.EntryDate = Packed<8>(entered.date);

  for (;;) {
    const Answer answer = programs_.Insert(file_, row);
    if (!answer.failed()) return Verdict::kGoOn;
    if (answer.status() != Status::kDuplicateKey || !row.Sequence.Increment()) {
      return failures_.ReportError(answer);
    }
  }
}

}  // namespace stel
