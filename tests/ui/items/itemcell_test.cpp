/*
 * Checks how one item cell turns a rucksack slot, a tool slot or a bare item id into visible
 * nodes, picture names and a count text. Tests write a record with Put or PutTool, call a setter
 * on the cell and then read the nodes and materials of its model. The cell remembers where its
 * content came from, so Refresh can work it out again after the game state changes. Clips advance
 * only when a test calls Update.
 */
#include "itemstest.h"

namespace itemstest {
namespace {

using Cell = CListDisp_pp_item;

class CellTest : public ItemsTest {};

// A new cell hangs in its row but holds nothing: both ids are at their "none" values and the count
// is hidden. The last two checks tie star 0 to node 15 and star 4 to node 19.
TEST_F(CellTest, SetUpHangsNodeZeroUnderTheRowAndHidesItsMarks)
{
    auto cell = MakeCell();
    ASSERT_NE(cell->model, nullptr);
    EXPECT_EQ(cell->Node(0)->GetParent(), rowModels.back()->FindNode("pos_item1"));
    for (int hidden : {7, 9, 4, 20, 22, 1, 5}) EXPECT_FALSE(Shown(cell->Node(hidden))) << hidden;
    EXPECT_FALSE(cell->hasContent);
    EXPECT_EQ(cell->itemId, GameStateView::kNoItem);
    EXPECT_EQ(cell->toolId, GameStateView::kNoTool);
    EXPECT_FALSE(cell->countLabel.IsVisible());
    EXPECT_EQ(cell->clip, "default");
    EXPECT_EQ(cell->starNodes[0], cell->Node(15));
    EXPECT_EQ(cell->starMaterials[4], MaterialOf(cell->Node(19)));
}

TEST_F(CellTest, TheFoggedItemShowsItsStandInOnTheFarmMapsOnly)
{
    Put(0, 296, 2);
    auto cell = MakeCell();
    services.mapId = 3;
    cell->SetRucksackItem(0);
    EXPECT_EQ(cell->itemId, 419);
    EXPECT_EQ(BoundName(cell->pictureMaterial), "sundries_027_00");
    EXPECT_TRUE(Shown(cell->item3));
    services.mapId = 10;
    cell->Refresh();
    EXPECT_EQ(cell->itemId, 296);
    EXPECT_EQ(BoundName(cell->pictureMaterial), Icon(296));
    EXPECT_EQ(cell->GetSource().kind, ItemCellSource::Kind::RucksackItem);
}

TEST_F(CellTest, StarsFollowTheQualityAndFiveIsStillFiveStars)
{
    auto cell = MakeCell();
    // Grade g lights g + 1 stars, up to five: grade 2 lights three, and grade 5 would make six but
    // stays at five. Grade 255 hides the stars altogether.
    struct Case {
        uint8_t grade;
        int lit;
        bool shown;
    } cases[] = {{0, 1, true}, {2, 3, true}, {4, 5, true}, {5, 5, true}, {255, 0, false}};
    for (const Case& c : cases) {
        Put(1, 2, 3, c.grade);
        cell->SetRucksackItem(1);
        int lit = 0;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Shown(cell->starNodes[static_cast<size_t>(i)]), c.shown) << int(c.grade);
            // Hidden stars may still carry "star_on" from the previous grade, so only shown ones
            // are counted.
            if (c.shown && BoundName(cell->starMaterials[static_cast<size_t>(i)]) == "star_on") ++lit;
        }
        EXPECT_EQ(lit, c.lit) << int(c.grade);
    }
}

TEST_F(CellTest, CountMarkAndToolsShowAsTheirSlotsSay)
{
    auto cell = MakeCell();
    // A stackable item shows its count; a non-stackable one hides it.
    Put(0, 1, 7);
    cell->SetRucksackItem(0);
    EXPECT_TRUE(cell->countLabel.IsVisible());
    EXPECT_EQ(cell->countLabel.m_text, u"7");
    Put(1, 5, 1);
    cell->SetRucksackItem(1);
    EXPECT_FALSE(cell->countLabel.IsVisible());
    // The mark shows node 9 and hides the count.
    Put(2, 1, 4, 255, 1);
    cell->SetRucksackItem(2);
    EXPECT_TRUE(Shown(cell->Node(9)));
    EXPECT_FALSE(cell->countLabel.IsVisible());

    // Tool 103 clears the cell; the equipped slot shows node 22.
    PutTool(0, 103, 1);
    cell->SetTool(0);
    EXPECT_FALSE(cell->hasContent);
    EXPECT_EQ(cell->toolId, GameStateView::kNoTool);
    PutTool(1, 50, 12, 0);
    cell->SetTool(1);
    EXPECT_EQ(cell->toolId, 50);
    EXPECT_TRUE(Shown(cell->Node(22)));
    EXPECT_EQ(cell->countLabel.m_text, u"12");
    ASSERT_TRUE(cell->GetTool().has_value());
    EXPECT_EQ(cell->GetTool()->id, 50);
    // The last argument is the tool's state: 0 is equipped and 1 is not, so node 22 goes off
    // again. The slot is reached through SetFromStorage this time.
    PutTool(2, 0, 1, 1);
    cell->SetFromStorage(ItemStorage::Tools, 2);
    EXPECT_FALSE(Shown(cell->Node(22)));
    EXPECT_FALSE(cell->countLabel.IsVisible());

    // An item id shows one piece without stars; a stored stack its own.
    cell->SetItemId(3);
    EXPECT_EQ(cell->count, 1);
    EXPECT_FALSE(cell->hasQuality);
    // A bare id has no slot behind it, so there is no stored record to hand back.
    EXPECT_FALSE(cell->GetStoredItem().has_value());
    cell->Clear();
    EXPECT_EQ(cell->GetSource().kind, ItemCellSource::Kind::None);
    EXPECT_FALSE(Shown(cell->item3));
}

// Dimming multiplies the colour by 0.7 and leaves alpha alone. The restored colours are compared
// exactly, so the loaded values have to be kept and put back; dividing by 0.7 could leave rounding
// errors.
TEST_F(CellTest, DimmingScalesTheNineNodesAndNormalRestoresThemExactly)
{
    auto cell = MakeCell();
    // Reads the colour that the node's material has now, while CellColour gives the colour it was
    // loaded with.
    const auto colourOf = [&](int node) {
        const pel::CMaterial* m = MaterialOf(cell->Node(node));
        const float* c = pel::FindNamedParameter(m, "BaseColor", -1);
        const float* a = pel::FindNamedParameter(m, "BaseAlpha", -1);
        return pel::UIColor{c[0], c[1], c[2], a[0]};
    };
    cell->ApplyDimColor();
    for (int node : Cell::kDimmable) {
        const pel::UIColor loaded = CellColour(node);
        const pel::UIColor now = colourOf(node);
        EXPECT_FLOAT_EQ(now.r, 0.7f * loaded.r) << node;
        EXPECT_FLOAT_EQ(now.b, 0.7f * loaded.b) << node;
        EXPECT_FLOAT_EQ(now.a, loaded.a) << node;
    }
    EXPECT_FLOAT_EQ(colourOf(2).r, CellColour(2).r) << "node 2 is not dimmed";
    EXPECT_FLOAT_EQ(cell->countLabel.m_colour[0], 0.7f);
    cell->ApplyNormalColor();
    for (int node : Cell::kDimmable) {
        const pel::UIColor loaded = CellColour(node);
        const pel::UIColor now = colourOf(node);
        EXPECT_EQ(now.r, loaded.r) << node;
        EXPECT_EQ(now.g, loaded.g) << node;
        EXPECT_EQ(now.b, loaded.b) << node;
        EXPECT_EQ(now.a, loaded.a) << node;
    }
    EXPECT_EQ(cell->countLabel.m_colour[0], 1.0f);
}

TEST_F(CellTest, TheFastClipRunsFiveTimesAsFastThenGoesBackToDefault)
{
    auto slow = MakeCell();
    auto fast = MakeCell();
    for (Cell* c : {slow.get(), fast.get()}) {
        c->PlayRaised();
        c->SetCursorVisible(true);
    }
    fast->SetFastClip(true);
    // 60 frames at 60 a second: 0.3 s is 18 of them, or 90 five times as
    // fast.
    for (int i = 0; i < 2; ++i) {
        slow->Update(0.15f);
        fast->Update(0.15f);
    }
    EXPECT_FALSE(slow->IsClipDone());
    EXPECT_EQ(slow->clip, "Select1");
    EXPECT_TRUE(fast->IsClipDone());
    EXPECT_TRUE(Shown(fast->Node(5)));
    // The finished clip stays in place until the next Update, which returns to "default", hides
    // node 5 and clears fastClip. The higher speed therefore lasts for one clip and has to be
    // asked for again.
    fast->Update(0.15f);
    EXPECT_EQ(fast->clip, "default");
    EXPECT_FALSE(Shown(fast->Node(5)));
    EXPECT_FALSE(fast->fastClip);
    EXPECT_TRUE(Shown(slow->Node(5)));

    // The other clips, each alone.
    slow->PlayMove();
    EXPECT_TRUE(slow->moving);
    // Starting one clip must stop the one before it, otherwise both would drive the model at once.
    EXPECT_EQ(slow->model->FindClip("Move")->running, 1);
    EXPECT_EQ(slow->model->FindClip("Select1")->running, 0);
    slow->PlayDefault();
    EXPECT_FALSE(slow->moving);
    slow->PlayWait();
    EXPECT_EQ(slow->clip, "Wait");
    slow->PlaySelect2();
    // Two seconds are 120 frames, more than the 90 that were enough to finish Select1.
    slow->Update(2.0f);
    EXPECT_FALSE(slow->IsClipDone()) << "Select2 loops";
}

} // namespace
} // namespace itemstest
