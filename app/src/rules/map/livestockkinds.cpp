// The hen, rabbit, cow and sheep map objects: their traits, motions, brushing, milking, shearing.
#include <array>

#include "game/chara/cfarmanimals.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/livestockobject.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

using Rows = std::array<WeightedRow, 9>;

// Cows and sheep share the young, grown and shorn day tables.
constexpr Rows kBarnDay = {{{10, 1, 2}, {45, 1, 2}, {30, 1, 2}, {10, 1, 2}, {5, 1, 1}}};
// Rows stand at the place of their activity, so the empty ones only keep the later rows at the
// right index. The first numbers of each table add up to 100, here 70 for activity 3 and 30 for
// activity 4. Keep that total when changing a weight.
constexpr Rows kSheepPregnantDay = {{{}, {}, {}, {70, 9, 0}, {30, 1, 1}}};
constexpr Rows kCowPregnantDay = {{{}, {}, {}, {30, 8, 8}, {70, 1, 1}}};
constexpr Rows kBarnNight = {{{}, {}, {}, {}, {100, 1, 0}}};
constexpr Rows kSheepPregnantNight = {{{}, {}, {}, {30, 9, 0}, {70, 1, 0}}};
constexpr Rows kChickDay = {{{40, 1, 2}, {60, 1, 2}}};
constexpr Rows kHenDay = {{{10, 1, 2}, {50, 1, 2}, {30, 1, 2}, {10, 1, 2}}};
constexpr Rows kChickNight = {{{100, 9, 0}}};
constexpr Rows kHenNight = {{{}, {}, {}, {100, 9, 0}}};
constexpr Rows kRabbitDay = {{{10, 1, 2}, {45, 1, 2}, {30, 1, 2}, {15, 2, 2}}};
constexpr Rows kRabbitPregnantDay = {{{50, 3, 2}, {}, {30, 1, 1}, {20, 4, 2}}};
constexpr Rows kRabbitNight = {{{}, {}, {}, {100, 9, 0}}};

// Rows of seven; activities 7 and 8 read on into the next row, and the last
// row's into the two trailing zeros.
constexpr std::array<uint16_t, 30> kSheepBases = {
    2486, 2490, 2494, 2498, 2502, 2506, 2510, 2406, 2410, 2414, 2418, 2422, 2426, 2430, 2434,
    2438, 2442, 2446, 2450, 2454, 2458, 2462, 2410, 2466, 2470, 2474, 2478, 2482, 0,    0,
};
// Same layout as the sheep table: seven bases per BaseRow value. A pregnant cow (row 3) in
// activity 8 reads entry 3 * 7 + 8 = 29, the last one, so the two trailing zeros must stay.
constexpr std::array<uint16_t, 30> kCowBases = {
    788, 792, 796, 800, 804, 808, 812, 736, 740, 744, 748, 752, 756, 760, 708,
    712, 716, 720, 724, 728, 732, 764, 712, 768, 772, 776, 780, 784, 0,   0,
};
// Two rows of five, the stride SetActivity uses when the activity count is not 9. The second row
// holds the same bases as the rabbit table.
constexpr std::array<uint16_t, 10> kHenBases = {1894, 1898, 1894, 1894, 1894, 1869, 1873, 1877, 1885, 1881};
constexpr std::array<uint16_t, 5> kRabbitBases = {1869, 1873, 1877, 1885, 1881};

constexpr int32_t kSlowWalk = 13107;
constexpr int32_t kWalk = 19660;
constexpr int32_t kFastWalk = 0x8000;

// Turns the default traits into those of a coop animal. The activity count of 5 matters most:
// SetActivity takes its table stride from it and turns activity 5 or higher into 0, so the
// startled, walking and transfer activities must stay below 5.
LivestockObject::Traits CoopTraits(bool byItself)
{
    LivestockObject::Traits t;
    t.building = LivestockObject::kCoopMap;
    t.farmDoor = {143, 524};
    t.pauseEverywhere = true;
    t.grazeEats = false;
    // One flag drives both habits. A rabbit leaves the coop from its idle step by day and heads
    // home from it at night; a hen does neither there.
    t.goesOutByItself = byItself;
    t.nightTestInIdle = byItself;
    t.large = false;
    // With pushing off, Push returns at once, and Update sends a record that is still in the
    // pushed state back to idle.
    t.pushable = false;
    // Added to the clock when the animal steps outside. Arriving at minute 180 gives a rest mark
    // of 210, and IdleStep picks activity 1 as long as the record counts as resting.
    t.stayMinutes = 30;
    t.activityCount = 5;
    t.walkInActivity = 1;
    t.startledActivity = 4;
    t.transferActivity = 1;
    return t;
}

// Going through the door while pushed is the one trait that differs between sheep and cows; the
// rest keeps the defaults of Traits.
LivestockObject::Traits BarnTraits(bool sheep)
{
    LivestockObject::Traits t;
    t.pushThroughDoor = sheep;
    return t;
}

// The span points into the table it is given, so pass only the constants above, which live as long
// as the program. It covers all nine rows, the empty ones included.
std::span<const WeightedRow> Span(const Rows& rows) { return rows; }

// Accepts null, so the result of SpawnTwin can be passed straight in. The radius is separate
// because cows and sheep do not use the same number for both.
void ScaleTwin(CCharaBase* twin, float scale, float radius)
{
    if (twin != nullptr) {
        twin->SetScale({scale, scale, scale});
        twin->SetSizeValue(radius);
    }
}

// Activities 1, 7 and 8, the ones for which cows and sheep have a speed, share the default branch
// with any unknown number. A null cow means there is no registered twin of that class, and nothing
// happens.
void BarnMotion(CAniCow* cow, int32_t activity)
{
    if (cow == nullptr) {
        return;
    }
    switch (activity) {
    case 0: cow->EnterMotionState0(); break;
    case 2: cow->EnterMotion2State(); break;
    case 3: cow->EnterMotion3State(); break;
    case 4: cow->EnterMotion4State(); break;
    case 5: cow->EnterMotion0StateA(); break;
    case 6: cow->EnterMotion0StateB(); break;
    default: cow->EnterIdleState(); break;
    }
}

} // namespace

// ---- hens and rabbits ----

HenRabitObject::HenRabitObject(MapManager* manager, AnimalRecord* record, const Traits& traits)
    : LivestockObject(manager, record, kAnimationBase, traits)
{
}

// Only activity 1 moves a coop animal. The cast tells rabbits from hens: a grown rabbit gets
// 32768, while a young rabbit and every hen get 19660.
int32_t HenRabitObject::Speed(int32_t activity) const
{
    if (activity != 1) {
        return 0;
    }
    return dynamic_cast<const RabitObject*>(this) != nullptr && IsGrownNow() ? kFastWalk : kWalk;
}

void HenRabitObject::ApplyTwinMotion(int32_t activity)
{
    CNpcBase* npc = NpcTwin();
    if (npc == nullptr) {
        return;
    }
    // Before six o'clock the idle motion and motion 3 are played with expression 1; walking and
    // motions 2 and 4 take no expression.
    const int32_t expression = GetHour() < 6 ? 1 : 0;
    switch (activity) {
    case 1: npc->PlayWalk(); break;
    case 2: npc->PlayMotion2State(); break;
    case 3:
        if (Motion3Code() == 4) {
            npc->PlayMotion4State();
        } else {
            npc->PlayMotion3State(expression);
        }
        break;
    default: npc->PlayIdle(expression); break;
    }
}

MapObject::DisplayObject* HenRabitObject::MakeDisplay()
{
    const bool grown = IsGrownNow();
    return new TwinDisplay(this, 2, 9, false, 0, grown ? 7 : 6, 0);
}

HenObject::HenObject(MapManager* manager, AnimalRecord* record) : HenRabitObject(manager, record, CoopTraits(false))
{
    // By now the object is a HenObject, so virtual calls made from here reach its own tables. In a
    // base class constructor they would not.
    RefreshActivity();
}

std::unique_ptr<MapObject> HenObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData&,
                                                const SpawnRecord& record)
{
    // A record without an animal gives null, so the caller has to expect an empty result.
    return record.animal != nullptr ? std::make_unique<HenObject>(&manager, record.animal) : nullptr;
}

std::span<const uint16_t> HenObject::BaseTable() const { return kHenBases; }

std::span<const WeightedRow> HenObject::ActivityRows(bool night) const
{
    if (night) {
        return Span(IsGrownNow() ? kHenNight : kChickNight);
    }
    return Span(IsGrownNow() ? kHenDay : kChickDay);
}

// The activity must match the row filled in the night tables: 3 in kHenNight, 0 in kChickNight.
// Change both together, or the balloon goes to the wrong activity. From 20:00 to midnight the test
// fails because of the hour.
bool HenObject::IsSleepActivity(int32_t activity) const
{
    return GetHour() < 6 && activity == (IsGrownNow() ? 3 : 0);
}

// Gives four codes: 71 and 70 for grown hens, 69 and 68 for young ones. Kind 0 takes the lower of
// each pair.
int32_t HenObject::TwinCode() const
{
    return 71 - 2 * (IsGrownNow() ? 0 : 1) - (m_record->GetKindB() == 0 ? 1 : 0);
}

// The twin has to exist before the motion is applied, since ApplyTwinMotion does nothing without a
// registered one. m_previousActivity carries over the activity already running, so a new display
// does not start from a different one.
MapObject::DisplayObject* HenObject::CreateDisplayObject()
{
    MapObject::DisplayObject* display = MakeDisplay();
    ScaleTwin(SpawnTwin(TwinCode(), m_record->GetObjectIndex()), 1.5f, 1.5f);
    ApplyTwinMotion(m_previousActivity);
    SyncTwinPosition(true);
    return display;
}

RabitObject::RabitObject(MapManager* manager, AnimalRecord* record) : HenRabitObject(manager, record, CoopTraits(true))
{
    RefreshActivity();
}

std::unique_ptr<MapObject> RabitObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData&,
                                                  const SpawnRecord& record)
{
    return record.animal != nullptr ? std::make_unique<RabitObject>(&manager, record.animal) : nullptr;
}

std::span<const uint16_t> RabitObject::BaseTable() const { return kRabbitBases; }

// Night is tested first, so pregnancy changes the choice only by day. Young rabbits use the same
// tables as grown ones.
std::span<const WeightedRow> RabitObject::ActivityRows(bool night) const
{
    if (night) {
        return Span(kRabbitNight);
    }
    return Span(m_record->IsPregnant() ? kRabbitPregnantDay : kRabbitDay);
}

bool RabitObject::IsSleepActivity(int32_t activity) const { return GetHour() < 6 && activity == 3; }

// Takes the wool from the record but leaves the twin alone; ShowShornRabbit hides the fleece. The
// rabbit table has a single row of bases, so there is no shorn base to switch to, unlike for
// sheep.
int32_t RabitObject::Shear()
{
    ShowBalloon(1, 0, 0);
    PlayCryOnce(SE_RABBIT_CRY);
    return m_record->TakeRabbitWool();
}

void RabitObject::ShowShornRabbit()
{
    if (CNpcBase* npc = NpcTwin()) {
        npc->HideRabbitFleece();
    }
}

MapObject::DisplayObject* RabitObject::CreateDisplayObject()
{
    MapObject::DisplayObject* display = MakeDisplay();
    // Gives 1.5 for a grown rabbit and 1.05 for a young one, used for both size and radius.
    const float scale = 1.5f * (IsGrownNow() ? 1.0f : 0.7f);
    CCharaBase* twin = SpawnTwin(80, m_record->GetObjectIndex());
    ScaleTwin(twin, scale, scale);
    // A newly spawned twin knows nothing of the record, so its fleece is set here each time a
    // display is made.
    if (CNpcBase* npc = NpcTwin()) {
        if (m_record->IsRabbitWoolGrowing()) {
            npc->HideRabbitFleece();
        } else {
            npc->ShowRabbitFleece();
        }
    }
    ApplyTwinMotion(m_previousActivity);
    SyncTwinPosition(true);
    return display;
}

// ---- cows ----

CowObject::CowObject(MapManager* manager, AnimalRecord* record)
    : LivestockObject(manager, record, kAnimationBase, BarnTraits(false))
{
    RefreshActivity();
}

std::unique_ptr<MapObject> CowObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData&,
                                                const SpawnRecord& record)
{
    return record.animal != nullptr ? std::make_unique<CowObject>(&manager, record.animal) : nullptr;
}

// The twin and the display go while the object is still a CowObject. The base destructor then
// writes the location to the record, which therefore has to outlive the object.
CowObject::~CowObject()
{
    UnbindTwin();
    ReleaseDisplay();
}

// The growth stage indexes the array directly and must be 0, 1 or 2. Stage 2 gives d = 16, so the
// reach is 15 on the first two sides and 16 on the others. The medium and large versions use d + 1
// and d + 3.
MapRect CowObject::GetRectSmall() const
{
    const int32_t d = std::array{8, 11, 16}[static_cast<std::size_t>(m_record->GetGrowthStage())];
    return RectAround(d - 1, d - 1, d, d);
}

MapRect CowObject::GetRectMedium() const
{
    const int32_t d = std::array{9, 12, 17}[static_cast<std::size_t>(m_record->GetGrowthStage())];
    return RectAround(d - 1, d - 1, d, d);
}

MapRect CowObject::GetRectLarge() const
{
    const int32_t d = std::array{11, 14, 19}[static_cast<std::size_t>(m_record->GetGrowthStage())];
    return RectAround(d - 1, d - 1, d, d);
}

std::span<const uint16_t> CowObject::BaseTable() const { return kCowBases; }

// Pregnancy wins over growth: row 3 is the pregnant row, and rows 0 to 2 follow the growth stage.
int32_t CowObject::BaseRow() const { return m_record->IsPregnant() ? 3 : m_record->GetGrowthStage(); }

// A pregnant cow has no night table of her own, unlike a sheep; kBarnNight serves every cow.
std::span<const WeightedRow> CowObject::ActivityRows(bool night) const
{
    if (night) {
        return Span(kBarnNight);
    }
    return Span(m_record->IsPregnant() ? kCowPregnantDay : kBarnDay);
}

int32_t CowObject::Speed(int32_t activity) const
{
    switch (activity) {
    case 1: return m_record->GetGrowthStage() == 2 ? kWalk : kSlowWalk;
    case 7: return kFastWalk;
    case 8: return kSlowWalk;
    default: return 0;
    }
}

void CowObject::ApplyTwinMotion(int32_t activity) { BarnMotion(dynamic_cast<CAniCow*>(NpcTwin()), activity); }

// Affection rises only while the status byte is 0, but the balloon and the cry come with every
// brushing.
void CowObject::Brush()
{
    if (m_record->GetStatusByte() == 0) {
        m_record->AddAffection(1);
        m_record->SetTalkedToday(1);
    }
    ShowBalloon(1, 0, 0);
    PlayCryOnce(SE_COW_CRY);
}

bool CowObject::CanMilk() const { return m_record->CanMilk() && m_record->IsMilkReady(); }

// Makes no check of its own, so the caller has to ask CanMilk first.
int32_t CowObject::Milk()
{
    ShowBalloon(1, 0, 0);
    PlayCryOnce(SE_COW_CRY);
    return m_record->TakeMilk();
}

// Each breed takes two codes, the even one for stage 2 and the odd one for younger cows. Breed 1
// gives 74 when grown and 75 before that.
int32_t CowObject::TwinCode() const { return 72 + 2 * GetBreed() + (m_record->GetGrowthStage() < 2 ? 1 : 0); }

// A pregnant cow is drawn at full size whatever her stage, so this test comes before the lookup.
float CowObject::TwinScale() const
{
    if (m_record->IsPregnant()) {
        return 1.0f;
    }
    return std::array{0.6f, 0.8f, 1.0f}[static_cast<std::size_t>(m_record->GetGrowthStage())];
}

MapObject::DisplayObject* CowObject::CreateDisplayObject()
{
    const int32_t stage = m_record->GetGrowthStage();
    auto* display = new TwinDisplay(this, 4, 12, false, stage == 2 ? 2 : 1,
                                    std::array{9, 11, 12}[static_cast<std::size_t>(stage)], 0);
    // The radius follows the size: stage 0 has scale 0.6 and radius 6, a full-sized cow 1.0 and
    // 10.
    ScaleTwin(SpawnTwin(TwinCode(), m_record->GetObjectIndex()), TwinScale(), 10.0f * TwinScale());
    ApplyTwinMotion(m_previousActivity);
    // SetActivity shows a balloon only when the activity changes. A display made while activity 4
    // is already running would miss it, so it is put on the new display directly.
    if (m_previousActivity == 4) {
        ShowBalloonOn(*display, 8, 1);
    }
    SyncTwinPosition(true);
    return display;
}

// ---- sheep ----

SheepObject::SheepObject(MapManager* manager, AnimalRecord* record)
    : LivestockObject(manager, record, kAnimationBase, BarnTraits(true))
{
    RefreshActivity();
}

std::unique_ptr<MapObject> SheepObject::Construct(FarmMainMapManager_Implement& manager, FarmMainData&,
                                                  const SpawnRecord& record)
{
    return record.animal != nullptr ? std::make_unique<SheepObject>(&manager, record.animal) : nullptr;
}

MapRect SheepObject::GetRectSmall() const { return IsGrown() ? RectAround(6, 6, 7, 7) : RectAround(3, 3, 4, 4); }
MapRect SheepObject::GetRectMedium() const { return IsGrown() ? RectAround(7, 7, 8, 8) : RectAround(4, 4, 5, 5); }
MapRect SheepObject::GetRectLarge() const { return IsGrown() ? RectAround(9, 9, 10, 10) : RectAround(6, 6, 7, 7); }

std::span<const uint16_t> SheepObject::BaseTable() const { return kSheepBases; }

// The order sets the priority: pregnancy, then growing wool, then growth. On pregnancy day 0 the
// sheep keeps its earlier row, although ActivityRows already uses the pregnant tables.
int32_t SheepObject::BaseRow() const
{
    if (m_record->IsPregnant() && m_record->GetPregnancyDays() >= 1) {
        return 3;
    }
    if (m_record->IsSheepWoolGrowing()) {
        return 2;
    }
    return IsGrown() ? 1 : 0;
}

std::span<const WeightedRow> SheepObject::ActivityRows(bool night) const
{
    if (m_record->IsPregnant()) {
        return Span(night ? kSheepPregnantNight : kSheepPregnantDay);
    }
    return Span(night ? kBarnNight : kBarnDay);
}

int32_t SheepObject::Speed(int32_t activity) const
{
    switch (activity) {
    case 1: return kWalk;
    // Twice kSlowWalk, and below the 32768 a cow gets for the same activity.
    case 7: return 26214;
    case 8: return kSlowWalk;
    default: return 0;
    }
}

// Sheep twins are driven through the cow class as well. The cast gives null for a twin of another
// class, and BarnMotion then does nothing.
void SheepObject::ApplyTwinMotion(int32_t activity) { BarnMotion(dynamic_cast<CAniCow*>(NpcTwin()), activity); }

void SheepObject::Brush()
{
    if (m_record->GetStatusByte() == 0) {
        m_record->AddAffection(1);
        m_record->SetTalkedToday(1);
    }
    ShowBalloon(1, 0, 0);
    PlayCryOnce(GetBreed() == 1 ? SE_SHEEP_B_CRY : SE_SHEEP_CRY);
}

int32_t SheepObject::Shear()
{
    ShowBalloon(1, 0, 0);
    PlayCryOnce(GetBreed() == 1 ? SE_SHEEP_B_CRY : SE_SHEEP_CRY);
    // The wool goes before the refresh, because BaseRow reads the wool state from the record when
    // a base is looked up. The result is the heart level, not an amount of wool as for the rabbit.
    m_record->TakeSheepWool();
    RefreshActivity();
    return m_record->GetHeartLevel();
}

void SheepObject::ShowShornSheep()
{
    if (CNpcBase* npc = NpcTwin()) {
        npc->HideFleece();
    }
}

// The two factors multiply: a young sheep of breed 1 gets 1.5 * 0.7 = 1.05, a grown one of another
// breed 1.0.
float SheepObject::TwinScale() const { return (GetBreed() == 1 ? 1.5f : 1.0f) * (IsGrown() ? 1.0f : 0.7f); }

MapObject::DisplayObject* SheepObject::CreateDisplayObject()
{
    const bool grown = IsGrown();
    auto* display = new TwinDisplay(this, 4, 11, false, grown ? 2 : 1, grown ? 13 : 10, 0);
    // The radius depends on growth alone, 5 or 3.5. The larger scale of breed 1 does not widen it.
    ScaleTwin(SpawnTwin(TwinCode(), m_record->GetObjectIndex()), TwinScale(), 5.0f * (grown ? 1.0f : 0.7f));
    if (CNpcBase* npc = NpcTwin()) {
        if (m_record->IsSheepWoolGrowing()) {
            npc->HideFleece();
        } else {
            npc->ShowFleece();
        }
    }
    ApplyTwinMotion(m_previousActivity);
    if (m_previousActivity == 4) {
        ShowBalloonOn(*display, 8, 1);
    }
    SyncTwinPosition(true);
    return display;
}

} // namespace FARMMAIN::MAP
