#include <gtest/gtest.h>

#include <string>

#include "rules/runtime/handheldsram.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/savememory.h"

using FARMMAIN::FarmMainData;

namespace {

std::u16string NameOf(pel::WideName name) { return name.Get(); }

TEST(SaveMemoryRecord, ALoadStopsAtTheLengthWordAndLeavesTheBlankRecord)
{
    for (const uint32_t slot : {0u, 1u}) {
        uint32_t status = 77;
        const FarmMainData loaded = FarmMainData::LoadFromSaveMemory(kHandheldSram, HandheldSramSlotOffset(slot), status);
        EXPECT_EQ(status, FARMMAIN::kSaveErrorLength) << slot;
        EXPECT_EQ(NameOf(loaded.farm.farmName), u"ロード失敗");
        EXPECT_EQ(NameOf(loaded.player.name), u"ロード失敗");
        EXPECT_EQ(loaded.linkId, 1u);
        EXPECT_EQ(loaded.runOption, 0);
        EXPECT_EQ(loaded.fieldSwitch, 1);
    }
}

TEST(SaveMemoryRecord, ASaveThatCannotBeReadBackFails)
{
    FarmMainData data;
    data.farm.Construct(u"Brook");
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, HandheldSramSlotOffset(0)),
              FARMMAIN::kSaveErrorLength);
    // Far outside the save memory it fails the same way.
    EXPECT_EQ(FarmMainData::SaveToSaveMemory(data, kHandheldSram, 0xFFFFFFF0u), FARMMAIN::kSaveErrorLength);
}

// Keeps one record, as a test's save memory does.
class OneRecord : public FARMMAIN::SaveMemoryKeeper {
public:
    uint32_t Load(uint32_t offset, FarmMainData& out) override
    {
        if (!held || offset != at) {
            return FARMMAIN::kSaveErrorLength;
        }
        out = record;
        return 0;
    }
    uint32_t Save(uint32_t offset, const FarmMainData& data) override
    {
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
    FARMMAIN::SetSaveMemoryKeeper(nullptr);
    FarmMainData::LoadFromSaveMemory(kHandheldSram, offset, status);
    EXPECT_EQ(status, FARMMAIN::kSaveErrorLength);
}

} // namespace
