// The sickle, the axe, the tool result and what all the charged tools
// share: their rumble and their swing trails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/chara/ccommander.h"
#include "toolroad.h"

namespace {

using namespace toolroad;

// Adds to CanRoad a driver that presses, holds and lets go of the tool button while a charged
// state runs, and a way to empty the recorded calls between table rows. The hold time in frames
// picks the charge: the tests below use 1 for the uncharged swing, 45 for a partly charged one and
// 200 for a full charge.
class ToolRoad : public CanRoad {
protected:
    // The motions started while the state runs, a replay counting again.
    std::vector<int32_t> RunTracked(CPlayer::StateFunction state, int held)
    {
        std::vector<int32_t> started;
        int32_t last = -1;
        float lastFrame = 0.0f;
        const auto track = [&] {
            const int32_t m = player->GetMotionIndex();
            const float f = player->GetMotionFrame();
            // A start is either a new motion index or a frame counter that has gone backwards. The
            // second test catches a motion replayed under the same index: three rounds of motion
            // 53 give 53, 53, 53 and not a single 53.
            if (m != last || f < lastFrame) started.push_back(m);
            last = m;
            lastFrame = f;
        };
        // The bit is set by hand because the state is entered directly here; the tests then expect
        // the state to clear it when it ends.
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(state);
        // With a hold of 0 no button goes down at all, so the state sees neither a press nor a
        // release.
        Press(held > 0 ? 1u << CPlayer::kButtonTool : 0u, 0);
        for (int i = 0; i < held; ++i) {
            Frame();
            track();
        }
        Press(0, 0);
        // After the release the state runs until it hands over to another one. The cap of 600
        // frames keeps a stuck state from hanging the test, and the callers' check for IdleState
        // then reports it.
        for (int i = 0; i < 600 && player->GetStateFunction() == state; ++i) {
            Frame();
            track();
        }
        return started;
    }
    size_t Count(const std::vector<std::string>& names, const std::string& name)
    {
        return size_t(std::count(names.begin(), names.end(), name));
    }
    // The fakes append to their lists, so without this a row would also see the calls of the rows
    // before it. The chosen tool, the map, the notices and the counted uses are set by the tests
    // that need them.
    void Reset()
    {
        Clear();
        services.asked.clear();
        services.experience.clear();
        services.swings.clear();
        services.wholeMaps.clear();
        Spent().clear();
        rumbles.clear();
        fades.clear();
    }
};

TEST_F(ToolRoad, TheSicklesTopLevelSpinsThreeTimesAndCutsTheNineByNine)
{
    services.result = 2;
    services.tool = 7;
    Reset();
    const std::vector<int32_t> motions = RunTracked(&CPlayer::SickleState, 200);
    std::vector<int32_t> spins;
    for (int32_t m : motions) {
        // Motions outside 52 to 54, such as those of the charge before the swing, are dropped so
        // that the comparison covers the spin alone.
        if (m >= 52 && m <= 54) spins.push_back(m);
    }
    EXPECT_EQ(spins, (std::vector<int32_t>{52, 53, 53, 53, 54}));
    const std::vector<std::string> names = NewEffects();
    EXPECT_EQ(Count(names, "cha_027_kamarot"), 4u);
    EXPECT_EQ(Count(names, "cha_016_sideswing"), 0u) << "no side swing from level 4 up";
    // Four rings around one cell make a square of 2 * 4 + 1 = 9 cells a side, and 9 * 9 = 81.
    EXPECT_EQ(services.asked.size(), 81u) << "rings 0 to 4 around the own cell";
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x4000Au + 6u), 1);
    // The price is a single entry although 81 cells were asked: it is paid for the swing, not for
    // each cell.
    EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-20, 0}}));
    EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
}

TEST_F(ToolRoad, TheSicklesLowLevelsCutTheTargetTheRowAcrossOrTheOwnRowAndTheNext)
{
    services.result = 2;
    // Standing on cell (15, 11) facing +z: the target is cell (15, 12).
    const struct {
        int32_t tool;
        int held;
        std::vector<std::pair<float, float>> cells;
        int32_t stamina;
    } rows[] = {
        {0, 1, {{5.0f, 13.5f}}, -2}, // the target point itself
        {1, 200, {{-5.0f, 15.0f}, {5.0f, 15.0f}, {15.0f, 15.0f}}, -3},
        {2, 200, {{-5.0f, 5.0f}, {5.0f, 5.0f}, {15.0f, 5.0f}, {-5.0f, 15.0f}, {5.0f, 15.0f}, {15.0f, 15.0f}}, -5},
    };
    for (const auto& r : rows) {
        Reset();
        services.tool = r.tool;
        RunTracked(&CPlayer::SickleState, r.held);
        std::vector<std::pair<float, float>> cut;
        // The vectors are compared element by element, so the order counts too: the near row comes
        // before the far one, and x rises within a row.
        for (const auto& a : services.asked) cut.push_back({a.x, a.z});
        EXPECT_EQ(cut, r.cells) << r.tool;
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{r.stamina, 0}})) << r.tool;
    }
    // Off the farm's rectangle the swing cuts nothing and still costs.
    Reset();
    // The loop above ends with tool 2 and Reset leaves the tool alone, so the uncharged sickle has
    // to be chosen again.
    services.tool = 0;
    player->SetPosition({1000.0f, 0.0f, 5.0f, 1.0f});
    RunTracked(&CPlayer::SickleState, 1);
    EXPECT_TRUE(services.asked.empty());
    // The experience is recorded although no cell was asked. The uncharged swing gives 50 where
    // the full charge of the test above gives 100.
    EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{0, 50}}));
    EXPECT_EQ(Spent().size(), 1u);
}

TEST_F(ToolRoad, TheBestAxesChopTheWholeMapBehindTheFades)
{
    pel::CTaskFade fade;
    services.result = 1;
    const struct {
        int32_t tool;
        int32_t level;
        int32_t stamina;
    } rows[] = {{21, 5, -100}, {22, 5, -20}, {23, 6, -10}};
    for (const auto& r : rows) {
        Reset();
        services.tool = r.tool;
        services.usesToSuccessor = 0;
        RunTracked(&CPlayer::AxeState, 200);
        // The checks below index from the end of the list, so too short a list has to stop the
        // test here.
        ASSERT_GE(fades.size(), 3u) << r.tool;
        // The last two fades belong to the chop, whatever came before them: the one before last
        // hides the map and the last one shows it again.
        EXPECT_EQ(fades[fades.size() - 2].second, std::make_pair(0, 10)) << "out to white over 10 frames";
        EXPECT_EQ(fades.back().second, std::make_pair(4, 60)) << "back over 60 frames";
        // The farm is 43 by 25 cells, so one chop asks 1075 times. The swing, the price and the
        // experience below are still recorded once each.
        EXPECT_EQ(services.asked.size(), 43u * 25u) << "every farm cell";
        EXPECT_EQ(services.swings, (std::vector<std::pair<int32_t, float>>{{r.level, 0.0f}})) << r.tool;
        // The sound id grows with the level: level 5 plays 0x40024 and level 6 plays 0x40025.
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x4001Fu + uint32_t(r.level)), 1);
        // Of the three axes, tool 21 alone has 10 as the second number of its price; the other two
        // have 0 there.
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{r.stamina, r.tool == 21 ? 10 : 0}})) << r.tool;
        EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{16, 100}}));
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    }
    // An early release and a mine floor chop the target alone.
    for (const auto& [held, map] : std::vector<std::pair<int, int32_t>>{{45, 2}, {200, 61}}) {
        Reset();
        services.tool = 23;
        services.mapId = map;
        RunTracked(&CPlayer::AxeState, held);
        EXPECT_EQ(services.asked.size(), 1u) << map;
        // The map-wide chop leaves at least three fades, so one at most shows that the pair around
        // it did not run.
        EXPECT_LE(fades.size(), 1u) << "no fade: " << map;
    }
}

TEST_F(ToolRoad, TheFiftiethUseOfTheWearingAxeEquipsItsSuccessor)
{
    services.result = 4;
    services.tool = 21;
    // The list starts with 48 uses of tool 21, which makes the next swing the 49th and the one
    // after it the 50th. Reset is not called between the swings, because the count has to carry
    // over.
    services.countedUses.assign(48, 21);
    RunTracked(&CPlayer::AxeState, 1);
    EXPECT_TRUE(services.replaced.empty()) << "the 49th";
    EXPECT_TRUE(services.queued.empty());
    RunTracked(&CPlayer::AxeState, 1);
    EXPECT_EQ(services.countedUses.size(), 50u);
    // The replacement happens during the 50th use itself, together with one refresh of the panel
    // and one queued script.
    EXPECT_EQ(services.replaced, std::vector<int32_t>{22});
    EXPECT_EQ(services.panelRefreshes, 1);
    ASSERT_EQ(services.queued.size(), 1u);
    EXPECT_EQ(services.queued[0], (charatest::FakeCharaServices::Queued{1456, 0, 0}));
    // The successor wears no more.
    RunTracked(&CPlayer::AxeState, 1);
    // The third swing adds no entry, so the count stays at 50.
    EXPECT_EQ(services.countedUses.size(), 50u);
}

TEST_F(ToolRoad, AFoundToolAndASkillLevelEachShowTheirNotice)
{
    struct Row {
        bool found;
        bool skill;
        std::vector<int32_t> kinds;
        std::vector<int32_t> values;
        long skillSounds;
    };
    const Row rows[] = {
        {true, false, {5}, {5}, 0},
        {false, true, {6}, {8}, 1},
        {true, true, {5, 6}, {5, 8}, 2}, // once on each entry
    };
    for (const auto& r : rows) {
        Reset();
        services.notices.clear();
        services.tool = 8;
        player->SetActionCode(8);
        // The find and the skill level are left pending before the state starts; the state reads
        // both flags and has to clear them, as checked further down.
        if (r.found) player->HandleMineFind(4, kCell);
        player->SetSkillLevelPending(r.skill);
        // Taken before the state is entered, so that the first notice can be measured from the
        // start of the raise.
        const int start = services.frame;
        player->ChangePlayerState(&CPlayer::ToolResultState);
        for (int i = 0; i < 300 && player->GetStateFunction() == &CPlayer::ToolResultState; ++i) Frame();
        std::vector<int32_t> kinds;
        std::vector<int32_t> values;
        for (const auto& n : services.notices) {
            kinds.push_back(n.kind);
            values.push_back(n.value);
        }
        EXPECT_EQ(kinds, r.kinds) << r.found << r.skill;
        EXPECT_EQ(values, r.values) << "the tool held up";
        // Without a notice the next line would read past the end of an empty list.
        ASSERT_FALSE(services.notices.empty());
        EXPECT_EQ(services.notices[0].frame - start, 10) << "at motion frame 10";
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x4004Bu), r.skillSounds);
        // A raise with a notice leaves out the plain sound 0x40057, which the raise without one
        // plays once, as the last part of this test shows.
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40057u), 0);
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
        EXPECT_FALSE(player->IsToolFoundPending());
        EXPECT_FALSE(player->IsSkillLevelPending());
        EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
        EXPECT_TRUE(player->GetToolModels().empty());
    }
    // Nothing to tell: the item is only held up.
    Reset();
    // Reset does not empty this list, and the last row has left two notices in it.
    services.notices.clear();
    player->SetActionCode(50);
    player->ChangePlayerState(&CPlayer::ToolResultState);
    for (int i = 0; i < 300 && player->GetStateFunction() == &CPlayer::ToolResultState; ++i) Frame();
    EXPECT_TRUE(services.notices.empty());
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40057u), 1);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(ToolRoad, TheToolStaysHeldUpWhileItsNoticeIsOpen)
{
    Reset();
    services.notices.clear();
    // The fake now leaves a notice open until noticeOpen is cleared, so the wait can be made as
    // long as the test likes.
    services.noticesStayOpen = true;
    services.tool = 8;
    player->SetActionCode(8);
    player->HandleMineFind(4, kCell);
    player->ChangePlayerState(&CPlayer::ToolResultState);
    for (int i = 0; i < 300 && services.notices.empty(); ++i) Frame();
    ASSERT_EQ(services.notices.size(), 1u);
    // In the test above the whole state ends within 300 frames with its notices closing by
    // themselves. Here 120 frames pass with the notice open, and the state must not move on.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolResultState) << "held while the notice is open";
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitToolInUse));
    services.noticeOpen = false;
    for (int i = 0; i < 300 && player->GetStateFunction() == &CPlayer::ToolResultState; ++i) Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    // Still one notice: the wait did not ask for it again on each frame.
    EXPECT_EQ(services.notices.size(), 1u);
}

TEST_F(ToolRoad, TheRumbleComesOnlyAboveLevelZero)
{
    services.water = 100;
    const struct {
        CPlayer::StateFunction state;
        int32_t tool;
        int held;
        size_t rumbles;
    } rows[] = {
        {&CPlayer::HoeState, 15, 1, 0},       {&CPlayer::HoeState, 15, 45, 1},
        {&CPlayer::HammerState, 31, 1, 0},    {&CPlayer::HammerState, 31, 45, 1},
        {&CPlayer::AxeState, 23, 1, 0},       {&CPlayer::AxeState, 23, 45, 1},
        {&CPlayer::WateringState, 39, 1, 0},  {&CPlayer::WateringState, 39, 45, 1},
        {&CPlayer::SickleState, 7, 1, 0},     {&CPlayer::SickleState, 7, 45, 1},
    };
    for (const auto& r : rows) {
        Reset();
        services.tool = r.tool;
        RunTracked(r.state, r.held);
        EXPECT_EQ(rumbles.size(), r.rumbles) << r.tool << " " << r.held;
        for (const auto& [frame, left] : rumbles) EXPECT_EQ(left, 6000) << "strength 0";
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << r.tool;
    }
}

TEST_F(ToolRoad, TheSwingTrailsStartAheadOfTheHandAndBesideTheSickle)
{
    // Without the body's bones the player's position stands in for them;
    // the trails are turned the player's way, the sickle's also a half
    // turn about z.
    const struct {
        CPlayer::StateFunction state;
        int32_t tool;
        const char* effect;
        float reach;
        float y;
        float roll;
    } rows[] = {
        {&CPlayer::HoeState, 8, "cha_017_longiswing", 7.0f, -5.0f, 0.0f},
        {&CPlayer::AxeState, 16, "cha_017_longiswing", 4.0f, -5.0f, 0.0f},
        {&CPlayer::HammerState, 24, "cha_017_longiswing", 4.0f, -5.0f, 0.0f},
        {&CPlayer::SickleState, 0, "cha_016_sideswing", 3.0f, 4.5f, 180.0f},
    };
    for (const float degrees : {0.0f, 90.0f}) {
        // The player's yaw is in radians while the effect's rotation is compared in degrees, hence
        // the factor of 57.29578 degrees to the radian; 90 degrees give about 1.5708.
        const float yaw = degrees / 57.29578f;
        for (const auto& r : rows) {
            Reset();
            player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
            player->SetYaw(yaw);
            // The commander keeps a reference yaw of its own, which is set along with the player's
            // so that both agree on the way forward.
            if (CCommander* commander = player->GetCommander()) commander->referenceYaw = yaw;
            services.tool = r.tool;
            // Effects of earlier rows may still be alive. The search starts behind them, so that
            // an old trail of the same name is not taken for the new one.
            const size_t before = effects.GetLiveEffects().size();
            RunTracked(r.state, 1);
            const auto& live = effects.GetLiveEffects();
            const auto it = std::find_if(live.begin() + std::ptrdiff_t(before), live.end(), [&](const auto& e) {
                // An effect may have no resource, so the pointer is tested before its name is
                // read.
                return e->GetResource() != nullptr && e->GetResource()->GetName() == r.effect;
            });
            ASSERT_NE(it, live.end()) << r.tool;
            // The reach is laid out along the facing: sine for x and cosine for z. The hoe with
            // its reach of 7 puts the trail at (5, -5, 12) for yaw 0 and at (12, -5, 5) for 90
            // degrees.
            const Eigen::Vector3f at(5.0f + r.reach * std::sin(yaw), r.y, 5.0f + r.reach * std::cos(yaw));
            EXPECT_TRUE((*it)->basePosition.isApprox(at, 1e-4f))
                << r.tool << " " << degrees << ": " << (*it)->basePosition.transpose();
            EXPECT_LT(((*it)->rotation - Eigen::Vector3f(0.0f, degrees, r.roll)).norm(), 1e-3f)
                << r.tool << " " << degrees << ": " << (*it)->rotation.transpose();
            EXPECT_EQ(Count(NewEffects(), r.effect), 1u) << r.tool;
        }
    }
}

} // namespace
