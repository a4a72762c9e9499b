/*
 * Sets up all that a stamina gauge needs to run in a test: small layouts, textures, a player
 * record, a player, a HUD and a task manager. A test fills the record with SetRecord, calls Build
 * and steps the gauge with Frames. What the gauge spends passes through RecordingPlayer, which
 * logs it and writes it back to the same record, while the scenes it opens land in g_opened.
 * TearDown takes the globals back out, so that nothing points into a finished test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/scenes/hud/cappearhpicon.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainscene.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "sys/task/ctaskmng.h"
#include "ui/scene/uiscenelinks.h"
#include "ui/uifixture.h"

namespace gaugetest {

// The icon's layers sit on nodes 4, 7 and 8 with materials 3, 4 and 5;
// three more meshes before them draw the icon itself.
constexpr int kIconBodyMeshes = 3;
// The bar and the fatigue icon, the two meshes GaugeLayout adds.
constexpr int kGaugeMeshes = 2;
constexpr float kLayerWidth = 1.5f;

inline pel::uilayout::Layout IconLayout()
{
    pel::uilayout::Layout l;
    const int all = l.AddNode("hp_icon");
    const int frame = l.AddNode("hp_frame", all);
    const int back = l.AddNode("hp_back", all);
    l.AddNode("hp_shine", all);
    const int empty = l.AddNode("hp_empty", all, {0.25f, 0, 0});
    // The spares keep the numbering: without them hp_change and hp_change_end would not be nodes 7
    // and 8.
    l.AddNode("hp_spare_a", all);
    l.AddNode("hp_spare_b", all);
    const int change = l.AddNode("hp_change", all, {0.25f, 0, 0});
    const int end = l.AddNode("hp_change_end", all, {0.25f, 0, 0});
    const std::vector<pel::uilayout::Parameter> shift = {{"UTrans", {0.0f}}};
    l.AddMesh(all, {0, 0, 0}, {kLayerWidth, 1, 0});
    l.AddMesh(frame, {0, 0, 0}, {kLayerWidth, 1, 0});
    l.AddMesh(back, {0, 0, 0}, {kLayerWidth, 1, 0});
    // Materials are numbered in the order of the AddMesh calls, so the three layers have to follow
    // the three body meshes to get 3, 4 and 5.
    l.AddMesh(empty, {0, 0, 0}, {kLayerWidth, 1, 0}, shift);
    l.AddMesh(change, {0, 0, 0}, {kLayerWidth, 1, 0}, shift);
    l.AddMesh(end, {0, 0, 0}, {kLayerWidth, 1, 0}, shift);
    l.AddAnimation("hp_icon", 0, 130, 0);
    return l;
}

inline pel::uilayout::Layout GaugeLayout()
{
    pel::uilayout::Layout l;
    const int all = l.AddNode("gauge_all");
    const int bar = l.AddNode("obj_gauge1", all);
    const int tired = l.AddNode("obj_icon_tired", all);
    for (int i = 1; i <= CMainHeroGauge::kIconCount; ++i) {
        // Numbers below 10 get a leading zero: i = 3 gives "pos_hp_icon_03" at x = 4.8.
        const std::string name = std::string("pos_hp_icon_") + (i < 10 ? "0" : "") + std::to_string(i);
        l.AddNode(name, all, {static_cast<float>(i) * 1.6f, 0, 0});
    }
    for (const char* name : {"pos_txt_FBK2_tired_l", "pos_txt_FBK2_tired_slash", "pos_txt_FBK2_tired_r",
                             "pos_txt_FBK2_hp_l", "pos_txt_FBK2_hp_slash", "pos_txt_FBK2_hp_r"}) {
        l.AddNode(name, all);
    }
    l.AddMesh(bar, {0, 0, 0}, {32, 1, 0});
    l.AddMesh(tired, {0, 0, 0}, {1, 1, 0}, {}, "icon_tired_0");
    l.AddAnimation("gauge", 0, 150, 0);
    return l;
}

// The arguments of one SpendStamina call, as the gauge passed them.
struct Spent {
    int32_t stamina;
    int32_t fatigue;
};

// The active player: each step the gauge hands it lands in the record.
class RecordingPlayer : public CPlayer {
public:
    // Static, so the fixture can set it before the player is spawned. While it is null, calls are
    // logged but no record changes.
    static inline FARMMAIN::FarmMainData* data = nullptr;
    static inline std::vector<Spent> spent;

    // The values are added with their sign: a stamina of -5 becomes AddStamina(-5). The result is
    // false whatever the record holds.
    bool SpendStamina(int32_t stamina, int32_t fatigue) override
    {
        spent.push_back({stamina, fatigue});
        if (data != nullptr) {
            data->player.AddStamina(static_cast<int16_t>(stamina));
            data->player.AddFatigue(static_cast<int16_t>(fatigue));
        }
        return false;
    }
};

// The HUD seam with the gauge under test.
class GaugeHud : public CMainScene {
public:
    CMainHeroGauge* GetHeroGauge() override { return gauge; }
    CMainHeroGauge* gauge = nullptr;
};

struct OpenCall {
    int task;
    int param;
    bool createNow;
};
// One list for the whole program, so SetUpWith empties it before each test.
inline std::vector<OpenCall> g_opened;

// The headless device, an archive with both layouts (the icon one unless
// left out), the grade textures, a rule-layer record behind the live view,
// the recording player, a HUD holding the gauge, the task manager with the
// scene factory and a fade link that opens the scene at once.
class HeroGaugeTest : public uitest::UITest {
protected:
    void SetUp() override { SetUpWith(true); }

    // Split from SetUp, which takes no arguments, so that a derived fixture can pass false and run
    // the gauge without the icon layout.
    void SetUpWith(bool withIcons)
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMainHeroGauge::kModelName, 0, GaugeLayout().Build()));
        if (withIcons) {
            ASSERT_TRUE(b.AddData(CMainHpIcon::kModelName, 0, IconLayout().Build()));
        }
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());

        const std::vector<uint8_t> white(4, 255);
        for (const char* name : CMainHeroGauge::kGradeTextures) {
            // Each grade gets a texture object of its own although the pixels are equal, so tests
            // can tell grades apart by pointer.
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }

        SetGameStateView(&view);
        game.emplace(&data);
        data.player.rucksack = FARMMAIN::Rucksack{};
        RecordingPlayer::data = &data;
        // Static members outlive a test, so the calls logged by the one before are dropped here.
        RecordingPlayer::spent.clear();
        charas = std::make_unique<CCharaMng>();
        player = charatest::SpawnPlayer<RecordingPlayer>(charas.get());

        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        tasks = std::make_unique<pel::CTaskMng>();
        // Gives the scene factory the means to create this scene by its id when the fade link
        // below asks for it.
        CAppearHpIcon::RegisterSceneTask();
        g_opened.clear();
        GetUiSceneLinks().openSceneWithFade = [](int task, int param, bool createNow) {
            g_opened.push_back({task, param, createNow});
            // Without createNow the call is only logged and reports success; with it, success
            // means that the task was really created.
            return !createNow || pel::CTaskMng::CreateTaskWithParam(task, param, 100) != nullptr;
        };
        hud.gauge = &gauge;
    }
    void TearDown() override
    {
        hud.gauge = nullptr;
        // The icon tasks are killed and swept while the manager, the gauge and the archive still
        // exist.
        pel::CTaskMng::KillTasksById(CAppearHpIcon::kTaskId);
        pel::CTaskMng::Sweep();
        tasks.reset();
        GetUiSceneLinks().openSceneWithFade = nullptr;
        pel::UnregisterSceneTask(CAppearHpIcon::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        // From here on the reference `gauge` is dangling, which is why the HUD's pointer was
        // cleared first.
        owned.reset();
        charas.reset();
        RecordingPlayer::data = nullptr;
        game.reset();
        SetGameStateView(nullptr);
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    // Stamina, maximum (a multiple of 15 from 150) and fatigue percent.
    void SetRecord(int32_t stamina, int32_t maximum, int32_t fatigue = 0)
    {
        // 150 gives 0 steps and 300 gives 10. A maximum below 150 would go negative and wrap in
        // the unsigned field.
        data.player.staminaSteps = static_cast<uint16_t>(maximum / 15 - 10);
        data.player.stamina = static_cast<int16_t>(stamina);
        // The record counts fatigue in half percents: 50 percent is stored as 100.
        data.player.fatigue = static_cast<int16_t>(fatigue * 2);
    }
    int32_t Stamina() const { return data.player.GetStamina(); }
    void Build() { gauge.Build(nullptr); }
    void Frames(int n)
    {
        // Only the gauge advances; scene tasks it has opened are not run by this loop.
        for (int i = 0; i < n; ++i) gauge.Step(1.0f / 60.0f);
    }
    std::string Text(int label) const
    {
        const std::u16string& t = gauge.GetLabel(label).m_text;
        // Cuts each UTF-16 unit down to a char, which keeps the text intact for plain ASCII labels
        // only.
        return std::string(t.begin(), t.end());
    }
    pel::CTexture* FatigueTexture() const
    {
        pel::CMaterial* m = gauge.GetFatigueMaterial();
        // Null stands for both a missing material and a material without textures.
        return m != nullptr && !m->m_textures.empty() ? m->m_textures[0].texture : nullptr;
    }
    pel::CTexture* GradeTexture(int grade) const { return pel::FindTexture(CMainHeroGauge::kGradeTextures[grade]); }

    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    std::unique_ptr<CCharaMng> charas;
    RecordingPlayer* player = nullptr;
    std::unique_ptr<pel::CTaskMng> tasks;
    GaugeHud hud;
    std::unique_ptr<CMainHeroGauge> owned = std::make_unique<CMainHeroGauge>();
    // Must stay below `owned`: members are initialised in declaration order, and this one
    // dereferences it.
    CMainHeroGauge& gauge = *owned;
};

} // namespace gaugetest
