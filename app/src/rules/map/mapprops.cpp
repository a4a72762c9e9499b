// The map props: frame showers, coop eggs, the basket, the dog's ball and the hill top.
#include "rules/map/mapprops.h"

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "rules/map/characterobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/coopstate.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/placedrecord.h"

namespace FARMMAIN::MAP {

namespace {

constexpr float kDropHeight = 3.0f;
constexpr float kSkyBlendSeconds = 0.1f;

// Null until SetBallCarrierQuery is called; a ball built before then never finds the dog that
// carries it.
BallCarrierQuery g_ballCarrier = nullptr;

MapPosition PlacePosition(const LaidEgg& place) { return {place.mapId, place.x, place.y}; }

MapPosition BasketPosition(const PlacedRecord& record)
{
    const PlacedPosition p = record.GetPosition();
    return {p.mapId, static_cast<float>(p.x), static_cast<float>(p.y)};
}

MapPosition BallPositionOf(const BallPosition& record)
{
    return {record.mapId, static_cast<float>(record.x), static_cast<float>(record.y)};
}

// Narrows each edge to 16 bits, so callers can do their sums in int32_t.
MapRect RectOf(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

// Accepts a null manager, since the displays below build their animators in the initializer list,
// where there is no room for an early return.
const ObjClasses::cObjFileAbstract* SpriteFile1(MapManager* manager)
{
    return manager != nullptr ? manager->GetSpriteFile1() : nullptr;
}

void ReleaseBall()
{
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ReleaseBall();
    }
}

} // namespace

AOBFrameShower::AOBFrameShower(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                               int32_t spriteLayer, uint8_t kind)
    : AOBAnimator(file, animation, manager, spriteLayer, kind, false)
{
    // The base constructor has finished by now, so the shower starts with this at 0 whatever the
    // base set.
    running = 0;
}

// --- EggObject ---------------------------------------------------------------

EggObject::EggObject(MapManager* manager, const LaidEgg* place, int32_t eggKind, int32_t eggSlot)
    : MapObject(manager, PlacePosition(*place)), m_eggKind(eggKind), m_eggSlot(eggSlot)
{
}

MapRect EggObject::GetRectSmall() const
{
    const int32_t x = GetPixelX();
    // The egg's rect is a single point one pixel below its position: an egg at (10, 20) gives (10,
    // 21, 10, 21).
    const int32_t y = GetPixelY() + 1;
    return RectOf(x, y, x, y);
}

MapObject::DisplayObject* EggObject::CreateDisplayObject()
{
    // Building the display also puts the egg into the field as a drop item, so every refresh on
    // the shown map asks for the spawn again. Slot and item number are both offsets from the first
    // egg's.
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->SpawnDropItem(m_eggSlot + kFirstDropSlot, m_eggKind + kFirstEggItem,
                               MapToWorldPosCur(GetPixelX(), GetPixelY()), 0.0f);
    }
    // Returned even without an object manager, so the egg still counts as displayed.
    return new DisplayObject(this);
}

// --- BasketObject ------------------------------------------------------------

BasketObject::DisplayObject::DisplayObject(BasketObject* owner)
    : MapObject::DisplayObject(owner),
      m_shower(SpriteFile1(owner->GetManager()), kAnimation, owner->GetManager(), 2, 8)
{
}

void BasketObject::DisplayObject::Update(const MapObjectContext*)
{
    // Stops at 0 and does not wrap; PutIn sets the counter again.
    if (m_flash != 0) {
        --m_flash;
    }
}

BasketObject::BasketObject(MapManager* manager, PlacedRecord* record)
    : MapObject(manager, BasketPosition(*record)), m_record(record)
{
}

// The record gets the position back only here, in whole pixels, so it must outlive the basket.
// While the basket exists, its own position is the current one.
BasketObject::~BasketObject() { m_record->SetPosition({GetMapId(), GetPixelX(), GetPixelY()}); }

MapRect BasketObject::GetRectSmall() const
{
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    // Reaches one pixel further down than up: a basket at (100, 50) covers (93, 46) to (107, 55).
    return RectOf(x - 7, y - 4, x + 7, y + 5);
}

MapObject::DisplayObject* BasketObject::CreateDisplayObject() { return new DisplayObject(this); }

void BasketObject::PutIn(const ItemRecord& entry)
{
    m_record->AddItem(entry);
    // The item is stored in any case; the flash needs a display, which exists only while the
    // basket's map is shown.
    if (auto* display = static_cast<DisplayObject*>(GetDisplay())) {
        display->SetFlash(kFlashFrames);
    }
}

// --- BallObject --------------------------------------------------------------

void SetBallCarrierQuery(BallCarrierQuery query) { g_ballCarrier = query; }

// Reads the owner's animation once, so the owner has to have chosen it before the display is
// built.
BallObject::DisplayObject::DisplayObject(BallObject* owner)
    : MapObject::DisplayObject(owner),
      m_animator(SpriteFile1(owner->GetManager()), owner->GetAnimation(), owner->GetManager(), 2, 7, false)
{
}

BallObject::BallObject(MapManager* manager, BallPosition* record)
    : MapObject(manager, BallPositionOf(*record)), m_record(record)
{
    // Without a manager or a query no dog can be asked, so the ball stays where its record put it.
    if (manager == nullptr || g_ballCarrier == nullptr) {
        return;
    }
    for (int32_t i = ObjectIndex::kFirstDog; i < ObjectIndex::kFirstDog + ObjectIndex::kDogCount; ++i) {
        MapObject* dog = manager->GetObject(i);
        // The null test has to come first, as the query takes a reference. Dogs on other maps are
        // skipped, and the first carrier found ends the search.
        if (dog == nullptr || dog->GetMapId() != GetMapId() || !g_ballCarrier(*dog)) {
            continue;
        }
        const auto* character = dynamic_cast<const CharacterObject*>(dog);
        // The dog is on the ball's own map, so this only moves the ball and builds no display
        // during construction.
        SetPosition(dog->GetMapId(), dog->GetPixelX(), dog->GetPixelY());
        m_carried = true;
        const int32_t base = character != nullptr ? character->GetAnimationBase() : 0;
        const int32_t direction = character != nullptr ? character->GetDirection() : 0;
        // The direction picks one animation of the dog's group: base 868 facing 2 gives 29 + 2 =
        // 31. A carrier that is not a CharacterObject falls back to 21.
        m_animation = static_cast<uint16_t>(direction + BallBase(base));
        // A carried ball is shown by its animation, so the free ball in the field is given up.
        ReleaseBall();
        break;
    }
}

BallObject::~BallObject()
{
    // Only the place is saved, not that the ball was carried; the constructor finds that out again
    // by asking the dogs.
    m_record->mapId = GetMapId();
    m_record->x = GetPixelX();
    m_record->y = GetPixelY();
}

MapRect BallObject::GetRectSmall() const
{
    const int32_t x = GetPixelX();
    const int32_t y = GetPixelY();
    return RectOf(x - 4, y - 4, x + 4, y + 4);
}

void BallObject::Update(const MapObjectContext* context) { MapObject::Update(context); }

void BallObject::UpdateEventControlled(const MapObjectContext* context) { MapObject::Update(context); }

MapObject::DisplayObject* BallObject::CreateDisplayObject() { return new DisplayObject(this); }

// Only sets up the throw; the ball's position does not change here.
void BallObject::StartThrow(int32_t direction)
{
    m_throwDirection = direction;
    m_throwDistance = kThrowDistance;
    m_throwHeight = kThrowHeight;
    m_moving = true;
}

void BallObject::AttachToDog(int32_t x, int32_t y, int32_t dogAnimationBase, int32_t dogDirection)
{
    // Stays on the ball's current map, so the caller must make sure the dog is on the same one.
    SetPosition(GetMapId(), x, y);
    m_carried = true;
    SetAnimation(static_cast<uint16_t>(dogDirection + BallBase(dogAnimationBase)));
    ReleaseBall();
}

void BallObject::SetCarriedAnimation(int32_t dogAnimationBase, int32_t dogDirection)
{
    // For a dog that turns or changes while carrying: position and carried flag are left alone.
    SetAnimation(static_cast<uint16_t>(dogDirection + BallBase(dogAnimationBase)));
}

void BallObject::Drop()
{
    // Animation and flag change before the manager is looked up, so the ball counts as dropped
    // even when no field ball can be spawned.
    SetAnimation(kLyingAnimation);
    m_carried = false;
    CObjMng* objects = CObjMng::GetInstance();
    if (objects == nullptr) {
        return;
    }
    WorldPos at = MapToWorldPosCur(GetPixelX(), GetPixelY());
    const CPlayer* player = GetActivePlayer();
    // The height comes from the player and not from the dog; without an active player the ball
    // starts at 0 + 3.
    at.y = (player != nullptr ? player->GetPosition().y : 0.0f) + kDropHeight;
    objects->SpawnBall(GetMapId(), at, WorldPos{});
}

uint16_t BallObject::BallBase(int32_t dogAnimationBase)
{
    // The results lie four apart, leaving room for directions 0 to 3 before the next group begins.
    // Any unlisted base shares the group at 21.
    switch (dogAnimationBase) {
    case 864:
        return 25;
    case 868:
        return 29;
    case 872:
        return 33;
    case 876:
        return 37;
    case 880:
        return 41;
    case 921:
        return 45;
    default:
        return 21;
    }
}

void BallObject::SetAnimation(uint16_t animation)
{
    // Setting the same animation again must not restart it, or repeated calls while carrying would
    // hold it on its first frames.
    if (animation == m_animation) {
        return;
    }
    // Kept even without a display, because the next one built starts from this value.
    m_animation = animation;
    if (auto* display = static_cast<DisplayObject*>(GetDisplay())) {
        display->GetAnimator().Restart(animation, AOBAnimator::kStartRate);
    }
}

// --- TopHillObject -----------------------------------------------------------

TopHillObject::TopHillObject(MapManager* manager, EventRecord* events)
    : MapObject(manager, MapPosition{kMap, 0.0f, 0.0f}), m_events(events)
{
}

MapObject::DisplayObject* TopHillObject::CreateDisplayObject() { return new DisplayObject(this); }

void TopHillObject::PlayTopHillAnimation()
{
    CTaskBG* background = CTaskBG::GetInstance();
    // The model count is checked before ModelAt, so the sky's index is never asked for while the
    // background has too few models.
    if (GetDisplay() == nullptr || background == nullptr || background->GetModelCount() <= size_t{kSkyModel}) {
        return;
    }
    if (CAppModel* sky = background->ModelAt(kSkyModel)) {
        sky->PlayMotionEx(0, false, kSkyBlendSeconds);
        // Set after the motion starts, so it runs at normal speed whatever speed was left before.
        sky->SetMotionSpeed(1.0f);
    }
}

bool TopHillObject::IsTopHillAnimationDone() const
{
    CTaskBG* background = CTaskBG::GetInstance();
    if (GetDisplay() == nullptr || background == nullptr || background->GetModelCount() <= size_t{kSkyModel}) {
        // Nothing to play counts as finished, so a caller waiting for the end does not wait
        // forever when the hill top is not shown.
        return true;
    }
    const CAppModel* sky = background->ModelAt(kSkyModel);
    return sky == nullptr || !sky->IsMotionPlaying(0);
}

bool TopHillObject::HasTopHillSprites() const
{
    // The cast relies on CreateDisplayObject making only this class's own display type.
    const auto* display = static_cast<const DisplayObject*>(GetDisplay());
    return display != nullptr && display->HasFirstList();
}

} // namespace FARMMAIN::MAP
