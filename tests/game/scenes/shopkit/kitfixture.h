#pragma once

// The shop dialogue kit inside an owner scene of its own, run by the scene
// runner: the scene is a task stepped at 1/60 s with its pad words, its
// Buy and maximum count are scripted, its touch events recorded, and the
// conversation scene is a stand-in whose readiness the test sets.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/shopbuyrequest.h"

namespace shopkittest {

using scenerunner::Layout;
using Params = std::vector<pel::uilayout::Parameter>;

constexpr int kOwnerTaskId = 2001;

inline void Quad(Layout& l, int node, Params params = {{"BaseAlpha", {1.0f}}}, std::string texture = {})
{
    l.AddMesh(node, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, std::move(params), std::move(texture));
}

// The button of the shop windows: nodes 1-3 the looks, 4 the caption
// (colour 5), 8 the tap node.
inline Layout ZakkaButtonLayout()
{
    Layout l;
    const int root = l.AddNode("btn_root");
    for (const char* name : {"hi_a", "normal", "hi_b", "pos_txt_caption", "caption_colour"}) Quad(l, l.AddNode(name, root));
    l.AddNode("spare_a", root);
    l.AddNode("spare_b", root);
    Quad(l, l.AddNode("btn_hit", root));
    return l;
}

// The shop title bar: nodes 0-32 with the bar's roles; materials 5 and 6 carry the tab look.
inline Layout ZakkaMenuLayout()
{
    Layout l;
    std::vector<int> n;
    n.push_back(l.AddNode("menu_root"));
    for (int i = 1; i <= 32; ++i) {
        const float x = static_cast<float>(i % 8) - 4.0f;
        n.push_back(l.AddNode("node_" + std::to_string(i), n[0], {x, 4.0f, 0.0f}));
    }
    for (int node : {2, 3, 19, 20, 24}) Quad(l, n[size_t(node)]);
    Quad(l, n[26]);
    Quad(l, n[21]);
    for (int node : {22, 23, 25, 27}) Quad(l, n[size_t(node)]);
    Quad(l, n[29], {{"BaseAlpha", {1.0f}}}, "tex_start");
    Quad(l, n[32], {{"BaseAlpha", {1.0f}}}, "tex_start");
    return l;
}

// The menu icon: the normal (1) and selected (2) looks and the touch node 4.
inline Layout MenuIconLayout()
{
    Layout l;
    const int root = l.AddNode("icon_root");
    const Params uv = {{"UTrans", {0.0f}}, {"VTrans", {0.0f}}, {"VScale", {1.0f}}, {"BaseAlpha", {1.0f}}};
    Quad(l, l.AddNode("icon_normal", root), uv, "tex_start");
    l.NameLastMaterial("mat_icon");
    Quad(l, l.AddNode("icon_select", root), uv, "tex_start");
    l.NameLastMaterial("mat_icon_select");
    l.AddNode("icon_n3", root);
    Quad(l, l.AddNode("icon_touch", root));
    return l;
}

// `count` quads under a root: a window whose items are addressed by index,
// the text nodes among them named as labels; with `clips` an animation
// over the frames of the windows' clips, so that they play.
inline Layout FlatWindowLayout(int count, std::initializer_list<int> textNodes = {}, bool clips = false)
{
    Layout l;
    const int root = l.AddNode("win_root");
    if (clips) l.AddTranslation(l.AddAnimation("win", 0, 60, 0), root, {{0, {0, 0, 0}}, {60, {0, 0, 0}}});
    for (int n = 1; n < count; ++n) {
        const bool text = std::find(textNodes.begin(), textNodes.end(), n) != textNodes.end();
        Quad(l, l.AddNode((text ? "pos_txt_" : "item_") + std::to_string(n), root));
    }
    return l;
}

// The conversation scene: ready when the test says so; what it was asked
// to show, and how often it was ended at once.
class KitTalk : public scenerunner::RunnerTalk {
public:
    bool IsReady() const override { return ready; }
    void Update(float) override { ++updates; }
    void ShowMessageScaled(int32_t id, float, bool) override { messages.push_back(id); }
    void CloseImmediately() override { ++ends; }
    void SetPortrait(int32_t portrait, int32_t) override { portraits.push_back(portrait); }
    void HidePortrait(int32_t) override { portraits.push_back(-1); }
    void SetSpeakerNameText(std::u16string_view, int32_t, int32_t) override { ++names; }
    void ClearSpeakerText(int32_t) override { ++noNames; }
    bool ready = true;
    int updates = 0;
    int ends = 0;
    int names = 0;
    int noNames = 0;
    std::vector<int32_t> messages;
    std::vector<int32_t> portraits;
};

// The scene that owns the kit's windows: a shop of the task parameter's
// kind with a scripted purchase answer and maximum count.
class OwnerScene : public CRUIBaseScene {
public:
    OwnerScene() : CRUIBaseScene(Options{1, 0}) {}
    int Buy(const ShopBuyRequest& request) override
    {
        requests.push_back(request);
        return buyCode;
    }
    int GetMaxBuyCount(const CRShopSortData*) override { return maxBuy; }
    void OnTouchEvent(int event, int param) override { touches.push_back({event, param}); }
    std::vector<ShopBuyRequest> requests;
    std::vector<std::pair<int, int>> touches;
    int buyCode = 0;
    int maxBuy = 99;
};

class KitTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        talk.reset();
        kitTalk = std::make_unique<KitTalk>();
    }
    void TearDown() override
    {
        tasks.reset();
        kitTalk.reset();
        SceneRunner::TearDown();
    }
    // The owner of the shop kind, loaded, after the layouts are added.
    OwnerScene& StartOwner(int shopKind = 0)
    {
        LoadLayouts();
        pel::CTaskMng::SetTaskFactoryWithParam(&MakeOwner);
        owner = static_cast<OwnerScene*>(Create(kOwnerTaskId, shopKind));
        Frame();
        return *owner;
    }
    // The object updated and drawn by the owner, held by the test too.
    template <class T, class Desc>
    std::shared_ptr<T> Make(const Desc& desc)
    {
        auto object = std::make_shared<T>(owner, desc);
        owner->AddObject(object);
        return object;
    }
    std::vector<uint32_t> Sounds() const { return sound.Ids(); }
    void ClearSounds() { sound.plays.clear(); }
    static std::u16string TextOf(const CAdvUILabel* label) { return label != nullptr ? label->m_text : u"<none>"; }

    static pel::CTask* MakeOwner(int id, int /*param*/) { return id == kOwnerTaskId ? new OwnerScene() : nullptr; }

    std::unique_ptr<KitTalk> kitTalk;
    OwnerScene* owner = nullptr;
};

} // namespace shopkittest
