// The player record: tool skills, stamina, cans, counters, costume and the held object.
#include "rules/state/playerrecord.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "rules/map/mapmessages.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/storedname.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

constexpr int32_t kCanSpecialA = 37;
constexpr int32_t kCanSpecialB = 38;

bool IsSpecialCan(int32_t tool) { return tool == kCanSpecialA || tool == kCanSpecialB; }

uint16_t ClampWater(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, PlayerRecord::kMaxCanWater)); }

// Clamps before narrowing: a bare cast of 40000 would wrap to a negative number, while this gives
// 32767.
int16_t ToInt16(int32_t v)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

struct StepMilestone {
    uint32_t count;
    int32_t message;
};

// AddStep tests for equality, so a row is announced on the one step that lands on it. The last
// count equals kCounterLimit, which the counter can still reach.
constexpr StepMilestone kStepMilestones[] = {
    {10000u, 1140},     {100000u, 1141},     {1000000u, 1142},
    {10000000u, 1143},  {100000000u, 1144},  {1000000000u, 1145},
};

} // namespace

void ToolSkill::SetExperience(int32_t value) { experience = std::clamp(value, 0, kMaxExperience); }

// The lock is read from the live record, not from this skill; with no live record the experience
// is added. The 64-bit sum keeps a large delta from overflowing before the clamp.
void ToolSkill::AddExperience(int32_t delta)
{
    const FarmMainData* live = GetLiveFarmMainData();
    if (live != nullptr && live->eventLock != 0) {
        return;
    }
    const int64_t sum = int64_t{experience} + delta;
    experience = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMaxExperience));
}

void ToolSkill::SetPendingLevel(int32_t v)
{
    if (v != level) {
        pendingLevel = v;
    }
}

// Tested from the highest threshold down, so one large gain can skip levels: 40000 experience at
// level 1 fails the first test, passes the 36000 one and gives 3, not 2. At level 3 the same
// experience gives 0.
int32_t ToolSkill::GetDueLevel() const
{
    if (experience >= 65535 && level < 4) {
        return 4;
    }
    if (experience >= 36000 && level < 3) {
        return 3;
    }
    if (experience >= 18000 && level < 2) {
        return 2;
    }
    if (experience >= 6000 && level < 1) {
        return 1;
    }
    return 0;
}

PlayerRecord::PlayerRecord(std::u16string_view playerName, SeasonDay birth) : birthday(birth)
{
    name.Set(playerName);
    if (CPlaydata* playdata = GetPlaydata()) {
        const PlayerProfile& profile = playdata->Profile();
        // One index carries two looks: values above 1 give gender 1, and the low bit is the face
        // type, so 3 becomes gender 1 with face type 1. Without play data the fields keep their
        // zero defaults.
        const int32_t appearance = profile.making.characterIndex;
        gender = appearance > 1 ? 1 : 0;
        faceType = static_cast<uint8_t>(appearance & 1);
        bodyType = static_cast<uint8_t>(profile.making.skinVariant);
    }
}

std::string PlayerRecord::FaceKeyOf(int32_t g, int32_t face, int32_t body)
{
    // Clamping keeps the key within two genders, two faces and three bodies. Gender 1, face 1 and
    // body 2 give 1 + 1 + 2 = 4 and 'C', hence "face_000_04_C".
    const int32_t number = 1 + std::clamp(g, 0, 1) + 2 * std::clamp(face, 0, 1);
    const char letter = static_cast<char>('A' + std::clamp(body, 0, 2));
    char key[32];
    std::snprintf(key, sizeof key, "face_000_%02d_%c", number, letter);
    return key;
}

// Runs from 150 with no steps to 300 with the full ten. Raising the steps does not touch the
// current stamina; that takes a separate refill or add.
uint16_t PlayerRecord::GetMaxStamina() const
{
    return static_cast<uint16_t>((staminaSteps + 10) * 15);
}

void PlayerRecord::AddStaminaStep()
{
    if (staminaSteps < kMaxStaminaSteps) {
        ++staminaSteps;
    }
}

int32_t PlayerRecord::ClampStamina(int32_t value, int32_t maximum)
{
    return value <= 0 ? 0 : std::min(value, maximum);
}

// Sums are taken wide so that a large delta from a script cannot wrap.
void PlayerRecord::AddStamina(int16_t delta)
{
    stamina = ToInt16(ClampStamina(int32_t{stamina} + delta, GetMaxStamina()));
}

void PlayerRecord::SubtractStamina(int16_t amount)
{
    stamina = ToInt16(ClampStamina(int32_t{stamina} - amount, GetMaxStamina()));
}

void PlayerRecord::SetStamina(int16_t value) { stamina = ToInt16(std::min<int32_t>(value, GetMaxStamina())); }

void PlayerRecord::RefillStamina() { stamina = ToInt16(GetMaxStamina()); }

void PlayerRecord::AddFatigue(int16_t percent)
{
    const int32_t d = percent;
    if (d > 0) {
        // A percent is two units of fatigue: 5 adds 10, or only 5 with fatigueHalving set.
        // Reductions ignore the halving and stop at zero: from 30 units, -10 percent leaves 10 and
        // -20 percent leaves 0.
        const int32_t gain = fatigueHalving != 0 ? d : 2 * d;
        fatigue = ToInt16(std::min(kMaxFatigue, fatigue + gain));
    } else if (d < 0) {
        fatigue = fatigue > -2 * d ? ToInt16(fatigue + 2 * d) : int16_t{0};
    }
}

void PlayerRecord::SetFatigue(int16_t percent) { fatigue = ToInt16(std::min<int32_t>(kMaxFatigue, 2 * percent)); }

int32_t PlayerRecord::GetToolSkillIndex(int32_t tool)
{
    if (tool < 0 || tool > 47) {
        return kFamilyNone;
    }
    // Tool ids come in blocks of eight, one per family, but the first two blocks are swapped
    // against ToolFamily: tool 10 lies in block 1, the hoe, whose skill entry is 0.
    static constexpr int32_t kByFamilyBlock[6] = {kFamilySickle, kFamilyHoe, kFamilyAxe,
                                                  kFamilyHammer, kFamilyCan, kFamilyRod};
    return kByFamilyBlock[tool / 8];
}

// Strips the position within the block, so 37 becomes 32. Ids outside 1..47 and ids that are
// already a base come back unchanged.
int32_t PlayerRecord::GetToolFamilyBase(int32_t tool)
{
    if (tool > 0 && tool < 48 && tool % 8 != 0) {
        return tool - tool % 8;
    }
    return tool;
}

int32_t PlayerRecord::GetLevelledToolId(int32_t base) const
{
    // Only a family base is translated; this test also keeps the skill index below within the
    // array. For base 32, grade 3 gives 35, while grade 5 jumps to base + 7, which is 39.
    if (base < 0 || base > 40 || base % 8 != 0) {
        return base;
    }
    const int32_t grade = toolSkills[static_cast<std::size_t>(GetToolSkillIndex(base))].level;
    if (grade >= 1 && grade <= 4) {
        return base + grade;
    }
    return grade == 5 ? base + 7 : base;
}

int32_t PlayerRecord::GetSelectedToolId() const
{
    if (equipMark == 1) {
        return kToolNone;
    }
    return rucksack.GetEquippedToolId(equipMark);
}

int32_t PlayerRecord::CycleEquippedTool(int32_t direction)
{
    if (IsHoldingFixedTool()) {
        return 2;
    }
    // Selects the slot marked 0 even if nothing was in hand before. This stays in force when no
    // such slot is found and 1 is returned.
    equipMark = 0;
    const int32_t n = rucksack.FindToolSlotByMark(0);
    if (n < 0) {
        return 1;
    }
    const int32_t count = rucksack.GetToolSlotCount();
    int32_t target = n;
    if (direction == 2) {
        target = n == 0 ? count - 1 : n - 1;
    } else if (direction == 3) {
        target = n == count - 1 ? 0 : n + 1;
    }
    // The target may be an empty slot.
    rucksack.SetToolMark(n, 1);
    // Has to come after slot n is marked 1: with a single slot, or a direction other than 2 or 3,
    // target equals n, and this last write keeps that slot equipped.
    rucksack.SetToolMark(target, 0);
    return 0;
}

// The special tools 37 and 38 have no case of their own, so FillCan gives them the default of 255.
int32_t PlayerRecord::GetCanCapacity(int32_t tool)
{
    switch (tool) {
    case 32: return 30;
    case 33: return 45;
    case 34: return 60;
    case 35: return 90;
    case 36: return 150;
    default: return kMaxCanWater;
    }
}

void PlayerRecord::FillCan(int32_t tool)
{
    const uint16_t capacity = static_cast<uint16_t>(GetCanCapacity(tool));
    if (IsSpecialCan(tool)) {
        specialCanWater = capacity;
    } else {
        canWater = capacity;
    }
}

uint16_t PlayerRecord::GetCanWaterFor(int32_t tool) const { return IsSpecialCan(tool) ? specialCanWater : canWater; }

void PlayerRecord::UseCanWater(int32_t amount, int32_t tool)
{
    if (IsSpecialCan(tool)) {
        UseSpecialCanWater(amount);
    } else {
        UseCommonCanWater(amount);
    }
}

void PlayerRecord::UseCommonCanWater(int32_t amount) { canWater = ClampWater(int32_t{canWater} - amount); }

uint16_t PlayerRecord::UseSpecialCanWater(int32_t amount)
{
    specialCanWater = ClampWater(int32_t{specialCanWater} - amount);
    return specialCanWater;
}

void PlayerRecord::SetStepCount(uint32_t n) { stepCount = std::min(n, kCounterLimit); }

void PlayerRecord::AddStep()
{
    const uint32_t before = stepCount;
    if (stepCount < kCounterLimit && rucksack.CountTool(kStepCounterTool) != 0) {
        ++stepCount;
    }
    // Comparing with the old count stops a milestone from being announced again when the counter
    // did not move, either at its limit or without the counter tool.
    if (stepCount == before || !IsInFieldGame()) {
        return;
    }
    for (const StepMilestone& m : kStepMilestones) {
        if (stepCount == m.count) {
            const MAP::MessageRequest request{m.message, 0};
            MAP::ShowMessage(&request, 1);
            return;
        }
    }
}

// Keeps only the deepest floor of each mine and returns true just for a new record; reaching the
// same floor again gives false.
bool PlayerRecord::RecordMineFloor(int32_t floor, bool firstMine)
{
    uint16_t& deepest = firstMine ? deepestFirstMine : deepestSecondMine;
    if (deepest < floor) {
        deepest = static_cast<uint16_t>(floor);
        return true;
    }
    return false;
}

bool PlayerRecord::RecordMineFloorOfMap(int32_t mapId)
{
    if (mapId >= kFirstMineMap && mapId < kSecondMineMap) {
        // The first map of a mine is floor 0 and is not recorded. Map 70 gives floor 9 of the
        // first mine, and map 319 gives floor 2 of the second.
        const int32_t floor = mapId - kFirstMineMap;
        return floor > 0 && RecordMineFloor(floor, true);
    }
    if (mapId >= kSecondMineMap && mapId < kMapNone) {
        const int32_t floor = mapId - kSecondMineMap;
        return floor > 0 && RecordMineFloor(floor, false);
    }
    return false;
}

void PlayerRecord::AddSpotCount()
{
    if (spotsOpened < kCounterLimit) {
        ++spotsOpened;
    }
}

bool PlayerRecord::TickFiveCycle()
{
    ++fiveTick;
    if (fiveTick >= 5) {
        fiveTick = 0;
        return true;
    }
    return false;
}

void PlayerRecord::SetCostume(int32_t c)
{
    // Choosing the costume already worn does not raise costumeChanged. Once raised, it stays until
    // ClearCostumeChanged.
    if (c >= 0 && c <= kMaxCostume && c != costume) {
        costume = static_cast<uint16_t>(c);
        costumeChanged = 1;
    }
}

// Starts the ball search in DailyUpdate and withdraws an earlier missing mark. ClearFlagB leaves
// ballTracked alone, so the search goes on after it.
void PlayerRecord::SetFlagB()
{
    ballFlag = 1;
    ballMissing = 0;
    ballTracked = 1;
}

void PlayerRecord::DailyUpdate()
{
    // Any fatigue left at the rollover breaks the run of rested days, so fatigue must still hold
    // the old day's value when this is called.
    if (fatigue == 0) {
        if (restedDays < kMaxRestedDays) {
            ++restedDays;
        }
    } else {
        restedDays = 0;
    }
    if (!IsInFieldGame()) {
        return;
    }
    if (rucksackDays < kMaxRucksackDays && rucksack.GetLevel() > 0) {
        ++rucksackDays;
    }
    FarmMainData* live = GetLiveFarmMainData();
    if (live == nullptr) {
        return;
    }
    HouseState& house = live->farm.house;
    // The days are counted above first, so the call that brings them to seven also sets the mail
    // flag. The flag test keeps later days from setting it again.
    if (rucksackDays >= kMaxRucksackDays && !house.GetMailFlags().IsSet(kMailEnlargedRucksack)) {
        house.GetMailFlags().Set(kMailEnlargedRucksack);
    }
    if (ballTracked != 0 && rucksack.CountItem(kBallItem) == 0) {
        const ItemContainer* shelf = house.GetShelf();
        // The ball counts as missing only when it is neither in the rucksack nor on the shelf;
        // having no shelf is the same as not finding it there.
        if (shelf == nullptr || shelf->CountItem(kBallItem) == 0) {
            ballMissing = 1;
        }
    }
}

} // namespace FARMMAIN
