// The kitchen on the scene runner: the recipe grid, the recipe window,
// one cooking with its hand-over and achievements, and the endings.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/spawnplayer.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/menu/itemkittest.h"
#include "game/scenes/storage/boxfixture.h"
#include "game/scenes/storage/ccookscene.h"
#include "game/scenes/storage/cookfixture.h"
#include "game/scenes/storage/ingamefixture.h"
#include "game/scenes/storage/cuiobjcookwindow04.h"
#include "game/scenes/storage/cuiobjcookwindownull.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/items/citemdetailpanel.h"
#include "rules/map/livecharaservices.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"
#include "render/texture/ctexture.h"
#include "ui/items/clistdisp_pp_item.h"

namespace storagetest {
namespace {

using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;

// The live record, with hands and achievements the test can see.
class KitchenView : public FARMMAIN::LiveGameStateView {
public:
    // A refusal comes before the record, so handed holds accepted hand-overs only. Nothing is put
    // in the rucksack here: with free hands a test finds the dishes in handed, and the rucksack
    // shows just what the cooking took out.
    bool TakeDishesInHands(int32_t item, int32_t n) override
    {
        if (handsFull) return false;
        handed.push_back({item, n});
        return true;
    }
    // Answers from the same switch as TakeDishesInHands, so what the kitchen sees in the hands and
    // what the hands accept cannot disagree. The other fields of the carried thing keep their
    // defaults.
    CarriedThing GetCarriedThing() const override
    {
        CarriedThing carried;
        carried.empty = !handsFull;
        return carried;
    }
    bool IsAchievementUnlocked(int32_t id) const override { return unlocked.count(id) != 0; }
    // The set swallows a second unlock of the same id, while unlocks counts the calls, so a zero
    // there means no call was made at all.
    void UnlockAchievement(int32_t id) override
    {
        unlocked.insert(id);
        ++unlocks;
    }
    bool handsFull = false;
    std::vector<std::pair<int32_t, int32_t>> handed;
    std::set<int32_t> unlocked;
    int unlocks = 0;
};

// Puts the recording view in place of the base fixture's view and adds the layouts and textures
// the kitchen's windows are built from. Tests set up recipes and items first, then call Open,
// since the scene lists its recipes as it opens.
class KitchenTest : public CookTest {
protected:
    void SetUp() override
    {
        CookTest::SetUp();
        CCookScene::RegisterSceneTask();
        AddLayout(CListDisp_pp_item::kLayoutName, itemstest::PpItemLayout());
        AddLayout(CItemDetailPanel::kLayoutName, itemstest::PpWin02Layout());
        AddLayout(CBoxBaseWindow::kFrameLayout,
                  boxtest::Indexed("frame", 18, {{15, "pos_txt_DEF_list"}, {17, "pos_txt_DEF_page"}}));
        // One column of the grid has eight cells. The grid shows three such rows, so a page holds
        // 24 entries, which is where the page numbers in the tests below come from.
        scenerunner::Layout column;
        const int row = column.AddNode("column_root");
        for (const std::string& name : itemkit::Numbered("pos_item_", 8)) column.AddNode(name, row);
        AddLayout(CBoxBaseWindow::kRowLayout, column);
        AddLayout(CUIObj_cook_menu::kModelName, shopkittest::ZakkaMenuLayout());
        AddLayout(CUIObj_cook_menu::kIconModelName, shopkittest::MenuIconLayout());
        // Four bytes make one pixel, enough for a 1 by 1 texture. The two textures differ in name
        // alone, and the title bar test tells them apart by that name.
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"tex_start", CUIObj_cook_menu::kIconTexture}) {
            pel::RegisterTextureName(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name), name);
        }
        SetGameStateView(&kitchen);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture and dies with it, so the global pointer goes
        // back to the base's view before the base tears down.
        SetGameStateView(&view);
        CookTest::TearDown();
    }
    // `count` recipes, all known; recipe r makes dish 200 + r from item X.
    void Recipes(int count, std::vector<int> kindOne = {})
    {
        std::vector<Recipe> rows;
        for (int r = 0; r < count; ++r) {
            std::vector<std::pair<int, int32_t>> words;
            // A row listed in kindOne gets the word pair {1, 1}, which keeps it out of the grid
            // even when its known flag is set.
            for (int k : kindOne) {
                if (k == r) words.push_back({1, 1});
            }
            // The ingredient is written as item id plus one, while the dish is the plain id: row 0
            // makes dish 200 from item X.
            rows.push_back({200 + r, {kItemX + 1}, words});
        }
        SetRecipes(rows);
        // Flag group 2 holds the known recipes and group 6 the cooked ones, both indexed by recipe
        // row. A test that wants fewer known recipes rewrites group 2 after this call.
        for (int r = 0; r < count; ++r) playdata->SetFlag(2, r, true);
    }
    CCookScene& Open()
    {
        // A test that has loaded the layouts itself keeps them.
        if (!arc) LoadLayouts();
        Create(CCookScene::kTaskId);
        // The scene's own archive is not there: its loader ends unread.
        PumpArchives();
        // The grid is built in this frame, so the scene counts as loaded only after it. The frame
        // also counts towards the lock on the decide button.
        Frame();
        CCookScene* scene = CCookScene::GetInstance();
        EXPECT_NE(scene, nullptr);
        EXPECT_TRUE(scene->IsLoaded());
        return *scene;
    }
    // Ten more frames would do after Open, which has already spent one of the eleven; this leaves
    // one to spare.
    void PastTheLock() { Frames(11); }
    bool Browsing(const CCookScene& s) const { return s.GetState() == &CCookScene::StepBrowse; }
    bool Opening(const CCookScene& s) const { return s.GetState() == &CCookScene::StepOpenRecipe; }
    // From the grid (cursor on the wanted cell) to the cooking, N dishes.
    void CookIt(CCookScene& s, int n)
    {
        PastTheLock();
        Press(pel::kPadDecide);
        ASSERT_TRUE(Opening(s));
        Frames(3);
        // The count starts at one, so N dishes take N - 1 steps: for three dishes the loop runs
        // twice, 1 to 2 to 3.
        for (int i = 1; i < n; ++i) s.GetRecipeWindow()->IncreaseCount();
        // Together with the three frames above, eleven pass between opening the recipe and the
        // decide that accepts the count.
        Frames(8);
        Press(pel::kPadDecide);
        // Each wait is capped at 600 frames, so a step that never comes ends in the failed check
        // below instead of a test that hangs.
        for (int i = 0; i < 600 && s.GetRecipeWindow()->GetWork().step != CUIObj_cook_window_null::kStepPanel; ++i) {
            Frame();
        }
        // The panel being up is not enough: the yes is pressed only once the panel has reached its
        // choice step.
        for (int i = 0;
             i < 600 && s.GetRecipeWindow()->GetPanel()->GetWork().step != CShopObj_zakka_window_02::kStepChoice; ++i) {
            Frame();
        }
        Press(pel::kPadDecide);
        for (int i = 0; i < 600 && s.GetState() != &CCookScene::StepCook; ++i) Frame();
        // A fatal check leaves this helper alone, not the test that called it; gtest also requires
        // the helper to return void for that.
        ASSERT_EQ(s.GetState(), &CCookScene::StepCook);
    }
    // Through the clerk message to the end of the scene.
    void TalkThrough()
    {
        // Decide goes down on even frames and is released on odd ones, so that every message gets
        // a fresh press rather than one long hold.
        for (int i = 0; i < 2000 && Alive(CCookScene::kTaskId); ++i) Press(i % 2 == 0 ? pel::kPadDecide : 0);
    }

    KitchenView kitchen;
};

TEST_F(KitchenTest, AFreshGameListsRecipe65WithItsNewMarkAndNoKindOneRows)
{
    Recipes(70, {3});
    // Only row 3 is known before the scene opens, and its kind keeps it off the list. The single
    // entry found afterwards must therefore be row 65, which the opening itself has added. The
    // table needs more than 65 rows for this.
    for (int r = 0; r < 70; ++r) playdata->SetFlag(2, r, r == 3);
    CCookScene& s = Open();
    EXPECT_TRUE(Known(65));
    EXPECT_TRUE(MarkedNew(65));
    ASSERT_EQ(s.GetKnown().size(), 1u) << "row 3 is of kind 1";
    // The list points into the recipe table, so the check is on the address and not on equal
    // contents.
    EXPECT_EQ(s.GetKnown()[0], &RecipeRow(65));
    // The cell shows the dish alone: one of it and no mark, new or not.
    const CListDisp_pp_item* cell = s.GetGrid()->GetCell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->hasContent);
    // Row 65 makes dish 200 + 65.
    EXPECT_EQ(cell->itemId, 265);
    EXPECT_EQ(cell->count, 1);
    EXPECT_EQ(cell->mark, 0);
    EXPECT_FALSE(cell->gift);
    ASSERT_NE(s.GetGrid()->GetCell(1), nullptr);
    EXPECT_FALSE(s.GetGrid()->GetCell(1)->hasContent) << "past the list";
}

TEST_F(KitchenTest, TheTitleBarCarriesTheCookIconAndTheDetailPanelSitsInPlace)
{
    Recipes(2);
    CCookScene& s = Open();
    CUIObj_cook_menu* bar = s.GetTitleBar();
    ASSERT_NE(bar, nullptr);
    pel::CUIShopModel* model = bar->GetModel();
    pel::CUIShopModel* icon = bar->GetIconModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(icon, nullptr);
    // The icon's root hangs under a node of the bar, so it takes its place from the bar.
    EXPECT_EQ(icon->GetNode(0)->GetParent(), model->GetNode(CUIObj_cook_menu::kIconAnchorNode));
    // Reads the name of the first texture on the first mesh of a node, which is enough to tell
    // which of the two registered textures is bound.
    const auto texture = [](pel::CModel* m, size_t node) {
        return m->GetNode(node)->m_meshes.front()->m_material->m_textures.front().texture->m_name;
    };
    EXPECT_EQ(texture(model, CUIObj_cook_menu::kBarIconNode), CUIObj_cook_menu::kIconTexture);
    EXPECT_EQ(texture(icon, CUIObj_cook_menu::kIconSelectNode), CUIObj_cook_menu::kIconTexture);
    EXPECT_EQ(texture(icon, 1), "tex_start") << "the plain look keeps its own";
    using P = pel::CUIShopModel;
    for (size_t material : {size_t{5}, size_t{6}}) {
        EXPECT_FLOAT_EQ(*model->m_materialParams[material][P::kBaseAlpha], 0.5f);
    }
    EXPECT_FLOAT_EQ(*icon->m_materialParams[1][P::kBaseAlpha], 1.0f);
    EXPECT_FLOAT_EQ(*icon->m_materialParams[1][P::kVScale], 4.0f);
    EXPECT_FLOAT_EQ(*icon->m_materialParams[0][P::kVScale], 1.0f) << "only the second entry";
    // The icon goes with the bar.
    ASSERT_TRUE(icon->m_drawFilter);
    EXPECT_TRUE(icon->m_drawFilter());
    // The filter is asked again after each change: it must follow the bar's present visibility and
    // not a value taken when the icon was made.
    bar->SetVisible(false);
    EXPECT_FALSE(icon->m_drawFilter());
    bar->SetVisible(true);

    const pel::CBone* root = s.GetDetail()->GetModel()->GetNode(0);
    // The fourth column of the world matrix is the translation. isApprox compares the whole vector
    // relative to its length, so the zero in x needs no tolerance of its own.
    const Eigen::Vector3f place = root->m_world.col(3).head<3>();
    EXPECT_TRUE(place.isApprox(Eigen::Vector3f(0.0f, -2.85f, 0.1f))) << place.transpose();
}

// With 24 cells to a page, 40 recipes fill two pages. Page 1 starts at entry 24, so its cell 3 is
// entry 27.
TEST_F(KitchenTest, CellThreeOfPageOneShowsEntry27)
{
    Recipes(40);
    CCookScene& s = Open();
    ASSERT_EQ(s.GetKnown().size(), 40u);
    s.GetGrid()->NextPage();
    // The page is turned on the grid directly and not through the pad, so the cells are refreshed
    // by hand.
    s.GetGrid()->RefreshCells();
    EXPECT_EQ(s.GetGrid()->page, 1);
    EXPECT_EQ(s.GetGrid()->FirstIndexOfPage() + 3, 27);
    EXPECT_EQ(s.GetGrid()->pageCount, 2);
}

TEST_F(KitchenTest, DecideInTheFirstElevenFramesDoesNothingOnTheTwelfthItOpens)
{
    Recipes(2);
    CCookScene& s = Open();
    // The frame that built the grid was the first of the eleven.
    for (int n = 0; n < 10; ++n) {
        Press(pel::kPadDecide);
        ASSERT_TRUE(Browsing(s)) << n;
    }
    // The building frame and the ten presses above make eleven, so this is the twelfth frame and
    // the first whose decide counts.
    Press(pel::kPadDecide);
    EXPECT_TRUE(Opening(s));
}

TEST_F(KitchenTest, ATapOnAnotherCellMovesTheCursorOnTheCursorCellItDecides)
{
    Recipes(4);
    CCookScene& s = Open();
    // The first tap finds the cursor on cell 0 and only moves it; the same tap again finds it
    // already there and decides.
    s.OnTouchEvent(CCookScene::kCellEvent + 2, 0);
    EXPECT_TRUE(Browsing(s));
    EXPECT_EQ(s.GetGrid()->cursorIndex, 2);
    EXPECT_EQ(s.GetSelected(), 2);
    ClearSounds();
    // Only the building frame has gone by, so the lock that holds back the pad's decide does not
    // hold back a tap.
    s.OnTouchEvent(CCookScene::kCellEvent + 2, 0);
    EXPECT_TRUE(Opening(s));
    EXPECT_EQ(Count(SE_DECIDE), 1);
}

TEST_F(KitchenTest, AnEmptyCellWarns)
{
    Recipes(2);
    CCookScene& s = Open();
    // Two recipes fill cells 0 and 1, yet the cursor may still rest on cell 5. This first tap
    // moves it there, and the second is the decide that warns. The sounds are cleared between them
    // so that only the decide is counted.
    s.OnTouchEvent(CCookScene::kCellEvent + 5, 0);
    ClearSounds();
    s.OnTouchEvent(CCookScene::kCellEvent + 5, 0);
    EXPECT_TRUE(Browsing(s));
    EXPECT_EQ(Count(SE_WARNING), 1);
}

TEST_F(KitchenTest, DownFromTheLastRowTurnsThePageAndGoesToRowZero)
{
    Recipes(40);
    CCookScene& s = Open();
    // The cursor goes from row 0 to 1 to 2, the last of the three rows, and the third press turns
    // the page. Moving is not subject to the lock on decide, as the first press comes straight
    // after Open.
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    EXPECT_EQ(s.GetGrid()->page, 0);
    Press(pel::kPadDown);
    EXPECT_EQ(s.GetGrid()->page, 1);
    EXPECT_EQ(s.GetGrid()->row, 0);
}

TEST_F(KitchenTest, CancelWhileChoosingTheCountReturnsToTheGridAsItWas)
{
    Recipes(4);
    CCookScene& s = Open();
    // The recipe is opened from cell 1 and not from cell 0, so the check on the selection after
    // the cancel can tell a kept cursor from a reset one.
    s.OnTouchEvent(CCookScene::kCellEvent + 1, 0);
    s.OnTouchEvent(CCookScene::kCellEvent + 1, 0);
    Frames(3);
    EXPECT_FALSE(s.GetGrid()->shown);
    Press(pel::kPadCancel);
    // The way back may take a few frames, ten at the most.
    for (int n = 0; n < 10 && !Browsing(s); ++n) Frame();
    EXPECT_TRUE(Browsing(s));
    EXPECT_TRUE(s.GetGrid()->shown);
    EXPECT_EQ(s.GetSelected(), 1);
    EXPECT_FALSE(s.GetRecipeWindow()->IsVisibleInTree());
    // Hiding the window is not enough: it must also give up its pad binding, or taps would still
    // reach it behind the grid.
    EXPECT_FALSE(s.GetRecipeWindow()->HoldsBinding());
}

TEST_F(KitchenTest, CookingThreeWithEmptyHandsTakesTheIngredientsAndHandsOneStack)
{
    Recipes(2);
    ToRucksack(kItemX, 3);
    CCookScene& s = Open();
    CookIt(s, 3);
    // Stops in the very frame of the hand-over, so the checks below see the state at that moment
    // and not a later one.
    for (int i = 0; i < 600 && kitchen.handed.empty(); ++i) Frame();
    ASSERT_EQ(kitchen.handed.size(), 1u);
    // One call with a count of three, not three calls with one dish each.
    EXPECT_EQ(kitchen.handed[0], (std::pair<int32_t, int32_t>{200, 3}));
    EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 0) << "the ingredients left first";
    EXPECT_TRUE(playdata->TestFlag(6, 0));
    EXPECT_FLOAT_EQ(s.GetBackdrop().color[3], 1.0f);
    EXPECT_FLOAT_EQ(s.GetAlphaAtHandOver(), 1.0f) << "opaque before the hand-over";
    EXPECT_EQ(kitchen.unlocks, 0) << "one of two dishes";
    TalkThrough();
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
}

TEST_F(KitchenTest, WithFullHandsTheDishesGoIntoTheRucksackAndTheHudShowsThem)
{
    Recipes(2);
    ToRucksack(kItemX, 3);
    kitchen.handsFull = true;
    // The HUD is built after the ingredients are in the rucksack and before the cooking. Its strip
    // thus starts with item X in the first slot, and showing dish 200 later proves a refresh.
    const auto hud = std::make_unique<CMainScene>();
    CMainItemBar* strip = GetHudItemBar();
    ASSERT_NE(strip, nullptr);
    CMainRuckItem* first = strip->GetCell(strip->GetFirstShownIndex());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->itemId, kItemX) << "the strip as it was built";
    CCookScene& s = Open();
    CookIt(s, 3);
    // With full hands nothing is ever recorded in handed, so the wait goes by the cooked flag of
    // recipe 0.
    for (int i = 0; i < 600 && playdata->TestFlag(6, 0) == false; ++i) Frame();
    EXPECT_EQ(data.player.rucksack.CountItem(200), 3);
    const int32_t slot = data.player.rucksack.FindItem(200);
    ASSERT_GE(slot, 0);
    // Strip cells are counted from the first shown index, so a rucksack slot is found at that
    // index plus the slot number.
    const CMainRuckItem* dishes = strip->GetCell(slot + strip->GetFirstShownIndex());
    ASSERT_NE(dishes, nullptr);
    EXPECT_EQ(dishes->itemId, 200) << "the strip refreshed after the hand-over";
    EXPECT_EQ(dishes->count, 3);
}

struct AchievementCase {
    // Size of the recipe table, which decides when the last dish has been cooked.
    int recipes;
    // Rows 1 to this number are marked as cooked before the test cooks row 0.
    int cookedBefore;
    // Expected ids in ascending order, because they are compared with the contents of a sorted
    // set.
    std::vector<int32_t> unlocked;
    // Expected mark for all dishes cooked, as kept in the record and read as a script variable.
    uint8_t mark;
};

class AchievementTest : public KitchenTest, public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(AchievementTest, TheTenthFiftiethAndLastDishUnlockAndTheMarkIsSavedWithTheSlot)
{
    const AchievementCase& c = GetParam();
    Recipes(c.recipes);
    // Starts at row 1 so that row 0, the one cooked here, is new in each case: nine flags before
    // make ten afterwards.
    for (int r = 1; r <= c.cookedBefore; ++r) playdata->SetFlag(6, r, true);
    ToRucksack(kItemX, 1);
    CCookScene& s = Open();
    CookIt(s, 1);
    for (int i = 0; i < 600 && playdata->TestFlag(6, 0) == false; ++i) Frame();
    EXPECT_EQ(std::vector<int32_t>(kitchen.unlocked.begin(), kitchen.unlocked.end()), c.unlocked);
    EXPECT_EQ(kitchen.GetAllDishesCookedMark(), c.mark);
    EXPECT_EQ(data.recipes.GetCookFlag(), c.mark);
    // Variable 912, also after a save and load of the slot.
    EXPECT_EQ(FARMMAIN::cPlayerFarm(&data).GetVar(912), c.mark);
    CSaveModel& slot = *playdata->Slot(2);
    // The record is copied into a slot, packed, and unpacked into a fresh model, so the value read
    // at the end can only have come through the saved bytes.
    slot.FarmMain() = data;
    msgpack::sbuffer bytes;
    pel::save::Packer packer(bytes);
    slot.Pack(packer);
    auto back = std::make_unique<CSaveModel>();
    back->Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(FARMMAIN::cPlayerFarm(&back->FarmMain()).GetVar(912), c.mark);
}

// The cooked count after the test is 9, 10, 50 and 10. Nine unlocks nothing, ten unlocks 12 and
// fifty adds 13. The third case gets 12 as well because its flags were set without any unlock. In
// the last case ten is the whole table, which adds 14 and sets the mark.
INSTANTIATE_TEST_SUITE_P(Counts, AchievementTest,
                         ::testing::Values(AchievementCase{20, 8, {}, 0}, AchievementCase{20, 9, {12}, 0},
                                           AchievementCase{60, 49, {12, 13}, 0},
                                           AchievementCase{10, 9, {12, 14}, 1}));

TEST_F(KitchenTest, CookingACookedRecipeAgainCountsNothingNew)
{
    Recipes(20);
    // Nine recipes are cooked and row 0 is one of them. Counting it a second time would give ten
    // and unlock an achievement.
    for (int r = 0; r <= 8; ++r) playdata->SetFlag(6, r, true);
    ToRucksack(kItemX, 1);
    CCookScene& s = Open();
    CookIt(s, 1);
    // The cooked flag is set from the start and cannot serve as a signal, so the test lets a fixed
    // number of frames pass.
    Frames(100);
    EXPECT_TRUE(kitchen.unlocked.empty()) << "recipe 0 was cooked before: still 9";
}

TEST_F(KitchenTest, WithoutLearnedRecipesTheBackdropFadesByAFifthAFrameBeforeTheEnd)
{
    Recipes(2);
    ToRucksack(kItemX, 1);
    CCookScene& s = Open();
    CookIt(s, 1);
    for (int i = 0; i < 2000 && s.GetState() != &CCookScene::StepClose; ++i) Press(i % 2 == 0 ? pel::kPadDecide : 0);
    ASSERT_EQ(s.GetState(), &CCookScene::StepClose);
    float last = s.GetBackdrop().color[3];
    int frames = 0;
    while (Alive(CCookScene::kTaskId) && frames < 100) {
        Frame();
        ++frames;
        // The scene may be gone after the frame, and the reference s with it, so this check comes
        // before the backdrop is read again.
        if (!Alive(CCookScene::kTaskId)) break;
        const float now = s.GetBackdrop().color[3];
        // The frame that starts the fade still shows it opaque.
        if (now > 0.0f && last > 0.0125f && now < last) {
            EXPECT_NEAR(now, last * 0.8f, 1e-4f);
        }
        last = now;
    }
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
    EXPECT_GT(frames, 10);
}

// Adds a rucksack without an empty slot, so that a decide is accepted only if the cooking itself
// makes room for the dishes.
class FullRucksackTest : public KitchenTest {
protected:
    // Every rucksack slot full with 9 of another item; with `ingredient`
    // the first slot holds 3 of item X instead.
    void FillRucksack(bool ingredient)
    {
        const int32_t slots = kitchen.GetRucksackSlotCount();
        ASSERT_GT(slots, 1);
        for (int32_t i = 0; i < slots; ++i) {
            if (i == 0 && ingredient) {
                ToRucksack(kItemX, 3);
            } else {
                // A different id for each slot keeps the stacks from merging, which would leave
                // slots empty.
                ToRucksack(100 + i, 9);
            }
        }
        ASSERT_EQ(data.player.rucksack.CountEmptySlots(), 0);
    }
    // Up to the count window's decide, 3 dishes.
    void DecideThree(CCookScene& s)
    {
        PastTheLock();
        Press(pel::kPadDecide);
        Frames(3);
        s.GetRecipeWindow()->IncreaseCount();
        s.GetRecipeWindow()->IncreaseCount();
        Frames(8);
        // Cleared just before the last press, so a warning counted afterwards belongs to that
        // decide alone.
        ClearSounds();
        Press(pel::kPadDecide);
    }
};

TEST_F(FullRucksackTest, HandsAndARucksackFullOfOtherItemsRefuseAtDecideAndTakeNothing)
{
    Recipes(2);
    FillRucksack(false);
    // The ingredients lie in the refrigerator, so using them up would free no rucksack slot for
    // the dishes.
    ToFridge(kItemX, 3);
    kitchen.handsFull = true;
    CCookScene& s = Open();
    DecideThree(s);
    EXPECT_EQ(Count(SE_WARNING), 1);
    // The refusal leaves the count window open, where the player can still change the count or
    // cancel.
    EXPECT_TRUE(s.GetRecipeWindow()->IsChoosingCount());
    // Gives a late removal the time to show before the counts are checked.
    Frames(20);
    EXPECT_EQ(data.farm.house.refrigerator.CountItem(kItemX), 3);
    EXPECT_FALSE(playdata->TestFlag(6, 0));
}

TEST_F(FullRucksackTest, AFullRucksackWhoseOnlyIngredientStackEmptiesTakesTheDishesIntoThatSlot)
{
    Recipes(2);
    // Slot 0 holds exactly the three of item X that three dishes use up. The check at decide has
    // to reckon with the slot that will become empty, as no slot is empty yet.
    FillRucksack(true);
    kitchen.handsFull = true;
    CCookScene& s = Open();
    DecideThree(s);
    EXPECT_EQ(Count(SE_WARNING), 0);
    // The alternating presses also answer the confirmation, since DecideThree stops at the count.
    for (int i = 0; i < 600 && !playdata->TestFlag(6, 0); ++i) Press(i % 2 == 0 ? pel::kPadDecide : 0);
    EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 0);
    EXPECT_EQ(data.player.rucksack.CountItem(200), 3);
    EXPECT_EQ(kitchen.GetRucksackSlot(0).id, 200);
}

TEST_F(KitchenTest, DestroyingTheSceneWhileChoosingTheCountLeavesNoBinding)
{
    Recipes(2);
    CCookScene& s = Open();
    PastTheLock();
    Press(pel::kPadDecide);
    Frames(3);
    // Without a binding held at this point, the zero at the end would prove nothing.
    ASSERT_TRUE(s.GetRecipeWindow()->HoldsBinding());
    pel::CTaskMng::KillTask(&s);
    // The kill takes effect by the end of this frame; s must not be used after it.
    Frame();
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
    // The call returns how many callbacks it removed, so zero means the window took its own away
    // as it was destroyed.
    EXPECT_EQ(Pad().RemovePadCallback(CUIObj_cook_window_null::kTapBinding), 0);
}

TEST_F(KitchenTest, TwoLearnedRecipesBothAppearOnTheCardBeforeTheSceneCloses)
{
    // Recipes 1 and 2 are taught by one point of item X.
    const std::vector<std::pair<int, int32_t>> taught = {{10, kItemX + 1}, {11, 1}};
    SetRecipes({{200, {kItemX + 1}, {}}, {201, {kItemX + 1}, taught}, {202, {kItemX + 1}, taught}});
    // Only recipe 0 is known at first; the cooking of one dish then teaches the other two in one
    // go.
    playdata->SetFlag(2, 0, true);
    ToRucksack(kItemX, 1);
    CCookScene& s = Open();
    CookIt(s, 1);
    std::set<int32_t> shown;
    std::vector<int32_t> learned;
    bool cardSeen = false;
    for (int i = 0; i < 3000 && Alive(CCookScene::kTaskId); ++i) {
        // Copied in each round because the scene, and its list, are gone when the loop ends.
        learned = s.GetLearned();
        if (s.GetState() == &CCookScene::StepShowLearned && s.GetCard()->IsVisibleInTree()) {
            cardSeen = true;
            // The card shows one recipe at a time, so the ids are gathered over the frames in
            // which it is visible.
            shown.insert(s.GetCard()->GetCurrent());
        }
        Press(i % 2 == 0 ? pel::kPadDecide : 0);
    }
    EXPECT_EQ(learned, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(cardSeen);
    EXPECT_TRUE(shown.count(1) == 1 && shown.count(2) == 1);
    EXPECT_TRUE(Known(1));
    EXPECT_TRUE(Known(2));
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
}

// Goes without Open, which would pump the archives: here the load is still pending when cancel is
// pressed.
TEST_F(KitchenTest, CancelBeforeTheArchiveLoadedEndsTheSceneWithNothingChanged)
{
    Recipes(2);
    LoadLayouts();
    Create(CCookScene::kTaskId);
    Press(pel::kPadCancel);
    Frames(3);
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
    EXPECT_FALSE(playdata->TestFlag(6, 0));
}

// The kitchen in a running main game, over its own record, the map's
// player object and the live character services.
class KitchenInGameTest : public KitchenTest {
protected:
    static constexpr uint32_t kOpenKitchenCommand = 194;

    void SetUp() override
    {
        KitchenTest::SetUp();
        // The base's view takes the place of the recorder, so the dishes really go through the
        // player's hands into the record and handed stays unused.
        SetGameStateView(&view);
        // The main game makes its own conversation scene and deletes it.
        kitTalk.reset();
        harness.Start();
        CCharaMng::Create();
        SetCharaServices(&live);
    }
    void TearDown() override
    {
        // The scene is stopped first, then the services pointer is cleared and the tasks are
        // released, and only then is the character manager deleted, so nothing that may use it is
        // still running.
        harness.Stop(CCookScene::kTaskId);
        SetCharaServices(nullptr);
        tasks.reset();
        delete CCharaMng::GetInstance();
        KitchenTest::TearDown();
    }

    ingametest::MainGameHarness harness;
    FARMMAIN::MAP::LiveCharaServices live;
};

TEST_F(KitchenInGameTest, TheCommandOpensTheKitchenAndThreeDishesJoinTheFiveInTheRucksack)
{
    new CMainScene();
    playdata->Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    if (!arc) LoadLayouts();
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    FARMMAIN::FarmMainData* live = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(live, nullptr);
    // ToRucksack fills the fixture's record, which the running game does not use. The items are
    // therefore put straight into the live one below.
    ASSERT_NE(live, &data) << "the running game's own record";
    Recipes(2);
    FARMMAIN::Rucksack& rucksack = live->player.rucksack;
    // Emptied first, so that whatever a new game starts with cannot disturb the counts.
    rucksack = FARMMAIN::Rucksack{};
    rucksack.AddItemRecord(FARMMAIN::ItemRecord::FromItemId(kItemX), 3, false);
    rucksack.AddItemRecord(FARMMAIN::ItemRecord::FromItemId(kDish), 5, false);
    ASSERT_EQ(rucksack.CountItem(kDish), 5);
    ASSERT_TRUE(live->player.held.IsEmpty());

    FARMMAIN::cPlayerFarm script(live);
    // The kitchen is opened by its script command, as in play. The command only starts the fade;
    // the scene itself appears some frames later, hence the waits below.
    EXPECT_EQ(FARMMAIN::Commands::Find(kOpenKitchenCommand)(script), 1);
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::OverlaySceneFadePhase);
    for (int n = 0; n < 30 && !Alive(CCookScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CCookScene::kTaskId));
    PumpArchives();
    for (int n = 0; n < 30 && !(CCookScene::GetInstance() != nullptr && CCookScene::GetInstance()->IsLoaded()); ++n) {
        Frame();
    }
    CCookScene* s = CCookScene::GetInstance();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->IsLoaded());
    ASSERT_EQ(s->GetKnown().size(), 2u);

    // The HUD's strip still shows the rucksack of the game's start.
    CMainItemBar* strip = GetHudItemBar();
    ASSERT_NE(strip, nullptr);
    const int32_t dishSlot = rucksack.FindItem(kDish);
    ASSERT_GE(dishSlot, 0);
    CMainRuckItem* dishCell = strip->GetCell(dishSlot + strip->GetFirstShownIndex());
    ASSERT_NE(dishCell, nullptr);
    // The cell must not show 5 + 3 = 8 dishes yet, or the check after the cooking would pass
    // without a refresh.
    ASSERT_FALSE(dishCell->itemId == kDish && dishCell->count == 8);

    CookIt(*s, 3);
    for (int i = 0; i < 600 && !playdata->TestFlag(6, 0); ++i) Frame();
    EXPECT_TRUE(playdata->TestFlag(6, 0));
    // While the kitchen is still alive the field has not come back, so a refreshed strip can only
    // be due to the hand-over.
    ASSERT_TRUE(Alive(CCookScene::kTaskId)) << "before the field's own refresh on the way back";
    EXPECT_EQ(dishCell->itemId, kDish) << "the HUD refreshed with the hand-over";
    EXPECT_EQ(dishCell->count, 8);
    EXPECT_TRUE(dishCell->selected) << "the hands' slot marked";
    EXPECT_EQ(rucksack.CountItem(kItemX), 0);
    EXPECT_EQ(rucksack.CountItem(kDish), 8) << "none lost";
    const int32_t slot = rucksack.FindItem(kDish);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(rucksack.GetItemSlot(slot).count, 8) << "one stack";
    // Through the hands, not the rucksack's fallback.
    EXPECT_EQ(live->player.held.GetItemRecord().itemId, kDish);
    ASSERT_NE(GetActivePlayer(), nullptr);
    EXPECT_TRUE(GetActivePlayer()->TestStateBit(CPlayer::kBitCarrying));
    TalkThrough();
    EXPECT_FALSE(Alive(CCookScene::kTaskId));
    for (int n = 0; n < 30 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
}

TEST_F(KitchenTest, BehindTheConfirmationTheCountStaysAndOneItemMakesOneDish)
{
    Recipes(2);
    ToRucksack(kItemX, 3);
    CCookScene& s = Open();
    PastTheLock();
    Press(pel::kPadDecide);
    ASSERT_TRUE(Opening(s));
    Frames(11);
    Press(pel::kPadDecide); // one dish
    CUIObj_cook_window_null& window = *s.GetRecipeWindow();
    for (int i = 0; i < 600 && window.GetWork().step != CUIObj_cook_window_null::kStepPanel; ++i) Frame();
    ASSERT_EQ(window.GetWork().step, CUIObj_cook_window_null::kStepPanel);
    ASSERT_EQ(window.GetGatheredCount(), 1);
    // The picker's arrows as the scene relays them, and straight to the window.
    for (int n = 0; n < 2; ++n) {
        // Picker event 3 is the arrow that raises the count. Both routes are tried twice. Three of
        // item X are in the rucksack, so it is not a lack of ingredients that holds the count at
        // one.
        s.OnTouchEvent(CCookScene::kPickerEvent + 3, 0);
        window.IncreaseCount();
        Frame();
    }
    EXPECT_EQ(window.GetCountWindow()->GetCount(), 1) << "the arrows are inert behind the panel";
    EXPECT_EQ(window.GetGatheredCount(), 1);
    for (int i = 0; i < 600 && window.GetPanel()->GetWork().step != CShopObj_zakka_window_02::kStepChoice; ++i) {
        Frame();
    }
    Press(pel::kPadDecide); // yes
    for (int i = 0; i < 600 && kitchen.handed.empty(); ++i) Frame();
    ASSERT_EQ(kitchen.handed.size(), 1u);
    EXPECT_EQ(kitchen.handed[0], (std::pair<int32_t, int32_t>{200, 1}));
    // One dish uses one of the three.
    EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 2);
}

TEST_F(KitchenTest, ArrowsWhileChoosingTheCountGatherTheRowsForTheNewCount)
{
    Recipes(2);
    ToRucksack(kItemX, 3);
    CCookScene& s = Open();
    PastTheLock();
    Press(pel::kPadDecide);
    Frames(3);
    s.OnTouchEvent(CCookScene::kPickerEvent + 3, 0);
    EXPECT_EQ(s.GetRecipeWindow()->GetCountWindow()->GetCount(), 2);
    EXPECT_EQ(s.GetRecipeWindow()->GetGatheredCount(), 2) << "at once, not at the next frame";
}

// Free hands do not help when the rucksack has no room. The recorder would accept the dishes here,
// so an empty handed shows that the refusal came before any hand-over.
TEST_F(FullRucksackTest, EmptyHandsAndARucksackFullOfOtherItemsRefuseAtDecideAndTakeNothing)
{
    Recipes(2);
    FillRucksack(false);
    ToFridge(kItemX, 3);
    kitchen.handsFull = false;
    CCookScene& s = Open();
    DecideThree(s);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_TRUE(s.GetRecipeWindow()->IsChoosingCount());
    Frames(20);
    EXPECT_EQ(data.farm.house.refrigerator.CountItem(kItemX), 3);
    EXPECT_TRUE(kitchen.handed.empty());
    EXPECT_FALSE(playdata->TestFlag(6, 0));
}

TEST_F(KitchenInGameTest, HandsThatCannotTakeTheDishesLeaveTheRecordEmptyAndAnswerFalse)
{
    new CMainScene();
    playdata->Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    if (!arc) LoadLayouts();
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    FARMMAIN::FarmMainData* live = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(live, nullptr);
    FARMMAIN::Rucksack& rucksack = live->player.rucksack;
    rucksack = FARMMAIN::Rucksack{};
    for (int32_t i = 0; i < rucksack.GetSlotCount(); ++i) {
        rucksack.AddItemRecord(FARMMAIN::ItemRecord::FromItemId(100 + i), 9, false);
    }
    ASSERT_EQ(rucksack.CountEmptySlots(), 0);
    ASSERT_TRUE(live->player.held.IsEmpty());
    // With a player present, the refusal below comes from the full rucksack and not from a missing
    // character.
    ASSERT_NE(GetActivePlayer(), nullptr);

    // The view is called directly, without opening the kitchen. A false answer must leave hands,
    // rucksack and carrying bit as they were, because the caller then goes on to try the rucksack.
    EXPECT_FALSE(GetGameStateView()->TakeDishesInHands(kDish, 3)) << "the kitchen falls back to the rucksack";
    EXPECT_TRUE(live->player.held.IsEmpty()) << "the hands are not blocked";
    EXPECT_EQ(rucksack.CountItem(kDish), 0);
    EXPECT_FALSE(GetActivePlayer()->TestStateBit(CPlayer::kBitCarrying));
}

} // namespace
} // namespace storagetest
