#include "rules/state/savememory.h"

#include <vector>

#include "rules/runtime/handheldsram.h"

namespace FARMMAIN {

namespace {

SaveMemoryKeeper* g_keeper = nullptr;

uint32_t Failed(uint32_t error) { return error | HandheldSramErrorFlags(); }

} // namespace

void SetSaveMemoryKeeper(SaveMemoryKeeper* keeper) { g_keeper = keeper; }

FarmMainData FarmMainData::LoadFromSaveMemory(uint32_t /*sram*/, uint32_t offset, uint32_t& status)
{
    FarmMainData d;
    d.farm.Construct(kLoadFailedName);
    d.player = PlayerRecord();
    d.player.name.Set(kLoadFailedName);
    d.linkId = 1;
    status = 0;
    if (g_keeper != nullptr) {
        status = HandheldSramSlotAt(offset) < kSramSlotCount ? g_keeper->Load(offset, d) : kSaveErrorLength;
        return d;
    }
    uint32_t length = 0;
    if (!HandheldSramRead(&length, offset, sizeof length) || HandheldSramErrorFlags() != 0 ||
        length != kSaveImageSize) {
        status = Failed(kSaveErrorLength);
        return d;
    }
    // An image that would run past its slot is not read into the record.
    if (!HandheldSramSlotHolds(offset, kSaveImageSlotBytes)) {
        status = Failed(kSaveErrorImage);
        return d;
    }
    // A length that checks still names an image nobody can read: no layout
    // of the record's bytes is built.
    status = Failed(kSaveErrorImage);
    return d;
}

uint32_t FarmMainData::SaveToSaveMemory(const FarmMainData& data, uint32_t /*sram*/, uint32_t offset)
{
    if (g_keeper != nullptr) {
        return HandheldSramSlotAt(offset) < kSramSlotCount ? g_keeper->Save(offset, data) : kSaveErrorImage;
    }
    // The image's writes would run into the next slot or off the memory,
    // over a save they do not own: refused with the image write's code
    // before the length word is written.
    if (!HandheldSramSlotHolds(offset, kSaveImageSlotBytes)) {
        return Failed(kSaveErrorImage);
    }
    const uint32_t length = kSaveImageSize;
    if (!HandheldSramWrite(offset, &length, sizeof length) || HandheldSramErrorFlags() != 0) {
        return Failed(kSaveErrorLength);
    }
    // No layout of the record's bytes is built: the image goes out blank.
    const std::vector<uint8_t> image(kSaveImageSize, 0);
    if (!HandheldSramWrite(offset + 4, image.data(), kSaveImageSize) || HandheldSramErrorFlags() != 0) {
        return Failed(kSaveErrorImage);
    }
    const uint32_t sum = 0;
    if (!HandheldSramWrite(offset + 4 + kSaveImageSize, &sum, sizeof sum) || HandheldSramErrorFlags() != 0) {
        return Failed(kSaveErrorSum);
    }
    // A save memory that keeps nothing must not pass for one that kept
    // the game: the length word is read back.
    uint32_t stored = 0;
    if (!HandheldSramRead(&stored, offset, sizeof stored) || HandheldSramErrorFlags() != 0 ||
        stored != kSaveImageSize) {
        return Failed(kSaveErrorLength);
    }
    return 0;
}

} // namespace FARMMAIN
