#pragma once

#include <cstdint>

namespace FARMMAIN {

// The play data's rules-mode option as the rules read it (0 = eased rules).
// The play data sets it; until then it holds the play data's own default.
int32_t GetRulesModeOption();
void SetRulesModeOption(int32_t mode);
inline bool IsEasedRules() { return GetRulesModeOption() == 0; }

} // namespace FARMMAIN
