// The quantity picker driven by a window of its owner scene: clamping,
// the repeat lockout, the digit wrap, the refusal colour through the
// owner's check-only purchase, the shown digits and the arrows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/cuinumericlabel.h"
#include "ui/cuishopmodel.h"
#include "kitfixture.h"

namespace shopkittest {
namespace {

using Picker = CShopObj_zakka_assign;
// The base colour that PickerLayout gives the digit materials. The refusal test compares against
// it to see that the red has been taken back, so it has to differ from the refusal colour.
constexpr float kOwnColour[3] = {0.1f, 0.2f, 0.3f};
// One arrow per digit, units first, seven nodes apart as PickerLayout places them: 16 + 7 * 2 = 30
// is the up arrow of the hundreds, 19 + 7 * 2 = 33 its down arrow.
constexpr int kUpArrows[3] = {16, 23, 30};
constexpr int kDownArrows[3] = {19, 26, 33};

// Nodes 0-34 with the picker's roles; materials 1, 4, 7 the cursor frames
// and 2, 5, 8 the digits (own colour, "UTrans").
Layout PickerLayout()
{
    Layout l;
    std::vector<int> n;
    n.push_back(l.AddNode("assign_root"));
    // Nodes are pushed in index order, so n[i] is node i of the model and Shown(8) can address a
    // node by its plain number.
    for (int i = 1; i <= 34; ++i) n.push_back(l.AddNode("node_" + std::to_string(i), n[0]));
    const Params digit{{"BaseColor", {kOwnColour[0], kOwnColour[1], kOwnColour[2]}}, {"BaseAlpha", {1.0f}},
                       {"UTrans", {0.5f}}};
    // The order of the quads fixes the material numbers. This one takes material 0, then each
    // digit takes three, its own digit quad being the middle one: 2 + 3 * d, so 2, 5 and 8. A quad
    // inserted before or between them would shift the numbers that the colour test reads.
    Quad(l, n[1]);
    for (int d = 0; d < 3; ++d) {
        Quad(l, n[size_t(3 + 4 * d)]);
        Quad(l, n[size_t(4 + 4 * d)], digit);
        Quad(l, n[size_t(5 + 4 * d)]);
    }
    // The arrow quads come last, so their materials start at 10 and leave the digit materials
    // where they are.
    for (int d = 0; d < 3; ++d) {
        for (int node : {16, 17, 19, 20}) Quad(l, n[size_t(node + 7 * d)]);
    }
    return l;
}

// The owner's window: drives the picker from its own update.
class PickerDriver : public CRUIBaseObj {
public:
    PickerDriver(CRUIBaseScene* scene, Picker* picker_) : CRUIBaseObj(scene), picker(picker_) {}
    // One entry is stored per update, so refreshed.back() tells whether the latest UpdateRepeat
    // reported a changed display.
    void Update(float) override { refreshed.push_back(picker->UpdateRepeat(nullptr)); }
    void Draw(pel::CContext&, const pel::geom::Camera&) override {}
    // A bare pointer without ownership: the driver has to leave the owner's list before its picker
    // goes, because the next update would call through it.
    Picker* picker;
    std::vector<bool> refreshed;
};

class PickerTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // The layout has to be added before StartOwner, which loads the layouts and then creates
        // the scene.
        AddLayout("zakka_assign.zem", PickerLayout());
        StartOwner(1);
    }
    // The objects go before their scene.
    void TearDown() override
    {
        driver.reset();
        picker.reset();
        KitTest::TearDown();
    }
    // The picker before goes out of the owner's list.
    Picker& Build(const SZakkaAssignDesc& desc = {})
    {
        if (picker) {
            // The old pair is taken out while the members still point to it. After the assignments
            // below, get() would name the new objects and the old driver would keep running.
            owner->RemoveObject(driver.get());
            owner->RemoveObject(picker.get());
        }
        picker = Make<Picker>(desc);
        // Made after the picker because it takes the picker's address.
        driver = std::make_shared<PickerDriver>(owner, picker.get());
        owner->AddObject(driver);
        return *picker;
    }
    // Argument order follows SAssignSetup: maximum, start, minimum. BuildWith(99, 95, 1) starts at
    // 95 in a range of 1 to 99.
    Picker& BuildWith(int32_t maximum, int32_t start, int32_t minimum)
    {
        Build();
        const SAssignSetup setup{maximum, start, minimum, 0};
        picker->Setup(nullptr, &setup);
        return *picker;
    }
    // Left (to the next digit up), then the lockout's three updates.
    void NextDigit()
    {
        Press(pel::kPadLeft);
        Frames(3);
    }
    bool Shown(int node) const { return pel::IsNodeVisible(picker->GetModel()->GetNode(size_t(node)), false); }
    const float* Colour(size_t material) const
    {
        // Points at the red entry of the material, with green directly after it, so callers read
        // [0] and [1].
        return picker->GetModel()->m_materialParams[material][pel::CUIShopModel::kBaseR];
    }
    float UTrans(int node) const
    {
        const pel::CUIShopModel* model = picker->GetModel();
        const pel::CMaterial* m = model->GetNode(size_t(node))->m_meshes.front()->m_material;
        // Parameters are stored by material position, while the mesh knows only its material's
        // address, so the position is found by comparing addresses. A result of -1 means that no
        // material matched, which no digit offset can equal.
        for (size_t i = 0; i < model->m_materials.size(); ++i) {
            if (model->m_materials[i].get() == m) return *model->m_materialParams[i][pel::CUIShopModel::kUTrans];
        }
        return -1.0f;
    }

    std::shared_ptr<Picker> picker;
    std::shared_ptr<PickerDriver> driver;
};

TEST_F(PickerTest, TheTensStepClampsToTheRange)
{
    struct Case {
        int32_t start;
        uint32_t pad;
        int32_t expected;
    };
    // With a step of ten, 95 + 10 = 105 is cut to 99 and 5 - 10 = -5 is raised to 1, while 50 + 10
    // = 60 lies inside the range and stays.
    for (const Case c : {Case{95, pel::kPadUp, 99}, Case{5, pel::kPadDown, 1}, Case{50, pel::kPadUp, 60}}) {
        BuildWith(99, c.start, 1);
        NextDigit();
        ASSERT_EQ(picker->GetDigitIndex(), 1);
        // Drops the cursor sound of the digit move, so that exactly one sound is expected from the
        // step. A clamped step sounds like a full one.
        ClearSounds();
        Press(c.pad);
        EXPECT_EQ(picker->GetValue(), c.expected) << c.start;
        EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    }
}

TEST_F(PickerTest, UpOrDownWithinThreeUpdatesOfADigitMoveIsIgnored)
{
    BuildWith(999, 1, 1);
    Press(pel::kPadLeft);
    // Up is pressed on each of the three locked updates and must leave the value at 1. The fourth
    // press counts, and since Left has already moved to the tens it adds ten: 1 + 10 = 11.
    for (int update = 1; update <= 3; ++update) {
        Press(pel::kPadUp);
        EXPECT_EQ(picker->GetValue(), 1) << "update " << update;
    }
    Press(pel::kPadUp);
    EXPECT_EQ(picker->GetValue(), 11);
    EXPECT_TRUE(driver->refreshed.back());
}

TEST_F(PickerTest, TheDigitWrapsBetweenTheUnitsAndTheTopDigit)
{
    BuildWith(999, 1, 1);
    ClearSounds();
    std::vector<int32_t> digits;
    // A maximum of 999 makes digit 2 the top one. Left goes 0, 1, 2 and wraps to 0; Right from 0
    // wraps back to 2. The wrapping moves play the cursor sound too, hence four sounds.
    for (uint32_t pad : {pel::kPadLeft, pel::kPadLeft, pel::kPadLeft, pel::kPadRight}) {
        Press(pad);
        // Lets the lockout run out before the next pad press.
        Frames(3);
        digits.push_back(picker->GetDigitIndex());
    }
    EXPECT_EQ(digits, (std::vector<int32_t>{1, 2, 0, 2}));
    EXPECT_EQ(Sounds(), std::vector<uint32_t>(4, SE_CURSOR_MOVE));

    // With a maximum of 9 the units are also the top digit, so neither direction has anywhere to
    // go and no sound is played.
    BuildWith(9, 1, 1);
    ClearSounds();
    Press(pel::kPadLeft);
    Press(pel::kPadRight);
    EXPECT_EQ(picker->GetDigitIndex(), 0) << "below 10 only the units";
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PickerTest, ARefusedCountPaintsTheDigitsRedUntilACountIsAccepted)
{
    BuildWith(99, 1, 1);
    // Refusals come first so that code 0 must restore the colour left red by code 9. Code 7 shows
    // that a nonzero answer is not in itself a refusal.
    for (int code : {4, 5, 6, 9, 0, 7}) {
        owner->buyCode = code;
        Frames(4);
        // The press goes away from the nearer limit, so the count really changes and the owner is
        // asked about a new one.
        Press(picker->GetValue() < 50 ? pel::kPadUp : pel::kPadDown);
        const bool refused = code == 4 || code == 5 || code == 6 || code == 9;
        for (size_t material : {2u, 5u, 8u}) {
            EXPECT_FLOAT_EQ(Colour(material)[0], refused ? 1.0f : kOwnColour[0]) << code;
            EXPECT_FLOAT_EQ(Colour(material)[1], refused ? 0.23529f : kOwnColour[1]) << code;
        }
    }
    // The last request belongs to the last press. It carries the count after the step and is
    // marked as a check, so asking does not buy anything.
    const ShopBuyRequest& asked = owner->requests.back();
    EXPECT_TRUE(asked.checkOnly);
    EXPECT_EQ(asked.count, picker->GetValue());
    EXPECT_FALSE(asked.sell);
    EXPECT_EQ(asked.handlerOverride, 0);
    EXPECT_EQ(asked.animalSlot, -1);
    EXPECT_EQ(asked.name, nullptr);
}

TEST_F(PickerTest, TheShownDigitsFollowTheValueOrTheNumericLabel)
{
    Build();
    picker->ShowValue(7);
    EXPECT_TRUE(Shown(4));
    EXPECT_FALSE(Shown(8));
    EXPECT_FALSE(Shown(12));
    // The offset is the digit times 1/16, here 7 * 0.0625 = 0.4375. The layout starts at 0.5, so a
    // match proves that ShowValue wrote it.
    EXPECT_FLOAT_EQ(UTrans(4), 7 * 0.0625f);
    // Units come first: 120 puts 0 on node 4, 2 on node 8 and 1 on node 12. The zero in the units
    // is shown because it is a digit of the number, not a leading zero.
    picker->ShowValue(120);
    EXPECT_TRUE(Shown(4) && Shown(8) && Shown(12));
    EXPECT_FLOAT_EQ(UTrans(4), 0.0f);
    EXPECT_FLOAT_EQ(UTrans(8), 2 * 0.0625f);
    EXPECT_FLOAT_EQ(UTrans(12), 1 * 0.0625f);

    SZakkaAssignDesc desc;
    desc.numericLabel = true;
    desc.showAllDigits = true;
    desc.maximum = 999;
    Build(desc);
    ASSERT_NE(picker->GetNumericLabel(), nullptr);
    picker->ShowValue(7);
    EXPECT_TRUE(Shown(4) && Shown(8) && Shown(12)) << "leading zeros";
    // The picker and its label now go with the scene.
    driver.reset();
    picker.reset();
}

TEST_F(PickerTest, ADescriptionMaximumOfMinusOneIsOne)
{
    SZakkaAssignDesc desc;
    desc.maximum = -1;
    Build(desc);
    EXPECT_EQ(picker->GetMaximum(), 1);
    EXPECT_EQ(picker->GetTopDigit(), 0);
    // The scripted owner ignores the row it is handed and answers with maxBuy. A maximum of 250
    // has three digits, so the top digit becomes 2.
    owner->maxBuy = 250;
    picker->SetMaxFromRow(reinterpret_cast<CRShopSortData*>(&desc));
    EXPECT_EQ(picker->GetMaximum(), 250) << "the owner's maximum for a row";
    EXPECT_EQ(picker->GetTopDigit(), 2);
}

TEST_F(PickerTest, AtTheMaximumTheUpArrowsHideOnceThePopEnds)
{
    // One step below the maximum, so both arrows still have something to do and a single press
    // reaches the limit.
    BuildWith(12, 11, 1);
    Frame();
    EXPECT_TRUE(Shown(kUpArrows[0]));
    EXPECT_TRUE(Shown(kDownArrows[0]));
    Press(pel::kPadUp);
    EXPECT_EQ(picker->GetValue(), 12);
    EXPECT_TRUE(Shown(kUpArrows[0])) << "popping";
    // The arrow stays visible while its pop runs, so hiding is checked only after these updates,
    // with popMarker back at 0.
    Frames(20);
    EXPECT_EQ(picker->GetWork().popMarker, 0);
    for (int up : kUpArrows) EXPECT_FALSE(Shown(up));
    EXPECT_TRUE(Shown(kDownArrows[0]));
    // Either no tap button or a disabled one is accepted: what counts is that the hidden arrow
    // can't be tapped.
    EXPECT_FALSE(picker->GetTouch(1)->GetTapButton() != nullptr && picker->GetTouch(1)->GetTapButton()->IsEnabled());
}

TEST_F(PickerTest, TheTouchAreasSendTheirEventsToTheOwner)
{
    BuildWith(999, 1, 1);
    // Touch areas come in threes per digit d, with events d, 3 + 2 * d and 4 + 2 * d. For the tens
    // that is 1, 5 and 6.
    const int32_t expected[9] = {0, 3, 4, 1, 5, 6, 2, 7, 8};
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(picker->GetTouch(i), nullptr);
        EXPECT_EQ(picker->GetTouch(i)->GetEventId(), Picker::kTouchEventBase + expected[i]);
    }
    picker->GetTouch(1)->OnTap();
    ASSERT_FALSE(owner->touches.empty());
    EXPECT_EQ(owner->touches.back(), std::make_pair(Picker::kTouchEventBase + 3, 0));
    picker->SetDigitIndex(1);
    ClearSounds();
    // AddValue counts in units of the selected digit: 1 + 1 * 10 = 11. The result also shows that
    // the tap above only told the owner and left the value at 1.
    picker->AddValue(1);
    EXPECT_EQ(picker->GetValue(), 11);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    Frame();
    EXPECT_TRUE(driver->refreshed.back()) << "the display follows on the next UpdateRepeat";
}

} // namespace
} // namespace shopkittest
