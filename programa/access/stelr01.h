// STELR01, the code-to-text lookup.
#pragma once

#include "programa/common/common_area.h"
#include "programa/services/host.h"

namespace stel {

// Gives the company's text for a code: the code itself if it has none, and the error message if the
// file cannot be read. Leaves CommonArea.ErrorFlag at "1", whatever the outcome.
int LookUpCode(Host& host, CommonArea& common, const Text<10>& code, Text<280>& text);

}  // namespace stel
