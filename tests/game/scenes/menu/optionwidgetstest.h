#pragma once

// The option widgets in a test window tree of a scene made by task id and
// run by the scene runner, over layouts with the nodes the widgets
// address, the glyph atlases in the texture cache and a glyph manager
// whose device type the test sets.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/menu/coptionobjoptionbtn.h"
#include "game/scenes/menu/coptionobjoptionwindow02.h"
#include "game/scenes/menu/coptionobjsettingselectbuttn.h"
#include "game/scenes/menu/coptionobjzakkawindow.h"
#include "game/scenes/scenerunner.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/scene/scenefactory.h"
#include "support/shadersweep.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace optionwidgetstest {

using scenerunner::Layout;

inline constexpr int kTestTask = 9173;
inline const std::vector<pel::uilayout::Parameter> kLook = {{"BaseColor", {1.0f, 1.0f, 1.0f}}, {"BaseAlpha", {1.0f}}};

// `count` nodes: node 0 and the others under it, each with a mesh.
inline Layout NodeRow(const std::string& stem, int count)
{
    Layout l;
    const int root = l.AddNode(stem + "_root");
    l.AddMesh(root, {0, 0, 0}, {1, 1, 0}, kLook);
    for (int i = 1; i < count; ++i) l.AddMesh(l.AddNode(stem + "_" + std::to_string(i), root), {0, 0, 0}, {1, 1, 0}, kLook);
    return l;
}

// "option_btn.zem": nodes 0-23, the arrows 14 and 17 holding their tap
// nodes 16 and 19, the bar (node 10) resting at x = 1 over a mesh 4 wide.
inline Layout SlotLayout()
{
    Layout l;
    const int root = l.AddNode("slot_root");
    int arrow = -1;
    for (int i = 1; i <= 23; ++i) {
        const bool underArrow = i == 15 || i == 16 || i == 18 || i == 19;
        const std::array<float, 3> at = i == 10 ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{0, 0, 0};
        const int node = l.AddNode("slot_" + std::to_string(i), underArrow ? arrow : root, at);
        if (i == 14 || i == 17) arrow = node;
        if (i == 10) {
            l.AddMesh(node, {-1, 0, 0}, {3, 1, 0}, kLook);
        } else {
            l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, kLook);
        }
    }
    l.AddAnimation("slot_arrows", 0, 20, 0);
    return l;
}

// "option_btn_02.zem": nodes 0-7; material 3 is the glyph's.
inline Layout BindingLayout()
{
    Layout l;
    const int root = l.AddNode("bind_root");
    for (int i = 1; i <= 7; ++i) {
        const int node = l.AddNode("bind_" + std::to_string(i), root);
        if (i == 4) {
            l.AddMesh(node, {0, 0, 0}, {1, 1, 0},
                      {{"UTrans", {9.0f}}, {"VTrans", {9.0f}}, {"UScale", {9.0f}}, {"VScale", {9.0f}}},
                      "layout_picture");
        } else if (i <= 3 || i == 7) {
            l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, kLook);
        }
    }
    return l;
}

inline Layout AnimatedRow(const std::string& stem, int count, int lastFrame)
{
    Layout l = NodeRow(stem, count);
    l.AddAnimation(stem, 0, lastFrame, 0);
    return l;
}

// The glyph manager with the device the test sets.
class OptionTestIcons : public CKeyIconMng {
public:
    void UpdateDevice() override {}
    void SetDevice(int32_t type)
    {
        m_deviceType = type;
        if (type == kKeyboard) return;
        m_padAtlasName = PadAtlasNameOf(type);
        m_padAtlas = pel::FindTexture(m_padAtlasName);
    }
};

// What the windows of the tree were told, from the recorder's place in
// the tree: events of 0x40000000 and up, with their sender.
struct SeenEvent {
    int32_t event;
    const CUIWindowObj* sender;
};
inline std::vector<SeenEvent>* g_seen = nullptr;

class EventRecorder : public CUIWindowObj {
public:
    using CUIWindowObj::CUIWindowObj;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t) override
    {
        if (g_seen != nullptr && event >= 0x40000000) g_seen->push_back({event, sender});
    }
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
    {
        return std::make_shared<EventRecorder>(scene, parent, SWindowObjDesc{});
    }
};

// The window that holds a slot: its label 1 is the help text.
inline const OptionRow* g_holderRow = nullptr;

inline std::shared_ptr<CRUIBaseObj> MakeHolder(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
{
    SWindowObjLabel title;
    title.textNodeIndex = 1;
    SWindowObjLabel help;
    help.textNodeIndex = 2;
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames("option_holder.zem", 0, -1, 0.0f, {title, help}, {},
                             {{-1, &COptionObj_option_btn::Create, reinterpret_cast<intptr_t>(g_holderRow)}});
    return std::make_shared<EventRecorder>(scene, parent, desc);
}

inline const SWindowObjTree* g_tree = nullptr;

// Builds the test's tree once its layouts are loaded.
class OptionTestScene : public CRUIBaseScene {
public:
    OptionTestScene() : CRUIBaseScene(Options{1, 0}) {}
    void OnLoaded() override
    {
        CRUIBaseScene::OnLoaded();
        if (g_tree != nullptr) root = CUIWindowObj::CreateTree(this, *g_tree);
    }
    static pel::CTask* Construct() { return new OptionTestScene; }
    std::shared_ptr<CUIWindowObj> root;
};

class OptionWidgetsTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout(COptionObj_option_btn::kModelName, SlotLayout());
        AddLayout(COptionObj_option_btn_02::kModelName, BindingLayout());
        AddLayout("option_holder.zem", NodeRow("holder", 3));
        AddLayout(COptionObj_option_window_02::kModelName, NodeRow("category", 10));
        AddLayout(COptionObjSettingSelectButtn::kModelName, AnimatedRow("diary", 9, 60));
        AddLayout(COptionObj_zakka_window_04::kModelName, AnimatedRow("zakka4", 5, 60));
        AddLayout(COptionObj_zakka_window_05::kModelName, AnimatedRow("zakka5", 5, 60));
        LoadLayouts();
        delete CKeyIconMng::GetInstance();
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"keyboard_01", "btn_xbox_01", "btn_xbox_02", "btn_steam_01", "btn_ps4_01",
                                 "layout_picture"}) {
            textures.push_back(pel::MakeTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        icons = new OptionTestIcons();
        g_seen = &seen;
        pel::RegisterSceneTask(kTestTask, &OptionTestScene::Construct);
    }
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(kTestTask);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(kTestTask);
        g_seen = nullptr;
        g_tree = nullptr;
        g_holderRow = nullptr;
        delete CKeyIconMng::GetInstance();
        textures.clear();
        SceneRunner::TearDown();
    }

    // The scene with the tree, after its first frame.
    void Start(const SWindowObjTree& tree)
    {
        g_tree = &tree;
        scene = dynamic_cast<OptionTestScene*>(Create(kTestTask));
        ASSERT_NE(scene, nullptr);
        Frame();
        ASSERT_NE(scene->root, nullptr);
        seen.clear();
        sound.plays.clear();
    }
    template <class T>
    T* Window(size_t index) const
    {
        const auto& children = scene->root->GetChildren();
        return index < children.size() ? dynamic_cast<T*>(children[index].get()) : nullptr;
    }
    // Sent as a window of the tree sends it.
    void Send(int32_t event, int32_t parameter = 0)
    {
        CUIWindowObj::BroadcastEvent(scene->root.get(), scene->root.get(), event, parameter, true, -1, -1);
    }
    std::vector<int32_t> Seen() const
    {
        std::vector<int32_t> out;
        for (const SeenEvent& e : seen) out.push_back(e.event);
        return out;
    }
    int SoundCount(uint32_t id) const
    {
        int n = 0;
        for (const auto& p : sound.plays) n += p.id == id ? 1 : 0;
        return n;
    }
    static pel::UIColor LabelColour(const CUIWindowObj& window, size_t index)
    {
        const float* c = window.GetWindowLabels().at(index)->m_colour;
        return {c[0], c[1], c[2], c[3]};
    }
    // The red of every material's base colour that has one.
    static std::vector<float> BaseReds(const pel::CUIShopModel* model)
    {
        std::vector<float> reds;
        for (const auto& params : model->m_materialParams) {
            if (const float* r = params[pel::CUIShopModel::kBaseR]) reds.push_back(*r);
        }
        return reds;
    }

    std::vector<std::unique_ptr<pel::CTexture>> textures;
    OptionTestIcons* icons = nullptr;
    OptionTestScene* scene = nullptr;
    std::vector<SeenEvent> seen;
};

} // namespace optionwidgetstest
