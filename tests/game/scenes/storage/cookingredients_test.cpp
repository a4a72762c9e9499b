// The ingredient and utensil rows of a recipe, the ingredient points that
// cooking adds, the recipes it teaches and the taking out of storage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/scenes/storage/cookingredients.h"
#include "game/scenes/storage/cuiobjcookwindow01.h"
#include "game/scenes/storage/cuiobjcookwindow02.h"
#include "game/scenes/storage/storagefixture.h"
#include "render/model/cbone.h"
#include "ui/cuilabel.h"
#include "ui/gamestateview.h"

namespace storagetest {
namespace {

using Window01 = CUIObj_cook_window_01;
using Window02 = CUIObj_cook_window_02;

// Plain ingredients kept in the refrigerator.
constexpr int32_t kItemX = 9;
constexpr int32_t kItemY = 12;
// Group 2 (code 1002): ids 23..28.
constexpr int32_t kGroup2 = 1002;
// Item ids, not recipe codes: a recipe names a single item by its id plus one. Id 23 is therefore
// code 24, and the six ids 23..28 of the group are codes 24..29.
constexpr int32_t kGroupLow = 23;
constexpr int32_t kGroupNext = 24;
constexpr int32_t kGroupHigh = 28;
// Text id that empty rows and unknown utensils show. SetUp gives it "-", so a blank row can be
// told apart from a label that was not filled in.
constexpr uint32_t kNoText = 28000000;
// Green channel of the shortage colour, about 0.235. Red is 1.0 both in this colour and in the
// normal label colour, so the tests look at green to tell them apart.
constexpr float kRedGreen = 60.0f / 255.0f;

// Each test fills the rucksack or refrigerator, shows recipe 0 through Show, and then reads the
// rows or cooks. A window sees stock changes when SetRecipe runs, so a test that adds items after
// Show has to call SetRecipe again before it checks the rows or calls Cook.
class IngredientTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AddLayouts();
        texts->texts[kNoText] = u"-";
        for (int32_t item : {kItemX, kItemY, kGroupLow, kGroupNext, kGroupHigh}) {
            texts->texts[uint32_t(view.GetItemNameMessage(item))] = u"item " + Wide(std::to_string(item));
        }
        // Group names lie at 16000077..16000081, in the order of the groups: g = 2 gives 16000078,
        // the name expected for code 1002.
        for (int g = 1; g <= 5; ++g) texts->texts[uint32_t(16000076 + g)] = u"group " + Wide(std::to_string(g));
        texts->texts[15000162] = u"utensil 1";
    }
    // Widens char by char, which is correct for ASCII only; the callers pass digits.
    static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    std::u16string Name(int32_t item) const { return texts->texts.at(uint32_t(view.GetItemNameMessage(item))); }

    // Recipe 0 with the ingredient codes, shown for N dishes in the order.
    std::shared_ptr<Window01> Show(const std::vector<int32_t>& codes, int32_t n, int32_t order = 1)
    {
        // A recipe here is the dish, its ingredient codes and its {key, value} condition words.
        // The table has to be filled first, because the window is built from a pointer to row 0.
        SetRecipes({{200, codes, {}}});
        StartOwner();
        auto window = Make<Window01>(SCookWindowDesc{nullptr, &RecipeRow(0), nullptr});
        window->SetRecipe({&RecipeRow(0), n, order});
        return window;
    }
    // Label 0 of a row is the name and label 1 the count, written as need over stock. A missing
    // label makes at() throw and so fails the test.
    static std::u16string Text(const CRUIBaseObj& row, size_t label) { return TextOf(row.GetLabels().at(label)); }
    static const float* Colour(const CRUIBaseObj& row, size_t label) { return row.GetLabels().at(label)->m_colour; }
    static bool Shown(const CRUIBaseObj& object, int node)
    {
        return pel::IsNodeVisible(object.GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    // Cooks with the stacks the window gathered at its last SetRecipe, not with a fresh look at
    // the stock. Recipes taught by this cooking come back in learned.
    void Cook(const Window01& window, std::vector<int32_t>& learned)
    {
        const auto slots = window.GetGatheredSlots();
        cook::UseIngredients(RecipeRow(0), slots, learned);
    }
};

// Checks a premise of the tests below: items of storage kind 2 would not be the refrigerator goods
// that they take these ids for.
TEST_F(IngredientTest, TheTestItemsAreKeptInTheRefrigerator)
{
    for (int32_t item : {kItemX, kItemY, kGroupLow, kGroupNext, kGroupHigh}) {
        EXPECT_NE(view.GetItemStorageKind(item), 2) << item;
    }
}

// Three dishes need 3 pieces and 2 are in stock, giving "3/2" and a blocked window. Two dishes
// need just 2, and the same row must then drop the red it had before.
TEST_F(IngredientTest, AShortSingleIngredientReadsNeedOverStockInRedAndBlocks)
{
    ToRucksack(kItemX, 2);
    auto window = Show({kItemX + 1}, 3);
    const auto* row = window->GetRow(0);
    EXPECT_EQ(Text(*row, 0), Name(kItemX));
    EXPECT_EQ(Text(*row, 1), u"3/2");
    EXPECT_FLOAT_EQ(Colour(*row, 1)[0], 1.0f);
    EXPECT_FLOAT_EQ(Colour(*row, 1)[1], kRedGreen);
    EXPECT_FALSE(row->IsEnough());
    EXPECT_FALSE(window->AllAvailable());
    window->SetRecipe({&RecipeRow(0), 2, 1});
    EXPECT_EQ(Text(*row, 1), u"2/2");
    EXPECT_FLOAT_EQ(Colour(*row, 1)[1], 1.0f) << "back to the label's own colour";
    EXPECT_TRUE(window->AllAvailable());
}

// Order 1 scans the group from the lowest id up, order 0 from the highest down, and the scan ends
// once the need is covered. The stock shown is what was counted up to that point, not the total of
// the group.
TEST_F(IngredientTest, AGroupRowShowsTheStockOfTheIdsScannedInItsOrder)
{
    ToRucksack(kGroupLow, 5);
    ToRucksack(kGroupNext, 3);
    struct Case {
        int32_t order;
        int32_t n;
        std::u16string count;
        bool groupName;
        int32_t firstItem;
    };
    // For 2 pieces, order 1 stops at id 23 with 5, and order 0 finds nothing at 28..25 and stops
    // at id 24 with 3. For 6 pieces, id 23 gives 5 and id 24 adds 3, making 8. As two different
    // items are then used, the row shows the name of the group.
    const Case cases[] = {
        {1, 2, u"2/5", false, kGroupLow},
        {0, 2, u"2/3", false, kGroupNext},
        {1, 6, u"6/8", true, kGroupLow},
    };
    auto window = Show({kGroup2}, 1);
    const auto* row = window->GetRow(0);
    for (const Case& c : cases) {
        window->SetRecipe({&RecipeRow(0), c.n, c.order});
        EXPECT_EQ(Text(*row, 1), c.count) << c.order << " " << c.n;
        // An assertion that ends the test, because front() on an empty list is undefined
        // behaviour.
        ASSERT_FALSE(row->GetEntries().empty());
        EXPECT_EQ(row->GetEntries().front().itemId, c.firstItem);
        if (c.groupName) {
            EXPECT_EQ(Text(*row, 0), u"group 2");
            EXPECT_FLOAT_EQ(Colour(*row, 0)[0], 248.0f / 255.0f);
            // Blue tells the group name's colour from the plain one: 20/255 here against 1.0 for
            // an item name.
            EXPECT_FLOAT_EQ(Colour(*row, 0)[2], 20.0f / 255.0f);
        } else {
            EXPECT_EQ(Text(*row, 0), Name(c.firstItem));
            EXPECT_FLOAT_EQ(Colour(*row, 0)[2], 1.0f);
        }
        EXPECT_TRUE(row->IsEnough());
    }
}

// With no stock there is no stack to name, so the row falls back to the first id of the scan: 23
// for order 1, 28 for order 0.
TEST_F(IngredientTest, AGroupWithNothingInStockShowsTheFirstItemOfItsOrder)
{
    auto window = Show({kGroup2}, 2);
    const auto* row = window->GetRow(0);
    EXPECT_EQ(Text(*row, 0), Name(kGroupLow));
    EXPECT_EQ(Text(*row, 1), u"2/0");
    EXPECT_FALSE(row->IsEnough());
    window->SetRecipe({&RecipeRow(0), 2, 0});
    EXPECT_EQ(Text(*row, 0), Name(kGroupHigh));
    // GetShownItem returns a code, hence the + 1: 29 while the group is empty, then 25 once one
    // piece of id 24 is there.
    EXPECT_EQ(cook::GetShownItem(kGroup2, 0), kGroupHigh + 1);
    ToRucksack(kGroupNext, 1);
    EXPECT_EQ(cook::GetShownItem(kGroup2, 0), kGroupNext + 1) << "the first with stock";
}

TEST_F(IngredientTest, CodeZeroIsAnEmptyRowThatNeverBlocks)
{
    auto window = Show({kItemX + 1, 0}, 1);
    ToRucksack(kItemX, 1);
    // The piece was added after Show, so the recipe is set again to gather it. Row 0 is then
    // covered, and AllAvailable depends on how the empty row 1 counts.
    window->SetRecipe({&RecipeRow(0), 1, 1});
    const auto* empty = window->GetRow(1);
    EXPECT_EQ(Text(*empty, 0), u"-");
    EXPECT_EQ(Text(*empty, 1), u"-");
    EXPECT_FALSE(Shown(*empty, CUIObj_cook_window_01_select::kIconNode));
    EXPECT_TRUE(Shown(*window->GetRow(0), CUIObj_cook_window_01_select::kIconNode));
    EXPECT_TRUE(empty->IsEnough());
    EXPECT_TRUE(window->AllAvailable());
}

TEST_F(IngredientTest, TheOrderLabelFollowsTheOptionAndTheButtonTellsTheScene)
{
    texts->texts[16000073] = u"high first";
    texts->texts[16000074] = u"low first";
    auto window = Show({kGroup2}, 1, 0);
    // The order handed over with the recipe decides the label, but it is not copied into the
    // window's own option: order 0 was passed and GetOrder still gives 1.
    EXPECT_EQ(window->GetOrder(), 1) << "the window's own option starts at 1";
    // Finds the label by its text instead of its index, so the test does not depend on the order
    // in which the window creates its labels.
    const auto label = [&] {
        for (const CAdvUILabel* l : window->GetLabels()) {
            if (l->m_text == u"high first" || l->m_text == u"low first") return l->m_text;
        }
        return std::u16string(u"<none>");
    };
    EXPECT_EQ(label(), u"high first");
    window->SetRecipe({&RecipeRow(0), 1, 1});
    EXPECT_EQ(label(), u"low first");
    ASSERT_EQ(window->GetModel()->m_keyGlyphs.size(), 1u);
    EXPECT_EQ(window->GetModel()->m_keyGlyphs[0].node, 27);
    EXPECT_EQ(window->GetModel()->m_keyGlyphs[0].button, 2);
    ASSERT_NE(window->GetSortButton(), nullptr);
    EXPECT_EQ(window->GetSortButton()->GetEventId(), Window01::kSortEvent);
    // Sends the event straight to the button, without a touch position. The button must pass it on
    // to the owner exactly once and with the same event id.
    window->GetSortButton()->OnEvent(nullptr, Window01::kSortEvent, 0);
    ASSERT_EQ(owner->touches.size(), 1u);
    EXPECT_EQ(owner->touches[0].first, Window01::kSortEvent);
}

TEST_F(IngredientTest, UtensilRowsNameTheUtensilRedWhileTheHouseLacksItAndShowNoCount)
{
    // Words 39 and 41 hold the utensil kinds of rows 0 and 1. Kind 1 is looked up at utensils[0],
    // one below its number. Kind 9 has no name, gets a fallback icon and counts as lacking. Row 2
    // has no word, so its kind is 0, which needs nothing.
    SetRecipes({{200, {}, {{39, 1}, {41, 9}}}});
    data.farm.house.utensils[0] = 1;
    StartOwner();
    auto window = Make<Window02>(SCookWindowDesc{nullptr, &RecipeRow(0), nullptr});
    window->SetRecipe({&RecipeRow(0), 1, 1});
    const auto* owned = window->GetRow(0);
    const auto* unknown = window->GetRow(1);
    EXPECT_EQ(Text(*owned, 0), u"utensil 1");
    EXPECT_TRUE(owned->IsOwned());
    EXPECT_FLOAT_EQ(Colour(*owned, 0)[1], 1.0f);
    EXPECT_EQ(Text(*unknown, 0), u"-");
    EXPECT_FALSE(unknown->IsOwned());
    EXPECT_FLOAT_EQ(Colour(*unknown, 0)[1], kRedGreen);
    EXPECT_STREQ(CUIObj_cook_window_02_select::UtensilIcon(9), "tv_007_00");
    for (int node : {17, 18, 19}) EXPECT_FALSE(Shown(*owned, node)) << node;
    EXPECT_EQ(Text(*owned, 1), u"-");
    EXPECT_TRUE(window->GetRow(2)->IsOwned()) << "kind 0";
    EXPECT_FALSE(window->AllOwned());
    data.farm.house.utensils[0] = 0;
    // Ownership is worked out in SetRecipe, so changing the house data alone would leave the row
    // as it was.
    window->SetRecipe({&RecipeRow(0), 1, 1});
    EXPECT_FALSE(owned->IsOwned());
}

// Each piece adds its grade plus one to the counter of its code: two pieces of grade 3 give 2 * 4
// = 8. The last case would reach 65530 + 10 = 65540, past what 16 bits hold, and must stop at
// 65535 instead of wrapping to 4.
TEST_F(IngredientTest, PointsAreQualityPlusOnePerPieceAndSaturate)
{
    struct Case {
        uint8_t grade;
        int32_t n;
        uint16_t before;
        uint16_t after;
    };
    const Case cases[] = {{0, 1, 0, 1}, {4, 1, 0, 5}, {3, 2, 0, 8}, {4, 2, 65530, 65535}};
    for (const Case& c : cases) {
        // Starts each case with an empty rucksack, so that the gathered stack has the grade of
        // this case alone.
        data.player.rucksack = FARMMAIN::Rucksack{};
        ToRucksack(kItemX, c.n, c.grade);
        CounterRef(kItemX + 1) = c.before;
        SetRecipes({{200, {kItemX + 1}, {}}});
        std::vector<std::vector<SCookGatherEntry>> slots = {cook::GatherStacks(RecipeRow(0), 0, c.n, 1, nullptr)};
        std::vector<int32_t> learned;
        cook::UseIngredients(RecipeRow(0), slots, learned);
        EXPECT_EQ(Counter(kItemX + 1), c.after) << int(c.grade) << " x" << c.n;
        EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 0);
    }
}

// Both stores count towards the stock, 2 + 4 = 6. Of the 3 pieces needed, 2 come from the rucksack
// and 1 from the refrigerator, which keeps 3.
TEST_F(IngredientTest, TakingEmptiesTheRucksackFirstThenTheRefrigerator)
{
    ToRucksack(kItemX, 2);
    ToFridge(kItemX, 4);
    auto window = Show({kItemX + 1}, 3);
    EXPECT_EQ(Text(*window->GetRow(0), 1), u"3/6");
    std::vector<int32_t> learned;
    Cook(*window, learned);
    EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 0);
    EXPECT_EQ(data.farm.house.refrigerator.CountItem(kItemX), 3);
}

// Stock claimed by an earlier slot is gone for the later ones. With one piece, row 0 reads "1/1"
// and row 1 "1/0", although both name the same item.
TEST_F(IngredientTest, TwoSlotsOfOneItemClaimTheStockInSlotOrder)
{
    ToRucksack(kItemX, 1, 0);
    auto window = Show({kItemX + 1, kItemX + 1}, 1);
    EXPECT_EQ(Text(*window->GetRow(0), 1), u"1/1");
    EXPECT_EQ(Text(*window->GetRow(1), 1), u"1/0");
    EXPECT_FLOAT_EQ(Colour(*window->GetRow(1), 1)[1], kRedGreen);
    EXPECT_FALSE(window->AllAvailable());

    ToRucksack(kItemX, 1, 4);
    window->SetRecipe({&RecipeRow(0), 1, 1});
    EXPECT_EQ(Text(*window->GetRow(1), 1), u"1/1");
    EXPECT_TRUE(window->AllAvailable());
    std::vector<int32_t> learned;
    Cook(*window, learned);
    EXPECT_EQ(data.player.rucksack.CountItem(kItemX), 0) << "both taken";
    // Grade 0 gives 1 point and grade 4 gives 5, so the sum is 6. If both slots used the same
    // stack, it would be 2 or 10.
    EXPECT_EQ(Counter(kItemX + 1), 1 + 5) << "each stack counted once";
}

// Claims also work across codes: row 0 takes both pieces of id 23, and the group row, which could
// use that id too, finds nothing left.
TEST_F(IngredientTest, AnItemAndAGroupHoldingItShareTheStock)
{
    ToRucksack(kGroupLow, 2);
    auto window = Show({kGroupLow + 1, kGroup2}, 2);
    EXPECT_TRUE(window->GetRow(0)->IsEnough());
    EXPECT_EQ(Text(*window->GetRow(1), 1), u"2/0");
    EXPECT_FALSE(window->AllAvailable());
}

// Two different results for a code out of range: 422 still yields one entry, with no stock and no
// stacks, while 2000 yields no entry at all. As conditions, such codes are worth 0 points.
TEST_F(IngredientTest, CodesPastTheItemsGatherNothing)
{
    SetRecipes({{200, {422, 2000}, {}}});
    const auto past = cook::GatherStacks(RecipeRow(0), 0, 1, 1, nullptr);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].stock, 0);
    EXPECT_TRUE(past[0].stacks.empty());
    EXPECT_TRUE(cook::GatherStacks(RecipeRow(0), 1, 1, 1, nullptr).empty());
    EXPECT_EQ(cook::ConditionPoints(451), 0);
    EXPECT_EQ(cook::ConditionPoints(1006), 0);
}

// Recipe 1 is learned by conditions {item value 10, 5} and {group 1002, 20}.
class LearningTest : public IngredientTest {
protected:
    void SetTable(std::vector<std::pair<int, int32_t>> second)
    {
        SetRecipes({{200, {10, kGroup2}, {}}, {201, {}, std::move(second)}});
    }
    // Words 10 and 11 are the first code and its threshold, 12 and 13 the second pair. Code 10 is
    // item id 9, and code 1002 adds up the points of the whole group.
    static std::vector<std::pair<int, int32_t>> Conditions() { return {{10, 10}, {11, 5}, {12, kGroup2}, {13, 20}}; }
};

// The counters grow over three cookings. Code 10 meets its 5 points at once with a grade 4 piece,
// while the group goes 5, 15, 20 and holds the recipe back until the last one.
TEST_F(LearningTest, TheCookingThatMeetsEveryConditionTeachesTheRecipe)
{
    SetTable(Conditions());
    ToRucksack(9, 1, 4);
    ToRucksack(kGroupLow, 4, 4);
    StartOwner();
    auto window = Make<Window01>(SCookWindowDesc{nullptr, &RecipeRow(0), nullptr});
    window->SetRecipe({&RecipeRow(0), 1, 1});
    std::vector<int32_t> learned;
    Cook(*window, learned);
    EXPECT_TRUE(learned.empty()) << "group points 5 of 20";
    ToRucksack(kGroupLow, 3, 4);
    ToRucksack(9, 2, 0);
    window->SetRecipe({&RecipeRow(0), 2, 1});
    Cook(*window, learned);
    EXPECT_EQ(Counter(10), 5 + 2);
    EXPECT_EQ(Counter(24), 5 + 10);
    EXPECT_TRUE(learned.empty()) << "15 of 20";
    ToRucksack(kGroupLow, 1, 4);
    ToRucksack(9, 1, 0);
    window->SetRecipe({&RecipeRow(0), 1, 1});
    Cook(*window, learned);
    EXPECT_EQ(learned, std::vector<int32_t>{1});
    // Cooking just reports the recipe; its known flag stays unset.
    EXPECT_FALSE(Known(1)) << "the card makes it known";
}

TEST_F(LearningTest, RowsThatLearningNeverTeaches)
{
    CounterRef(10) = 100;
    // Code 25 is item id 24, a member of group 1002, so this gives the group 100 points.
    CounterRef(25) = 100;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int32_t>> words;
        bool known;
        bool learned;
    };
    // A condition is met when the points reach the threshold. A code out of range has 0 points, so
    // it passes threshold 0 and fails threshold 1. In the last case 100 points miss 101, and the
    // group's surplus does not make up for it.
    const Case cases[] = {
        {"both met", Conditions(), false, true},
        {"word 10 zero", {{12, kGroup2}, {13, 1}}, false, false},
        {"kind 1", {{1, 1}, {10, 10}, {11, 1}}, false, false},
        {"known", Conditions(), true, false},
        {"code past the groups, threshold 0", {{10, 1006}, {11, 0}}, false, true},
        {"code past the groups, threshold 1", {{10, 1006}, {11, 1}}, false, false},
        {"value past the counters", {{10, 451}, {11, 1}}, false, false},
        {"one of two short", {{10, 10}, {11, 101}, {12, kGroup2}, {13, 20}}, false, false},
    };
    for (const Case& c : cases) {
        SetTable(c.words);
        // Written for every case, so that the flag of the "known" case does not carry over to the
        // ones after it.
        playdata->SetFlag(2, 1, c.known);
        const auto learned = cook::FindLearnedRecipes();
        EXPECT_EQ(learned == std::vector<int32_t>{1}, c.learned) << c.what;
    }
}

} // namespace
} // namespace storagetest
