// A farm-help dwarf on the map: its jobs, walks between doors and the game state they change.
#include "rules/map/dwarfobject.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/chara/ccharamng.h"
#include "game/chara/cnpcdwarf.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/livestockobject.h"
#include "rules/map/mapscene.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kFarmMap = 2;
constexpr int32_t kCoopMap = 18;
constexpr int32_t kBarnMap = 38;
constexpr uint8_t kDwarfKind = 2;
// StepOnJob divides 65536 by a speed to get frames per pixel, so 0x8000 is half a pixel a frame.
// StepLeaving relies on this staying below one pixel a frame.
constexpr int32_t kSpeed = 0x8000;
// Dwarfs come and go through this point just above the farm's top edge. EnterFarm places them at y
// -8, and StepLeaving sends them home once they are back above -7.
constexpr int32_t kEntranceX = 360;
constexpr int32_t kEntranceY = -8;
constexpr int32_t kArrivedY = 150;
// Arrival is tested per axis, so the reach is a square of 8 pixels to each side of the aim, not a
// circle.
constexpr int32_t kReach = 8;
constexpr int32_t kWorkFrames = 150;
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;
constexpr int32_t kFieldLeft = 280;
constexpr int32_t kFieldTop = 184;
constexpr int32_t kCellSize = 16;
constexpr uint32_t kGrass = 23;
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kCoopObjects = 8;
constexpr int32_t kFirstBarnObject = 68;
constexpr int32_t kBarnObjects = 16;
constexpr int32_t kFirstEggObject = 90;
constexpr int32_t kEggObjects = 8;
// Egg slot n uses three numbers: map object 90 + n, model 6 + n and laid egg n of the coop. DoJob
// clears the three together.
constexpr int32_t kFirstEggModel = 6;
constexpr int32_t kFirstEggItem = 23;
constexpr int32_t kBarnExtraFeedProp = 16;
constexpr int kSoundCategory = 0;
constexpr float kOne = 1.0f;

// One row per dwarf index. The animations are indexed directly by the activity value, so their
// order must follow the Activity enum.
struct DwarfRow {
    int32_t talkId;
    std::array<uint16_t, 5> animations; // idle, walk, activity 2, activity 3, work
    uint32_t workSprite;
    uint8_t displayValue;
};

// The talk ids don't run with the index: row 0 has 1468, row 1 has 1470 and the last row has 1469.
// They have to be looked up here and can't be computed from the dwarf number.
constexpr std::array<DwarfRow, DwarfObject::kCount> kDwarfs{{
    {1468, {1028, 1032, 1036, 1040, 1044}, 1104, 19},
    {1470, {1196, 1200, 1204, 1208, 1212}, 1272, 20},
    {1471, {1280, 1284, 1288, 1292, 1296}, 1356, 21},
    {1472, {1364, 1368, 1372, 1376, 1380}, 1440, 22},
    {1473, {1448, 1452, 1456, 1460, 1464}, 1524, 23},
    {1474, {1532, 1536, 1540, 1544, 1548}, 1608, 24},
    {1469, {1112, 1116, 1120, 1124, 1128}, 1188, 25},
}};

// {weight in percent, base seconds, random seconds} of the resting
// activities 0..4.
constexpr std::array<WeightedRow, 5> kActivities{{{20, 25, 3}, {60, 1, 1}, {10, 3, 3}, {3, 3, 3}, {3, 3, 3}}};

// The farm pixels of the two building doors.
constexpr DwarfObject::Point kCoopDoor{kFarmMap, 132, 515};
constexpr DwarfObject::Point kBarnDoor{kFarmMap, 782, 150};
// The buildings keep no points of their own, so these stand for them:
// the inside of each door, the incubator and the barn's extra feed places.
constexpr DwarfObject::Point kCoopInside{kCoopMap, 120, 150};
constexpr DwarfObject::Point kBarnInside{kBarnMap, 176, 232};
constexpr DwarfObject::Point kIncubatorPoint{kCoopMap, 40, 60};
// The array's size is also the limit in JobPoint: an extra feed place with an index of 2 or more
// has no point, and SearchMap then drops the job.
constexpr std::array<DwarfObject::Point, 2> kBarnExtraFeedPoints{{{kBarnMap, 56, 70}, {kBarnMap, 80, 70}}};

// 1..5 are the five egg kinds; others give the plain egg.
int32_t EggItem(int32_t kind) { return kind >= 1 && kind <= 5 ? kFirstEggItem + kind : kFirstEggItem; }
// Rows of six grades: milk 36.. and 42.. by breed, wool 262.., 268.. and
// 274.. by kind.
int32_t ProductItem(int32_t first, int32_t row, int32_t grade) { return first + 6 * row + std::clamp(grade, 0, 5); }

bool IsBuilding(int32_t mapId) { return mapId == kCoopMap || mapId == kBarnMap; }
bool IsWorkMap(int32_t mapId) { return mapId == kFarmMap || IsBuilding(mapId); }
// A range test, so the job types must stay contiguous in their enum, with kWater first and kEgg
// last.
bool IsJobType(int32_t type) { return type >= DwarfObject::kWater && type <= DwarfObject::kEgg; }

// The squared distance is enough for comparing and needs no root. The 64-bit operands keep the
// squares from overflowing.
int64_t Distance2(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int64_t dx = int64_t{ax} - bx;
    const int64_t dy = int64_t{ay} - by;
    return dx * dx + dy * dy;
}

CharaVector ToChara(const WorldPos& world) { return {world.x, world.y, world.z, 1.0f}; }

// The clamp turns an index outside 0..6 into the nearest row, so the lookup can't read past the
// table.
const DwarfRow& Row(int32_t dwarf) { return kDwarfs[static_cast<std::size_t>(std::clamp(dwarf, 0, 6))]; }

// Anything but the coop counts as the barn here and in InsideOf, so callers check IsBuilding, or
// compare the map with both buildings, first.
const DwarfObject::Point& DoorOf(int32_t building) { return building == kCoopMap ? kCoopDoor : kBarnDoor; }
const DwarfObject::Point& InsideOf(int32_t building) { return building == kCoopMap ? kCoopInside : kBarnInside; }

// Tells whether harvesting the tile would give an item that sells for more than nothing.
bool IsPricedHarvest(const FieldTile& tile)
{
    if (tile.stage != kStageRipe) {
        return false;
    }
    // Harvest runs on a copy because it is only asked what it would yield. On the tile itself, a
    // mere search for work would harvest the field.
    FieldTile copy = tile;
    const RucksackSlot slot = copy.Harvest();
    return slot.HoldsItem() && ItemRecord::FromItemId(slot.itemId).GetPrice() > 0;
}

bool NeedsWater(const FieldTile& tile)
{
    // Only planted cells in growth stages 1 to 4 count. Stage 0, later stages and grass are left
    // dry.
    return tile.soil == kSoilDry && tile.kind != kGrass && tile.stage >= 1 && tile.stage <= 4;
}

// The grade is clamped to what its byte can hold, while ProductItem clamps to 0..5 for the item
// number. A grade of 7 therefore picks the sixth item of its row but is stored in the record as 7.
ItemRecord ItemWithGrade(int32_t item, int32_t grade)
{
    ItemRecord record = ItemRecord::FromItemId(item);
    record.grade = static_cast<uint8_t>(std::clamp(grade, 0, 255));
    return record;
}

} // namespace

// The nearest job offered so far. The distance means nothing until job is set, which is why Offer
// tests job first.
struct DwarfObject::Candidate {
    std::optional<DwarfTaskKey> job;
    int64_t distance = 0;

    void Offer(const DwarfTaskKey& key, int32_t x, int32_t y, int32_t px, int32_t py)
    {
        const int64_t d = Distance2(x, y, px, py);
        // The strict comparison keeps the earlier offer on a tie, so the order in which jobs are
        // scanned decides between equally near ones.
        if (!job || d < distance) {
            job = key;
            distance = d;
        }
    }
};

// --- Display -------------------------------------------------------------------

DwarfObject::DisplayObject::DisplayObject(DwarfObject* owner)
    : CharacterObject::DisplayObject(owner, 3, Row(owner->m_dwarf).displayValue, false, 4, 0, 0),
      m_effect(owner->GetManager() != nullptr ? owner->GetManager()->GetSpriteFile0() : nullptr,
               Row(owner->m_dwarf).workSprite, owner->GetManager(), 2, Row(owner->m_dwarf).displayValue, false)
{
}

// Every display brings a new twin, so its end takes the twin with it.
DwarfObject::DisplayObject::~DisplayObject() { Owner()->DeleteTwin(); }

void DwarfObject::DisplayObject::Update(const MapObjectContext* context)
{
    CharacterObject::DisplayObject::Update(context);
    // ShowWorkEffect sets this to 60, and it runs down by one for each display update until it
    // rests at 0.
    if (m_effectCountdown > 0) {
        --m_effectCountdown;
    }
}

// --- Construction --------------------------------------------------------------

DwarfObject::DwarfObject(MapManager* manager, int32_t dwarf, VillagerTable* villagers, FarmStock* farm)
    : CharacterObject(manager, villagers->GetDwarfByIndex(std::clamp(dwarf, 0, 6))->GetPosition(), kDwarfKind,
                      Row(dwarf).animations[kWalk]),
      m_dwarf(std::clamp(dwarf, 0, 6)),
      m_record(villagers->GetDwarfByIndex(m_dwarf)),
      m_jobs(&villagers->dwarfKeys),
      m_farm(farm)
{
    // The saved state decides how the dwarf resumes. Arriving and leaving keep this walk at the
    // common speed, and a dwarf on a job walks at its own speed.
    int32_t start = kWalk;
    int32_t speed = kSpeed;
    switch (m_record->GetState()) {
    case kAtHome:
        // A dwarf recorded as at home but standing on the farm or in a building is put to rest
        // there with a short random timer. Elsewhere it is moved to its home place.
        if (IsWorkMap(GetMapId())) {
            SetResting(static_cast<uint16_t>(RandomInt(180)), 0, 0);
        } else {
            SetLocation(DwarfRecord::GetHomeLocation(m_dwarf));
        }
        start = kIdle;
        break;
    // The activity sits in bits 16 to 23 of the resting value. It comes from the stored record, so
    // the range check below the switch turns an unknown one into idle.
    case kResting: start = (m_record->GetStateValue() >> 16) & 0xFF; break;
    case kOnJob: speed = WalkingSpeed(); break;
    case kWorking: start = kWork; break;
    default: break;
    }
    if (start < kIdle || start > kWork) {
        start = kIdle;
    }
    // The complement can't equal start (0 becomes -1, 2 becomes -3), so SetActivity sees a change
    // and shows the balloon of activity 2 or 3 for a dwarf that resumes in it.
    m_displayState = ~start;
    SetActivity(start, GetDirection(), speed);
}

// The position goes back into the dwarf's record first, so that a later DwarfObject for the same
// dwarf starts from it.
DwarfObject::~DwarfObject()
{
    StoreDwarfLocation();
    // While the dwarf is whole: the display's end reaches back to it.
    DwarfObject::ReleaseDisplay();
}

std::unique_ptr<MapObject> DwarfObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                  const SpawnRecord& record)
{
    // The constructor clamps its index and uses the record without a check, so a number that has
    // no dwarf must be refused before it runs.
    if (data.villagers.GetDwarfByIndex(record.number) == nullptr) {
        return nullptr;
    }
    return std::make_unique<DwarfObject>(&manager, record.number, &data.villagers, &data.farm);
}

// --- Services ------------------------------------------------------------------

FarmMainData* DwarfObject::Data() const
{
    // Prefers the data of the manager the dwarf belongs to and falls back on the live game under
    // another kind of manager. Callers still handle a null result.
    if (const auto* farm = dynamic_cast<const FarmMainMapManager_Implement*>(m_manager)) {
        return farm->GetFarmMainData();
    }
    return GetLiveFarmMainData();
}

FarmMainMapManager* DwarfObject::FarmManager() const { return dynamic_cast<FarmMainMapManager*>(m_manager); }

// Without a farm manager of this kind the dwarf counts as not frozen.
bool DwarfObject::IsFrozen() const
{
    const auto* farm = dynamic_cast<const FarmMainMapManager_Implement*>(m_manager);
    return farm != nullptr && farm->IsFrozen();
}

// Null before BindTwin, or when the bound character is no dwarf. EnterTwinState then does nothing,
// so activities can be set before a display exists.
CNpcDwarf* DwarfObject::Twin() const { return IsTwinRegistered() ? dynamic_cast<CNpcDwarf*>(GetTwin()) : nullptr; }

int32_t DwarfObject::GetTalkId() const { return Row(m_dwarf).talkId; }

int32_t DwarfObject::WalkingSpeed() const
{
    // The skill byte of the assigned job sets the pace. A byte of 0 gives 0x8180, just above half
    // a pixel a frame, and 255 gives 255 * 384 + 0x8180 = 0x20000, exactly two pixels a frame.
    return int32_t{m_record->GetFlagByte(m_record->GetAssignedId())} * 384 + 0x8180;
}

uint16_t DwarfObject::GetTimer() const { return static_cast<uint16_t>(m_record->GetStateValue() & 0xFFFF); }

uint8_t DwarfObject::GetRestCount() const
{
    // Only the resting state packs a count into its top byte, so the other states read as 0.
    return m_record->GetState() == kResting ? static_cast<uint8_t>((m_record->GetStateValue() >> 24) & 0xFF) : 0;
}

void DwarfObject::SetTimer(uint16_t timer)
{
    // In the resting state the upper half holds the activity and the rest count, which a timer
    // change must keep. The job and work states hold nothing but the timer and are replaced whole.
    // In other states the call does nothing.
    const int32_t high = static_cast<int32_t>(static_cast<uint32_t>(m_record->GetStateValue()) & 0xFFFF0000u);
    switch (m_record->GetState()) {
    case kResting: m_record->SetState2(high | timer); break;
    case kOnJob: m_record->SetState3(timer); break;
    case kWorking: m_record->SetState4(timer); break;
    default: break;
    }
}

// Packs the resting value: timer in bits 0 to 15, activity in 16 to 23, rest count in 24 to 31.
// Timer 90, activity 1 and rest 2 give 0x0201005A. The work is done unsigned because a count of
// 128 or more reaches the sign bit.
void DwarfObject::SetResting(uint16_t timer, uint8_t activity, uint8_t rest)
{
    m_record->SetState2(static_cast<int32_t>(uint32_t{timer} | uint32_t{activity} << 16 | uint32_t{rest} << 24));
}

// The job table is shared by the dwarfs, one slot each. A filled slot is also the claim that keeps
// the others off that job.
const DwarfTaskKey& DwarfObject::OwnJob() const { return m_jobs->keys[static_cast<std::size_t>(m_dwarf)]; }

bool DwarfObject::IsTaken(const DwarfTaskKey& job) const
{
    for (int32_t k = 0; k < kCount; ++k) {
        // The dwarf's own slot is skipped, so its current claim doesn't hide that job from its own
        // search.
        if (k != m_dwarf && m_jobs->keys[static_cast<std::size_t>(k)].Matches(job)) {
            return true;
        }
    }
    return false;
}

// --- Display state and the twin ------------------------------------------------

void DwarfObject::EnterTwinState(int32_t activity)
{
    CNpcDwarf* twin = Twin();
    if (twin == nullptr) {
        return;
    }
    switch (activity) {
    case kIdle: twin->EnterIdle(); break;
    case kWalk: twin->EnterWalk(); break;
    case kActivity2: twin->EnterMotion2State(); break;
    case kActivity3: twin->EnterMotion6State(); break;
    case kWork: twin->EnterSparkleState(); break;
    default: break;
    }
}

// For state changes that set animation and velocity themselves. Unlike SetActivity it never shows
// a balloon; it only hides the old one when the state changes.
void DwarfObject::SetDisplayState(int32_t state)
{
    if (state != m_displayState) {
        HideBalloon();
    }
    m_displayState = state;
    EnterTwinState(state);
}

void DwarfObject::SetVelocityToward(int32_t direction, int32_t speed)
{
    // The direction alone decides the sign, so a negative speed can't send the dwarf backwards. An
    // unknown direction stops it.
    const int32_t s = speed < 0 ? -speed : speed;
    switch (direction) {
    case kDirectionDown: SetVelocity(0, s); break;
    case kDirectionUp: SetVelocity(0, -s); break;
    case kDirectionLeft: SetVelocity(-s, 0); break;
    case kDirectionRight: SetVelocity(s, 0); break;
    default: SetVelocity(0, 0); break;
    }
}

// Sets animation, direction, velocity, balloon and twin motion in one go, so that the map object
// and its twin agree. Only walking moves the dwarf; the speed is ignored for the other activities.
void DwarfObject::SetActivity(int32_t activity, int32_t direction, int32_t speed)
{
    if (activity < kIdle || activity > kWork) {
        activity = kIdle;
    }
    const uint16_t base = Row(m_dwarf).animations[static_cast<std::size_t>(activity)];
    if (base != GetAnimationBase()) {
        SetAnimationBase(base);
    }
    SetDirection(direction);
    // The animation base is right from here on, so a restore requested by EndEventControl is no
    // longer needed.
    m_pendingAnimation = 0;
    if (activity == kWalk) {
        SetVelocityToward(direction, speed);
    } else {
        SetVelocity(0, 0);
    }
    // The balloon is touched only on a change of activity, so this comparison has to come before
    // m_displayState is overwritten.
    if (activity != m_displayState) {
        if (activity == kActivity2) {
            ShowBalloon(8, 1, 1);
        } else if (activity == kActivity3) {
            ShowBalloon(5, 1, 1);
        } else {
            HideBalloon();
        }
    }
    m_displayState = activity;
    EnterTwinState(activity);
}

// Builds the display and, if the character registry can spawn one, the dwarf's twin. Without a
// registry or twin the display is returned alone, and the dwarf goes on working without a twin.
MapObject::DisplayObject* DwarfObject::CreateDisplayObject()
{
    auto* display = new DisplayObject(this);
    CCharaMng* registry = CCharaMng::GetInstance();
    const WorldPos world = MapToWorldPosFx(GetMapAreaKind(GetMapId()), m_x, m_y);
    CCharaBase* twin = registry != nullptr ? registry->SpawnChara(kFirstTwinCode + m_dwarf, 0, kTwinType,
                                                                  ToChara(world), 0.0f)
                                           : nullptr;
    if (twin == nullptr) {
        return display;
    }
    // Binding comes before EnterTwinState, which reaches the twin through Twin() and would find
    // none otherwise.
    BindTwin(twin);
    twin->SetMapObjectIndex(kFirstObject + m_dwarf);
    twin->SetScale({kOne, kOne, kOne});
    EnterTwinState(m_displayState);
    // Brings back the balloon of a running activity 2 or 3, with the numbers 8 and 5 that
    // SetActivity uses. It is set directly on the new display, which hasn't been handed to the
    // caller yet.
    if (m_displayState == kActivity2 || m_displayState == kActivity3) {
        display->GetBalloonAnimator().Restart(m_displayState == kActivity2 ? 8u : 5u, AOBAnimator::kStartRate);
        display->SetBalloon(2);
    }
    twin->SetPosition(ToChara(world));
    twin->SetShown(true);
    return display;
}

void DwarfObject::ReleaseDisplay()
{
    CharacterObject::ReleaseDisplay();
    m_record->ClearTalkMark();
}

void DwarfObject::EndEventControl()
{
    CharacterObject::EndEventControl();
    // An event may have changed what there is to do, so the dwarf may search again. The pending
    // flag makes the next Update restore the animation that belongs to m_displayState.
    m_noJob = 0;
    m_pendingAnimation = 1;
}

void DwarfObject::StoreDwarfLocation() const
{
    MapLocation location;
    GetLocation(location);
    m_record->SetPosition(location);
}

// --- The day -------------------------------------------------------------------

void DwarfObject::Update(const MapObjectContext* context)
{
    // A dwarf on duty belongs on the farm or in one of the two buildings. Found on another map
    // outside an event, it starts again from the entrance.
    if (m_record->GetState() != kAtHome && !IsEventControlled() && !IsWorkMap(GetMapId())) {
        EnterFarm();
    }
    switch (m_record->GetState()) {
    case kArriving:
        if (GetMapId() != kFarmMap) {
            // Reached from inside a building, which the check above lets through: arriving makes
            // sense only on the farm, so the walk in starts anew.
            EnterFarm();
        } else if (GetPixelY() >= kArrivedY) {
            Decide();
        }
        break;
    case kResting:
        if (GetTimer() != 0) {
            // QuittingTime isn't just a test. When it returns true it has already sent the dwarf
            // off, so the branches here must do nothing more.
            SetTimer(static_cast<uint16_t>(GetTimer() - 1));
        } else if (!QuittingTime()) {
            // The count says how many expiries pass before work is looked for again. With 2, the
            // first expiry stores 1 and wanders; the second stores 0 and tries for a job. At 0
            // each expiry tries.
            const uint8_t rest = GetRestCount();
            if (rest != 0) {
                // The lowered count is stored before Wander runs, because Wander reads it back
                // through GetRestCount and carries it into the next rest.
                SetResting(0, static_cast<uint8_t>((m_record->GetStateValue() >> 16) & 0xFF),
                           static_cast<uint8_t>(rest - 1));
            }
            // While more rests are due, the short circuit keeps TryStartJob from running, and with
            // it the search and the claim.
            if (rest > 1 || !TryStartJob()) {
                Wander();
            }
        }
        break;
    case kOnJob: StepOnJob(); break;
    case kWorking:
        if (GetTimer() != 0) {
            SetTimer(static_cast<uint16_t>(GetTimer() - 1));
        } else if (!QuittingTime()) {
            Decide();
        }
        break;
    case kLeaving: StepLeaving(); break;
    case kAtHome: StepAtHome(context); break;
    default: break;
    }
    if (m_pendingAnimation != 0) {
        // The clamp keeps the table index valid whatever state was last shown.
        const int32_t state = std::clamp(m_displayState, 0, 4);
        SetAnimationBase(Row(m_dwarf).animations[static_cast<std::size_t>(state)]);
        m_pendingAnimation = 0;
    }
    // Movement follows the state step, so a velocity chosen in this frame already counts. The twin
    // is moved afterwards and so gets the new position, not the last one.
    m_y = AddFixed(m_y, GetVelocityY());
    m_x = AddFixed(m_x, GetVelocityX());
    if (IsTwinRegistered()) {
        const WorldPos world = MapToWorldPosFx(GetMapAreaKind(GetMapId()), m_x, m_y);
        GetTwin()->MoveTo(ToChara(world), DirectionAngle(GetDirection()));
    }
    StepAnimationCountdown();
    if (GetDisplay() != nullptr) {
        GetDisplay()->Update(context);
    }
}

// Starts the walk in from the top edge. At half a pixel a frame, the way from y -8 to 150, where
// Update lets the dwarf decide, takes about 316 frames.
void DwarfObject::EnterFarm()
{
    SetPosition(kFarmMap, kEntranceX, kEntranceY);
    m_record->SetState1();
    SetAnimationBase(Row(m_dwarf).animations[kWalk]);
    SetDirection(kDirectionDown);
    SetVelocity(0, kSpeed);
    SetDisplayState(kWalk);
}

// Ends a working day. DailyCountdown runs here for a day worked and in StepAtHome for a day kept
// in by the weather.
void DwarfObject::GoHome()
{
    m_record->DailyCountdown();
    m_record->SetState0();
    SetLocation(DwarfRecord::GetHomeLocation(m_dwarf));
    SetAnimationBase(Row(m_dwarf).animations[kIdle]);
    SetVelocity(0, 0);
    SetDisplayState(kIdle);
}

void DwarfObject::StepAtHome(const MapObjectContext* context)
{
    const FarmMainData* data = Data();
    // The clock is looked at only when a minute has passed, so one matching minute can't trigger
    // the start on many frames. A dwarf without an assigned job or with a zero flag stays in.
    if (context == nullptr || !context->minutePassed || data == nullptr ||
        m_record->GetAssignedId() == DwarfRecord::kIdleJob || m_record->GetAssignedFlag() == 0) {
        return;
    }
    // Dwarfs set out one minute apart: dwarf 0 at 6:01, dwarf 6 at 6:07. The match is exact, so
    // one who misses its minute waits at home until the next morning.
    if (data->calendar.hour != 6 || data->calendar.minute != m_dwarf + 1) {
        return;
    }
    // The dwarf stays in during a storm or blizzard, but the day is still counted.
    if (data->weatherToday == kWeatherStorm || data->weatherToday == kWeatherBlizzard) {
        m_record->DailyCountdown();
    } else {
        EnterFarm();
    }
}

// Tests whether the working day is over and, if so, starts the way home: it leaves the building,
// gives up the job and enters the leaving state. Callers must return or skip their own step when
// it is true.
bool DwarfObject::QuittingTime()
{
    const FarmMainData* data = Data();
    // Without game data the clock reads noon, so the dwarf keeps working.
    const int32_t hour = data != nullptr ? data->calendar.hour : 12;
    const int32_t minute = data != nullptr ? data->calendar.minute : 0;
    // Counts minutes since 6:00. Dwarf 0 stops at 721 minutes, which is 18:01, and dwarf 6 at 727,
    // which is 18:07. Hours before 6 count as after work too, so a dwarf still out at 2:00 leaves.
    if (hour >= 6 && (hour - 6) * 60 + minute < 721 + m_dwarf) {
        return false;
    }
    if (GetMapId() == kCoopMap || GetMapId() == kBarnMap) {
        const Point& door = DoorOf(GetMapId());
        // The way out exists only on the farm, so the dwarf is set outside the door first. The x
        // read further down must be the farm position, not the one inside the building.
        SetPosition(kFarmMap, door.x, door.y);
    }
    // Frees the claim, so that a dwarf still at work can take the job.
    m_jobs->Clear(m_dwarf);
    m_record->SetState5();
    const int32_t x = GetPixelX();
    // The way home goes sideways to the entrance's column, then up. From the coop door at x 132
    // the dwarf turns right, from the barn door at 782 left.
    const int32_t direction = x == kEntranceX ? kDirectionUp : x < kEntranceX ? kDirectionRight : kDirectionLeft;
    SetAnimationBase(Row(m_dwarf).animations[kWalk]);
    SetDirection(direction);
    SetVelocityToward(direction, kSpeed);
    SetDisplayState(kWalk);
    return true;
}

void DwarfObject::StepLeaving()
{
    const int32_t x = GetPixelX();
    // The exact match works because kSpeed moves less than a pixel a frame, so the whole-pixel x
    // can't skip 360. At more than one pixel a frame the dwarf could swing past it again and
    // again.
    if (x == kEntranceX) {
        if (GetDirection() != kDirectionUp) {
            SetDirection(kDirectionUp);
        }
        SetVelocity(0, -kSpeed);
        // True from y -8 on, the height at which EnterFarm places the dwarf.
        if (GetPixelY() < -7) {
            GoHome();
        }
        return;
    }
    const int32_t direction = x < kEntranceX ? kDirectionRight : kDirectionLeft;
    if (GetDirection() != direction) {
        SetDirection(direction);
    }
    SetVelocityToward(direction, kSpeed);
}

void DwarfObject::Decide()
{
    // Friendship raises the bar the roll has to stay under: 0 gives 256 of 512, 128 gives 384, and
    // from 256 on the roll can't fail. Only after a good roll is a job searched for and claimed.
    if (RandomInt(512) < static_cast<int32_t>(m_record->GetFriendship()) + 256 && TryStartJob()) {
        return;
    }
    const auto timer = static_cast<uint16_t>(RandomInt(180));
    const int32_t skill = m_record->GetFlagByte(m_record->GetAssignedId());
    // Skill shortens the rest. With skill 0 the roll reaches 255, and 255 >> 6 is 3, so the count
    // is 2 to 5. From skill 192 on the shift leaves 0 and the count is always 2.
    const auto rest = static_cast<uint8_t>((RandomInt(256 - skill) >> 6) + 2);
    SetResting(timer, 0, rest);
    SetAnimationBase(Row(m_dwarf).animations[kIdle]);
    SetVelocity(0, 0);
    SetDisplayState(kIdle);
}

// Searches for a job, claims it and enters the job state. False leaves state and claims as they
// were, and the caller must give the dwarf something else to do.
bool DwarfObject::TryStartJob()
{
    // A search can walk all 43 * 25 = 1075 field cells, so one that finds nothing is remembered
    // and not repeated on every rest. EndEventControl clears the mark.
    if (m_noJob != 0) {
        return false;
    }
    const std::optional<DwarfTaskKey> job = FindJob(GetPixelX(), GetPixelY(), m_record->GetAssignedId());
    if (!job) {
        m_noJob = 1;
        return false;
    }
    // The claim goes into the shared table at once, so a dwarf searching later in the same frame
    // already skips this job. Timer 0 lets StepOnJob choose a direction on its first run.
    m_jobs->Set(m_dwarf, *job);
    m_record->SetState3(0);
    return true;
}

void DwarfObject::Wander()
{
    // The picked row serves both as table index and as activity, so kActivities must keep the
    // order of the activities.
    const int32_t row = PickWeighted(kActivities);
    const WeightedRow& r = kActivities[static_cast<std::size_t>(row)];
    // Seconds become frames at 60 a second. Idling lasts 1500 frames plus a random part below 180,
    // and walking 60 plus a part below 60. The longest fits the 16-bit timer easily.
    const int32_t timer = r.base * 60 + RandomInt(r.random * 60);
    int32_t tx = 0;
    int32_t ty = 0;
    // The target is only a point to head for. A walk of under two seconds covers less than 60
    // pixels, so the dwarf strolls toward this area of the map rather than reaching the point.
    switch (GetMapId()) {
    case kFarmMap:
        tx = 128 + RandomInt(72);
        ty = 296 + RandomInt(72);
        break;
    case kCoopMap:
        tx = 124 + RandomInt(55);
        ty = 102 + RandomInt(50);
        break;
    case kBarnMap:
        tx = 72 + RandomInt(80);
        ty = 100 + RandomInt(50);
        break;
    default: break;
    }
    const int32_t direction = DirectionToward(tx, ty);
    SetResting(static_cast<uint16_t>(timer), static_cast<uint8_t>(row), GetRestCount());
    SetActivity(row, direction, kSpeed);
}

// Probes two pixels to each side of the dwarf for obstacles and lets PathDirection choose a
// direction from the result. It gives a single direction, not a route, so StepOnJob asks again
// after each leg.
int32_t DwarfObject::DirectionToward(int32_t tx, int32_t ty)
{
    MoveProbe probe;
    probe.InitProbe();
    if (m_manager != nullptr) {
        probe.view = m_manager->GetMapData(GetMapId());
    }
    probe.rect = GetRectSmall();
    probe.moveDown = 2;
    probe.moveUp = -2;
    probe.moveLeft = -2;
    probe.moveRight = 2;
    probe.ProbeDown();
    probe.ProbeUp();
    probe.ProbeLeft();
    probe.ProbeRight();
    return PathDirection(GetPixelX(), GetPixelY(), tx, ty, probe, GetDirection());
}

void DwarfObject::StepOnJob()
{
    const DwarfTaskKey job = OwnJob();
    // Read anew each frame, because the target of an animal job can walk about or change maps
    // while the dwarf is on its way.
    const std::optional<Point> target = JobPoint(job);
    const int32_t map = GetMapId();
    std::optional<Point> aim;
    // Picks the next point to walk to. On the target's map that is the target itself, on the farm
    // the building's door, and in the wrong building its own exit. From the coop to a barn job the
    // aims are the coop's inside point, the barn door, then the job. If the target is gone there
    // is no aim.
    if (target) {
        if (map == target->mapId) {
            aim = target;
        } else if (map == kFarmMap && IsBuilding(target->mapId)) {
            aim = DoorOf(target->mapId);
        } else if (IsBuilding(map)) {
            aim = InsideOf(map);
        }
    }
    const int32_t tx = aim ? aim->x : GetPixelX();
    const int32_t ty = aim ? aim->y : GetPixelY();
    const int32_t dx = tx - GetPixelX();
    const int32_t dy = ty - GetPixelY();
    // Checked before the timer, so the dwarf stops on arrival even in the middle of a leg.
    if (aim && std::abs(dx) <= kReach && std::abs(dy) <= kReach) {
        if (QuittingTime()) {
            return;
        }
        SetVelocity(0, 0);
        if (map == target->mapId) {
            // DoJob gives up the claim whether it succeeds or not. On success the dwarf shows its
            // work for 150 frames; otherwise it decides anew at once.
            if (DoJob()) {
                m_record->SetState4(kWorkFrames);
                SetAnimationBase(Row(m_dwarf).animations[kWork]);
                SetDisplayState(kWork);
            } else {
                Decide();
            }
            return;
        }
        // Reached an entry or exit, not the job: the dwarf changes maps while the claim stays.
        // From the farm it goes inside the target's building, and from a building out to that
        // building's own door.
        if (map == kFarmMap) {
            const Point& inside = InsideOf(target->mapId);
            SetPosition(inside.mapId, inside.x, inside.y);
        } else {
            const Point& door = DoorOf(map);
            SetPosition(kFarmMap, door.x, door.y);
        }
        SetAnimationBase(Row(m_dwarf).animations[kIdle]);
        SetDisplayState(kIdle);
        // With timer 0 the next frame picks a direction on the new map instead of finishing the
        // old leg.
        m_record->SetState3(0);
        return;
    }
    if (GetTimer() != 0) {
        SetTimer(static_cast<uint16_t>(GetTimer() - 1));
        return;
    }
    if (QuittingTime()) {
        return;
    }
    // Between legs the job is checked again, as the player may have done it or the animal may be
    // gone. This also catches a job without an aim whose object no longer exists.
    if (!JobStillNeeded(job)) {
        Decide();
        return;
    }
    const int32_t speed = WalkingSpeed();
    // Half the way to the aim, in frames at this speed. For dx 100, dy 60 and speed 0x8180 that is
    // 80 * 65536 / 33152 = 158. The leg is a random length below this, with 180 as the cap, so the
    // dwarf corrects its course more often as it gets near.
    const int64_t frames = (int64_t{std::abs(dx)} + std::abs(dy)) / 2 * 65536 / speed;
    m_record->SetState3(static_cast<uint16_t>(RandomInt(static_cast<int32_t>(std::min<int64_t>(frames, 180)))));
    const int32_t direction = DirectionToward(tx, ty);
    SetAnimationBase(Row(m_dwarf).animations[kWalk]);
    SetDirection(direction);
    SetVelocityToward(direction, speed);
    SetDisplayState(kWalk);
}

// --- Jobs ----------------------------------------------------------------------

std::optional<DwarfObject::Point> DwarfObject::JobPoint(const DwarfTaskKey& job) const
{
    // For field jobs a is the column and b the row. For the others a is a slot number and b stays
    // 0.
    const int32_t a = job.a;
    // Animals and eggs are map objects, so their map and place come from the object itself.
    // Without a manager or object there is no point.
    const auto objectPoint = [this](int32_t index) -> std::optional<Point> {
        const MapObject* object = m_manager != nullptr ? m_manager->GetObject(index) : nullptr;
        if (object == nullptr) {
            return std::nullopt;
        }
        return Point{object->GetMapId(), object->GetPixelX(), object->GetPixelY()};
    };
    switch (job.kind) {
    case kWater:
    case kHarvest:
        if (a >= kFieldColumns || job.b >= kFieldRows) {
            return std::nullopt;
        }
        // Column 5, row 3 gives x 280 + 16 * 5 = 360 and y 184 + 16 * 3 = 232.
        return Point{kFarmMap, kFieldLeft + kCellSize * a, kFieldTop + kCellSize * job.b};
    case kCoopFeed: {
        const MapPixel p = m_farm->coop.GetSlotReturnPoint(static_cast<uint32_t>(a));
        return Point{kCoopMap, p.x, p.y};
    }
    case kBarnFeed: {
        const MapPixel p = m_farm->barn.GetSlotReturnPoint(static_cast<uint32_t>(a));
        return Point{kBarnMap, p.x, p.y};
    }
    case kBarnExtraFeed:
        if (a >= static_cast<int32_t>(kBarnExtraFeedPoints.size())) {
            return std::nullopt;
        }
        return kBarnExtraFeedPoints[static_cast<std::size_t>(a)];
    case kIncubator: return kIncubatorPoint;
    case kBarnAnimal: return a < kBarnObjects ? objectPoint(kFirstBarnObject + a) : std::nullopt;
    case kCoopAnimal: return a < kCoopObjects ? objectPoint(kFirstCoopObject + a) : std::nullopt;
    case kEgg: return a < kEggObjects ? objectPoint(kFirstEggObject + a) : std::nullopt;
    default: return std::nullopt;
    }
}

bool DwarfObject::JobStillNeeded(const DwarfTaskKey& job) const
{
    // Asks whether the job can still be done, not whether it should be chosen. It leaves out some
    // of SearchMap's tests, such as claims and the number of animals to feed, so a dwarf on its
    // way isn't turned back by them.
    const CoopState& coop = m_farm->coop;
    const BarnState& barn = m_farm->barn;
    const int32_t a = job.a;
    const auto animal = [this](int32_t index) {
        return m_manager != nullptr ? dynamic_cast<const AnimalBaseObject*>(m_manager->GetObject(index)) : nullptr;
    };
    switch (job.kind) {
    case kWater:
    case kHarvest:
        if (a >= kFieldColumns || job.b >= kFieldRows) {
            return false;
        }
        return job.kind == kWater ? NeedsWater(m_farm->TileAt(a, job.b)) : IsPricedHarvest(m_farm->TileAt(a, job.b));
    case kCoopFeed: return coop.GetFeedStock() > 0 && !coop.IsFeedSlotFilled(a);
    case kIncubator: return coop.GetFeedStock() > 0 && a < coop.GetBoxCount() && !coop.IsBoxFeedFilled(a);
    case kBarnFeed: return barn.GetFeedStock() > 0 && !barn.IsFeedSlotFilled(a);
    case kBarnExtraFeed: return barn.GetFeedStock() > 0 && !barn.IsBoxFeedFilled(a);
    case kBarnAnimal: {
        const AnimalBaseObject* object = a < kBarnObjects ? animal(kFirstBarnObject + a) : nullptr;
        return object != nullptr && (object->CanBrush() || object->CanMilk() || object->CanShear());
    }
    case kCoopAnimal: {
        const AnimalBaseObject* object = a < kCoopObjects ? animal(kFirstCoopObject + a) : nullptr;
        return object != nullptr && (object->CanBrush() || object->CanShear());
    }
    case kEgg: return a < kEggObjects && m_manager != nullptr && m_manager->GetObject(kFirstEggObject + a) != nullptr;
    default: return false;
    }
}

// Offers the open jobs of one map to best, measured from (px, py). The kinds compete by distance
// alone; none has priority. For a map the dwarf isn't on, the point must be where it would come
// in, or the distances would mix two maps' coordinates.
void DwarfObject::SearchMap(int32_t mapId, int32_t px, int32_t py, Candidate& best) const
{
    const CoopState& coop = m_farm->coop;
    const BarnState& barn = m_farm->barn;
    const auto offer = [&](const DwarfTaskKey& key) {
        // Drops jobs claimed by another dwarf and jobs without a place to walk to.
        if (IsTaken(key)) {
            return;
        }
        if (const std::optional<Point> at = JobPoint(key)) {
            best.Offer(key, at->x, at->y, px, py);
        }
    };
    const auto onMap = [&](int32_t index) -> const MapObject* {
        const MapObject* object = m_manager != nullptr ? m_manager->GetObject(index) : nullptr;
        // An animal counts on the map it stands on, so livestock out on the farm turns up in the
        // farm's search and not in the barn's.
        return object != nullptr && object->GetMapId() == mapId ? object : nullptr;
    };
    // The boxes feed the animals standing in the building, wherever the
    // others are; in the coop the hens, not the rabbits.
    const auto standing = [&](int32_t first, int32_t count) {
        int n = 0;
        for (int32_t i = first; i < first + count; ++i) {
            const MapObject* animal = onMap(i);
            n += animal != nullptr && dynamic_cast<const RabitObject*>(animal) == nullptr ? 1 : 0;
        }
        return n;
    };
    if (mapId == kBarnMap && barn.GetFeedStock() > 0) {
        for (int i = 0; i < barn.GetLevelPlusOne(); ++i) {
            if (!barn.IsBoxFeedFilled(i)) offer({kBarnExtraFeed, static_cast<uint8_t>(i), 0});
        }
        int filled = 0;
        for (int i = 0; i < barn.GetCapacity(); ++i) filled += barn.IsFeedSlotFilled(i) ? 1 : 0;
        // The trays need only as many portions as there are animals inside. With three standing
        // and two slots filled the empty slots are offered; with three filled, none is.
        if (filled < standing(kFirstBarnObject, kBarnObjects)) {
            for (int i = 0; i < barn.GetCapacity(); ++i) {
                if (!barn.IsFeedSlotFilled(i)) offer({kBarnFeed, static_cast<uint8_t>(i), 0});
            }
        }
    }
    if (mapId == kCoopMap && coop.GetFeedStock() > 0) {
        for (int i = 0; i < coop.GetNestCount(); ++i) {
            const Nest& nest = coop.nests[static_cast<std::size_t>(i)];
            // A box is worth filling only while its nest's day count isn't zero.
            if (i < coop.GetBoxCount() && !coop.IsBoxFeedFilled(i) && nest.days != 0) {
                offer({kIncubator, static_cast<uint8_t>(i), 0});
            }
        }
        int filled = 0;
        for (int i = 0; i < coop.GetCapacity(); ++i) filled += coop.IsFeedSlotFilled(i) ? 1 : 0;
        if (filled < standing(kFirstCoopObject, kCoopObjects)) {
            for (int i = 0; i < coop.GetCapacity(); ++i) {
                if (!coop.IsFeedSlotFilled(i)) offer({kCoopFeed, static_cast<uint8_t>(i), 0});
            }
        }
    }
    if (m_manager == nullptr) {
        return;
    }
    // Runs for each map searched, as onMap sorts the animals by where they stand. Brushing,
    // milking and shearing one animal count as a single job.
    for (int32_t s = 0; s < kBarnObjects; ++s) {
        const auto* animal = dynamic_cast<const AnimalBaseObject*>(onMap(kFirstBarnObject + s));
        if (animal != nullptr && (animal->CanBrush() || animal->CanMilk() || animal->CanShear())) {
            offer({kBarnAnimal, static_cast<uint8_t>(s), 0});
        }
    }
    for (int32_t s = 0; s < kCoopObjects; ++s) {
        const auto* animal = dynamic_cast<const AnimalBaseObject*>(onMap(kFirstCoopObject + s));
        if (animal != nullptr && (animal->CanBrush() || animal->CanShear())) {
            offer({kCoopAnimal, static_cast<uint8_t>(s), 0});
        }
    }
    for (int32_t s = 0; s < kEggObjects; ++s) {
        if (onMap(kFirstEggObject + s) != nullptr) offer({kEgg, static_cast<uint8_t>(s), 0});
    }
}

// Finds the nearest unclaimed job of the given kind: 0 harvests, 1 waters, 2 looks after the
// animals and their products. Other kinds find nothing. It claims nothing itself; TryStartJob does
// that.
std::optional<DwarfTaskKey> DwarfObject::FindJob(int32_t px, int32_t py, int32_t workKind) const
{
    Candidate best;
    if (workKind == 0 || workKind == 1) {
        for (int32_t j = 0; j < kFieldRows; ++j) {
            for (int32_t i = 0; i < kFieldColumns; ++i) {
                const FieldTile& tile = m_farm->TileAt(i, j);
                const DwarfTaskKey key{workKind == 0 ? kHarvest : kWater, static_cast<uint8_t>(i),
                                       static_cast<uint8_t>(j)};
                if ((workKind == 0 ? IsPricedHarvest(tile) : NeedsWater(tile)) && !IsTaken(key)) {
                    best.Offer(key, kFieldLeft + kCellSize * i, kFieldTop + kCellSize * j, px, py);
                }
            }
        }
        return best.job;
    }
    if (workKind != 2) {
        return std::nullopt;
    }
    struct Search {
        int32_t mapId;
        Point from;
    };
    std::array<Search, 3> order{};
    std::size_t count = 0;
    const int32_t map = GetMapId();
    // Kind 2 searches the dwarf's own map first, from where it stands. The others follow, each
    // measured from the point where the dwarf would enter it.
    if (IsWorkMap(map)) {
        order[count++] = {map, {map, px, py}};
    }
    if (map == kCoopMap) {
        order[count++] = {kFarmMap, kCoopDoor};
        order[count++] = {kBarnMap, kBarnInside};
    } else if (map == kBarnMap) {
        order[count++] = {kFarmMap, kBarnDoor};
        order[count++] = {kCoopMap, kCoopInside};
    } else {
        // On the farm the building with the nearer door comes first. From (200, 400) the squared
        // distances are 17849 to the coop door and 401224 to the barn door, so the coop is
        // searched before the barn.
        const bool coopFirst =
            Distance2(kCoopDoor.x, kCoopDoor.y, px, py) < Distance2(kBarnDoor.x, kBarnDoor.y, px, py);
        order[count++] = coopFirst ? Search{kCoopMap, kCoopInside} : Search{kBarnMap, kBarnInside};
        order[count++] = coopFirst ? Search{kBarnMap, kBarnInside} : Search{kCoopMap, kCoopInside};
    }
    for (std::size_t k = 0; k < count; ++k) {
        SearchMap(order[k].mapId, order[k].from.x, order[k].from.y, best);
        // The first map with a job ends the search, so work on the current map wins over work
        // elsewhere however far away it is.
        if (best.job) {
            return best.job;
        }
    }
    return std::nullopt;
}

bool DwarfObject::IsIdleWithoutWork() const
{
    // A claimed job answers the question without a search. Otherwise a real search is made, which
    // ignores the m_noJob mark.
    if (IsJobType(OwnJob().kind)) {
        return false;
    }
    return !FindJob(GetPixelX(), GetPixelY(), m_record->GetAssignedId());
}

// Gives an animal all the care it needs in one visit: brushing, milking in the barn, shearing.
// DoJob calls it after JobStillNeeded, which has found the animal and so a manager to ask.
bool DwarfObject::CareForAnimal(const DwarfTaskKey& job)
{
    const bool barn = job.kind == kBarnAnimal;
    MapObject* object = m_manager->GetObject((barn ? kFirstBarnObject : kFirstCoopObject) + job.a);
    auto* animal = dynamic_cast<AnimalBaseObject*>(object);
    FarmMainMapManager* farm = FarmManager();
    if (animal == nullptr) {
        return false;
    }
    if (animal->CanBrush()) {
        animal->Brush();
    }
    if (barn && animal->CanMilk()) {
        const int32_t grade = animal->Milk();
        const auto* cow = dynamic_cast<const CowObject*>(animal);
        const int32_t breed = cow != nullptr ? cow->GetBreed() : 0;
        // Breed 1 with grade 2 gives item 36 + 6 * 1 + 2 = 44.
        if (farm != nullptr) farm->RecordItem(ItemWithGrade(ProductItem(36, breed, grade), grade));
    }
    if (animal->CanShear()) {
        const int32_t grade = animal->Shear();
        // Kind 2 is the wool row of an animal that is no sheep, so a rabbit's grade 3 gives 262 +
        // 12 + 3 = 277. A sheep replaces it with its breed.
        int32_t kind = 2;
        if (auto* sheep = dynamic_cast<SheepObject*>(animal)) {
            kind = sheep->GetBreed();
            sheep->ShowShornSheep();
        } else if (auto* rabbit = dynamic_cast<RabitObject*>(animal)) {
            rabbit->ShowShornRabbit();
        }
        if (farm != nullptr) farm->RecordItem(ItemWithGrade(ProductItem(262, kind, grade), grade));
    }
    // Keeps the animal in place for 60 frames after the visit.
    animal->HoldStill(60);
    return true;
}

// Carries out the claimed job and returns false if it could not be done. StepOnJob calls it on
// arrival and uses the result to choose between showing work and deciding anew.
bool DwarfObject::DoJob()
{
    // A copy, not a reference: the next line clears the slot it comes from. Clearing first means
    // that none of the early returns below leaves a claim behind.
    const DwarfTaskKey job = OwnJob();
    m_jobs->Clear(m_dwarf);
    if (!JobStillNeeded(job)) {
        return false;
    }
    const std::optional<Point> at = JobPoint(job);
    if (!at) {
        return false;
    }
    if (GetDisplay() != nullptr) {
        int32_t y = at->y;
        switch (job.kind) {
        case kCoopFeed:
        case kIncubator: y -= 24; break;
        // Bit 2 of the slot number picks the side: slots 4 to 7 show the effect 24 pixels lower,
        // slots 0 to 3 show it 32 pixels higher.
        case kBarnFeed: y += (job.a & 4) != 0 ? 24 : -32; break;
        case kBarnExtraFeed: y -= 40; break;
        default: break;
        }
        ShowWorkEffect(at->mapId, at->x, y);
    }
    FarmMainMapManager* farm = FarmManager();
    CoopState& coop = m_farm->coop;
    BarnState& barn = m_farm->barn;
    // The job point is the cell's centre already.
    const WorldPos cell = MapToWorldPos(GetMapAreaKind(kFarmMap), at->x, at->y);
    const WorldLocation cellAt{kFarmMap, cell.x, cell.z};
    // The work class uses the same numbers as FindJob's work kind: 0 harvest, 1 water, 2 animals.
    // Cases that don't change it are animal work.
    int32_t workClass = 2;
    switch (job.kind) {
    case kWater:
        // A cell the field refuses is a job not done.
        if (farm == nullptr || !farm->WaterAt(cellAt)) {
            return false;
        }
        workClass = 1;
        break;
    case kHarvest: {
        // Without a farm manager the slot is empty and the job fails, so farm can't be null where
        // the item is recorded.
        const RucksackSlot slot = farm != nullptr ? farm->PickUpAt(cellAt) : RucksackSlot{};
        if (!slot.HoldsItem()) {
            return false;
        }
        farm->RecordItem(slot.GetItemRecord());
        workClass = 0;
        break;
    }
    case kCoopFeed:
        // JobStillNeeded has just confirmed that there is stock and that this slot is empty, so
        // one portion moves from the stock to the slot.
        coop.TakeFeedStock(1);
        coop.FillFeedSlot(job.a);
        m_manager->ShowCoopFeed(job.a);
        break;
    case kBarnFeed:
    case kBarnExtraFeed:
        barn.TakeFeedStock(1);
        if (job.kind == kBarnFeed) {
            barn.FillFeedSlot(job.a);
            m_manager->ShowBarnFeed(job.a);
        } else {
            barn.FillBoxFeed(job.a);
            // The extra places' feed props follow the slots' numbers: place 0 is prop 16, place 1
            // is prop 17.
            m_manager->ShowBarnFeed(job.a + kBarnExtraFeedProp);
        }
        break;
    case kBarnAnimal:
    case kCoopAnimal:
        if (!CareForAnimal(job)) {
            return false;
        }
        break;
    case kIncubator: {
        // The incubator's feed is the coop's box feed 0, as the player's
        // chicken feed fills it; slot 1 is its mark.
        coop.TakeFeedStock(1);
        coop.FillBoxFeed(job.a);
        const auto* implement = dynamic_cast<const FarmMainMapManager_Implement*>(m_manager);
        if (MapScene* scene = implement != nullptr ? implement->GetMapScene() : nullptr) {
            scene->MarkCoopSlot(1);
        }
        break;
    }
    case kEgg: {
        const LaidEgg* egg = coop.GetLaidEgg(job.a);
        if (egg == nullptr) {
            return false;
        }
        // The item is worked out before ClearLaidEgg, since egg points into the coop's own data.
        const int32_t item = EggItem(egg->grade);
        m_manager->DeleteObject(kFirstEggObject + job.a);
        if (CObjMng* objects = CObjMng::GetInstance()) {
            objects->ReleaseModel(job.a + kFirstEggModel);
        }
        coop.ClearLaidEgg(job.a);
        if (farm != nullptr) farm->RecordItem(ItemRecord::FromItemId(item));
        break;
    }
    default: return false;
    }
    // Chances out of 200 by work class: 10 for harvest, 5 for water, 20 for animal work. Failed
    // jobs have returned by now, so only finished work can raise the skill.
    constexpr std::array<int32_t, 3> kSkillChance{10, 5, 20};
    if (RandomInt(200) < kSkillChance[static_cast<std::size_t>(workClass)]) {
        m_record->AddSkill(workClass, 1);
    }
    return true;
}

void DwarfObject::ShowWorkEffect(int32_t mapId, int32_t x, int32_t y)
{
    // No effect or sound while the game is frozen or running fast forward. The job itself goes on
    // in DoJob either way.
    if (IsFrozen() || IsFastForward()) {
        return;
    }
    auto* display = dynamic_cast<DisplayObject*>(GetDisplay());
    if (display == nullptr) {
        return;
    }
    display->GetEffect().Restart(Row(m_dwarf).workSprite, AOBAnimator::kStartRate);
    display->SetEffectCountdown(60);
    PlaySe(SE_DWARF_WORK, kSoundCategory, 0);
    const WorldPos world = MapToWorldPos(GetMapAreaKind(mapId), x, y);
    const Eigen::Vector3f at(world.x, world.y, world.z);
    // The dwarfs' colours are the marker tints by dwarf index.
    const MapScene::Tint tint = MapScene::GetMarkerTint(m_dwarf);
    const pel::CTPeater::Colour colour{tint.r, tint.g, tint.b, tint.a};
    StartFieldEffect(kWorkEffect, &at, nullptr, &colour);
}

} // namespace FARMMAIN::MAP
