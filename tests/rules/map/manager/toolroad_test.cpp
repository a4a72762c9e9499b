// The charged tools over the real map manager behind the live services:
// the hoe's till reaches the record's field, the best hammer's whole-map
// strike comes back to the player cell by cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/livegame.h"
#include "sys/input/cperipheral.h"
#include "tilefixture.h"
#include "zem/zemwriter.h"

using namespace managertest;
using FARMMAIN::ForageEntry;

namespace {

// The real player with motions of 30 frames, writing down the strikes the
// manager calls back.
class ToolPlayer : public CPlayer {
public:
    void GiveMotions(pel::zemw::Bytes& image) { LoadZemAnimations(image); }
    void DropMotions()
    {
        motionTracks.clear();
        m_animations.clear();
    }
    bool StrikeRockCell(int32_t map, const Eigen::Vector3f& point, int32_t level) override
    {
        // The real strike runs first, so the record changes as in play, and its answer is passed
        // on unchanged after the call is noted.
        const bool gave = CPlayer::StrikeRockCell(map, point, level);
        struck.push_back({map, level});
        return gave;
    }
    std::vector<std::pair<int32_t, int32_t>> struck;
};

class ToolRoadTest : public FieldTest {
protected:
    ToolRoadTest()
    {
        // These are process-wide settings: the services, the background task and the button
        // bindings. The destructor has to undo each of them, or a later test would use members of
        // a fixture that is gone.
        SetCharaServices(&live);
        CTaskBG::SetInstance(&task);
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        std::vector<pel::zemw::Chunk> anims;
        // Every motion number gets its own animation. Two equal keys at 0 and 30 give it length
        // without moving the root, so the player stays on its cell during a swing.
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            const pel::zemw::Chunk channel = pel::zemw::Channel(
                0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}, pel::zemw::Key{30, 1, {0, 0, 0}}});
            anims.push_back(pel::zemw::Animation("m" + std::to_string(i), 0, 30, 0, {"root"}, {channel}));
        }
        motions = pel::zemw::Image(anims);
    }
    ~ToolRoadTest() override
    {
        // The player drops its motions while it still exists; deleting the character manager comes
        // after that.
        if (player != nullptr) player->DropMotions();
        delete CCharaMng::GetInstance();
        pel::SetButtonBindingSource({});
        CTaskBG::SetInstance(nullptr);
        SetCharaServices(nullptr);
    }
    // The player on the loaded map at (x, z) facing +z, the tool equipped.
    void Spawn(int32_t tool, float x, float z)
    {
        FARMMAIN::Rucksack& r = data.player.rucksack;
        r.AddTool(tool, 1);
        // Mark 0 is the equipped tool and 1 an idle one, so just the requested tool ends up in
        // hand.
        for (int32_t i = 0; i < r.GetToolSlotCount(); ++i) r.SetToolMark(i, r.GetToolSlot(i).GetId() == tool ? 0 : 1);
        // After the load, which removes every character.
        if (CCharaMng::GetInstance() == nullptr) CCharaMng::Create();
        player = charatest::SpawnPlayer<ToolPlayer>();
        ASSERT_NE(player, nullptr);
        player->GiveMotions(motions);
        player->SetPosition({x, 0.0f, z, 1.0f});
        player->SetYaw(0.0f);
    }
    // The tool button held `held` frames, then the state run to its end.
    void Use(CPlayer::StateFunction state, int held)
    {
        // Starts the state afresh, holds the button for the charge and then releases it. The limit
        // of 600 frames makes a state that never ends fail the later checks instead of hanging the
        // test.
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(state);
        peripheral.GetPadState(0)->SetState(0, 1u << CPlayer::kButtonTool, 0, 0, 0);
        for (int i = 0; i < held; ++i) Frame();
        peripheral.GetPadState(0)->SetState(0, 0, 0, 0, 0);
        for (int i = 0; i < 600 && player->GetStateFunction() == state; ++i) Frame();
    }
    void Frame()
    {
        (player->*player->GetStateFunction())();
        player->Update(1.0f / 60.0f);
    }
    ForageEntry& Place(int32_t map, int32_t kind, int16_t x, int16_t y, uint16_t hits)
    {
        auto& list = data.forage.areaLists[static_cast<std::size_t>(map)];
        list.push_back(ForageEntry{kind, map, x, y, 0, hits, reinterpret_cast<CAppModel*>(&objects)});
        return list.back();
    }

    FARMMAIN::MAP::LiveCharaServices live;
    CTaskBG task;
    pel::CPeripheral peripheral;
    pel::zemw::Bytes motions;
    ToolPlayer* player = nullptr;
};

TEST_F(ToolRoadTest, TheHoeTillsTheRecordsFieldAfterTheSwing)
{
    Load(2);
    // The live services reach the game through this scope, so it has to stand before the player is
    // spawned or a tool is used.
    FARMMAIN::ScopedLiveGame game(&data);
    Draw(200);
    // Standing on cell (15, 11): the hoe's target is the cell ahead.
    Spawn(8, 5.0f, 5.0f);
    // At (5, 5) the player is on column 155 / 10 = 15 and row 115 / 10 = 11. Facing +z, the cell
    // ahead is (15, 12).
    const uint32_t before = Tile(15, 12).soil;
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::HoeState);
    // One frame alone must not till: the soil changes later in the swing. Use then enters the
    // state again and runs it to the end.
    Frame();
    EXPECT_EQ(Tile(15, 12).soil, before) << "not before the swing";
    Use(&CPlayer::HoeState, 1);
    EXPECT_NE(Tile(15, 12).soil, before);
    EXPECT_EQ(Tile(15, 11).soil, before) << "only the target";
    EXPECT_EQ(Tile(15, 13).soil, before);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
}

TEST_F(ToolRoadTest, TheBestHammersWholeMapStrikeComesBackCellByCell)
{
    Load(5);
    FARMMAIN::ScopedLiveGame game(&data);
    Place(5, 19, 10, 10, 5);
    Place(5, 20, 90, 10, 5);
    const auto left = [&] {
        int32_t sum = 0;
        // Adding 1 for each entry makes a removed rock lower the sum even if its strength had
        // reached 0. Two rocks of 5 start at 12.
        for (const ForageEntry& e : data.forage.areaLists[5]) sum += e.strength + 1;
        return sum;
    };
    const int32_t before = left();
    Spawn(31, 5.0f, 5.0f);
    // Holding for 300 frames charges the hammer fully, and both placed rocks are then struck on
    // map 5 at level 6.
    Use(&CPlayer::HammerState, 300);
    EXPECT_EQ(player->struck, (std::vector<std::pair<int32_t, int32_t>>{{5, 6}, {5, 6}})) << "each placed rock";
    EXPECT_LT(left(), before) << "the strikes reached the record";
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
}

TEST_F(ToolRoadTest, TheWearingAxeIsCountedAndReplacedInTheRecord)
{
    Load(5);
    FARMMAIN::ScopedLiveGame game(&data);
    Spawn(21, 5.0f, 5.0f);
    // Uses are counted only for a tool whose upgrade has been started, so this call leaves the
    // count below untouched.
    EXPECT_FALSE(live.CountToolUse(21)) << "not being worn";
    data.toolUpgrades.Start(21);
    // Starts at 1 because the call that returns true is a use as well: 49 calls answer false and
    // the 50th true. The limit of 100 in the loop stops it if the count never completes.
    int uses = 1;
    while (!live.CountToolUse(21) && uses < 100) ++uses;
    EXPECT_EQ(uses, 50);
    // The new tool takes over the slot together with its equipped mark, so the player is not left
    // empty-handed.
    live.ReplaceEquippedTool(22);
    EXPECT_EQ(live.GetEquippedToolId(), 22) << "the slot stays equipped";
}

} // namespace
