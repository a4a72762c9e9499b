// Marking goods as obtained in the play data's collection flags.
#include "game/scenes/shop/shopcollection.h"

#include <initializer_list>

#include "storage/playdata/cplaydata.h"

namespace {

constexpr int kCollectionFlags = 4;

void MarkAll(CPlaydata& pd, std::initializer_list<int> ids)
{
    for (int id : ids) {
        pd.SetFlag(kCollectionFlags, id, true);
    }
}

} // namespace

void MarkItemCollected(int32_t itemId)
{
    CPlaydata* pd = GetPlaydata();
    if (pd == nullptr) {
        return;
    }
    switch (itemId) {
    case 120: MarkAll(*pd, {120, 122}); break;
    case 121: MarkAll(*pd, {121, 123, 125}); break;
    case 133: MarkAll(*pd, {133, 136, 137, 147, 148, 157, 144, 145, 146}); break;
    case 134: MarkAll(*pd, {134, 150, 158, 159, 160}); break;
    case 135: MarkAll(*pd, {135, 155, 161, 162, 163, 164, 165, 166, 167, 168, 169}); break;
    // Out-of-range ids are refused by the flag array itself.
    default: pd->SetFlag(kCollectionFlags, itemId, true); break;
    }
}
