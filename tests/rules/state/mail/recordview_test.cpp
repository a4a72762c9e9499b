// The record player through the game-state view over a live record.
#include <gtest/gtest.h>

#include <optional>

#include "mailfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/recordslot.h"

using namespace FARMMAIN;

namespace {

class RecordViewTest : public ::testing::Test {
protected:
    RecordSlot& Shelf() { return data.farm.house.records; }

    FakeMessages messages;
    FarmMainData data;
    LiveGameStateView view;
    std::optional<ScopedLiveGame> game{std::in_place, &data};
};

TEST_F(RecordViewTest, WithoutTheRecordPlayerNothingIsReadOrChanged)
{
    // Owned and new would read as 0x0101, so the 0 below shows that the slot is hidden and not
    // merely empty.
    Shelf().collection[3] = {1, 1};
    EXPECT_FALSE(view.HasRecordPlayer());
    EXPECT_EQ(view.GetRecordSlot(3), 0);
    view.SetRecord(3);
    view.ClearRecordNew(3);
    EXPECT_FALSE(Shelf().HasRecord());
    EXPECT_EQ(Shelf().collection[3].isNew, 1);
    EXPECT_EQ(view.GetAreaSong(), -1) << "no field";
}

TEST_F(RecordViewTest, SlotsGrantsAndTheSetRecordFollowTheRecordsRules)
{
    // This house flag is what makes HasRecordPlayer true.
    data.farm.house.flags[3] = 1;
    ASSERT_TRUE(view.HasRecordPlayer());
    // Record 15 gets its slot through the unlock and the grant, record 2 by a direct write as
    // owned but no longer new. Both must come out of the grant correctly.
    data.SetRecordUnlock(15, 1);
    Shelf().collection[2] = {0, 1};
    view.GrantObtainedRecords();
    // Owned in the high byte, new in the low one.
    const std::pair<int32_t, uint16_t> slots[] = {{15, 0x0101}, {2, 0x0100}, {0, 0}, {-1, 0}, {20, 0}};
    for (const auto& [record, slot] : slots) EXPECT_EQ(view.GetRecordSlot(record), slot) << record;
    view.ClearRecordNew(15);
    // Past the last record, so it must change nothing.
    view.ClearRecordNew(20);
    EXPECT_EQ(view.GetRecordSlot(15), 0x0100);
    EXPECT_FALSE(view.IsRecordSet());
    view.SetRecord(15);
    EXPECT_TRUE(view.IsRecordSet());
    EXPECT_EQ(Shelf().index, 15);
    EXPECT_EQ(view.GetRecordMusic(15), 40);
    // Record 4 is neither owned nor set; its music is answered from the table all the same (4 + 20
    // = 24).
    EXPECT_EQ(view.GetRecordMusic(4), 24);
    // The name id of record 15: 29001022 + 15.
    messages.Put(29001037, u"Song P");
    EXPECT_EQ(view.GetRecordTitle(15), u"Song P");
    view.ClearRecord();
    EXPECT_FALSE(view.IsRecordSet());
}

} // namespace
