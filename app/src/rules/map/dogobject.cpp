// The player's dog on the map: wandering, the whistle, fetching the ball, jumps and sleep.
#include "rules/map/dogobject.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "game/field/fieldmap.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapprops.h"
#include "rules/map/petball.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Size shared by the animation base table and the three weight tables; SetActivity turns any
// number outside 0..12 into idle, which keeps the array lookup in range.
constexpr int32_t kActivityCount = 13;
// Speeds are 16.16 fixed-point pixels per step: 19660 / 65536 is about 0.3 pixel, and the run's
// 45875 about 0.7.
constexpr int32_t kWalkSpeed = 19660;
constexpr int32_t kRunSpeed = 45875;
constexpr int32_t kProbeRange = 32;
// Inclusive: a grown dog's probe gets jump distances on maps up to 8, although BehaviourStep
// starts a jump only on the farm.
constexpr int32_t kLastJumpMap = 8;
constexpr int32_t kSleepBalloon = 8;
constexpr int32_t kStrikeBalloon = 2;
constexpr uint16_t kLongCountdown = 0xFFFF;
constexpr uint16_t kRestFrames = 180;
// Map pixel that StepHome runs to; arriving within 15 pixels on both axes moves the dog into the
// house.
constexpr int32_t kDoorX = 217;
constexpr int32_t kDoorY = 118;
constexpr int32_t kCoopMap = 18;
// The most affection or fed days a record can hold; a save may say more.
constexpr uint32_t kMaxCallValue = 250;

// Animation bases by activity: puppy, grown.
constexpr std::array<std::array<uint16_t, 2>, kActivityCount> kBases = {{
    {978, 860}, {982, 864}, {986, 868}, {990, 872}, {994, 876}, {998, 880}, {1002, 884},
    {1006, 888}, {1010, 892}, {1014, 896}, {1018, 900}, {916, 916}, {921, 921},
}};

using ActivityTable = std::array<WeightedRow, kActivityCount>;
// Rows are indexed by activity, and each table's weights add up to 100, so a draw of 0..99 always
// lands on a row. A draw of 40 here passes the running weights 10 and 40 and stops at 50, activity
// 2. An empty row adds nothing and is never picked. Changing one weight means rebalancing the
// others.
constexpr ActivityTable kPuppyDay = {{{10, 1, 2}, {30, 2, 4}, {10, 2, 2}, {5, 2, 2}, {10, 2, 2}, {10, 2, 2},
                                      {5, 2, 2}, {10, 2, 2}, {5, 2, 4}, {}, {5, 4, 0}, {}, {}}};
constexpr ActivityTable kGrownDay = {{{10, 1, 2}, {30, 2, 2}, {10, 2, 2}, {5, 2, 2}, {5, 2, 2}, {10, 2, 2},
                                      {5, 2, 2}, {10, 2, 2}, {5, 2, 4}, {}, {5, 4, 0}, {5, 1, 2}, {}}};
// At night only activities 0, 1, 7 and 8 have weight, and 8 takes 60 of the 100 draws.
constexpr ActivityTable kNight = {{{5, 1, 2}, {25, 1, 2}, {}, {}, {}, {}, {}, {10, 5, 3}, {60, 8, 4}, {}, {}, {}, {}}};

// First index is the house level 0..2, second the dog's slot 0..4; values are map pixels.
// SleepingPlace checks both indexes before reading.
constexpr MapPixel kSleepingPlaces[3][5] = {
    {{57, 108}, {32, 108}, {82, 108}, {57, 88}, {57, 128}},
    {{145, 108}, {120, 108}, {95, 108}, {145, 88}, {145, 128}},
    {{200, 111}, {175, 111}, {225, 111}, {200, 91}, {200, 131}},
};

// The reach is inclusive and covers one axis only, so callers test x and y separately and get a
// square, not a circle.
bool Within(int32_t a, int32_t b, int32_t reach) { return std::abs(a - b) <= reach; }

// Takes x and y in the same fixed-point form as m_x and m_y, not whole pixels.
CharaVector WorldAt(int32_t mapId, int32_t x, int32_t y)
{
    const WorldPos w = MapToWorldPosFx(GetMapAreaKind(mapId), x, y);
    return {w.x, w.y, w.z, 1.0f};
}

// The product is formed in 64 bits so the multiplication cannot overflow before the result is
// narrowed.
int32_t Scaled(int32_t fixed, int32_t by) { return static_cast<int32_t>(static_cast<int64_t>(fixed) * by); }

} // namespace

// ---- display ----

DogObject::DisplayObject::DisplayObject(DogObject* owner)
    : TwinDisplay(owner, 2, 6, false, 0, owner->IsGrown() ? 8 : 6, 0)
{
}

// Builds the map display and, when the record has a pet code, the 3D twin beside it. The display
// is returned in every case, so a dog without a twin still shows.
MapObject::DisplayObject* DogObject::CreateDisplayObject()
{
    auto* display = new DisplayObject(this);
    const int32_t code = m_record->GetPetCode();
    if (code == 0) {
        return display;
    }
    if (CCharaBase* twin = SpawnTwin(code, m_record->GetObjectIndex())) {
        float scale = 0.6f;
        if (IsGrown()) {
            // Puppies are drawn at 0.6, except that these five codes use 0.7; a grown dog is 1.0
            // whatever its code.
            scale = 1.0f;
        } else if (code == 58 || code == 59 || (code >= 62 && code <= 64)) {
            scale = 0.7f;
        }
        if (auto* dog = dynamic_cast<CPetDog*>(twin)) {
            dog->SetScale({scale, scale, scale});
        }
        // A new twin knows nothing of the current activity, so it is put into the motion
        // SetActivity stored last; otherwise a rebuilt display would not match the dog's
        // behaviour.
        ApplyTwinMotion(m_previousActivity);
        if (m_previousActivity == kActivitySleep) {
            // The balloon goes on the local display because this one has not been handed back to
            // the caller yet.
            ShowBalloonOn(*display, kSleepBalloon, 1);
        }
        SyncTwinPosition(true);
    }
    return display;
}

// ---- object ----

namespace {

// Plain function for the ball's query: objects that are not dogs answer false through the failed
// cast.
bool CarriesBall(const MapObject& object)
{
    const auto* dog = dynamic_cast<const DogObject*>(&object);
    return dog != nullptr && dog->IsCarryingBall();
}

} // namespace

DogObject::DogObject(MapManager* manager, AnimalRecord* record)
    : PetObject(manager, record, kAnimationBase)
{
    // A ball built later asks the dogs whether one holds it.
    SetBallCarrierQuery(&CarriesBall);
    // The record may already say this dog carries the ball. On the same map the ball is attached
    // again; on another map it is let go and the dog turns idle. With no ball at all the state
    // stays, and StepCarry sorts it out.
    if (m_record->GetPetState() == kStateCarry) {
        if (MapObject* ball = petball::Find(m_manager)) {
            if (ball->GetMapId() == GetMapId()) {
                petball::Attach(ball, GetPixelX(), GetPixelY(), GetAnimationBase(), GetDirection());
            } else {
                // DropBall must come before the state change, because it does nothing once the
                // record no longer says carry.
                DropBall();
                m_record->SetPetState(kStateIdle, 0, 0);
            }
        }
    }
    RefreshActivity();
}

std::unique_ptr<MapObject> DogObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData& /*data*/,
                                                const SpawnRecord& record)
{
    if (record.animal == nullptr) {
        return nullptr;
    }
    return std::make_unique<DogObject>(&manager, record.animal);
}

DogObject::~DogObject()
{
    // During a jump the position stays at the take-off point, so a dog destroyed in mid-air is
    // saved at its landing point instead. The shift turns whole pixels into 16.16 values.
    if (m_jumping) {
        m_x = static_cast<int32_t>(static_cast<uint32_t>(m_jumpX) << 16);
        m_y = static_cast<int32_t>(static_cast<uint32_t>(m_jumpY) << 16);
    }
    CopyLocationTo(*m_record);
    // The display deletes the twin while the dog is still whole.
    ReleaseDisplay();
}

bool DogObject::IsGrown() const { return m_record->IsAgeAtLeast60(); }

// Night runs from 20:00 to 05:59 and counts on the farm map only; indoors and elsewhere this is
// false at any hour.
bool DogObject::IsFarmNight() const
{
    const uint8_t hour = GetHour();
    return GetMapId() == kFarmMap && (hour < 6 || hour >= 20);
}

MapPixel DogObject::SleepingPlace(int32_t houseLevel, int32_t objectIndex)
{
    // The subtraction is done in 64 bits so an extreme object index cannot overflow. An index
    // outside the five slots, or a level outside 0..2, gives the default place.
    const int64_t i = int64_t{objectIndex} - kFirstDogObject;
    if (houseLevel < 0 || houseLevel > 2 || i < 0 || i >= 5) {
        return {};
    }
    return kSleepingPlaces[houseLevel][i];
}

// Turns affection or fed days into a duration of 480 to 1436 frames: 0 gives 480, 100 gives 382 +
// 480 = 862, and 250 gives 956 + 480. Capping first keeps larger saved values inside 16 bits.
uint16_t DogObject::CallFrames(uint32_t value)
{
    const int32_t v = static_cast<int32_t>(std::min(value, kMaxCallValue));
    return static_cast<uint16_t>(v * 960 / 251 + 480);
}

// Only the idle state uses the activity stored in the record, capped to the last table row.
// Picking up has its own activity, and all remaining states run.
int32_t DogObject::ActivityForState() const
{
    switch (m_record->GetPetState()) {
    case kStateIdle: return std::min<int32_t>(m_record->GetPetActivity(), kActivityCount - 1);
    case kStatePickUp: return kActivityPickUp;
    default: return kActivityRun;
    }
}

// Null when no twin is registered or it is not a dog, so callers test the result before each use.
CPetDog* DogObject::Twin() const { return IsTwinRegistered() ? dynamic_cast<CPetDog*>(GetTwin()) : nullptr; }

void DogObject::ApplyTwinMotion(int32_t activity)
{
    if (CPetDog* dog = Twin()) {
        PlayTwinMotion(*dog, activity);
    }
}

// Numbers without a case leave the twin's motion alone. SetActivity starts the jump through
// EnterJump and does not come here for it.
void DogObject::PlayTwinMotion(CPetDog& dog, int32_t activity)
{
    switch (activity) {
    case 0: dog.EnterIdle(); break;
    case 1: dog.EnterWalk(); break;
    case 2: dog.EnterRun(); break;
    case 3: dog.EnterAction3(); break;
    case 4: dog.EnterMotion8State(); break;
    case 5: dog.EnterMotion9State(); break;
    case 6: dog.EnterMotion12State(); break;
    case 7: dog.EnterMotion10State(); break;
    case 8: dog.EnterMotion4State(); break;
    case 9: dog.EnterMotion13StateA(); break;
    case 10: dog.EnterMotion13StateB(); break;
    case 11: dog.EnterMotion14State(); break;
    default: break;
    }
}

// Sets animation, speed, balloon and twin motion together, so they stay in step. While m_jumping
// is set every request becomes the jump, which is why landing code must clear the flag before
// asking for another activity.
void DogObject::SetActivity(int32_t activity, int32_t direction)
{
    if (m_jumping || activity < 0 || activity >= kActivityCount) {
        activity = m_jumping ? kActivityJump : kActivityIdle;
    }
    int32_t speed = 0;
    if (activity == kActivityWalk) {
        speed = kWalkSpeed;
    } else if (activity == kActivityRun) {
        speed = kRunSpeed;
    } else if (activity == kActivityJump) {
        const MapRect r = GetRectSmall();
        // The jump covers the dog's own box along the direction of travel plus 16 pixels; an
        // unknown direction leaves just the 16.
        int32_t e = 16;
        if (direction == kDirectionDown || direction == kDirectionUp) {
            e = r.bottom - r.top + 16;
        } else if (direction == kDirectionLeft || direction == kDirectionRight) {
            e = r.right - r.left + 16;
        }
        // Spreads the distance over 30 steps in fixed point: a box 16 pixels high gives e = 32 and
        // 32 * 65536 / 30 = 69905, about 1.07 pixels a step.
        speed = e * 65536 / 30;
    }
    // The second index picks puppy or grown: activity 2 gives base 986 for a puppy and 868 for a
    // grown dog.
    ShowActivity(kBases[static_cast<std::size_t>(activity)][IsGrown() ? 1 : 0], direction, speed);
    BalloonForActivity(activity, kActivitySleep);
    if (activity == kActivityJump) {
        // The flag is still clear only on the call that starts the jump, since BehaviourStep sets
        // it afterwards. Later calls in mid-air must not restart the twin's jump.
        if (!m_jumping) {
            // The whole jump as one step.
            SetVelocity(Scaled(GetVelocityX(), 32), Scaled(GetVelocityY(), 32));
            if (CPetDog* dog = Twin()) {
                // The velocity now holds the whole jump, so position plus velocity is the end
                // point for the twin. Adding as unsigned wraps instead of overflowing a signed
                // value.
                const int32_t tx = static_cast<int32_t>(static_cast<uint32_t>(m_x) + static_cast<uint32_t>(GetVelocityX()));
                const int32_t ty = static_cast<int32_t>(static_cast<uint32_t>(m_y) + static_cast<uint32_t>(GetVelocityY()));
                const CharaVector from = WorldAt(GetMapId(), m_x, m_y);
                const CharaVector to = WorldAt(GetMapId(), tx, ty);
                dog->SetJumpPoints({from.x, from.y, from.z}, {to.x, to.y, to.z});
                dog->EnterJump();
            }
        }
    } else {
        ApplyTwinMotion(activity);
    }
    m_previousActivity = activity;
}

// For state changes that can arrive in mid-air: the record changes at once, and BehaviourStep
// refreshes the activity when the dog lands.
void DogObject::RefreshUnlessJumping()
{
    if (!m_jumping) {
        RefreshActivity();
    }
}

bool DogObject::IsCarryingBall() const { return m_record->GetPetState() == kStateCarry; }

// Puts the ball up to 8 pixels in front of the dog, trying nearer spots until one is free. Call it
// while the record still says carry: callers change the state afterwards, or the ball would stay
// attached.
void DogObject::DropBall()
{
    // Only the dog that carries the ball puts it down.
    MapObject* ball = petball::Find(m_manager);
    if (!IsCarryingBall() || ball == nullptr || !petball::IsCarried(ball)) {
        return;
    }
    // The condition covers both map tests: on the farm or the shown map the search starts at 8
    // pixels, elsewhere at 0, which skips the collision tests.
    int32_t n = GetMapId() == kFarmMap || IsOnShownMap() ? 8 : 0;
    int32_t dx = 0;
    int32_t dy = 0;
    switch (GetDirection()) {
    case kDirectionDown: dy = 1; break;
    case kDirectionUp: dy = -1; break;
    case kDirectionLeft: dx = -1; break;
    case kDirectionRight: dx = 1; break;
    default: break;
    }
    const CollisionMapView view = m_manager != nullptr ? m_manager->GetMapData(GetMapId()) : CollisionMapView{};
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    for (; n > 0; --n) {
        ball->SetPosition(GetMapId(), x + dx * n, y + dy * n);
        if (!MapCollision::IsRectBlocked(view, ball->GetRectSmall())) {
            break;
        }
    }
    // No free spot was found or none was tried, so the ball lands on the dog's own position. A
    // view without cells blocks every test and also ends here.
    if (n == 0) {
        ball->SetPosition(GetMapId(), x, y);
    }
    petball::Release(ball);
    if (CPetDog* dog = Twin()) {
        dog->HideFrisbee();
    }
}

// The night mark of 1 stops BehaviourStep from sending the dog home again on every step, and
// StepHome gives up the run when the mark is anything else.
void DogObject::GoHomeForTheNight()
{
    DropBall();
    m_record->SetPetState(kStateHome, kLongCountdown, 0);
    RefreshActivity();
    m_record->SetNightMark(1);
}

// Off the farm, or on it between 06:00 and 19:59, the dog rests for 180 frames; on the farm at
// night it heads home instead.
void DogObject::RestAfterBall()
{
    const uint8_t hour = GetHour();
    if (GetMapId() != kFarmMap || (hour >= 6 && hour < 20)) {
        m_record->SetPetState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
    } else {
        GoHomeForTheNight();
    }
}

// Affection decides both how far the call reaches and how long the dog follows. A dog on another
// map, carrying the ball or on the farm at night ignores it.
void DogObject::CallDog(const BellEvent& position)
{
    if (position.mapId != GetMapId() || m_record->GetPetState() == kStateCarry || IsFarmNight()) {
        return;
    }
    const uint32_t affection = m_record->GetAffection();
    if (!IsWithinCall(position, affection)) {
        return;
    }
    m_record->SetPetState(kStateFollow, CallFrames(affection), 0);
    RefreshUnlessJumping();
    m_record->SetCalled();
}

// Works like CallDog but measures reach and duration by fed days. A dog already carrying the ball
// is not excluded: it drops the ball and gives chase.
void DogObject::OnBallThrown(const BellEvent& position)
{
    if (position.mapId != GetMapId() || IsFarmNight()) {
        return;
    }
    const uint32_t counter = m_record->GetFedDays();
    if (!IsWithinCall(position, counter)) {
        return;
    }
    PlayCryOnce(m_record->GetPetCode(), kCryHappy);
    DropBall();
    m_record->SetPetState(kStateChase, CallFrames(counter), 0);
    RefreshUnlessJumping();
    m_record->SetPlayedWith();
}

// The hold flag keeps UpdateEventControlled from running the behaviour step, except while the
// manager is frozen.
void DogObject::HoldForEvent()
{
    SetHoldFlag(true);
    if (CPetDog* dog = Twin()) {
        dog->EnterIdle();
    }
}

void DogObject::React(const BellEvent& /*position*/, bool outdoors)
{
    if (GetMapId() != (outdoors ? kFarmMap : kCoopMap)) {
        return;
    }
    m_record->SetPetState(kStateFollow, kLongCountdown, 0);
    RefreshActivity();
    // A mark of 1 also satisfies the night check in BehaviourStep, so a dog reacting on the farm
    // after 20:00 follows the player rather than being sent home.
    m_record->SetNightMark(outdoors ? 1 : 2);
}

void DogObject::Strike()
{
    if (m_jumping) {
        return;
    }
    DropBall();
    // The countdown is 240 to 359 frames, as the draw gives 0..119.
    m_record->SetPetState(kStateStartled, static_cast<uint16_t>(240 + RandomInt(120)), 60);
    RefreshActivity();
    ShowBalloon(kStrikeBalloon, 0, 0);
    PlayCryOnce(m_record->GetPetCode(), kCrySad);
}

void DogObject::ResetBehaviour() { m_record->SetPetState(kStateIdle, 0, 0); }

void DogObject::HoldStill(int32_t frames)
{
    DropBall();
    // The frame count is clamped to what the 16-bit countdown can hold, so a negative request
    // becomes 0 instead of wrapping to a long wait.
    m_record->SetPetState(kStateIdle, static_cast<uint16_t>(std::clamp(frames, 0, 0xFFFF)), 0);
    SetActivity(kActivityIdle, GetDirection());
}

void DogObject::Update(const MapObjectContext* context)
{
    m_cryPlayed = false;
    if (!IsPausedByTwinOrFreeze()) {
        BehaviourStep();
    }
    StepAnimationAndDisplay(context);
}

void DogObject::UpdateEventControlled(const MapObjectContext* context)
{
    // During events the dog acts by itself only after its scripted move has ended and nothing
    // holds or pauses it; the base update below runs either way.
    if (IsEventMoveDone() && (!GetHoldFlag() || IsManagerFrozen()) && !IsPausedByTwinOrFreeze()) {
        BehaviourStep();
    }
    CharacterObject::UpdateEventControlled(context);
}

// The activity is set only when PetPathDirection reports a choice; otherwise the dog keeps its
// present heading and speed.
void DogObject::PathStep(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold)
{
    int32_t direction = GetDirection();
    if (PetPathDirection(probe, *m_record, tx, ty, threshold, PathKind::kToward, direction)) {
        SetActivity(kActivityRun, direction);
    }
}

// One step in fixed order: clock, probe, jump start, landing, counters, state, movement, ball and
// twin. The state handlers see counters already reduced for this step, and the ball and twin are
// placed after the dog has moved.
void DogObject::BehaviourStep()
{
    // Night on the farm sends the dog home; 06:00 wakes it.
    const uint8_t hour = GetHour();
    if (hour == 6 && GetMinute() == 0) {
        if (m_record->GetPetState() == kStateHome) {
            m_record->SetPetState(kStateIdle, 0, 0);
            RefreshUnlessJumping();
            m_record->SetNightMark(0);
        }
    } else if (IsFarmNight() && m_record->GetNightMark() != 1) {
        GoHomeForTheNight();
        return;
    }

    const bool grown = IsGrown();
    // Both distances stay 0 for a puppy or a map above 8. They match the box plus 16 pixels that
    // SetActivity uses for the jump's speed.
    int32_t jumpX = 0;
    int32_t jumpY = 0;
    if (grown && GetMapId() <= kLastJumpMap) {
        const MapRect r = GetRectSmall();
        jumpX = r.right - r.left + 16;
        jumpY = r.bottom - r.top + 16;
    }
    MoveProbe probe = BuildProbe(kProbeRange, jumpX, jumpY, false, true);

    if (grown && GetMapId() == kFarmMap && !m_jumping) {
        int32_t tx = GetPixelX();
        int32_t ty = GetPixelY();
        const int32_t vx = GetVelocityX();
        const int32_t vy = GetVelocityY();
        // A jump needs a dog moving toward an obstacle: no pixel is free directly ahead, yet the
        // way beyond is open. With a box 16 pixels high, a dog at y = 100 running down would land
        // at y = 132.
        if (vy > 0 && probe.moveDown == 0 && probe.canDown) {
            ty += jumpY;
        } else if (vy < 0 && probe.moveUp == 0 && probe.canUp) {
            ty -= jumpY;
        } else if (vx < 0 && probe.moveLeft == 0 && probe.canLeft) {
            tx -= jumpX;
        } else if (vx > 0 && probe.moveRight == 0 && probe.canRight) {
            tx += jumpX;
        }
        if (tx != GetPixelX() || ty != GetPixelY()) {
            m_jumpX = static_cast<int16_t>(tx);
            m_jumpY = static_cast<int16_t>(ty);
            SetActivity(kActivityJump, GetDirection());
            // Set after SetActivity, which sets up the velocity and the twin's jump only while the
            // flag is clear.
            m_jumping = true;
            if (IsCarryingBall()) {
                petball::SetCarriedAnimation(petball::FindOn(m_manager, GetMapId()), GetAnimationBase(),
                                             GetDirection());
            }
        }
    }

    if (m_jumping) {
        const CPetDog* dog = Twin();
        // The twin's own jump motion decides when the dog lands; until then the map position does
        // not change.
        if (dog != nullptr && !dog->IsJumping()) {
            SetPosition(GetMapId(), m_jumpX, m_jumpY);
            m_jumping = false;
            // The earlier probe was measured from the take-off point and would clamp the next move
            // against the wrong cells.
            probe = BuildProbe(kProbeRange, jumpX, jumpY, false, true);
            RefreshActivity();
            if (IsCarryingBall()) {
                MapObject* ball = petball::FindOn(m_manager, GetMapId());
                petball::SetCarriedAnimation(ball, GetAnimationBase(), GetDirection());
            }
        }
    }

    // Counters run every frame; idle, the repath word holds the activity.
    const int32_t state = m_record->GetPetState();
    m_record->SetPetCountdown(CountDown(m_record->GetPetCountdown()));
    if (state != kStateIdle) {
        m_record->SetPetRepath(CountDown(m_record->GetPetRepath()));
    }
    if (!m_jumping) {
        switch (state) {
        case kStateIdle: {
            // The night table serves 21:00 to 05:59 on every map; hour 20 still draws from the day
            // tables.
            const bool night = hour < 6 || hour > 20;
            ActivityChoice choice;
            if (PetIdleStep(probe, *m_record, night ? kNight : (grown ? kGrownDay : kPuppyDay), choice)) {
                SetActivity(choice.activity, choice.direction);
            }
            break;
        }
        case kStateFollow: {
            const MapObject* player = ObjectOnMyMap(0);
            // Following continues while time is left and the player is more than 15 pixels away on
            // either axis. Arrival, timeout and a player on another map all end in the same rest.
            if (m_record->GetPetCountdown() != 0 && player != nullptr &&
                (!Within(player->GetPixelX(), GetPixelX(), 15) || !Within(player->GetPixelY(), GetPixelY(), 15))) {
                PathStep(probe, player->GetPixelX(), player->GetPixelY(), 16);
            } else {
                m_record->SetPetState(kStateIdle, kRestFrames, 0);
                RefreshActivity();
            }
            break;
        }
        case kStateChase: StepChase(probe); break;
        case kStatePickUp: StepPickUp(); break;
        case kStateCarry: StepCarry(probe); break;
        case kStateHome: StepHome(probe); break;
        default: break; // startled: runs on until something moves it on
        }
    }

    // Mid-jump the velocity holds the whole leap, so applying it here would throw the dog across
    // in one step. Dogs on maps that are neither the farm nor shown do not move.
    if ((GetVelocityX() != 0 || GetVelocityY() != 0) && (GetMapId() == kFarmMap || IsOnShownMap()) && !m_jumping) {
        MoveByVelocity(&probe);
        CopyLocationTo(*m_record);
    }
    // The state is read again because the switch above may have picked the ball up or delivered
    // it.
    if (m_record->GetPetState() == kStateCarry) {
        if (MapObject* ball = petball::FindOn(m_manager, GetMapId())) {
            ball->SetPosition(GetMapId(), GetPixelX(), GetPixelY());
        }
    }
    SyncTwinPosition(false);
}

// Runs to the ball until it is within 7 pixels on both axes, then takes it. If the ball is gone,
// the dog keeps going until the repath counter reaches 0 and then gives up.
void DogObject::StepChase(MoveProbe& probe)
{
    const MapObject* ball = petball::FindOn(m_manager, GetMapId());
    if (ball == nullptr) {
        if (m_record->GetPetRepath() == 0) {
            PlayCryOnce(m_record->GetPetCode(), kCrySad);
            m_record->SetPetState(kStateIdle, kRestFrames, 0);
            RefreshActivity();
        }
        return;
    }
    if (m_record->GetPetCountdown() == 0) {
        m_record->SetPetState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
        return;
    }
    if (!Within(ball->GetPixelX(), GetPixelX(), 7) || !Within(ball->GetPixelY(), GetPixelY(), 7)) {
        PathStep(probe, ball->GetPixelX(), ball->GetPixelY(), 8);
        return;
    }
    TakeBall();
}

// This dog enters the pick-up state first, then every other dog on the map that is after the ball
// is called off, so only one ends up with it.
void DogObject::TakeBall()
{
    m_record->SetPetState(kStatePickUp, static_cast<uint16_t>(RandomInt(120)), 0);
    RefreshActivity();
    if (m_manager == nullptr) {
        return;
    }
    const FarmMainData* data = GetFarmData();
    // Without game data all five slots are looked at; with it the capacity is clamped to 0..5.
    const int32_t count = data != nullptr ? std::clamp(data->dogs.GetCapacity(), 0, 5) : 5;
    const uint8_t hour = GetHour();
    for (int32_t i = 0; i < count; ++i) {
        auto* other = dynamic_cast<DogObject*>(m_manager->GetObject(kFirstDogObject + i));
        if (other == nullptr || other == this || other->GetMapId() != GetMapId()) {
            continue;
        }
        const int32_t s = other->m_record->GetPetState();
        // Relies on the numeric order of the states: everything from chase through carry counts as
        // busy with the ball.
        if (s < kStateChase || s > kStateCarry) {
            continue;
        }
        if (GetMapId() != kFarmMap || (hour >= 6 && hour < 20)) {
            other->m_record->SetPetState(kStateIdle, 0, 0);
            other->RefreshUnlessJumping();
        } else {
            other->GoHomeForTheNight();
        }
    }
}

void DogObject::StepPickUp()
{
    MapObject* ball = petball::FindOn(m_manager, GetMapId());
    if (ball == nullptr) {
        PlayCryOnce(m_record->GetPetCode(), kCrySad);
        m_record->SetPetState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
        return;
    }
    // The random wait of 0..119 frames set by TakeBall must run out before the ball is attached; a
    // ball that disappears meanwhile is noticed above.
    if (m_record->GetPetCountdown() != 0) {
        return;
    }
    PlayCryOnce(m_record->GetPetCode(), kCryHappy);
    m_record->SetPetState(kStateCarry, CallFrames(m_record->GetAffection()), 0);
    RefreshActivity();
    petball::Attach(ball, GetPixelX(), GetPixelY(), GetAnimationBase(), GetDirection());
    if (CPetDog* dog = Twin()) {
        dog->ShowFrisbee();
    }
}

// Brings the ball to within 15 pixels of the player. When time runs out or the player leaves the
// map, the dog delivers where it stands.
void DogObject::StepCarry(MoveProbe& probe)
{
    MapObject* ball = petball::FindOn(m_manager, GetMapId());
    if (ball == nullptr) {
        if (m_record->GetPetRepath() == 0) {
            PlayCryOnce(m_record->GetPetCode(), kCrySad);
            Deliver();
        }
        return;
    }
    const MapObject* player = ObjectOnMyMap(0);
    if (m_record->GetPetCountdown() == 0 || player == nullptr) {
        Deliver();
        return;
    }
    if (!Within(player->GetPixelX(), GetPixelX(), 15) || !Within(player->GetPixelY(), GetPixelY(), 15)) {
        PathStep(probe, player->GetPixelX(), player->GetPixelY(), 16);
        // Comes after PathStep, which may have changed the dog's animation and direction, so that
        // the ball matches the new ones.
        petball::SetCarriedAnimation(ball, GetAnimationBase(), GetDirection());
        return;
    }
    PlayCryOnce(m_record->GetPetCode(), kCryHappy);
    Deliver();
}

// With the player on the map the ball is put down; otherwise a carried ball is deleted. Either
// must happen before RestAfterBall, which takes the dog out of the carry state.
void DogObject::Deliver()
{
    if (ObjectOnMyMap(0) != nullptr) {
        DropBall();
    } else if (MapObject* ball = petball::Find(m_manager); ball != nullptr && petball::IsCarried(ball)) {
        m_manager->DeleteObject(petball::kBallObject);
        if (CPetDog* dog = Twin()) {
            dog->HideFrisbee();
        }
    }
    RestAfterBall();
}

void DogObject::StepHome(MoveProbe& probe)
{
    if (m_record->GetNightMark() != 1) {
        m_record->SetPetState(kStateIdle, kRestFrames, 0);
        RefreshActivity();
        return;
    }
    if (!Within(GetPixelX(), kDoorX, 15) || !Within(GetPixelY(), kDoorY, 15)) {
        PathStep(probe, kDoorX, kDoorY, 16);
        return;
    }
    // Clearing the mark ends the trip: on the next step the dog is in the house, the mark is no
    // longer 1, and StepHome turns it idle.
    m_record->SetNightMark(0);
    const FarmMainData* data = GetFarmData();
    // Levels above 2 use the last row of sleeping places, and missing game data counts as level 0.
    const int32_t level = data != nullptr ? static_cast<int32_t>(std::min<uint32_t>(data->farm.house.GetLevel(), 2)) : 0;
    const MapPixel place = SleepingPlace(level, m_record->GetObjectIndex());
    SetLocation({kHouseMap, static_cast<float>(place.x), static_cast<float>(place.y), GetDirection()});
    // The run's velocity would otherwise carry the dog off its sleeping place in the movement that
    // follows in the same step.
    SetVelocity(0, 0);
    CopyLocationTo(*m_record);
}

} // namespace FARMMAIN::MAP
