// The field scene's dwarf query and object marker.
#include "rules/map/dwarfobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"

namespace FARMMAIN::MAP {

namespace {
// Turns an object index into a dwarf and answers two requests on it. Both methods share this
// lookup, which gives null for an index outside kFirstObject to kFirstObject + kCount - 1, without
// a map manager, or when the object there is of another class.
DwarfObject* FindDwarf(const MapScene& scene, int32_t object)
{
    if (object < DwarfObject::kFirstObject || object >= DwarfObject::kFirstObject + DwarfObject::kCount) {
        return nullptr;
    }
    FarmMainMapManager_Implement* manager = scene.GetMapManager();
    return manager != nullptr ? dynamic_cast<DwarfObject*>(manager->GetObject(object)) : nullptr;
}
} // namespace

bool MapScene::QueryDwarf(int32_t object) const
{
    const DwarfObject* dwarf = FindDwarf(*this, object);
    // A missing dwarf gives the same false as one that is not idle.
    return dwarf != nullptr && dwarf->IsIdleWithoutWork();
}

void MapScene::ShowObjectMarker(int32_t object, int32_t dx, int32_t dy)
{
    DwarfObject* dwarf = FindDwarf(*this, object);
    FarmMainMapManager_Implement* manager = GetMapManager();
    if (dwarf == nullptr || manager == nullptr || manager->IsFrozen()) {
        return;
    }
    // Offsets come from scripts: the sum wraps instead of overflowing.
    const auto add = [](int32_t a, int32_t b) {
        // INT32_MAX + 1 comes out as INT32_MIN here, where a plain signed sum would be undefined.
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    dwarf->ShowWorkEffect(dwarf->GetMapId(), add(dwarf->GetPixelX(), dx), add(dwarf->GetPixelY(), dy));
}

} // namespace FARMMAIN::MAP
