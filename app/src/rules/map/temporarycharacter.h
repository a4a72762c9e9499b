#pragma once

#include "rules/map/characterobject.h"
#include "rules/scenes/farmmain.h"

namespace FARMMAIN::MAP {

// A figure an event places on a map. It keeps its place, facing,
// animation and talk id in a slot of the main scene, so that it stands
// where it was when the manager rebuilds its objects.
class TemporaryCharacterObject : public CharacterObject {
public:
    static constexpr uint8_t kKind = 2;

    // The slot is the main scene's; it must outlive the object.
    TemporaryCharacterObject(MapManager* manager, TemporaryCharacterSlot* slot);
    // Stores the whole-pixel location back into the slot.
    ~TemporaryCharacterObject() override;

    MapRect GetRectSmall() const override;
    DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return m_slot->talkId; }
    void SetTalkId(int32_t value) override { m_slot->talkId = static_cast<uint16_t>(value); }

private:
    TemporaryCharacterSlot* m_slot; // not owned
};

} // namespace FARMMAIN::MAP
