// The shop title bar in its owner scene: one, two and three tabs, the
// touch areas and their events, the selection with its diagnostic line,
// the shop icon textures by key and the icons' alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/base/log.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "kitfixture.h"

namespace shopkittest {
namespace {

using Bar = CShopObj_zakka_menu;
constexpr int32_t kTitle = 30000137;
// Indexed by tab. SetUp registers the texts "tab 0" to "tab 2" for them, so a shown name tells
// which tab it belongs to.
constexpr int32_t kTabNames[3] = {15000458, 15000466, 15000467};

// Global because the capture is a plain function without a context argument. It outlives a single
// test, so SetUp empties it.
std::vector<std::string> g_logLines;
void CaptureLine(const char* /*tag*/, const char* text) { g_logLines.emplace_back(text); }

class BarTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        const std::vector<uint8_t> white(4, 255);
        // The textures share the same pixels and are told apart by name alone. Only the plaza and
        // hotel icons are registered, so a test that builds a bar with another icon key needs its
        // pair added here.
        for (const char* name : {"tex_start", "shop_icon_peddler_plaza", "shop_icon_select_peddler_plaza",
                                 "shop_icon_peddler_hotel", "shop_icon_select_peddler_hotel"}) {
            pel::RegisterTextureName(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name), name);
        }
        AddLayout("zakka_menu.zem", ZakkaMenuLayout());
        AddLayout("menu_icon.zem", MenuIconLayout());
        texts->texts[kTitle] = u"title";
        for (int i = 0; i < 3; ++i) texts->texts[uint32_t(kTabNames[i])] = u"tab " + std::u16string(1, char16_t(u'0' + i));
        StartOwner(13);
        // Emptied before the capture is installed, so a test sees only the lines logged after its
        // setup.
        g_logLines.clear();
        previousCapture = pel::log::SetCapture(&CaptureLine);
    }
    void TearDown() override
    {
        // The earlier capture goes back first, so whatever the teardown logs no longer lands in
        // g_logLines.
        pel::log::SetCapture(previousCapture);
        bar.reset();
        KitTest::TearDown();
    }
    // Replaces only the test's own pointer. A test that builds several bars removes the earlier
    // one from the owner itself, otherwise both would stay in the scene.
    Bar& Build(int32_t tabs, int32_t key = 13)
    {
        SZakkaMenuDesc desc;
        desc.tabCount = tabs;
        desc.titleMessageId = kTitle;
        desc.tabMessageIds = {kTabNames[0], kTabNames[1], kTabNames[2]};
        desc.iconKeyIndex = key;
        bar = Make<Bar>(desc);
        return *bar;
    }
    float MaterialAlpha(size_t material) const
    {
        return *bar->GetModel()->m_materialParams[material][pel::CUIShopModel::kBaseAlpha];
    }
    // Looks a parameter up by name and returns the first target. A material without that parameter
    // gives -1, which fails the comparisons instead of reading from an empty list.
    static float Param(const pel::CMaterial* material, const char* name)
    {
        std::vector<float*> values;
        return material->CollectParameterTargets(name, values) > 0 ? *values.front() : -1.0f;
    }
    static std::string TextureAt(pel::CModel* model, size_t node)
    {
        // Needs a node with a mesh and a textured material, such as nodes 29 and 32 of the bar or
        // nodes 1 and 2 of an icon.
        return model->GetNode(node)->m_meshes.front()->m_material->m_textures.front().texture->m_name;
    }
    pel::CBone* BarNode(size_t node) const { return bar->GetModel()->GetNode(node); }
    // Label 0 holds the title, label 1 the name of the selected tab.
    std::u16string TabName() const { return TextOf(bar->GetLabels()[1]); }

    std::shared_ptr<Bar> bar;
    pel::log::Capture previousCapture = nullptr;
};

TEST_F(BarTest, OneTabDimsTheTabLookAndHasNoTouchAreas)
{
    Build(1);
    EXPECT_FLOAT_EQ(MaterialAlpha(5), 0.3f);
    EXPECT_FLOAT_EQ(MaterialAlpha(6), 0.3f);
    ASSERT_EQ(bar->GetIconCount(), 1);
    // A single tab hangs on node 11, the middle one of the three anchors used for three tabs.
    EXPECT_EQ(bar->GetIcon(0).model->GetNode(0)->GetParent(), BarNode(11));
    EXPECT_TRUE(bar->GetTouches().empty());
    // The owner's touch manager is checked as well as the bar's own list, since an area left there
    // could still send events.
    EXPECT_TRUE(owner->GetTouchMng().GetObjects().empty());
    EXPECT_EQ(TextOf(bar->GetLabels()[0]), u"title");
    EXPECT_EQ(TabName(), u"tab 0");
    EXPECT_FALSE(pel::IsNodeVisible(BarNode(16), false));
    EXPECT_FALSE(pel::IsNodeVisible(BarNode(28), false));
}

TEST_F(BarTest, TwoOrThreeTabsHangTheirIconsAndSendTheirEvents)
{
    struct Case {
        int32_t tabs;
        // Anchor nodes by tab. Two tabs have a pair of their own, 14 and 15, instead of using part
        // of the set for three.
        std::vector<int> anchors;
    };
    for (const Case& c : {Case{2, {14, 15}}, Case{3, {10, 11, 12}}}) {
        owner->touches.clear();
        Build(c.tabs);
        EXPECT_FLOAT_EQ(MaterialAlpha(5), 1.0f);
        ASSERT_EQ(bar->GetIconCount(), c.tabs);
        for (int i = 0; i < c.tabs; ++i) {
            EXPECT_EQ(bar->GetIcon(i).model->GetNode(0)->GetParent(), BarNode(size_t(c.anchors[size_t(i)])));
        }
        // Two areas on the bar itself come first, then one per tab. Index 3 is therefore the area
        // of icon 1, placed on that icon's touch node 4.
        ASSERT_EQ(bar->GetTouches().size(), size_t(2 + c.tabs));
        EXPECT_EQ(bar->GetTouches()[0]->GetTouchNode(), BarNode(27));
        EXPECT_EQ(bar->GetTouches()[1]->GetTouchNode(), BarNode(25));
        EXPECT_EQ(bar->GetTouches()[3]->GetTouchNode(), bar->GetIcon(1).model->GetNode(4));
        for (const auto& touch : bar->GetTouches()) touch->OnTap();
        std::vector<std::pair<int, int>> expected;
        // An area's event is the base plus its position in the list, so two tabs send base + 0 to
        // base + 3, all with parameter 0.
        for (int i = 0; i < 2 + c.tabs; ++i) expected.push_back({Bar::kTouchEventBase + i, 0});
        EXPECT_EQ(owner->touches, expected) << c.tabs << " tabs";
        // Takes this bar out before the next case builds another one in the same scene.
        owner->RemoveObject(bar.get());
    }
}

TEST_F(BarTest, ABarThatGoesTakesItsTapButtonsOutOfTheScene)
{
    Build(3);
    // Copied by value so that the shared pointers keep the touch objects alive after the bar is
    // gone; a reference into the bar would dangle at the checks below.
    const std::vector<std::shared_ptr<Bar::CZakkaMenuObjTouch>> touches = bar->GetTouches();
    owner->RemoveObject(bar.get());
    bar.reset();
    // Gives the scene some updates to finish the removal before its control list is read.
    Frames(3);
    const std::vector<pel::CUIControl*>& controls = owner->GetUIManager().m_controls;
    for (const auto& touch : touches) {
        ASSERT_NE(touch->GetTapButton(), nullptr);
        // The button still exists through the copied touch, so its address can be searched for,
        // but the scene's control list must no longer hold it.
        EXPECT_EQ(std::count(controls.begin(), controls.end(), touch->GetTapButton()), 0);
        EXPECT_EQ(touch->GetParent(), nullptr);
    }
}

TEST_F(BarTest, SetSelectMovesTheLookAndTheNameOrLogsABadIndex)
{
    Build(3);
    EXPECT_TRUE(pel::IsNodeVisible(bar->GetIcon(0).selectedNode, false));
    EXPECT_FALSE(pel::IsNodeVisible(bar->GetIcon(1).selectedNode, false));
    bar->SetSelect(1);
    EXPECT_FALSE(pel::IsNodeVisible(bar->GetIcon(0).selectedNode, false));
    EXPECT_TRUE(pel::IsNodeVisible(bar->GetIcon(1).selectedNode, false));
    EXPECT_EQ(TabName(), u"tab 1");
    EXPECT_TRUE(g_logLines.empty());

    // Index 3 is one past the last of three tabs. The old selection is still cleared, so all icons
    // show their normal look, while the name stays and one line is logged.
    bar->SetSelect(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pel::IsNodeVisible(bar->GetIcon(i).normalNode, false)) << i;
        EXPECT_FALSE(pel::IsNodeVisible(bar->GetIcon(i).selectedNode, false)) << i;
    }
    EXPECT_EQ(TabName(), u"tab 1") << "the previous name stays";
    ASSERT_EQ(g_logLines.size(), 1u);
    // Only the method's name is searched for, which leaves the rest of the wording free to change.
    EXPECT_NE(g_logLines[0].find("CShopObj_zakka_menu::SetSelect"), std::string::npos);
}

TEST_F(BarTest, TheIconKeyNamesTheShopIconTextures)
{
    struct Case {
        int32_t key;
        const char* texture;
    };
    // 17, the inn's peddler, shows kind 12's icon; past the table nothing.
    for (const Case c : {Case{13, "peddler_plaza"}, Case{17, "peddler_hotel"}, Case{12, "peddler_hotel"},
                         Case{18, nullptr}, Case{-1, nullptr}}) {
        Build(2, c.key);
        // Without a known key the placeholder "tex_start" from the layout must remain, both on the
        // bar and on the icons.
        const std::string normal = c.texture != nullptr ? std::string("shop_icon_") + c.texture : "tex_start";
        const std::string selected = c.texture != nullptr ? std::string("shop_icon_select_") + c.texture : "tex_start";
        EXPECT_EQ(TextureAt(bar->GetModel(), 29), normal) << c.key;
        EXPECT_EQ(TextureAt(bar->GetModel(), 32), selected) << c.key;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(TextureAt(bar->GetIcon(i).model, 1), normal) << c.key;
            EXPECT_EQ(TextureAt(bar->GetIcon(i).model, 2), selected) << c.key;
            // The layout starts with a VScale of 1, so 4 is set by the bar. It holds for the keys
            // without an icon too.
            EXPECT_FLOAT_EQ(Param(bar->GetIcon(i).model->FindMaterial("mat_icon"), "VScale"), 4.0f);
        }
        owner->RemoveObject(bar.get());
    }
    EXPECT_EQ(Bar::IconKey(9), "merchant");
    EXPECT_EQ(Bar::IconKey(16), "merchant");

    Build(2);
    // The last argument picks the look: 1 changes the selected one on node 2 and leaves the normal
    // one on node 1 alone.
    bar->SetTabTexture(1, "tex_start", 1);
    EXPECT_EQ(TextureAt(bar->GetIcon(1).model, 2), "tex_start");
    EXPECT_EQ(TextureAt(bar->GetIcon(1).model, 1), "shop_icon_peddler_plaza");
    // With two tabs the valid indices are 0 and 1, so this call has no icon to change and only has
    // to return.
    bar->SetTabTexture(2, "tex_start", 0);
}

TEST_F(BarTest, TheIconsFadeWithTheBar)
{
    Build(2);
    bar->SetAlpha(0.5f);
    // The alpha is read after an update has run with the new value. Both looks are checked,
    // including the one that is hidden at the moment.
    Frame();
    for (int i = 0; i < 2; ++i) {
        for (size_t node : {1u, 2u}) {
            const pel::CMaterial* m = bar->GetIcon(i).model->GetNode(node)->m_meshes.front()->m_material;
            EXPECT_FLOAT_EQ(Param(m, "BaseAlpha"), 0.5f) << i << " " << node;
        }
    }
    // The bar now goes with the scene, after the scene's models.
    bar.reset();
}

} // namespace
} // namespace shopkittest
