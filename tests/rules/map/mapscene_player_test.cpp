/*
 * Drives the player entry points of the field scene and watches the request code, which tells
 * whether the running script has to wait for the player. Each check first puts the code on a value
 * that the entry points do not set, then calls one and compares. Further cases take away the
 * player, the character manager or the recipes, and follow what reaches the rucksack, the hands
 * and the remembered bed. The scene works on the record owned by the main scene, so both live in
 * the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "rules/map/boyobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
namespace MAP = FARMMAIN::MAP;

namespace {

// The scene keeps using the record that main owns. Members are destroyed in reverse order, so
// scene must stay declared after main. Run comes in the constructor because the tests need the
// player object it brings.
class PlayerEntryTest : public ::testing::Test {
protected:
    PlayerEntryTest() { scene->Run(); }
    FarmMainData& Data() { return *main->GetFarmMainData(); }
    // Starts from a code no entry point sets.
    void Reset() { scene->SetRequestCode(MAP::kRequestScript); }
    int32_t Code() const { return scene->GetRequestCode(); }

    std::unique_ptr<FarmMain> main = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    std::unique_ptr<MAP::MapScene> scene = std::make_unique<MAP::MapScene>(main->GetFarmMainData());
};

// A 3-D player that notes what it eats.
struct EatingPlayer : CPlayer {
    void StartEventEat(int32_t item) override { eaten = item; }
    // Stays at -1 until a dish is eaten, so a missing call cannot pass for an item id.
    int32_t eaten = -1;
};
// Active while it lives.
using ActiveTwin = charatest::ActivePlayer<EatingPlayer>;

TEST_F(PlayerEntryTest, ActionsThatWaitSetThePlayerCode)
{
    ASSERT_NE(scene->FindPlayer(), nullptr);
    // One piece of item 5 is in the hands before the first action. The actions then run in order
    // on the same scene, so later ones find whatever the earlier ones left there.
    Data().player.held.AssignFrom(FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(5),
                                                                         FARMMAIN::kGradeNone, 1));
    using Action = void (*)(MAP::MapScene&);
    // Lambdas without captures convert to plain function pointers, which lets calls with different
    // arguments share one table.
    const Action waiting[] = {
        [](MAP::MapScene& s) { s.PlayerThrowHeld(); },
        [](MAP::MapScene& s) { s.PlayerPutDownHeld(); },
        [](MAP::MapScene& s) { s.PlayerPickUpSlot({}, false); },
        [](MAP::MapScene& s) { s.PlayerHoldPlacedRecord(); },
        [](MAP::MapScene& s) { s.PlayerLiftSprite(3); },
        [](MAP::MapScene& s) { s.PlayerReceiveStaminaStep(); },
        [](MAP::MapScene& s) { s.PlayerReceiveBlessing(); },
        [](MAP::MapScene& s) { s.PlayerEatRandomDish(); },
    };
    for (const Action& act : waiting) {
        Reset();
        act(*scene);
        EXPECT_EQ(Code(), MAP::kRequestPlayerAction);
    }
    // These finish within the call, so the code must still be the one Reset wrote.
    const Action plain[] = {
        [](MAP::MapScene& s) { s.PlayerConsumeHeld(); },
        [](MAP::MapScene& s) { s.PlayerStandPlain(); },
        [](MAP::MapScene& s) { s.PlayerRefreshHeld(); },
        [](MAP::MapScene& s) { s.PlayerResetAction(); },
        [](MAP::MapScene& s) { s.PlayerForwardActionCode(4); },
        [](MAP::MapScene& s) { s.PlayerRemoveItem(5, 1); },
        [](MAP::MapScene& s) { s.PlayerSetEventHold(0x101); },
    };
    for (const Action& act : plain) {
        Reset();
        act(*scene);
        EXPECT_EQ(Code(), MAP::kRequestScript);
    }
}

TEST_F(PlayerEntryTest, ShippingWaitsOnlyWhenItStarted)
{
    Reset();
    EXPECT_FALSE(scene->PlayerShipHeld()) << "empty hands ship nothing";
    EXPECT_EQ(Code(), MAP::kRequestScript);
}

TEST_F(PlayerEntryTest, WithoutThePlayerNothingHappens)
{
    // The field goes, and its map manager with it.
    scene.reset();
    MAP::MapScene bare(nullptr);
    bare.SetRequestCode(MAP::kRequestScript);
    EXPECT_EQ(bare.FindPlayer(), nullptr);
    bare.PlayerThrowHeld();
    bare.PlayerEatRandomDish();
    EXPECT_FALSE(bare.PlayerPickUpSlot({}, false));
    EXPECT_EQ(bare.GetRequestCode(), MAP::kRequestScript);
    // The queries have fixed answers when there is no player: the held item counts as shown, and
    // the others give false, null or 0.
    EXPECT_TRUE(bare.PlayerIsHeldShown());
    EXPECT_FALSE(bare.PlayerIsRiding());
    EXPECT_EQ(bare.PlayerGetCatchRecord(), nullptr);
    EXPECT_EQ(bare.PlayerGetOfferKind(), 0);
}

TEST_F(PlayerEntryTest, EatingWithoutRecipesPicksOneOfTheTwoDishes)
{
    ActiveTwin twin;
    for (int r : {0, 1, 2, 3}) {
        SCOPED_TRACE(r);
        // The random source is pinned to r, which makes the choice predictable: 0 and 2 give dish
        // 91, 1 and 3 give dish 92.
        SetRuntimeRandSource([r] { return r; });
        Reset();
        scene->PlayerEatRandomDish();
        EXPECT_EQ(twin->eaten, r % 2 == 0 ? 91 : 92);
        EXPECT_EQ(Code(), MAP::kRequestPlayerAction);
    }
    // The source is global, so the pinned one is taken out again before other tests draw numbers.
    SetRuntimeRandSource({});
}

TEST_F(PlayerEntryTest, ItemsGoToThePlayerOnlyWithTheCharacters)
{
    Reset();
    EXPECT_FALSE(scene->GiveItemToPlayer(5));
    scene->HandItemToPlayer(5, false, false);
    EXPECT_EQ(Code(), MAP::kRequestScript) << "no character manager";
    EXPECT_EQ(Data().player.rucksack.CountItem(5), 0);

    ActiveTwin twin;
    // The player's own add runs over the live record: one piece, once.
    FARMMAIN::ScopedLiveGame live(&Data());
    MAP::LiveCharaServices services;
    SetCharaServices(&services);
    // The result is false although the piece does arrive; the request code and the rucksack count
    // show the success.
    EXPECT_FALSE(scene->GiveItemToPlayer(5));
    EXPECT_EQ(Code(), MAP::kRequestPlayerAction);
    EXPECT_EQ(Data().player.rucksack.CountItem(5), 1);
    // The services object is local to this test, so the global pointer to it has to go before the
    // test ends.
    SetCharaServices(nullptr);
    Reset();
    scene->GiveItemToPlayer(-1);
    scene->GiveItemToPlayer(FARMMAIN::kItemCount);
    EXPECT_EQ(Code(), MAP::kRequestPlayerAction) << "a bad id gives nothing but still waits";

    Reset();
    scene->HandItemToPlayer(7, false, false);
    EXPECT_EQ(Code(), MAP::kRequestPlayerAction);
    ASSERT_FALSE(Data().player.held.IsEmpty());
    EXPECT_EQ(Data().player.held.GetItemRecord().itemId, 7);
    // An id of -1 makes an empty slot instead of a slot with a broken item.
    EXPECT_FALSE(MAP::MapScene::OneItemSlot(-1, false).HoldsItem());
    // An id outside the range leaves item 7 in the hands; it neither replaces nor clears it.
    scene->HandItemToPlayer(FARMMAIN::kItemCount, false, false);
    EXPECT_EQ(Data().player.held.GetItemRecord().itemId, 7);
    scene->HandItemToPlayer(8, false, true);
    EXPECT_EQ(Data().player.held.GetItemRecord().itemId, 7) << "full hands keep what they hold";
}

TEST_F(PlayerEntryTest, BedRecord)
{
    // The bed is recorded from the player object's own map, here 12, together with the current
    // hour.
    scene->FindObject(0)->SetPosition(12, 16, 16);
    Data().calendar.hour = 22;
    scene->RecordBed();
    EXPECT_EQ(scene->GetBedMap(), 12);
    EXPECT_EQ(main->GetRememberedMap().flag, 1);
    EXPECT_EQ(main->GetRememberedMap().hour, 22);
    scene->ClearBed();
    // After clearing, the bed map reads 573 and not 0, so code that tests for a recorded bed must
    // not compare with zero.
    EXPECT_EQ(scene->GetBedMap(), 573);
    EXPECT_EQ(main->GetRememberedMap().flag, 0);
}

} // namespace
