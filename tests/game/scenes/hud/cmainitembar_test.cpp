/*
 * Runs the item strip headless against a rucksack and checks its cells, cursor, results, sounds
 * and recorded draws. The strip has 24 cells in three rows of eight and fills them from the
 * bottom, so a slot's cell is 24 minus the slot count plus the slot: slot 3 of 8 is cell 19, slot
 * 3 of 16 is cell 11. Tests fill the rucksack before Build, then feed a stick, pad bit, key or
 * touch and call HandleInput once for each frame. Cursor and selection live in both the rucksack
 * and the strip, so tests that play the part of the player must keep the two in step.
 */
#include "itembartest.h"

#include <functional>
#include <set>

#include "render/model/cmeshdraw.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"

namespace striptest {
namespace {

using Sounds_t = std::vector<uint32_t>;

// Gives the name held in the first texture entry, or an empty string for a missing material or one
// without textures, so a failed binding shows up as a readable mismatch instead of a crash.
std::string BoundName(const pel::CMaterial* material)
{
    return material != nullptr && !material->m_textures.empty() ? std::string(material->m_textures[0].textureName)
                                                                 : std::string();
}

// A null node counts as not shown. A check that something is hidden therefore also passes when the
// node is absent, and needs a separate null check where the node must exist.
bool Shown(const pel::CBone* node) { return node != nullptr && pel::IsNodeVisible(node, false); }

// Walks the model's own node list in order and returns the first exact match, or null. The model
// keeps ownership, so the pointer must not be used after the model is gone.
const pel::CBone* OwnNode(const pel::CUIModel& model, const std::string& name)
{
    for (const std::unique_ptr<pel::CBone>& node : model.m_nodes) {
        if (node->GetName() == name) return node.get();
    }
    return nullptr;
}

// With 8 slots the first shown cell is 24 - 8 = 16 and the first used row is 2. The unused rows
// above still exist and hang on the strip, but their cells stay out of the draw.
TEST_F(StripTest, EightSlotsUseTheBottomRowAndBuildHangsCellsOnRowsAndRowsOnTheStrip)
{
    SetRucksack(8);
    // An item without a count: no label draws.
    Put(0, 5);
    Build();
    EXPECT_EQ(bar->GetSlotCount(), 8);
    EXPECT_EQ(bar->GetFirstShownIndex(), 16);
    EXPECT_EQ(bar->GetFirstUsedRow(), 2);
    EXPECT_TRUE(Cell(16).filled) << "slot 0 is cell 16";
    EXPECT_EQ(Cell(16).column, 0);
    EXPECT_EQ(Cell(16).itemId, 5);
    for (int i = 17; i < 24; ++i) EXPECT_FALSE(Cell(i).filled) << i;

    ASSERT_NE(bar->model, nullptr);
    EXPECT_FALSE(Shown(bar->model->GetNode(9)));
    EXPECT_FALSE(Shown(OwnNode(*bar->model, "pos_sele_01")));
    // Parents are compared by pointer, so a row hung on a node of the same name in another model
    // would fail.
    for (int r = 0; r < 3; ++r) {
        pel::CUIModel& row = *bar->rowModels[static_cast<size_t>(r)];
        EXPECT_EQ(bar->rowLines[static_cast<size_t>(r)]->GetParent(), OwnNode(*bar->model, CMainItemBar::kRowAnchors[r]));
        EXPECT_FALSE(Shown(bar->rowSelectNodes[static_cast<size_t>(r)]));
        // The last "obj_sel" mesh's material is the row's.
        EXPECT_EQ(bar->rowSelectMaterials[static_cast<size_t>(r)], row.FindNode("obj_sel_b")->m_meshes.front()->m_material);
        // The cursor starts in row 2, so that row alone has the lit texture and the raised
        // selection node; rows 0 and 1 keep the unlit one at height 0.
        EXPECT_EQ(BoundName(bar->rowSelectMaterials[static_cast<size_t>(r)]), r == 2 ? "sele_on" : "sele_off") << r;
        EXPECT_EQ(row.FindNode("obj_sel_b")->m_translation.y(), r == 2 ? 1.0f : 0.0f) << r;
        // The earlier of the two selection meshes must keep its texture in every row, which proves
        // that the highlight swaps the later material alone.
        const pel::CMaterial* other = row.FindNode("obj_sel_a")->m_meshes.front()->m_material;
        EXPECT_EQ(BoundName(other), "sele_off");
    }
    // Cell j belongs to row j / 8 and hangs on node j % 8 + 1, since the node names count from 1:
    // cell 19 sits in row 2 on "pos_item4".
    for (int j = 0; j < 24; ++j) {
        const CMainRuckItem& cell = Cell(j);
        ASSERT_NE(cell.model, nullptr);
        EXPECT_EQ(cell.attachNode->GetParent(),
                  OwnNode(*bar->rowModels[static_cast<size_t>(j / 8)], "pos_item" + std::to_string(j % 8 + 1)))
            << j;
        EXPECT_EQ(cell.attachName, "pos_item" + std::to_string(j % 8 + 1));
        EXPECT_EQ(cell.IsFrameShown(), j == 16) << j;
        EXPECT_FALSE(Shown(cell.heldMark));
        EXPECT_FALSE(Shown(OwnNode(*cell.model, "pos_txt_DEF_itemname")));
        // Needed beside the check above, which a missing node would pass too.
        EXPECT_NE(OwnNode(*cell.model, "pos_txt_DEF_itemname"), nullptr);
    }
    EXPECT_EQ(bar->GetCursorIndex(), 16);

    // Only cells 16 to 23 draw (the touch area each, the cursor's frame,
    // the filled cell's picture), then the three rows.
    const auto buffersOf = [this](const std::function<void()>& draw) {
        // Records the first vertex buffer of each draw, which serves as the mark of the mesh
        // drawn. The log is cleared first so that draws of an earlier call don't leak into the
        // set.
        Log().Clear();
        draw();
        std::set<uint64_t> out;
        for (const auto& d : Log().Draws()) out.insert(d.pipeline.vertexBuffers.at(0).buffer);
        return out;
    };
    const std::set<uint64_t> shownCells = buffersOf([&] {
        for (int j = 16; j < 24; ++j) Cell(j).Draw(*ctx, camera);
    });
    const std::set<uint64_t> rows = buffersOf([&] {
        for (auto& row : bar->rowModels) row->Draw(*ctx, camera);
    });
    // The two sampling passes above also wrote to the log, so it has to be emptied before the
    // strip's own draw is counted.
    Log().Clear();
    bar->Draw(*ctx, camera);
    const auto draws = Log().Draws();
    // Eight touch areas, one cursor frame and one picture make 10 draws; the rows add kRowMeshes
    // each. A count label would raise the total, which is why the item was put in without a count.
    ASSERT_EQ(draws.size(), 8u + 1u + 1u + 3 * kRowMeshes);
    for (size_t i = 0; i < draws.size(); ++i) {
        const uint64_t buffer = draws[i].pipeline.vertexBuffers.at(0).buffer;
        // Order matters here: draws 0 to 9 must come from cells and the rest from rows.
        EXPECT_EQ((i < 10 ? shownCells : rows).count(buffer), 1u) << i;
    }

    // Two used rows give 16 touch areas and one frame. The new rucksack is empty, so no picture is
    // drawn and the total is one less than the cell count would suggest from the first case.
    SetRucksack(16);
    Build();
    EXPECT_EQ(bar->GetFirstShownIndex(), 8);
    EXPECT_EQ(bar->GetFirstUsedRow(), 1);
    Log().Clear();
    bar->Draw(*ctx, camera);
    EXPECT_EQ(Log().Draws().size(), 16u + 1u + 3 * kRowMeshes);
}

// Each cell gets its touch area, used or not; the row decides whether its button is enabled. A
// touch moves the cursor at once, while the frame and the result wait for HandleInput.
TEST_F(StripTest, TouchAreasSitOnNodeFiveOfTheUsedRowsAndAStrayCellChangesNothing)
{
    SetRucksack(16);
    Build();
    // The strip is handed a pointer to the scene, so the scene must exist before the touch areas
    // are registered.
    scene.emplace();
    bar->RegisterTouch(&*scene);
    for (int i = 0; i < 24; ++i) {
        const CMainRuckItem& cell = Cell(i);
        ASSERT_NE(cell.touch, nullptr) << i;
        // The event number carries the cell index, not the slot: cell 12 sends the base plus 12,
        // although it holds slot 4 of 16.
        EXPECT_EQ(cell.touch->GetEventId(), 0x41F30000 + i);
        EXPECT_EQ(cell.touch->GetTouchNode(), cell.model->GetNode(5));
        ASSERT_NE(cell.touch->GetTapButton(), nullptr);
        // With 16 slots row 0 is unused, so cells 0 to 7 have a button that doesn't react.
        EXPECT_EQ(cell.touch->GetTapButton()->IsEnabled(), i >= 8) << i;
    }
    // The tap goes to the scene, which here just records it. The strip hears nothing until
    // OnCellTouched is called.
    Cell(12).touch->OnTap();
    ASSERT_EQ(scene->events.size(), 1u);
    EXPECT_EQ(scene->events[0].first, 0x41F30000 + 12);

    const int32_t cursor = bar->GetCursorIndex();
    // Valid cells are 0 to 23. One index past the end and one below zero must leave both the
    // cursor and the pending touch flag alone.
    bar->OnCellTouched(30);
    bar->OnCellTouched(-1);
    EXPECT_EQ(bar->GetCursorIndex(), cursor);
    EXPECT_FALSE(bar->IsTouched());

    // Cell 11 is slot 11 - 8 = 3, and the rucksack's cursor follows in the same call.
    bar->OnCellTouched(11);
    EXPECT_TRUE(bar->IsTouched());
    EXPECT_EQ(bar->GetCursorIndex(), 11);
    EXPECT_EQ(data.player.rucksack.GetCursor(), 3);
    // Reading the input reports the move, brings the frame to the new cell and uses up the touch,
    // so the same touch can't count twice.
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kEmptyToEmpty);
    EXPECT_TRUE(Cell(11).IsFrameShown());
    EXPECT_FALSE(bar->IsTouched());
}

// The result of a move depends on whether the cell left and the cell reached are filled. Landing
// on a filled cell selects it, and the sound depends on the cell reached and the one left.
TEST_F(StripTest, MovesGiveTheirResultsAndSounds)
{
    SetRucksack(8);
    // Slots 2 and 3 filled, 0, 1, 4 empty.
    Put(2, 1);
    Put(3, 2);
    Build();
    // The cases run as a chain: each starts on the cell where the one before it ended, from 16
    // through 20, so their order can't be changed alone.
    struct Case {
        const char* what;
        float z;
        int32_t result;
        Sounds_t sounds;
        int32_t cursor;
    };
    const Case cases[] = {
        {"empty to empty", 1.0f, CMainItemBar::kEmptyToEmpty, {SE_CURSOR_MOVE}, 17},
        {"empty to filled", 1.0f, CMainItemBar::kEmptyToFilled, {0x40005}, 18},
        {"filled to filled", 1.0f, CMainItemBar::kFilledToFilled, {0x40005}, 19},
        {"filled to empty", 1.0f, CMainItemBar::kFilledToEmpty, {0x40006}, 20},
    };
    // Throws away sounds played so far, since the later checks compare the whole list.
    Sounds();
    for (const Case& c : cases) {
        // A centred frame ends the previous push. Without it the next push would count as a held
        // stick and wait for the repeat.
        Stick(0.0f, 0.0f);
        EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing) << c.what;
        Stick(0.0f, c.z);
        EXPECT_EQ(bar->HandleInput(), c.result) << c.what;
        // As the player takes the cell the cursor selected.
        if (Cell(c.cursor).selected) {
            data.player.rucksack.SelectRememberedSlot();
        } else {
            data.player.rucksack.ClearSelection();
        }
        EXPECT_EQ(Sounds(), c.sounds) << c.what;
        EXPECT_EQ(bar->GetCursorIndex(), c.cursor) << c.what;
        EXPECT_EQ(data.player.rucksack.GetCursor(), c.cursor - 16) << c.what;
        EXPECT_TRUE(Cell(c.cursor).IsFrameShown());
        EXPECT_FALSE(Cell(c.cursor - 1).IsFrameShown());
        // A filled cell is selected by the move itself, an empty one never is: cells 18 and 19 end
        // up selected, 17 and 20 don't.
        EXPECT_EQ(Cell(c.cursor).selected, Cell(c.cursor).filled) << c.what;
        EXPECT_FALSE(Cell(c.cursor - 1).selected) << c.what;
    }

    // With 8 slots a vertical move stays: from an empty cell, and from a
    // selected one.
    Stick(0.0f, 0.0f);
    bar->HandleInput();
    // The first stick axis moves between rows. With one used row there is no other row to reach,
    // so the result is nothing and the cursor stays on slot 4.
    Stick(1.0f, 0.0f);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing);
    EXPECT_EQ(bar->GetCursorIndex(), 20);
    data.player.rucksack.SetCursor(3);
    data.player.rucksack.SelectRememberedSlot();
    // The rucksack was changed behind the strip's back; this call brings cursor and selection
    // over, slot 3 becoming cell 19.
    bar->RefreshCursor();
    ASSERT_TRUE(Cell(19).selected);
    Stick(0.0f, 0.0f);
    bar->HandleInput();
    Stick(-1.0f, 0.0f);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing);
    EXPECT_EQ(bar->GetCursorIndex(), 19);

    // A move on a filled cell that is not selected selects it.
    Cell(19).SetSelected(false);
    Sounds();
    Stick(0.0f, 0.0f);
    bar->HandleInput();
    Stick(0.0f, 1.0f);
    // The push to the right is spent on selecting: the cursor stays on 19 instead of going to 20,
    // and the sound is that of reaching a filled cell.
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kSelected);
    EXPECT_EQ(bar->GetCursorIndex(), 19);
    EXPECT_TRUE(Cell(19).selected);
    EXPECT_TRUE(Shown(Cell(19).heldMark));
    EXPECT_TRUE(Cell(19).IsNameShown());
    EXPECT_EQ(Sounds(), Sounds_t{0x40005});
}

// While one of the busy bits is set, HandleInput returns early with nothing and leaves a pending
// touch for a later frame.
TEST_F(StripTest, ABusyPlayerGetsNothingAndKeepsTheTouch)
{
    SetRucksack(8);
    Build();
    for (int bit : CMainItemBar::kBusyBits) {
        // The touch is given before the bit is set, so each round has both a touch and a push
        // waiting while the player is busy.
        bar->OnCellTouched(18);
        player->SetStateBit(bit);
        Stick(0.0f, 1.0f);
        EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing) << bit;
        EXPECT_TRUE(bar->IsTouched()) << bit;
        EXPECT_TRUE(Cell(16).IsFrameShown()) << "the cursor cell stays until the input is read";
        player->ClearStateBit(bit);
    }
    // The stick is centred so that the touch is the one input left to act on.
    Stick(0.0f, 0.0f);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kEmptyToEmpty) << "the touch is taken once the player is free";
    EXPECT_EQ(bar->GetCursorIndex(), 18);
}

// The first frame of a push moves at once, and a push that is held moves again after every twelfth
// frame. Falling below the threshold counts as letting go.
TEST_F(StripTest, AHeldStickMovesOnceThenEveryTwelveFrames)
{
    SetRucksack(8);
    Build();
    // The same scaling as in the note below gives (0.95 - 0.25) x 1.3333334, about 0.93, which is
    // enough to move.
    Stick(0.0f, 0.95f);
    std::vector<int> moves;
    for (int frame = 1; frame <= 30; ++frame) {
        if (bar->HandleInput() != CMainItemBar::kNothing) moves.push_back(frame);
    }
    // Frames 1, 13 and 25 are twelve apart; the next move would fall on frame 37, past the loop.
    EXPECT_EQ(moves, (std::vector<int>{1, 13, 25}));
    // (0.8 - 0.25) x 1.3333334 is below the threshold.
    Stick(0.0f, 0.8f);
    moves.clear();
    for (int frame = 1; frame <= 30; ++frame) {
        if (bar->HandleInput() != CMainItemBar::kNothing) moves.push_back(frame);
    }
    EXPECT_TRUE(moves.empty());
    // Let go and pushed again: at once.
    Stick(0.0f, -1.0f);
    // Three moves to the right took the cursor from 16 to 19, so this push to the left ends on 18.
    const int32_t before = bar->GetCursorIndex();
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kEmptyToEmpty);
    EXPECT_EQ(bar->GetCursorIndex(), before - 1);
}

// The stick wraps inside its row, while the pad's item bits run through the used cells as one line
// and wrap from the last to the first.
TEST_F(StripTest, ColumnsWrapInTheRowAndTheItemBitsGoOnToTheNextRow)
{
    SetRucksack(16);
    Build();
    // Makes one fresh push: the centred frame in front keeps the push from being taken as a held
    // one.
    const auto step = [this](float z) {
        Stick(0.0f, 0.0f);
        bar->HandleInput();
        Stick(0.0f, z);
        bar->HandleInput();
    };
    // The cursor starts in the bottom row even though row 1 is in use too.
    ASSERT_EQ(bar->GetCursorIndex(), 16);
    step(-1.0f);
    ASSERT_EQ(bar->GetCursorColumn(), 7) << "left from column 0 wraps to 7";
    ASSERT_EQ(bar->GetCursorRow(), 2);
    step(1.0f);
    EXPECT_EQ(bar->GetCursorColumn(), 0);
    EXPECT_EQ(bar->GetCursorRow(), 2);
    EXPECT_EQ(bar->GetCursorIndex(), 16);

    // The next-item bit in column 7 goes on to column 0 of the next row;
    // from row 2 that is the first used row.
    Stick(0.0f, 0.0f);
    struct Case {
        uint32_t bit;
        int32_t fromIndex;
        int32_t toIndex;
    };
    // With 16 slots the used cells are 8 to 23. Forward, 23 wraps to 8 and 15 crosses to 16;
    // backward, 16 crosses to 15 and 8 wraps to 23. The step from 9 to 10 stays in its row.
    for (const Case& c : {Case{0x40000, 23, 8}, Case{0x40000, 15, 16}, Case{0x40000, 9, 10}, Case{0x20000, 16, 15},
                          Case{0x20000, 8, 23}}) {
        // A touch is a quick way to place the cursor at the start of a case. The HandleInput that
        // follows, with no bits set, uses the touch up so that it can't hide the item bit.
        bar->OnCellTouched(c.fromIndex);
        PadBits(0);
        bar->HandleInput();
        ASSERT_EQ(bar->GetCursorIndex(), c.fromIndex);
        PadBits(c.bit);
        bar->HandleInput();
        EXPECT_EQ(bar->GetCursorIndex(), c.toIndex) << std::hex << c.bit << std::dec << " from " << c.fromIndex;
        EXPECT_EQ(bar->rowModels[static_cast<size_t>(c.toIndex / 8)]->FindNode("obj_sel_b")->m_translation.y(), 1.0f);
        EXPECT_EQ(BoundName(bar->rowSelectMaterials[static_cast<size_t>(c.toIndex / 8)]), "sele_on");
        // The row left must go dark, but a move inside one row has no such row: from 9 to 10 row 1
        // stays lit.
        if (c.toIndex / 8 != c.fromIndex / 8) {
            EXPECT_EQ(BoundName(bar->rowSelectMaterials[static_cast<size_t>(c.fromIndex / 8)]), "sele_off");
        }
    }
    PadBits(0);
}

// A column key goes straight to a column of the cursor's row: key 5 in row 2 is cell 21. If the
// cell reached is filled and nothing was selected before, the result is kSelected instead of the
// move's own.
TEST_F(StripTest, AColumnKeyMovesToItsColumnAndSelectsAFilledCell)
{
    SetRucksack(8);
    Put(5, 1);
    // Slot 0 is filled as well, so the cursor starts on a filled cell that is not yet selected.
    Put(0, 2);
    Build();
    Sounds();
    PressColumnKey(5);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kSelected) << "the cell left was not selected";
    EXPECT_EQ(bar->GetCursorIndex(), 21);
    EXPECT_TRUE(Cell(21).selected);
    EXPECT_TRUE(Cell(21).IsNameShown());
    EXPECT_EQ(Sounds(), Sounds_t{0x40005});

    // From a selected cell the move's own result.
    data.player.rucksack.SetCursor(5);
    // Makes the rucksack hold slot 5, as the player would; otherwise the strip would drop the
    // selection of cell 21 before the next key is judged.
    data.player.rucksack.SelectRememberedSlot();
    PressColumnKey(0);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kFilledToFilled);
    EXPECT_EQ(bar->GetCursorIndex(), 16);
    EXPECT_FALSE(Cell(21).selected);

    // The key of the cursor's own column on a filled cell not selected.
    Cell(16).SetSelected(false);
    Sounds();
    PressColumnKey(0);
    // The cursor doesn't move here, yet the key still has an effect because the cell was filled
    // and unselected.
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kSelected);
    EXPECT_TRUE(Cell(16).selected);
    EXPECT_EQ(Sounds(), Sounds_t{0x40005});

    // An empty column.
    data.player.rucksack.ClearSelection();
    Cell(16).SetSelected(false);
    PressColumnKey(3);
    // Cell 16 is unselected again, but kSelected needs a filled target; column 3 is empty, so the
    // plain move result comes back.
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kFilledToEmpty);
    EXPECT_EQ(bar->GetCursorIndex(), 19);
    // Nothing pressed: nothing.
    peripheral->Update();
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing);
}

// Covers the other direction, from the rucksack to the strip: RefreshCursor takes over the held
// slot, RefreshItems the cursor slot, and HandleInput drops a selection the rucksack no longer
// backs.
TEST_F(StripTest, TheCursorFollowsTheHeldSlotAndItsMark)
{
    SetRucksack(8);
    Put(2, 1);
    Put(4, 2);
    Build();
    data.player.rucksack.SetCursor(2);
    data.player.rucksack.SelectRememberedSlot();
    bar->RefreshCursor();
    EXPECT_EQ(bar->GetCursorIndex(), 18);
    EXPECT_TRUE(Cell(18).selected);
    EXPECT_TRUE(Shown(Cell(18).heldMark));
    EXPECT_TRUE(Cell(18).IsFrameShown());
    EXPECT_FALSE(Cell(16).IsFrameShown());

    // Clearing the selection takes away the mark but not the place: the cursor stays on cell 18.
    data.player.rucksack.ClearSelection();
    bar->RefreshCursor();
    for (int i = 16; i < 24; ++i) {
        EXPECT_FALSE(Cell(i).selected) << i;
        EXPECT_FALSE(Shown(Cell(i).heldMark)) << i;
    }
    EXPECT_EQ(bar->GetCursorIndex(), 18);

    // A refill puts the cursor on the rucksack's cursor slot.
    data.player.rucksack.SetCursor(4);
    // Slot 4 is not selected, so this shows that a refill moves the cursor without a held item.
    bar->RefreshItems();
    EXPECT_EQ(bar->GetCursorIndex(), 20);
    EXPECT_TRUE(Cell(20).IsFrameShown());
    EXPECT_FALSE(Cell(18).IsFrameShown());

    // A selected cell is let go of once the rucksack holds nothing.
    Cell(20).SetSelected(true);
    EXPECT_EQ(bar->HandleInput(), CMainItemBar::kNothing);
    EXPECT_FALSE(Cell(20).selected);
}

// A name is shown in one of seven parts, chosen by its length and, for longer names, by the cell's
// column. The outer columns have parts of their own.
TEST_F(StripTest, NamePartsFollowTheLengthAndTheColumnAndGoAfterNinetyOneFrames)
{
    SetRucksack(8);
    struct Case {
        size_t length;
        int slot;
        int32_t part;
        const char* node;
    };
    // Lengths 3 and 7 give parts 0 and 1. Length 12 gives 2, or 3 in column 7. Length 15 gives 4,
    // or 5 in column 7 and 6 in column 0. At length 25 column 7 falls back to part 4.
    for (const Case& c : {Case{3, 1, 0, "pos_txt_DEF_itemname_4"}, Case{7, 1, 1, "pos_txt_DEF_itemname_8"},
                          Case{12, 7, 3, "pos_txt_DEF_itemname_14_l"}, Case{12, 3, 2, "pos_txt_DEF_itemname_14"},
                          Case{15, 0, 6, "pos_txt_DEF_itemname_20_r"}, Case{15, 7, 5, "pos_txt_DEF_itemname_20_l"},
                          Case{15, 3, 4, "pos_txt_DEF_itemname_20"}, Case{25, 7, 4, "pos_txt_DEF_itemname_20"}}) {
        const std::u16string text(c.length, u'a');
        names.texts[static_cast<uint32_t>(kNameBase + 1)] = text;
        // Empties the rucksack again, so the item of the previous case doesn't stay in its slot.
        // The text is set before Build because the cells take their names during it.
        SetRucksack(8);
        Put(c.slot, 1);
        Build();
        CMainRuckItem& cell = Cell(16 + c.slot);
        EXPECT_EQ(cell.namePart, c.part) << c.length << " in column " << c.slot;
        const CMainRuckItem::NamePart& part = cell.nameParts[static_cast<size_t>(c.part)];
        EXPECT_EQ(part.label.m_anchorNode, OwnNode(*cell.model, c.node));
        EXPECT_EQ(part.label.m_text, text);
        EXPECT_FALSE(part.label.IsVisible()) << "hidden until highlighted";
        EXPECT_FALSE(Shown(part.background));
    }

    // A cell outside the strip takes part 0.
    names.texts[static_cast<uint32_t>(kNameBase + 1)] = std::u16string(15, u'a');
    CMainRuckItem loose;
    loose.Build(pel::CArcMng::GetInstance()->FindEntry(CMainRuckItem::kModelName), nullptr, "pos_item1");
    // Index 30 lies in column 24, outside the range 0 to 7. A 15-letter name would take one of the
    // parts 4 to 6 inside the strip, but here it gets part 0.
    loose.column = CMainRuckItem::ColumnOf(30);
    loose.SetSlot(RuckSlotRecord{1, 1, -1, 0}, 30);
    EXPECT_EQ(loose.column, 24);
    EXPECT_EQ(loose.namePart, 0);

    // Highlighted: shown with its background for 90 updates, gone at the
    // 91st.
    CMainRuckItem& cell = Cell(23);
    cell.SetHighlightPart(true);
    const CMainRuckItem::NamePart& part = cell.nameParts[static_cast<size_t>(cell.namePart)];
    EXPECT_TRUE(part.label.IsVisible());
    EXPECT_TRUE(Shown(part.background));
    for (int i = 0; i < 90; ++i) bar->Update();
    EXPECT_TRUE(cell.IsNameShown());
    bar->Update();
    EXPECT_FALSE(cell.IsNameShown());
    EXPECT_FALSE(Shown(part.background));
}

// The record's quality decides the stars, its count the label, and the gift flag replaces the
// count with a mark. The values passed to Put are slot, item, count, quality and gift.
TEST_F(StripTest, StarsCountAndGiftMark)
{
    SetRucksack(8);
    Put(0, 1, 4, 0);
    Put(1, 1, 2, 4);
    Put(2, 1, 1, 255);
    Put(3, 1, 7, 2, 1);
    Put(4, 5, 1, 1);
    Build();
    // Turns the five stars of a cell into text: '-' for a hidden star, '*' for a lit one and 'o'
    // for one shown but unlit.
    const auto lit = [this](int cell) {
        std::string stars;
        for (int i = 0; i < 5; ++i) {
            const CMainRuckItem& c = Cell(cell);
            stars += !Shown(c.starNodes[static_cast<size_t>(i)]) ? '-' : BoundName(c.starMaterials[static_cast<size_t>(i)]) == "star_on" ? '*' : 'o';
        }
        return stars;
    };
    // Quality counts from 0, so quality q lights q + 1 stars: 0 lights one, 2 lights three and 4
    // all five. The value 255 hides them all.
    EXPECT_EQ(lit(16), "*oooo") << "quality 0";
    EXPECT_EQ(lit(17), "*****") << "quality 4";
    EXPECT_EQ(lit(18), "-----") << "no grade";
    EXPECT_EQ(lit(19), "***oo");
    EXPECT_EQ(Cell(16).countLabel.m_text, u"4");
    EXPECT_TRUE(Cell(16).countLabel.IsVisible());
    EXPECT_TRUE(Shown(Cell(16).countNode));
    EXPECT_FALSE(Shown(Cell(16).presentMark));
    // A gift: the mark instead of the count.
    EXPECT_TRUE(Shown(Cell(19).presentMark));
    EXPECT_FALSE(Shown(Cell(19).countNode));
    EXPECT_TRUE(Cell(19).gift);
    // An item kept without a count shows none.
    EXPECT_FALSE(Cell(20).countLabel.IsVisible());
    EXPECT_TRUE(Cell(20).countLabel.m_text.empty());
    // The picture.
    EXPECT_TRUE(Shown(Cell(16).picture));
    EXPECT_EQ(BoundName(Cell(16).pictureMaterial), Icon(1));
    EXPECT_FALSE(Shown(Cell(21).picture));

    // A stack count of the strip: below 1 empties the cell.
    bar->SetSlotCount(8, 0);
    EXPECT_EQ(Cell(16).countLabel.m_text, u"8");
    // The count comes first and the slot second. At 0 the cell loses its picture, label and stars,
    // and takes the ids 421 and 103 of an empty cell.
    bar->SetSlotCount(0, 0);
    EXPECT_FALSE(Cell(16).filled);
    EXPECT_EQ(Cell(16).itemId, 421);
    EXPECT_EQ(Cell(16).toolId, 103);
    EXPECT_FALSE(Shown(Cell(16).picture));
    EXPECT_FALSE(Cell(16).countLabel.IsVisible());
    EXPECT_EQ(lit(16), "-----");
    // A field item's record straight into its cell.
    bar->SetSlotItem(RuckSlotRecord{2, 3, 1, 0}, 0);
    // The record is item 2, count 3, quality 1, so two stars are lit in a cell that was empty a
    // moment ago.
    EXPECT_EQ(Cell(16).itemId, 2);
    EXPECT_EQ(lit(16), "**ooo");
}

// Item 296 is shown as item 419 on map 2 and as itself on map 12. The swap covers id, picture and
// name together.
TEST_F(StripTest, TheHiddenItemShowsItsStandInOnTheFarmMaps)
{
    SetRucksack(8);
    Put(0, 296);
    names.texts[static_cast<uint32_t>(kNameBase + 419)] = u"standin";
    names.texts[static_cast<uint32_t>(kNameBase + 296)] = u"itself";
    // Set before Build, since the map is looked at when the cells are filled.
    services.mapId = 2;
    Build();
    EXPECT_EQ(Cell(16).itemId, 419);
    EXPECT_EQ(BoundName(Cell(16).pictureMaterial), "sundries_027_00");
    EXPECT_EQ(Cell(16).nameParts[static_cast<size_t>(Cell(16).namePart)].label.m_text, u"standin");
    services.mapId = 12;
    // A refresh is enough to take in the new map; the rucksack still holds the same item.
    bar->RefreshCells();
    EXPECT_EQ(Cell(16).itemId, 296);
    EXPECT_EQ(BoundName(Cell(16).pictureMaterial), Icon(296));
    EXPECT_EQ(Cell(16).nameParts[static_cast<size_t>(Cell(16).namePart)].label.m_text, u"itself");
}

// When the count grows from 8 to 16 the first used cell goes from 16 to 8, so each slot's cell
// moves up by eight. Cursor, selection and touch areas have to move along with it.
TEST_F(StripTest, AGrownRucksackKeepsItsItemsAndMovesTheCursorUpARow)
{
    SetRucksack(8);
    Put(0, 1);
    Put(3, 2, 5);
    Build();
    scene.emplace();
    bar->RegisterTouch(&*scene);
    PressColumnKey(3);
    ASSERT_EQ(bar->HandleInput(), CMainItemBar::kSelected);
    ASSERT_EQ(bar->GetCursorIndex(), 19);

    // The rucksack grows first and the strip is told the new count afterwards.
    data.player.rucksack.Enlarge();
    bar->SetCount(16, false, false);
    EXPECT_EQ(bar->GetSlotCount(), 16);
    EXPECT_EQ(bar->GetFirstShownIndex(), 8);
    EXPECT_EQ(bar->GetFirstUsedRow(), 1);
    EXPECT_EQ(Cell(8).itemId, 1);
    EXPECT_EQ(Cell(11).itemId, 2);
    EXPECT_EQ(Cell(11).count, 5);
    EXPECT_FALSE(Cell(16).filled);
    EXPECT_FALSE(Cell(19).filled);
    EXPECT_EQ(bar->GetCursorRow(), 1);
    // Slot 3 was cell 16 + 3 = 19 and is now cell 8 + 3 = 11.
    EXPECT_EQ(bar->GetCursorIndex(), 11);
    EXPECT_EQ(data.player.rucksack.GetCursor(), 3) << "the rucksack cursor stays on its slot";
    EXPECT_TRUE(Cell(11).IsFrameShown());
    EXPECT_FALSE(Cell(19).IsFrameShown());
    EXPECT_TRUE(Cell(11).selected) << "the selection moves with the cursor";
    EXPECT_EQ(BoundName(bar->rowSelectMaterials[1]), "sele_on");
    EXPECT_EQ(BoundName(bar->rowSelectMaterials[2]), "sele_off");
    for (int i = 0; i < 24; ++i) EXPECT_EQ(Cell(i).touch->GetTapButton()->IsEnabled(), i >= 8) << i;

    // The same count again changes nothing unless forced; forced, the cells
    // start empty for the refill that follows.
    bar->SetCount(16, false, false);
    EXPECT_TRUE(Cell(8).filled);
    bar->SetCount(16, true, false);
    EXPECT_FALSE(Cell(8).filled);
    bar->RefreshItems();
    EXPECT_TRUE(Cell(8).filled);

    // A smaller rucksack (a day loaded from an older slot): the cursor comes
    // back to a used row.
    SetRucksack(24);
    bar->SetCount(24, false, false);
    // With 24 slots all three rows are in use, so cell 2 in row 0 can take the cursor.
    bar->OnCellTouched(2);
    bar->HandleInput();
    ASSERT_EQ(bar->GetCursorRow(), 0);
    SetRucksack(8);
    bar->SetCount(8, false, false);
    // Row 0 is unused with 8 slots. The cursor keeps its column and drops to the used row: cell 2
    // becomes cell 16 + 2 = 18.
    EXPECT_EQ(bar->GetCursorRow(), 2);
    EXPECT_EQ(bar->GetCursorIndex(), 18);
    EXPECT_TRUE(Cell(18).IsFrameShown());
}

// A cell keeps the record of its last fill by value, and Rebind fills it from that copy.
TEST_F(StripTest, ARebindAfterTheRucksackGrewShowsTheLastFillsRecord)
{
    SetRucksack(8);
    Put(2, 3, 4, 1);
    Build();
    const RuckSlotRecord kept = Cell(18).lastSlot;
    EXPECT_EQ(kept.itemId, 3);
    // The slot list is reallocated as it grows; the cell holds its own copy.
    data.player.rucksack.Enlarge();
    data.player.rucksack.Enlarge();
    // With the live slot emptied, item 3 can come from nowhere but the cell's own copy.
    Slot(2).InitEmpty();
    Cell(18).Rebind(2);
    EXPECT_TRUE(Cell(18).filled);
    EXPECT_EQ(Cell(18).itemId, 3);
    EXPECT_EQ(Cell(18).count, 4);
    EXPECT_EQ(Cell(18).quality, 1);
}

// The strip must keep its counts right even when no layout or game record can be reached. Most of
// the calls have no check after them: returning without a crash is what is tested.
TEST_F(StripTest, WithoutLayoutsOrARecordTheStripStillCounts)
{
    arc.reset();
    game.reset();
    bar = std::make_unique<CMainItemBar>();
    bar->Build(nullptr);
    EXPECT_EQ(bar->GetSlotCount(), 0);
    // With no slots the first shown index is 24 - 0 = 24, one past the last cell, so no cell is in
    // use.
    EXPECT_EQ(bar->GetFirstShownIndex(), 24);
    bar->Update();
    bar->HandleInput();
    bar->RefreshItems();
    bar->RefreshCursor();
    bar->RefreshCells();
    bar->RefreshCell(5);
    // Slot 40 is past the 24 cells and must be ignored.
    bar->SetSlotCount(3, 40);
    bar->Draw(*ctx, camera);
    bar->SetCount(16, false, false);
    EXPECT_EQ(bar->GetFirstShownIndex(), 8);
    // Counts above 24 are cut to the number of cells.
    bar->SetCount(99, false, false);
    EXPECT_EQ(bar->GetSlotCount(), 24);
}

} // namespace
} // namespace striptest
