// The player's item states over the real farm map manager, its record and
// the live services.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/chara/spawnplayer.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/fieldtables.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "tilefixture.h"

namespace {

using namespace managertest;

// Writing the inherited m_frontPoint directly lets a test choose the spot that PickUpState looks
// at, without walking or turning the player there.
class FrontPlayer : public CPlayer {
public:
    void SetFront(const Eigen::Vector3f& point) { m_frontPoint = point; }
};

class PlayerItemsTest : public FieldTest {
protected:
    // The global services pointer refers to a member of this fixture, so the destructor has to
    // clear it before that member is gone.
    PlayerItemsTest() { SetCharaServices(&live); }
    ~PlayerItemsTest() override { SetCharaServices(nullptr); }

    // The map first: its load takes every character off.
    void LoadWithPlayer(int32_t map)
    {
        Load(map);
        // On a second call emplace destroys the earlier player before it builds the new one, so
        // the raw pointer has to be fetched again.
        holder.emplace();
        player = holder->get();
    }
    void Run(CPlayer::StateFunction state)
    {
        player->ChangePlayerState(state);
        // Stops as soon as the state hands over to another one. The limit of 20 frames ends the
        // loop for a state that stays, so the checks that follow fail instead of the test hanging.
        for (int i = 0; i < 20 && player->GetStateFunction() == state; ++i) {
            (player->*state)();
            player->Update(1.0f / 60.0f);
        }
    }

    // Members are destroyed in reverse order, so the player in holder goes before live and game,
    // which are declared ahead of it for that reason.
    FARMMAIN::ScopedLiveGame game{&data};
    FARMMAIN::MAP::LiveCharaServices live;
    std::optional<charatest::ActivePlayer<FrontPlayer>> holder;
    FrontPlayer* player = nullptr;
};

TEST_F(PlayerItemsTest, AStoneOfTheFarmGoesIntoTheRucksackAndLeavesTheTile)
{
    LoadWithPlayer(2);
    Tile(3, 4) = FieldTile::Make(FARMMAIN::kSoilUntilled, FARMMAIN::kKindStone, FARMMAIN::kStageObject);
    const WorldLocation at = At(3, 4);
    player->SetFront({at.x, 0.0f, at.z});
    Run(&CPlayer::PickUpState);
    const int32_t stone = FARMMAIN::FieldObject::GetItemId(FARMMAIN::kKindStone);
    EXPECT_EQ(data.player.rucksack.CountItem(stone), 1);
    EXPECT_EQ(Tile(3, 4).stage, FARMMAIN::kStageEmpty);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(PlayerItemsTest, AFullRucksackLeavesTheTileAndTheBallAsTheyWere)
{
    LoadWithPlayer(2);
    // Nine of item 7 go in until FindEmptySlot turns negative, so no slot is left open before the
    // ball case is set up.
    FARMMAIN::Rucksack& rucksack = data.player.rucksack;
    while (rucksack.FindEmptySlot() >= 0) rucksack.AddItem(7, 9, false);
    // A ball stack of another variant with room: no room for this ball.
    const FARMMAIN::RucksackSlot ball =
        FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(322), 255, 1);
    FARMMAIN::ItemRecord other = FARMMAIN::ItemRecord::FromItemId(322);
    // Picks a grade that differs from the ball's whatever that is: 1 becomes 2, and anything else
    // becomes 1.
    other.grade = ball.grade == 1 ? 2 : 1;
    // Slot 0 is freed only to be refilled with three of the other grade, so the rucksack is full
    // again and the near ball finds neither a slot nor a matching stack.
    rucksack.TakeSlot(0);
    rucksack.AddItemRecord(other, 3, false);
    const WorldLocation at = At(3, 4);
    player->SetFront({at.x, 0.0f, at.z});
    objects.ballNear = true;
    const uint8_t flag = data.player.GetFlagB();
    Run(&CPlayer::PickUpState);
    EXPECT_TRUE(objects.log.empty() || objects.log.back() != "ball") << "the ball stays";
    EXPECT_EQ(data.player.GetFlagB(), flag);
    EXPECT_EQ(rucksack.GetItemSlot(0).count, 3);

    // The same full rucksack is used again; with no ball near, the stone is what the state has to
    // refuse.
    objects.ballNear = false;
    Tile(3, 4) = FieldTile::Make(FARMMAIN::kSoilUntilled, FARMMAIN::kKindStone, FARMMAIN::kStageObject);
    Run(&CPlayer::PickUpState);
    EXPECT_EQ(Tile(3, 4).stage, FARMMAIN::kStageObject) << "the stone stays";
}

TEST_F(PlayerItemsTest, ShippingTellsTheManagerOncePerStack)
{
    LoadWithPlayer(2);
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[5].price = 30;
    rows[5].stackable = 1;
    const FARMMAIN::ItemTable table(std::move(rows));
    FARMMAIN::ItemTable::Use(&table);
    FARMMAIN::Rucksack& rucksack = data.player.rucksack;
    // Four pieces in one stack give a single notice, so the notices count stacks and not pieces.
    rucksack.AddItem(5, 4, true);
    Run(&CPlayer::ShipItemState);
    EXPECT_EQ(manager->GetShippingNotices(), 1);
    EXPECT_EQ(rucksack.CountItem(5), 0) << "the whole stack";
    EXPECT_EQ(rucksack.GetSelectedIndex(), -1);
    // The table is a local of this test, so it is unregistered before it goes out of scope.
    FARMMAIN::ItemTable::Use(nullptr);
}

} // namespace
