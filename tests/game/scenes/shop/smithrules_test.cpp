// The smithy's upgrade check, order days and previews over a rule-layer
// record through the live game-state view.
#include <gtest/gtest.h>

#include "game/scenes/shop/smithrules.h"
#include "smithyrecord.h"

namespace {

using smithytest::SmithRow;

// Tool ids 8 to 15 are the hoe's grades 0 to 7, so the next id up is the next grade: 9 is what an
// upgrade of 8 gives.
constexpr int32_t kHoe = 8;
constexpr int32_t kHoeGrade1 = 9;
constexpr int32_t kMaterial287 = 3; // the material code of item 287
constexpr int32_t kPrice = 500;

// A hoe upgrade row that gives the grade-1 hoe for one item 287.
ShopParamRow HoeUpgrade()
{
    // The row asks for five units while the tests carry one. A check that read the count would
    // answer kNoMaterial where kPasses is expected.
    return SmithRow({{ShopParamRow::kTab, 1},
                     {ShopParamRow::kUpgrade, 1},
                     {ShopParamRow::kPrice, kPrice},
                     {ShopParamRow::kMaterial1, kMaterial287},
                     {ShopParamRow::kMaterial1Count, 5},
                     {ShopParamRow::kGoods, 1},
                     {ShopParamRow::kGoodsKind, 2},
                     {ShopParamRow::kGoodsId, kHoeGrade1},
                     {ShopParamRow::kToolFamily, 0},
                     {ShopParamRow::kToolGrade, 7}});
}

// The smithy functions take no record argument, so `record` has to be alive before they are
// called. GoogleTest builds a new fixture for each test, which keeps the tools, items and
// experience of one test out of the next.
class SmithRulesTest : public ::testing::Test {
protected:
    smithytest::SmithyRecord record;
};

// Each step removes one obstacle and leaves the later ones standing, so the code returned shows
// which test ran first. The order is sold out, experience, material, tool, money.
TEST_F(SmithRulesTest, TheUpgradeCheckRunsItsTestsInOrder)
{
    const ShopParamRow row = HoeUpgrade();
    CRShopSortData entry(&row);
    EXPECT_EQ(smithy::CheckUpgrade(nullptr, true, smithy::kHoe, 0), 0);

    // Sold out comes before the experience, material and tool tests.
    CRShopSortData soldOut(&row);
    soldOut.SetSoldOut();
    // The money equals the price here, so kUnavailable can only come from the sold-out mark; a
    // short purse gives the same code further down. smithy::kHoe is the tool kind, not the tool id
    // 8 of kHoe.
    EXPECT_EQ(smithy::CheckUpgrade(&soldOut, true, smithy::kHoe, kPrice), smithy::kUnavailable);

    record.SetExperience(smithy::kHoe, 5999);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, true, smithy::kHoe, kPrice), smithy::kTooLittleExperience);
    // Without upgrade mode the experience is not asked.
    EXPECT_EQ(smithy::CheckUpgrade(&entry, false, smithy::kHoe, kPrice), smithy::kNoMaterial);
    record.SetExperience(smithy::kHoe, 6000);
    // Units on the shelf do not count.
    record.Shelve(287, 5);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, true, smithy::kHoe, kPrice), smithy::kNoMaterial);
    // One unit passes, whatever the required count says; a hoe in the tool
    // box does not count.
    record.Carry(287, 1);
    record.BoxTool(kHoe);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, true, smithy::kHoe, kPrice), smithy::kNoTool);
    record.CarryTool(kHoe);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, true, smithy::kHoe, kPrice - 1), smithy::kUnavailable);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, true, smithy::kHoe, kPrice), smithy::kPasses);
}

TEST_F(SmithRulesTest, ThePriceIsComparedUnsigned)
{
    // As an unsigned number the price -1 is 4294967295, more than the 1000000 offered. A signed
    // comparison would let it pass. Nothing is carried and the later check still passes, so only
    // the price can refuse this row.
    ShopParamRow row = SmithRow({{ShopParamRow::kTab, 0}, {ShopParamRow::kPrice, -1}});
    CRShopSortData entry(&row);
    EXPECT_EQ(smithy::CheckUpgrade(&entry, false, 0, 1000000), smithy::kUnavailable);
    row.values[ShopParamRow::kPrice] = 100;
    // Negative money reads as a huge amount, as the record's unsigned purse.
    EXPECT_EQ(smithy::CheckUpgrade(&entry, false, 0, -1), smithy::kPasses);
}

TEST_F(SmithRulesTest, TheRodKindNeedsARodInTheRucksackOrTheToolBox)
{
    // Family 11 counts as the rod's kind, and with no rod held the answer is 3. The last row gives
    // 0 because of its tab.
    const ShopParamRow rodKind = SmithRow({{ShopParamRow::kTab, 1}, {ShopParamRow::kToolFamily, 11}});
    const ShopParamRow hoeKind = SmithRow({{ShopParamRow::kTab, 1}, {ShopParamRow::kToolFamily, 0}});
    const ShopParamRow rodOnTab2 = SmithRow({{ShopParamRow::kTab, 2}, {ShopParamRow::kToolFamily, 5}});
    CRShopSortData rod(&rodKind);
    CRShopSortData hoe(&hoeKind);
    CRShopSortData other(&rodOnTab2);
    EXPECT_EQ(smithy::CheckRodHeld(&rod), 3);
    EXPECT_EQ(smithy::CheckRodHeld(&hoe), 0);
    EXPECT_EQ(smithy::CheckRodHeld(&other), 0);
    EXPECT_EQ(smithy::CheckRodHeld(nullptr), 0);
    // A rod in the tool box lifts this refusal, while the upgrade check still answers kNoTool for
    // a boxed hoe.
    record.BoxTool(42);
    EXPECT_EQ(smithy::CheckRodHeld(&rod), 0);
}

// A material gives days only with the tool grade it belongs to: hoe 8 with item 287 takes 1 day,
// hoe 12 with item 297 takes 3. Hoe 9 with 287 gives 0, not the 9 of word 7, so that word is no
// fallback for a wrong pair.
TEST_F(SmithRulesTest, OrderDaysFollowTheLowestToolAndTheMaterial)
{
    struct Case {
        int32_t tool;
        int32_t materialCode;
        int32_t days;
    };
    // Codes 3 -> 287, 9 -> 297, 10 -> 372; tools of the hoe.
    const Case cases[] = {{12, 9, 3}, {8, 3, 1}, {9, 3, 0}, {10, 3, 0}, {8, 10, 0}, {103, 3, 0}};
    for (const Case& c : cases) {
        // Each case needs its own record. The hoe 8 of the second case would otherwise still be
        // the lowest tool in the third and give 1 day instead of 0.
        smithytest::SmithyRecord own;
        // Tool 103 means that nothing is carried, which gives 0 days.
        if (c.tool != 103) own.CarryTool(c.tool);
        const ShopParamRow row = SmithRow({{7, 9}, {ShopParamRow::kMaterial1, c.materialCode}, {ShopParamRow::kToolFamily, 0}});
        CRShopSortData entry(&row);
        EXPECT_EQ(smithy::GetOrderDays(&entry), c.days) << c.tool << " " << c.materialCode;
    }
    // Codes 7 -> 291, 8 -> 292 and no material take word 7.
    for (const int32_t code : {7, 8, 0}) {
        // No tool is carried, and the 9 comes straight from the row.
        const ShopParamRow row = SmithRow({{7, 9}, {ShopParamRow::kMaterial1, code}});
        CRShopSortData entry(&row);
        EXPECT_EQ(smithy::GetOrderDays(&entry), 9) << code;
    }
}

TEST_F(SmithRulesTest, AKindWordOfSixGivesTheDaysOfKindZero)
{
    // Without the hoe both rows would give 0 days and their equality would prove little.
    record.CarryTool(kHoe);
    const ShopParamRow six = SmithRow({{ShopParamRow::kMaterial1, kMaterial287}, {ShopParamRow::kToolFamily, 6}});
    const ShopParamRow zero = SmithRow({{ShopParamRow::kMaterial1, kMaterial287}, {ShopParamRow::kToolFamily, 0}});
    CRShopSortData a(&six);
    CRShopSortData b(&zero);
    EXPECT_EQ(smithy::GetOrderDays(&a), 1);
    EXPECT_EQ(smithy::GetOrderDays(&a), smithy::GetOrderDays(&b));
    EXPECT_EQ(smithy::ToolKindOfSelection(6), 0);
    EXPECT_EQ(smithy::ToolKindOfSelection(-1), 1);
    EXPECT_EQ(smithy::ToolKindOfSelection(-7), 5);
    EXPECT_EQ(smithy::ToolKindOfSelection(4), 4);
}

TEST(SmithToolIds, GradesAndPreviewsOfToolIds)
{
    struct Case {
        int32_t tool;
        int32_t grade;
        const char* preview;
    };
    // For ids 0 to 47 the grade is the remainder by 8: 36 is 32 + 4, 47 is 40 + 7. Ids outside
    // that range, such as 48, 103 and -1, get grade 0 and the hoe's first preview. Grades 0 and 1
    // share picture 01.
    const Case cases[] = {{8, 0, "smith_hoe_01"},       {9, 1, "smith_hoe_01"},     {15, 7, "smith_hoe_07"},
                          {48, 0, "smith_hoe_01"},      {103, 0, "smith_hoe_01"},   {0, 0, "smith_sickle_01"},
                          {10, 2, "smith_hoe_02"},      {47, 7, "smith_fishing_rod_07"}, {36, 4, "smith_watering_can_04"},
                          {19, 3, "smith_ax_03"},       {-1, 0, "smith_hoe_01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(smithy::GradeOfToolId(c.tool), c.grade) << c.tool;
        EXPECT_EQ(smithy::PreviewName(smithy::PreviewIndexOfTool(c.tool)), c.preview) << c.tool;
    }
    // Valid preview indices run from 0 to 29; outside them both the name and the archive path are
    // empty.
    EXPECT_EQ(smithy::PreviewName(30), "");
    EXPECT_EQ(smithy::PreviewName(29), "smith_fishing_rod_07");
    EXPECT_EQ(smithy::PreviewArchive(5), "resource/ui/shop/tuto/ui_tuto_smith_sickle_01.lzs");
    EXPECT_EQ(smithy::PreviewArchive(-1), "");
}

TEST_F(SmithRulesTest, TakingTheMaterialEmptiesTheSelectedSlotAndIdlesThePlayer)
{
    // One of two units leaves the slot filled, so the player is not reset. The single 288 sits in
    // the selected slot, and taking it resets the player once.
    record.Carry(287, 2);
    record.Carry(288, 1, true);
    EXPECT_TRUE(smithy::TakeOneMaterial(287));
    EXPECT_EQ(record.CountCarried(287), 1);
    EXPECT_EQ(record.player->resets, 0);
    EXPECT_TRUE(smithy::TakeOneMaterial(288));
    EXPECT_EQ(record.CountCarried(288), 0);
    EXPECT_EQ(record.player->resets, 1);
    EXPECT_FALSE(smithy::TakeOneMaterial(290));
}

TEST(SmithOrderLines, TheClosingLineOfAnOrder)
{
    struct Case {
        int32_t materialCode;
        int32_t type;
        int32_t message;
    };
    // With code 8 the message is 15000778 + type for types 12 to 17, so 14 gives 15000792. Types
    // 11 and 18, just outside, fall to 28000000. Codes 7 and 3 give 15000789 whatever the type.
    const Case cases[] = {{8, 12, 15000790}, {8, 14, 15000792}, {8, 17, 15000795}, {8, 18, 28000000},
                          {8, 11, 28000000}, {7, 96, 15000789}, {3, 0, 15000789}};
    for (const Case& c : cases) {
        const ShopParamRow row = SmithRow({{ShopParamRow::kMaterial1, c.materialCode}, {ShopParamRow::kSpecial, c.type}});
        EXPECT_EQ(smithy::OrderClosingMessage(&row), c.message) << c.materialCode << " " << c.type;
    }
}

} // namespace
