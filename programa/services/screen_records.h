// The two records of the screen run time, DSGRUN, which shows the progress of a delivery run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "programa/common/fields.h"
#include "programa/services/program_call.h"

namespace stel {

inline constexpr std::string_view kScreenRunTime = "DSGRUN";

struct ProgressControlBlock {
  Binary<std::uint32_t> InterfaceVersion{6};
  Binary<std::uint8_t> ControlVersion{2};
  Binary<std::uint8_t> Reserved;
  Word ErrorNumber;  // Not zero: the showing failed.
  Word ErrorDetail1;
  Word ErrorDetail2;
  Unused<84> gap1;
  Text<1> ControlCode = "N";
  Unused<47> gap2;
  Text<256> Screenset = "EnvioMensajes";
};
static_assert(sizeof(ProgressControlBlock) == 400);
STEL_FIELD_AT(ProgressControlBlock, ErrorNumber, 7);
STEL_FIELD_AT(ProgressControlBlock, ControlCode, 97);
STEL_FIELD_AT(ProgressControlBlock, Screenset, 145);

struct ProgressDataBlock {
  Text<1> StopFlag = "0";  // The screen may set it; no run acts on it.
  std::array<Binary<std::uint32_t>, 2> Reserved;
  Text<35> ClientText;
  Text<21> LoanText;
  Text<200> MessageLine;
  Digits<10> ReviewedCount;
  Digits<10> DiscardedCount;  // Counts the selected too: all whose examination has ended.
  Digits<10> SentCount;
  Text<3> ResultCode = "000";  // "099" after an error, and after the end of a file.
  Text<1> ErrorMark = "0";
  Text<1> RefreshCode = "0";
  Text<50> CampaignText;
};
static_assert(sizeof(ProgressDataBlock) == 350);
STEL_FIELD_AT(ProgressDataBlock, MessageLine, 66);
STEL_FIELD_AT(ProgressDataBlock, ErrorMark, 299);

// Shows the progress screen with its two records.
inline constexpr ProgramCall<ProgressControlBlock, ProgressDataBlock> kScreenProgram(
    kScreenRunTime);

}  // namespace stel
