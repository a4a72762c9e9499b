// An event's temporary figure on the map, kept in a slot of the main scene.
#include "rules/map/temporarycharacter.h"

namespace FARMMAIN::MAP {

namespace {

MapLocation SlotLocation(const TemporaryCharacterSlot& slot) { return {slot.mapId, slot.x, slot.y, slot.direction}; }

// Binds no twin: one comes only with an animation that brings a dummy.
class TemporaryDisplay : public CharacterObject::DisplayObject {
public:
    explicit TemporaryDisplay(CharacterObject* owner) : DisplayObject(owner, 6, 32, false, 1, 0, 0) {}
};

} // namespace

TemporaryCharacterObject::TemporaryCharacterObject(MapManager* manager, TemporaryCharacterSlot* slot)
    : CharacterObject(manager, SlotLocation(*slot), kKind, slot->animationBase), m_slot(slot)
{
}

TemporaryCharacterObject::~TemporaryCharacterObject()
{
    MapLocation location;
    GetLocation(location);
    m_slot->mapId = location.mapId;
    m_slot->x = location.x;
    m_slot->y = location.y;
    m_slot->direction = location.direction;
    m_slot->animationBase = GetAnimationBase();
}

MapRect TemporaryCharacterObject::GetRectSmall() const { return RectAround(7, 10, 7, 4); }

CharacterObject::DisplayObject* TemporaryCharacterObject::CreateDisplayObject() { return new TemporaryDisplay(this); }

} // namespace FARMMAIN::MAP
