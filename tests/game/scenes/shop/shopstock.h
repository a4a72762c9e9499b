#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "storage/arc/carcloader.h"

// What the shop tests put into the record and the texture list: items
// without a grade in the rucksack and on the shelf, blank named textures,
// and whether a scene's preview archives have all finished.
namespace shoptest {

constexpr uint8_t kNoGrade = 255;

// The rucksack slot the pieces went to.
inline int16_t Carry(FARMMAIN::FarmMainData& data, int32_t item, int32_t count, bool select = false)
{
    FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(item);
    record.grade = kNoGrade;
    return data.player.rucksack.AddItemRecord(record, count, select);
}

// A built shelf holding the (item, count) stacks from its first stack on.
inline void Shelve(FARMMAIN::FarmMainData& data, const std::vector<std::pair<int32_t, int32_t>>& stacks)
{
    data.farm.house.shelfLevel = 1;
    data.farm.house.shelf.Resize(1);
    for (size_t i = 0; i < stacks.size(); ++i) {
        FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(stacks[i].first);
        record.grade = kNoGrade;
        *data.farm.house.shelf.MutableStack(static_cast<int32_t>(i)) = FARMMAIN::ItemStack::Make(record, stacks[i].second);
    }
}

// A white 4 x 4 texture found by its name while `textures` holds it.
inline void AddTexture(std::vector<std::unique_ptr<pel::CTexture>>& textures, const std::string& name)
{
    const uint32_t white = 0xFFFFFFFFu;
    textures.emplace_back(pel::CreateTextureFromPixels(&white, 4, 4, 1, 1, 28, name.c_str()));
    pel::RegisterTextureName(textures.back().get(), name);
}

inline bool AllLoaded(const std::vector<pel::CArcLoader*>& loaders)
{
    for (const pel::CArcLoader* l : loaders) {
        if (l != nullptr && !l->IsFinished()) return false;
    }
    return true;
}

} // namespace shoptest
