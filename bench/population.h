// The institution that both sides are measured on. Every member is reached.
#pragma once

#include <cstdint>
#include <functional>

#include "programa/services/client_programs.h"
#include "programa/services/program_shape.h"

namespace stel {

inline constexpr Text<4> kCompany = "0001";
inline constexpr Text<40> kCampaignId = "ASAMBLEA ANUAL";
inline constexpr Text<280> kCampaignText =
    "Hola N40, su saldo vencido esV13. Le esperamos en la agencia.";
inline constexpr Date kProcessDate = "20260315";

using RecordSink = std::function<void(const ProgramShape& file, Bytes record)>;

// Numbers are scattered, as real ones are: they do not follow the member numbers.
ClientRecord Member(std::uint32_t n);

// The two campaigns, and the small files that a run reads for every member.
void WriteTables(const RecordSink& sink);

void WriteMembers(const RecordSink& sink, std::uint32_t members);

// One loan for each member, with twelve installments.
void WriteLoans(const RecordSink& sink, std::uint32_t members);

}  // namespace stel
