/*
 * Checks how CCharaBase::SpendStamina turns a body hook's report into its answer and the condition
 * code.
 */
#include <gtest/gtest.h>

#include "game/chara/ccharabase.h"

namespace {

CCharaBase::BodyReport g_report;
int g_calls = 0;

CCharaBase::BodyReport Body(int32_t, int32_t)
{
    ++g_calls;
    return g_report;
}

class SpendStaminaTest : public ::testing::Test {
protected:
    // The hook is static and would outlive the test, which the case without a body could not bear.
    ~SpendStaminaTest() override { CCharaBase::SetBodyHook(nullptr); }
    CCharaBase chara;
};

} // namespace

TEST_F(SpendStaminaTest, WithoutABodyNothingIsSpent) { EXPECT_FALSE(chara.SpendStamina(0, 10)); }

TEST_F(SpendStaminaTest, AnswersAChangeOrFullFatigue)
{
    CCharaBase::SetBodyHook(&Body);
    // At 100 percent, condition 41 ends as exhausted even without a change; at 120, an already
    // collapsed condition stays.
    const struct {
        int32_t percent;
        bool changed;
        int32_t condition;
        bool want;
        int32_t wantCondition;
    } rows[] = {
        {10, false, 0, false, 0},
        {60, true, 40, true, 40},
        {100, false, 41, true, CCharaBase::kConditionExhausted},
        {120, false, CCharaBase::kConditionCollapsed, true, CCharaBase::kConditionCollapsed},
    };
    for (const auto& r : rows) {
        g_report = {r.percent, r.changed, r.condition};
        EXPECT_EQ(chara.SpendStamina(0, 4), r.want) << r.percent;
        EXPECT_EQ(chara.GetConditionCode(), r.wantCondition) << r.percent;
    }
    EXPECT_EQ(g_calls, 4);
}
