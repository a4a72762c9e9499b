#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/state/calendar.h"
#include "rules/state/noneids.h"
#include "rules/state/rucksack.h"
#include "sys/string/widename.h"

namespace FARMMAIN {

// A position on a map of the rules. Maps 61..316 are the floors of the
// first mine, 317..572 those of the second.
struct MapLocation {
    int32_t mapId = kMapNone;
    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 0;
};

constexpr int32_t kFirstMineMap = 61;
constexpr int32_t kSecondMineMap = 317;

// The names of the record are the system layer's wide names.
using pel::WideName;
using pel::WidenCopyBlock;

// Proficiency of one tool family.
struct ToolSkill {
    static constexpr int32_t kMaxExperience = 65535;

    int32_t experience = 0;
    int32_t level = 0;
    int32_t pendingLevel = 0;
    int32_t notices = 0;

    void Init() { *this = ToolSkill{}; }
    int32_t GetExperience() const { return experience; }
    void SetExperience(int32_t value);
    // Ignored while the live record's event lock is set.
    void AddExperience(int32_t delta);
    int32_t GetLevel() const { return level; }
    void SetLevel(int32_t v) { level = v; }
    // Kept only when it differs from the granted level.
    void SetPendingLevel(int32_t v);
    bool HasPendingLevel() const { return pendingLevel != level; }
    void ApplyPendingLevel() { level = pendingLevel; }
    // The highest threshold reached above the granted level, or 0.
    int32_t GetDueLevel() const;
    int32_t GetNoticeCount() const { return notices; }
    void CountNotice() { ++notices; }
};

// Tool-skill entries by family.
enum ToolFamily : int32_t {
    kFamilyHoe = 0,
    kFamilySickle = 1,
    kFamilyAxe = 2,
    kFamilyHammer = 3,
    kFamilyCan = 4,
    kFamilyRod = 5,
    kFamilyNone = 6,
};

// The player character: identity, body, tools, cans, lifetime counters,
// costume and flags, the held object and the rucksack. Every counter
// saturates; no operation fails.
struct PlayerRecord {
    static constexpr int32_t kMaxStaminaSteps = 10;
    static constexpr int32_t kMaxFatigue = 200;
    static constexpr int32_t kMaxCanWater = 255;
    static constexpr uint32_t kCounterLimit = 1000000000u;
    static constexpr int32_t kMaxRestedDays = 127;
    static constexpr int32_t kMaxRucksackDays = 7;
    static constexpr int32_t kMaxCostume = 5;
    static constexpr int32_t kStepCounterTool = 87;
    static constexpr int32_t kBallItem = 322;
    static constexpr int32_t kMailEnlargedRucksack = 128;

    int32_t gender = 0;
    uint8_t faceType = 0;
    uint8_t bodyType = 0;
    WideName name;
    WideName callName;
    std::u16string callNameString;
    SeasonDay birthday;
    MapLocation location{30, 0.0f, 0.0f, 0};
    std::array<ToolSkill, 6> toolSkills{};
    uint16_t staminaSteps = 0;
    uint8_t fatigueHalving = 0;
    uint8_t basketOwned = 0;
    uint8_t ballFlag = 0;
    int16_t stamina = 150;
    // Half-percent units.
    int16_t fatigue = 0;
    uint16_t canWater = 0;
    uint16_t specialCanWater = 0;
    uint32_t stepCount = 0;
    uint16_t fiveTick = 0;
    uint16_t restedDays = 0;
    uint16_t deepestFirstMine = 0;
    uint16_t deepestSecondMine = 0;
    uint32_t spotsOpened = 0;
    uint16_t rucksackDays = 0;
    uint16_t costume = 0;
    uint8_t costumeChanged = 0;
    uint8_t ballMissing = 0;
    uint8_t ballTracked = 0;
    uint8_t ridingMark = 0;
    uint8_t fixedCallName = 0;
    HeldObject held;
    ToolSlot heldTool;
    // 0: the tool of the rucksack slot marked 0 is in hand; 1: none.
    int32_t equipMark = 0;
    Rucksack rucksack;

    // The blank record of a save; looks are not read from the play data.
    PlayerRecord() = default;
    // A new player; the looks come from the play data's character-making
    // profile when the play data exists.
    PlayerRecord(std::u16string_view playerName, SeasonDay birth);

    // Identity.
    int32_t GetFirstField() const { return gender; }
    std::string GetFaceKey() const { return FaceKeyOf(gender, faceType, bodyType); }
    // "face_000_" + 1 + gender + 2 x face type (two digits) + "A".."C" by body type.
    static std::string FaceKeyOf(int32_t g, int32_t face, int32_t body);
    std::u16string GetName() { return name.Get(); }
    std::u16string GetCallName() { return callName.Get(); }
    std::u16string GetCallNameString() const { return callNameString; }
    void SetStoredName(std::u16string_view text) { callName.Set(text); }
    void SetName(std::u16string text) { callNameString = std::move(text); }
    SeasonDay GetBirthday() const { return birthday; }
    const MapLocation& GetLocation() const { return location; }
    void SetLocation(const MapLocation& l) { location = l; }
    void SetMapId(int32_t map) { location.mapId = map; }

    // Body.
    uint16_t GetStamina() const { return static_cast<uint16_t>(stamina); }
    uint16_t GetMaxStamina() const;
    uint16_t GetStaminaSteps() const { return staminaSteps; }
    void AddStaminaStep();
    void AddStamina(int16_t delta);
    void SubtractStamina(int16_t amount);
    void SetStamina(int16_t value);
    void RefillStamina();
    int32_t GetFatiguePercent() const { return fatigue / 2; }
    bool IsFatigueFull() const { return fatigue >= kMaxFatigue; }
    void AddFatigue(int16_t percent);
    void ReduceFatigue(int16_t percent) { AddFatigue(static_cast<int16_t>(-percent)); }
    void ClearFatigue() { fatigue = 0; }
    void SetFatigue(int16_t percent);
    uint8_t GetFatigueHalving() const { return fatigueHalving; }
    void SetFatigueHalving() { fatigueHalving = 1; }

    // Tools. No range test: callers pass 0..5.
    ToolSkill& GetToolSkill(int32_t index) { return toolSkills[static_cast<std::size_t>(index)]; }
    const ToolSkill& GetToolSkillConst(int32_t index) const { return toolSkills[static_cast<std::size_t>(index)]; }
    // The skill entry of a tool id; 6 when it belongs to no family.
    static int32_t GetToolSkillIndex(int32_t tool);
    static int32_t GetToolFamilyBase(int32_t tool);
    int32_t GetLevelledToolId(int32_t base) const;
    int32_t GetSelectedToolKind() const { return equipMark; }
    int32_t GetSelectedToolId() const;
    bool IsHoldingFixedTool() const { return ToolId::IsUpgradable(GetSelectedToolId()); }
    // Moves the equipped mark one tool slot back (2) or on (3), wrapping:
    // 0 changed, 1 no slot equipped, 2 refused while a fixed tool is in hand.
    int32_t CycleEquippedTool(int32_t direction);

    // Watering cans: tools 37 and 38 fill the special can.
    static int32_t GetCanCapacity(int32_t tool);
    void FillCan(int32_t tool);
    uint16_t GetCanWaterFor(int32_t tool) const;
    void UseCanWater(int32_t amount, int32_t tool);
    uint16_t GetCanWater() const { return canWater; }
    void SetCanWater(uint16_t v) { canWater = v; }
    void UseCommonCanWater(int32_t amount);
    uint16_t GetSpecialCanWater() const { return specialCanWater; }
    void SetSpecialCanWater(uint16_t v) { specialCanWater = v; }
    uint16_t UseSpecialCanWater(int32_t amount);

    // Counters and flags.
    uint32_t GetStepCount() const { return stepCount; }
    void SetStepCount(uint32_t n);
    // Counts a step while the step counter is in the rucksack; a milestone
    // count asks the map manager for its message.
    void AddStep();
    bool RecordMineFloor(int32_t floor, bool firstMine);
    // What the map scene records when the player is placed on `mapId`:
    // mine floors above the first one only.
    bool RecordMineFloorOfMap(int32_t mapId);
    uint16_t GetCounterA() const { return deepestFirstMine; }
    uint16_t GetCounterB() const { return deepestSecondMine; }
    void AddSpotCount();
    uint32_t GetSpotCount() const { return spotsOpened; }
    uint16_t GetRestedDays() const { return restedDays; }
    uint16_t GetRucksackDays() const { return rucksackDays; }
    bool TickFiveCycle();
    uint16_t GetCostume() const { return costume; }
    void SetCostume(int32_t c);
    bool IsCostumeChanged() const { return costumeChanged != 0; }
    void ClearCostumeChanged() { costumeChanged = 0; }
    uint8_t GetFlagA() const { return basketOwned; }
    void SetFlagA() { basketOwned = 1; }
    uint8_t GetFlagB() const { return ballFlag; }
    void SetFlagB();
    void ClearFlagB() { ballFlag = 0; }
    bool IsBallMissing() const { return ballMissing != 0; }
    // The player object's four action gates (0..3); every one answers no.
    static bool ActionGate(int32_t) { return false; }

    // The player's part of the day rollover.
    void DailyUpdate();

private:
    static int32_t ClampStamina(int32_t value, int32_t maximum);

public:
    // The body the player wears (0, 10, 3, 4, 11..15): the 3-D player's
    // spawn variant.
    uint8_t bodyVariant = 0;
};

} // namespace FARMMAIN
