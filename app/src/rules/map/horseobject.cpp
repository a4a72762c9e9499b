// The player's horse on the map: wandering, the whistle, brushing, pushing, riding, the foal.
#include "rules/map/horseobject.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

// Runs the horse as a small state machine kept in its AnimalRecord, with a sprite display and an
// optional 3-D twin that mirror it. Update hands an unridden horse to BehaviourStep, which ticks
// the countdown, acts on the pet state, moves the horse and copies its place back to the record
// and the twin. Player actions such as pushing or whistling set a pet state and then call
// RefreshActivity, so that animation, speed, balloon and twin motion change together in
// SetActivity. While m_ridden is set, Update skips all that and lets the record follow the player.
constexpr int32_t kActivityCount = 8;
// Speeds are 16.16 fixed point like the positions: a run is 1.0, a walk 0.5 and a pushed horse
// about 0.2.
constexpr int32_t kWalkSpeed = 0x8000;
constexpr int32_t kRunSpeed = 0x10000;
constexpr int32_t kPushedSpeed = 13107;
constexpr int32_t kProbeRange = 32;
constexpr int32_t kSleepBalloon = 8;
constexpr int32_t kBrushBalloon = 1;
constexpr uint16_t kLongCountdown = 0xFFFF;
constexpr uint16_t kRestFrames = 180;
constexpr uint16_t kMountFrames = 120;
constexpr int32_t kGateX = 530;
constexpr int32_t kGateY = 123;
constexpr int32_t kNightX = 82;
constexpr int32_t kNightY = 131;
constexpr uint32_t kMaxCallValue = 250;

// Animation bases by activity: foal, grown. The grown horse's pushed walk
// has none of its own and uses the grown walk.
constexpr std::array<std::array<uint16_t, 2>, kActivityCount> kBases = {{
    {1995, 1963}, {1999, 1967}, {2003, 1971}, {2007, 1975}, {2011, 1979}, {2015, 1983}, {1987, 1987}, {1963, 1967},
}};

using ActivityTable = std::array<WeightedRow, 7>;
// The first numbers of the rows add up to 100 in each of the three tables, so raising one means
// lowering another. The seventh row stays zero.
constexpr ActivityTable kFoalDay = {{{20, 1, 1}, {30, 2, 3}, {20, 2, 3}, {10, 1, 2}, {5, 1, 2}, {15, 1, 2}, {}}};
constexpr ActivityTable kGrownDay = {{{20, 1, 1}, {30, 1, 2}, {20, 1, 2}, {10, 1, 1}, {5, 1, 2}, {15, 1, 2}, {}}};
constexpr ActivityTable kNight = {{{10, 5, 3}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {80, 8, 4}, {10, 5, 3}, {}}};

// The reach is inclusive: around kGateX 530 with reach 15, x from 515 to 545 passes.
bool Within(int32_t a, int32_t b, int32_t reach) { return std::abs(a - b) <= reach; }

} // namespace

// ---- display ----

HorseObject::DisplayObject::DisplayObject(HorseObject* owner)
    : TwinDisplay(owner, 5, 13, false, owner->IsGrown() ? 2 : 1, owner->IsGrown() ? 15 : 14, 0)
{
}

void HorseObject::DisplayObject::Draw(const MapObjectContext* context)
{
    const MapObject* owner = GetOwner();
    // Must come before the base draw, so that the area value belongs to the place the horse has
    // now.
    SetKeptB(FarmAreaValue(owner->GetMapId(), owner->GetPixelX(), owner->GetPixelY()));
    TwinDisplay::Draw(context);
}

MapObject::DisplayObject* HorseObject::CreateDisplayObject()
{
    auto* display = new DisplayObject(this);
    if (CCharaBase* twin = SpawnTwin(kCharaCode, kHorseObject)) {
        if (auto* horse = dynamic_cast<CPetHorse*>(twin)) {
            // A foal's twin is the grown model at 0.6, which makes its size value 6 instead of 10.
            const float scale = IsGrown() ? 1.0f : 0.6f;
            horse->SetScale({scale, scale, scale});
            horse->SetSizeValue(10.0f * scale);
        }
        // A new twin knows nothing of what the horse was doing, so the last activity set by
        // SetActivity is replayed on it.
        ApplyTwinMotion(m_previousActivity);
        if (m_ridden) {
            if (CPlayer* player = GetActivePlayer()) {
                player->MountHorse();
            }
        }
        SyncTwinPosition(true);
        if (m_previousActivity == kActivitySleep) {
            // The balloon goes on the local display because the caller has not received it yet.
            ShowBalloonOn(*display, kSleepBalloon, 1);
        }
    }
    return display;
}

// ---- object ----

HorseObject::HorseObject(MapManager* manager, AnimalRecord* record)
    : PetObject(manager, record, kAnimationBase)
{
    // Has to be known before RefreshActivity, since SetActivity leaves the balloon alone for a
    // ridden horse.
    m_ridden = IsPlayerRiding();
    RefreshActivity();
}

std::unique_ptr<MapObject> HorseObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData& /*data*/,
                                                  const SpawnRecord& record)
{
    // Without an animal record there is nothing to drive the horse, so the spawner gets null.
    return record.animal != nullptr ? std::make_unique<HorseObject>(&manager, record.animal) : nullptr;
}

HorseObject::~HorseObject()
{
    // A ridden horse's record follows the player; its own place is stale.
    if (!m_ridden) {
        CopyLocationTo(*m_record);
    }
    ReleaseDisplay();
}

bool HorseObject::IsPlayerRiding() const
{
    // Object 0 is the player. A missing manager, an empty slot or another type there counts as not
    // riding.
    const auto* player = m_manager != nullptr ? dynamic_cast<const BoyObject*>(m_manager->GetObject(0)) : nullptr;
    return player != nullptr && player->IsRiding();
}

// The age is read on every call, so a foal's boxes widen as soon as IsGrown turns true. Small,
// medium and large must stay nested: 15, 16, 18 for a grown horse and 9, 10, 12 for a foal.
MapRect HorseObject::GetRectSmall() const { return IsGrown() ? RectAround(15, 15, 16, 16) : RectAround(9, 9, 10, 10); }

MapRect HorseObject::GetRectMedium() const
{
    return IsGrown() ? RectAround(16, 16, 17, 17) : RectAround(10, 10, 11, 11);
}

MapRect HorseObject::GetRectLarge() const { return IsGrown() ? RectAround(18, 18, 19, 19) : RectAround(12, 12, 13, 13); }

// Idle takes the activity saved in the record, capped at 7 to stay inside kBases. kStateHome falls
// to the default, so a foal sent home stands idle until PathStep finds a direction and makes it
// run.
int32_t HorseObject::ActivityForState() const
{
    switch (m_record->GetPetState()) {
    case kStateIdle: return std::min<int32_t>(m_record->GetPetActivity(), kActivityCount - 1);
    case kStateFollow: return kActivityRun;
    case kStatePushed: return kActivityPushed;
    default: return kActivityIdle;
    }
}

void HorseObject::ApplyTwinMotion(int32_t activity)
{
    auto* horse = IsTwinRegistered() ? dynamic_cast<CPetHorse*>(GetTwin()) : nullptr;
    if (horse == nullptr) {
        return;
    }
    switch (activity) {
    case kActivityWalk:
    case kActivityPushed: horse->EnterWalk(); break;
    case kActivityRun: horse->EnterRun(); break;
    case 3: horse->EnterMotion3State(); break;
    case 4: horse->EnterMotion4State(); break;
    case 5: horse->EnterMotion3StateB(); break;
    default: horse->EnterIdle(); break;
    }
}

// The one place where animation, speed, balloon and twin motion are set together. An activity
// outside 0 to 7 becomes idle before it indexes kBases, and those without a speed of their own
// stand still.
void HorseObject::SetActivity(int32_t activity, int32_t direction)
{
    if (activity < 0 || activity >= kActivityCount) {
        activity = kActivityIdle;
    }
    int32_t speed = 0;
    if (activity == kActivityWalk) {
        speed = kWalkSpeed;
    } else if (activity == kActivityRun) {
        speed = kRunSpeed;
    } else if (activity == kActivityPushed) {
        speed = kPushedSpeed;
    }
    ShowActivity(kBases[static_cast<std::size_t>(activity)][IsGrown() ? 1 : 0], direction, speed);
    if (!m_ridden) {
        BalloonForActivity(activity, kActivitySleep);
    }
    // A twin that is held but no longer registered is let go before any motion is sent to it.
    if (GetTwin() != nullptr && !IsTwinRegistered()) {
        UnbindTwin();
    }
    ApplyTwinMotion(activity);
    m_previousActivity = activity;
}

void HorseObject::Mount()
{
    if (!IsGrown()) {
        return;
    }
    m_record->SetPetState(kStateIdle, kMountFrames, 0);
    // Runs while m_ridden is still false, so the balloon is brought up to date before riding
    // starts to suppress it.
    RefreshActivity();
    m_ridden = true;
    m_record->SetRidden(1);
    m_record->SetPlayedWith();
}

void HorseObject::Dismount()
{
    // Cleared first, so that RefreshActivity handles the balloon again.
    m_ridden = false;
    m_record->SetPetState(kStateIdle, kMountFrames, 0);
    RefreshActivity();
}

void HorseObject::CallHorse(const BellEvent& position)
{
    // A whistle on another map does not reach the horse.
    const uint32_t affection = std::min(m_record->GetAffection(), kMaxCallValue);
    if (!IsWithinCall(position, affection)) {
        return;
    }
    // Affection widens the call and lengthens the follow: 0 gives 480 frames, and the cap of 250
    // gives 250 * 15 / 4 + 480 = 1417, well inside 16 bits.
    m_record->SetPetState(kStateFollow, static_cast<uint16_t>(affection * 15 / 4 + 480), 0);
    RefreshActivity();
    m_record->SetCalled();
}

bool HorseObject::CanBrush() const { return m_record->GetStatusByte() == 0; }

void HorseObject::Brush()
{
    // The affection and the talked-to mark depend on the status byte, while the balloon and the
    // cry come either way.
    if (m_record->GetStatusByte() == 0) {
        m_record->AddAffection(1);
        m_record->SetTalkedToday(1);
    }
    ShowBalloon(kBrushBalloon, 0, 0);
    PlayCryOnce(SE_HORSE_BRUSH);
}

void HorseObject::Push(int32_t direction)
{
    // A push that goes on keeps the first direction and sets the countdown to 30, even if more was
    // left. The first push gives 60 frames.
    if (m_record->GetPetState() == kStatePushed) {
        m_record->SetPetCountdown(30);
        return;
    }
    // The direction must be set before RefreshActivity, which reads it back for the animation and
    // the movement.
    SetDirection(direction);
    m_record->SetPetState(kStatePushed, 60, 0);
    RefreshActivity();
}

bool HorseObject::IsPushed() const { return m_record->GetPetState() == kStatePushed; }

void HorseObject::EndPush()
{
    if (m_record->GetPetState() == kStatePushed) {
        m_record->SetPetState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
    }
}

void HorseObject::ResetBehaviour()
{
    // Unlike ResetToIdle, this leaves the shown animation as it is, but it also clears the night
    // mark.
    m_record->SetPetState(kStateIdle, 0, 0);
    m_record->SetNightMark(0);
}

void HorseObject::HoldStill(int32_t frames)
{
    // The clamp keeps the cast from wrapping: 70000 frames become 65535, not 4464.
    m_record->SetPetState(kStateIdle, static_cast<uint16_t>(std::clamp(frames, 0, 0xFFFF)), 0);
    RefreshActivity();
}

void HorseObject::SendHome()
{
    if (GetMapId() != kFarmMap) {
        return;
    }
    // The countdown does not end this state; BehaviourStep leaves it when the gate is reached or
    // the night mark is no longer 1.
    m_record->SetPetState(kStateHome, kLongCountdown, 0);
    RefreshActivity();
    m_record->SetNightMark(1);
}

void HorseObject::ResetToIdle()
{
    m_record->SetPetState(kStateIdle, 0, 0);
    RefreshActivity();
}

void HorseObject::EndTalk() { m_record->SetPetState(kStateIdle, 0, 0); }

void HorseObject::Update(const MapObjectContext* context)
{
    // Cleared on each update, ridden or not, so that PlayCryOnce can sound again.
    m_cryPlayed = false;
    if (m_ridden) {
        // The 3-D player carries the horse.
        if (const auto* player = m_manager != nullptr ? dynamic_cast<CharacterObject*>(m_manager->GetObject(0))
                                                      : nullptr) {
            MapLocation location;
            player->GetLocation(location);
            m_record->SetPosition(location);
        }
        return;
    }
    if (IsPausedByTwinOrFreeze()) {
        return;
    }
    BehaviourStep();
    StepAnimationAndDisplay(context);
}

void HorseObject::UpdateEventControlled(const MapObjectContext* context)
{
    if (m_ridden) {
        const auto* player = m_manager != nullptr ? dynamic_cast<const BoyObject*>(m_manager->GetObject(0)) : nullptr;
        // While the player is held by an event, a ridden horse is left to the player and takes no
        // step of its own.
        if (player != nullptr && player->GetEventHold() != 0) {
            return;
        }
    }
    CharacterObject::UpdateEventControlled(context);
    SyncTwinPosition(false);
}

void HorseObject::PathStep(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold)
{
    int32_t direction = GetDirection();
    // The direction goes in as the present one and may come back changed. On false the horse keeps
    // its current activity and velocity.
    if (PetPathDirection(probe, *m_record, tx, ty, threshold, PathKind::kTowardLarge, direction)) {
        SetActivity(kActivityRun, direction);
    }
}

void HorseObject::BehaviourStep()
{
    const uint8_t hour = GetHour();
    const bool grown = IsGrown();
    // The night mark keeps this from firing again on each step while the foal is on its way. A
    // whistle leaves the mark at 1, so the foal can follow at night; the end of the follow clears
    // it and the foal may set off again.
    if (!grown && GetMapId() == kFarmMap && m_record->GetNightMark() != 1 && (hour < 6 || hour >= 20)) {
        SendHome();
        m_record->SetNightMark(1);
        return;
    }
    MoveProbe probe = BuildProbe(kProbeRange, 0, 0, true, true);

    const int32_t state = m_record->GetPetState();
    // Ticked before the switch, so the states below test this step's value and not the last one's.
    m_record->SetPetCountdown(CountDown(m_record->GetPetCountdown()));
    if (state != kStateIdle) {
        m_record->SetPetRepath(CountDown(m_record->GetPetRepath()));
    }
    switch (state) {
    case kStateIdle: {
        const bool night = hour < 6 || hour > 20;
        ActivityChoice choice;
        if (PetIdleStep(probe, *m_record, night ? kNight : (grown ? kGrownDay : kFoalDay), choice)) {
            SetActivity(choice.activity, choice.direction);
        }
        break;
    }
    case kStateFollow: {
        const int32_t w = grown ? 30 : 20;
        const MapObject* player = ObjectOnMyMap(0);
        // The follow ends on timeout, when the player is not on this map, or when both axes are
        // within w. A grown horse 25 pixels off in x and 30 in y has arrived; at 31 it runs on.
        if (m_record->GetPetCountdown() == 0 || player == nullptr ||
            (Within(player->GetPixelX(), GetPixelX(), w) && Within(player->GetPixelY(), GetPixelY(), w))) {
            m_record->SetPetState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
            m_record->SetNightMark(0);
        } else {
            PathStep(probe, player->GetPixelX(), player->GetPixelY(), w);
        }
        break;
    }
    case kStatePushed:
        if (m_record->GetPetCountdown() == 0) {
            m_record->SetPetState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
        }
        break;
    case kStateHome:
        if (m_record->GetNightMark() != 1) {
            m_record->SetPetState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
        } else if (Within(GetPixelX(), kGateX, 15) && Within(GetPixelY(), kGateY, 15)) {
            // The state stays kStateHome here. On the next step the cleared mark turns it into an
            // idle rest.
            m_record->SetNightMark(0);
            SetLocation({kNightMap, static_cast<float>(kNightX), static_cast<float>(kNightY), GetDirection()});
            // The move below still runs in this step, and a leftover running speed would carry the
            // foal off its night place.
            SetVelocity(0, 0);
        } else {
            PathStep(probe, kGateX, kGateY, 16);
        }
        break;
    default: break;
    }

    MoveByVelocityLarge(&probe);
    // Comes after the move, so that the record holds the place reached in this step.
    CopyLocationTo(*m_record);
    SyncTwinPosition(false);
}

} // namespace FARMMAIN::MAP
