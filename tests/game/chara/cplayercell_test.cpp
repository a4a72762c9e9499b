/*
 * Checks how the player's tools act on the cells of a map, by scripting the answers of the fake
 * services and comparing what the player then asks, pops, plays and spends. The first tests call
 * cell methods such as CutGrassAt directly, mostly as tables of a service result and the reaction
 * it must bring. The later ones run whole tool states frame by frame: a tool is chosen, the button
 * is held to charge, and its release starts the work that ends in IdleState. Records add up until
 * they are cleared, so a table loop clears what it compares. Farm cell (c, r) is centred at x =
 * 10c - 145, z = 10r - 105.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "toolroad.h"

namespace {

using namespace toolroad;


// The first draw decides whether something is found, the second which item. With result 2 in
// season 0 a first draw of 9 still finds and 10 does not; the second draw then splits at 34 and
// 67, so 33 gives 75, 34 and 66 give 78, and 67 gives 79. With result 1 the chance is smaller: 4
// finds and 5 does not, while 375 pops either way. In season 3 even a first draw of 0 finds
// nothing.
TEST_F(PlayerCells, CuttingGrassFindsBySeasonAndNeverInWinter)
{
    const struct {
        int32_t result;
        int32_t season;
        std::deque<int32_t> draws;
        bool cut;
        // Compared in order, so {375, 78} also demands that 375 pops before the find.
        std::vector<int32_t> pops;
        std::vector<std::string> effects;
    } rows[] = {
        {2, 3, {0, 40}, true, {}, {"cha_005_grassfalls"}},
        {2, 0, {5, 34}, true, {78}, {"cha_005_grassfalls"}},
        {2, 0, {9, 66}, true, {78}, {"cha_005_grassfalls"}},
        {2, 0, {5, 33}, true, {75}, {"cha_005_grassfalls"}},
        {2, 0, {5, 67}, true, {79}, {"cha_005_grassfalls"}},
        {2, 0, {10, 40}, true, {}, {"cha_005_grassfalls"}},
        {2, 1, {0, 99}, true, {80}, {"cha_005_grassfalls"}},
        {2, 2, {0, 99}, true, {81}, {"cha_005_grassfalls"}},
        {1, 0, {4, 50}, true, {375, 78}, {}},
        {1, 0, {5, 50}, true, {375}, {}},
        {1, 3, {0, 50}, true, {375}, {}},
        {0, 0, {0, 50}, false, {}, {}},
    };
    for (const auto& r : rows) {
        // Drops the records of the row before, which would otherwise add up and spoil the
        // comparison of whole lists.
        Clear();
        services.result = r.result;
        services.season = r.season;
        services.draws = r.draws;
        EXPECT_EQ(player->CutGrassAt(kCell), r.cut) << r.result << " " << r.season;
        EXPECT_EQ(services.pops, r.pops) << r.result << " " << r.season << " " << r.draws.back();
        EXPECT_EQ(NewEffects(), r.effects) << r.result;
        // CutGrassAt is given no map, so the player has to supply the 2 itself. Result 0 is
        // checked too: the cell is asked even when nothing gets cut.
        EXPECT_EQ(services.asked.back().map, 2);
    }
}

// Results 1, 3 and 6 give one, six and eight pieces of item 372. Results 2 and 5 throw the same
// chips as 3 and 6 but return false, pop nothing and play 0x4001F instead. Result 4 leaves no
// trace at all.
TEST_F(PlayerCells, AChopShowsChipsAndPopsWoodByItsResult)
{
    const struct {
        int32_t result;
        bool gave;
        size_t wood;
        std::vector<std::string> effects;
        std::vector<uint32_t> sounds;
    } rows[] = {
        {1, true, 1, {"cha_009_woodchip"}, {}},   {3, true, 6, {"cha_019_stumpchip"}, {}},
        {6, true, 8, {"cha_019_stumpchip"}, {}},  {2, false, 0, {"cha_019_stumpchip"}, {0x4001F}},
        {5, false, 0, {"cha_019_stumpchip"}, {0x4001F}}, {4, false, 0, {}, {}},
    };
    for (const auto& r : rows) {
        Clear();
        services.result = r.result;
        EXPECT_EQ(player->ChopWoodCell(4, kCell, 70000), r.gave) << r.result;
        // Builds a list of r.wood copies of 372; with 0 it is empty, so a chop that gives nothing
        // must not pop anything.
        EXPECT_EQ(services.pops, std::vector<int32_t>(r.wood, 372)) << r.result;
        EXPECT_EQ(NewEffects(), r.effects) << r.result;
        EXPECT_EQ(sound.played, r.sounds) << r.result;
        EXPECT_EQ(services.asked.back().map, 4);
    }
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464 is what must arrive. The level wraps and
    // is not clamped.
    EXPECT_EQ(services.levels.back(), int16_t(70000)) << "the level as a 16-bit value";
}

// True does not promise an item: results 5 and 6 return true without a pop, an effect or a sound.
// Results 12, 18 and 24 pop 4, 6 and 8 pieces of 373, while 7, 17 and 23 show the same fragments,
// play 0x40018 and return false. Results 2 and 25, on either side of the range, do nothing.
TEST_F(PlayerCells, AStrikeBreaksStoneByItsResult)
{
    const struct {
        int32_t result;
        bool gave;
        // Rows that build this with (4, 373) get four entries of 373; braces would give the two
        // entries 4 and 373.
        std::vector<int32_t> pops;
        std::vector<std::string> effects;
        std::vector<uint32_t> sounds;
    } rows[] = {
        {3, true, {373}, {"cha_008_stonefrag"}, {}},
        {4, true, {374}, {}, {}},
        {5, true, {}, {}, {}},
        {6, true, {}, {}, {}},
        {12, true, std::vector<int32_t>(4, 373), {"cha_018_bigstonefrag"}, {}},
        {18, true, std::vector<int32_t>(6, 373), {"cha_018_bigstonefrag"}, {}},
        {24, true, std::vector<int32_t>(8, 373), {"cha_018_bigstonefrag"}, {}},
        {7, false, {}, {"cha_018_bigstonefrag"}, {0x40018}},
        {17, false, {}, {"cha_018_bigstonefrag"}, {0x40018}},
        {23, false, {}, {"cha_018_bigstonefrag"}, {0x40018}},
        {2, false, {}, {}, {}},
        {25, false, {}, {}, {}},
    };
    for (const auto& r : rows) {
        Clear();
        services.result = r.result;
        EXPECT_EQ(player->StrikeRockCell(2, kCell, 3), r.gave) << r.result;
        EXPECT_EQ(services.pops, r.pops) << r.result;
        EXPECT_EQ(NewEffects(), r.effects) << r.result;
        EXPECT_EQ(sound.played, r.sounds) << r.result;
    }
}

// The map decides who does the work. On map 2 the player walks the farm grid itself and strikes
// cell after cell; on map 5 it hands the whole job over in one call; on map 12 it does neither and
// returns false.
TEST_F(PlayerCells, TheWholeMapIsEveryFarmCellOrTheManagersOwnBelowTen)
{
    services.result = 4;
    EXPECT_TRUE(player->StrikeWholeMap(2, 3));
    // 43 columns by 25 rows are 1075 requests. This must be an ASSERT, because the lines below
    // read the first, second and last elements, which an empty list does not have.
    ASSERT_EQ(services.asked.size(), 43u * 25u);
    EXPECT_EQ(services.asked[0].x, -145.0f);
    EXPECT_EQ(services.asked[0].z, -105.0f);
    EXPECT_EQ(services.asked[1].x, -135.0f) << "row by row";
    // The last column is -145 + 42 * 10 = 275 and the last row -105 + 24 * 10 = 135, so both edges
    // of the grid are included.
    EXPECT_EQ(services.asked.back().x, 275.0f);
    EXPECT_EQ(services.asked.back().z, 135.0f);
    EXPECT_TRUE(services.wholeMaps.empty());

    services.mapId = 5;
    EXPECT_TRUE(player->ChopWholeMap(5, 2));
    // The last value tells chopping from striking: false here, true for the hammer's whole map in
    // the last test.
    EXPECT_EQ(services.wholeMaps, (std::vector<std::tuple<int32_t, int32_t, bool>>{{5, 2, false}}));
    services.mapId = 12;
    EXPECT_FALSE(player->StrikeWholeMap(12, 2));
    // Still the single entry from map 5, so the refused call handed nothing over.
    EXPECT_EQ(services.wholeMaps.size(), 1u);
}

// Code 2 pops five pieces of 420 plus one for each point of the draw: 0 gives 5 and 15 gives 20.
// Codes 1 and 45 pop nothing. Codes 4, 9 and 10 give a tool instead of an item, and code 3 ends
// the use of the current tool and queues a script.
TEST_F(PlayerCells, TheMineFindsGiveTheirItemsToolsAndScript)
{
    const struct {
        int32_t code;
        std::deque<int32_t> draws;
        std::vector<int32_t> pops;
    } pops[] = {
        {2, {0}, std::vector<int32_t>(5, 420)}, {2, {15}, std::vector<int32_t>(20, 420)},
        {11, {}, {82}},  {12, {}, {286}}, {33, {}, {307}}, {34, {}, {320}}, {35, {}, {396}},
        {39, {}, {400}}, {40, {}, {391}}, {44, {}, {395}}, {45, {}, {}},    {1, {}, {}},
    };
    for (const auto& r : pops) {
        Clear();
        services.draws = r.draws;
        player->HandleMineFind(r.code, kCell);
        EXPECT_EQ(services.pops, r.pops) << r.code;
    }
    EXPECT_TRUE(services.tools.empty());

    // Marks a tool as in use, so that code 3 has something to undo. Without the bit set first, the
    // check that it is clear afterwards would prove nothing.
    player->SetActionCode(16);
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->HandleMineFind(3, kCell);
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    ASSERT_EQ(services.queued.size(), 1u);
    EXPECT_EQ(services.queued[0], (charatest::FakeCharaServices::Queued{1445, 0, 0}));

    // There is no Clear in this loop, so the carousel updates add up to 3, one for each tool. A
    // found tool also becomes the active one at once, replacing the one found before it.
    for (const auto& [code, tool] : std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {9, 45}, {10, 88}}) {
        player->HandleMineFind(code, kCell);
        EXPECT_EQ(services.tools.back(), std::make_pair(tool, 1)) << code;
        EXPECT_EQ(player->GetActiveToolId(), tool) << code;
    }
    EXPECT_TRUE(player->IsToolFoundPending());
    EXPECT_EQ(services.carouselUpdates, 3);
}

// Two units meet here. The position goes in as world units, the service is asked in map pixels (25
// / 0.625 = 40), and the effect is placed in world units again, on the cell and not on the exact
// point. A cell is 16 pixels or 10 units wide.
TEST_F(PlayerCells, TheMineDigStartsItsEffectOnTheCellAndHandlesTheFind)
{
    // With an origin of zero, a placement that left the origin out would still pass.
    services.originX = -100.0f;
    services.originZ = -50.0f;
    services.mineReacts = true;
    // Code 11 pops item 82 in the table of finds above; seeing 82 below shows that the dig handles
    // its find in the same way.
    services.mineFind = 11;
    // Map pixels (40, 24): cell column 2, row 1.5 + 0.5.
    const Eigen::Vector3f at(40.0f * 0.625f, 0.0f, 24.0f * 0.625f);
    EXPECT_TRUE(player->MineDig(70, at));
    EXPECT_EQ(services.asked.back().map, 70);
    EXPECT_FLOAT_EQ(services.asked.back().x, 40.0f);
    // An ASSERT, since the next line takes the last live effect.
    ASSERT_EQ(NewEffects(), std::vector<std::string>{"cha_006_hoeeffect"});
    const pel::CTPeater& effect = *effects.GetLiveEffects().back();
    // Column 2 gives 20 - 100 + 5 = -75, the middle of the cell. Row 2 gives 20 - 50 = -30 with no
    // 5 added, because the half cell already went into the row.
    EXPECT_FLOAT_EQ(effect.basePosition.x(), 2.0f * 10.0f - 100.0f + 5.0f);
    EXPECT_FLOAT_EQ(effect.basePosition.z(), 2.0f * 10.0f - 50.0f);
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40011});
    EXPECT_EQ(services.pops, std::vector<int32_t>{82});

    Clear();
    EXPECT_TRUE(player->MineBreakRock(70, at));
    EXPECT_EQ(NewEffects(), std::vector<std::string>{"cha_008_stonefrag_1"});
    EXPECT_TRUE(sound.played.empty());
    // A mine that does not react makes the dig return false, and then neither the effect nor the
    // find may appear.
    services.mineReacts = false;
    Clear();
    EXPECT_FALSE(player->MineDig(70, at));
    EXPECT_TRUE(NewEffects().empty());
    EXPECT_TRUE(services.pops.empty());
}

// Several conditions must hold together: the farm map (map 4 fails even with a tile), an existing
// tile, and a soil value other than 3. What stands on the tile then counts by kind and stage: kind
// 30 is workable at stage 1 but not at 8, kinds 23 and 51 are still workable at 8, and kind 24 is
// refused at stage 5.
TEST_F(PlayerCells, AWorkableCellIsFarmSoilThatNoLargePieceHolds)
{
    const struct {
        int32_t map;
        bool tile;
        uint32_t soil;
        int32_t stage;
        uint32_t kind;
        bool want;
    } rows[] = {
        {2, true, 0, 0, 0, true},   {2, true, 2, 1, 30, true},  {2, true, 1, 8, 30, false},
        {2, true, 1, 8, 23, true},  {2, true, 1, 8, 51, true},  {2, true, 3, 0, 0, false},
        {2, false, 0, 0, 0, false}, {4, true, 0, 0, 0, false},  {2, true, 0, 5, 24, false},
    };
    for (const auto& r : rows) {
        services.mapId = r.map;
        services.hasTile = r.tile;
        services.tile = {r.soil, r.stage, r.kind};
        EXPECT_EQ(player->IsWorkableFarmCell(kCell), r.want) << r.soil << " " << r.stage << " " << r.kind;
    }
}

// The second swing, on map 4, must leave no record. The one entry is the farm swing, with level
// and yaw handed on unchanged.
TEST_F(PlayerCells, TheSwingReachesFieldPropsOnTheFarmOnly)
{
    player->SetYaw(0.5f);
    player->SwingAtFieldObjects(3);
    services.mapId = 4;
    player->SwingAtFieldObjects(3);
    EXPECT_EQ(services.swings, (std::vector<std::pair<int32_t, float>>{{3, 0.5f}}));
    EXPECT_EQ(player->GetFacingAnimalKey(), 116) << "nobody ahead";
}

// The two functions read facing differently. FrontRect knows 0 to 3 and gives a default rectangle
// for 4 and 8, while TileToWorld is asked with 8, 4, 2 and 1 and treats 0 like 8. A code meant for
// one would turn the other the wrong way without any error.
TEST(PlayerCellGeometry, TheFrontRectangleAndTheTurnedTile)
{
    // Fixed point with 16 fraction bits: x is 100 and z is 50.5. The rectangles below start or end
    // at 50, so the fraction is cut off and not rounded.
    const int32_t x = 100 << 16;
    const int32_t z = (50 << 16) + 0x8000;
    // The rectangle reaches 16 ahead and 6 to either side. Facing 0 spans z 50 to 66 and x 94 to
    // 106, facing 1 goes towards lower z, and facings 2 and 3 swap the axes and go towards lower
    // and higher x.
    const struct {
        int32_t facing;
        MapRect16 want;
    } rows[] = {
        {0, {94, 50, 106, 66}}, {1, {94, 34, 106, 50}}, {2, {84, 44, 100, 56}},
        {3, {100, 44, 116, 56}}, {8, {}},               {4, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(FrontRect(x, z, r.facing), r.want) << r.facing;

    // The offset (2, 1) is turned around tile (10, 10). Facing 8 adds it as it is, giving (12,
    // 11); 4 mirrors the column, 10 - 2 = 8; 2 swaps the two parts, giving (11, 12); 1 swaps and
    // negates them, giving (9, 8).
    const struct {
        int32_t facing;
        Eigen::Vector3f want;
    } tiles[] = {
        {8, CCharaBase::FarmCellCentre(12, 11)}, {0, CCharaBase::FarmCellCentre(12, 11)},
        {4, CCharaBase::FarmCellCentre(8, 11)},  {2, CCharaBase::FarmCellCentre(11, 12)},
        {1, CCharaBase::FarmCellCentre(9, 8)},
    };
    for (const auto& t : tiles) EXPECT_EQ(TileToWorld(10, 10, 2, 1, t.facing), t.want) << t.facing;
}


TEST_F(HoeRoad, AFullChargeTillsTheLevelsPatternRowByRow)
{
    services.tool = 15;
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::HoeState);
    // Press takes the held buttons first and the newly pressed ones second. The tool button stays
    // held until the next Press, which is what keeps the charge rising.
    Press(1u << CPlayer::kButtonTool, 0);
    std::vector<std::pair<int, int32_t>> starts;
    for (int i = 0; i < 200; ++i) {
        Frame();
        const int32_t m = player->GetMotionIndex();
        // Notes the frame where one of the three motions takes over. A motion that starts again is
        // not noted twice and other motions are skipped, so the list shows the 30 frames between
        // changes.
        if ((m == 57 || m == 60 || m == 63) && (starts.empty() || starts.back().second != m)) starts.push_back({i, m});
    }
    EXPECT_EQ(starts, (std::vector<std::pair<int, int32_t>>{{0, 57}, {30, 60}, {60, 63}})) << "levels 1 and 2 replay";
    EXPECT_EQ(ChargeSounds(), (std::vector<uint32_t>{0x4007B, 0x4007C, 0x4007D, 0x4007E, 0x4007F, 0x40080}));
    CCharaMng* mng = CCharaMng::GetInstance();
    const auto& corners = mng->GetCursorCorners();
    EXPECT_FLOAT_EQ(corners[2].x() - corners[0].x(), 90.0f) << "9 columns";
    EXPECT_FLOAT_EQ(corners[2].z() - corners[0].z(), 90.0f) << "9 rows";
    EXPECT_TRUE(services.tills.empty());

    Press(0, 0);
    // Forgets the sounds of the charge, so that the count of 0x40017 below covers the work alone.
    sound.played.clear();
    for (int i = 0; i < 400 && player->GetStateFunction() == &CPlayer::HoeState; ++i) Frame();
    ASSERT_EQ(services.tills.size(), 81u);
    for (size_t r = 0; r < 9; ++r) {
        // The tills arrive row by row with nine to a row, so r * 9 is the first cell of a row and
        // r * 9 + 8 its last.
        const auto& first = services.tills[r * 9];
        // Rows follow 11 frames apart, which puts the ninth 88 frames after the first. The loop
        // above therefore has to run on well past the release.
        EXPECT_EQ(first.frame, services.tills[0].frame + int(r) * 11) << r;
        EXPECT_EQ(first.map, 2);
        EXPECT_FLOAT_EQ(first.z, 10.0f * float(12 + r) - 105.0f) << "rows ahead along +z";
        // Columns 11 to 19, x from -35 to 45, which is four on either side of column 15.
        EXPECT_FLOAT_EQ(first.x, 10.0f * 11.0f - 145.0f) << "from four columns left";
        EXPECT_FLOAT_EQ(services.tills[r * 9 + 8].x, 10.0f * 19.0f - 145.0f);
    }
    const size_t rowSounds = size_t(std::count(sound.played.begin(), sound.played.end(), 0x40017u));
    EXPECT_EQ(rowSounds, 10u) << "the work frame and every tilled row";
    EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-40, 0}}));
    // The experience is booked under 8 although the tool in hand is 15.
    EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{8, 100}}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    EXPECT_TRUE(player->GetToolModels().empty());
}

// The tool's grade caps the level however long the button is held; below the cap the hold decides.
// With tool 15, 45 frames lie between the motion changes at 30 and 60 seen in the test before,
// hence level 1 and two tills.
TEST_F(HoeRoad, EachGradeAndHoldGivesItsPatternAndCost)
{
    const struct {
        int32_t tool;
        int held;
        size_t tills;
        int32_t stamina;
        int32_t fatigue;
    } rows[] = {
        {8, 200, 1, -2, 0},    // grade 0: never a level
        {8, 1, 1, -2, 0},      // a tap
        {12, 200, 6, -7, 0},   // grade 4: level 4, six rows of one
        {13, 200, 30, -75, 10}, // grade 5: level 5, six rows of five
        {15, 45, 2, -3, 0},    // level 1
    };
    for (const auto& r : rows) {
        services.tills.clear();
        // Spent() gives access to the record itself, so clearing its result empties the list for
        // the next row.
        Spent().clear();
        Use(r.tool, r.held);
        EXPECT_EQ(services.tills.size(), r.tills) << r.tool << " " << r.held;
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{r.stamina, r.fatigue}})) << r.tool;
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << r.tool;
    }
    services.tills.clear();
    // A till that answers 0 still costs its swing but counts as no work: the experience falls from
    // 100 to 50.
    services.tillResult = 0;
    services.experience.clear();
    sound.played.clear();
    Use(8, 1);
    EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{8, 50}})) << "nothing tilled";
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40011u), 1) << "only the work frame's";
}

// A cancelled charge must leave nothing behind, neither tills nor cost. The experience list is not
// cleared before the mine half, so its single entry there also shows that the cancel earned none.
TEST_F(HoeRoad, ThePutAwayButtonCancelsAndAMineFloorDigsOnce)
{
    services.tool = 15;
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::HoeState);
    Press(1u << CPlayer::kButtonTool, 0);
    for (int i = 0; i < 50; ++i) Frame();
    // The tool button is still held while stow is newly pressed: the cancel has to work in the
    // middle of a charge, without waiting for a release.
    Press(1u << CPlayer::kButtonTool | 1u << CPlayer::kButtonStow, 1u << CPlayer::kButtonStow);
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    Press(0, 0);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(services.tills.empty());
    EXPECT_TRUE(Spent().empty());

    services.mapId = 61;
    services.mineReacts = true;
    // Gives the cursor a known size first: from zero to zero it covers one cell, 10 units wide.
    // The same width after the run shows that charging on the mine floor did not stretch it.
    CCharaMng::GetInstance()->ShowToolCursorWorld(Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero(), false);
    Use(15, 200);
    EXPECT_EQ(services.asked.size(), 1u) << "one dig";
    EXPECT_TRUE(services.tills.empty());
    EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{8, 50}}));
    EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-2, 0}})) << "one level on a mine floor";
    EXPECT_EQ(CCharaMng::GetInstance()->GetCursorCorners()[2].x() - CCharaMng::GetInstance()->GetCursorCorners()[0].x(),
              10.0f)
        << "no cursor";
}

TEST_F(HoeRoad, TheManagersFramesDrawTheCursorOnTheTargetCell)
{
    CCharaMng* mng = CCharaMng::GetInstance();
    ASSERT_TRUE(mng->LoadCursorModels(1));
    mng->SetCursorVisible(true);
    services.tool = 15;
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::HoeState);
    Press(1u << CPlayer::kButtonTool, 0);
    // The manager drives these frames, PreUpdate before Update, because the test looks at the
    // matrices of the cursor models and not just at the corners the player asked for.
    for (int i = 0; i < 3; ++i) {
        mng->PreUpdate();
        mng->Update(1.0f / 60.0f);
    }
    const CellOffset cell = player->GetTargetCell();
    // The cell's centre less half a cell in x and z, at height 0.2. A target cell of (15, 12)
    // would put the corner at (0, 0.2, 10).
    const Eigen::Vector3f corner(10.0f * float(cell.x) - 145.0f - 5.0f, 0.2f, 10.0f * float(cell.y) - 105.0f - 5.0f);
    const Eigen::Matrix4f& drawn = mng->GetCursorCorner(0)->model->m_root.m_world;
    // The fourth column of the world matrix is the position; the length of the first is the scale
    // along x, checked below.
    const Eigen::Vector3f at = drawn.col(3).head<3>();
    EXPECT_LT((at - corner).norm(), 1e-4f) << drawn;
    EXPECT_NEAR(drawn.col(0).head<3>().norm(), 0.1f, 1e-6f) << "the corner's scale";
}

// A till result of 4 is a find that counts once, with findFlag as the memory. The first till sets
// the flag and raises the stamina; the second gets the same answer with the flag set and must
// change nothing.
TEST_F(HoeRoad, TheOnceOnlyFindLiftsTheItemAndGrowsTheStamina)
{
    services.tillResult = 4;
    services.findFlag = false;
    services.tool = 8;
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::HoeState);
    Press(0, 0);
    int frames = 0;
    bool fanfare = false;
    // The limit keeps a state that does not end from hanging the test; the IdleState check after
    // the loop tells the two ways out apart.
    for (; frames < 400 && player->GetStateFunction() == &CPlayer::HoeState; ++frames) {
        Frame();
        // The fanfare ends a little after it starts.
        if (fanfare) sound.playing.clear();
        // Updated after Frame and the clearing, so one more Frame runs with the fanfare still
        // playing before the list is emptied.
        fanfare = std::count(sound.played.begin(), sound.played.end(), 0x40084u) != 0;
    }
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40005u), 1);
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40084u), 1);
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40000u), 2);
    EXPECT_EQ(services.staminaSteps, 1);
    EXPECT_EQ(services.gaugeResets, 1);
    EXPECT_TRUE(services.findFlag);
    EXPECT_EQ(Spent().size(), 1u);

    // Once found, a find answer does nothing more.
    sound.played.clear();
    Use(8, 1);
    EXPECT_EQ(services.staminaSteps, 1);
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40005u), 0);
}


// Water is both a limit and a cost. Level 3 covers nine cells in three rows; with 3 units the
// first row uses them up and six cells stay dry. Off the grid no cell is watered, yet nine units
// go and the experience is halved.
TEST_F(CanRoad, ThePourStopsWhenTheWaterItHeldRunsOut)
{
    const struct {
        int32_t water;
        float x;
        size_t cells;
        int32_t used;
        int32_t experience;
    } rows[] = {
        {3, 5.0f, 3, 3, 100},     // the first row, then dry
        {100, 5.0f, 9, 9, 100},   // every row
        {100, 1000.0f, 0, 9, 50}, // off the grid: nothing watered, the pattern's water spent
    };
    for (const auto& r : rows) {
        services.watered.clear();
        services.waterSpent.clear();
        services.experience.clear();
        Spent().clear();
        sound.played.clear();
        services.water = r.water;
        services.tool = 35;
        player->SetPosition({r.x, 0.0f, 5.0f, 1.0f});
        Run(&CPlayer::WateringState, 200);
        EXPECT_EQ(services.watered.size(), r.cells) << r.water << " " << r.x;
        // The water is booked under the tool in hand, 35, but the experience under 32.
        EXPECT_EQ(services.waterSpent, (std::vector<std::pair<int32_t, int32_t>>{{r.used, 35}})) << r.water;
        EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{32, r.experience}})) << r.x;
        EXPECT_EQ(Spent(), (std::vector<std::pair<int32_t, int32_t>>{{-8, 0}})) << "level 3";
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40029u), 1) << "the pour at level 3";
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
        EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    }
    // The first row is across the facing (+z), its middle the target cell.
    services.watered.clear();
    services.water = 100;
    // Needed because the last table row left the player at x = 1000. Here x = 5 is column (5 +
    // 145) / 10 = 15, so the first three cells are columns 14 to 16.
    player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
    Run(&CPlayer::WateringState, 200);
    ASSERT_EQ(services.watered.size(), 9u);
    EXPECT_EQ(services.watered[0].map, 2);
    EXPECT_FLOAT_EQ(services.watered[0].x, 10.0f * 14.0f - 145.0f);
    EXPECT_FLOAT_EQ(services.watered[2].x, 10.0f * 16.0f - 145.0f);
    EXPECT_FLOAT_EQ(services.watered[0].z, services.watered[2].z);
    EXPECT_FLOAT_EQ(services.watered[3].z, services.watered[0].z + 10.0f);
}

TEST_F(CanRoad, WaterAheadFillsTheCanAndNoWaterEndsAtOnce)
{
    services.tool = 33;
    services.waterAhead = true;
    Run(&CPlayer::RefillCanState, 0);
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x4002Du), 1);
    EXPECT_EQ(services.filled, (std::vector<int32_t>{33}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);

    sound.played.clear();
    services.filled.clear();
    services.waterAhead = false;
    // Set up by hand instead of through Run, so that exactly one Frame passes before the state is
    // checked.
    player->SetStateBit(CPlayer::kBitToolInUse);
    player->ChangePlayerState(&CPlayer::RefillCanState);
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << "at once";
    EXPECT_TRUE(services.filled.empty());
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x4002Du), 0);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
}

// Level and place choose the reach: the target, a pattern around it, or the whole map. The best
// grade sends 1075 separate requests on the farm but makes one call on map 5. It costs 20 stamina,
// less than the 75 of the grade 5 pattern.
TEST_F(CanRoad, TheHammerStrikesItsPatternTheTargetOrTheWholeMap)
{
    const struct {
        int32_t tool;
        int held;
        int32_t map;
        float x;
        size_t strikes;
        size_t wholeMaps;
        int32_t stamina;
        int32_t experience;
    } rows[] = {
        {24, 1, 2, 5.0f, 1, 0, -2, 100},     // a tap: the target cell
        {29, 200, 2, 5.0f, 81, 0, -75, 100}, // grade 5 at level 5: 9 rows of 9
        {31, 200, 2, 5.0f, 43 * 25, 0, -20, 100}, // the best grade: every farm cell
        {31, 200, 5, 5.0f, 0, 1, -20, 100},  // and another map's own whole map
        {31, 200, 61, 5.0f, 1, 0, -2, 50},   // a mine floor: one level, the rock breaks uncounted
        {24, 1, 5, 1000.0f, 1, 0, -2, 100},  // off the farm: the target point alone
    };
    // Result 3 breaks a stone, which is what earns the farm rows their full 100; mineReacts is
    // there for the row on the mine floor.
    services.result = 3;
    services.mineReacts = true;
    for (const auto& r : rows) {
        services.asked.clear();
        services.wholeMaps.clear();
        services.experience.clear();
        Spent().clear();
        sound.played.clear();
        services.tool = r.tool;
        services.mapId = r.map;
        player->SetPosition({r.x, 0.0f, 5.0f, 1.0f});
        Run(&CPlayer::HammerState, r.held);
        EXPECT_EQ(services.asked.size(), r.strikes) << r.tool << " " << r.map;
        EXPECT_EQ(services.wholeMaps.size(), r.wholeMaps) << r.tool;
        ASSERT_EQ(Spent().size(), 1u) << r.tool;
        // Just the stamina is compared, as the table has no column for the second value.
        EXPECT_EQ(Spent()[0].first, r.stamina) << r.tool << " " << r.map;
        EXPECT_EQ(services.experience, (std::vector<std::pair<int32_t, int32_t>>{{24, r.experience}})) << r.map;
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
        EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
        if (r.map == 61) {
            EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40018u), 1) << "the broken rock";
        }
    }
    services.wholeMaps.clear();
    services.mapId = 5;
    // Brings the player back from x = 1000, where the last row falls back to a single strike and
    // makes no whole-map call.
    player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
    services.tool = 31;
    Run(&CPlayer::HammerState, 200);
    // The hold reached level 6, and true marks the call as striking.
    EXPECT_EQ(services.wholeMaps, (std::vector<std::tuple<int32_t, int32_t, bool>>{{5, 6, true}}));
}

} // namespace
