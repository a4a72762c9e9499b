#include "game/chara/ccharabase.h"

namespace {
// Game thread only, like the rules that set it.
CCharaBase::BodyHook g_bodyHook = nullptr;
} // namespace

void CCharaBase::SetBodyHook(BodyHook hook) { g_bodyHook = hook; }

bool CCharaBase::SpendStamina(int32_t stamina, int32_t fatigue)
{
    if (g_bodyHook == nullptr) {
        return false;
    }
    const BodyReport report = g_bodyHook(stamina, fatigue);
    m_condition = report.condition;
    if (report.fatiguePercent >= 100) {
        if (m_condition != kConditionExhausted && m_condition != kConditionCollapsed) {
            m_condition = kConditionExhausted;
        }
        return true;
    }
    return report.changed;
}
