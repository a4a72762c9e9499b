// A day loaded while the horse is ridden starts on horseback.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/cobjstarmng.h"
#include "game/field/maingame/cmaingametask.h"
#include "render/manager/crendermanager.h"
#include "render/model/cbone.h"
#include "render/post/cshadowmap.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/horseobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/animalrecord.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "zem/zemwriter.h"

namespace {

namespace zemw = pel::zemw;

// A model with a "position" node under its "root", for as long as the
// program runs.
const zemw::Bytes& RiddenSeatImage()
{
    // The lambda runs on the first call alone. Later calls return the same bytes, so the player
    // and the horse load one shared image and the returned reference stays valid.
    static const zemw::Bytes image = [] {
        zemw::NodeDesc root;
        root.name = "root";
        zemw::NodeDesc seat;
        seat.name = "position";
        root.children.push_back(seat);
        zemw::Chunk modl("MODL");
        for (zemw::Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
        return zemw::Image({modl});
    }();
    return image;
}

class SeatedPlayer : public CPlayer {
public:
    // The nodes are loaded during construction, so a player from the factory already has the
    // "position" node that the test looks up.
    SeatedPlayer() { LoadZem(RiddenSeatImage()); }
};

class SeatedHorse : public CPetHorse {
public:
    SeatedHorse() { LoadZem(RiddenSeatImage()); }
};

class RiddenDayTest : public ::testing::Test {
protected:
    RiddenDayTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        // The fixture keeps no owning pointer. The destructor finds this manager again through
        // GetInstance and deletes it there.
        CCharaMng* chara = new CCharaMng();
        chara->SetFactory([](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            // The type is tested before the code, so a player of whatever code becomes a
            // SeatedPlayer. Code 57 is the horse's character code; the test later finds that horse
            // under key 58.
            if (type == CCharaMng::kTypePlayer) return std::make_unique<SeatedPlayer>();
            if (code == 57) return std::make_unique<SeatedHorse>();
            return CCharaMng::CreateChara(code, nullptr, 0, type, 0);
        });
        CreateRenderManager();
        SetCharaServices(&live);
    }
    ~RiddenDayTest() override
    {
        // The task goes first, while the managers and services it works with still exist. Left to
        // member destruction, it would be destroyed after this body had deleted them.
        game.reset();
        SetCharaServices(nullptr);
        CTaskBG::SetInstance(nullptr);
        delete CShadowMap::GetInstance();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeleteStarManager();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    FARMMAIN::MAP::LiveCharaServices live;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(RiddenDayTest, ADayLoadedOnHorsebackStartsOnTheHorse)
{
    CSaveModel& slot = *playdata.Slot(4);
    // Horse and player are stored 20 units apart in one coordinate, 320 against 300, so the seat
    // does not depend on both having the same place.
    slot.FarmMain().farm.StoreHorse(FARMMAIN::AnimalRecord::MakeHorse({2, 320.0f, 300.0f, 0}, 200, 0));
    slot.FarmMain().player.location = {2, 300.0f, 300.0f, 0};
    slot.FarmMain().player.ridingMark = 1;
    // The profile and the slot are filled before the task is made, so it starts from slot 4 and
    // not from a new game.
    playdata.Profile().newGame = 0;
    playdata.Profile().currentSlot = 4;
    game = std::make_unique<CMainGameTask>();
    // Three frames, 50 ms of game time, let the task finish its start before anything is checked.
    for (int i = 0; i < 3; ++i) game->Update(1.0f / 60.0f);

    CPlayer* player = GetActivePlayer();
    ASSERT_NE(player, nullptr);
    auto* horse = dynamic_cast<CPetHorse*>(CCharaMng::GetInstance()->FindByKey(58));
    ASSERT_NE(horse, nullptr);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kRidingMoveMask);
    EXPECT_TRUE(horse->IsRidden());
    pel::CBone* seat = nullptr;
    for (const auto& bone : horse->m_nodes) {
        if (bone->GetName() == "position") seat = bone.get();
    }
    ASSERT_NE(seat, nullptr);
    // Riding shows in the node tree too: the horse's seat hangs below the player's own "position"
    // node.
    EXPECT_EQ(seat->GetParent(), player->FindOwnNode("position"));
    // The map's rule object has a ridden state of its own, which must agree with the character's.
    auto* ridden = dynamic_cast<FARMMAIN::MAP::HorseObject*>(game->GetMapScene()->GetMapManager()->GetObject(58));
    ASSERT_NE(ridden, nullptr);
    EXPECT_TRUE(ridden->IsRidden());
}

} // namespace
