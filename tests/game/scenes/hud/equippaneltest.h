#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cmainwatergauge.h"
#include "game/scenes/hud/cmoney.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "storage/save/rules/farmmainlayout.h"
#include "support/memoryarc.h"
#include "ui/cuimodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/uifixture.h"

namespace equiptest {

using pel::uilayout::Layout;
using pel::uilayout::Parameter;

// Frame nodes in pre-order: 0 the root, 1 the frame, 2 a spare, 3..7 the
// anchors, 8..15 the two touch areas (11 previous, 15 next), 16 the clip
// box from (-1, 0) to (1, 1).
inline Layout FrameLayout(bool clipArea = true)
{
    Layout l;
    const int all = l.AddNode("equip_all");
    const int body = l.AddNode("equip_frame", all);
    l.AddNode("equip_spare", all);
    for (int i = 0; i < CMainEquipPanel::kPositions; ++i) {
        l.AddNode("pos_use_item_" + std::to_string(i), all, {static_cast<float>(i) * 2.0f, 0, 0});
    }
    const int prev = l.AddNode("btn_prev", all);
    l.AddNode("btn_prev_a", prev);
    l.AddNode("btn_prev_b", prev);
    const int prevArea = l.AddNode("btn_prev_touch", prev);
    const int next = l.AddNode("btn_next", all);
    l.AddNode("btn_next_a", next);
    l.AddNode("btn_next_b", next);
    const int nextArea = l.AddNode("btn_next_touch", next);
    const int clip = l.AddNode("equip_clip", all);
    l.AddMesh(body, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(prevArea, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(nextArea, {0, 0, 0}, {1, 1, 0});
    if (clipArea) {
        l.AddMesh(clip, {-1, 0, 0}, {1, 1, 0});
    } else {
        l.AddMesh(clip, {0, 0, 0}, {0, 1, 0});
    }
    l.AddAnimation("equip", 0, 30, 0);
    return l;
}

// Entry nodes: 0 the root, 1 a spare, 2 the picture with the plate and icon
// meshes (materials 0 and 1), 3 the gauge anchor, then the label nodes.
inline Layout EntryLayout()
{
    Layout l;
    const int all = l.AddNode("use_item_all");
    l.AddNode("use_item_spare", all);
    const int picture = l.AddNode("obj_use_item", all);
    l.AddNode("pos_water_gauge", all);
    l.AddNode("pos_txt_FBK2_item_new", all);
    for (const char* width : {"4", "8", "14", "20"}) {
        l.AddNode(std::string("pos_txt_DEF_itemname_") + width + "_", all);
        l.AddNode(std::string("obj_itemname_") + width + "_", all);
    }
    l.AddMesh(picture, {0, 0, 0}, {1, 1, 0}, {}, "plate_base");
    l.AddMesh(picture, {0, 0, 0}, {1, 1, 0}, {}, "icon_base");
    return l;
}

// Gauge nodes: 0 the root, 1 a frame, 2 the area (top at 2), 3 the bar
// (height 2, so the ratio is 2), 4, 5 the empty mark. The animation runs to
// frame 60.
inline Layout GaugeLayout()
{
    Layout l;
    const int all = l.AddNode("water_all");
    l.AddNode("water_frame", all);
    const int area = l.AddNode("water_area", all);
    const int bar = l.AddNode("water_bar", all);
    l.AddNode("water_glass", all);
    const int mark = l.AddNode("water_empty", all);
    l.AddMesh(area, {-0.5f, -2, 0}, {0.5f, 2, 0});
    l.AddMesh(bar, {-0.4f, -1, 0}, {0.4f, 1, 0});
    l.AddMesh(mark, {0, 0, 0}, {1, 1, 0});
    l.AddAnimation("water", 0, 60, 0);
    return l;
}

inline Layout CoinLayout()
{
    Layout l;
    const int all = l.AddNode("pos_coin_all");
    const int area = l.AddNode("obj_txt_area_coin_g", all, {3, 0.5f, 0});
    const int size = l.AddNode("obj_txt_size_coin_g", all);
    std::string digit = "obj_num_a__1";
    for (int i = 0; i < 10; ++i, digit += "0") {
        l.AddMesh(l.AddNode(digit, all, {-static_cast<float>(i), 0, 0}), {0, 0, 0}, {1, 1, 0}, {{"UTrans", {0.0f}}});
    }
    for (const char* comma : {"obj_num_comma1", "obj_num_comma2", "obj_num_comma3"}) {
        l.AddMesh(l.AddNode(comma, all), {0, 0, 0}, {0.2f, 0.2f, 0});
    }
    l.AddMesh(area, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(size, {0, 0, 0}, {1, 1, 0});
    return l;
}

// Texts of the message ids it was given; the rest "...?".
class NameStore : public CMessage {
public:
    std::u16string GetText(uint32_t messageId) override
    {
        const auto it = texts.find(messageId);
        return it != texts.end() ? it->second : u"...?";
    }
    std::map<uint32_t, std::u16string> texts;
};

// A scene that records the touch events it is handed.
class TouchScene : public CRUIBaseScene {
public:
    TouchScene() : CRUIBaseScene(Options{}) {}
    void OnTouchEvent(int event, int param) override { events.push_back({event, param}); }
    std::vector<std::pair<int, int>> events;
};

// The headless device, an archive of the four layouts, the plate and icon
// textures, a rule-layer record behind the live view and a message store.
class PanelTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        FARMMAIN::ToolTable::Use(&tools);
        data.player.rucksack = FARMMAIN::Rucksack{};
        SetGameStateView(&view);
        game.emplace(&data);
    }
    void TearDown() override
    {
        panel.reset();
        game.reset();
        SetGameStateView(nullptr);
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        FARMMAIN::ToolTable::Use(nullptr);
        UITest::TearDown();
    }

    void MakeArchive(bool withPlates = true, bool clipArea = true)
    {
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMainEquipIconBase::kModelName, 0, FrameLayout(clipArea).Build()));
        ASSERT_TRUE(b.AddData(CMainUseItem::kModelName, 0, EntryLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainWaterGauge::kModelName, 0, GaugeLayout().Build()));
        ASSERT_TRUE(b.AddData(CMoney::kModelName, 0, CoinLayout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        if (withPlates) {
            AddTexture(CMainEquipPanel::kCurrentPlate);
            AddTexture(CMainEquipPanel::kOtherPlate);
        }
    }
    pel::CTexture* AddTexture(const std::string& name)
    {
        const std::vector<uint8_t> white(4, 255);
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
        pel::RegisterTextureName(textures.back().get(), name);
        return textures.back().get();
    }
    // The rucksack's tool slots as a loaded save holds them, the slot at
    // `current` marked 0, and the icon of every tool.
    void SetTools(const std::vector<FARMMAIN::ToolSlot>& slots, int current)
    {
        std::vector<FARMMAIN::ToolSlot>& tools = FARMMAIN::SaveAccess::Tools(data.player.rucksack);
        tools = slots;
        for (size_t i = 0; i < tools.size(); ++i) {
            tools[i].mark = static_cast<int>(i) == current ? 0 : 1;
            const std::string icon = view.GetToolIconName(tools[i].toolId);
            if (!icon.empty() && pel::FindTexture(icon) == pel::GetTextureFallback()) AddTexture(icon);
        }
    }
    static FARMMAIN::ToolSlot Tool(int32_t id, uint16_t count = 1) { return FARMMAIN::ToolSlot::Make(id, count); }
    void Build()
    {
        panel = std::make_unique<CMainEquipPanel>();
    }
    // The icon an entry shows: the name bound to its icon material.
    std::string Icon(int position) const
    {
        const pel::CMaterial* m = panel->GetEntry(position)->iconMaterial;
        return m != nullptr && !m->m_textures.empty() ? std::string(m->m_textures[0].textureName) : std::string();
    }
    std::string Plate(int position) const
    {
        const pel::CMaterial* m = panel->GetEntry(position)->plateMaterial;
        return m != nullptr && !m->m_textures.empty() ? std::string(m->m_textures[0].textureName) : std::string();
    }
    std::string IconOf(int32_t tool) const { return view.GetToolIconName(tool); }
    bool PictureShown(int position) const { return pel::IsNodeVisible(panel->GetEntry(position)->picture, false); }
    void Frames(int n, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i) panel->Update(seconds);
    }

    // Every tool up to 102 with an icon "item_NNN_00" and a name of its own.
    static FARMMAIN::ToolTable MakeTools()
    {
        std::vector<FARMMAIN::ToolRow> rows(103);
        for (size_t id = 0; id < rows.size(); ++id) {
            const std::string n = std::to_string(id);
            rows[id].iconName = "item_" + std::string(3 - n.size(), '0') + n + "_00";
            rows[id].nameId = 15000000 + static_cast<int32_t>(id);
        }
        return FARMMAIN::ToolTable(rows);
    }

    FARMMAIN::ToolTable tools = MakeTools();
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    NameStore names;
    std::unique_ptr<CMainEquipPanel> panel;
};

} // namespace equiptest
