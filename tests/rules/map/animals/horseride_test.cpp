// The 3-D player's riding and fishing through the live character services
// over the real player and horse objects.
#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/cpets.h"
#include "game/chara/spawnplayer.h"
#include "game/field/fieldmap.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/boyobject.h"
#include "rules/map/horseobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/manager/managerfixture.h"
#include "rules/state/fishing.h"
#include "rules/state/livegame.h"

namespace {

using FARMMAIN::MAP::BoyObject;
using FARMMAIN::MAP::HorseObject;

// Puts the live services in place of any others for the length of a test. They are installed in
// the constructor body, when the member they point to is already built.
class HorseRideTest : public managertest::ManagerTest {
protected:
    HorseRideTest() { SetCharaServices(&live); }
    ~HorseRideTest() override
    {
        SetCharaServices(nullptr);
        // The base class would destroy the manager only after this body ends. Resetting it here
        // makes the map objects go while the character manager they share still exists.
        manager.reset();
        delete CCharaMng::GetInstance();
    }
    // The farm with a grown horse; the player and the horse have twins.
    void BuildFarm()
    {
        // The order matters: the horse must be in the farm data and the character manager must
        // exist before Build creates the map objects and their twins. Object and twin share the
        // number 58. A failed lookup or cast leaves a null pointer, which the tests assert on.
        data.farm.StoreHorse(animalstest::Horse(2, 500.0f, 300.0f, 200));
        CCharaMng::Create();
        Build(2);
        boy = dynamic_cast<BoyObject*>(manager->GetObject(0));
        horse = dynamic_cast<HorseObject*>(manager->GetObject(58));
        player = GetActivePlayer();
        CCharaMng* mng = CCharaMng::GetInstance();
        twin = dynamic_cast<CPetHorse*>(mng->FindByKey(58));
    }

    FARMMAIN::ScopedLiveGame liveGame{&data};
    FARMMAIN::MAP::LiveCharaServices live;
    BoyObject* boy = nullptr;
    HorseObject* horse = nullptr;
    CPlayer* player = nullptr;
    CPetHorse* twin = nullptr;
};

TEST_F(HorseRideTest, TheMapsPutBackLeavesThePlayerOnFoot)
{
    BuildFarm();
    ASSERT_NE(boy, nullptr);
    ASSERT_NE(horse, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(twin, nullptr);
    // One call has to change five places together: the player's state and move mask, the boy
    // object, the horse object, the horse's twin and the saved riding mark.
    player->MountHorse();
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kRidingMoveMask);
    EXPECT_TRUE(boy->IsRiding());
    EXPECT_TRUE(horse->IsRidden());
    EXPECT_TRUE(twin->IsRidden());
    EXPECT_EQ(data.player.ridingMark, 1);

    // Putting the horse back also ends the ride on both sides. The horse lands at 530, 142, not at
    // the 500, 300 it was stored with.
    manager->ReplaceHorse();
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kFootMoveMask);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(boy->IsRiding());
    EXPECT_FALSE(horse->IsRidden());
    EXPECT_FALSE(twin->IsRidden());
    FARMMAIN::MapLocation at;
    horse->GetLocation(at);
    EXPECT_EQ(animalstest::Tie(at), animalstest::Tie({2, 530.0f, 142.0f, 0}));
}

TEST_F(HorseRideTest, TheDismountPutsTheHorseObjectWhereThePlayerGotOff)
{
    BuildFarm();
    ASSERT_NE(twin, nullptr);
    player->MountHorse();
    boy->SetDirection(3);
    player->SetPosition({40.0f, 0.0f, 20.0f, 1.0f});
    // The argument differs from the player's own position in x, 50 against 40. The horse object is
    // expected at the 40, turned the way the boy faces.
    player->StartDismount({50.0f, 0.0f, 20.0f});
    const auto at = WorldToMapPos({40.0f, 0.0f, 20.0f});
    // Floor rounds down for negative values too, where the cast alone would round toward zero.
    EXPECT_EQ(horse->GetPixelX(), static_cast<int32_t>(std::floor(at.x)));
    EXPECT_EQ(horse->GetPixelY(), static_cast<int32_t>(std::floor(at.y)));
    EXPECT_EQ(horse->GetDirection(), 3);
    EXPECT_FALSE(twin->IsRidden());
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kFootMoveMask);
}

TEST_F(HorseRideTest, TheFishingAreasLeaveThePondOutAndTheCatchIsKept)
{
    BuildFarm();
    // The pond's cells on the farm are an area only with the extra row.
    ASSERT_EQ(FARMMAIN::FishingRules::FindArea({2, 440.0f, 80.0f, 0}, true), FARMMAIN::kAreaPond);
    // The same spot as in the assertion above, now asked through the service, gives 8 instead of
    // the pond. The second query, at pixel 320, 400 of map 0, gives 0.
    EXPECT_EQ(live.FindFishingArea(2, 440, 80), 8);
    EXPECT_EQ(live.FindFishingArea(0, 40 * 8, 50 * 8), 0);

    CharaServices::FishingCatch c;
    c.name = u"Trout";
    c.size = 33;
    c.item.item = 190;
    c.item.count = 1;
    c.staminaItem = 0;
    c.special = 1;
    c.kind = 60;
    c.newRecord = 1;
    c.displayItem = 12;
    live.SetPlayerCatchRecord(c);
    // The service is given no player, yet the record arrives in the boy object. Several fields
    // change names on the way: special becomes secondByte, kind becomes value, newRecord becomes
    // flag and displayItem becomes extra.
    const FARMMAIN::MAP::CatchRecord* kept = boy->GetCatchRecord();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name, u"Trout");
    EXPECT_EQ(kept->size, 33);
    EXPECT_EQ(kept->item.itemId, 190);
    EXPECT_EQ(kept->secondByte, 1);
    EXPECT_EQ(kept->value, 60);
    EXPECT_EQ(kept->flag, 1);
    EXPECT_EQ(kept->extra, 12);
}

} // namespace
