/*
 * Keeps a list of item records together with one map position: AddItem appends without merging
 * equal items, the const iterators read them back in that order, and Clear empties the list but
 * leaves the position as last set.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "rules/state/itemtable.h"
#include "rules/state/noneids.h"

namespace FARMMAIN {

struct PlacedPosition {
    int32_t mapId = kMapNone;
    int32_t x = 0;
    int32_t y = 0;
};

// The basket: one entry per item put in, and where it lies.
struct PlacedRecord {
    std::vector<ItemRecord> items;
    PlacedPosition position;

    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    void AddItem(const ItemRecord& record) { items.push_back(record); }
    void Clear() { items.clear(); }
    PlacedPosition GetPosition() const { return position; }
    void SetPosition(const PlacedPosition& p) { position = p; }
};

} // namespace FARMMAIN
