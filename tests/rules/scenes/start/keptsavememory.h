#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "rules/runtime/handheldsram.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/savememory.h"

namespace scenetest {

// A save memory that keeps what the diary writes: the slot bits and the
// last slot as words, the records by slot. Set while it lives.
class KeptSaveMemory : public FARMMAIN::SaveMemoryKeeper {
public:
    KeptSaveMemory()
    {
        SetHandheldSramKeeper(&words);
        FARMMAIN::SetSaveMemoryKeeper(this);
    }
    ~KeptSaveMemory() override
    {
        FARMMAIN::SetSaveMemoryKeeper(nullptr);
        SetHandheldSramKeeper(nullptr);
    }
    KeptSaveMemory(const KeptSaveMemory&) = delete;
    KeptSaveMemory& operator=(const KeptSaveMemory&) = delete;

    uint32_t Load(uint32_t offset, FARMMAIN::FarmMainData& out) override
    {
        ++loads;
        const auto it = records.find(offset);
        if (it == records.end()) {
            return FARMMAIN::kSaveErrorLength;
        }
        out = *it->second;
        return 0;
    }
    uint32_t Save(uint32_t offset, const FARMMAIN::FarmMainData& data) override
    {
        ++saves;
        records[offset] = std::make_unique<FARMMAIN::FarmMainData>(data);
        return 0;
    }

    // A save in `slot`, its bit set.
    void Keep(uint32_t slot, const FARMMAIN::FarmMainData& data)
    {
        records[HandheldSramSlotOffset(slot)] = std::make_unique<FARMMAIN::FarmMainData>(data);
        words.slotBits |= 1u << slot;
    }
    // Null when the slot keeps nothing.
    const FARMMAIN::FarmMainData* Kept(uint32_t slot) const
    {
        const auto it = records.find(HandheldSramSlotOffset(slot));
        return it != records.end() ? it->second.get() : nullptr;
    }
    void Forget(uint32_t slot) { records.erase(HandheldSramSlotOffset(slot)); }

    HandheldSramKeptWords words;
    std::map<uint32_t, std::unique_ptr<FARMMAIN::FarmMainData>> records;
    int loads = 0;
    int saves = 0;
};

} // namespace scenetest
