/*
 * Checks that rain, fireworks and stars play through the main game's common effects and end when
 * the map or area changes. The fixture puts the effect file into an in-memory archive and fills
 * the stage rows before it builds the game. The tests then find the effects by resource name in
 * the live list. An ended effect can still be in that list, so its finished field has to be read
 * as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/memoryarc.h"
#include "disc/arcbuilder.h"
#include "data/mapinfotable.h"
#include "effect/ceffectmng.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/scenegamestate.h"
#include "game/field/skyfixture.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "sys/task/ctaskmng.h"
#include "support/mapinforows.h"

namespace {

// Used both to build the effect file and to count the rain, so the two names cannot drift apart.
constexpr const char* kRainEffect = "environ_004_rain";

// A new game with the rules' scene view, its common effects holding the
// endless rain and the map information rows of the outdoor and indoor
// stages.
class MainGameEnvironment : public ::testing::Test {
protected:
    MainGameEnvironment() : rows(MapInfoTable::kMapIdCount)
    {
        for (size_t stage = 0; stage < rows.size(); ++stage) {
            // Stages 0 to 17 and 89 to 92 get flag 0 and count as outdoor; the rest get 1. Map 0
            // in the rain test is therefore outdoor and map 30 indoor.
            rows[stage].flag = stage <= 17 || (stage >= 89 && stage <= 92) ? 0 : 1;
        }
        UseMapInfoRows(rows);
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        // Stored under the game's own file name, so the game loads these effects as its common
        // ones. The archive and its manager must exist before the game is built.
        b.AddData(CMainGameTask::kCommonEffectFile, 0,
                  skytest::EffectFile({{kRainEffect},
                                       {CEnvironmentRain::kSplashEffect, 2},
                                       {"environ_009_fireworks1", 100, 50.0f},
                                       {"environ_009_fireworks2", 100, 50.0f},
                                       {"environ_009_fireworks3", 100, 50.0f},
                                       {CObjStarBase::kEffect, 200}}));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetSceneGameState(&view);
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
    }
    ~MainGameEnvironment() override
    {
        // The game goes first because it uses everything released below it. The archive goes
        // before its manager.
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        SetSceneGameState(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        // Empties the table while the rows member that filled it is still alive.
        MapInfoTable::Use({});
    }

    size_t RunningRain() const
    {
        size_t n = 0;
        for (const auto& e : game->GetCommonEffectMng()->GetLiveEffects()) {
            // The name alone is not enough: rain that has ended may still be listed with finished
            // set.
            n += e->GetResource()->GetName() == kRainEffect && e->finished == 0 ? 1 : 0;
        }
        return n;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }

    std::vector<MapInfoRow> rows;
    pel::CTaskMng tasks;
    CPlaydata playdata;
    CTaskBG bg;
    FARMMAIN::LiveSceneGameState view;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(MainGameEnvironment, RainOnAnOutdoorMapRunsInTheCommonEffectsAndAHouseClearsIt)
{
    ASSERT_NE(CEnvironmentMng::GetInstance(), nullptr);
    ASSERT_NE(game->GetCommonEffectMng(), nullptr);
    FARMMAIN::MAP::FarmMainMapManager_Implement& map = *game->GetMapScene()->GetMapManager();
    EXPECT_EQ(RunningRain(), 0u) << "the new game starts in the house";

    // The weather is set before the map change, so the outdoor map is entered with rain already
    // due.
    game->GetFarmMainData()->weatherToday = 1;
    map.ChangeMap({0, 400.0f, 300.0f, 0}, false);
    Frames(3);
    ASSERT_EQ(map.GetMapId(), 0);
    EXPECT_EQ(RunningRain(), 4u);

    map.ChangeMap({30, 100.0f, 100.0f, 0}, false);
    // No frame runs between the change and this check, so the map change itself must end the rain.
    EXPECT_EQ(RunningRain(), 0u);
    EXPECT_EQ(CEnvironmentMng::GetInstance()->GetEnvironment(), nullptr);
    Frames(1);
    // The environment manager goes with the game. The fixture's own reset later finds a null
    // pointer and does nothing.
    game.reset();
    EXPECT_EQ(CEnvironmentMng::GetInstance(), nullptr);
}

TEST_F(MainGameEnvironment, AnAreaLoadDeletesTheSkyShowsAndEndsTheirEffects)
{
    CObjFireWorksMng::Command(CObjFireWorksMng::kCreate);
    CObjStarMng::Create();
    // The shows step in the field phase's area checks or, without a
    // player, here; either way over the common effects.
    // The first of each is launched by the 35th.
    for (int i = 0; i < 35; ++i) {
        // The instance is fetched anew on each pass and may be null, so a show that has gone is
        // skipped.
        if (CObjFireWorksMng* f = CObjFireWorksMng::GetInstance()) f->Update(1.0f / 60.0f);
        if (CObjStarMng* s = CObjStarMng::GetInstance()) s->Update(1.0f / 60.0f);
    }
    size_t live = 0;
    for (const auto& e : game->GetCommonEffectMng()->GetLiveEffects()) {
        const std::string_view name = e->GetResource()->GetName();
        // The prefix covers the three fireworks effects with one test. After 35 steps one firework
        // and one star are expected, which makes the 2 checked below.
        live += name.starts_with("environ_009_") || name == CObjStarBase::kEffect ? 1 : 0;
    }
    ASSERT_EQ(live, 2u);
    game->LoadArea(false, false);
    EXPECT_EQ(CObjFireWorksMng::GetInstance(), nullptr);
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
    for (const auto& e : game->GetCommonEffectMng()->GetLiveEffects()) {
        const std::string_view name = e->GetResource()->GetName();
        if (name.starts_with("environ_009_") || name == CObjStarBase::kEffect) {
            // The effects must have ended but may still be listed, so this reads the finished
            // field and does not expect an empty list.
            EXPECT_NE(e->finished, 0) << name;
        }
    }
}

} // namespace
