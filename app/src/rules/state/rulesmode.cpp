// The rules-mode option as the rules read it.
#include "rules/state/rulesmode.h"

namespace FARMMAIN {

namespace {
int32_t g_rulesMode = 0;
}

int32_t GetRulesModeOption() { return g_rulesMode; }
void SetRulesModeOption(int32_t mode) { g_rulesMode = mode; }

} // namespace FARMMAIN
