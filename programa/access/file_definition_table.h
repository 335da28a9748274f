// The keys of every data file. Record lengths and page sizes come from the file directory.
#pragma once

#include <string_view>

#include "programa/services/key_layout.h"
#include "programa/services/system_records.h"

namespace stel {

struct FileDefinition {
  ProgramName name;
  KeyLayouts keys;
};

// A shared file and its per-user work copy have the same keys.
inline constexpr KeyLayouts kHistoryKeys =
    Keys("1:69", "1:12+29:16", "1:12+45:17", "1:4+371:55", "1:4+13:8+371:55");
inline constexpr KeyLayouts kCampaignKeys = Keys("1:44", "1:4+45:2+5:40");
inline constexpr KeyLayouts kProductListKeys = Keys("1:48");
inline constexpr KeyLayouts kLoanListKeys = Keys("1:54");
inline constexpr KeyLayouts kClientListKeys = Keys("1:51");

inline constexpr FileDefinition kFileDefinitionTable[] = {
    {"ENVIOS", SharedKey("1:15")},
    {"TELRECEP", SharedKey("1:27")},
    {"STELA01", Keys("1:10")},  // Its access program lives in another library.
    {"STELA02", Keys("1:7")},
    {"STELA03", Keys("1:4")},
    {"STELA04", Keys("1:12", "1:4+13:15", "1:4+28:15")},
    {"STELA05", Keys("1:4")},
    {"STELA06", Keys("1:19", "1:4+20:9+5:15", "1:4+20:8+46:16", "1:4+29:17")},
    {"STELA07", kHistoryKeys},
    {"STELA08", kCampaignKeys},
    {"STELA09", Keys("1:4")},
    {"STELA10", Keys("1:50")},
    {"STELA11", Keys("1:4")},
    {"STELA12", Keys("1:4")},
    {"STELA13", Keys("1:4")},
    {"STELA14", Keys("1:4")},
    {"STELA15", Keys("1:4")},
    {"STELA16", Keys("1:4")},
    {"STELA18", kProductListKeys},
    {"STELA19", kLoanListKeys},
    {"STELA20", Keys("1:28")},
    {"STELA21", Keys("1:14", "1:4+15:10+5:10")},
    {"STELA23", Keys("1:19")},
    {"STELA24", kClientListKeys},
    {"STELA25", kCampaignKeys},
    {"STELA26", kHistoryKeys},
    {"STELA27", kProductListKeys},
    {"STELA28", kLoanListKeys},
    {"STELA29", kClientListKeys},
    {"STELA32", Keys("1:73", "1:4+74:1+5:69")},
    {"STELA33", Keys("1:48")},
    {"STELA34", Keys("1:44")},
    {"STELA35", Keys("1:48")},
    {"STELA36", Keys("1:44")},
    {"STELA37", Keys("1:19")},
    {"STELA38", Keys("1:43")},
    {"STELA39", Keys("1:19")},
    {"STELA40", Keys("1:37")},
    {"STELA41", Keys("1:22")},
    {"STELA42", Keys("1:40", "1:4+25:16+5:20")},
    {"STELA43", Keys("1:8", "1:4+39:7+5:4")},
    {"STELA44", Keys("1:23")},
    {"STELA45", Keys("1:8")},
    {"STELA46", Keys("1:44")},
    {"STELA47", Keys("1:14")},
    {"STELA48", Keys("1:8")},
    {"STELA49", Keys("1:14")},
    {"STELA50", Keys("1:5")},
    {"STELA51", Keys("1:50", "1:4+15:20+5:10+35:16", "1:4+51:5+35:16", "1:4+17:18+15:2+5:10+35:16",
                     "1:4+201:15+5:10+35:16")},
    {"STELA52", Keys("1:27", "1:4+373:1+28:8+37:8+5:20")},
    {"STELA53", Keys("1:21")},
};

// Null for a name without an entry. Case counts.
constexpr const FileDefinition* FindFileDefinition(const ProgramName& name) {
  for (const FileDefinition& definition : kFileDefinitionTable) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

}  // namespace stel
