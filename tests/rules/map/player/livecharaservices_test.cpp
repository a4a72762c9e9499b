// What the characters reach above them, through the live services and
// the live record view over a real player object.
#include <gtest/gtest.h>

#include <vector>

#include "game/chara/charaservices.h"
#include "game/chara/cliftmodel.h"
#include "game/field/ctaskmaingame.h"
#include "playerfixture.h"
#include "rules/map/livecharaservices.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "zem/zemwriter.h"

namespace {

using namespace playertest;

class LiveServicesTest : public ::testing::Test {
protected:
    LiveServicesTest() { SetCharaServices(&live); }
    ~LiveServicesTest() override
    {
        SetCharaServices(nullptr);
        CTaskMainGame::SetInstance(nullptr);
    }

    static pel::zemw::Bytes RootImage()
    {
        pel::zemw::NodeDesc root;
        root.name = "root";
        pel::zemw::Chunk modl("MODL");
        for (pel::zemw::Chunk& c : pel::zemw::Nodes({root})) modl.Add(std::move(c));
        return pel::zemw::Image({modl});
    }

    FARMMAIN::MAP::LiveCharaServices live;
    PlayerField f;
    mapfakes::ScopedMapManager scoped{&f.manager};
    CTaskMainGame mainGame;
};

TEST_F(LiveServicesTest, TheLiftedItemShowsThePlayerObjectsCarryFlagInTheMainGame)
{
    const pel::zemw::Bytes image = RootImage();
    CLiftModel lifted(image, false);
    f.boy->StandPlain();
    ASSERT_EQ(f.boy->IsHeldShown(), 0);
    EXPECT_TRUE(lifted.GetUserFlag());

    CTaskMainGame::SetInstance(&mainGame);
    EXPECT_FALSE(lifted.GetUserFlag());
    f.boy->ForwardActionCode(12);
    ASSERT_EQ(f.boy->IsHeldShown(), 1);
    EXPECT_TRUE(lifted.GetUserFlag());
    f.boy->StandPlain();
    f.manager.objects.erase(0);
    EXPECT_TRUE(lifted.GetUserFlag());
}

TEST_F(LiveServicesTest, TheTalkObjectIsTheMapObjectAtTheIndex)
{
    CharaServices::TalkObject object;
    EXPECT_FALSE(live.FindTalkObject(1, object));
    EXPECT_FALSE(live.FindTalkObject(-1, object));
    EXPECT_FALSE(live.FindTalkObject(116, object));
    ASSERT_TRUE(live.FindTalkObject(0, object));
    EXPECT_EQ(object.talkId, f.boy->GetTalkId());
    EXPECT_FALSE(object.eventControlled);
    EXPECT_EQ(object.eventMoveDone, f.boy->IsEventMoveDone());
    f.boy->BeginEventControl();
    ASSERT_TRUE(live.FindTalkObject(0, object));
    EXPECT_TRUE(object.eventControlled);
    // Not the farm's own manager: no freeze to read.
    EXPECT_FALSE(live.IsMapFrozen());
    EXPECT_FALSE(live.HasMainGame());
}

class Variables : public FARMMAIN::ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override { return id == 108 ? 1 : 0; }
    void SetVar(uint32_t, int32_t) override {}
};

TEST_F(LiveServicesTest, TheRecordViewReadsTheLiveRecord)
{
    FARMMAIN::LiveGameStateView view;
    EXPECT_FALSE(view.HasRelationRecord(2));
    EXPECT_EQ(view.GetScriptVar(108), 0);
    Variables vars;
    FARMMAIN::ScopedScriptVarTable table(&vars);
    FARMMAIN::ScopedLiveGame game(&f.data);
    EXPECT_EQ(view.GetScriptVar(108), 1);
    EXPECT_EQ(view.GetScriptVar(109), 0);
    EXPECT_EQ(view.HasRelationRecord(2), f.data.villagers.GetRelationRecord(2) != nullptr);
    EXPECT_TRUE(view.HasRelationRecord(2));
    EXPECT_FALSE(view.HasRelationRecord(-1));
}

} // namespace
