#pragma once

// The reads several parts of the live game-state view share.
#include <cstdint>
#include <string>

#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::livestate {

// The record keeps "no variant" as grade 255.
inline int32_t VariantOf(uint8_t grade) { return grade == 255 ? -1 : grade; }

// Read from a copy: reading a name rebuilds its text from the widened copy.
inline std::u16string NameOf(const WideName& name)
{
    WideName copy = name;
    return copy.Get();
}

inline bool IsItemId(int32_t item) { return item >= 0 && item < kItemCount; }

inline Rucksack* LiveRucksack()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->player.rucksack : nullptr;
}

inline ItemRecord GradedRecord(int32_t item, int32_t variant)
{
    ItemRecord record = ItemRecord::FromItemId(item);
    record.grade = variant >= 0 && variant < 255 ? static_cast<uint8_t>(variant) : 255;
    return record;
}

} // namespace FARMMAIN::livestate
