// The owned animal's map object: its update, animation and twin display, balloons and cries.
#include "rules/map/animalbaseobject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/field/fieldmap.h"
#include "game/talk/cadvscene.h"
#include "rules/map/farmmapmanager.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "sys/sound/gamesound.h"

namespace FARMMAIN::MAP {

namespace {

// Supplies the steps an owned animal's behaviour is built from: probing the map, choosing
// activities and paths, moving, crying, and keeping a 3-D twin in line with the map object.
// Movement runs in the order probe, direction, velocity, move: BuildProbe measures the free
// distances, ChoosePath picks a direction from them, SetVelocityByDirection turns it into a
// velocity and MoveByVelocity applies that within the probe's limits. The pet helpers keep their
// countdowns and targets in the AnimalRecord they are given, so the object itself holds little
// state. Work on the twin is skipped while none is registered.
constexpr int32_t kPlayerObject = 0;
constexpr int32_t kBasketObject = 88;
constexpr int kCryCategory = 1;
constexpr uint32_t kMaxCallValue = 250;

// One axis of a probed move: at most `ahead` whole pixels forward and
// `behind` (negative) back.
int32_t ClampAxis(int32_t from, int32_t to, int32_t ahead, int32_t behind)
{
    // Counts whole pixels crossed, so a move within the limits keeps its fraction while a clamped
    // one lands exactly on a pixel. From pixel 10 to pixel 15 with `ahead` 3, 5 pixels are crossed
    // and the result is pixel 13.
    const int32_t oldPixel = MapObject::WholePixel(from);
    const int32_t crossed = MapObject::WholePixel(to) - oldPixel;
    if (crossed > ahead) {
        return PixelsToFixed(oldPixel + ahead);
    }
    if (crossed < behind) {
        return PixelsToFixed(oldPixel + behind);
    }
    return to;
}

CharaVector ToChara(const WorldPos& world) { return {world.x, world.y, world.z, 1.0f}; }

} // namespace

AnimalBaseObject::AnimalBaseObject(MapManager* manager, const MapLocation& location, uint16_t animationBase)
    : CharacterObject(manager, location, kAnimalKind, animationBase)
{
}

// Through the character part: the owner may be partly destroyed already.
AnimalBaseObject::TwinDisplay::~TwinDisplay() { Owner()->DeleteTwin(); }

void AnimalBaseObject::Update(const MapObjectContext* context)
{
    // This reset is what makes PlayCryOnce a limit per update; an override that neither calls this
    // nor clears the mark itself stays silent after its first cry.
    m_cryPlayed = false;
    StepAnimationAndDisplay(context);
}

void AnimalBaseObject::StepAnimationAndDisplay(const MapObjectContext* context)
{
    StepAnimationCountdown();
    if (GetDisplay() != nullptr) {
        GetDisplay()->Update(context);
    }
}

void AnimalBaseObject::ShowBalloonOn(DisplayObject& display, int32_t icon, int32_t kind)
{
    display.GetBalloonAnimator().Restart(static_cast<uint32_t>(icon));
    // The display is given kind + 1, cut to 8 bits, while the scene below gets the plain kind.
    display.SetBalloon(static_cast<uint8_t>(static_cast<uint32_t>(kind) + 1u));
    if (IsTwinRegistered()) {
        if (CAdvScene* scene = CAdvScene::GetInstance()) {
            scene->ShowMoodIcon(GetTwin(), icon, kind, 0);
        }
    }
}

void AnimalBaseObject::PlayCryOnce(uint32_t soundId)
{
    // A call off the shown map returns before the mark is set, so it does not use up this update's
    // cry.
    if (m_cryPlayed || !IsOnShownMap()) {
        return;
    }
    ::PlaySe(soundId, kCryCategory, 0);
    m_cryPlayed = true;
}

void AnimalBaseObject::PlayCryOnce(int32_t charaCode, int32_t cry) { PlayCryOnce(CrySoundId(charaCode, cry)); }

// Each base is the sound of cry 68, and cry 69 is the one after it: code 60 with cry 69 gives
// 0x40073 + 1 = 0x40074. The three special bases lie only 2 apart, so a cry of 70 would run into
// another group's sounds.
uint32_t AnimalBaseObject::CrySoundId(int32_t charaCode, int32_t cry)
{
    uint32_t base = 0x40044;
    if (charaCode == 58 || charaCode == 59) {
        base = 0x40071;
    } else if (charaCode == 60 || charaCode == 61) {
        base = 0x40073;
    } else if (charaCode >= 62 && charaCode <= 64) {
        base = 0x4006F;
    }
    return base + static_cast<uint32_t>(cry - kCryHappy);
}

void AnimalBaseObject::SetVelocityByDirection(int32_t speed)
{
    // Speed 0 is sent to the default case, which clears both axes whatever the direction. Down is
    // positive y and right is positive x.
    switch (speed == 0 ? kDirectionFree : GetDirection()) {
    case kDirectionDown: SetVelocity(0, speed); break;
    case kDirectionUp: SetVelocity(0, -speed); break;
    case kDirectionLeft: SetVelocity(-speed, 0); break;
    case kDirectionRight: SetVelocity(speed, 0); break;
    default: SetVelocity(0, 0); break;
    }
}

void AnimalBaseObject::MoveByVelocity(const MoveProbe* probe)
{
    const int32_t x = AddFixed(m_x, GetVelocityX());
    const int32_t y = AddFixed(m_y, GetVelocityY());
    if (probe == nullptr) {
        m_x = x;
        m_y = y;
        return;
    }
    // The axes are clamped separately, so an obstacle on one does not stop movement along the
    // other. moveLeft and moveUp are negative, as ClampAxis expects of `behind`.
    m_x = ClampAxis(m_x, x, probe->moveRight, probe->moveLeft);
    m_y = ClampAxis(m_y, y, probe->moveDown, probe->moveUp);
}

void AnimalBaseObject::MoveByVelocityLarge(MoveProbe* probe)
{
    if (probe != nullptr) {
        // The large probe keeps a move already within its range.
        probe->ProbeDownLarge();
        probe->ProbeUpLarge();
        probe->ProbeLeftLarge();
        probe->ProbeRightLarge();
    }
    MoveByVelocity(probe);
}

bool AnimalBaseObject::IsSpriteAnimationDone() const
{
    DisplayObject* display = GetCharacterDisplay();
    if (display == nullptr) {
        // Without a display there is nothing to wait for; answering false would hold PetIdleStep
        // on its current activity.
        return true;
    }
    // A looping or stopped animation has no counted run to wait for.
    const AOBAnimator& body = display->GetBody();
    return body.running == 0 || body.repeat != 0 || SpriteAnim::IsFinished(body.cursor);
}

// The day runs from 6:00, so the hours before six come last: 6:00 gives 0, 5:30 gives (18 + 5) *
// 60 + 30 = 1410, and 5:59 gives the highest value, 1439.
int32_t AnimalBaseObject::MinutesSinceSix(uint8_t hour, uint8_t minute)
{
    return ((hour < 6 ? 18 : -6) + hour) * 60 + minute;
}

// Takes the angle of a unit vector and turns it back a quarter: down gives 0, up -pi. The signed
// zeros matter, since right uses atan2(-0, -1) = -pi and ends at -3pi/2, where a positive zero
// would give pi/2, the same heading one full turn away. Left and unlisted codes keep the starting
// vector and give -pi/2.
float AnimalBaseObject::TwinYaw(int32_t direction)
{
    float a = 1.0f;
    float b = 0.0f;
    switch (direction) {
    case kDirectionDown: a = 0.0f; b = 1.0f; break;
    case kDirectionUp: a = -0.0f; b = -1.0f; break;
    case kDirectionRight: a = -1.0f; b = -0.0f; break;
    default: break;
    }
    return std::atan2(b, a) - std::numbers::pi_v<float> / 2.0f;
}

void AnimalBaseObject::SyncTwinPosition(bool atOnce)
{
    if (!IsTwinRegistered()) {
        return;
    }
    const WorldPos world = MapToWorldPosFx(GetMapAreaKind(GetMapId()), m_x, m_y);
    const float yaw = TwinYaw(GetDirection());
    GetTwin()->MoveTo(ToChara(world), yaw);
    if (atOnce) {
        GetTwin()->SetTargetYaw(yaw, true);
    }
}

MoveProbe AnimalBaseObject::BuildProbe(int32_t range, int32_t jumpX, int32_t jumpY, bool large,
                                       bool playerCancelsJump) const
{
    MoveProbe probe;
    probe.InitProbe();
    if (m_manager != nullptr) {
        probe.view = m_manager->GetMapData(GetMapId());
    }
    probe.rect = GetRectSmall();
    probe.speed = range;
    probe.lookaheadX = jumpX;
    probe.lookaheadY = jumpY;
    // Each side starts one pixel beyond the range, with up and left negative: range 16 starts at
    // 17 and -17. The limits, rectangle and lookahead are filled in before the probe calls and the
    // obstacle rectangles are applied to them.
    probe.moveDown = range + 1;
    probe.moveUp = -(range + 1);
    probe.moveLeft = -(range + 1);
    probe.moveRight = range + 1;
    if (large) {
        probe.ProbeDownLarge();
        probe.ProbeUpLarge();
        probe.ProbeLeftLarge();
        probe.ProbeRightLarge();
    } else {
        probe.ProbeDown();
        probe.ProbeUp();
        probe.ProbeLeft();
        probe.ProbeRight();
    }
    if (const MapObject* player = ObjectOnMyMap(kPlayerObject)) {
        probe.AvoidRect(player->GetRectSmall(), playerCancelsJump ? 1 : 0);
    }
    if (const MapObject* basket = ObjectOnMyMap(kBasketObject)) {
        // The basket passes 0 whatever the caller asked, so `playerCancelsJump` affects the
        // player's rectangle alone.
        probe.AvoidRect(basket->GetRectSmall(), 0);
    }
    return probe;
}

// Blocked means fewer than 16 free pixels on a side the animal is moving towards: 15 blocks and 16
// does not, for either sign. Sides it is not moving towards are ignored, so an animal with no
// velocity is not blocked.
bool AnimalBaseObject::IsBlockedAhead(const MoveProbe& probe) const
{
    const int32_t vx = GetVelocityX();
    const int32_t vy = GetVelocityY();
    return (vx < 0 && probe.moveLeft >= -15) || (vx > 0 && probe.moveRight < 16) || (vy < 0 && probe.moveUp >= -15) ||
           (vy > 0 && probe.moveDown < 16);
}

AnimalBaseObject::ActivityChoice AnimalBaseObject::ChooseActivity(std::span<const WeightedRow> rows) const
{
    ActivityChoice choice;
    choice.activity = PickWeighted(rows);
    // The pick is used as an index, so an empty table is replaced by a zero row instead of being
    // read.
    const WeightedRow row = rows.empty() ? WeightedRow{} : rows[static_cast<std::size_t>(choice.activity)];
    // Both columns count in units of 60 frames: base 2 and random 3 give 120 plus a draw from
    // RandomInt(180). The sum is cut to 16 bits, which bounds the values a table can use.
    choice.frames = static_cast<uint16_t>(row.base * 60 + RandomInt(row.random * 60));
    const int32_t turn = RandomInt(4);
    // The draw decides both whether to turn and by how much: 1 and 2 are passed on as the
    // rotation, and other results keep the direction.
    choice.direction = turn == 1 || turn == 2 ? RotateDirection(GetDirection(), turn) : GetDirection();
    return choice;
}

bool AnimalBaseObject::ChoosePath(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold, PathKind kind,
                                  uint16_t& repath, MapPixel& lastTarget, int32_t& direction) const
{
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    // Measured to the stored target, not to the new `tx`, `ty`, and on each axis separately. With
    // threshold 8, offsets of 7 and 7 count as near, while 8 and 0 do not.
    const bool nearTarget = std::abs(x - lastTarget.x) < threshold && std::abs(y - lastTarget.y) < threshold;
    if (repath != 0 && !nearTarget) {
        // Direction, target and countdown are left untouched here. The countdown is not stepped in
        // this method either, so the caller has to lower it.
        return false;
    }
    switch (kind) {
    case PathKind::kToward: direction = PathDirection(x, y, tx, ty, probe, GetDirection()); break;
    case PathKind::kTowardLarge: direction = PathDirectionLarge(x, y, tx, ty, probe, GetDirection()); break;
    case PathKind::kAway: direction = FleeDirection(x, y, tx, ty, probe, GetDirection()); break;
    }
    lastTarget = {tx, ty};
    // The added 1 keeps the countdown off 0, which would force a new choice on the very next call.
    repath = static_cast<uint16_t>(RandomInt(30) + 1);
    return true;
}

int32_t AnimalBaseObject::CallRange(uint32_t value)
{
    // A save may hold more than any record can reach.
    const int32_t v = static_cast<int32_t>(std::min<uint32_t>(value, kMaxCallValue));
    // Multiplies before dividing so that small values are not lost: 100 gives 4320000 / 62500 =
    // 69, plus 48, so 117. The cap keeps the largest product at 27000000, well within 32 bits, and
    // its result at 480.
    return v * v * 432 / 62500 + 48;
}

// Compares squared distances in 64 bits, so no root is needed and far coordinates cannot overflow.
// The edge counts: value 0 reaches 48 pixels, so a call exactly 48 pixels away along one axis is
// heard.
bool AnimalBaseObject::IsWithinCall(const BellEvent& position, uint32_t value) const
{
    const int64_t r = CallRange(value);
    const int64_t dx = int64_t{position.x} - GetPixelX();
    const int64_t dy = int64_t{position.y} - GetPixelY();
    return position.mapId == GetMapId() && dx * dx + dy * dy <= r * r;
}

bool AnimalBaseObject::PetPathDirection(MoveProbe& probe, AnimalRecord& record, int32_t tx, int32_t ty,
                                        int32_t threshold, PathKind kind, int32_t& direction) const
{
    // Works on copies and writes them back only after a new choice, so a false result leaves the
    // record unchanged. The target is narrowed to 16 bits when stored.
    uint16_t repath = record.GetPetRepath();
    MapPixel last = record.GetPetTarget();
    if (!ChoosePath(probe, tx, ty, threshold, kind, repath, last, direction)) {
        return false;
    }
    record.SetPetTarget(static_cast<int16_t>(last.x), static_cast<int16_t>(last.y));
    record.SetPetRepath(repath);
    return true;
}

bool AnimalBaseObject::PetIdleStep(const MoveProbe& probe, AnimalRecord& record, std::span<const WeightedRow> rows,
                                   ActivityChoice& choice) const
{
    if (record.GetPetCountdown() != 0) {
        if (IsBlockedAhead(probe)) {
            // Ends the activity early but still returns false, so the new one is drawn on a later
            // call, once the sprite animation is done as well.
            record.SetPetCountdown(0);
        }
        return false;
    }
    if (!IsSpriteAnimationDone()) {
        return false;
    }
    choice = ChooseActivity(rows);
    record.SetPetState(0, choice.frames, 0);
    record.SetPetActivity(static_cast<uint8_t>(choice.activity));
    return true;
}

FarmMainMapManager_Implement* AnimalBaseObject::GetFarmManager() const
{
    return dynamic_cast<FarmMainMapManager_Implement*>(m_manager);
}

FarmMainData* AnimalBaseObject::GetFarmData() const
{
    if (const FarmMainMapManager_Implement* farm = GetFarmManager()) {
        return farm->GetFarmMainData();
    }
    // Under another manager the live game's data stands in; GetHour and GetMinute still test the
    // result for null.
    return GetLiveFarmMainData();
}

uint8_t AnimalBaseObject::GetHour() const
{
    const FarmMainData* data = GetFarmData();
    return data != nullptr ? data->calendar.hour : 12;
}

uint8_t AnimalBaseObject::GetMinute() const
{
    const FarmMainData* data = GetFarmData();
    return data != nullptr ? data->calendar.minute : 0;
}

bool AnimalBaseObject::IsManagerFrozen() const
{
    const FarmMainMapManager_Implement* farm = GetFarmManager();
    return farm != nullptr && farm->IsFrozen();
}

bool AnimalBaseObject::IsPausedByTwinOrFreeze() const
{
    // The twin test comes first because GetTwin() is used right after it. Without a twin, a frozen
    // manager does not count as a pause here.
    return IsTwinRegistered() && (GetTwin()->GetTalkFlag() || IsManagerFrozen());
}

bool AnimalBaseObject::IsOnShownMap() const { return m_manager != nullptr && m_manager->GetMapId() == GetMapId(); }

MapObject* AnimalBaseObject::ObjectOnMyMap(int32_t index) const
{
    if (m_manager == nullptr) {
        return nullptr;
    }
    MapObject* object = m_manager->GetObject(index);
    return object != nullptr && object->GetMapId() == GetMapId() ? object : nullptr;
}

CCharaBase* AnimalBaseObject::SpawnTwin(int32_t code, int32_t index)
{
    CCharaMng* registry = CCharaMng::GetInstance();
    if (registry == nullptr) {
        return nullptr;
    }
    const WorldPos world = MapToWorldPosFx(GetMapAreaKind(GetMapId()), m_x, m_y);
    // A cow lets go of its twin without deleting it; the next cow of the
    // slot takes it back instead of leaving it beside a new one.
    CCharaBase* twin = registry->FindByKey(index);
    if (twin != nullptr && twin->GetCharaCode() != code) {
        // A leftover twin of another character code cannot stand for this animal, so it is deleted
        // and a new one is made below.
        registry->DeleteChara(twin);
        twin = nullptr;
    }
    if (twin == nullptr) {
        // The place and the yaw of 0 go to a new twin only; a twin taken back does not receive
        // them here.
        twin = registry->SpawnChara(code, 0, kTwinType, ToChara(world), 0.0f);
    }
    if (twin == nullptr) {
        return nullptr;
    }
    BindTwin(twin);
    // Stores the same index that FindByKey is asked for above.
    twin->SetMapObjectIndex(index);
    twin->SetShown(true);
    return twin;
}

void AnimalBaseObject::CopyLocationTo(AnimalRecord& record) const
{
    MapLocation location;
    GetLocation(location);
    record.SetPosition(location);
}

// ---- pets ----

PetObject::PetObject(MapManager* manager, AnimalRecord* record, uint16_t animationBase)
    : AnimalBaseObject(manager, record->GetPosition(), animationBase), m_record(record)
{
}

void PetObject::ShowActivity(uint16_t base, int32_t direction, int32_t speed)
{
    if (base != GetAnimationBase()) {
        SetAnimationBase(base);
    }
    // Must come before the velocity, which SetVelocityByDirection derives from the current
    // direction.
    SetDirection(direction);
    SetVelocityByDirection(speed);
}

void PetObject::BalloonForActivity(int32_t activity, int32_t sleepActivity)
{
    // An unchanged activity leaves the balloon as it is. This method only reads
    // m_previousActivity, so it must be called before the new activity is stored there, or no
    // change is seen.
    if (activity == m_previousActivity) {
        return;
    }
    constexpr int32_t kSleepBalloon = 8;
    if (activity == sleepActivity) {
        ShowBalloon(kSleepBalloon, 1, 0);
    } else {
        HideBalloon();
    }
}

} // namespace FARMMAIN::MAP
