/*
 * Sets up everything the item interface tests need without game data: layouts built in code, an
 * in-memory archive, one-pixel textures, item and tool tables, texts, a scripted pad and a fake
 * sound kit. ItemsTest puts these behind the global hooks in SetUp and takes them out again in
 * reverse order in TearDown. In between, tests write slots with Put and PutTool, press buttons
 * with PadBits, and collect started sounds with Sounds. The free functions at the end look into
 * nodes and materials and accept null.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/charaservices.h"
#include "game/talk/cmessage.h"
#include "platform/input/pinput.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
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
#include "ui/items/citemdetailpanel.h"
#include "ui/items/citemselectwindowbase.h"
#include "ui/items/clistdisp_pp_item.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/uifixture.h"

namespace itemstest {

using pel::uilayout::Layout;
using pel::uilayout::Parameter;

// The colour node n of the cell layout is loaded with.
inline pel::UIColor CellColour(int n)
{
    // Red rises and blue falls with n, so each node has a colour of its own: node 0 has red 0.1
    // and blue 0.9, node 24 has 0.82 and 0.42. Over 0 to 24 every channel stays between 0 and 1.
    return {0.1f + 0.03f * static_cast<float>(n), 0.5f, 0.9f - 0.02f * static_cast<float>(n), 0.8f};
}

// "pp_item.zem": nodes 0..24 in order (0 the root, the rest below it),
// each with a mesh of its own colour, then the count text node (25). The
// one animation runs frames 0..60 at 60 frames a second.
inline Layout PpItemLayout()
{
    Layout l;
    std::vector<int> nodes{l.AddNode("pp_item_root")};
    // Nodes are addressed by index, so they must be added in this order for pp_node_n to end up as
    // node n.
    for (int n = 1; n <= 24; ++n) nodes.push_back(l.AddNode("pp_node_" + std::to_string(n), nodes[0]));
    // Added after the other 25 nodes to get index 25. The mesh loop stops at 24, so this node has
    // no mesh.
    l.AddNode(CListDisp_pp_item::kCountTextNode, nodes[0]);
    for (int n = 0; n <= 24; ++n) {
        const pel::UIColor c = CellColour(n);
        // The alpha travels in BaseAlpha, while the fourth part of BaseColor is fixed at 1.
        l.AddMesh(nodes[static_cast<size_t>(n)], {0, 0, 0}, {1, 1, 0},
                  {{"BaseColor", {c.r, c.g, c.b, 1.0f}}, {"BaseAlpha", {c.a}}}, "cell_base");
    }
    const int anim = l.AddAnimation("cell", 0, 60, 0);
    // Node 2 goes from y 0 at frame 0 to y 1 at frame 60, so its position shows that the animation
    // has run.
    l.AddTranslation(anim, nodes[2], {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    return l;
}

// A row model with the eight column anchors "pos_item1".."pos_item8".
inline Layout RowLayout()
{
    Layout l;
    const int root = l.AddNode("row_root");
    // Anchor c + 1 sits at x = c, so pos_item3 is at x = 2 and no two columns share a place.
    for (int c = 0; c < 8; ++c) l.AddNode("pos_item" + std::to_string(c + 1), root, {static_cast<float>(c), 0, 0});
    l.AddNode("row_mesh", root);
    // Node 9 is row_mesh: the root is 0 and the anchors take 1 to 8. Adding a node before it means
    // changing this number.
    l.AddMesh(9, {0, 0, 0}, {1, 1, 0});
    return l;
}

// The grid's frame layout: one mesh.
inline Layout FrameLayout()
{
    Layout l;
    const int root = l.AddNode("frame_root");
    const int mesh = l.AddNode("frame_mesh", root);
    // Keep this to one mesh, because the grid's drawing test expects the frame to make exactly one
    // draw.
    l.AddMesh(mesh, {0, 0, 0}, {4, 2, 0});
    return l;
}

// "pp_win_02.zem": nodes 0..62 (41 and 44 the name and explanation text
// nodes), each with a mesh, then the other text nodes of the panel.
inline Layout PpWin02Layout()
{
    Layout l;
    std::vector<int> nodes{l.AddNode("win_root")};
    for (int n = 1; n <= 62; ++n) {
        std::string name = "win_node_" + std::to_string(n);
        // The two text nodes need their real names but must keep the places 41 and 44, so they are
        // renamed inside the loop instead of being added later.
        if (n == 41) name = "pos_txt_DEF_item_name";
        if (n == 44) name = "pos_txt_DEF_item_explan";
        nodes.push_back(l.AddNode(name, nodes[0], {0, 1, 0}));
    }
    for (const char* text : {"pos_txt_DEF_syoji", "pos_txt_FBK2_item", "pos_txt_K2_tired", "pos_txt_K2_hp",
                             "pos_txt_DEF_tb", "pos_txt_K3_shipment", "pos_txt_DEF_steps", "pos_txt_btn_eat",
                             "pos_txt_btn_trash"}) {
        // These come after node 62, so they take indices from 63 on and leave the numbered nodes
        // where they are.
        l.AddNode(text, nodes[0]);
    }
    for (int n = 0; n <= 62; ++n) {
        // The name and explanation nodes only place text and get no mesh.
        if (n == 41 || n == 44) continue;
        l.AddMesh(nodes[static_cast<size_t>(n)], {0, 0, 0}, {1, 1, 0},
                  {{"BaseColor", {1, 1, 1, 1}}, {"BaseAlpha", {1}}, {"AddColor", {0.5f, 0.5f, 0.5f, 0}}}, "win_base");
    }
    return l;
}

// Texts of the message ids it was given; the rest "...?".
class TextStore : public CMessage {
public:
    std::u16string GetText(uint32_t messageId) override
    {
        // An id without an entry gives "...?", so a wrong message id shows up as that text instead
        // of an empty string.
        const auto it = texts.find(messageId);
        return it != texts.end() ? it->second : u"...?";
    }
    // Writes the base class's language field and nothing else; the stored texts stay the same in
    // every language.
    void SetGroupLanguage(int language) { m_language = language; }
    std::map<uint32_t, std::u16string> texts;
};

// The map the cells ask about.
class MapServices : public CharaServices {
public:
    // Read anew at each call, so a test can change mapId on the installed object and the next
    // question gets the new map.
    int32_t GetRuleMapId() const override { return mapId; }
    int32_t mapId = 12;
};

// A scene for the shop window object.
class PlainScene : public CRUIBaseScene {
public:
    PlainScene() : CRUIBaseScene(Options{}) {}
};

// The headless device, an archive of the layouts, the textures, a
// rule-layer record behind the live view with test item and tool tables,
// a message store, the pad over the scripted back end and the sound
// system over the fake kit.
class ItemsTest : public uitest::UITest {
protected:
    // The bases lie a million apart, so ids of different kinds can't meet: item 3 has the name
    // 15000003 and the explanation 16000003, tool 3 the name 17000003.
    static constexpr int32_t kNameBase = 15000000;
    static constexpr int32_t kExplanationBase = 16000000;
    static constexpr int32_t kToolNameBase = 17000000;
    // Items: 1..3 stackable food, 5 without a count, 7 shelf goods, 8
    // special (not ordinary), 296 and 419 the fogged pair.
    static constexpr int32_t kSundries = 7;
    static constexpr int32_t kSpecial = 8;

    void SetUp() override
    {
        UITest::SetUp();
        // The archive manager is created before the archive and destroyed after it.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        // A failed ASSERT here leaves SetUp early and skips the test body, but TearDown still
        // runs. It copes because resetting an empty pointer does nothing.
        ASSERT_TRUE(b.AddData(CListDisp_pp_item::kLayoutName, 0, PpItemLayout().Build()));
        ASSERT_TRUE(b.AddData(CItemDetailPanel::kLayoutName, 0, PpWin02Layout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        for (const char* name : {"star_on", "star_off", "star_big_on", "star_big_off", "sundries_027_00", "btn_xbox_01",
                                 "tofu"}) {
            AddTexture(name);
        }
        // Only these ids have a texture behind their icon name, though the tables give every row a
        // name. A test that uses another id has to add its texture first.
        for (int32_t id : {1, 2, 3, 5, 7, 8, 296, 419}) AddTexture(Icon(id));
        for (int32_t id : {0, 48, 50, 87, 13, 92}) AddTexture(ToolIcon(id));
        FARMMAIN::ItemTable::Use(&items);
        FARMMAIN::ToolTable::Use(&tools);
        SetGameStateView(&view);
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.player.rucksack.Enlarge();
        // Gives the tool side eight slots, so Tool and PutTool take the indices 0 to 7.
        FARMMAIN::SaveAccess::Tools(data.player.rucksack).resize(8);
        // The live game points at the fixture's own record, so whatever Put and PutTool write is
        // what the view reads.
        game.emplace(&data);
        SetCharaServices(&services);
        names.texts[30000115] = u"Steps %d";
        names.texts[19000004] = u"Kept";
        names.texts[19000005] = u"Equipped";
        names.texts[28000000] = u"- - -";
        for (int32_t id : {1, 2, 3, 5, 7, 8, 296, 419}) {
            names.texts[static_cast<uint32_t>(kNameBase + id)] = u"Name " + Digits(id);
            names.texts[static_cast<uint32_t>(kExplanationBase + id)] = u"About " + Digits(id);
        }
        // Tools 50 and 92 have icons but no text here, so their name ids come back as "...?".
        for (int32_t id : {0, 48, 87, 13}) {
            names.texts[static_cast<uint32_t>(kToolNameBase + id)] = u"Tool " + Digits(id);
        }

        // The back end goes in before the input objects are made, and TearDown takes it out only
        // after they are gone.
        pel::platform::SetInputBackend(&backend);
        touch = std::make_unique<pel::CTouch>();
        controller = std::make_unique<pel::CController>();
        peripheral = std::make_unique<pel::CPeripheral>();
        audio = fake::StartSoundWithEffects(kit, fake::Bank(0x70));
        ASSERT_NE(audio, nullptr);
    }
    // Undoes SetUp step by step in reverse. The hooks hold addresses of fixture members, so each
    // is set to null before the fixture dies. A new step in SetUp needs its undoing at the
    // mirrored place here.
    void TearDown() override
    {
        fake::StopSoundSystem();
        peripheral.reset();
        controller.reset();
        touch.reset();
        pel::platform::SetInputBackend(nullptr);
        SetCharaServices(nullptr);
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    static std::u16string Digits(int32_t n)
    {
        const std::string s = std::to_string(n);
        // Widens the string one char at a time, which is enough because digits and a minus sign
        // are plain ASCII.
        return std::u16string(s.begin(), s.end());
    }
    static std::string Icon(int32_t id) { return "item_" + std::to_string(id) + "_00"; }
    static std::string ToolIcon(int32_t id) { return "tool_" + std::to_string(id) + "_00"; }
    pel::CTexture* AddTexture(const std::string& name)
    {
        const std::vector<uint8_t> white(4, 255);
        // One white pixel of four bytes. The vector owns the texture through a pointer, so the
        // address returned stays good while more are added, until TearDown clears the list.
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
        pel::RegisterTextureName(textures.back().get(), name);
        return textures.back().get();
    }
    // Every row gets the same values first, then rows 5, 7 and 8 are changed to be the exceptions
    // the tests look for.
    static FARMMAIN::ItemTable MakeItems()
    {
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        for (size_t id = 0; id < rows.size(); ++id) {
            rows[id].iconName = Icon(static_cast<int32_t>(id));
            rows[id].nameId = kNameBase + static_cast<int32_t>(id);
            rows[id].descriptionId = kExplanationBase + static_cast<int32_t>(id);
            rows[id].graded = 1;
            rows[id].price = 100;
            rows[id].stamina = 20;
            rows[id].fatigue = -5;
        }
        // Makes item 5 the one without a count, which is why the merge test sees two single pieces
        // of it exchange places instead of adding up to 2.
        rows[5].stackable = 0;
        rows[kSundries].itemClass = FARMMAIN::kItemClassGoods;
        rows[kSundries].graded = 0;
        rows[kSpecial].special = 1;
        return FARMMAIN::ItemTable(rows);
    }
    static FARMMAIN::ToolTable MakeTools()
    {
        std::vector<FARMMAIN::ToolRow> rows(FARMMAIN::kToolCount);
        for (size_t id = 0; id < rows.size(); ++id) {
            rows[id].iconName = ToolIcon(static_cast<int32_t>(id));
            rows[id].nameId = kToolNameBase + static_cast<int32_t>(id);
        }
        return FARMMAIN::ToolTable(rows);
    }

    FARMMAIN::RucksackSlot& Slot(int index)
    {
        return FARMMAIN::SaveAccess::Items(data.player.rucksack)[static_cast<size_t>(index)];
    }
    void Put(int index, int32_t item, uint16_t count = 1, uint8_t grade = 255, uint8_t wrapped = 0)
    {
        FARMMAIN::RucksackSlot& slot = Slot(index);
        // Replaces the whole slot, so grade and wrapped have to be written after it. The slot then
        // holds exactly the grade passed in, and nothing is left from an earlier Put.
        slot = FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(item), grade, count);
        slot.grade = grade;
        slot.wrapped = wrapped;
    }
    FARMMAIN::ToolSlot& Tool(int index)
    {
        return FARMMAIN::SaveAccess::Tools(data.player.rucksack)[static_cast<size_t>(index)];
    }
    // Mark 0 means equipped, and the default 1 means it isn't. Only id, count and mark are
    // written, and a mark 0 on another slot is not taken away, so a test has to keep it to one
    // slot itself.
    void PutTool(int index, int32_t tool, uint16_t count = 1, int32_t mark = 1)
    {
        FARMMAIN::ToolSlot& slot = Tool(index);
        slot.toolId = tool;
        slot.count = count;
        slot.mark = mark;
    }

    // A cell hung under a row model of its own.
    std::unique_ptr<CListDisp_pp_item> MakeCell()
    {
        // Each image has its own heap block, so it stays at the same address when the vector grows
        // under later cells.
        rows.push_back(std::make_unique<pel::zemw::Bytes>(RowLayout().Build()));
        rowModels.push_back(std::make_unique<pel::CUIModel>(pel::zem::Bytes(*rows.back())));
        pel::CArcMng* arcs = pel::CArcMng::GetInstance();
        return std::make_unique<CListDisp_pp_item>(arcs->FindEntry(CListDisp_pp_item::kLayoutName),
                                                   rowModels.back().get(), "pos_item1");
    }
    // Interface sounds started since the last call.
    std::vector<uint32_t> Sounds()
    {
        // The sound system has to run a cycle before the kit's instances are counted, so that
        // sounds just asked for are among them.
        audio->RunCycle();
        std::vector<uint32_t> out;
        // Turns the index in the bank back into a sound id: index 3 becomes 0x40003. That lets
        // tests compare with the SE_ constants.
        for (size_t i = m_soundsSeen; i < kit.instances.size(); ++i) out.push_back(0x40000u + kit.instances[i]->index);
        m_soundsSeen = kit.instances.size();
        // Moves the interface sound history on by twenty updates, so a sound reported here is no
        // longer recent when a test triggers it again.
        for (int f = 0; f < 20; ++f) UpdateUiSeHistory();
        return out;
    }
    // The pad's bits pressed in this frame.
    void PadBits(uint32_t bits) { peripheral->GetPadState(0)->SetState(0, bits, bits, 0, 0); }

    FARMMAIN::ItemTable items = MakeItems();
    FARMMAIN::ToolTable tools = MakeTools();
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    // Declared before the live game that points at it, so it is also destroyed after it.
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    TextStore names;
    MapServices services;
    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CTouch> touch;
    std::unique_ptr<pel::CController> controller;
    std::unique_ptr<pel::CPeripheral> peripheral;
    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    // Declared before rowModels because members are destroyed in reverse order, which keeps each
    // image alive longer than the model made from it.
    std::vector<std::unique_ptr<pel::zemw::Bytes>> rows;
    // Outlive the cells hung under them.
    std::vector<std::unique_ptr<pel::CUIModel>> rowModels;

private:
    // How many of the kit's instances were already reported; the next call to Sounds starts at
    // this index.
    size_t m_soundsSeen = 0;
};

// A missing node counts as hidden, so a check that something isn't shown also passes when the node
// doesn't exist.
inline bool Shown(const pel::CBone* node) { return node != nullptr && pel::IsNodeVisible(node, false); }

inline std::string BoundName(const pel::CMaterial* material)
{
    // Looks at the first texture only and gives an empty string for no material or no texture, so
    // a comparison fails cleanly instead of crashing.
    return material != nullptr && !material->m_textures.empty() ? std::string(material->m_textures[0].textureName)
                                                                 : std::string();
}

inline const pel::CMaterial* MaterialOf(const pel::CBone* node)
{
    // Takes the material of the first mesh only. Null comes back for a missing node or one without
    // meshes, and BoundName turns that into an empty string, so the two can be chained.
    return node != nullptr && !node->m_meshes.empty() ? node->m_meshes.front()->m_material : nullptr;
}

} // namespace itemstest
