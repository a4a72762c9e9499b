/*
 * Exercises the farm map visit in its two halves. Icons are worked out when the scene is made,
 * from where the player, villagers, animals and things are in the record, so the data must be set
 * before Make, and a later change needs a new scene. The view is then moved by scripted keys,
 * counted from kLoop when the fade in is over. The fixture puts a small made-up sprite file in the
 * resource table and moves the player and some villagers out of the way, so a test sees just the
 * icons it sets up.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/maps/farmmap.h"
#include "rules/scenes/scenedriver.h"
#include "rules/state/farmmaindata.h"

using FARMMAIN::FarmMap;
using scenetest::SceneDriver;

namespace {

// A sprite file of `animations` one-step animations over one empty frame.
std::vector<uint8_t> IconFile(uint16_t animations)
{
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> anims;
    for (uint16_t i = 0; i < animations; ++i) {
        // Two values are added for each animation, while the table below is told the number of
        // animations. With none, the table is empty, which is the case of a file without icons.
        anims.push_back(1);
        anims.push_back(0);
    }
    b.Table(anims, animations);
    b.Table(std::vector<uint16_t>(8, 0), 1);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Table({0, 1}, 1);
    return b.Bytes();
}

// Points a table entry at a fixture while it lives.
class TableEntry {
public:
    // The table gets a pointer to the caller's bytes, so the vector must outlive this object and
    // must not change size meanwhile.
    TableEntry(uint32_t index, const std::vector<uint8_t>& bytes) : m_index(index)
    {
        // The former entry comes back from the call and is kept for the destructor. Objects for
        // the same index can therefore be nested, as long as the last one made goes first.
        m_old = SetHandheldTableEntry(HandheldTable::kResources, index,
                                      {bytes.data(), static_cast<uint32_t>(bytes.size())});
    }
    ~TableEntry() { SetHandheldTableEntry(HandheldTable::kResources, m_index, m_old); }
    // A copy would put the former entry back a second time, perhaps over a newer one.
    TableEntry(const TableEntry&) = delete;
    TableEntry& operator=(const TableEntry&) = delete;

private:
    uint32_t m_index;
    HandheldAssetBlock m_old;
};

// Builds nothing and serves as an address that the run's result is compared with.
class FarmMapNext : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// The fade in takes frames 1 to 31; the scroll loop reads keys from 32.
constexpr int kLoop = 32;

// The order of the members is needed: the icon bytes come before the entry that points at them, so
// the table is restored before they are freed.
class FarmMapTest : public ::testing::Test {
protected:
    FarmMapTest() : data(FARMMAIN::FarmMainData::NewGame(u"Brookside", u"Ada", {0, 0}, u"Rex"))
    {
        // Nothing else in the way of the icons under test.
        data.player.SetLocation({573, 0.0f, 0.0f, 0});
        for (int id = 46; id <= 52; ++id) {
            data.villagers.GetVillager(id)->location.mapId = 573;
        }
        data.farm.ClearDayFlag();
    }
    std::unique_ptr<FarmMap> Make()
    {
        auto next = std::make_unique<FarmMapNext>();
        // Must come before the move, which leaves next empty.
        marker = next.get();
        return std::make_unique<FarmMap>(&data, std::move(next));
    }
    static std::vector<FARMMAIN::MapIconSprite> OfKind(const FarmMap& scene, int32_t kind)
    {
        std::vector<FARMMAIN::MapIconSprite> found;
        // The cast is there because GetBody is called on a scene that is not const; nothing is
        // changed through it. The icons are returned as copies, in the order in which they were
        // placed.
        for (const FARMMAIN::MapIconSprite& icon : const_cast<FarmMap&>(scene).GetBody().GetIcons()) {
            if (icon.kind == kind) {
                found.push_back(icon);
            }
        }
        return found;
    }

    std::vector<uint8_t> icons = IconFile(20);
    TableEntry iconEntry{44, icons};
    FARMMAIN::FarmMainData data;
    SceneGenerator* marker = nullptr;
};

} // namespace

TEST_F(FarmMapTest, ArrowsShowWhereTheViewCanStillGoAndBEndsTheVisit)
{
    SceneDriver driver;
    auto scene = Make();
    std::map<int, uint32_t> arrows;
    driver.OnFrame([&](int f) { arrows[f] = scene->GetBody().GetShownArrows(); });
    // Held for 120 frames at double speed, enough to reach the far corner on both axes well before
    // the arrows are read at kLoop + 125.
    driver.Keys(kLoop + 1, kKeyRight | kKeyDown | kKeyR, 120);
    driver.Keys(kLoop + 130, kKeyB);
    const scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), marker);
    using I = FarmMap::Implement;
    // The view starts in the top left corner, so only down and right are open; in the far corner
    // it is the other way round.
    EXPECT_EQ(arrows[kLoop], I::kArrowDown | I::kArrowRight);
    EXPECT_EQ(arrows[kLoop + 125], I::kArrowUp | I::kArrowLeft);
    EXPECT_EQ(scene->GetBody().GetScrollX(), I::kMaxScrollX);
    EXPECT_EQ(scene->GetBody().GetScrollY(), I::kMaxScrollY);
    // The fade out ran its 30 frames after B.
    EXPECT_GE(run.frames, kLoop + 130 + 30);
}

TEST_F(FarmMapTest, StepsByKeys)
{
    struct Case {
        uint16_t keys;
        int32_t dx, dy;
    };
    // A straight step is 1024 a frame, and a diagonal one takes 1024 / sqrt(2), about 724, on each
    // axis. R doubles it to 1448, L halves it to 362, and both together cancel. Opposite keys
    // cancel as well, so Down, Up and Right make a full straight step of 1024. Left and Down give
    // no movement in x because the view is already at the left edge, yet y still gets just the
    // diagonal share.
    const Case cases[] = {
        {kKeyRight | kKeyLeft, 0, 0},
        {kKeyRight | kKeyUp, 724, -724},
        {kKeyRight | kKeyUp | kKeyR, 1448, -1448},
        {kKeyRight | kKeyUp | kKeyL, 362, -362},
        {kKeyRight | kKeyUp | kKeyL | kKeyR, 724, -724},
        {kKeyLeft | kKeyDown, 0, 724},
        {kKeyDown, 0, 1024},
        {kKeyDown | kKeyUp | kKeyRight, 1024, 0},
    };
    for (const Case& c : cases) {
        SceneDriver driver;
        auto scene = Make();
        std::map<int, std::pair<int32_t, int32_t>> at;
        driver.OnFrame([&](int f) { at[f] = {scene->GetBody().GetScrollX(), scene->GetBody().GetScrollY()}; });
        // Ten steps down first, to 10 * 1024 = 10240, leave room for the largest step up, 1448.
        // Without them the upward cases would be clamped at the top.
        driver.Keys(kLoop, kKeyDown, 10);
        driver.Keys(kLoop + 10, c.keys);
        driver.Keys(kLoop + 12, kKeyB);
        ASSERT_FALSE(driver.Run(*scene).stopped);
        EXPECT_EQ(at[kLoop + 9].second, 10 * 1024);
        // The step is the difference between the frame with the keys and the one before it, so the
        // way down beforehand does not count.
        EXPECT_EQ(at[kLoop + 10].first - at[kLoop + 9].first, c.dx) << c.keys;
        EXPECT_EQ(at[kLoop + 10].second - at[kLoop + 9].second, c.dy) << c.keys;
    }
}

TEST_F(FarmMapTest, FarmIconsAreHalvedAndClamped)
{
    data.player.SetFlagA();
    // Halved, 1100 gives 550, which is clamped to 512, and -40 gives -20, which is clamped to 0.
    data.basket.SetPosition({2, 1100, -40});
    // Fractions are cut off and not rounded: 301.9 ends as 150, and 99.5 as 49.
    data.player.SetLocation({2, 301.9f, 99.5f, 0});
    auto scene = Make();
    const auto baskets = OfKind(*scene, 3);
    ASSERT_EQ(baskets.size(), 1u);
    EXPECT_EQ(baskets[0].x, 512);
    EXPECT_EQ(baskets[0].y, 0);
    const auto players = OfKind(*scene, 0);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].x, 150);
    EXPECT_EQ(players[0].y, 49);
}

TEST_F(FarmMapTest, APendingHenHasNoIconButHerPlaceHas)
{
    const int slot = data.farm.coop.AddHen(FARMMAIN::AnimalRecord::MakeHen({2, 40.0f, 40.0f, 0}, 10, 0, 0));
    // The slot is used as an index below, so a failed add has to stop the test here.
    ASSERT_GE(slot, 0);
    data.farm.coop.SetAway(static_cast<uint32_t>(slot));
    ASSERT_EQ(data.farm.coop.GetAwaySlot(), slot);
    // The place has the hen's own slot number and another position than the hen, so its icon at
    // half of 80 and 60 cannot be mistaken for hers.
    data.farm.coop.eggs[static_cast<std::size_t>(slot)] = {2, 80.0f, 60.0f, 0};
    auto scene = Make();
    EXPECT_TRUE(OfKind(*scene, 5).empty());
    EXPECT_TRUE(OfKind(*scene, 6).empty());
    const auto places = OfKind(*scene, 9);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].x, 40);
    EXPECT_EQ(places[0].y, 30);

    data.farm.coop.ClearAway();
    // The icons of the first scene do not follow the record, so a second one is made to see the
    // hen come back.
    auto seen = Make();
    EXPECT_EQ(OfKind(*seen, 5).size(), 1u);
}

TEST_F(FarmMapTest, BuildingGroupsListTheirOccupantsInRows)
{
    // Inside a building the icon does not follow the position in the room: the player goes to a
    // row of the building's group, here at 120, 16.
    data.player.SetLocation({30, 10.0f, 10.0f, 0});
    ASSERT_EQ(data.farm.barn.AddCow(FARMMAIN::AnimalRecord::MakeCow({38, 5.0f, 5.0f, 0}, 3, 0, 2)), 0);
    auto scene = Make();
    EXPECT_EQ(scene->GetBody().GetGroup(0).lists[0].front(), 0);
    const auto players = OfKind(*scene, 0);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].x, 120);
    EXPECT_EQ(players[0].y, 16);
    auto cows = OfKind(*scene, 7);
    ASSERT_EQ(cows.size(), 1u);
    EXPECT_EQ(scene->GetBody().GetGroup(2).lists[1], std::vector<int32_t>{7});
    // The list above the cow's is empty and takes up no space, so she stands in the first row.
    EXPECT_EQ(cows[0].x, 248);
    EXPECT_EQ(cows[0].y, 16);

    // A dwarf in the barn fills list 1: the cow's row moves down.
    data.villagers.GetVillager(46)->location = {38, 1.0f, 1.0f, 0};
    data.villagers.GetVillager(47)->location = {38, 1.0f, 1.0f, 0};
    // A new scene is needed to pick up the villagers who were moved after the first was made.
    auto crowded = Make();
    EXPECT_EQ(crowded->GetBody().GetGroup(2).lists[0], (std::vector<int32_t>{14, 11}));
    cows = OfKind(*crowded, 7);
    ASSERT_EQ(cows.size(), 1u);
    // The list above now has entries and takes a row of 12 pixels, which moves the cow from 16 to
    // 28.
    EXPECT_EQ(cows[0].y, 28);
    const auto dwarf = OfKind(*crowded, 11);
    ASSERT_EQ(dwarf.size(), 1u);
    EXPECT_EQ(dwarf[0].x, 252);
}

TEST_F(FarmMapTest, HoldingAHidesTheIconsForThatFrameOnly)
{
    data.player.SetLocation({2, 100.0f, 100.0f, 0});
    SceneDriver driver;
    auto scene = Make();
    std::map<int, int32_t> drawn;
    driver.OnFrame([&](int f) { drawn[f] = scene->GetBody().GetDrawnIcons(); });
    // A is held for the frames kLoop + 2 to kLoop + 4, and the icon is back on the very next one.
    driver.Keys(kLoop + 2, kKeyA, 3);
    driver.Keys(kLoop + 8, kKeyB);
    ASSERT_FALSE(driver.Run(*scene).stopped);
    EXPECT_EQ(drawn[kLoop + 1], 1);
    EXPECT_EQ(drawn[kLoop + 2], 0);
    EXPECT_EQ(drawn[kLoop + 4], 0);
    EXPECT_EQ(drawn[kLoop + 5], 1);
    // Only the drawing was skipped; the icon itself stays in the scene's list.
    EXPECT_EQ(scene->GetBody().GetIcons().size(), 1u);
}

TEST_F(FarmMapTest, AnEmptyIconFilePlacesNoIcon)
{
    const std::vector<uint8_t> empty = IconFile(0);
    // Lies over the fixture's entry for the same index. It is declared after its bytes, so it is
    // gone and the fixture's file is back before they are freed.
    TableEntry none(44, empty);
    // In the other tests a player on this map gets an icon, so the empty result is due to the file
    // alone.
    data.player.SetLocation({2, 100.0f, 100.0f, 0});
    data.farm.dayFlag = 1;
    auto scene = Make();
    EXPECT_TRUE(scene->GetBody().GetIcons().empty());
    // The group must not list the kind either, or a row would be kept for an icon that does not
    // exist.
    EXPECT_TRUE(scene->GetBody().GetGroup(0).lists[0].empty());
}

TEST(FarmMapIconGroup, SortsKindsIntoTheirLists)
{
    FARMMAIN::FarmMapIconGroup g;
    // The kinds come in mixed order to show that each list keeps the order of adding: 0, 16 and 4
    // stay in that order in the first. Kinds 17 and 19 belong to none of the three lists and are
    // dropped.
    for (int32_t kind : {0, 5, 7, 9, 8, 16, 17, 19, 6, 4}) {
        g.Add(kind);
    }
    EXPECT_EQ(g.lists[0], (std::vector<int32_t>{0, 16, 4}));
    EXPECT_EQ(g.lists[1], (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(g.lists[2], (std::vector<int32_t>{5, 9, 6}));
}

TEST_F(FarmMapTest, ItsGeneratorBuildsTheVisitWithTheWayBack)
{
    auto next = std::make_unique<FarmMapNext>();
    // Noted before the move, so the run's result can be checked against the generator that was
    // passed in.
    SceneGenerator* back = next.get();
    FarmMap::CustomGenerator generator(&data, std::move(next));
    SceneDriver driver;
    driver.Keys(kLoop, kKeyB);
    const scenetest::SceneRun run = driver.RunGenerated(generator);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), back);
}
