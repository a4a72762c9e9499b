// Event scripts and saved slots hand characters any location, walk, facing
// and animation: the character must never overflow, read past its tables
// or touch a twin the registry no longer holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/characterobject.h"
#include "rules/map/temporarycharacter.h"

namespace {

// Runs random operations on two characters, one built from a saved slot and one plain figure,
// while their registry twins may be deleted under them. The factory notes the address of each twin
// it makes, so that the end of the run can delete them all. Both characters use the manager below,
// which shows map 2, and are refreshed once before the operations start.
class Shown : public mapfakes::QuietMapManager {
public:
    Shown() { shownMap = 2; }
};

class Figure : public FARMMAIN::MAP::CharacterObject {
public:
    Figure(FARMMAIN::MAP::MapManager* m, const FARMMAIN::MapLocation& at) : CharacterObject(m, at, 2, 0) {}
    DisplayObject* CreateDisplayObject() override { return new DisplayObject(this, 6, 32, false, 1, 0, 0); }
};

using Reader = pel_fuzz::ByteReader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    std::vector<CCharaBase*> made;
    // Ownership passes to the caller with the returned pointer; made holds bare addresses.
    mng->SetFactory([&made](int32_t, int32_t) {
        auto chara = std::make_unique<CCharaBase>();
        made.push_back(chara.get());
        return chara;
    });
    Shown manager;
    Reader r{data, size};
    // Braces evaluate from left to right, so the slot's fields take the input in a fixed order.
    FARMMAIN::TemporaryCharacterSlot slot{r.I32(), r.F32(), r.F32(), r.I32(), static_cast<uint16_t>(r.I32()), 0};
    auto figure = std::make_unique<FARMMAIN::MAP::TemporaryCharacterObject>(&manager, &slot);
    Figure other(&manager, {2, r.F32(), r.F32(), r.I32()});
    other.RefreshDisplay();
    figure->RefreshDisplay();
    for (int steps = 0; r.More() && steps < 256; ++steps) {
        FARMMAIN::MAP::CharacterObject& c = (r.U8() & 1) != 0 ? static_cast<FARMMAIN::MAP::CharacterObject&>(*figure) : other;
        switch (r.U8() % 12) {
        // A first value divisible by 4 gives the shown map 2; any other makes the reader take a
        // further value as the map, so 8 gives map 2 and 5 reads on.
        case 0: c.SetLocation({r.I32() % 4 == 0 ? 2 : r.I32(), r.F32(), r.F32(), r.I32()}); break;
        case 1: c.StartEventMoveX(r.I32(), r.I32()); break;
        case 2: c.StartEventMoveY(r.I32(), r.I32()); break;
        case 3: c.UpdateEventControlled(nullptr); break;
        case 4: c.PlayAnimation(r.I32()); break;
        case 5: c.SetDirection(r.I32()); break;
        case 6: c.ShowBalloon(r.I32(), r.I32(), r.I32()); break;
        case 7: c.SetPosition(r.I32(), r.I32(), r.I32()); break;
        // The character is not told that its twin is gone, so later steps test how it copes.
        case 8: mng->DeleteChara(c.GetTwin()); break;
        case 9: c.Update(nullptr); c.Draw(nullptr); break;
        case 10: c.Remove(); break;
        default: (void)c.IsActionDone(); c.SetAnimationBase(static_cast<uint16_t>(r.I32())); break;
        }
    }
    figure.reset();
    other.ReleaseDisplay();
    // Case 8 may have deleted some of these twins already, so the loop relies on DeleteChara
    // accepting an address the registry no longer holds.
    for (CCharaBase* twin : made) {
        mng->DeleteChara(twin);
    }
    // The factory refers to the local vector made and must be cleared before this function
    // returns.
    mng->SetFactory({});
    return 0;
}
