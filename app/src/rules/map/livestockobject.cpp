// The coop and barn animals' shared behaviour step: activities, reactions and the door.
#include "rules/map/livestockobject.h"

#include <algorithm>
#include <cstdlib>

#include "game/chara/cnpcbase.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/state/calendar.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// The largest value the 16-bit countdown holds. TransferStep writes it back unchanged, so a walk
// to the door ends by arrival or by a mark that no longer fits, not by time.
constexpr uint16_t kLongCountdown = 0xFFFF;
constexpr uint16_t kRestFrames = 180;
constexpr int32_t kProbeRange = 16;
constexpr int32_t kDoorReach = 16;
// Subtracted from y on arrival, so that the animal stands well beyond the 16 pixels of kDoorReach.
constexpr int32_t kArrivalRise = 64;
constexpr int32_t kPushedArrivalRise = 32;

// The limit itself is outside: with a reach of 16, a distance of 15 counts and 16 does not.
bool Within(int32_t a, int32_t b, int32_t reach) { return std::abs(a - b) < reach; }
bool IsNightHour(uint8_t hour) { return hour < 6 || hour >= 20; }
bool IsDaytime(uint8_t hour) { return hour >= 6 && hour < 20; }

} // namespace

LivestockObject::LivestockObject(MapManager* manager, AnimalRecord* record, uint16_t animationBase,
                                 const Traits& traits)
    : AnimalBaseObject(manager, record->GetPosition(), animationBase), m_record(record), m_traits(traits)
{
}

// Saves the location one last time. The record is used here, so it must still exist when the
// object goes.
LivestockObject::~LivestockObject() { CopyLocationTo(*m_record); }

// Null means no twin, one that is not registered, or one of another class. Callers have to test
// for it.
CNpcBase* LivestockObject::NpcTwin() const
{
    return IsTwinRegistered() ? dynamic_cast<CNpcBase*>(GetTwin()) : nullptr;
}

// The coop door sits at y 176 from level 1 on and at 186 before that or without farm data. Any
// other building uses one fixed point.
MapPixel LivestockObject::InsideDoor() const
{
    if (m_traits.building == kCoopMap) {
        const FarmMainData* data = GetFarmData();
        const bool upgraded = data != nullptr && data->farm.coop.GetLevel() >= 1;
        return {120, upgraded ? 176 : 186};
    }
    return {184, 242};
}

// Maps the record's state to an activity. A stored idle activity is capped at the last valid one,
// so 8 becomes 4 for a coop animal. A startled animal uses its startled activity only while the
// second countdown runs, then activity 1.
int32_t LivestockObject::ActivityForState() const
{
    const bool hasSecond = m_record->GetSecondCountdown() != 0;
    switch (m_record->GetLivestockState()) {
    case kStateIdle: return std::min<int32_t>(m_record->GetLivestockActivity(), m_traits.activityCount - 1);
    case kStateStartled: return hasSecond ? m_traits.startledActivity : 1;
    case kStateTransfer: return m_traits.transferActivity;
    case kStatePushed: return m_traits.pushable ? m_traits.transferActivity : 0;
    default: return 0;
    }
}

void LivestockObject::SetActivity(int32_t activity, int32_t direction)
{
    if (activity < 0 || activity >= m_traits.activityCount) {
        activity = 0;
    }
    const std::span<const uint16_t> table = BaseTable();
    const std::size_t stride = m_traits.activityCount == 9 ? 7 : 5;
    // A grown, unshorn sheep (row 1) in activity 2 reads entry 1 * 7 + 2 = 9, which is base 2414.
    // An entry past the end gives base 0.
    const std::size_t entry = static_cast<std::size_t>(BaseRow()) * stride + static_cast<std::size_t>(activity);
    const uint16_t base = entry < table.size() ? table[entry] : 0;
    if (base != GetAnimationBase()) {
        SetAnimationBase(base);
    }
    // The direction has to be set before the velocity, which is derived from it. A speed of 0
    // stops the animal.
    SetDirection(direction);
    SetVelocityByDirection(Speed(activity));
    // Balloons change only with the activity, so a mere turn leaves a reaction balloon in place.
    if (activity != m_previousActivity) {
        if (IsSleepActivity(activity)) {
            ShowBalloon(8, 1, 0);
        } else {
            HideBalloon();
        }
    }
    // A twin that is no longer registered is let go before the motion is applied.
    if (GetTwin() != nullptr && !IsTwinRegistered()) {
        UnbindTwin();
    }
    ApplyTwinMotion(activity);
    m_previousActivity = activity;
}

// An outdoor bell reaches only animals on the farm map, an indoor one only those in their own
// building. The outing mark is not set here; TransferStep reads it and returns to idle if it does
// not fit the map.
void LivestockObject::React(const BellEvent& /*position*/, bool outdoors)
{
    const int32_t map = GetMapId();
    if (outdoors ? map != kFarmMap : map != m_traits.building) {
        return;
    }
    m_record->SetLivestockState(kStateTransfer, kLongCountdown, 0);
    RefreshActivity();
}

void LivestockObject::Startle(int32_t fleeMark)
{
    // An animal that keeps its state is not sent running, but it still loses affection and the
    // health flag, and still cries.
    if (!KeepsStateWhenStruck()) {
        m_record->SetLivestockState(kStateStartled, static_cast<uint16_t>(240 + RandomInt(120)), 60);
        // Set after the state on purpose: StartledStep also saves the mark and writes it back
        // around the same call.
        m_record->SetFleeMark(fleeMark);
        RefreshActivity();
    }
    m_record->SubAffection(10);
    m_record->ClearHealthFlagA();
    ShowBalloon(StartleBalloon(), 0, 0);
    PlayCryOnce(StartleCry());
}

void LivestockObject::Push(int32_t direction)
{
    if (!m_traits.pushable || m_record->IsPregnant()) {
        return;
    }
    // A repeated push keeps the first direction and sets the countdown to 30, even if more was
    // left: 50 becomes 30. The first push gives 60.
    if (m_record->GetLivestockState() == kStatePushed) {
        m_record->SetLivestockState(kStatePushed, 30, m_record->GetSecondCountdown());
        return;
    }
    SetDirection(direction);
    m_record->SetLivestockState(kStatePushed, 60, 0);
    RefreshActivity();
}

bool LivestockObject::IsPushed() const { return m_record->GetLivestockState() == kStatePushed; }

// Other states are left alone, so a late call cannot stop a flight or a walk to the door.
void LivestockObject::EndPush()
{
    if (m_record->GetLivestockState() == kStatePushed) {
        m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
    }
}

// With a countdown of 0, the next idle step can choose a new activity as soon as the sprite
// animation is done.
void LivestockObject::ResetBehaviour() { m_record->SetLivestockState(kStateIdle, 0, 0); }

// Keeps the current idle activity, or takes 0 when another state is interrupted. Frames are
// clamped to the 16-bit range: -5 becomes 0 and 70000 becomes 65535.
void LivestockObject::HoldStill(int32_t frames)
{
    const uint8_t activity = m_record->GetLivestockState() == kStateIdle ? m_record->GetLivestockActivity() : 0;
    m_record->SetLivestockState(kStateIdle, static_cast<uint16_t>(std::clamp(frames, 0, 0xFFFF)), 0);
    m_record->SetLivestockActivity(activity);
    RefreshActivity();
}

void LivestockObject::MoveTo(int32_t map, int32_t x, int32_t y)
{
    SetLocation({map, static_cast<float>(x), static_cast<float>(y), GetDirection()});
}

bool LivestockObject::InBuildingDaytime() const
{
    return GetMapId() == m_traits.building && IsDaytime(GetHour()) && m_record->GetFarmOutingState() == 2;
}

// The mark and the state belong together: without the mark, TransferStep would drop back to idle
// at its first run.
void LivestockObject::GoIn()
{
    ReactOutdoors();
    m_record->SetFarmOuting(AnimalRecord::kOutingIn);
    m_record->SetLivestockState(kStateTransfer, kLongCountdown, 0);
    RefreshActivity();
}

void LivestockObject::GoOut()
{
    ReactIndoors();
    m_record->SetFarmOuting(AnimalRecord::kOutingOut);
    m_record->SetLivestockState(kStateTransfer, kLongCountdown, 0);
    RefreshActivity();
}

// Runs once for each minute on the farm map and acts at fixed totals of outdoor time.
void LivestockObject::MinuteStep()
{
    const uint32_t before = m_record->GetOutdoorTime();
    m_record->AddOutdoorTime(1);
    const uint32_t after = m_record->GetOutdoorTime();
    // True only in the minute that reaches the limit: 179 to 180 crosses 180, 180 to 181 does not.
    // Each effect therefore comes once per count.
    const auto crossed = [&](uint32_t n) { return before < n && after >= n; };
    const FarmMainData* data = GetFarmData();
    // Missing farm data counts as sunny, so it cannot cost the animal its health flag.
    const bool sunny = data == nullptr || data->weatherToday == kWeatherSunny;
    if (crossed(180) && !sunny) {
        m_record->ClearHealthFlagA();
    }
    if (crossed(240)) {
        if (!m_traits.grazeEats) {
            m_record->SetGrazed();
        } else if (auto* farm = dynamic_cast<FarmMainMapManager*>(m_manager)) {
            MapPosition at;
            GetPosition(at);
            // Barn animals need grass near them at this very minute. If none is found, later
            // minutes do not try again.
            if (farm->GrazeNearestGrass(at)) {
                m_record->SetGrazed();
            }
        }
    }
    if (crossed(300) && sunny) {
        m_record->AddAffection(1);
    }
}

// Order matters: the state step sets the velocity, the move uses it, and only then are the record,
// the display and the twin brought to the new position.
void LivestockObject::Update(const MapObjectContext* context)
{
    const bool onFarm = GetMapId() == kFarmMap;
    if ((m_traits.pauseEverywhere || onFarm) && IsPausedByTwinOrFreeze()) {
        return;
    }
    // Cleared after the pause test, so a paused animal keeps the flag.
    m_cryPlayed = false;
    if (onFarm && context != nullptr && context->minutePassed) {
        MinuteStep();
    }
    // Nightfall sends any animal on the farm home, whatever its state. The mark set here keeps
    // this branch from running again in the next step.
    if (onFarm && IsNightHour(GetHour()) && m_record->GetFarmOutingState() != AnimalRecord::kOutingIn) {
        ReactOutdoors();
        m_record->SetFarmOuting(AnimalRecord::kOutingIn);
        return;
    }
    MoveProbe probe = BuildProbe(kProbeRange, 0, 0, m_traits.large, false);
    switch (m_record->GetLivestockState()) {
    case kStateIdle: IdleStep(probe); break;
    case kStateStartled: StartledStep(probe); break;
    case kStateTransfer: TransferStep(probe); break;
    case kStatePushed:
        if (m_traits.pushable) {
            PushedStep();
        } else {
            m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
        }
        break;
    default: m_record->SetLivestockState(kStateIdle, 0, 0); break;
    }
    if (m_traits.large) {
        MoveByVelocityLarge(&probe);
    } else {
        MoveByVelocity(&probe);
    }
    CopyLocationTo(*m_record);
    StepAnimationAndDisplay(context);
    SyncTwinPosition(false);
}

void LivestockObject::IdleStep(const MoveProbe& probe)
{
    const uint16_t countdown = m_record->GetLivestockCountdown();
    // Something in the way cuts the wait to 0, but the new choice still waits for a later step and
    // for the end of the sprite animation.
    if (countdown != 0) {
        m_record->SetLivestockState(kStateIdle, IsBlockedAhead(probe) ? 0 : CountDown(countdown),
                                    m_record->GetSecondCountdown());
        return;
    }
    if (!IsSpriteAnimationDone()) {
        return;
    }
    const uint8_t hour = GetHour();
    ActivityChoice choice = ChooseActivity(ActivityRows(IsNightTable(hour)));
    // Replaces only the activity; the frames and direction drawn above stay.
    if (m_record->IsResting(static_cast<uint16_t>(MinutesSinceSix(hour, GetMinute())))) {
        choice.activity = 1;
    }
    // The night test comes before the day test, and both return before the drawn choice is stored.
    if (m_traits.nightTestInIdle && GetMapId() == kFarmMap && (hour < 6 || hour > 19)) {
        GoIn();
        return;
    }
    if (m_traits.goesOutByItself && InBuildingDaytime()) {
        GoOut();
        return;
    }
    m_record->SetLivestockState(kStateIdle, choice.frames, 0);
    m_record->SetLivestockActivity(static_cast<uint8_t>(choice.activity));
    SetActivity(choice.activity, choice.direction);
}

// Flees from the source until the countdown ends or the source is no longer on this map, then
// rests for 180 frames. The second countdown limits the fast part to the first 60 frames.
void LivestockObject::StartledStep(MoveProbe& probe)
{
    const uint16_t countdown = CountDown(m_record->GetLivestockCountdown());
    const uint16_t second = CountDown(m_record->GetSecondCountdown());
    const int32_t mark = m_record->GetFleeMark();
    m_record->SetLivestockState(kStateStartled, countdown, second);
    m_record->SetFleeMark(mark);
    const MapObject* source = ObjectOnMyMap(mark != 0 ? kFleeObject : 0);
    if (countdown == 0 || source == nullptr) {
        m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
        return;
    }
    // The target pair holds the flee mark here, so the last target is not kept.
    uint16_t repath = CountDown(static_cast<uint16_t>(m_record->GetLivestockRepath() & 0xFF));
    // A point 1000 pixels away from the source stands in for the last target, so it does not match
    // the source's position.
    MapPixel last{source->GetPixelX() + 1000, source->GetPixelY() + 1000};
    int32_t direction = GetDirection();
    const int32_t activity = second != 0 ? m_traits.startledActivity : 1;
    const bool turned =
        ChoosePath(probe, source->GetPixelX(), source->GetPixelY(), kDoorReach, PathKind::kAway, repath, last, direction);
    m_record->SetLivestockRepath(repath);
    if (turned || activity != m_previousActivity) {
        SetActivity(activity, direction);
    }
}

void LivestockObject::TransferStep(MoveProbe& probe)
{
    const int32_t mark = m_record->GetFarmOutingState();
    const bool in = mark == AnimalRecord::kOutingIn && GetMapId() == kFarmMap;
    const bool out = mark == AnimalRecord::kOutingOut && GetMapId() == m_traits.building;
    // The mark must fit the map the animal is on. This also ends an inward walk: arrival clears
    // the mark but leaves the state, and the next step lands here and goes to idle.
    if (!in && !out) {
        m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
        return;
    }
    const MapPixel door = in ? m_traits.farmDoor : InsideDoor();
    if (Within(GetPixelX(), door.x, kDoorReach) && Within(GetPixelY(), door.y, kDoorReach)) {
        m_record->SetFarmOuting(AnimalRecord::kOutingNone);
        SetVelocity(0, 0);
        if (in) {
            const MapPixel inside = InsideDoor();
            // In a coop below level 1 this is (120, 186 - 64), or (120, 122).
            MoveTo(m_traits.building, inside.x, inside.y - kArrivalRise);
            m_record->ClearRest();
        } else {
            MoveTo(kFarmMap, m_traits.farmDoor.x, m_traits.farmDoor.y);
            m_record->SetRest(static_cast<uint16_t>(MinutesSinceSix(GetHour(), GetMinute()) + m_traits.stayMinutes));
            m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
        }
        return;
    }
    // In this state the second countdown serves as the timer for choosing a new path, which is why
    // it is written back below.
    uint16_t repath = CountDown(m_record->GetSecondCountdown());
    MapPixel last = m_record->GetLivestockTarget();
    int32_t direction = GetDirection();
    const PathKind kind = in && m_traits.large ? PathKind::kTowardLarge : PathKind::kToward;
    const bool turned = ChoosePath(probe, door.x, door.y, kDoorReach, kind, repath, last, direction);
    m_record->SetLivestockState(kStateTransfer, m_record->GetLivestockCountdown(), repath);
    m_record->SetLivestockTarget(static_cast<int16_t>(last.x), static_cast<int16_t>(last.y));
    const int32_t activity = in ? m_traits.walkInActivity : 1;
    if (turned || activity != m_previousActivity) {
        SetActivity(activity, direction);
    }
}

void LivestockObject::PushedStep()
{
    const MapPixel inside = InsideDoor();
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    if (m_traits.pushThroughDoor) {
        // For the barn door at y 242 the strip is 243 to 257. The animal comes out 16 below the
        // farm door, outside the strip that leads back in, so it does not bounce between the maps.
        if (GetMapId() == m_traits.building && GetDirection() == kDirectionDown && y >= inside.y + 1 &&
            y <= inside.y + 15) {
            MoveTo(kFarmMap, m_traits.farmDoor.x, m_traits.farmDoor.y + 16);
        } else if (GetMapId() == kFarmMap && GetDirection() == kDirectionUp && Within(x, m_traits.farmDoor.x, 16) &&
                   y >= m_traits.farmDoor.y - 15 && y <= m_traits.farmDoor.y - 1) {
            MoveTo(m_traits.building, inside.x, inside.y - kPushedArrivalRise);
            m_record->ClearOutdoorToday();
        }
    }
    // The push goes on after a change of map, with the same countdown.
    const uint16_t countdown = CountDown(m_record->GetLivestockCountdown());
    m_record->SetLivestockState(kStatePushed, countdown, m_record->GetSecondCountdown());
    if (countdown != 0) {
        return;
    }
    // When the push ends, an animal still indoors may go out by day, and one on the farm at night
    // turns home. Otherwise it rests where it stands.
    if (GetMapId() != kFarmMap) {
        if (InBuildingDaytime()) {
            GoOut();
            return;
        }
    } else if (IsNightHour(GetHour())) {
        GoIn();
        return;
    }
    m_record->SetLivestockState(kStateIdle, kRestFrames, 0);
    RefreshActivity();
}

} // namespace FARMMAIN::MAP
