/*
 * Runs a real item grid over small built layouts and checks its cells, cursor, sounds, drawing,
 * focus passing, slot rules and teardown. TestGrid sizes the grid and gives it models and cells
 * while it is constructed, and GridTest makes such grids and feeds them pad bits one frame at a
 * time. Slots are written straight into the fixture's record, and most results are read back
 * through the game state view, which looks at that same record. Grids are locals of the test
 * bodies, so they are gone before TearDown resets the pad that their destructor writes to.
 */
#include <algorithm>
#include <set>

#include "itemstest.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"

namespace itemstest {
namespace {

using Grid = CItemSelectWindowBase;
using Sounds_t = std::vector<uint32_t>;

// A grid of the given shape over three row models and a frame model.
class TestGrid : public CItemSelectWindowBase {
public:
    TestGrid(const pel::zemw::Bytes& row, const pel::zemw::Bytes& frame, uint16_t c, uint16_t r)
        : CItemSelectWindowBase(0)
    {
        Shape(row, frame, c, r);
    }
    TestGrid(CItemSelectWindowBase* other, const pel::zemw::Bytes& row, const pel::zemw::Bytes& frame, uint16_t c,
             uint16_t r)
        : CItemSelectWindowBase(other, 0)
    {
        Shape(row, frame, c, r);
    }

private:
    // Shared by both constructors and run once the base class exists. The row models must be in
    // place before CreateCells, because the cells hang on anchor nodes found in those models.
    void Shape(const pel::zemw::Bytes& row, const pel::zemw::Bytes& frame, uint16_t c, uint16_t r)
    {
        SetGridSize(c, r);
        for (auto& model : rowModels) {
            model = std::make_unique<pel::CUIModel>(pel::zem::Bytes(row));
            model->UpdateTransforms(nullptr, true);
        }
        frameModel = std::make_unique<pel::CUIModel>(pel::zem::Bytes(frame));
        frameModel->UpdateTransforms(nullptr, true);
        std::vector<std::string> parents;
        // Names the anchors pos_item1 to pos_item8 to match RowLayout. A grid wider than eight
        // columns would have no anchor name for its ninth column.
        for (int i = 0; i < 8; ++i) parents.push_back("pos_item" + std::to_string(i + 1));
        CreateCells(parents);
    }
};

// Both layout images are members built with the fixture, so they outlive every grid a test makes
// from them.
class GridTest : public ItemsTest {
protected:
    std::unique_ptr<TestGrid> Make(uint16_t c, uint16_t r)
    {
        return std::make_unique<TestGrid>(rowImage, frameImage, c, r);
    }
    std::unique_ptr<TestGrid> MakePartner(Grid* other, uint16_t c, uint16_t r)
    {
        return std::make_unique<TestGrid>(other, rowImage, frameImage, c, r);
    }
    // One frame with the pad's bits pressed.
    void Frame(Grid& grid, uint32_t bits)
    {
        // The bits have to be in the pad before Update reads it. They are handed over as pressed
        // in each call, so two frames running with the same bits move the cursor twice.
        PadBits(bits);
        grid.Update(1.0f / 60.0f);
    }
    // Node 4 marks the cursor and node 5 the held item. A held cell also plays "Select2", so the
    // clip alone can't tell the two looks apart.
    bool CursorLook(const CListDisp_pp_item* cell)
    {
        return cell->clip == "Select2" && Shown(cell->Node(4)) && !Shown(cell->Node(5));
    }
    bool PlainLook(const CListDisp_pp_item* cell)
    {
        return cell->clip == "default" && !Shown(cell->Node(4)) && !Shown(cell->Node(5));
    }

    pel::zemw::Bytes rowImage = RowLayout().Build();
    pel::zemw::Bytes frameImage = FrameLayout().Build();
};

TEST_F(GridTest, CellsHangByRowAndColumnAndTheFirstTakesTheCursor)
{
    auto grid = Make(8, 2);
    ASSERT_EQ(grid->cells.size(), 16u);
    // With eight columns, index 9 is row 9 / 8 = 1 and column 9 % 8 = 1, which is the anchor
    // pos_item2 in the second row model.
    const CListDisp_pp_item* nine = grid->GetCell(9);
    EXPECT_EQ(nine->Node(0)->GetParent(), grid->rowModels[1]->FindNode("pos_item2"));
    EXPECT_EQ(nine->parent, grid->rowModels[1].get());
    EXPECT_EQ(grid->GetCell(0)->Node(0)->GetParent(), grid->rowModels[0]->FindNode("pos_item1"));
    EXPECT_EQ(grid->cursorCell, grid->GetCell(0));
    EXPECT_TRUE(CursorLook(grid->GetCell(0)));
    EXPECT_TRUE(PlainLook(nine));
    EXPECT_TRUE(grid->active);
    EXPECT_EQ(grid->itemStackLimit, 9);
    EXPECT_EQ(grid->toolStackLimit, 99);
    EXPECT_EQ(grid->camera.m_zoom, 100.0f);
    EXPECT_NE(grid->glyphTexture, nullptr);
}

TEST_F(GridTest, DrawingGoesFrameThenCellsThenCountLabels)
{
    Put(0, 1, 5);
    Put(1, 2, 3);
    auto grid = Make(4, 1);
    grid->SetCellItems(ItemStorage::Rucksack, 0);
    // Without a visible label no label draws would follow the cells, and the order check at the
    // end would have nothing to look at.
    ASSERT_TRUE(grid->GetCell(0)->countLabel.IsVisible());
    // Draws one part alone and collects the vertex buffers it used. The buffers then tell which
    // part each draw of the whole grid came from.
    const auto buffersOf = [this](const std::function<void()>& draw) {
        Log().Clear();
        draw();
        std::set<uint64_t> out;
        for (const auto& d : Log().Draws()) out.insert(d.pipeline.vertexBuffers.at(0).buffer);
        return out;
    };
    const std::set<uint64_t> frame = buffersOf([&] { grid->frameModel->Draw(*ctx, camera); });
    // DrawModel is called on the cells directly so that the set holds their model buffers but not
    // those of the count labels.
    const std::set<uint64_t> cells = buffersOf([&] {
        for (auto& cell : grid->cells) cell->DrawModel(*ctx, camera);
    });
    ASSERT_FALSE(frame.empty());
    ASSERT_FALSE(cells.empty());
    Log().Clear();
    grid->Draw(*ctx, camera);
    const auto draws = Log().Draws();
    size_t i = 0;
    // Reads draws[i] for the current i, so callers must check i against the size first, as each
    // loop condition does.
    const auto in = [&](const std::set<uint64_t>& s) { return s.count(draws[i].pipeline.vertexBuffers.at(0).buffer); };
    for (; i < draws.size() && in(frame); ++i) {
    }
    // FrameLayout has a single mesh, so the frame accounts for exactly one draw.
    EXPECT_EQ(i, 1u);
    const size_t cellsStart = i;
    for (; i < draws.size() && in(cells); ++i) {
    }
    EXPECT_GT(i, cellsStart);
    EXPECT_GT(draws.size(), i) << "the count labels draw last";
    // Whatever is left must use neither set of buffers. A frame or cell draw coming after the
    // first label would fail here.
    for (; i < draws.size(); ++i) EXPECT_FALSE(in(frame) || in(cells)) << i;
}

TEST_F(GridTest, OneRowPlaysNoSoundUpOrDownAndWrapsSideways)
{
    auto grid = Make(4, 1);
    // Throws away any sounds from building the grid, so the next call reports only those of the
    // moves below.
    Sounds();
    grid->MoveCursor(Grid::kUp);
    grid->MoveCursor(Grid::kDown);
    EXPECT_EQ(Sounds(), Sounds_t{});
    EXPECT_EQ(grid->row, 0);
    // Column 0 of four wraps to column 3, and the move right further down brings it back from 3 to
    // 0. Each of them plays one cursor sound.
    grid->MoveCursor(Grid::kLeft);
    EXPECT_EQ(grid->column, 3);
    EXPECT_EQ(Sounds(), Sounds_t{SE_CURSOR_MOVE});
    grid->MoveCursor(Grid::kRight);
    EXPECT_EQ(grid->column, 0);
    EXPECT_EQ(Sounds(), Sounds_t{SE_CURSOR_MOVE});
    grid->MoveCursor(Grid::kWheelUp);
    EXPECT_EQ(Sounds(), Sounds_t{});

    auto tall = Make(2, 3);
    Sounds();
    // With three rows, up from row 0 wraps to row 2 and does play the sound. The silence above
    // belongs to grids of one row.
    tall->MoveCursor(Grid::kUp);
    EXPECT_EQ(tall->row, 2);
    EXPECT_EQ(Sounds(), Sounds_t{SE_CURSOR_MOVE});
}

TEST_F(GridTest, DirectionBitsAreReadInOrder)
{
    auto grid = Make(2, 2);
    // When two bits are down, the lower direction number wins: 0x30 holds 0x10 and 0x20 and gives
    // 0, 0xC0 holds 0x40 and 0x80 and gives 2. The value 7 means no direction, and it alone leaves
    // inputSeen false.
    const struct {
        uint32_t bits;
        int32_t direction;
    } cases[] = {{0x10, 0}, {0x20, 1}, {0x40, 2}, {0x80, 3}, {0x20000, 4}, {0x40000, 5}, {0x30, 0}, {0xC0, 2}, {0, 7}};
    for (const auto& c : cases) {
        PadBits(c.bits);
        EXPECT_EQ(grid->GetDirectionInput(), c.direction) << c.bits;
        EXPECT_EQ(grid->inputSeen, c.direction != 7) << c.bits;
    }
}

TEST_F(GridTest, TheRightEdgeEntersThePartnerAndHandsItTheFocus)
{
    auto box = Make(4, 2);
    auto rucksack = MakePartner(box.get(), 3, 1);
    EXPECT_EQ(box->GetPartner(), rucksack.get());
    EXPECT_EQ(rucksack->GetPartner(), box.get());
    EXPECT_TRUE(box->active);
    EXPECT_FALSE(rucksack->active);

    // Index 7 in a grid of 4 by 2 is row 1, column 3, the right edge. The last index and the
    // cursor cell are set by hand as well, so the next frame starts with all three in agreement.
    box->SetCursor(7);
    box->lastCursorIndex = 7;
    box->cursorCell = box->GetCell(7);
    Frame(*box, 0x20);
    EXPECT_FALSE(box->active);
    EXPECT_FALSE(box->inputSeen);
    EXPECT_TRUE(rucksack->active);
    EXPECT_EQ(rucksack->column, 0);
    // The cursor leaves from row 1, but the partner has one row, so the row is brought down to 0.
    EXPECT_EQ(rucksack->row, 0) << "its last row";
    EXPECT_EQ(rucksack->cursorIndex, 0);
    EXPECT_TRUE(PlainLook(box->GetCell(7)));
    EXPECT_TRUE(CursorLook(rucksack->GetCell(0)));

    // Left from its column 0 comes back at the box's last column.
    Frame(*rucksack, 0x80);
    EXPECT_TRUE(box->active);
    // The way back carries the rucksack's row 0, not the row 1 the cursor once left from, so the
    // index is 0 * 4 + 3 = 3.
    EXPECT_EQ(box->column, 3);
    EXPECT_EQ(box->row, 0);
    EXPECT_EQ(box->cursorIndex, 3);
    EXPECT_FALSE(rucksack->active);
}

TEST_F(GridTest, MovesSetTheLooksOfCursorPickedPassedAndHeldCells)
{
    auto grid = Make(4, 1);
    Frame(*grid, 0x20);
    EXPECT_EQ(grid->cursorIndex, 1);
    EXPECT_TRUE(grid->changed);
    EXPECT_EQ(grid->previousCursorCell, grid->GetCell(0));
    EXPECT_TRUE(PlainLook(grid->GetCell(0)));
    EXPECT_TRUE(CursorLook(grid->GetCell(1)));
    // A frame without input clears the changed flag, which therefore lasts for one update only.
    Frame(*grid, 0);
    EXPECT_FALSE(grid->changed);

    // Picking up at index 1 swaps the cursor node for the held frame on the same cell. From here
    // moves change heldIndex, 1 to 2 to 3, while cursorIndex stays at 1.
    grid->BeginMove();
    EXPECT_TRUE(grid->moving);
    EXPECT_EQ(grid->heldCell, grid->GetCell(1));
    EXPECT_TRUE(Shown(grid->GetCell(1)->Node(5)));
    EXPECT_FALSE(Shown(grid->GetCell(1)->Node(4)));
    Frame(*grid, 0x20);
    // The picked cell waits with its cursor node; the held one has the frame.
    const CListDisp_pp_item* picked = grid->GetCell(1);
    EXPECT_EQ(picked->clip, "Wait");
    EXPECT_TRUE(Shown(picked->Node(4)));
    EXPECT_FALSE(Shown(picked->Node(5)));
    EXPECT_EQ(grid->GetCell(2)->clip, "Select2");
    EXPECT_TRUE(Shown(grid->GetCell(2)->Node(5)));
    // Cell 2 was only passed over, so it must return to the plain clip and lose its frame when the
    // held item goes on to cell 3.
    Frame(*grid, 0x20);
    EXPECT_EQ(grid->GetCell(2)->clip, "default");
    EXPECT_FALSE(Shown(grid->GetCell(2)->Node(5)));
    EXPECT_EQ(grid->heldIndex, 3);
    EXPECT_EQ(grid->cursorIndex, 1) << "the cursor stays on the picked cell";

    grid->EndMove();
    EXPECT_FALSE(grid->moving);
    EXPECT_EQ(grid->GetCell(3)->clip, "default");
    EXPECT_FALSE(Shown(grid->GetCell(3)->Node(5)));

    grid->Blur();
    EXPECT_FALSE(grid->active);
    EXPECT_FALSE(Shown(grid->cursorCell->Node(4)));
    grid->Focus();
    EXPECT_TRUE(grid->active);
    EXPECT_TRUE(CursorLook(grid->cursorCell));
}

pel::DeferredReleaser g_previous = nullptr;
std::vector<const void*> g_released;
// Stands in for the deferred releaser: it notes the key and destroys the object at once. The
// releaser is a plain function pointer that can't capture anything, so its records sit in globals.
void Record(const void* key, void* object, void (*destroy)(void*))
{
    g_released.push_back(key);
    destroy(object);
}

TEST_F(GridTest, TheDestructorRestoresRepeatReleasesModelsAndTheCamera)
{
    pel::CControllerOld& pad = *peripheral->GetPadState(0);
    // The values 7 and 3 differ from the 24 and 2 the grid sets, so a restore can't be mistaken
    // for a value left alone.
    pad.SetKeyRepeatDelay(7);
    pad.SetKeyRepeatInterval(3);
    auto grid = Make(2, 1);
    EXPECT_EQ(pad.GetKeyRepeatDelay(), 24u);
    EXPECT_EQ(pad.GetKeyRepeatInterval(), 2u);
    // The addresses are gathered while the grid still owns the models, since they can't be asked
    // for after the reset.
    const std::set<const void*> models{grid->frameModel.get(), grid->rowModels[0].get(), grid->rowModels[1].get(),
                                       grid->rowModels[2].get()};
    pel::currentUICamera = &grid->camera;
    g_previous = pel::GetDeferredReleaser();
    g_released.clear();
    pel::SetDeferredReleaser(&Record);
    grid.reset();
    // The earlier releaser goes back before the checks, so later releases no longer land in the
    // list.
    pel::SetDeferredReleaser(g_previous);
    EXPECT_EQ(pad.GetKeyRepeatDelay(), 7u);
    EXPECT_EQ(pad.GetKeyRepeatInterval(), 3u);
    // The count must be exactly 1, so a model released twice fails just like one not released at
    // all.
    for (const void* model : models) EXPECT_EQ(std::count(g_released.begin(), g_released.end(), model), 1);
    EXPECT_EQ(pel::currentUICamera, &pel::defaultUICamera);
    // The destructor left the global at the default camera, so it is pointed at the fixture's
    // camera again.
    pel::currentUICamera = &camera;
}

class MergeTest : public GridTest {};

TEST_F(MergeTest, RucksackSlotsMergeExchangeOrRefuse)
{
    // One source and target pair with the expected result. In kind, 0 fills an empty slot, 1
    // merges, 2 exchanges and 3 refuses.
    struct Case {
        const char* what;
        uint16_t limit;
        int32_t sourceItem, sourceCount;
        uint8_t sourceFlag;
        int32_t targetItem, targetCount;
        uint8_t targetGrade;
        int32_t kind;
        bool changed;
        int32_t sourceAfter, targetAfter;
    };
    constexpr int32_t kNone = GameStateView::kNoItem;
    // A merge fills the target to 9 and leaves the rest: 5 onto 6 makes 11, so 9 and 2. A limit of
    // 999 gives the same 9 and 2. A differing item or grade, a flagged source or an item without a
    // count exchanges the slots instead, even where the sum would fit, as with 5 and 3.
    const Case cases[] = {
        {"9 onto empty", 9, 1, 9, 0, kNone, 0, 255, 0, true, 0, 9},
        {"5 onto 4", 9, 1, 5, 0, 1, 4, 255, 1, true, 0, 9},
        {"5 onto 6", 9, 1, 5, 0, 1, 6, 255, 1, true, 2, 9},
        {"2 onto 3", 9, 1, 2, 0, 1, 3, 255, 1, true, 0, 5},
        {"other item", 9, 1, 5, 0, 2, 6, 255, 2, true, 6, 5},
        {"other grade", 9, 1, 5, 0, 1, 6, 3, 2, true, 6, 5},
        {"no count kept", 9, 5, 1, 0, 5, 1, 255, 2, true, 1, 1},
        {"flagged", 9, 1, 5, 1, 1, 3, 255, 2, true, 3, 5},
        {"full", 9, 1, 5, 0, 1, 9, 255, 3, false, 5, 9},
        {"999: 5 onto 6", 999, 1, 5, 0, 1, 6, 255, 1, true, 2, 9},
        {"999: 3 onto 9", 999, 1, 3, 0, 1, 9, 255, 3, false, 3, 9},
    };
    for (const Case& c : cases) {
        auto grid = Make(2, 1);
        grid->itemStackLimit = c.limit;
        Put(0, c.sourceItem, static_cast<uint16_t>(c.sourceCount), 255, c.sourceFlag);
        if (c.targetItem == kNone) {
            Slot(1).InitEmpty();
        } else {
            Put(1, c.targetItem, static_cast<uint16_t>(c.targetCount), c.targetGrade);
        }
        EXPECT_EQ(grid->GetMergeKind(0, 1), c.kind) << c.what;
        EXPECT_EQ(grid->SplitOrMergeStacks(0, 1), c.changed) << c.what;
        EXPECT_EQ(view.GetRucksackSlot(0).count, c.sourceAfter) << c.what;
        EXPECT_EQ(view.GetRucksackSlot(1).count, c.targetAfter) << c.what;
        // A source emptied by the move must lose its item id too, not just its count.
        if (c.sourceAfter == 0) {
            EXPECT_EQ(view.GetRucksackSlot(0).id, kNone) << c.what;
        }
    }
    // Exchanged slots take their flags along.
    auto grid = Make(2, 1);
    Put(0, 1, 5, 255, 1);
    Put(1, 1, 3);
    EXPECT_TRUE(grid->SplitOrMergeStacks(0, 1));
    EXPECT_EQ(Slot(1).wrapped, 1);
    EXPECT_EQ(Slot(0).wrapped, 0);
}

TEST_F(MergeTest, ToolsMergeBelowTheirLimitAndTheEquippedMarkStaysInPlace)
{
    auto grid = Make(2, 1);
    PutTool(0, 50, 30);
    PutTool(1, 50, 40);
    EXPECT_EQ(grid->CompareSlots(0, 1), Grid::kMerge);
    EXPECT_TRUE(grid->TryPlaceItem(0, 1));
    EXPECT_EQ(view.GetToolSlot(1).count, 70);
    EXPECT_EQ(view.GetToolSlot(0).id, GameStateView::kNoTool);

    // Slot 1 still holds the 70 from the merge above, so 60 more makes 130: 99 stay there and 31
    // remain in slot 0.
    PutTool(0, 50, 60);
    EXPECT_TRUE(grid->TryPlaceItem(0, 1));
    EXPECT_EQ(view.GetToolSlot(1).count, 99);
    EXPECT_EQ(view.GetToolSlot(0).count, 31);
    EXPECT_EQ(grid->CompareSlots(0, 1), Grid::kRefuse) << "at the limit";

    // Different tools exchange; an upgradable tool in the equipped slot
    // refuses whatever comes.
    PutTool(2, 48, 5);
    // Mark 0 is the equipped one, so this puts tool 13 in the equipped slot.
    PutTool(3, 13, 1, 0);
    EXPECT_EQ(grid->CompareSlots(2, 1), Grid::kExchange);
    EXPECT_EQ(grid->CompareSlots(2, 3), Grid::kRefuse);
    EXPECT_FALSE(grid->TryPlaceItem(2, 3));
    EXPECT_EQ(view.GetToolSlot(3).id, 13);

    // The equipped tool moved into an empty slot: the mark stays behind.
    PutTool(3, 0, 1, 0);
    Tool(4).InitEmpty();
    EXPECT_EQ(grid->CompareSlots(3, 4), Grid::kPlaceInto);
    EXPECT_TRUE(grid->TryPlaceItem(3, 4));
    EXPECT_EQ(view.GetToolSlot(4).id, 0);
    EXPECT_EQ(Tool(4).mark, 1);
    EXPECT_EQ(Tool(3).mark, 0);
    EXPECT_EQ(view.FindToolSlotByMark(0), 3);
    // An exchange with the equipped position keeps the mark there too.
    PutTool(3, 87, 1, 0);
    // Moves tool 0 from slot 4 back onto tool 87 in slot 3. The ids change places while the marks
    // 0 and 1 stay with their slots.
    EXPECT_TRUE(grid->TryPlaceItem(4, 3));
    EXPECT_EQ(view.GetToolSlot(3).id, 0);
    EXPECT_EQ(view.GetToolSlot(4).id, 87);
    EXPECT_EQ(Tool(3).mark, 0);
    EXPECT_EQ(Tool(4).mark, 1);
}

} // namespace
} // namespace itemstest
