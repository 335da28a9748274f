// The reads and writes of the generators' passes, one statement each, straight on SQLite. No text
// is composed and no log is kept. Each gives the number of messages.
#pragma once

#include <cstdint>
#include <filesystem>

namespace stel {

std::uint32_t BareQueueCampaign(const std::filesystem::path& folder);
std::uint32_t BareTextCampaign(const std::filesystem::path& folder);
std::uint32_t BareLoanPass(const std::filesystem::path& folder);

}  // namespace stel
