/*
 * Checks how CUINumericLabel turns a number into visible digit nodes, with each digit chosen by
 * the UTrans offset in its material. NumTest loads the layout, binds the label to "num" and makes
 * it visible; a test then binds digits and sets values. Shown reads the result back from node
 * visibility and offsets, so it checks the nodes themselves and not the label's stored value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "ui/cuinumericlabel.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUINumericLabel;
using pel::uilayout::Layout;

// "num" holds four digits "d", "d0", "d00", "d000", a separator "sep",
// and 19 digits "e", "e0", ... of their own.
Layout NumLayout()
{
    Layout l;
    const int num = l.AddNode("num");
    std::string name = "d";
    for (int i = 0; i < 4; ++i, name += '0') {
        // No digit gives 0.9, as 9 sits at 0.5625, so a shown cell the label failed to write reads
        // as a character that is no digit.
        l.AddMesh(l.AddNode(name, num), {0, 0, 0}, {0.1f, 0.1f, 0}, {{"UTrans", {0.9f}}});
    }
    l.AddMesh(l.AddNode("sep", num), {0, 0, 0}, {0.1f, 0.1f, 0});
    name = "e";
    for (int i = 0; i < 19; ++i, name += '0') l.AddMesh(l.AddNode(name), {0, 0, 0}, {0.1f, 0.1f, 0});
    return l;
}

class NumTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        model = &Load(NumLayout());
        label = std::make_unique<CUINumericLabel>(model);
        label->BindNodeByName(model, "num");
        label->SetVisible(true);
    }
    // The digits shown, highest first, from their cells.
    std::string Shown() const
    {
        std::string out;
        // Index 0 holds the units, so the loop counts down. Testing before the decrement ends it
        // at 0 without wrapping the unsigned index.
        for (size_t i = label->m_digitNodes.size(); i-- > 0;) {
            if (!pel::IsNodeVisible(label->m_digitNodes[i], false)) continue;
            std::vector<float*> t;
            label->m_digitMaterials[i]->CollectParameterTargets("UTrans", t);
            // Cells are 1/16 wide: 0.3125 / 0.0625 is 5. Adding a half rounds, so a slightly low
            // quotient does not lose one.
            out += char('0' + int(*t.at(0) / 0.0625f + 0.5f));
        }
        return out;
    }
    void BindDigits(int count)
    {
        std::vector<int> indices;
        std::string name = "d";
        for (int i = 0; i < count; ++i, name += '0') indices.push_back(int(model->GetNodeIndex(model->FindNode(name))));
        label->BindDigitsByIndex(model, indices.data(), count);
    }
    bool SeparatorShown() { return pel::IsNodeVisible(model->FindNode("sep"), false); }

    pel::CUIModel* model = nullptr;
    std::unique_ptr<CUINumericLabel> label;
};

TEST_F(NumTest, TheValueIsLimitedByTheDigitsAndTheRange)
{
    // The limit before digits are bound; three digits then bring it to 999.
    EXPECT_EQ(label->m_capacity, 9999999);
    BindDigits(3);
    EXPECT_EQ(label->m_capacity, 999);
    label->SetValue(12345);
    EXPECT_EQ(Shown(), "999");
    // Takes effect at once: the value already set is shown again within the new range.
    label->SetRange(0, 50);
    EXPECT_EQ(Shown(), "50");
    label->SetRange(-9, 50);
    label->SetValue(-5); // no minus sign in the cells
    EXPECT_EQ(Shown(), "0");
}

TEST_F(NumTest, ZeroShowsOneDigitOrTheMinimumCount)
{
    label->BindDigitsByName("d");
    EXPECT_EQ(label->m_digitNodes.size(), 4u);
    label->SetValue(0);
    EXPECT_EQ(Shown(), "0");
    // Pads with leading zeros to three; showing all digits then overrides this with the four
    // bound.
    label->SetMinDigits(true, 3);
    EXPECT_EQ(Shown(), "000");
    label->SetShowAllDigits(true);
    EXPECT_EQ(Shown(), "0000");
}

TEST_F(NumTest, TheSeparatorShowsFromTheFourthDigit)
{
    label->BindDigitsByName("d");
    label->AddSeparatorByName("sep");
    // An unknown name and a null node add nothing.
    label->AddSeparatorByName("missing");
    label->AddSeparator(nullptr);
    EXPECT_EQ(label->m_separatorNodes.size(), 1u);
    label->SetValue(1000);
    EXPECT_EQ(Shown(), "1000");
    EXPECT_TRUE(SeparatorShown());
    label->SetValue(999);
    EXPECT_EQ(Shown(), "999");
    EXPECT_FALSE(SeparatorShown());
}

TEST_F(NumTest, EachDigitSelectsItsCell)
{
    label->BindDigitsByName("d");
    label->SetValue(305);
    // Units first: 5, 0, 3 at 0.0625 each. The fourth digit is hidden, but its offset still goes
    // from 0.9 to 0.
    const float cells[] = {0.3125f, 0.0f, 0.1875f, 0.0f};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<float*> t;
        label->m_digitMaterials[i]->CollectParameterTargets("UTrans", t);
        EXPECT_FLOAT_EQ(*t.at(0), cells[i]) << i;
    }
}

TEST_F(NumTest, HiddenEveryDigitHidesAndShownAgainTheValueReturns)
{
    label->BindDigitsByName("d");
    label->AddSeparatorByName("sep");
    label->SetValue(1234);
    label->SetVisible(false);
    for (pel::CBone* d : label->m_digitNodes) EXPECT_FALSE(pel::IsNodeVisible(d, false));
    EXPECT_FALSE(SeparatorShown());
    label->SetValue(56); // kept, not shown
    label->SetVisible(true);
    EXPECT_EQ(Shown(), "56");
}

TEST_F(NumTest, NineteenDigitNodesBindEighteen)
{
    // Eighteen nines fit in 64 signed bits, nineteen do not, so the last node is left out.
    label->BindDigitsByName("e");
    EXPECT_EQ(label->m_digitNodes.size(), 18u);
    EXPECT_EQ(label->m_capacity, 999999999999999999LL);
    label->SetRange(0, INT64_MAX);
    label->SetValue(INT64_MAX);
    // The stored value may exceed the capacity; it is kept as set.
    EXPECT_EQ(label->m_value, INT64_MAX);
}

} // namespace
} // namespace uitest
