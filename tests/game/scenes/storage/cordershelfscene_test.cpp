/*
 * Checks how the house shelf stacks, refuses and sorts items. The tests write the rucksack and
 * shelf data directly, open the scene, and then act through the store window or by pad presses.
 * Results are read back through the view. The scene has to be open before the store window is
 * used, because it is the second grid of the box.
 */
#include "game/scenes/storage/cordershelfscene.h"
#include "game/scenes/storage/storescenetest.h"
#include "sys/input/padbits.h"

namespace boxtest {
namespace {

constexpr int32_t kSundry = 300;
constexpr int32_t kSingle = 301;

class ShelfTest : public StoreSceneTest {
protected:
    void SetUp() override
    {
        BoxTest::SetUp();
        // Both ids become goods, the class the shelf tests put away; kSingle also loses stacking,
        // so that the two differ in that alone.
        UseItems([](std::vector<FARMMAIN::ItemRow>& rows) {
            for (int id : {kSundry, kSingle}) rows[static_cast<size_t>(id)].itemClass = FARMMAIN::kItemClassGoods;
            rows[kSingle].stackable = 0;
        });
        data.farm.house.shelfLevel = 1;
        data.farm.house.shelf.Resize(1);
        COrderShelfScene::RegisterSceneTask();
    }
    // Writes the stack without the window's checks, so a test can also place items that the shelf
    // would refuse.
    void Shelve(int index, int32_t item, uint16_t count)
    {
        *data.farm.house.shelf.MutableStack(index) =
            FARMMAIN::ItemStack::Make(FARMMAIN::ItemRecord::FromItemId(item), count);
    }
    StockSlot Shelf(int index) { return view.GetStoreStack(HouseStore::Shelf, index); }
    CHouseStoreWindow* Store() const { return static_cast<CHouseStoreWindow*>(box->Grid2()); }
    void OpenShelf() { OpenTask(COrderShelfScene::kTaskId); }
};

// 950 + 120 = 1070 pieces: 999 fill stack 0 and 71 go to stack 1. The target ends at the stack
// that took the rest.
TEST_F(ShelfTest, AFullStackOverflowsIntoTheFirstEmptyStack)
{
    Shelve(0, kSundry, 950);
    OpenShelf();
    int32_t target = -1;
    EXPECT_EQ(Store()->PutRecord({kSundry, 1, -1}, 120, target), 0);
    EXPECT_EQ(Shelf(0).count, 999);
    EXPECT_EQ(Shelf(1).id, kSundry);
    EXPECT_EQ(Shelf(1).count, 71);
    EXPECT_EQ(target, 1);
}

TEST_F(ShelfTest, PiecesOfANonStackableItemTakeOneStackEach)
{
    OpenShelf();
    int32_t target = -1;
    EXPECT_EQ(Store()->PutRecord({kSingle, 1, -1}, 5, target), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shelf(i).count, 1) << i;
    EXPECT_EQ(Shelf(5).count, 0);
}

TEST_F(ShelfTest, FoodInTheRucksackIsRefusedAndHidesTheDiscard)
{
    Put(0, kSundry, 3);
    Put(1, kFood, 3);
    OpenShelf();
    EXPECT_TRUE(box->discardAllowed);
    EXPECT_FALSE(static_cast<CItemWindow_re_window_01*>(box->Grid1())->Takes(1));
    EXPECT_FALSE(Store()->CanAcceptItem({kFood, 1, -1}));
    Press(pel::kPadRight);
    // The cursor is now on the food in slot 1. Pressing decide there must move nothing.
    EXPECT_FALSE(box->discardAllowed);
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(1).count, 3);
    EXPECT_EQ(Shelf(0).count, 0);
    // An empty cell keeps the last decision.
    Press(pel::kPadLeft);
    EXPECT_TRUE(box->discardAllowed);
    FocusBox();
    Frame();
    EXPECT_TRUE(box->discardAllowed);
}

TEST_F(ShelfTest, SortFollowsTheShelfOrderAndKeepsWhatItDoesNotCover)
{
    Shelve(0, kSundry, 600);
    Shelve(3, 260, 2);
    Shelve(4, kSundry, 600);
    Shelve(6, kFood, 4);
    OpenShelf();
    // The two stacks of 600 merge into 1200 = 999 + 201, behind item 260.
    Store()->SortContents();
    EXPECT_EQ(Shelf(0).id, 260);
    EXPECT_EQ(Shelf(1).id, kSundry);
    EXPECT_EQ(Shelf(1).count, 999);
    EXPECT_EQ(Shelf(2).count, 201);
    // Not in the order: back after it, not lost.
    EXPECT_EQ(Shelf(3).id, kFood);
    EXPECT_EQ(Shelf(3).count, 4);
}

} // namespace
} // namespace boxtest
