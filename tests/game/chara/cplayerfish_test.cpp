// Fishing: the rod's charge, the cast, the wait and the bite, the strike
// and the catch, the rare cast and the worn rod.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ctc/ctcwriter.h"
#include "game/chara/chit.h"
#include "toolroad.h"

namespace {

using namespace toolroad;

// The rules' fishing answers as a test scripts them: water from row 6 of
// the attribute grid on.
class FishServices : public CellServices {
public:
    bool GetGroundGridSize(int32_t& width, int32_t& height) const override
    {
        width = 40;
        height = 40;
        return true;
    }
    // The column is ignored and the answer is true for any row, even off the 40 by 40 grid.
    // Keeping to the grid is left to the caller, which the last test relies on.
    bool GetGroundCell(int32_t, int32_t row, GroundCell& out) const override
    {
        out = {};
        out.water = pond && row >= 6 ? 1 : 0;
        return true;
    }
    int32_t FindFishingArea(int32_t map, int32_t x, int32_t z) const override
    {
        // Recorded from a const method, which is why areaAsks is mutable.
        areaAsks.push_back({map, x, z});
        return fishArea;
    }
    BiteTiming RollBiteTiming(int32_t map, int32_t x, int32_t z, int32_t hour) override
    {
        // Keeps the arguments, so a test can tell how often and for which spot a wait was rolled.
        // The answer is the same on each call unless the test changes the fields.
        waits.push_back({map, x, z, hour});
        return {wait, window, fishArea};
    }
    FishingCatch RollCatch(int32_t area, int32_t level) override
    {
        rolls.push_back({area, level});
        return nextCatch;
    }
    void SetPlayerCatchRecord(const FishingCatch& record) override { kept.push_back(record); }
    // Answers for the free slot before the cast, while bagRoom decides whether the item fits
    // afterwards. With the two apart, a test can let the cast go ahead and still have the catch
    // refused.
    int32_t FindEmptyRucksackSlot() const override { return rucksackFull ? -1 : 3; }
    int32_t AddItemToRucksack(int32_t item, uint8_t) override
    {
        added.push_back(item);
        return bagRoom ? 3 : -1;
    }
    void ShowFieldMessage(int32_t message) override { messages.push_back(message); }
    bool IsFieldMessageClosed() const override { return messageClosed; }
    bool GetGameClock(int32_t& hour, int32_t& minute) const override
    {
        hour = 10;
        minute = 0;
        return true;
    }

    bool pond = true;
    int32_t fishArea = 3;
    // Both are counted in frames: 5 until the bite is drawn, then 4 in which it can be struck.
    int32_t wait = 5;
    int32_t window = 4;
    // Left at its default, this is a strike that brings up nothing.
    FishingCatch nextCatch;
    bool bagRoom = true;
    bool messageClosed = true;
    mutable std::vector<std::tuple<int32_t, int32_t, int32_t>> areaAsks;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> waits;
    std::vector<std::pair<int32_t, int32_t>> rolls;
    std::vector<FishingCatch> kept;
    std::vector<int32_t> added;
    std::vector<int32_t> messages;
};

class PlayerFishing : public HoeRoad {
protected:
    PlayerFishing()
        : fishEffectFile(pel::pebw::NamedEffects({"cha_011_fishingripple", "cha_028_waterdrop"})),
          fishEffects(fishEffectFile)
    {
        // The fishing services stand in for the cell services of the harness.
        fish.effects = &fishEffects;
        fish.mainGame = true;
        fish.farmArea = true;
        fish.mapId = 2;
        player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
    }
    // The body runs before the members are destroyed, so fish no longer points at fishEffects when
    // that goes.
    ~PlayerFishing() override { fish.effects = nullptr; }

    // Takes the rod out with the tool button held for `held` frames.
    void StartCast(int32_t rod, int held)
    {
        fish.tool = rod;
        fish.frame = services.frame;
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->ChangePlayerState(&CPlayer::FishingState);
        // The button counts as held, not as newly pressed. After the given number of frames it is
        // released, but no frame has yet run with the release when StartCast returns.
        Press(1u << CPlayer::kButtonTool, 0);
        for (int i = 0; i < held; ++i) Frame();
        Press(0, 0);
    }
    bool Fishing() const { return player->GetStateFunction() == &CPlayer::FishingState; }
    // Runs while fishing, at most `limit` frames or until `until` holds.
    template <class F>
    void RunWhile(F until, int limit = 600)
    {
        // The state is checked before the condition, so the condition is not asked once fishing
        // has ended. If it holds at the start, no frame runs. Reaching the limit is not reported,
        // so callers check the outcome themselves.
        for (int i = 0; i < limit && Fishing() && !until(); ++i) Frame();
    }
    void RunToEnd() { RunWhile([] { return false; }); }
    // A press that lasts one frame with nothing held, so it cannot charge anything.
    void Tap(uint32_t button)
    {
        Press(0, 1u << button);
        Frame();
        Press(0, 0);
    }
    // -1 means there is no line, so comparing with a phase also works before the cast and after
    // the end.
    int16_t LinePhase() const { return player->GetFishingLine() ? player->GetFishingLine()->phase : -1; }
    bool Played(uint32_t id) const { return std::count(sound.played.begin(), sound.played.end(), id) != 0; }
    std::vector<int32_t> Scripts() const
    {
        std::vector<int32_t> out;
        for (const auto& q : fish.queued) out.push_back(q.script);
        return out;
    }
    size_t Ripples() const
    {
        size_t n = 0;
        for (const auto& e : fishEffects.GetLiveEffects()) {
            // The resource is checked for null before its name is read, as a live effect may have
            // none.
            if (e->GetResource() != nullptr && e->GetResource()->GetName() == "cha_011_fishingripple") ++n;
        }
        return n;
    }
    // Casts with a quick tap into the water and waits for the bite.
    void CastAndWaitForBite()
    {
        StartCast(40, 1);
        // Phase 3 is the bite. The test has to put a low number into draws first, or the cast may
        // stay without one.
        RunWhile([&] { return LinePhase() == 3; });
    }
    static CharaServices::FishingCatch Fish(int32_t item)
    {
        CharaServices::FishingCatch c;
        c.item.item = item;
        c.item.count = 1;
        c.displayItem = 20;
        return c;
    }

    FishServices fish;
    // Must stay declared before fishEffects: members are built in the order of declaration, and
    // the effect manager is built from this data.
    std::vector<uint8_t> fishEffectFile;
    CEffectMng fishEffects;
};

TEST_F(PlayerFishing, TheRodsChargeTheirLevelsAndTheCastLandsThirtyAheadOnTheGround)
{
    // A floor at height 2 under the float's landing.
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part part;
    pel::ctc::AddQuad(part, {-50, 2, -50}, {-50, 2, 50}, {50, 2, 50}, {50, 2, -50}, 0);
    w.AddPart(part);
    const std::vector<uint8_t> image = w.Build();
    // The collision lists are shared by all CHit objects, so they are emptied before the floor is
    // added and again at the end, to keep it out of other tests.
    CHit::ClearAllLists();
    CHit floor;
    ASSERT_TRUE(floor.Init(image.data(), image.size(), 11, 0, 0));
    // Without water the line comes back by itself, so RunToEnd can finish each rod without a bite
    // or a button.
    fish.pond = false;
    const struct {
        int32_t rod;
        uint32_t castSound;
    } rows[] = {{40, 0x40030}, {45, 0x40035}, {47, 0x40036}};
    for (const auto& r : rows) {
        sound.played.clear();
        StartCast(r.rod, 400);
        RunWhile([&] { return player->GetFishingLine() != nullptr; });
        ASSERT_NE(player->GetFishingLine(), nullptr) << r.rod;
        EXPECT_TRUE(Played(r.castSound)) << r.rod;
        // Counts the whole range of cast sounds, so a second one from another level would fail
        // even though the expected sound was played.
        EXPECT_EQ(std::count_if(sound.played.begin(), sound.played.end(),
                                [](uint32_t id) { return id >= 0x40030 && id <= 0x40037; }),
                  1)
            << r.rod;
        // The line belongs to the player and is gone once fishing ends, so the reference may not
        // be used after RunToEnd. The landing is 30 ahead along +z, 5 + 30 = 35, and takes its
        // height 2 from the floor.
        const CPlayer::FishingLine& line = *player->GetFishingLine();
        EXPECT_NEAR(line.landing.x(), 5.0f, 1e-4f);
        EXPECT_NEAR(line.landing.y(), 2.0f, 1e-4f);
        EXPECT_NEAR(line.landing.z(), 35.0f, 1e-4f);
        EXPECT_EQ(line.start, Eigen::Vector3f(5.0f, 10.0f, 5.0f));
        RunToEnd();
    }
    CHit::ClearAllLists();
}

// Landing on dry ground still costs the 2 stamina and earns half the experience, but no script is
// queued.
TEST_F(PlayerFishing, OnLandTheLineComesBackAtOnceForFiftyExperience)
{
    fish.pond = false;
    StartCast(40, 1);
    RunToEnd();
    EXPECT_TRUE(fish.waits.empty()) << "no bite is waited for";
    EXPECT_TRUE(fish.areaAsks.empty()) << "no water, no question";
    EXPECT_EQ(fish.experience, (std::vector<std::pair<int32_t, int32_t>>{{40, 50}}));
    EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-2, 0}}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetFishingLine(), nullptr);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(PlayerFishing, AFullRucksackShowsItsMessageAndCastsNothing)
{
    fish.rucksackFull = true;
    fish.messageClosed = false;
    StartCast(40, 1);
    // Sixty frames with the message open must show it once and not once per frame, and the state
    // has to wait for it to close.
    RunWhile([] { return false; }, 60);
    EXPECT_TRUE(Fishing()) << "the message is still open";
    EXPECT_EQ(fish.messages, (std::vector<int32_t>{27000006}));
    fish.messageClosed = true;
    RunToEnd();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetFishingLine(), nullptr);
    EXPECT_FALSE(Played(0x40030));
    EXPECT_TRUE(Spent().empty());
}

TEST_F(PlayerFishing, ButtonEightCancelsOnlyBeforeTheCast)
{
    StartCast(45, 40);
    // StartCast has just released the button, but no frame ran in between, so to the player the
    // hold never stopped and the charge is still on.
    Press(1u << CPlayer::kButtonTool, 1u << CPlayer::kButtonStow);
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_EQ(player->GetFishingLine(), nullptr);

    Press(0, 0);
    StartCast(40, 1);
    RunWhile([&] { return player->GetFishingLine() != nullptr; });
    Tap(CPlayer::kButtonStow);
    EXPECT_TRUE(Fishing());
}

// The draw must be below the chance: 59 bites at 60 and 60 does not, and 79 and 80 do the same at
// 80. Rod 47 needs the long hold to reach level 6.
TEST_F(PlayerFishing, TheBiteChanceIsSixtyInAHundredAndEightyAtLevelSix)
{
    const struct {
        int32_t rod;
        int held;
        int32_t draw;
        bool bites;
    } rows[] = {{40, 1, 59, true}, {40, 1, 60, false}, {47, 400, 79, true}, {47, 400, 80, false}};
    for (const auto& r : rows) {
        fish.draws = {r.draw};
        StartCast(r.rod, r.held);
        RunWhile([&] { return fish.draws.empty(); });
        Frame();
        EXPECT_EQ(LinePhase() == 3, r.bites) << r.rod << " " << r.draw;
        ASSERT_EQ(fish.waits.size(), 1u);
        // The landing at (5, 35) divided by 0.625 is pixel (8, 56), already a multiple of 8 in
        // both directions. The 10 is the hour of the scripted clock.
        EXPECT_EQ(fish.waits[0], std::make_tuple(2, 8, 56, 10)) << "the target's 8-pixel cell and the hour";
        fish.waits.clear();
        // Left pressed for the whole run, unlike Tap, so it ends the fishing whether or not there
        // is a bite.
        Press(0, 1u << CPlayer::kButtonTool);
        RunToEnd();
        Press(0, 0);
    }
}

TEST_F(PlayerFishing, AnUnstruckBiteGoesBackToAFreshWait)
{
    fish.draws = {0};
    CastAndWaitForBite();
    ASSERT_EQ(LinePhase(), 3);
    EXPECT_EQ(Ripples(), 2u) << "the landing's and the bite's";
    // One frame more than the window of 4: the bite is then over and the line is back in phase 2.
    for (int i = 0; i < fish.window + 1; ++i) Frame();
    EXPECT_EQ(LinePhase(), 2);
    EXPECT_TRUE(Fishing());
    EXPECT_TRUE(fish.draws.empty());
    // The next bite comes after a whole wait of its own.
    fish.draws = {99};
    // Five frames pass without touching the draw and the sixth takes it. The wait is counted anew
    // but not rolled anew, as waits still holds one entry.
    for (int i = 0; i < fish.wait; ++i) Frame();
    EXPECT_FALSE(fish.draws.empty());
    Frame();
    EXPECT_TRUE(fish.draws.empty());
    EXPECT_EQ(fish.waits.size(), 1u);
    EXPECT_TRUE(fish.rolls.empty());
}

// Area 0 makes the cast itself take a draw. 16 gives (16 >> 4) & 255 = 1, which is rare; the line
// then ends without any button, and no wait is rolled.
TEST_F(PlayerFishing, ARareCastShowsNoRippleNoBiteAndEndsWithItsScript)
{
    fish.fishArea = 0;
    // (16 >> 4) & 255 is below 2.
    fish.draws = {16};
    StartCast(40, 1);
    RunWhile([&] { return player->GetFishingLine() != nullptr; });
    ASSERT_NE(player->GetFishingLine(), nullptr);
    EXPECT_EQ(player->GetFishingLine()->rare, 1);
    RunToEnd();
    EXPECT_EQ(Ripples(), 0u);
    EXPECT_TRUE(Played(0x40009));
    EXPECT_TRUE(fish.waits.empty());
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1135}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);

    // 32 gives 2: an ordinary cast on the same water.
    fish.draws = {32};
    StartCast(40, 1);
    RunWhile([&] { return player->GetFishingLine() != nullptr; });
    ASSERT_NE(player->GetFishingLine(), nullptr);
    EXPECT_EQ(player->GetFishingLine()->rare, 0);
    // The ordinary cast does not end by itself, so the button brings the line in.
    Press(0, 1u << CPlayer::kButtonTool);
    RunToEnd();
}

TEST_F(PlayerFishing, ScriptsTellAMissAndACatchButNotGivingUp)
{
    // Giving up before the bite.
    StartCast(40, 1);
    // Motion 106 is reached before any bite, so the tap counts as giving up.
    RunWhile([&] { return player->GetMotionIndex() == 106; });
    Tap(CPlayer::kButtonTool);
    RunToEnd();
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(fish.experience.back(), std::make_pair(40, 50));

    // A strike that brings up nothing.
    fish.draws = {0};
    CastAndWaitForBite();
    Tap(CPlayer::kButtonTool);
    RunToEnd();
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1438}));
    EXPECT_EQ(fish.rolls, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));

    // A fish.
    fish.queued.clear();
    fish.nextCatch = Fish(190);
    fish.draws = {0};
    CastAndWaitForBite();
    Tap(CPlayer::kButtonTool);
    RunToEnd();
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1437}));
    EXPECT_EQ(fish.added, (std::vector<int32_t>{190}));
    EXPECT_TRUE(fish.pops.empty());
    EXPECT_EQ(fish.experience.back(), std::make_pair(40, 100));
    ASSERT_FALSE(fish.kept.empty());
    EXPECT_EQ(fish.kept.back().item.item, 190);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitCarrying));
}

// rucksackFull stays false, so the cast is allowed; the catch is refused only when it is added,
// and then pops out instead of being lost.
TEST_F(PlayerFishing, ACatchThatDoesNotFitPopsOutByThePlayer)
{
    fish.bagRoom = false;
    fish.nextCatch = Fish(189);
    fish.draws = {0};
    CastAndWaitForBite();
    Tap(CPlayer::kButtonTool);
    RunToEnd();
    EXPECT_EQ(fish.pops, (std::vector<int32_t>{189}));
}

TEST_F(PlayerFishing, TheWornRodBecomesItsSuccessorAfterTheCatch)
{
    fish.usesToSuccessor = 1;
    fish.nextCatch = Fish(190);
    fish.draws = {0};
    // Written out because CastAndWaitForBite casts with rod 40, and the use must be counted for
    // rod 45.
    StartCast(45, 1);
    RunWhile([&] { return LinePhase() == 3; });
    Tap(CPlayer::kButtonTool);
    RunToEnd();
    EXPECT_EQ(fish.countedUses, (std::vector<int32_t>{45}));
    EXPECT_EQ(fish.replaced, (std::vector<int32_t>{46}));
    // The order matters: the script of the catch comes first, then the one for the new rod.
    EXPECT_EQ(Scripts(), (std::vector<int32_t>{1437, 1456}));
}

// A cell is 8 pixels or 5 units wide: x = 12 is column 2, z = 33 is row 6 and z = 29 row 5, while
// x = 205 is column 41 of 40. Where the question is not asked, the answer is 8.
TEST_F(PlayerFishing, TheAreaValueIsAskedOnlyOfWaterOnTheGrid)
{
    const struct {
        Eigen::Vector3f point;
        bool pond;
        int32_t area;
        size_t asks;
    } rows[] = {
        {{12.0f, 0.0f, 33.0f}, true, 3, 1},   // cell (2, 6)
        {{12.0f, 0.0f, 29.0f}, true, 8, 0},   // row 5 is dry
        {{12.0f, 0.0f, 33.0f}, false, 8, 0},  // no water flag
        {{205.0f, 0.0f, 33.0f}, true, 8, 0},  // column 41 is off the grid
        {{-30.0f, 0.0f, 33.0f}, true, 3, 1},  // a point left of the origin reads column 0
    };
    for (const auto& r : rows) {
        fish.areaAsks.clear();
        fish.pond = r.pond;
        EXPECT_EQ(player->GetAreaValueAt(7, r.point), r.area) << r.point.transpose();
        EXPECT_EQ(fish.areaAsks.size(), r.asks);
    }
    fish.pond = true;
    player->GetAreaValueAt(7, {12.0f, 0.0f, 33.0f});
    // (12, 33) is pixel (19.2, 52.8), and the question is put for the corner of its 8-pixel cell,
    // (16, 48).
    EXPECT_EQ(fish.areaAsks.back(), std::make_tuple(7, 16, 48));
}

} // namespace
