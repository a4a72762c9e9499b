#pragma once

#include <cstdint>

#include "rules/map/characterobject.h"
#include "rules/state/villagerschedule.h"

namespace FARMMAIN {
struct FarmMainData;
struct VillagerRecord;
} // namespace FARMMAIN

namespace FARMMAIN::MAP {

// The role constants a townsperson class hands its base.
struct VillagerRole {
    uint16_t idleBase = 0;
    uint16_t walkBase = 0;
    uint16_t talkId = 0;
    // The body sprite's layer, the draw mode and the first kept value.
    int32_t spriteLayer = 4;
    int32_t drawMode = 1;
    int32_t keptA = 0;
};

// A townsperson: a character that follows its daily schedule and keeps
// its place and schedule position in its villager record, so that it
// survives the map manager rebuilding its table and the game being saved.
class HumanBaseObject : public CharacterObject {
public:
    static constexpr uint8_t kKind = 2;
    static constexpr int32_t kNearMargin = 250;
    static constexpr float kSlowFactor = 0.75f;
    // Frames behind the clock after which a time-driven villager walks
    // through everyone at full speed.
    static constexpr float kLateFrames = 750.0f;
    static constexpr uint8_t kReactPause = 120;
    static constexpr int32_t kReactRangeX = 152;
    static constexpr int32_t kReactRangeY = 112;
    static constexpr int32_t kAlternatePoseRequest = 51;
    static constexpr int32_t kTwinCodeOffset = 4;
    static constexpr int32_t kTwinType = 2;

    // Binds the twin of the villager record's character code.
    class DisplayObject : public CharacterObject::DisplayObject {
    public:
        DisplayObject(HumanBaseObject* owner, const VillagerRole& role);
    };

    // `record` and `data` are not owned and outlive the object; `schedule`
    // is static data or null for a villager without one.
    HumanBaseObject(MapManager* manager, VillagerRecord* record, FarmMainData* data, const VillagerSchedule* schedule,
                    const VillagerRole& role);
    ~HumanBaseObject() override;

    void ReleaseDisplay() override;
    void EndEventControl() override;
    void Update(const MapObjectContext* context) override;
    int32_t GetTalkId() const override;
    void SetTalkId(int32_t value) override;

    // One frame along the route.
    virtual void ScheduleStep();
    // 1 resynchronises without moving, 2 begins the current segment, 3
    // chooses the day's variant and segment from the clock.
    virtual void ChooseSchedule(int32_t reason);

    void SetIdleAnimation(uint16_t base);
    void SetWalkAnimation(uint16_t base);
    // The player called out from `at`.
    void ReactToPlayer(const MapLocation& at);

    // Minutes since 06:00 of the running game's clock.
    int32_t GetScheduleTime() const;
    // The stored variant, null when it is past the schedule's count.
    const ScheduleVariant* GetVariant() const;
    uint8_t GetVariantIndex() const { return m_variant; }
    uint8_t GetSegment() const { return m_segment; }
    uint8_t GetStep() const { return m_step; }
    uint8_t GetPause() const { return m_pause; }
    float GetLagTimer() const { return m_lag; }
    uint16_t GetIdleBase() const { return m_idleBase; }
    uint16_t GetWalkBase() const { return m_walkBase; }
    bool IsLate() const { return (GetSubclassWord() >> 8) != 0; }
    bool IsAlternatePose() const { return (GetSubclassWord() & 0xFF) != 0; }
    void SetAlternatePose(bool on);
    VillagerRecord* GetRecord() const { return m_record; }
    FarmMainData* GetFarmMainData() const { return m_data; }
    const VillagerSchedule* GetSchedule() const { return m_schedule; }
    const VillagerRole& GetRole() const { return m_role; }

    // The schedule position as a save or a test leaves it.
    void SetSchedulePosition(uint8_t variant, uint8_t segment, uint8_t step)
    {
        m_variant = variant;
        m_segment = segment;
        m_step = step;
    }
    // Another day plan than the role's (fixtures, and roles whose tables
    // are still to come); static data or null.
    void SetSchedule(const VillagerSchedule* schedule) { m_schedule = schedule; }
    void SetPause(uint8_t frames) { m_pause = frames; }
    void SetLagTimer(float frames) { m_lag = frames; }

protected:
    // Whether the next segment exists and has begun.
    bool IsNextSegmentDue(const ScheduleVariant& variant, int32_t now) const;
    // The player's call is not answered while the villager moves on.
    bool IsAboutToMoveOn() const;

private:
    void Fallback(int32_t reason);
    void ChooseTimed(const ScheduleStop& route, int32_t reason, int32_t elapsed, int32_t& x0, int32_t& y0,
                     int32_t& d, bool& moving);
    void ChoosePaced(const ScheduleStop& route, int32_t reason, int32_t& x0, int32_t& y0, int32_t& d, bool& moving);
    int32_t StepTimedAxis(const ScheduleVariant& variant, const ScheduleStop& route);
    int32_t StepTimedLine(const ScheduleVariant& variant, const ScheduleStop& route);
    int32_t StepPaced(const ScheduleStop& route, bool nextDue);
    // 1 when the pause ends this frame; `release` ends it at once.
    int32_t CountDownPause(bool release);
    // Whether a frame's step may go; `untested` skips the step test.
    bool StepAllowed(bool paused, bool untested, bool axisIsX, int32_t tileDelta);
    // After the last point of a route: the next segment, or staying.
    int32_t FinishRoute(const ScheduleVariant& variant);
    void SetLate(bool late);
    bool IsPlayerOnMyMap() const;
    void SetTwinWalkSpeed(bool near);
    void StepTwin();
    void StoreLocation();

    VillagerRecord* m_record; // not owned
    FarmMainData* m_data;     // not owned
    const VillagerSchedule* m_schedule;
    uint8_t m_variant;
    uint8_t m_segment;
    uint8_t m_step;
    uint8_t m_pause = 0;
    float m_lag;
    VillagerRole m_role;
    uint16_t m_idleBase;
    uint16_t m_walkBase;
    int32_t m_nearMargin = kNearMargin;
    float m_slowFactor = kSlowFactor;
};

// The last segment starting at or before `minute`, kept to 8 bits: 255
// when none does.
uint8_t FindScheduleSegment(const ScheduleVariant& variant, int32_t minute);
// The player stands on the villager's map and overlaps its rectangle grown
// by `margin`.
bool IsNearPlayer(const CharacterObject& villager, const MapObject* player, int32_t margin);
// Whether object `index` may step `tileDelta` pixels along one axis past
// the objects 0..44 of its map; a later object's verdict overrides an
// earlier one's.
bool IsStepClear(MapManager* manager, int32_t index, const MapRect& rect, bool axisIsX, int32_t tileDelta);
// Strict overlap of two rectangles.
bool RectsOverlap(const MapRect& a, const MapRect& b);

} // namespace FARMMAIN::MAP
