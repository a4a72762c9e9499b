// The townsperson base: its display, location record, event control and talk id.
#include "rules/map/humanbaseobject.h"

#include <cmath>
#include <cstdint>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/field/fieldmap.h"
#include "rules/map/mapscene.h"
#include "rules/map/stagemap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagertable.h"

namespace FARMMAIN::MAP {

namespace {

// Ties a villager's saved record to a map object and, where one can be had, a 3-D twin. The
// constructor takes the schedule position out of the record and the destructor writes it back, so
// a villager resumes where it stopped. Update runs the schedule, then steers the twin, then does
// the base update. The end of event control, a reaction to the player and the scene's refresh each
// call ChooseSchedule again.
constexpr int32_t kFirstVillagerIndex = 1;
constexpr int32_t kLastVillagerIndex = 38;
constexpr int32_t kNoVillagerIndex = 36;
constexpr uint8_t kDisplayKind = 27;
constexpr int32_t kDirectionSpecial = 5;
constexpr int32_t kBalloonIcon = 2;

CharaVector ToChara(const WorldPos& world, float y, float w) { return {world.x, y, world.z, w}; }

uint16_t StartAnimation(const VillagerRecord* record, const VillagerRole& role)
{
    return record->heldAnimation != kNoHeldAnimation ? record->heldAnimation : role.idleBase;
}

// The twin's code; a saved id near the int32 limit gives none.
bool TwinCode(const VillagerRecord& record, int32_t& code)
{
    // Subtracting from the limit tests the range without the signed overflow that adding first
    // could cause.
    if (record.villagerId > INT32_MAX - HumanBaseObject::kTwinCodeOffset) {
        return false;
    }
    code = record.villagerId + HumanBaseObject::kTwinCodeOffset;
    return true;
}

} // namespace

// ---- display object ----

HumanBaseObject::DisplayObject::DisplayObject(HumanBaseObject* owner, const VillagerRole& role)
    : CharacterObject::DisplayObject(owner, role.spriteLayer, kDisplayKind, false, role.drawMode, role.keptA, 0)
{
    const VillagerRecord* record = owner->GetRecord();
    CCharaMng* registry = CCharaMng::GetInstance();
    int32_t code = 0;
    // Leaving early is no failure: the sprite display is complete, and the villager just has no
    // twin bound here.
    if (record == nullptr || registry == nullptr || !TwinCode(*record, code)) {
        return;
    }
    const MapLocation& at = record->location;
    const WorldPos world = MapToWorldPos(GetMapAreaKind(at.mapId), TruncateToInt32(at.x), TruncateToInt32(at.y));
    // A character already registered under the code is moved and shown again, so rebuilding the
    // display does not spawn a second one.
    if (CCharaBase* twin = registry->FindByCode(code)) {
        owner->BindTwin(twin);
        twin->SetPosition(ToChara(world, world.y, 1.0f));
        twin->SetShown(true);
        return;
    }
    CCharaBase* twin = registry->SpawnChara(code, 0, kTwinType, ToChara(world, world.y, 0.0f), 0.0f);
    if (twin == nullptr) {
        return;
    }
    owner->BindTwin(twin);
    twin->SetMapObjectIndex(record->villagerId);
    if (owner->IsAlternatePose()) {
        twin->RequestAction(kAlternatePoseRequest);
    }
}

// ---- villager ----

HumanBaseObject::HumanBaseObject(MapManager* manager, VillagerRecord* record, FarmMainData* data,
                                 const VillagerSchedule* schedule, const VillagerRole& role)
    : CharacterObject(manager, record->location, kKind, StartAnimation(record, role)),
      m_record(record),
      m_data(data),
      m_schedule(schedule),
      m_variant(static_cast<uint8_t>(record->scheduleVariant)),
      m_segment(static_cast<uint8_t>(record->scheduleEntry)),
      m_step(static_cast<uint8_t>(record->pathIndex)),
      m_lag(static_cast<float>(record->pathProgress)),
      m_role(role),
      m_idleBase(role.idleBase),
      m_walkBase(role.walkBase)
{
    // The destructor saves a held animation just for a villager under event control. Finding one
    // here means the event still has the villager, so no schedule is chosen until EndEventControl.
    if (record->heldAnimation == kNoHeldAnimation) {
        ChooseSchedule(1);
    } else {
        m_eventControlled = true;
    }
}

HumanBaseObject::~HumanBaseObject()
{
    StoreLocation();
    m_record->heldAnimation = IsEventControlled() ? GetAnimationBase() : kNoHeldAnimation;
    // Without a schedule the saved position in the record is left untouched. The lag loses its
    // fraction: 12.7 is saved as 12.
    if (m_schedule != nullptr) {
        m_record->scheduleVariant = m_variant;
        m_record->scheduleEntry = m_segment;
        m_record->pathIndex = m_step;
        m_record->pathProgress = TruncateToInt32(m_lag);
    }
}

void HumanBaseObject::StoreLocation()
{
    MapLocation at;
    GetLocation(at);
    m_record->location = at;
}

void HumanBaseObject::ReleaseDisplay()
{
    CharacterObject::ReleaseDisplay();
    m_record->talkMark = 0;
}

void HumanBaseObject::EndEventControl()
{
    // Control ends first, so the schedule is chosen for a villager that is already free.
    CharacterObject::EndEventControl();
    ChooseSchedule(1);
}

int32_t HumanBaseObject::GetTalkId() const
{
    return m_record->talkIdOverride != 0 ? m_record->talkIdOverride : m_role.talkId;
}

// Since GetTalkId reads 0 as no override, storing 0 brings back the role's own id. The value is
// cut to 16 bits, so 65536 does the same.
void HumanBaseObject::SetTalkId(int32_t value) { m_record->talkIdOverride = static_cast<uint16_t>(value); }

void HumanBaseObject::SetAlternatePose(bool on)
{
    // The flag takes the low byte and the high byte is kept: 0x1200 becomes 0x1201 when on and
    // 0x1200 again when off.
    SetSubclassWord(static_cast<uint16_t>((GetSubclassWord() & 0xFF00) | (on ? 1 : 0)));
}

void HumanBaseObject::SetIdleAnimation(uint16_t base)
{
    if (base == m_idleBase) {
        return;
    }
    const uint16_t old = m_idleBase;
    m_idleBase = base;
    // The running animation is swapped only if it is the old idle one. A walking villager picks up
    // the new base later, and an event's animation is not disturbed.
    if (!IsEventControlled() && GetAnimationBase() == old) {
        SetAnimationBase(base);
    }
}

void HumanBaseObject::SetWalkAnimation(uint16_t base)
{
    if (base == m_walkBase) {
        return;
    }
    const uint16_t old = m_walkBase;
    m_walkBase = base;
    if (!IsEventControlled() && GetAnimationBase() == old) {
        SetAnimationBase(base);
    }
}

void HumanBaseObject::Update(const MapObjectContext* context)
{
    ScheduleStep();
    // Tested after ScheduleStep, which can change the map. A villager on no map gets neither a
    // twin step nor a base update.
    if (GetMapId() == kNoMap) {
        return;
    }
    StepTwin();
    CharacterObject::Update(context);
}

void HumanBaseObject::StepTwin()
{
    if (!IsTwinRegistered() || m_data == nullptr) {
        return;
    }
    CCharaBase* twin = GetTwin();
    const int32_t stage = GetBaseMapId(GetStageMapId(GetMapId(), *m_data));
    // The twin is shown just on the stage now loaded. Elsewhere it is hidden and gets no target,
    // turn or update.
    const bool shown = stage == GetCurrentStageId();
    twin->SetShown(shown);
    if (!shown) {
        return;
    }
    const int32_t twinDirection = DirectionCode(AngleToDirectionBits(twin->GetYaw()));
    // A standing villager sends no new target. Positions are 16.16 fixed point, so 0x108000
    // becomes 16.5, and the twin keeps its own height.
    if (GetVelocityX() != 0 || GetVelocityY() != 0) {
        const WorldPos world =
            MapToWorldPosF(stage, static_cast<float>(GetX()) / 65536.0f, static_cast<float>(GetY()) / 65536.0f);
        twin->SetTargetPosition(ToChara(world, twin->GetPosition().y, 1.0f));
    }
    const int32_t direction = GetDirection();
    if (direction == kDirectionFree) {
        twin->ReleaseTargetYaw();
    } else if (direction == kDirectionSpecial) {
        // The free direction lets the twin face where it likes and the special one stops its
        // turning. Otherwise it turns when its direction code differs, so a small yaw error within
        // the same direction starts no turn.
        twin->StopTurning();
    } else if (twinDirection != direction) {
        twin->SetTargetYaw(DirectionAngle(direction), false);
    }
    // Last, so that the twin acts on the target and yaw set above.
    twin->Update(0.0f);
}

// Tells ReactToPlayer to leave a villager alone who is due to go. A stop without a path depends on
// the next segment's time, and so does a path of a kind other than 0 or 1; those two kinds compare
// the lag with kLateFrames.
bool HumanBaseObject::IsAboutToMoveOn() const
{
    const ScheduleVariant* variant = GetVariant();
    if (variant == nullptr || variant->entries == nullptr || m_segment >= variant->entryCount) {
        return false;
    }
    const ScheduleStop* route = variant->entries[m_segment].stop;
    if (route == nullptr) {
        return false;
    }
    const bool nextDue = IsNextSegmentDue(*variant, GetScheduleTime());
    if (route->path == nullptr || route->pointCount == 0) {
        return nextDue;
    }
    // The path is used up: with 4 points, steps 0 to 3 are under way and step 4 ends here.
    if (m_step >= route->pointCount) {
        return false;
    }
    return route->pathKind == 0 || route->pathKind == 1 ? m_lag >= kLateFrames : nextDue;
}

void HumanBaseObject::ReactToPlayer(const MapLocation& at)
{
    if (at.mapId != GetMapId()) {
        return;
    }
    // A NaN or far point from the 3-D side is out of reach.
    const double dx = std::fabs(static_cast<double>(at.x) - GetPixelX());
    const double dy = std::fabs(static_cast<double>(at.y) - GetPixelY());
    // Written as negated tests on purpose: a NaN fails every comparison, so dx >= kReactRangeX
    // would let it through. A distance equal to the range is already too far.
    if (!(dx < kReactRangeX) || !(dy < kReactRangeY)) {
        return;
    }
    if (IsEventControlled() || IsAboutToMoveOn()) {
        return;
    }
    ShowBalloon(kBalloonIcon, 0, 0);
    // Set before ChooseSchedule, so the pause is in place when the schedule is chosen again.
    m_pause = kReactPause;
    ChooseSchedule(1);
}

// ---- the field scene's refresh ----

void MapScene::RefreshVillagerSchedules()
{
    for (int32_t i = kFirstVillagerIndex; i <= kLastVillagerIndex; ++i) {
        if (i == kNoVillagerIndex) {
            continue;
        }
        // An empty slot or an object of another type gives null from the cast and is passed over.
        if (auto* villager = dynamic_cast<HumanBaseObject*>(FindObject(i))) {
            villager->ChooseSchedule(3);
        }
    }
}

} // namespace FARMMAIN::MAP
