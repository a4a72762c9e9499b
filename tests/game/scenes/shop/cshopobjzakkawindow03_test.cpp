// The confirmation panel in an owner scene with a scripted Buy: the wait
// before pad input, the decide rule and its codes, the selling variant,
// the money figures and the animal picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "render/model/cbone.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cshopobjzakkabtn.h"

namespace shopkittest {
namespace {

using Confirm = CShopObj_zakka_window_03;

constexpr int kConfirmTaskId = 2102;
constexpr int32_t kMoney = 1000;

// Nodes 1-29 under the root; the labels 12, 17, 20, 23 take their next
// node's colour; an animation over the clips' frames, so that they play.
Layout ConfirmLayout()
{
    Layout l;
    const int root = l.AddNode("conf_root");
    l.AddTranslation(l.AddAnimation("conf", 0, 60, 0), root, {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    // The root takes index 0, so n is the node's index, which the panel's node constants rely on.
    for (int n = 1; n <= 29; ++n) {
        const bool label = n == 12 || n == 17 || n == 20 || n == 23;
        Quad(l, l.AddNode((label ? "pos_txt_" : "conf_") + std::to_string(n), root));
    }
    return l;
}

class ConfirmOwner : public OwnerScene {
public:
    bool IsSpecialShop() override { return special; }
    // Set it before building a panel, as the money figure after the deal is already worked out
    // when the panel is made.
    bool special = false;
};

class ConfirmTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout(Confirm::kModelName, ConfirmLayout());
        AddLayout("zakka_btn.zem", ZakkaButtonLayout());
        pel::GetPlaydataLinks().getMoney = [] { return kMoney; };
        table.filled = true;
        table.values[ShopParamRow::kPrice] = 300;
        entry = CRShopSortData(&table);
        LoadLayouts();
        // A factory of its own makes the owner a ConfirmOwner, which is what the cast in Owner()
        // depends on.
        pel::CTaskMng::SetTaskFactoryWithParam(&MakeConfirmOwner);
        owner = static_cast<OwnerScene*>(Create(kConfirmTaskId, 0));
        Frame();
    }
    void TearDown() override
    {
        pel::GetPlaydataLinks() = {};
        KitTest::TearDown();
    }
    ConfirmOwner& Owner() { return static_cast<ConfirmOwner&>(*owner); }
    std::shared_ptr<Confirm> Build(SZakkaWindow03Desc desc = {})
    {
        // The entry is filled in here, so a caller sets only the switches it cares about.
        desc.entry = &entry;
        return Make<Confirm>(desc);
    }
    // Open as the owner does, then the updates up to the choice stage.
    void OpenToChoice(Confirm& panel)
    {
        panel.SetItemInfo(&entry);
        panel.Open(&entry);
        panel.SetVisible(true);
        // Runs past the appear and settle stages. Tests that look at the buttons' touch, or call
        // Decide or HandleTouch directly, run one more Frame first.
        for (int n = 0; n < 600 && panel.GetWork().step != Confirm::kStepDefault; ++n) Frame();
        ASSERT_EQ(panel.GetWork().step, Confirm::kStepDefault);
        if (panel.IsOpenDone()) panel.OnOpenDone();
    }
    static bool Shown(const CRUIBaseObj& object, int node)
    {
        return pel::IsNodeVisible(object.GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    std::u16string Label(const Confirm& panel, size_t index) const { return TextOf(panel.GetLabels().at(index)); }
    static bool ButtonTouch(const Confirm& panel, int index)
    {
        const CShopObj_zakka_btn* button = panel.GetButton(index);
        // A button without a touch object or tap button counts as switched off, not as an error.
        return button != nullptr && button->GetTouch() != nullptr && button->GetTouch()->GetTapButton() != nullptr &&
               button->GetTouch()->GetTapButton()->IsEnabled();
    }
    static pel::CTask* MakeConfirmOwner(int id, int /*param*/)
    {
        return id == kConfirmTaskId ? new ConfirmOwner() : nullptr;
    }

    ShopParamRow table;
    CRShopSortData entry;
};

TEST_F(ConfirmTest, PadInputIsTakenOnTheEighthUpdateAfterTheAppearIsSeen)
{
    auto panel = Build();
    panel->SetItemInfo(&entry);
    panel->Open(&entry);
    panel->SetVisible(true);
    // Decide is pressed all through the appear stage to prove that none of those presses is kept
    // for later.
    for (int n = 0; n < 600 && panel->GetWork().step == Confirm::kStepAppear; ++n) Press(pel::kPadDecide);
    ASSERT_EQ(panel->GetWork().step, Confirm::kStepSettle);
    // The settle stage swallows seven presses and the eighth is taken as yes.
    for (int update = 1; update <= 7; ++update) {
        Press(pel::kPadDecide);
        EXPECT_FALSE(panel->IsFinished()) << "update " << update;
    }
    Press(pel::kPadDecide);
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_TRUE(panel->GetResult());
    ASSERT_EQ(owner->requests.size(), 1u);
    EXPECT_EQ(owner->requests[0].count, 1);
    // The request carries the very entry the panel was given, compared by address.
    EXPECT_EQ(owner->requests[0].entry, &entry);
}

TEST_F(ConfirmTest, TheDecideRuleFollowsTheSwitchesAndTheCode)
{
    struct Case {
        bool checkOnly;
        bool noRequest;
        bool sound;
        int code;
        size_t requests;
        bool bought;
        bool finished;
        int32_t step;
    };
    // With noRequest the panel finishes as bought and never asks, so its code 4 has no effect.
    // Code 7 is bought but lets the clerk speak first, 4 and 12 are refused with a talk, and 10
    // and 14 leave the panel in its input stage.
    const Case cases[] = {
        {true, false, true, 0, 1, true, true, Confirm::kStepDone},
        {false, true, false, 4, 0, true, true, Confirm::kStepDone},
        {false, false, true, 7, 1, true, false, Confirm::kStepTalk},
        {false, false, false, 4, 1, false, false, Confirm::kStepTalk},
        {false, false, false, 12, 1, false, false, Confirm::kStepTalk},
        {false, false, false, 10, 1, false, false, Confirm::kStepInput},
        {false, false, false, 14, 1, false, false, Confirm::kStepInput},
    };
    for (const Case& c : cases) {
        SZakkaWindow03Desc desc;
        desc.checkOnly = c.checkOnly;
        desc.noRequest = c.noRequest;
        desc.purchaseSound = c.sound;
        auto panel = Build(desc);
        OpenToChoice(*panel);
        Frame();
        owner->requests.clear();
        owner->buyCode = c.code;
        ClearSounds();
        // Called directly and not by pad, so the exact sound list below holds only what Decide
        // plays.
        panel->Decide();
        EXPECT_EQ(owner->requests.size(), c.requests) << c.code;
        if (!owner->requests.empty()) {
            EXPECT_EQ(owner->requests[0].checkOnly, c.checkOnly) << c.code;
        }
        EXPECT_EQ(panel->GetResult(), c.bought) << c.code;
        EXPECT_EQ(panel->IsFinished(), c.finished) << c.code;
        EXPECT_EQ(panel->GetWork().step, c.step) << c.code;
        // The cashier sound needs both the switch and a purchase code, 0 or 7.
        const bool purchaseSound = c.sound && (c.code == 0 || c.code == 7);
        EXPECT_EQ(Sounds(), purchaseSound ? std::vector<uint32_t>{SE_CASHIER} : std::vector<uint32_t>{})
            << c.code;
        // The buttons' touch goes off in every case, even where the panel stays open for input.
        EXPECT_FALSE(ButtonTouch(*panel, 0)) << c.code;
        panel->SetVisible(false);
    }
}

TEST_F(ConfirmTest, ARefusalLetsTheClerkSayItsLineThenFinishesNotBought)
{
    auto panel = Build();
    OpenToChoice(*panel);
    owner->buyCode = 4;
    Press(pel::kPadDecide);
    ASSERT_EQ(panel->GetWork().step, Confirm::kStepTalk);
    // Decide on alternate frames moves the clerk's talk on; the limit stops a talk that never
    // ends.
    for (int n = 0; n < 600 && !panel->IsFinished(); ++n) Press(n % 2 == 0 ? pel::kPadDecide : 0);
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_FALSE(panel->GetResult());
    const std::optional<ClerkTalkLine> line = CRUIShopObj::GetClerkLine(0, 4, CRUIShopObj::kLineMessage);
    ASSERT_TRUE(line.has_value());
    ASSERT_FALSE(kitTalk->messages.empty());
    EXPECT_EQ(kitTalk->messages.front(), line->message);
}

TEST_F(ConfirmTest, CodeTenKeepsTheChoiceStageWithTheButtonsTouchOffWhileThePadWorks)
{
    auto panel = Build();
    OpenToChoice(*panel);
    Frame();
    EXPECT_TRUE(ButtonTouch(*panel, 0));
    owner->buyCode = 10;
    Press(pel::kPadDecide);
    EXPECT_EQ(panel->GetWork().step, Confirm::kStepInput);
    EXPECT_FALSE(ButtonTouch(*panel, 0));
    EXPECT_FALSE(ButtonTouch(*panel, 1));
    // The choice can still move to 1, no, by pad, and the next decide ends the panel without a
    // purchase.
    Press(pel::kPadRight);
    EXPECT_EQ(panel->GetChoice(), 1);
    Press(pel::kPadDecide);
    EXPECT_TRUE(panel->IsFinished()) << "no";
    EXPECT_FALSE(panel->GetResult());
}

TEST_F(ConfirmTest, TheSecondButtonsTouchIsNoAndTheFirstIsYes)
{
    auto panel = Build();
    OpenToChoice(*panel);
    Frame();
    EXPECT_TRUE(panel->HandleTouch(Confirm::kTouchEventBase + 1));
    EXPECT_EQ(panel->GetChoice(), 1);
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_TRUE(owner->requests.empty());
    // Resume takes a finished panel back to its input stage, so the yes button can be tried on the
    // same one.
    panel->Resume();
    EXPECT_EQ(panel->GetWork().step, Confirm::kStepInput);
    EXPECT_TRUE(panel->HandleTouch(Confirm::kTouchEventBase));
    EXPECT_EQ(owner->requests.size(), 1u);
    EXPECT_TRUE(panel->GetResult());
}

TEST_F(ConfirmTest, TheMoneyFiguresOfPurchaseSaleWrapAndAnUnsignedPrice)
{
    auto panel = Build();
    EXPECT_EQ(Label(*panel, 0), u"1000G");
    // A purchase is taken off: 1000 - 300 = 700. Wrapping replaces that price with its own charge,
    // 0 or 100, which gives 1000 or 900.
    EXPECT_EQ(Label(*panel, 1), u"700G");
    panel->SetWrapInfo(5, true);
    EXPECT_EQ(Label(*panel, 1), u"1000G") << "no charge";
    panel->SetWrapInfo(5, false);
    EXPECT_EQ(Label(*panel, 1), u"900G");
    // 3,000,000,000 read as an unsigned price.
    table.values[ShopParamRow::kPrice] = static_cast<int32_t>(3000000000u);
    panel->SetItemInfo(&entry);
    EXPECT_EQ(Label(*panel, 1), u"-2999999000G");

    table.values[ShopParamRow::kPrice] = 300;
    // In a selling shop the price is added, 1000 + 300 = 1300, and the request is marked as a
    // sale.
    Owner().special = true;
    auto selling = Build();
    EXPECT_EQ(Label(*selling, 1), u"1300G");
    OpenToChoice(*selling);
    Frame();
    selling->Decide();
    ASSERT_EQ(owner->requests.size(), 1u);
    EXPECT_TRUE(owner->requests[0].sell);
}

TEST_F(ConfirmTest, MoneyHiddenAndTheAnimalPictureOfACheckOnlyRow)
{
    SZakkaWindow03Desc desc;
    desc.hideMoney = true;
    auto hidden = Build(desc);
    EXPECT_FALSE(Shown(*hidden, Confirm::kMoneyNode));
    EXPECT_FALSE(Shown(*hidden, Confirm::kMoneyAfterNode));
    EXPECT_TRUE(Shown(*hidden, Confirm::kMessageNode));

    table.values[ShopParamRow::kPreview] = 9;
    // Reset so that hideMoney does not carry over to the animal panel.
    desc = {};
    desc.checkOnly = true;
    auto animal = Build(desc);
    // A check-only row with a preview shows a picture in place of the item panel, with its node
    // scaled to twice as high as wide, 2.7 to 1.35.
    EXPECT_EQ(animal->GetItemPanel(), nullptr);
    const Eigen::Vector3f scale = animal->GetModel()->GetNode(Confirm::kPictureNode)->m_scale;
    EXPECT_FLOAT_EQ(scale.x(), 1.35f);
    EXPECT_FLOAT_EQ(scale.y(), 2.7f);
    EXPECT_FLOAT_EQ(scale.z(), 1.0f);
}

} // namespace
} // namespace shopkittest
