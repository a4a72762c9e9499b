// The purchase panel by count in an owner scene with a scripted Buy: the
// quantity and choice stages, the result codes and the clerk's line, the
// money after a purchase, the stored-item mode and the purchase-kind tile.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"

namespace shopkittest {
namespace {

using Panel = CShopObj_zakka_window_02;

// At the fixture's price of 250 this pays for exactly four, so a count of five is the first to go
// below zero.
constexpr int32_t kPanelMoney = 1000;

// Nodes 1-40 under the root, each with a quad of its own (material m is
// node m + 1's); the labels take their next node's colour.
Layout PanelLayout()
{
    Layout l;
    const int root = l.AddNode("panel_root");
    // Movement over frames 0 to 60 gives the panel's clips something to play.
    l.AddTranslation(l.AddAnimation("panel", 0, 60, 0), root, {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    for (int n = 1; n <= 40; ++n) {
        const bool label = n == 8 || n == 18 || n == 11 || n == 21 || n == 24 || n == 27 || n == 35 || n == 39;
        // The two translations have to exist as parameters, because the tile test reads them back
        // through m_materialParams.
        Quad(l, l.AddNode((label ? "pos_txt_" : "panel_") + std::to_string(n), root),
             {{"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    }
    return l;
}

class PanelTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout(Panel::kModelName, PanelLayout());
        AddLayout("zakka_btn.zem", ZakkaButtonLayout());
        pel::GetPlaydataLinks().getMoney = [] { return kPanelMoney; };
        table.filled = true;
        table.values[ShopParamRow::kPrice] = 250;
        // The entry refers to table, so a test changes the price or handler there and calls
        // SetItem or builds a panel to see it.
        entry = CRShopSortData(&table);
        StartOwner();
    }
    void TearDown() override
    {
        pel::GetPlaydataLinks() = {};
        KitTest::TearDown();
    }
    // start is the picker's first value; a non-null stored switches the panel to stored-item mode.
    std::shared_ptr<Panel> Build(int32_t start = 1, const SCookRowInfo* stored = nullptr)
    {
        SZakkaWindow02Desc desc;
        desc.entry = &entry;
        desc.stored = stored;
        desc.start = start;
        return Make<Panel>(desc);
    }
    // Open as the owner does, then the updates up to the quantity stage
    // (the choice in stored-item mode).
    void OpenPanel(Panel& panel)
    {
        panel.Open(&entry);
        panel.SetItem(&entry);
        panel.SetVisible(true);
        // The limit of 600 frames turns a panel that never appears into a failed assertion, not an
        // endless loop.
        for (int n = 0; n < 600 && panel.GetWork().step == Panel::kStepAppear; ++n) Frame();
        ASSERT_NE(panel.GetWork().step, Panel::kStepAppear);
        panel.OnOpenDone();
    }
    // From the quantity stage into the choice stage.
    void ToChoice(Panel& panel)
    {
        // Repeated because the first six presses do nothing. The panel then passes through
        // kStepDefault for one frame before the choice opens.
        for (int n = 0; n < 600 && panel.GetWork().step == Panel::kStepCount; ++n) Press(pel::kPadDecide);
        ASSERT_EQ(panel.GetWork().step, Panel::kStepDefault);
        Frame();
        ASSERT_EQ(panel.GetWork().step, Panel::kStepChoice);
    }
    void TalkThrough(Panel& panel)
    {
        // The range test leans on the order of the step constants, from kStepTalk up to but not
        // including kStepDone. A panel outside that range gets no presses.
        for (int n = 0; n < 600 && panel.GetWork().step >= Panel::kStepTalk && panel.GetWork().step < Panel::kStepDone;
             ++n) {
            Press(n % 2 == 0 ? pel::kPadDecide : 0);
        }
    }
    static std::u16string Text(const Panel& panel, size_t label) { return TextOf(panel.GetLabels().at(label)); }
    // A white label has green at 1, so a low green channel is enough to tell red text.
    static bool Red(const Panel& panel, size_t label) { return panel.GetLabels().at(label)->m_colour[1] < 0.5f; }

    ShopParamRow table;
    CRShopSortData entry;
};

TEST_F(PanelTest, DecideCountsFromTheSeventhQuantityUpdateAndCancelInTheChoiceKeepsTheCount)
{
    owner->maxBuy = 99;
    auto panel = Build(5);
    OpenPanel(*panel);
    ASSERT_EQ(panel->GetWork().step, Panel::kStepCount);
    for (int update = 1; update <= 6; ++update) {
        Press(pel::kPadDecide);
        EXPECT_EQ(panel->GetWork().step, Panel::kStepCount) << "update " << update;
    }
    // Cleared after the six ignored presses, so the list below holds only what the seventh one
    // played.
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(panel->GetWork().step, Panel::kStepDefault);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_DECIDE});
    Frame();
    EXPECT_EQ(panel->GetChoice(), Panel::kChoiceBuy);
    Press(pel::kPadCancel);
    EXPECT_EQ(panel->GetWork().step, Panel::kStepBack);
    // The way back takes two frames, and the picker keeps its 5 and does not return to 1.
    Frames(2);
    EXPECT_EQ(panel->GetWork().step, Panel::kStepCount);
    EXPECT_EQ(panel->GetPicker()->GetValue(), 5);
    EXPECT_TRUE(owner->requests.empty());
}

TEST_F(PanelTest, ResultCodesDecideBetweenTheClerkTheQuantityStageAndTheEnd)
{
    struct Case {
        int code;
        bool sound;
        bool bought;
        bool finished;
        bool close;
    };
    // Codes 0 and 7 are purchases, but only 0 closes without a word; after 7 the clerk speaks and
    // close stays false. Codes 1, 2, 3, 8 and 9 end the panel unbought, while 4, 5 and 6 lead back
    // to the quantity stage.
    const Case cases[] = {
        {0, true, true, true, true},     {7, true, true, true, false},   {1, false, false, true, false},
        {2, false, false, true, false},  {3, false, false, true, false}, {8, false, false, true, false},
        {9, false, false, true, false},  {4, false, false, false, false}, {5, false, false, false, false},
        {6, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto panel = Build(3);
        OpenPanel(*panel);
        ToChoice(*panel);
        // Emptied for each case, so that the one request found below belongs to this press.
        owner->requests.clear();
        owner->buyCode = c.code;
        kitTalk->messages.clear();
        ClearSounds();
        Press(pel::kPadDecide);
        ASSERT_EQ(owner->requests.size(), 1u) << c.code;
        EXPECT_EQ(owner->requests[0].count, 3) << c.code;
        EXPECT_FALSE(owner->requests[0].checkOnly) << c.code;
        const std::vector<uint32_t> sounds = Sounds();
        EXPECT_EQ(!sounds.empty() && sounds.front() == SE_CASHIER, c.sound) << c.code;
        EXPECT_EQ(panel->GetWork().bought, c.bought) << c.code;
        TalkThrough(*panel);
        EXPECT_EQ(kitTalk->messages.empty(), c.code == 0) << c.code;
        if (c.code != 0) {
            // The expected line is looked up by code, so the test holds the choice of line and not
            // its wording.
            const auto line = CRUIShopObj::GetClerkLine(0, c.code, CRUIShopObj::kLineMessage);
            ASSERT_TRUE(line.has_value());
            EXPECT_EQ(kitTalk->messages.front(), line->message) << c.code;
        }
        EXPECT_EQ(panel->IsFinished(), c.finished) << c.code;
        EXPECT_EQ(panel->GetWork().close, c.close) << c.code;
        if (!c.finished) {
            // When the talk ends the panel needs one more frame to be in the quantity stage again.
            Frame();
            EXPECT_EQ(panel->GetWork().step, Panel::kStepCount) << c.code;
        }
        panel->SetVisible(false);
    }
}

TEST_F(PanelTest, TouchesMoveThePickerAndATapOnBuyDuringTheQuantityStageBuysAtOnce)
{
    owner->maxBuy = 99;
    auto panel = Build(2);
    OpenPanel(*panel);
    ASSERT_EQ(panel->GetWork().step, Panel::kStepCount);
    // False tells the caller that the event is not the panel's, so it can be offered elsewhere.
    EXPECT_FALSE(panel->HandleTouch(0x41F30000)) << "a list row's";
    // Event +1 selects digit 1, the tens. Event +5 then raises the value by ten, from 2 to 12, and
    // +4 lowers it to 2 again.
    EXPECT_TRUE(panel->HandleTouch(CShopObj_zakka_assign::kTouchEventBase + 1));
    EXPECT_EQ(panel->GetPicker()->GetDigitIndex(), 1);
    EXPECT_TRUE(panel->HandleTouch(CShopObj_zakka_assign::kTouchEventBase + 5));
    EXPECT_EQ(panel->GetPicker()->GetValue(), 12);
    EXPECT_TRUE(panel->HandleTouch(CShopObj_zakka_assign::kTouchEventBase + 4));
    EXPECT_EQ(panel->GetPicker()->GetValue(), 2);
    // The buy button skips the choice stage: the request goes out within this call, with the
    // picker's current count.
    EXPECT_TRUE(panel->HandleTouch(Panel::kTouchEventBase));
    ASSERT_EQ(owner->requests.size(), 1u);
    EXPECT_EQ(owner->requests[0].count, 2);
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_TRUE(panel->GetWork().bought);
    EXPECT_TRUE(panel->GetWork().buyChosen);

    auto cancelled = Build(2);
    OpenPanel(*cancelled);
    EXPECT_TRUE(cancelled->HandleTouch(Panel::kTouchEventBase + 1));
    EXPECT_EQ(cancelled->GetChoice(), Panel::kChoiceCancel) << "the second button cancels";
    EXPECT_TRUE(cancelled->IsFinished());
    EXPECT_FALSE(cancelled->GetWork().buyChosen);
    cancelled->SetVisible(false);
    EXPECT_FALSE(cancelled->HandleTouch(Panel::kTouchEventBase)) << "hidden";
}

TEST_F(PanelTest, TheMoneyAfterTurnsRedPastTheMoneyAndNeverWraps)
{
    struct Case {
        uint32_t price;
        int32_t count;
        const char16_t* text;
        bool red;
    };
    // 1000 - 4 * 250 is 0 and still not red; a fifth piece gives -250. The third total,
    // 2997000000, is past the 32-bit signed range, so the sum has to be made in a wider type.
    const Case cases[] = {
        {250, 4, u"0G", false},
        {250, 5, u"-250G", true},
        {3000000, 999, u"-2996999000G", true},
        {3000000000u, 1, u"-2999999000G", true},
    };
    owner->maxBuy = 999;
    for (const Case& c : cases) {
        // The cast keeps the bits: 3000000000 is stored as -1294967296 and must be read back as
        // unsigned to give -2999999000.
        table.values[ShopParamRow::kPrice] = static_cast<int32_t>(c.price);
        auto panel = Build(c.count);
        OpenPanel(*panel);
        // Makes sure that the start count was not cut down by the limit, which would make the
        // figures below meaningless.
        ASSERT_EQ(panel->GetPicker()->GetValue(), c.count);
        EXPECT_EQ(Text(*panel, 0), u"1000G");
        EXPECT_EQ(Text(*panel, 1), c.text) << c.price;
        EXPECT_EQ(Red(*panel, 1), c.red) << c.price;
        panel->SetVisible(false);
    }
}

TEST_F(PanelTest, StoredItemModeSendsNoRequestAndYesFinishesSilently)
{
    const SCookRowInfo stored{nullptr, 4, 0};
    auto panel = Build(1, &stored);
    panel->Open(&entry);
    panel->SetVisible(true);
    // The appear stage leads straight to kStepDefault here, so a stored item has no quantity to
    // pick.
    for (int n = 0; n < 600 && panel->GetWork().step == Panel::kStepAppear; ++n) Frame();
    EXPECT_EQ(panel->GetWork().step, Panel::kStepDefault) << "no quantity stage";
    Frame();
    EXPECT_EQ(panel->GetWork().step, Panel::kStepChoice);
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_TRUE(owner->requests.empty());
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_TRUE(panel->GetWork().bought);
    EXPECT_TRUE(panel->GetWork().close);
    // Other sounds are allowed; only the cashier's must be missing, as no money changes hands.
    for (uint32_t id : Sounds()) EXPECT_NE(id, SE_CASHIER);
}

TEST_F(PanelTest, ThePurchaseKindTileFollowsTheHandler)
{
    struct Case {
        int32_t handler;
        float u;
        float v;
    };
    // The shift is a whole number of tiles: with a tile of 0.25 by 0.5, handler 3 gives V = -3 *
    // 0.5 = -1.5, handler 4 gives U = 1 * 0.25, and handler 7 stays at the origin.
    for (const Case c : {Case{3, 0.0f, -1.5f}, Case{4, 0.25f, 0.0f}, Case{7, 0.0f, 0.0f}}) {
        table.values[ShopParamRow::kHandler] = c.handler;
        auto panel = Build();
        pel::CMeshDraw* tile = panel->GetModel()->GetNode(Panel::kKindNode)->m_meshes.front();
        // The extents are set before SetItem, which works out the shift from them.
        tile->m_uvExtent[0] = 0.25f;
        tile->m_uvExtent[1] = 0.5f;
        panel->SetItem(&entry);
        // Material m belongs to node m + 1, hence the minus one.
        const auto& params = panel->GetModel()->m_materialParams[Panel::kKindNode - 1];
        EXPECT_FLOAT_EQ(*params[pel::CUIShopModel::kUTrans], c.u) << c.handler;
        EXPECT_FLOAT_EQ(*params[pel::CUIShopModel::kVTrans], c.v) << c.handler;
    }
}

} // namespace
} // namespace shopkittest
