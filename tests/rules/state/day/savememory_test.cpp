/*
 * Drives the two static calls that save a farm record to the handheld's save memory and load it
 * back. With no keeper installed, both calls fail at the offsets used here: a save returns the
 * image code, and a load reports the length code while still handing back a blank record. With a
 * SaveMemoryKeeper installed, the same calls at a slot's start go to the keeper, whose result
 * becomes the status. The keeper pointer is shared state, so the test that sets it clears it again
 * before its local keeper goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldsram.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/savememory.h"

using FARMMAIN::FarmMainData;

namespace {

std::u16string NameOf(pel::WideName name) { return name.Get(); }

TEST(SaveMemoryRecord, ALoadStopsAtTheLengthWordAndLeavesTheBlankRecord)
{
    for (const uint32_t slot : {0u, 1u}) {
        // 77 is neither success nor an expected code, so the check below proves that the load
        // wrote the status itself.
        uint32_t status = 77;
        const FarmMainData loaded = FarmMainData::LoadFromSaveMemory(kHandheldSram, HandheldSramSlotOffset(slot), status);
        EXPECT_EQ(status, FARMMAIN::kSaveErrorLength) << slot;
        // Both names read "load failed" in Japanese, so a failed load can be told from a real
        // record by its text as well as by its status.
        EXPECT_EQ(NameOf(loaded.farm.farmName), u"ロード失敗");
        EXPECT_EQ(NameOf(loaded.player.name), u"ロード失敗");
        EXPECT_EQ(loaded.linkId, 1u);
        EXPECT_EQ(loaded.runOption, 0);
        EXPECT_EQ(loaded.fieldSwitch, 1);
    }
}

TEST(SaveMemoryRecord, ASaveThatCannotFitItsSlotFails)
{
    FarmMainData data;
    data.farm.Construct(u"Brook");
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, HandheldSramSlotOffset(0)),
              FARMMAIN::kSaveErrorImage);
    // Far outside the save memory it fails the same way.
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, 0xFFFFFFF0u), FARMMAIN::kSaveErrorImage);
}

// Every access to the save memory stays inside it, and a slot's image
// inside its slot: the image (length word, 74,536 bytes, sum) fits neither,
// so a save is refused with the image write's code before any write (the
// error flags a first access would clear are still there).
TEST(SaveMemoryRecord, NoAccessRunsPastItsSlotOrTheMemory)
{
    FarmMainData data;
    // The last two offsets probe the end of the range. From 0xFFFFFFF0, adding 74,536 in 32 bits
    // wraps round to 74,520, so a bounds check that simply added the length could take it for a
    // small offset.
    const uint32_t offsets[] = {HandheldSramSlotOffset(0), HandheldSramSlotOffset(1), 0, kHandheldSaveSize - 4,
                                0xFFFFFFF0u};
    for (const uint32_t offset : offsets) {
        SCOPED_TRACE(offset);
        // Raised again on each pass, because the pending flag has to show up twice: combined with
        // the image code in the save's result, and still standing afterwards.
        HandheldSramRaiseError(8);
        EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, offset), FARMMAIN::kSaveErrorImage | 8u);
        EXPECT_EQ(HandheldSramErrorFlags(), 8) << "nothing was written";
    }
    EXPECT_FALSE(HandheldSramSlotHolds(HandheldSramSlotOffset(0), FARMMAIN::kSaveImageSlotBytes));
    EXPECT_TRUE(HandheldSramSlotHolds(HandheldSramSlotOffset(1), kSramSlotSize));
    EXPECT_FALSE(HandheldSramSlotHolds(HandheldSramSlotOffset(0) + 1, kSramSlotSize)) << "into the next slot";
    EXPECT_FALSE(HandheldSramSlotHolds(HandheldSramSlotOffset(1), kSramSlotSize + 1)) << "off the memory";

    uint8_t word[4] = {};
    struct Access {
        uint32_t offset;
        uint32_t length;
        bool inside;
    };
    // The last whole word of the memory fits, and one byte further on it does not. 0xFFFFFFFF plus
    // 4 wraps to 3 and must still count as outside. The final case asks for far more than the four
    // bytes of word, so the refusal has to come before any copying.
    const Access accesses[] = {
        {0, 4, true}, {kHandheldSaveSize - 4, 4, true}, {kHandheldSaveSize - 3, 4, false},
        {kHandheldSaveSize, 1, false}, {0xFFFFFFFFu, 4, false}, {0, FARMMAIN::kSaveImageSize, false},
    };
    for (const Access& a : accesses) {
        SCOPED_TRACE(a.offset);
        EXPECT_EQ(HandheldSramRead(word, a.offset, a.length), a.inside);
        EXPECT_EQ(HandheldSramWrite(a.offset, word, a.length), a.inside);
    }

    // A load whose length word checked would still not read past its slot.
    uint32_t status = 0;
    // Two bytes before the end there is no room even for the four-byte length word. Status starts
    // at 0, so the error code must come from the load.
    FarmMainData::LoadFromSaveMemory(kHandheldSram, kHandheldSaveSize - 2, status);
    EXPECT_EQ(status, FARMMAIN::kSaveErrorLength);
}

// Keeps one record, as a test's save memory does.
class OneRecord : public FARMMAIN::SaveMemoryKeeper {
public:
    uint32_t Load(uint32_t offset, FarmMainData& out) override
    {
        // An empty keeper or another offset leaves out untouched, which is why a refused load
        // still shows the blank record's name.
        if (!held || offset != at) {
            return FARMMAIN::kSaveErrorLength;
        }
        out = record;
        return 0;
    }
    uint32_t Save(uint32_t offset, const FarmMainData& data) override
    {
        // A second save replaces the first along with its offset, so only the slot saved last can
        // be loaded.
        record = data;
        at = offset;
        held = true;
        return 0;
    }
    FarmMainData record;
    uint32_t at = 0;
    bool held = false;
};

TEST(SaveMemoryRecord, AKeeperTakesBothOperationsWhileSet)
{
    OneRecord keeper;
    // The keeper is a local passed by address, so it has to be unset before the test returns. The
    // checks in this test are EXPECT, which carry on after a failure, so the reset further down is
    // still reached.
    FARMMAIN::SetSaveMemoryKeeper(&keeper);
    FarmMainData data;
    data.farm.Construct(u"Brook");
    data.runOption = 1;
    const uint32_t offset = HandheldSramSlotOffset(1);
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, offset), 0u);
    uint32_t status = 77;
    FarmMainData loaded = FarmMainData::LoadFromSaveMemory(kHandheldSram, offset, status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(NameOf(loaded.farm.farmName), u"Brook");
    EXPECT_EQ(loaded.runOption, 1);
    loaded = FarmMainData::LoadFromSaveMemory(kHandheldSram, HandheldSramSlotOffset(0), status);
    EXPECT_EQ(status, FARMMAIN::kSaveErrorLength);
    EXPECT_EQ(NameOf(loaded.farm.farmName), u"ロード失敗");
    // Only the start of a slot reaches the keeper.
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, offset + 4), FARMMAIN::kSaveErrorImage);
    // Had the save at offset + 4 reached the keeper, at would have moved by four.
    EXPECT_EQ(keeper.at, offset);
    FarmMainData::LoadFromSaveMemory(kHandheldSram, offset + 4, status);
    EXPECT_EQ(status, FARMMAIN::kSaveErrorLength);
    FARMMAIN::SetSaveMemoryKeeper(nullptr);
    // The offset that loaded a moment ago fails once the keeper is gone, so the record was held by
    // the keeper and not by the save memory.
    FarmMainData::LoadFromSaveMemory(kHandheldSram, offset, status);
    EXPECT_EQ(status, FARMMAIN::kSaveErrorLength);
}

} // namespace
