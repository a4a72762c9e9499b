// The town's hens, cows, dog and cat: their map objects over their location records.
#include "rules/map/townanimals.h"

#include <array>
#include <span>

#include "game/chara/ccharamng.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cpets.h"
#include "game/field/fieldmap.h"
#include "rules/map/characterobject.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/dogobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kProbeLimit = 32;
constexpr int32_t kTwinType = 7;
constexpr uint8_t kCharacterKind = 2;
// In 16.16 fixed point 0x4000 is 0.25 pixel a frame, or 15 pixels over the 60 frames counted as a
// second.
constexpr int32_t kQuarterPixel = 0x4000;
constexpr int32_t kHalfPixel = 0x8000;
constexpr int32_t kCowTwinCode = 72;
constexpr float kCowSpawnSize = 10.0f;
constexpr float kCowPlacedSize = 15.0f;
constexpr float kHenScale = 1.5f;
constexpr int32_t kFramesPerSecond = 60;

// One action: its day and night rows, sprite animation and speed (16.16
// pixels a frame).
struct ActionRow {
    WeightedRow day;
    WeightedRow night;
    uint16_t animation;
    int32_t speed;
};

// The row number is the action number that NextAction stores and PlayTwinMotion switches on, so
// moving or inserting a row also changes which motion the twin plays.
constexpr std::array<ActionRow, 5> kHenActions{{
    {{10, 1, 2}, {}, 1869, 0},
    {{50, 1, 2}, {}, 1873, kQuarterPixel},
    {{30, 1, 2}, {}, 1877, 0},
    {{10, 1, 2}, {100, 9, 0}, 1885, 0},
    {{}, {}, 1881, 0},
}};

constexpr std::array<ActionRow, 7> kCowActions{{
    {{10, 1, 2}, {}, 708, 0},
    {{45, 1, 2}, {}, 712, kQuarterPixel},
    {{30, 1, 2}, {}, 716, 0},
    {{10, 1, 2}, {}, 720, 0},
    {{5, 1, 1}, {100, 9, 0}, 724, 0},
    {{}, {}, 728, 0},
    {{}, {}, 732, 0},
}};

// This is the longest of the action tables, and NextAction sizes its row buffer by it. A species
// with more rows would need a larger buffer.
constexpr std::array<ActionRow, 13> kDogActions{{
    {{10, 1, 2}, {5, 1, 2}, 925, 0},
    {{30, 1, 2}, {25, 1, 2}, 929, kQuarterPixel},
    {{10, 1, 2}, {}, 933, kHalfPixel},
    {{5, 1, 1}, {}, 937, 0},
    {{5, 1, 1}, {}, 941, 0},
    {{10, 1, 2}, {}, 945, 0},
    {{5, 1, 1}, {}, 949, 0},
    {{10, 1, 2}, {10, 5, 3}, 953, 0},
    {{5, 1, 4}, {60, 8, 4}, 957, 0},
    {{}, {}, 961, 0},
    {{5, 1, 1}, {}, 965, 0},
    {{5, 1, 2}, {}, 969, kHalfPixel},
    {{}, {}, 974, 0},
}};

// The cat has one set for day and night.
constexpr std::array<ActionRow, 3> kCatActions{{
    {{40, 1, 2}, {40, 1, 2}, 519, 0},
    {{30, 1, 2}, {30, 1, 2}, 523, kQuarterPixel},
    {{30, 1, 2}, {30, 1, 2}, 527, 0},
}};

// Offsets from the whole-pixel position: left, up, right, down.
struct RectOffsets {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// What tells one kind of town animal from another.
struct Species {
    int32_t kind;
    uint16_t animationBase;
    int32_t twinCode;
    uint16_t talkId;
    RectOffsets small;
    // A rectangle in map pixels that the animal is kept out of; all zeros means that there is
    // none, as for the dog and the cat.
    MapRect obstacle;
    int32_t spriteLayer;
    uint8_t spriteKind;
    int32_t drawMode;
    int32_t kept;
    // Only a view, so the table behind it must live as long as the species; the ones used here are
    // namespace constants.
    std::span<const ActionRow> actions;
};

constexpr RectOffsets kSmallAnimal{7, 9, 7, 5};

// In all four species animationBase equals the animation of the first action row, so a new animal,
// whose m_action is 0, starts with the matching sprite.
const Species kHen{1, 1869, 70, 0, kSmallAnimal, {352, 216, 408, 232}, 2, 9, 0, 7, kHenActions};
const Species kCow{2, 708, 72, 16, {15, 15, 16, 16}, {920, 288, 1248, 296}, 4, 12, 2, 12, kCowActions};
const Species kDog{3, 925, 65, 17, kSmallAnimal, {}, 2, 27, 0, 8, kDogActions};
const Species kCat{4, 519, 62, 15, kSmallAnimal, {}, 2, 27, 0, 8, kCatActions};

bool IsEmpty(const MapRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Both ends count: day runs from 06:00 to 20:59.
bool IsDaytime(int32_t hour) { return hour >= 6 && hour <= 20; }

// The weekday of the calendar as it stands, before 06:00 too.
int32_t PlainWeekday(const CalendarRecord& c)
{
    // A year is four seasons of 30 days, and 720 shifts the result: year 0, season 0, day 1 gives
    // 721, and 721 % 7 = 0. The second remainder folds a negative one back into 0..6.
    const int64_t n = 120 * int64_t{c.yearLow} + 30 * int64_t{c.season} + c.day + 720;
    return static_cast<int32_t>(((n % 7) + 7) % 7);
}

CharaVector ToChara(const WorldPos& world, float w) { return {world.x, world.y, world.z, w}; }

// The moving coordinate held to the free distance of its direction.
int32_t MoveAxis(int32_t position, int32_t velocity, int32_t freeAhead, int32_t freeBehind)
{
    // The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined.
    const auto moved = static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(velocity));
    const int32_t from = MapObject::WholePixel(position);
    // Only whole pixels entered count against the free distance. From 10.75 a step of 0.25 enters
    // pixel 11; with 0 free ahead the result is 10.0, the fraction dropped. freeBehind is a signed
    // count, so free room to the left or up is negative.
    const int32_t steps = MapObject::WholePixel(moved) - from;
    if (velocity > 0 && steps > freeAhead) {
        return static_cast<int32_t>(static_cast<uint32_t>(from + freeAhead) << 16);
    }
    if (velocity < 0 && steps < freeBehind) {
        return static_cast<int32_t>(static_cast<uint32_t>(from + freeBehind) << 16);
    }
    return moved;
}

// Behaviour shared by the four animals. A subclass supplies the daily placing and the twin's
// motions, while the species constant supplies the numbers.
class Base : public CharacterObject {
public:
    // Builds the twin of an animal that has one, and deletes it again.
    class DisplayObject : public CharacterObject::DisplayObject {
    public:
        explicit DisplayObject(Base* owner);
        // The character part: the animal may be partly destroyed already.
        ~DisplayObject() override { Owner()->DeleteTwin(); }
    };

    Base(MapManager* manager, FarmMainData* data, MapLocation* record, const Species& species)
        : CharacterObject(manager, *record, kCharacterKind, species.animationBase),
          m_record(record),
          m_data(data),
          m_species(species),
          m_obstacle(species.obstacle),
          m_talkId(species.talkId)
    {
    }

    // The constructor read the starting place from this record, so an animal built again over it
    // stands where this one stood.
    ~Base() override
    {
        MapLocation at;
        GetLocation(at);
        *m_record = at;
    }

    MapRect GetRectSmall() const override
    {
        const RectOffsets& r = m_species.small;
        return RectAround(r.left, r.top, r.right, r.bottom);
    }

    // The place is settled before the base class refreshes the display. The zero countdown makes
    // the next Update on the shown map choose an action at once.
    void RefreshDisplay() override
    {
        if (!m_placed) {
            PlaceForDay();
        }
        m_countdown = 0;
        MapObject::RefreshDisplay();
    }

    void ReleaseDisplay() override
    {
        MapObject::ReleaseDisplay();
        m_placed = false;
    }

    void Update(const MapObjectContext* context) override;
    int32_t GetTalkId() const override { return m_talkId; }

    // The display object's constructor may bind a twin to this animal, so the registration is
    // tested only after it. A new twin is then shaped and given the action already running, which
    // would otherwise show only on the next choice.
    MapObject::DisplayObject* CreateDisplayObject() override
    {
        auto* display = new DisplayObject(this);
        if (IsTwinRegistered()) {
            ShapeTwin(*GetTwin());
            PlayTwinMotion(*GetTwin(), m_action);
        }
        return display;
    }

    virtual int32_t GetTownAnimalKind() const { return m_species.kind; }
    virtual void PlaceForDay() = 0;
    uint16_t NextAction();

    const Species& GetSpecies() const { return m_species; }
    TownAnimalState State() const { return {GetTownAnimalKind(), m_action, m_countdown, m_placed}; }

protected:
    // The twin's motion of an action.
    virtual void PlayTwinMotion(CCharaBase& /*twin*/, int32_t /*action*/) {}
    virtual void ShapeTwin(CCharaBase& /*twin*/) {}

    // Home when the day allows it, else off every map.
    void PlaceOrRemove(bool allowed, const MapLocation& home)
    {
        if (allowed) {
            SetLocation(home);
            SetAnimationBase(m_species.animationBase);
        } else {
            Remove();
        }
    }

    // Open hours are 06:00 to 15:59. The rest day is a PlainWeekday result: hens stay away on 0
    // and cows on 1. Without game data the answer is no.
    bool SunnyDayBefore16(int32_t restDay) const
    {
        if (m_data == nullptr) {
            return false;
        }
        const CalendarRecord& now = m_data->calendar;
        return now.hour >= 6 && now.hour <= 15 && PlainWeekday(now) != restDay && m_data->weatherToday == 0;
    }

private:
    // Touched only at construction and destruction; in between the object's own location is the
    // current one, and the record may lag behind it.
    MapLocation* m_record; // the villager table's
    FarmMainData* m_data;  // not owned
    const Species& m_species;
    MapRect m_obstacle;
    uint16_t m_talkId;
    // Frames left of the running action; 0 asks Update for a new one.
    uint16_t m_countdown = 0;
    // Starts true, so a refresh before any release keeps the recorded place instead of applying
    // the rule of the day.
    bool m_placed = true;
    int32_t m_action = 0;
};

Base::DisplayObject::DisplayObject(Base* owner)
    : CharacterObject::DisplayObject(owner, owner->GetSpecies().spriteLayer, owner->GetSpecies().spriteKind, false,
                                     owner->GetSpecies().drawMode, owner->GetSpecies().kept, 0)
{
    CCharaMng* registry = CCharaMng::GetInstance();
    // Without a registry, or for kind 0, the animal stays a plain sprite. The code that drives a
    // twin therefore tests for one first.
    if (owner->GetTownAnimalKind() == 0 || registry == nullptr) {
        return;
    }
    const WorldPos world = MapToWorldPos(GetMapAreaKind(owner->GetMapId()), owner->GetPixelX(), owner->GetPixelY());
    const int32_t code = owner->GetSpecies().twinCode;
    CCharaBase* twin = registry->SpawnChara(code, 0, kTwinType, ToChara(world, 0.0f), 0.0f);
    if (twin == nullptr) {
        return;
    }
    twin->SetMapObjectIndex(owner->GetTableIndex());
    // A cow's twin starts at size 10; Cow::PlaceForDay sets 15 when it runs with a twin bound.
    if (code == kCowTwinCode) {
        twin->SetSizeValue(kCowSpawnSize);
    }
    twin->SetPosition(ToChara(world, 0.0f));
    twin->SetStartPosition(ToChara(world, 1.0f));
    twin->SetShown(true);
    // Binding comes last, once the twin has its index, position and start position; from here on
    // Update moves it and the display object's destructor deletes it.
    owner->BindTwin(twin);
}

void Base::Update(const MapObjectContext* context)
{
    // Actions are chosen and steps taken only on the map the manager shows; elsewhere the
    // countdown stands still. The twin and the base class are updated either way.
    if (m_manager != nullptr && GetMapId() == m_manager->GetMapId()) {
        // The view, rectangle and limit must be set before the four directions are probed. The
        // player, the basket and the fixed obstacle are then applied to the distances found.
        MoveProbe probe;
        probe.view = m_manager->GetMapData(GetMapId());
        probe.rect = GetRectSmall();
        probe.speed = kProbeLimit;
        probe.ProbeDown();
        probe.ProbeUp();
        probe.ProbeLeft();
        probe.ProbeRight();
        for (int32_t index : {ObjectIndex::kPlayer, ObjectIndex::kBasket}) {
            const MapObject* other = m_manager->GetObject(index);
            if (other != nullptr && other->GetMapId() == GetMapId()) {
                probe.AvoidRect(other->GetRectSmall(), 0);
            }
        }
        if (!IsEmpty(m_obstacle)) {
            probe.AvoidRect(m_obstacle, 0);
        }

        // A blocked walk only drops its countdown to 0, so the new action is chosen one frame
        // later. Standing actions have no velocity and cannot be blocked.
        if (m_countdown != 0) {
            const int32_t vx = GetVelocityX();
            const int32_t vy = GetVelocityY();
            const bool blocked = (vx < 0 && probe.moveLeft == 0) || (vx > 0 && probe.moveRight == 0) ||
                                 (vy < 0 && probe.moveUp == 0) || (vy > 0 && probe.moveDown == 0);
            if (blocked) {
                m_countdown = 0;
            } else {
                --m_countdown;
            }
        } else {
            m_countdown = NextAction();
        }

        // NextAction may have turned the animal in this very frame. All four directions were
        // probed beforehand, so the new velocity is still held to a distance that fits it.
        m_y = MoveAxis(m_y, GetVelocityY(), probe.moveDown, probe.moveUp);
        m_x = MoveAxis(m_x, GetVelocityX(), probe.moveRight, probe.moveLeft);
    }

    if (IsTwinRegistered()) {
        // The full 16.16 position is used here, so the twin glides through the quarter pixel steps
        // instead of jumping from pixel to pixel.
        const WorldPos world = MapToWorldPosFx(GetMapAreaKind(GetMapId()), m_x, m_y);
        GetTwin()->MoveTo(ToChara(world, 1.0f), DirectionAngle(GetDirection()));
    }
    CharacterObject::Update(context);
}

// Picks an action by weight from the rows of the hour, may turn the animal, then sets velocity,
// sprite and twin motion. Returns the action's length in frames, which Update counts down.
uint16_t Base::NextAction()
{
    const bool day = m_data == nullptr || IsDaytime(m_data->calendar.hour);
    const std::span<const ActionRow> actions = m_species.actions;
    // Only the first actions.size() entries are filled and passed on, so the empty rest of the
    // buffer can never be picked.
    std::array<WeightedRow, kDogActions.size()> rows{};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        rows[i] = day ? actions[i].day : actions[i].night;
    }
    const std::span<const WeightedRow> used(rows.data(), actions.size());
    int32_t action = PickWeighted(used);
    // An answer outside the table becomes action 0, which keeps both lookups below in range.
    if (action < 0 || static_cast<std::size_t>(action) >= actions.size()) {
        action = 0;
    }
    const ActionRow& row = actions[static_cast<std::size_t>(action)];
    const WeightedRow& timing = used[static_cast<std::size_t>(action)];
    // A base of 1 and a random part of 2 give 60 frames plus RandomInt(120).
    const int32_t frames = timing.base * kFramesPerSecond + RandomInt(timing.random * kFramesPerSecond);

    const int32_t turn = RandomInt(4);
    if (turn == 1 || turn == 2) {
        SetDirection(RotateDirection(GetDirection(), turn));
    }
    // The velocity follows the facing after the turn, so an animal walks the way it looks. Y grows
    // downwards, hence the minus for up; rows with speed 0 stand still.
    switch (GetDirection()) {
    case kDirectionDown:
        SetVelocity(0, row.speed);
        break;
    case kDirectionUp:
        SetVelocity(0, -row.speed);
        break;
    case kDirectionLeft:
        SetVelocity(-row.speed, 0);
        break;
    case kDirectionRight:
        SetVelocity(row.speed, 0);
        break;
    default:
        SetVelocity(0, 0);
        break;
    }
    if (GetAnimationBase() != row.animation) {
        SetAnimationBase(row.animation);
    }
    if (IsTwinRegistered()) {
        PlayTwinMotion(*GetTwin(), action);
    }
    m_action = action;
    return static_cast<uint16_t>(frames);
}

class Hen : public Base {
public:
    Hen(MapManager* manager, FarmMainData* data, MapLocation* record, int32_t index)
        : Base(manager, data, record, kHen), m_index(index)
    {
    }

    void PlaceForDay() override { PlaceOrRemove(SunnyDayBefore16(0), TownAnimals::HenHome(m_index)); }

protected:
    // The twin is looked up again by its key, and the scale is set on the character the registry
    // returns; if it finds none, the size stays as it was.
    void ShapeTwin(CCharaBase& twin) override
    {
        if (CCharaMng* registry = CCharaMng::GetInstance()) {
            if (CCharaBase* found = registry->FindByCharaId(twin.GetCharaKey())) {
                found->SetScale({kHenScale, kHenScale, kHenScale});
            }
        }
    }

    void PlayTwinMotion(CCharaBase& twin, int32_t action) override
    {
        // A twin of another class is left as it is; the sprite and the movement do not depend on
        // it.
        auto* npc = dynamic_cast<CNpcBase*>(&twin);
        if (npc == nullptr) {
            return;
        }
        switch (action) {
        case 0:
            npc->PlayIdle(0);
            break;
        case 1:
            npc->PlayWalk();
            break;
        case 2:
            npc->PlayMotion2State();
            break;
        case 3:
            npc->PlayMotion3State(0);
            break;
        default:
            npc->PlayMotion4State();
            break;
        }
    }

private:
    int32_t m_index;
};

class Cow : public Base {
public:
    Cow(MapManager* manager, FarmMainData* data, MapLocation* record, int32_t index)
        : Base(manager, data, record, kCow), m_index(index)
    {
    }

    // One pixel wider on each side than the cow's small rectangle.
    MapRect GetRectMedium() const override { return RectAround(16, 16, 17, 17); }

    void PlaceForDay() override
    {
        // The size below is set after placing and removing alike, as long as a twin is bound and
        // the registry finds it.
        PlaceOrRemove(SunnyDayBefore16(1), TownAnimals::CowHome(m_index));
        CCharaMng* registry = CCharaMng::GetInstance();
        if (GetTwin() == nullptr || registry == nullptr) {
            return;
        }
        if (CCharaBase* twin = registry->FindByCharaId(GetTwinId())) {
            twin->SetSizeValue(kCowPlacedSize);
        }
    }

protected:
    void PlayTwinMotion(CCharaBase& twin, int32_t action) override
    {
        auto* cow = dynamic_cast<CAniCow*>(&twin);
        if (cow == nullptr) {
            return;
        }
        switch (action) {
        case 0:
            cow->EnterMotionState0();
            break;
        case 1:
            // Action 1 is the row with a speed, so the cow is moving while in this state, despite
            // the name.
            cow->EnterIdleState();
            break;
        case 2:
            cow->EnterMotion2State();
            break;
        case 3:
            cow->EnterMotion3State();
            break;
        case 4:
            cow->EnterMotion4State();
            break;
        case 5:
            cow->EnterMotion0StateA();
            break;
        default:
            cow->EnterMotion0StateB();
            break;
        }
    }

private:
    int32_t m_index;
};

class Dog : public Base {
public:
    // Row 11 of the dog's table, which moves at half a pixel a frame.
    static constexpr int32_t kSecondWalk = 11;
    Dog(MapManager* manager, FarmMainData* data, MapLocation* record) : Base(manager, data, record, kDog) {}
    void PlaceForDay() override { PlaceOrRemove(true, TownAnimals::DogHome()); }

protected:
    void PlayTwinMotion(CCharaBase& twin, int32_t action) override
    {
        // The pet dog's motions, with a second walk before the last one.
        if (auto* dog = dynamic_cast<CPetDog*>(&twin)) {
            // Action 11 borrows motion 1 and the one after it moves down by one: 10 stays 10, 11
            // becomes 1, 12 becomes 11.
            DogObject::PlayTwinMotion(*dog, action == kSecondWalk ? 1 : action > kSecondWalk ? action - 1 : action);
        }
    }
};

// The cat's twin is a pet twin too, with the dog's first motions.
class Cat : public Base {
public:
    Cat(MapManager* manager, FarmMainData* data, MapLocation* record) : Base(manager, data, record, kCat) {}
    void PlaceForDay() override { PlaceOrRemove(true, TownAnimals::CatHome()); }

protected:
    void PlayTwinMotion(CCharaBase& twin, int32_t action) override
    {
        if (auto* cat = dynamic_cast<CPetDog*>(&twin)) {
            // The cat's actions 0 and 1 use the motions of the same number, while its third action
            // uses motion 3.
            DogObject::PlayTwinMotion(*cat, action == 2 ? 3 : action);
        }
    }
};

} // namespace

std::unique_ptr<MapObject> CreateTownAnimal(MapManager* manager, FarmMainData* data, int32_t index)
{
    if (data == nullptr) {
        return nullptr;
    }
    std::array<MapLocation, 8>& homes = data->villagers.animalHomes;
    // Records 0..2 are hens, 3..5 cows, 6 the dog and 7 the cat. Cows count their homes from 0
    // again, so record 4 is cow 1.
    const int32_t n = index - ObjectIndex::kFirstTownHen;
    if (n < 0 || n >= static_cast<int32_t>(homes.size())) {
        return nullptr;
    }
    MapLocation* record = &homes[static_cast<std::size_t>(n)];
    if (n < 3) {
        return std::make_unique<Hen>(manager, data, record, n);
    }
    if (n < 6) {
        return std::make_unique<Cow>(manager, data, record, n - 3);
    }
    if (n == 6) {
        return std::make_unique<Dog>(manager, data, record);
    }
    return std::make_unique<Cat>(manager, data, record);
}

// The animal classes are local to this source file, so other code gets a copied snapshot; a later
// Update does not change it.
std::optional<TownAnimalState> InspectTownAnimal(const MapObject& object)
{
    if (const auto* animal = dynamic_cast<const Base*>(&object)) {
        return animal->State();
    }
    return std::nullopt;
}

} // namespace FARMMAIN::MAP
