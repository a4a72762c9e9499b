#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "ui/items/itemstest.h"

// The item screens' layouts, a HUD seam with a recording gauge and an item
// bar, over the item grids' fixture.
namespace itemkit {

using itemstest::Layout;
using itemstest::Parameter;

// Records the changes it is asked for.
class FakeGauge : public CMainHeroGauge {
public:
    void StartChange(int32_t stamina, int32_t fatigue) override { starts.emplace_back(stamina, fatigue); }
    void ContinueChange(int32_t amount, bool /*flag*/) override { previews.push_back(amount); }
    std::vector<std::pair<int32_t, int32_t>> starts;
    std::vector<int32_t> previews;
};

class KitHud : public CMainScene {
public:
    CMainHeroGauge* GetHeroGauge() override { return gauge; }
    CMainItemBar* GetItemBar() override { return bar; }
    CMainHeroGauge* gauge = nullptr;
    CMainItemBar* bar = nullptr;
};

inline std::vector<Parameter> Colour(float r, float g, float b)
{
    return {{"BaseColor", {r, g, b, 1.0f}}, {"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}};
}

// A root and its children with those names, each with a mesh.
inline Layout FlatLayout(const std::string& root, const std::vector<std::string>& names)
{
    Layout l;
    const int r = l.AddNode(root);
    l.AddMesh(r, {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    for (const std::string& name : names) l.AddMesh(l.AddNode(name, r), {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    return l;
}

inline std::vector<std::string> Numbered(const std::string& stem, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(stem + (i < 10 ? "0" : "") + std::to_string(i));
    return out;
}

// A picker layout: the named nodes on the indices the buttons leave free,
// the maximum digits' nodes (each with its one child) from 46 on.
inline Layout PickerLayout(const std::string& attach, const std::vector<std::string>& labels,
                           const std::array<int, 9>& buttons)
{
    std::vector<std::string> names = {attach};
    for (const char* stem : {"Touch_btn_", "obj_mark_o_", "obj_mark_u_", "pos_txt_a_num_"}) {
        for (const char* n : {"1", "10", "100"}) names.push_back(std::string(stem) + n);
    }
    names.insert(names.end(), labels.begin(), labels.end());
    const std::set<int> taken(buttons.begin(), buttons.end());
    std::vector<std::string> nodes(46);
    size_t next = 0;
    for (int i = 1; i < 46; ++i) {
        nodes[static_cast<size_t>(i)] = !taken.count(i) && next < names.size() ? names[next++] : "n" + std::to_string(i);
    }
    Layout l;
    const int root = l.AddNode("picker_root");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    for (int i = 1; i < 46; ++i) l.AddMesh(l.AddNode(nodes[static_cast<size_t>(i)], root), {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    for (const char* n : {"1", "10", "100"}) {
        const int max = l.AddNode(std::string("pos_txt_b_num_") + n, root);
        l.AddMesh(l.AddNode(std::string("max_digit_") + n, max), {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    }
    return l;
}

// The tool grid's frame: node 0 the frame, nodes 5 to 7 the lines' anchors.
inline Layout ToolFrameLayout()
{
    Layout l;
    const int root = l.AddNode("tool_frame", -1, {3, 0, 0});
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    for (int n = 1; n <= 7; ++n) l.AddNode("tool_frame_" + std::to_string(n), root, {0, -float(n), 0});
    l.AddNode("pos_txt_DEF_list", root);
    return l;
}

// The gauge: node 1 its text, materials 1 to 4 the pips (shades of
// 0.5, 0.6, 0.7), material 5 the icon, node 11 a bar 4 wide.
inline Layout GaugeLayout()
{
    Layout l;
    const int root = l.AddNode("gauge_root");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    l.AddNode("pos_txt_gauge", root);
    std::vector<int> nodes;
    for (int n = 2; n <= 10; ++n) nodes.push_back(l.AddNode("gauge_" + std::to_string(n), root));
    for (int p = 0; p < 4; ++p) l.AddMesh(nodes[static_cast<size_t>(p)], {0, 0, 0}, {1, 1, 0}, Colour(0.5f, 0.6f, 0.7f));
    l.AddMesh(nodes[4], {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1), "tofu");
    const int bar = l.AddNode("gauge_bar", root);
    l.AddMesh(bar, {-2, 0, 0}, {2, 1, 0}, Colour(1, 1, 1));
    return l;
}

// The proficiency window: node 1 its title, nodes 6 to 11 the gauges'
// anchors, one animation of 40 frames for both clips.
inline Layout ProficiencyLayout()
{
    Layout l;
    const int root = l.AddNode("prof_root");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, Colour(1, 1, 1));
    l.AddNode("pos_txt_title", root);
    for (int n = 2; n <= 11; ++n) l.AddNode("prof_" + std::to_string(n), root);
    const int anim = l.AddAnimation("prof", 0, 40, 0);
    l.AddTranslation(anim, root, {{0, {0, 0, 0}}, {40, {0, 1, 0}}});
    return l;
}

// The rucksack and tool pages' layouts by name: the grids, the pickers,
// the level window, over the item cells and the detail panel.
inline std::vector<std::pair<std::string, Layout>> ItemScreenLayouts()
{
    std::vector<std::pair<std::string, Layout>> out;
    out.emplace_back(CListDisp_pp_item::kLayoutName, itemstest::PpItemLayout());
    out.emplace_back(CItemDetailPanel::kLayoutName, itemstest::PpWin02Layout());
    out.emplace_back("pp_win_01.zem", FlatLayout("pp_win_01_root", {"pos_pp_win_01", "pos_pp_item_column_1",
                                                                   "pos_pp_item_column_2", "pos_pp_item_column_3",
                                                                   "pos_txt_DEF_list"}));
    Layout column;
    const int row = column.AddNode("pos_pp_item_column");
    for (const std::string& name : Numbered("pos_item_", 8)) column.AddNode(name, row);
    out.emplace_back("pp_item_column.zem", column);
    out.emplace_back("tool_window_01.zem", ToolFrameLayout());
    Layout line;
    const int lineRoot = line.AddNode("tool_line");
    for (const std::string& name : Numbered("pos_item_", 4)) line.AddNode(name, lineRoot);
    out.emplace_back("tool_item_column.zem", line);
    out.emplace_back("pp_assign_eat.zem",
                     PickerLayout("pos_pp_assign_eat", {"pos_txt_DEF_slash", "pos_txt_K2_tired", "pos_txt_K2_hp"},
                                  {23, 27, 30, 19, 34, 37, 15, 41, 44}));
    out.emplace_back("pp_assign_trash.zem",
                     PickerLayout("pos_pp_assign_trash", {"pos_txt_DEF_slash", "pos_txt_DEF_some"},
                                  {8, 20, 23, 12, 27, 30, 16, 34, 37}));
    out.emplace_back("tool_window_03.zem", ProficiencyLayout());
    out.emplace_back("tool_itemlv.zem", GaugeLayout());
    return out;
}

class KitTest : public itemstest::ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        pel::tools::ArcBuilder b;
        // The item cells and the detail panel are in the items fixture's own archive.
        for (const auto& [name, layout] : ItemScreenLayouts()) {
            if (name != CListDisp_pp_item::kLayoutName && name != CItemDetailPanel::kLayoutName) {
                ASSERT_TRUE(b.AddData(name, 0, layout.Build()));
            }
        }
        kitArc = std::make_unique<pel_test::MemoryArc>(b.Build());
        hud = std::make_unique<KitHud>();
        hud->gauge = &gauge;
        hud->bar = &bar;
        names.texts[19000000] = u"Rucksack";
        names.texts[19000001] = u"Discard";
        names.texts[19000002] = u"Tools";
        names.texts[33000031] = u"Level up";
        names.texts[33000032] = u"Ready";
    }
    void TearDown() override
    {
        hud.reset();
        kitArc.reset();
        ItemsTest::TearDown();
    }
    // A rucksack of that level, empty, with its tool slots.
    void Level(int level)
    {
        data.player.rucksack = FARMMAIN::Rucksack{};
        for (int i = 0; i < level; ++i) data.player.rucksack.Enlarge();
        FARMMAIN::SaveAccess::Tools(data.player.rucksack).resize(static_cast<size_t>(4 * (level + 1)));
        for (FARMMAIN::ToolSlot& slot : FARMMAIN::SaveAccess::Tools(data.player.rucksack)) slot = FARMMAIN::ToolSlot{};
    }
    void Hold(int index) { FARMMAIN::SaveAccess::Selected(data.player.rucksack) = static_cast<int16_t>(index); }
    int Held() { return FARMMAIN::SaveAccess::Selected(data.player.rucksack); }

    std::unique_ptr<pel_test::MemoryArc> kitArc;
    FakeGauge gauge;
    CMainItemBar bar;
    std::unique_ptr<KitHud> hud;
};

} // namespace itemkit
