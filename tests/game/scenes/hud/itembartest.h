#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/charaservices.h"
#include "game/chara/spawnplayer.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cmessage.h"
#include "platform/input/pinput.h"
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
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/cxtkaudio.h"
#include "sys/sound/fakekit.h"
#include "sys/sound/fakesound.h"
#include "sys/sound/gamesound.h"
#include "ui/scene/cruibasescene.h"
#include "ui/uifixture.h"

namespace striptest {

using pel::uilayout::Layout;

// Strip nodes in pre-order: 0 the root, 1..3 the row anchors, 4
// "pos_sele_01", 5 and 6 the two "obj_sel" meshes (6 moves up by 1 at
// frame 1), 7, 8 spares, 9 the node the strip hides, 10 "pos_item_line"
// with "pos_item1".."pos_item8".
inline Layout StripLayout()
{
    Layout l;
    const int all = l.AddNode("item_all");
    l.AddNode("pos_item_top", all, {0, 2, 0});
    l.AddNode("pos_item_center", all, {0, 1, 0});
    l.AddNode("pos_item_under", all);
    l.AddNode("pos_sele_01", all);
    const int selA = l.AddNode("obj_sel_a", all);
    const int selB = l.AddNode("obj_sel_b", all);
    l.AddNode("item_spare_1", all);
    l.AddNode("item_spare_2", all);
    const int hidden = l.AddNode("item_hidden", all);
    const int line = l.AddNode("pos_item_line", all);
    for (int c = 0; c < 8; ++c) l.AddNode("pos_item" + std::to_string(c + 1), line, {static_cast<float>(c), 0, 0});
    l.AddMesh(selA, {0, 0, 0}, {1, 1, 0}, {}, "sel_base");
    l.AddMesh(selB, {0, 0, 0}, {1, 1, 0}, {}, "sel_base");
    l.AddMesh(hidden, {0, 0, 0}, {1, 1, 0});
    const int anim = l.AddAnimation("line", 0, 1, 0);
    l.AddTranslation(anim, selB, {{0, {0, 0, 0}}, {1, {0, 1, 0}}});
    return l;
}
constexpr size_t kRowMeshes = 3;

// Cell nodes: 0 the root, 1 "pos_item" holding the rest: 2 the picture
// ("mat_usu_item"), 3 the frame, 4 the held mark, 5 the touch area, 6 the
// gift mark, 7 the count, 8..12 the stars, then the name nodes.
inline Layout CellLayout()
{
    Layout l;
    const int root = l.AddNode("cell_root");
    const int item = l.AddNode("pos_item", root);
    const int picture = l.AddNode("obj_item", item);
    const int frame = l.AddNode("pos_item_frame", item);
    const int lift = l.AddNode("pos_icon_lift", item);
    const int area = l.AddNode("cell_touch", item);
    const int present = l.AddNode("pos_icon_present", item);
    l.AddNode("pos_txt_FBK2_item", item);
    std::vector<int> stars;
    for (int i = 1; i <= 5; ++i) stars.push_back(l.AddNode("obj_star_0" + std::to_string(i), item));
    l.AddNode("pos_txt_DEF_itemname", item);
    std::vector<int> backgrounds;
    for (const auto& names : CMainRuckItem::kNameNodes) {
        l.AddNode(names[0], item);
        backgrounds.push_back(l.AddNode(names[1], item));
    }
    l.AddMesh(picture, {0, 0, 0}, {1, 1, 0}, {}, "item_base");
    l.NameLastMaterial("mat_usu_item");
    l.AddMesh(frame, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(lift, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(area, {0, 0, 0}, {1, 1, 0});
    l.AddMesh(present, {0, 0, 0}, {1, 1, 0});
    for (int i = 0; i < 5; ++i) {
        l.AddMesh(stars[static_cast<size_t>(i)], {0, 0, 0}, {1, 1, 0}, {}, "star_base");
        l.NameLastMaterial("mat_star_0" + std::to_string(i + 1));
    }
    for (int bg : backgrounds) l.AddMesh(bg, {0, 0, 0}, {1, 1, 0});
    l.AddAnimation("cell", 0, 1, 0);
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

// The map the cells ask about.
class MapServices : public CharaServices {
public:
    int32_t GetRuleMapId() const override { return mapId; }
    int32_t mapId = 12;
};

// A scene that records the touch events it is handed.
class TouchScene : public CRUIBaseScene {
public:
    TouchScene() : CRUIBaseScene(Options{}) {}
    void OnTouchEvent(int event, int param) override { events.push_back({event, param}); }
    std::vector<std::pair<int, int>> events;
};

// The headless device, an archive of the two layouts, the strip's
// textures, a rule-layer record behind the live view with a test item
// table, a message store, the input devices over the scripted back end, the
// sound system over the fake kit and a test player.
class StripTest : public uitest::UITest {
protected:
    static constexpr int32_t kNameBase = 15000000;

    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMainItemBar::kModelName, 0, StripLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainRuckItem::kModelName, 0, CellLayout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        for (const char* name : {"sele_on", "sele_off", "star_on", "star_off", "sundries_027_00"}) AddTexture(name);
        FARMMAIN::ItemTable::Use(&items);
        for (int32_t id : {1, 2, 3, 5, 296}) AddTexture(Icon(id));
        SetGameStateView(&view);
        game.emplace(&data);
        SetCharaServices(&services);

        pel::platform::SetInputBackend(&backend);
        pel::SetButtonBindingSource({[](int) { return 0u; }, [](int button) {
                                         return static_cast<uint8_t>(button >= 26 && button <= 33 ? button - 24 : 0);
                                     }});
        touch = std::make_unique<pel::CTouch>();
        controller = std::make_unique<pel::CController>();
        peripheral = std::make_unique<pel::CPeripheral>();

        audio = fake::StartSoundWithEffects(kit, fake::Bank(0x70));
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override
    {
        bar.reset();
        scene.reset();
        fake::StopSoundSystem();
        peripheral.reset();
        controller.reset();
        touch.reset();
        pel::SetButtonBindingSource({});
        pel::platform::SetInputBackend(nullptr);
        SetCharaServices(nullptr);
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    static std::string Icon(int32_t id) { return "item_" + std::to_string(id) + "_00"; }
    pel::CTexture* AddTexture(const std::string& name)
    {
        const std::vector<uint8_t> white(4, 255);
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
        pel::RegisterTextureName(textures.back().get(), name);
        return textures.back().get();
    }
    // Items with an icon and a name of their own; item 5 is kept without a
    // count.
    static FARMMAIN::ItemTable MakeItems()
    {
        std::vector<FARMMAIN::ItemRow> rows(421);
        for (size_t id = 0; id < rows.size(); ++id) {
            rows[id].iconName = Icon(static_cast<int32_t>(id));
            rows[id].nameId = kNameBase + static_cast<int32_t>(id);
        }
        rows[5].stackable = 0;
        return FARMMAIN::ItemTable(rows);
    }

    // The rucksack of `slots` slots (8, 16 or 24), all empty.
    void SetRucksack(int slots)
    {
        data.player.rucksack = FARMMAIN::Rucksack{};
        for (int n = 8; n < slots; n += 8) data.player.rucksack.Enlarge();
    }
    FARMMAIN::RucksackSlot& Slot(int index) { return FARMMAIN::SaveAccess::Items(data.player.rucksack)[static_cast<size_t>(index)]; }
    void Put(int index, int32_t item, uint16_t count = 1, uint8_t grade = 255, uint8_t wrapped = 0)
    {
        FARMMAIN::RucksackSlot& slot = Slot(index);
        slot.itemId = item;
        slot.count = count;
        slot.grade = grade;
        slot.wrapped = wrapped;
    }
    void Build()
    {
        bar = std::make_unique<CMainItemBar>();
        bar->Build(nullptr);
    }
    CMainRuckItem& Cell(int i) { return *bar->GetCell(i); }

    // The stick as the camera stick reads it: x vertical (down positive),
    // z horizontal (right positive).
    void Stick(float x, float z)
    {
        pel::CControllerOld& pad = *peripheral->GetPadState(0);
        pad.SetAxis(3, x);
        pad.SetAxis(2, z);
    }
    void PadBits(uint32_t bits) { peripheral->GetPadState(0)->SetState(0, bits, bits, 0, 0); }
    // Game button 26 + column pressed in this frame.
    void PressColumnKey(int c)
    {
        backend.ClearKeys();
        peripheral->Update();
        backend.SetKey(static_cast<uint8_t>(c + 2), true);
        peripheral->Update();
        backend.ClearKeys();
    }

    // Interface sounds started since the last call, by entry; the sound's
    // hold runs out after.
    std::vector<uint32_t> Sounds()
    {
        audio->RunCycle();
        std::vector<uint32_t> out;
        for (size_t i = m_soundsSeen; i < kit.instances.size(); ++i) out.push_back(0x40000u + kit.instances[i]->index);
        m_soundsSeen = kit.instances.size();
        for (int f = 0; f < 20; ++f) UpdateUiSeHistory();
        return out;
    }

    FARMMAIN::ItemTable items = MakeItems();
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    NameStore names;
    MapServices services;
    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CTouch> touch;
    std::unique_ptr<pel::CController> controller;
    std::unique_ptr<pel::CPeripheral> peripheral;
    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    charatest::ActivePlayer<CPlayer> player;
    // Outlives the strip, whose touch objects leave its UI manager.
    std::optional<TouchScene> scene;
    std::unique_ptr<CMainItemBar> bar;

private:
    size_t m_soundsSeen = 0;
};

} // namespace striptest
