// The notebook's list pages on the scene runner over a rule-layer record:
// the shipment and fishing lists, the collection grid and the tutorial
// list with its tutorial window.
#include "game/scenes/notebook/notebookfixture.h"

#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "rules/state/fishing.h"
#include "rules/state/itemtable.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"

namespace notebookpagestest {
namespace {

using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;
using notebooktest::kSettle;
using pel::kPadR1;

// Ids of the texts into which the lists put their numbers; SetUp gives each a short pattern with
// one %d.
constexpr uint32_t kCountText = 33000005;
constexpr uint32_t kCatchText = 33000003;
constexpr uint32_t kSizeText = 33000133;
constexpr int32_t kNameBase = 30000000;
constexpr int32_t kDescriptionBase = 31000000;
// Five seconds at 60 frames a second plus five frames of margin, 305 in total, to get past the
// list's limit for a load.
constexpr int kLoadFrames = 5 * 60 + 5;

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Item id's name text is "I<id>", its description "D<id>".
FARMMAIN::ItemRow Row(int32_t id, int32_t price, int32_t category)
{
    // Price and category together decide whether the shipment page lists the item; fields not set
    // here keep their defaults.
    FARMMAIN::ItemRow row;
    row.nameId = kNameBase + id;
    row.descriptionId = kDescriptionBase + id;
    row.price = price;
    row.shipmentBookOrder = category;
    // Derived from the id so that a test can tell which row an entry came from: item 3 gives
    // "icon_3".
    row.iconName = "icon_" + std::to_string(id);
    return row;
}

// Adds to the notebook stage the play data and the item and fish tables that the pages read. The
// tables are installed globally, so a test sets them before it opens a page and TearDown takes
// them out again.
class NotebookPagesTest : public notebooktest::NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        playdata = std::make_unique<CPlaydata>();
        // With this pattern a count of 12 reads "12 pcs". The differing words let a test see which
        // of the two count texts a page chose.
        messages[kCountText] = u"%d pcs";
        messages[kCatchText] = u"%d caught";
        messages[kSizeText] = u"%d cm";
        messages[CMyBookObj_140_Collection::kMaskMessage] = u"?";
        // Each item id gets a name and a description, whether or not a test lists it. They reach
        // the store when Open writes the archive, so a test can still replace one before that.
        for (int32_t id = 0; id < FARMMAIN::kItemCount; ++id) {
            messages[static_cast<uint32_t>(kNameBase + id)] = U("I" + std::to_string(id));
            messages[static_cast<uint32_t>(kDescriptionBase + id)] = U("D" + std::to_string(id));
        }
    }
    void TearDown() override
    {
        // The scene goes before the tables and the play data, because its pages read them. The
        // base TearDown repeats the kill, which then finds the scene already gone.
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
        // The global pointers are withdrawn before the fixture's own tables are destroyed with it.
        FARMMAIN::ItemTable::Use(nullptr);
        FARMMAIN::FishTable::Use(nullptr);
        playdata.reset();
        NotebookTest::TearDown();
    }

    void UseItems(std::vector<FARMMAIN::ItemRow> rows)
    {
        // A test passes only the rows it cares about; the remaining ids up to kItemCount get
        // default rows.
        rows.resize(FARMMAIN::kItemCount);
        items = std::make_unique<FARMMAIN::ItemTable>(std::move(rows));
        FARMMAIN::ItemTable::Use(items.get());
    }

    // Decide on records row `row` (its page's open id) and let it appear.
    void OpenRecord(int row)
    {
        // The notebook must already be open on its records, since the book menu is looked up as
        // child 0.
        auto* records = Child<CMyBookObj_100_BookMenu>(0);
        // The cursor is set directly instead of by key presses, so RefreshRows has to bring the
        // rows in line with it before decide is pressed.
        records->GetCursor()->SelectItem(row);
        records->RefreshRows();
        Press(pel::kPadDecide);
        Frames(kSettle);
        Quiet();
    }
    void CloseWithCancel(const CUIWindowObj* page)
    {
        Press(pel::kPadCancel);
        UntilClosed(page);
        // Gives the menu below time to take input again, so a test can open another record
        // straight away.
        Frames(4);
    }

    static float Red(const CUIWindowObj* window, int item)
    {
        // The first collected float is the red component. The item must carry a mesh in the test
        // layout, as front() is read without a check; -1 marks a material without BaseColor and
        // matches no real colour.
        std::vector<float*> values;
        pel::CBone* node = window->GetModel()->GetNode(static_cast<size_t>(item));
        node->m_meshes.front()->m_material->CollectParameterTargets("BaseColor", values);
        return values.empty() ? -1.0f : *values.front();
    }
    static bool Shown(const CUIWindowObj* window, int item)
    {
        return pel::IsNodeVisible(window->GetModel()->GetNode(static_cast<size_t>(item)), false);
    }
    static bool Blinking(const CUIWindowObj* window)
    {
        // A model without the blink clip counts as not blinking.
        const pel::UIClipState* clip = window->GetModel()->FindClip(CMyBookObj_140_Collection_Icon::kBlinkClip);
        return clip != nullptr && clip->running != 0;
    }
    static std::vector<int32_t> Keys(const CMyBookObj_RowListPage* page)
    {
        std::vector<int32_t> keys;
        for (const CMyBookObj_ItemBar_Data& row : page->GetEntries()) keys.push_back(row.key);
        return keys;
    }

    std::unique_ptr<CPlaydata> playdata;
    // Owns the table that ItemTable::Use points to, so it has to live as long as a scene may read
    // items.
    std::unique_ptr<FARMMAIN::ItemTable> items;
    std::unique_ptr<FARMMAIN::FishTable> fish;
};

// --- shipment ---

TEST_F(NotebookPagesTest, ShipmentListsByCategoryThenIdWithCountsAndAlternateShades)
{
    // Starts from twelve rows that are not listed, with price and category 0, and then makes
    // single ones sellable. Items 7 and 9 share category 100 while item 3 has 500, so sorting by
    // id alone would give a different order.
    std::vector<FARMMAIN::ItemRow> rows;
    for (int32_t id = 0; id < 12; ++id) rows.push_back(Row(id, 0, 0));
    rows[3] = Row(3, 50, 500);
    rows[7] = Row(7, 20, 100);
    rows[9] = Row(9, 30, 100);
    // Unsellable, or without a category: not listed.
    rows[4] = Row(4, 0, 100);
    // Has a price but category 0, the counterpart of item 4, which has a category but no price.
    rows[5] = Row(5, 10, 0);
    UseItems(rows);
    data.farm.itemLog.RecordShipment(FARMMAIN::ItemRecord::FromItemId(9), 12);
    Open(0);
    OpenRecord(0);
    auto* page = Child<CMyBookObj_110_Shipment>(3);
    ASSERT_TRUE(page->IsActive());
    // A key is category * 65536 + id, so ordering by key puts the category first and the id
    // second: item 7 in category 100 has 6553607 and comes before item 3 in category 500.
    EXPECT_EQ(Keys(page), (std::vector<int32_t>{100 * 65536 + 7, 100 * 65536 + 9, 500 * 65536 + 3}));

    const auto& bars = page->GetBars();
    // The page has eight bars however many rows it lists; the five left over here are hidden.
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(LabelOf(bars[0], 0), u"I7");
    EXPECT_EQ(LabelOf(bars[0], 1), u"0 pcs");
    EXPECT_EQ(LabelOf(bars[1], 0), u"I9");
    EXPECT_EQ(LabelOf(bars[1], 1), u"12 pcs");
    EXPECT_EQ(LabelOf(bars[2], 0), u"I3");
    // Label 2 holds the size on the fishing page and stays empty for shipments.
    EXPECT_EQ(LabelOf(bars[2], 2), u"");
    EXPECT_EQ(page->GetEntries()[2].icon, "icon_3");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(bars[i], CMyBookObj_ItemBar::kRowItem)) << i;
        EXPECT_TRUE(Shown(bars[i], CMyBookObj_ItemBar::kIconFrameItem)) << i;
        EXPECT_FALSE(Shown(bars[i], CMyBookObj_ItemBar::kMarkItem)) << i;
        // Rows alternate from the top: 0 and 2 are shaded, 1 is light.
        const float shade = i % 2 == 0 ? CMyBookObj_ItemBar::kShadedColour.r : CMyBookObj_ItemBar::kLightColour.r;
        EXPECT_FLOAT_EQ(Red(bars[i], CMyBookObj_ItemBar::kIconFrameItem), shade) << i;
    }
    for (size_t i = 3; i < 8; ++i) EXPECT_FALSE(Shown(bars[i], CMyBookObj_ItemBar::kRowItem)) << i;

    // Three rows: the cursor never moves, only cancel acts.
    for (int n = 0; n < 5; ++n) {
        Press(pel::kPadDown);
        Frames(2);
    }
    EXPECT_EQ(page->GetCursor()->GetIndex(), 0);
    EXPECT_EQ(page->GetCursor()->GetFirstRow(), 0);
    // Holds only because OpenRecord cleared the sounds made while the page opened.
    EXPECT_TRUE(sound.plays.empty());

    // Shipped meanwhile: the next open shows the new count.
    CloseWithCancel(page);
    EXPECT_FALSE(Child<CMyBookObj_100_BookMenu>(0)->IsDisabledInTree());
    // Item 7 is in the first bar and showed 0 before. The page object survives closing, so the
    // reference to its bars stays valid and only the contents have to be refreshed.
    data.farm.itemLog.RecordShipment(FARMMAIN::ItemRecord::FromItemId(7), 5);
    OpenRecord(0);
    ASSERT_TRUE(page->IsActive());
    EXPECT_EQ(LabelOf(bars[0], 1), u"5 pcs");
}

TEST_F(NotebookPagesTest, ShipmentOfMoreThanEightRowsScrollsTheBarsOverTheRows)
{
    std::vector<FARMMAIN::ItemRow> rows;
    // Eleven rows in one category are ordered by id, so row n is item n, and three more exist than
    // there are bars.
    for (int32_t id = 0; id < 11; ++id) rows.push_back(Row(id, 10, 200));
    UseItems(rows);
    Open(0);
    OpenRecord(0);
    auto* page = Child<CMyBookObj_110_Shipment>(3);
    ASSERT_EQ(page->GetEntries().size(), 11u);
    // Presses down until the first scroll, without assuming how many presses that takes; the limit
    // of 40 keeps a list that does not scroll from looping forever.
    for (int n = 0; n < 40 && page->GetCursor()->GetFirstRow() == 0; ++n) {
        Press(pel::kPadDown);
        Frames(2);
    }
    ASSERT_EQ(page->GetCursor()->GetFirstRow(), 1);
    // After scrolling by one, bar 0 shows row 1, whose odd index makes it light although the bar
    // itself was shaded before.
    EXPECT_EQ(LabelOf(page->GetBars()[0], 0), u"I1");
    // The shade stays with the row, not the bar.
    EXPECT_FLOAT_EQ(Red(page->GetBars()[0], 2), CMyBookObj_ItemBar::kLightColour.r);
    EXPECT_FALSE(sound.plays.empty());
}

TEST_F(NotebookPagesTest, ShipmentOfTheBuiltInTableListsItsCategoriesInOrder)
{
    // Counts by the rule the page lists by, a price above 0 and a category other than 0. This test
    // installs no table of its own and is skipped when that leaves nothing to list.
    int listed = 0;
    for (int32_t id = 0; id < FARMMAIN::kItemCount; ++id) {
        listed += FARMMAIN::ItemTable::GetPriceById(id) > 0 && FARMMAIN::ItemTable::GetShipmentBookOrder(id) != 0;
    }
    if (listed == 0) GTEST_SKIP() << "the built-in table holds no shipment categories";
    Open(0);
    OpenRecord(0);
    const auto& entries = Child<CMyBookObj_110_Shipment>(3)->GetEntries();
    ASSERT_EQ(entries.size(), 140u);
    // Shifting the key right by 16 gives back the category. The first 19 entries must be in
    // category 100 and no later one may be, which fails if the groups are mixed.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].key >> 16 == 100, i < 19) << i;
    EXPECT_EQ(entries.back().key >> 16, 700);
}

// --- fishing ---

TEST_F(NotebookPagesTest, FishingShowsCountsSizesAndTheMarkAtTheLargestSize)
{
    // Only fish 12, 13 and 20 get a largest size; fish 2 keeps the default row and so shows how a
    // catch without one is displayed.
    std::vector<FARMMAIN::FishRow> table(FARMMAIN::kCatchCount);
    table[12].maxSize = 40;
    table[13].maxSize = 40;
    table[20].maxSize = 20000;
    fish = std::make_unique<FARMMAIN::FishTable>(table);
    FARMMAIN::FishTable::Use(fish.get());
    FARMMAIN::FishBook& book = data.fishBook;
    // An entry holds the count first and the largest size caught second. The entries are filled
    // out of id order on purpose of the order check below.
    book.entries[13] = {1, 39};
    book.entries[2] = {5, 100};
    book.entries[12] = {3, 40};
    // Both numbers are beyond what the page prints: 123456 shows as 99999 and 12345 as 9999. The
    // largest size of 20000 is still out of reach, so no mark appears.
    book.entries[20] = {123456, 12345};
    Open(0);
    OpenRecord(1);
    auto* page = Child<CMyBookObj_120_Fishery>(4);
    ASSERT_TRUE(page->IsActive());
    // Fish-book order whatever was caught first.
    EXPECT_EQ(Keys(page), (std::vector<int32_t>{2, 12, 13, 20}));
    const auto& bars = page->GetBars();
    struct Case {
        size_t bar;
        std::u16string count;
        std::u16string size;
        bool mark;
    };
    // Bar 0 is fish 2, which uses the plain count text and has neither size nor mark. Fish 12
    // reached 40 of 40 and is marked; fish 13 with 39 of 40 is not.
    for (const Case& c : {Case{0, u"5 pcs", u"", false}, Case{1, u"3 caught", u"40 cm", true},
                          Case{2, u"1 caught", u"39 cm", false}, Case{3, u"99999 caught", u"9999 cm", false}}) {
        EXPECT_EQ(LabelOf(bars[c.bar], 1), c.count) << c.bar;
        EXPECT_EQ(LabelOf(bars[c.bar], 2), c.size) << c.bar;
        EXPECT_EQ(Shown(bars[c.bar], CMyBookObj_ItemBar::kMarkItem), c.mark) << c.bar;
    }
    // The icon name carries the fish id padded to three digits.
    EXPECT_EQ(page->GetEntries()[1].icon, "fish_012_00");

    // A bigger catch shows on the next open.
    CloseWithCancel(page);
    // Raises the best size of fish 13 from 39 to 40, exactly its largest size, so both the text
    // and the mark must change on reopening.
    book.Record(13, 40);
    OpenRecord(1);
    EXPECT_EQ(LabelOf(bars[2], 2), u"40 cm");
    EXPECT_TRUE(Shown(bars[2], CMyBookObj_ItemBar::kMarkItem));
}

TEST_F(NotebookPagesTest, AnEmptyFishBookHidesEveryBarAndTakesOnlyCancel)
{
    Open(0);
    OpenRecord(1);
    auto* page = Child<CMyBookObj_120_Fishery>(4);
    ASSERT_TRUE(page->IsActive());
    EXPECT_TRUE(page->GetEntries().empty());
    for (const CMyBookObj_ItemBar* bar : page->GetBars()) EXPECT_FALSE(Shown(bar, CMyBookObj_ItemBar::kRowItem));
    // With no rows neither key may move the cursor, open something or close the page.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    EXPECT_TRUE(page->IsActive());
    CloseWithCancel(page);
    EXPECT_FALSE(Child<CMyBookObj_100_BookMenu>(0)->IsDisabledInTree());
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
}

// --- collection ---

class CollectionTest : public NotebookPagesTest {
protected:
    // Items 0..count-1 collectable; item 0's name has five characters.
    void UseCollectables(int32_t count)
    {
        // Price and category stay 0: being collectable alone decides whether an item enters the
        // grid.
        std::vector<FARMMAIN::ItemRow> rows;
        for (int32_t id = 0; id < count; ++id) {
            FARMMAIN::ItemRow row = Row(id, 0, 0);
            row.collectable = 1;
            rows.push_back(row);
        }
        // Item 1 gets one negative and one positive effect to show both signs, so count must be at
        // least 2.
        rows[1].fatigue = -3;
        rows[1].stamina = 10;
        UseItems(rows);
        // Replaces the name "I0" set in SetUp, so the length of the mask can be told from a fixed
        // one. It has to happen before Open writes the archive.
        messages[kNameBase] = u"Apple";
    }
    CMyBookObj_140_Collection* Page() { return Child<CMyBookObj_140_Collection>(6); }
    // Labels 0 and 1 are the fatigue and stamina effects, 2 is the name and 3 the description.
    static std::u16string Desc(size_t label) { return LabelOf(Child<CMyBookObj_140_Collection>(6)->GetDesc(), label); }
    // A tap through the pointer on the cell's tap area.
    void TapCell(const CMyBookObj_140_Collection* page, size_t k)
    {
        // k counts the cells on screen, 0 to 44 from the top left, not the entries; after
        // scrolling the two differ.
        const pel::CBone* node = page->GetCells()[k]->GetTouchNode();
        ASSERT_NE(node, nullptr);
        Eigen::Vector4f at;
        // Projects the translation part of the node's world matrix to screen pixels, so the grid
        // must have come to rest before the tap.
        camera.WorldToScreen(at, node->m_world.block<3, 1>(0, 3));
        Frame({0, {}, std::make_pair(static_cast<int>(at.x()), static_cast<int>(at.y()))});
        // A second frame without the pointer ends the tap.
        Frame();
    }
    // True only when each cell has a tap button and that button is enabled.
    static bool TapsOn(const CMyBookObj_140_Collection* page)
    {
        for (const CMyBookObj_140_Collection_Icon* cell : page->GetCells()) {
            if (cell->GetTapButton() == nullptr || !cell->GetTapButton()->IsEnabled()) return false;
        }
        return true;
    }
};

TEST_F(CollectionTest, AnItemNotCollectedIsMaskedAndDarkAndACollectedOneShowsSignedEffects)
{
    // Items 1 and 2 are collected and item 0 is not, which puts the masked case under the cursor
    // when the page opens.
    UseCollectables(3);
    data.collection.MarkCollected(1);
    data.collection.MarkCollected(2);
    Open(0);
    OpenRecord(3);
    CMyBookObj_140_Collection* page = Page();
    ASSERT_TRUE(page->IsActive());
    // Five rows of nine cells exist even though only three entries fill them.
    ASSERT_EQ(page->GetCells().size(), 45u);
    ASSERT_EQ(page->GetEntries().size(), 3u);

    // The cursor starts on item 0.
    EXPECT_EQ(Desc(2), u"?????");
    // The mask replaces the name alone, one mark for each letter of "Apple"; the description and
    // both effects are left empty.
    EXPECT_EQ(Desc(3), u"");
    EXPECT_EQ(Desc(0), u"");
    EXPECT_EQ(Desc(1), u"");
    const CMyBookObj_140_Collection_Icon* cell = page->GetCells()[0];
    // The tint must reach both the cell and the larger icon in the description, while a collected
    // item keeps a full red component of 1.
    EXPECT_FLOAT_EQ(Red(cell, CMyBookObj_140_Collection_Icon::kIconItem),
                    CMyBookObj_140_Collection_Icon::kSilhouetteTint.r);
    EXPECT_FLOAT_EQ(Red(page->GetDesc(), CMyBookObj_140_Collection_Desc::kIconItem),
                    CMyBookObj_140_Collection_Icon::kSilhouetteTint.r);
    EXPECT_FLOAT_EQ(Red(page->GetCells()[1], CMyBookObj_140_Collection_Icon::kIconItem), 1.0f);
    for (size_t k = 3; k < 45; ++k) EXPECT_FALSE(Shown(page->GetCells()[k], 0)) << k;

    struct Case {
        size_t entry;
        std::u16string fatigue;
        std::u16string stamina;
    };
    // A value of zero is written with a plus sign too, as item 2 with its default effects shows.
    for (const Case& c : {Case{1, u"-3", u"+10"}, Case{2, u"+0", u"+0"}}) {
        const CMyBookObj_140_Collection_Data& entry = page->GetEntries()[c.entry];
        EXPECT_TRUE(entry.collected);
        EXPECT_EQ(entry.fatigueText, c.fatigue) << c.entry;
        EXPECT_EQ(entry.staminaText, c.stamina) << c.entry;
    }
    // Calls the tap handler directly; the pointer's way to it is covered by TapCell in the tests
    // below.
    page->GetCells()[1]->OnTap();
    EXPECT_EQ(Desc(0), u"-3");
    EXPECT_EQ(Desc(1), u"+10");
    EXPECT_EQ(Desc(2), u"I1");
    EXPECT_EQ(Desc(3), u"D1");
    // A hidden cell takes no cursor.
    page->GetCells()[30]->OnTap();
    // Cell 30 is beyond the three entries, so the tap on it leaves the cursor on item 1.
    EXPECT_EQ(page->GetCursor()->GetIndex(), 1);
}

TEST_F(CollectionTest, ATappedCellTakesTheCursorAndTheGridScrollsByWholeRows)
{
    // 108 entries fill twelve rows of nine exactly, with five rows on screen.
    UseCollectables(108);
    Open(0);
    OpenRecord(3);
    CMyBookObj_140_Collection* page = Page();
    ASSERT_EQ(page->GetEntries().size(), 108u);
    EXPECT_EQ(page->GetCursor()->GetRowCount(), 12);
    for (int n = 0; n < 60 && page->GetCursor()->GetFirstRow() == 0; ++n) {
        Press(pel::kPadDown);
        Frames(2);
    }
    // The scroll position is read back instead of assumed, and the expected entry below is
    // computed from it.
    const int top = page->GetCursor()->GetFirstRow();
    ASSERT_GT(top, 0);
    // Lets the scroll finish before the tap position is computed, and the clearing after it leaves
    // the tap's own sound as the only one.
    Frames(kSettle);
    Quiet();
    // Cell 22 is the third row, fifth column. With one row scrolled away it stands for entry 9 +
    // 22 = 31.
    TapCell(page, 2 * 9 + 4);
    EXPECT_EQ(page->GetCursor()->GetIndex(), 9 * top + 22);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_CURSOR_MOVE});
    // Blink and highlight belong to the cell on screen, so they are checked against 22 and not
    // against the entry's index; the other 44 cells must show neither.
    for (size_t k = 0; k < 45; ++k) {
        EXPECT_EQ(Blinking(page->GetCells()[k]), k == 22) << k;
        EXPECT_EQ(Shown(page->GetCells()[k], CMyBookObj_140_Collection_Icon::kHighlightItem), k == 22) << k;
    }

    // The lowest page shows rows 8 to 12.
    for (int n = 0; n < 200 && page->GetCursor()->GetFirstRow() < 7; ++n) {
        Press(pel::kPadDown);
        Frames(2);
    }
    // Twelve rows less the five visible ones make 7 the highest first row.
    EXPECT_EQ(page->GetCursor()->GetFirstRow(), 7);
    // Further presses at the end must neither scroll past it nor wrap round to the top.
    for (int n = 0; n < 10; ++n) Press(pel::kPadDown);
    EXPECT_EQ(page->GetCursor()->GetFirstRow(), 7);
    // Entries 63 to 107 fill the last page completely, so no cell may be hidden.
    for (size_t k = 0; k < 45; ++k) EXPECT_TRUE(Shown(page->GetCells()[k], 0)) << k;
}

TEST_F(CollectionTest, TapsAreOnOnlyWhileThePageIsOpen)
{
    // Twenty entries give the cells 5 and 7 tapped below an item each, so a refused tap is due to
    // the page's state and not to an empty cell.
    UseCollectables(20);
    Open(0);
    CMyBookObj_140_Collection* page = Page();
    // The page already exists as a child of the menu before it is opened, and its cells must not
    // take taps meant for the menu.
    EXPECT_FALSE(TapsOn(page));
    OpenRecord(3);
    ASSERT_TRUE(page->IsActive());
    EXPECT_TRUE(TapsOn(page));
    // Closing switches them off before the page goes.
    TapCell(page, 5);
    EXPECT_EQ(page->GetCursor()->GetIndex(), 5);
    Press(pel::kPadCancel);
    // Checked right after the cancel press, while the page is still closing.
    EXPECT_FALSE(TapsOn(page));
    // Tries the pointer and then the handler itself, so the cursor must be protected in both ways
    // and stays on 5.
    TapCell(page, 7);
    page->GetCells()[7]->OnTap();
    EXPECT_EQ(page->GetCursor()->GetIndex(), 5);
    UntilClosed(page);
    Frame();
    EXPECT_FALSE(Child<CMyBookObj_100_BookMenu>(0)->IsDisabledInTree());
}

// --- tutorial list ---

class TutorialListTest : public NotebookPagesTest {
protected:
    void SetUp() override
    {
        NotebookPagesTest::SetUp();
        // Only tutorials 0 and 3 get a title. It is stored under the title message of the
        // tutorial's first page, which is where the list takes its row text from.
        for (int32_t id : {0, 3}) {
            const TutorialPageRow* first = GetTutorialPageEntry(GetTutorialPages(id).front());
            ASSERT_NE(first, nullptr);
            messages[static_cast<uint32_t>(first->titleMessageId)] = U("Title" + std::to_string(id));
        }
    }
    // The pictures of tutorial `id` as a loose archive.
    void WritePictures(int32_t id)
    {
        pel::tools::ArcBuilder pictures;
        // Any content will do: the tests look at loading and opening, not at the pictures
        // themselves.
        ASSERT_TRUE(pictures.AddData("picture.bin", 0, std::vector<uint8_t>{1, 2, 3, 4}));
        content_test::WriteBytes(dir / "loose" / CMyBookObj_300_TutorialMenu::ArchiveName(id), pictures.BuildLzs());
    }
    static CMyBookObj_300_TutorialMenu* List() { return Child<CMyBookObj_300_TutorialMenu>(2); }
    static CTutorial_000_Main* Window() { return Child<CTutorial_000_Main>(12); }
};

TEST_F(TutorialListTest, SeenTutorialsListInIdOrderAndALoadedOneOpensOnTheNextUpdate)
{
    // Marked in reverse so that the list has to sort by id rather than by the order of seeing.
    SetTutorialSeen(3);
    SetTutorialSeen(0);
    WritePictures(0);
    // Tutorial 0's pictures are loaded before the list is opened.
    const std::string path = pel::GetResourcePath(CMyBookObj_300_TutorialMenu::ArchiveName(0), false);
    // This loader belongs to the test and keeps the archive registered while the list is used.
    auto* loaded = new pel::CArcLoader(path);
    Pump([loaded] { return loaded->IsFinished(); });
    ASSERT_TRUE(pel::CArcMng::GetInstance()->IsRegistered(path));
    Open(5);
    ASSERT_TRUE(List()->IsActive());
    ASSERT_EQ(List()->GetEntries().size(), 2u);
    EXPECT_EQ(List()->GetEntries()[0].tutorialId, 0);
    EXPECT_EQ(List()->GetEntries()[1].tutorialId, 3);
    EXPECT_EQ(LabelOf(List()->GetRows()[0], 0), u"Title0");
    EXPECT_EQ(LabelOf(List()->GetRows()[1], 0), u"Title3");
    EXPECT_FALSE(Shown(List()->GetRows()[2], 0));

    // The press chooses the tutorial but the window opens only on the following frame, even though
    // nothing has to be loaded.
    Press(pel::kPadDecide);
    EXPECT_FALSE(Window()->IsActive());
    Frame();
    ASSERT_TRUE(Window()->IsActive());
    EXPECT_EQ(Window()->GetTutorialId(), 0);
    // With the archive already registered the list needs no loader of its own.
    EXPECT_EQ(List()->GetLoader(), nullptr);
    EXPECT_TRUE(List()->IsDisabledInTree());
    // The scene is removed before the loader is released, so the archive stays held for as long as
    // the scene may use it.
    pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
    pel::CTaskMng::Sweep();
    pel::ReleaseDeferred(loaded);
}

TEST_F(TutorialListTest, CancelInTheWindowReturnsToTheListWithItsCursorAndTheTabs)
{
    SetTutorialSeen(0);
    SetTutorialSeen(3);
    // Pictures exist for tutorial 3 alone, the one in the second row, so the cursor has a position
    // other than 0 to come back to.
    WritePictures(3);
    Open(5);
    Press(pel::kPadDown);
    Frames(2);
    ASSERT_EQ(List()->GetCursor()->GetIndex(), 1);
    Press(pel::kPadDecide);
    // The archive is not loaded yet, so this time the list starts a loader and waits for it.
    ASSERT_NE(List()->GetLoader(), nullptr);
    // Pumping runs the archive manager but no scene frames; the list notices the finished load in
    // the frame after.
    Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
    Frame();
    ASSERT_TRUE(Window()->IsActive());
    EXPECT_EQ(Window()->GetTutorialId(), 3);
    Frames(kSettle);
    Press(pel::kPadCancel);
    UntilClosed(Window());
    Frames(6);
    EXPECT_FALSE(List()->IsDisabledInTree());
    EXPECT_EQ(List()->GetCursor()->GetIndex(), 1);
    // The tab key working again shows that the menu above the list has its input back, not just
    // the list.
    Press(pel::kPadR1);
    EXPECT_EQ(Top()->GetTab(), 0);
}

TEST_F(TutorialListTest, ALoadOverFiveSecondsGivesTheListBackWithoutOpeningAnything)
{
    SetTutorialSeen(3);
    // Chosen by decide, then by a tap: neither opens, both give the tabs
    // and cancel back.
    for (bool tapped : {false, true}) {
        // Each pass opens a new notebook, which is why the pass before has to end with the scene
        // closed.
        Open(5);
        if (tapped) {
            List()->GetRows()[0]->OnTap();
            // The list is locked as soon as a row is chosen, so no second choice can be made
            // during the load.
            EXPECT_TRUE(List()->IsDisabledInTree());
        } else {
            Press(pel::kPadDecide);
        }
        ASSERT_NE(List()->GetLoader(), nullptr);
        // The archive manager never runs: the load never ends.
        Frames(kLoadFrames);
        // Giving up must unlock the list and leave the window closed, as if nothing had been
        // chosen.
        EXPECT_FALSE(Window()->IsActive()) << tapped;
        EXPECT_FALSE(List()->IsDisabledInTree()) << tapped;
        Frames(6);
        Press(pel::kPadR1);
        EXPECT_EQ(Top()->GetTab(), 0) << tapped;
        Frames(4);
        // With no page open above the list, cancel closes the whole notebook.
        Press(pel::kPadCancel);
        Frame();
        EXPECT_FALSE(Alive(CMyBookScene::kTaskId)) << tapped;
    }
}

TEST_F(TutorialListTest, NoTutorialSeenGivesAnEmptyListOnWhichDecideDoesNothing)
{
    Open(5);
    EXPECT_TRUE(List()->GetEntries().empty());
    // The row windows exist even without entries and are merely hidden.
    for (const CMyBookObj_100_ItemBar* row : List()->GetRows()) EXPECT_FALSE(Shown(row, 0));
    Press(pel::kPadDecide);
    Frames(3);
    EXPECT_FALSE(Window()->IsActive());
    EXPECT_FALSE(List()->IsDisabledInTree());
    EXPECT_TRUE(List()->HasState());
    EXPECT_EQ(List()->GetLoader(), nullptr);
    // A tap handler called on a hidden row must not lock the list or start a load, just as decide
    // does not.
    List()->GetRows()[0]->OnTap();
    EXPECT_FALSE(List()->IsDisabledInTree());
}

} // namespace
} // namespace notebookpagestest
