/*
 * Drives the refrigerator scene and its store window on fabricated save data. Tests fill slots
 * directly, open the scene by its task id, then either press pad buttons or call the window's put
 * and sort methods. Results are read back from the save, so a check covers what is stored as well
 * as what is drawn. The data must be in place before the scene opens.
 */
#include "game/scenes/storage/crefrigeratorscene.h"
#include "game/scenes/storage/storescenetest.h"
#include "sys/input/padbits.h"

namespace boxtest {
namespace {

constexpr int32_t kGraded = 0;

class FridgeTest : public StoreSceneTest {
protected:
    void SetUp() override
    {
        BoxTest::SetUp();
        UseItems([](std::vector<FARMMAIN::ItemRow>& rows) { rows[kGraded].graded = 1; });
        CRefrigeratorScene::RegisterSceneTask();
    }
    void Graded(int index, int32_t item, uint16_t count, uint8_t grade)
    {
        FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(item);
        record.grade = grade;
        *data.farm.house.refrigerator.MutableStack(index) = FARMMAIN::ItemStack::Make(record, count);
    }
    void Fridge() { OpenTask(CRefrigeratorScene::kTaskId); }
    // The cast is unchecked and needs box, so call this after Fridge().
    CHouseStoreWindow* Store() const { return static_cast<CHouseStoreWindow*>(box->Grid2()); }
};

TEST_F(FridgeTest, SetUpShowsTheRefrigeratorsTitleAndItsStacks)
{
    Stack(0, kFood, 4);
    Fridge();
    EXPECT_EQ(box->Grid2()->totalCells, 72);
    EXPECT_EQ(box->Grid2()->pageText, "1/3");
    ASSERT_TRUE(box->Grid2()->GetCell(0)->GetStoredItem().has_value());
    EXPECT_EQ(box->Grid2()->GetCell(0)->GetStoredItem()->count, 4);
    EXPECT_EQ(box->Active(), box->Grid1());
}

TEST_F(FridgeTest, SortingKeepsQualitiesApartBestFirst)
{
    // The occupied cells 1, 3 and 9 end up in cells 0 to 2, which also proves that sorting closes
    // gaps.
    Graded(3, kGraded, 7, 1);
    Graded(9, kGraded, 5, 4);
    Stack(1, kFood, 2);
    Fridge();
    Store()->SortContents();
    EXPECT_EQ(Box(0).id, kGraded);
    EXPECT_EQ(Box(0).variant, 4);
    EXPECT_EQ(Box(0).count, 5);
    EXPECT_EQ(Box(1).variant, 1);
    EXPECT_EQ(Box(1).count, 7);
    EXPECT_EQ(Box(2).id, kFood);
    EXPECT_EQ(Box(3).count, 0);
}

TEST_F(FridgeTest, AStackWithoutQualityTakesAnyQualityAndSurvivesASort)
{
    // Grade 255 in the save reads back as variant -1, a stack without quality. It absorbs the four
    // pieces of quality 3 (10 + 4 = 14) and stays at -1.
    Graded(0, kGraded, 10, 255);
    Graded(5, kGraded, 6, 5);
    Fridge();
    int32_t target = -1;
    EXPECT_EQ(Store()->FindStack({kGraded, 1, 3}), 0);
    EXPECT_EQ(Store()->PutRecord({kGraded, 1, 3}, 4, target), 0);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(Box(0).count, 14);
    EXPECT_EQ(Box(0).variant, -1);
    Store()->SortContents();
    int32_t total = 0;
    for (int i = 0; i < 72; ++i) total += Box(i).id == kGraded ? Box(i).count : 0;
    EXPECT_EQ(total, 20);
    EXPECT_EQ(Box(0).variant, -1);
    EXPECT_EQ(Box(0).count, 14);
    EXPECT_EQ(Box(1).variant, 5);
    EXPECT_EQ(Box(1).count, 6);
}

TEST_F(FridgeTest, PutsRefuseGoodsAndFillStacksTo999)
{
    Stack(0, kFood, 995);
    Fridge();
    int32_t target = -1;
    // PutRecord returns the count it could not place, so a refusal gives back all 3.
    EXPECT_EQ(Store()->PutRecord({kGoods, 1, -1}, 3, target), 3);
    EXPECT_FALSE(Store()->CanAcceptItem({kGoods, 1, -1}));
    // 995 + 9 passes the limit: 4 pieces fill cell 0 and 5 open cell 1, which target then names.
    EXPECT_EQ(Store()->PutRecord({kFood, 1, -1}, 9, target), 0);
    EXPECT_EQ(Box(0).count, 999);
    EXPECT_EQ(Box(1).count, 5);
    EXPECT_EQ(target, 1);
}

TEST_F(FridgeTest, DiscardFollowsTheItemClassAndStaysOnEmptyCells)
{
    Put(0, kFood, 2);
    Put(1, kGoods, 2);
    Stack(0, kFood, 3);
    Fridge();
    EXPECT_TRUE(box->discardAllowed);
    Press(pel::kPadRight);
    EXPECT_FALSE(box->discardAllowed);
    Press(pel::kPadRight);
    EXPECT_FALSE(box->discardAllowed);
    FocusBox();
    Frame();
    EXPECT_TRUE(box->discardAllowed);
}

TEST_F(FridgeTest, WithoutARefrigeratorOneEmptyPageAcceptsNothing)
{
    data.farm.house.refrigeratorLevel = 0;
    Put(0, kFood, 2);
    Fridge();
    EXPECT_EQ(box->Grid2()->totalCells, 0);
    EXPECT_EQ(box->Grid2()->pageText, "1/1");
    EXPECT_FALSE(Store()->CanAcceptItem({kFood, 1, -1}));
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 2);
}

} // namespace
} // namespace boxtest
