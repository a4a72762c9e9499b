// Stamina, fatigue and the condition code of the player object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playerfixture.h"

namespace {

using namespace playertest;

// Drives the player object's stamina and fatigue rules through tables of calls, checking the
// return value, the condition code and the stored numbers after each call. Each table row builds
// its own fixture, writes the record directly and then works through the object, so calls within a
// row build on each other while rows stay independent. Separate tests cover thresholds at a larger
// maximum, the fatigue modifier and the rings that act as frames pass.
struct BodyCall {
    int32_t stamina;
    int32_t fatigue;
    int32_t code;
    bool result;
    int32_t staminaAfter;
    int32_t rawFatigueAfter;
};

struct BodyCase {
    std::string name;
    int16_t stamina;
    // Stored fatigue counts half points: 98 stands for 49, and a gain of 26 takes it to 98 + 2 *
    // 26 = 150, which is 75.
    int16_t rawFatigue;
    bool halving;
    bool frozen;
    int32_t code;
    std::vector<BodyCall> calls;
};

TEST(PlayerBody, ConditionCodesFollowTheCrossings)
{
    // With halving on, a recovery of 1 still takes 2 raw units (100 to 98), while a gain of 4 adds
    // only 4 (98 to 102) instead of 8. The result is true only on the call that brings raw fatigue
    // to 200; a further gain there keeps code 42 but returns false.
    const BodyCase cases[] = {
        {"half, then a fifth, then eating clears it", 76, 0, false, false, 0,
         {{-1, 0, 36, false, 75, 0}, {-46, 0, 37, false, 29, 0}, {10, 0, 0, false, 39, 0}}},
        {"exhaustion wins over the twentieth", 8, 0, false, false, 0, {{-8, 0, 39, false, 0, 0}}},
        {"fatigue 49 + 26 is 75: code 40, not 41", 150, 98, false, false, 0, {{0, 26, 40, false, 150, 150}}},
        {"collapse only when reaching 100", 150, 196, false, false, 0,
         {{0, 1, 0, false, 150, 198}, {0, 1, 42, true, 150, 200}, {0, 1, 42, false, 150, 200}}},
        {"a recovery clears a stale code before the crossing", 72, 80, false, false, 36,
         {{5, 30, 40, false, 77, 140}}},
        {"a recovery that meets the code again keeps it", 72, 0, false, false, 36, {{2, 0, 36, false, 74, 0}}},
        {"a fatigue recovery clears 41", 150, 170, false, false, 41, {{0, -10, 0, false, 150, 150}}},
        {"code 43 is never cleared here", 150, 100, false, false, 43, {{0, -1, 43, false, 150, 98}}},
        {"halving halves gains, not recoveries", 150, 100, true, false, 0,
         {{0, -1, 0, false, 150, 98}, {0, 4, 40, false, 150, 102}}},
        {"frozen: nothing changes", 150, 198, false, true, 0, {{0, 1, 0, false, 150, 198}, {-50, 0, 0, false, 150, 198}}},
        {"deltas beyond 16 bits clamp", 150, 0, false, false, 0, {{-100000, 100000, 42, true, 0, 200}}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerField f;
        FARMMAIN::PlayerRecord& p = f.data.player;
        p.stamina = c.stamina;
        p.fatigue = c.rawFatigue;
        p.fatigueHalving = c.halving ? 1 : 0;
        f.data.eventLock = c.frozen ? 1 : 0;
        // Seeds the code directly, so a row can start with one that its stamina and fatigue would
        // not have produced.
        f.boy->SetCondition(c.code);
        // The rows count on half being 75 and a fifth being 30, which holds only for a maximum of
        // 150.
        ASSERT_EQ(p.GetMaxStamina(), 150);
        for (const BodyCall& call : c.calls) {
            SCOPED_TRACE(std::to_string(call.stamina) + "/" + std::to_string(call.fatigue));
            EXPECT_EQ(f.boy->AddStaminaFatigue(call.stamina, call.fatigue), call.result);
            EXPECT_EQ(f.boy->GetCondition(), call.code);
            EXPECT_EQ(p.GetStamina(), call.staminaAfter);
            EXPECT_EQ(p.fatigue, call.rawFatigueAfter);
        }
    }
}

TEST(PlayerBody, ThresholdsScaleWithTheMaximum)
{
    PlayerField f;
    FARMMAIN::PlayerRecord& p = f.data.player;
    p.staminaSteps = 10;
    // One above the fifth, so 61 - 1 lands exactly on 60: reaching the threshold is enough,
    // without going below it.
    p.stamina = 61;
    EXPECT_FALSE(f.boy->AddStaminaFatigue(-1, 0));
    EXPECT_EQ(f.boy->GetCondition(), BoyObject::kConditionStaminaFifth) << "300 / 5 = 60";
}

TEST(PlayerBody, FatigueModifierAddsEveryTerm)
{
    struct ModifierCase {
        int hour;
        int32_t weather;
        int32_t map;
        int16_t stamina;
        int32_t tool;
        int32_t expected;
    };
    const ModifierCase cases[] = {
        {23, FARMMAIN::kWeatherRain, 3, 0, 5, 14}, {12, FARMMAIN::kWeatherSunny, 3, 10, 1, 0},
        {3, FARMMAIN::kWeatherSnow, 9, 0, 45, 15}, {22, FARMMAIN::kWeatherRain, 10, 1, 6, 1},
        {5, FARMMAIN::kWeatherSunny, 30, 5, 13, 12},
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.hour);
        PlayerField f;
        f.data.calendar.hour = static_cast<uint8_t>(c.hour);
        f.data.weatherToday = c.weather;
        f.data.player.stamina = c.stamina;
        f.boy->SetPosition(c.map, 0, 0);
        f.Equip(c.tool);
        // Stops the row if the tool was not equipped, since the modifier would then be computed
        // for another one.
        ASSERT_EQ(f.data.player.rucksack.GetEquippedToolId(), c.tool);
        EXPECT_EQ(f.boy->FatigueModifier(), c.expected);
    }
}

TEST(PlayerBody, RingsWorkOnGameMinutes)
{
    PlayerField f;
    FARMMAIN::PlayerRecord& p = f.data.player;
    f.Equip(90);
    p.fatigue = 20;
    std::vector<int32_t> fatigue;
    // Each pass runs one pair of frames. Raw fatigue drops by 2, one whole point, on the fifth and
    // the tenth pair.
    for (int i = 0; i < 10; ++i) {
        f.Frame(true);
        f.Frame(false);
        fatigue.push_back(p.fatigue);
    }
    EXPECT_EQ(fatigue, (std::vector<int32_t>{20, 20, 20, 20, 18, 18, 18, 18, 18, 16}));

    PlayerField g;
    g.Equip(89);
    // Two below the maximum of 150, so the third pair shows that the gain stops at the cap.
    g.data.player.stamina = 148;
    std::vector<int32_t> stamina;
    for (int i = 0; i < 3; ++i) {
        g.Frame(false);
        g.Frame(true);
        stamina.push_back(g.data.player.GetStamina());
    }
    EXPECT_EQ(stamina, (std::vector<int32_t>{149, 150, 150}));
}

} // namespace
