#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/scenes/hud/cmentaliconsceneimpl.h"
#include "game/talk/localizedfile.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/fakesound.h"
#include "sys/sound/cxtkaudio.h"
#include "sys/sound/fakekit.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/uifixture.h"

namespace moodtest {

// "blooming.zem": the whole icon (node 0) with the balloon (material 0),
// the balloon's tail (node 1) and the picture sheet (material 1) with its
// UV shift.
inline pel::uilayout::Layout BloomingLayout()
{
    pel::uilayout::Layout l;
    const int all = l.AddNode("bloom_all");
    const int tail = l.AddNode("bloom_tail", all);
    const int sheet = l.AddNode("bloom_sheet", all);
    l.AddMesh(all, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}}, "emotion_effect_speech_balloon");
    l.AddMesh(sheet, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}, {"UTrans", {0.5f}}, {"VTrans", {0.5f}}},
              "emotion_effect_anger");
    l.AddMesh(tail, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    return l;
}

// The names the icons look up, each a texture of its own in the cache.
inline std::set<std::string> IconTextureNames()
{
    std::set<std::string> names = {"emotion_effect_speech_balloon", "emotion_effect_sb_01", "emotion_effect_sb_02",
                                      "emotion_effect_sb_03"};
    for (int type = 0; type < CMentalIconScene::kTypeCount; ++type) {
        for (int language : {0, 2}) names.insert(LocalizeTextureName(CMentalIconSceneImpl::GetTypeRow(type).sheet, language));
    }
    return names;
}

// The headless device with the layout program, an archive holding
// "blooming.zem", the icon textures, the sound system over the fake kit
// with the effect bank loaded, a character manager of plain characters and
// a known orthographic camera as the current one: one world unit is one
// pixel, the screen centre the origin.
class MoodIconTest : public uitest::UITest {
protected:
    static constexpr uint32_t kIconEntry = SE_MENTAL_ICON & 0x3FFFFu;

    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMentalIconSceneImpl::kModelName, 0, BloomingLayout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());

        const std::vector<uint8_t> white(4, 255);
        for (const std::string& name : IconTextureNames()) {
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
            pel::RegisterTextureName(textures.back().get(), name);
        }

        audio = fake::StartSoundWithEffects(kit, fake::Bank(kIconEntry + 1));
        ASSERT_NE(audio, nullptr);

        field.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
        field.m_zoom = 1.0f;
        field.UpdateAll();
        pel::currentUICamera = &field;

        charas = std::make_unique<CCharaMng>();
        charas->SetFactory([](int32_t, int32_t) { return std::make_unique<CCharaBase>(); });
        scene = std::make_unique<CMentalIconSceneImpl>();
    }
    void TearDown() override
    {
        scene.reset();
        charas.reset();
        fake::StopSoundSystem();
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    // Shown, as a display binding leaves its twin.
    CCharaBase* Spawn(int32_t code, float x, float y, float z = 0.0f)
    {
        CCharaBase* chara = charas->SpawnChara(code, 0, 6, {x, y, z, 1.0f}, 0.0f);
        if (chara != nullptr) chara->SetShown(true);
        return chara;
    }
    // Icon sounds started since the last call; the interface sound's hold
    // runs out after.
    int Sounds()
    {
        audio->RunCycle();
        int n = 0;
        for (const auto& i : kit.instances) {
            if (i->index == kIconEntry) ++n;
        }
        const int fresh = n - m_soundsSeen;
        m_soundsSeen = n;
        for (int f = 0; f < 20; ++f) UpdateUiSeHistory();
        return fresh;
    }
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i) scene->Update(1.0f / 60.0f);
    }
    static float Shift(const MoodIcon& icon, const char* name)
    {
        const float* v = pel::FindNamedParameter(icon.sheet, name, -1);
        return v != nullptr ? *v : -99.0f;
    }
    static bool Shown(const MoodIcon& icon) { return icon.node0 != nullptr && pel::IsNodeVisible(icon.node0, false); }

    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    pel::CUICamera field;
    std::unique_ptr<CCharaMng> charas;
    std::unique_ptr<CMentalIconSceneImpl> scene;

private:
    int m_soundsSeen = 0;
};

} // namespace moodtest
