// The player's hand-over and barn work over the record and the live
// services.
#include <gtest/gtest.h>

#include <optional>

#include "game/chara/spawnplayer.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "tilefixture.h"

namespace {

using namespace managertest;

class PlayerWorkTest : public FieldTest {
protected:
    PlayerWorkTest() { SetCharaServices(&live); }
    // Clears the global pointer while live still exists; the members are destroyed only after this
    // body has run.
    ~PlayerWorkTest() override { SetCharaServices(nullptr); }

    void LoadWithPlayer(int32_t map)
    {
        Load(map);
        holder.emplace();
        player = holder->get();
    }
    void Run(CPlayer::StateFunction state)
    {
        player->ChangePlayerState(state);
        // Allows up to 40 frames and leaves early once the state has changed itself.
        for (int i = 0; i < 40 && player->GetStateFunction() == state; ++i) {
            (player->*state)();
            player->Update(1.0f / 60.0f);
        }
    }

    FARMMAIN::ScopedLiveGame game{&data};
    FARMMAIN::MAP::LiveCharaServices live;
    std::optional<charatest::ActivePlayer<CPlayer>> holder;
    CPlayer* player = nullptr;
};

TEST_F(PlayerWorkTest, AStackTakenInHandsKeepsItsWholeCountOrNothing)
{
    // Item 150 stacks; its record's variant is what the map hands out.
    const FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(150);
    // The stack carries the grade of the record used to fill the rucksack; with another grade the
    // three would not join the pieces already there.
    const CharaServices::ItemStack three{150, 3, record.grade, 0, 0};
    struct Case {
        int32_t before;
        int32_t first;
        int32_t second;
    };
    // Each case adds three to what slot 0 holds, and a slot takes nine: 5 + 3 = 8 stays in one
    // slot, while 8 + 3 = 11 becomes 9 and 2.
    for (const Case& c : {Case{0, 3, 0}, Case{5, 8, 0}, Case{8, 9, 2}}) {
        SCOPED_TRACE(c.before);
        LoadWithPlayer(2);
        FARMMAIN::Rucksack& rucksack = data.player.rucksack;
        // The record outlives each pass and keeps its contents through the load, so the rucksack
        // is emptied by hand to make the slot counts start from zero.
        rucksack = FARMMAIN::Rucksack{};
        if (c.before > 0) rucksack.AddItemRecord(record, c.before, false);
        EXPECT_TRUE(player->TakeStackInHands(three));
        EXPECT_EQ(rucksack.GetItemSlot(0).count, c.first);
        EXPECT_EQ(rucksack.GetItemSlot(1).count, c.second);
        EXPECT_EQ(rucksack.CountItem(150), c.before + 3);
        // Slot 0 is the selected one even in the case where the rest spilled into slot 1.
        EXPECT_EQ(rucksack.GetSelectedIndex(), 0);
        EXPECT_TRUE(player->IsCarrying());
        EXPECT_EQ(data.player.held.GetItemRecord().itemId, 150);
    }
    // No room for all three: nothing changes.
    LoadWithPlayer(2);
    FARMMAIN::Rucksack& rucksack = data.player.rucksack;
    rucksack = FARMMAIN::Rucksack{};
    while (rucksack.FindEmptySlot() >= 0) rucksack.AddItem(7, 9, false);
    rucksack.TakeSlot(0);
    // Eight in slot 0 leave room for one more, and the other slots are full. One of the three
    // would fit, yet the call must refuse them all and leave the count at 8.
    rucksack.AddItemRecord(record, 8, false);
    // The cases above left item 150 in the hands, so they are emptied first; otherwise the last
    // check could not tell a refusal from an old load.
    data.player.held.Clear();
    EXPECT_FALSE(player->TakeStackInHands(three));
    EXPECT_EQ(rucksack.CountItem(150), 8);
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_TRUE(data.player.held.IsEmpty());
}

TEST_F(PlayerWorkTest, TheFodderStoreGivesAtMostNineIntoAnEmptySlot)
{
    LoadWithPlayer(2);
    // Twenty in store give nine to the rucksack and leave 20 - 9 = 11.
    data.farm.barn.AddFeedStock(20);
    Run(&CPlayer::TakeFodderState);
    EXPECT_EQ(data.player.rucksack.CountItem(375), 9);
    EXPECT_EQ(data.farm.barn.GetFeedStock(), 11u);
}

TEST_F(PlayerWorkTest, TheCropFeedsTheCoopInWholePortions)
{
    LoadWithPlayer(2);
    FARMMAIN::CoopState& coop = data.farm.coop;
    // Leaves room for 95. Three of the five crops go in and raise the stock by 90, which is 30 for
    // each; a fourth would need 120, so two crops stay in the rucksack and 5 of the room stays
    // unused.
    coop.AddFeedStock(coop.GetFeedCap() - 95);
    FARMMAIN::Rucksack& rucksack = data.player.rucksack;
    rucksack.AddItem(6, 5, true);
    Run(&CPlayer::FeedCropToStoreState);
    EXPECT_EQ(coop.GetFeedStock(), coop.GetFeedCap() - 5);
    EXPECT_EQ(rucksack.CountItem(6), 2);
}

} // namespace
