#pragma once

// The minigame models over a rule-layer record with the live views
// installed, archives built with the ZEM2 writer and the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/canimation.h"
#include "render/model/modelfixture.h"
#include "render/post/cshadowmap.h"
#include "render/texture/ctexture.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "sys/base/log.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace minigametest {

namespace zw = pel::zemw;
using Files = std::vector<std::pair<std::string, zw::Bytes>>;

// "root" with a node named after the file (so a test can tell which file
// a model came from), the given nodes under it and one mesh per material;
// a mesh on a node whose name holds "__NSC" casts no shadow unless forced.
inline zw::Bytes TaggedModel(const std::string& file, const std::vector<std::string>& nodes,
                             std::vector<zw::Chunk> materials = {}, const std::vector<uint32_t>& meshNodes = {})
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc tag;
    tag.name = "file:" + file;
    root.children.push_back(tag);
    for (const std::string& n : nodes) {
        zw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    const size_t count = materials.size();
    for (zw::Chunk& m : materials) modl.Add(std::move(m));
    for (size_t i = 0; i < count; ++i) {
        modl.Add(modeltest::Mesh(i < meshNodes.size() ? meshNodes[i] : 0, static_cast<uint32_t>(i)));
    }
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// "root" with one child node `node` standing at `at` from it.
inline zw::Bytes OffsetNodeModel(const std::string& node, const std::array<float, 3>& at)
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc child;
    child.name = node;
    child.translation = at;
    root.children.push_back(child);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// A part material of the player's dress, drawn by "prog", with texture "own".
inline zw::Chunk Part(const std::string& name)
{
    return modeltest::Material(name, "prog", {modeltest::SamplerChunk("g_tex", "own", 0, 0)});
}

// One animation named after its file.
inline zw::Bytes Motion(const std::string& name)
{
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{40, 1, {1, 0, 0}}});
    return zw::Image({zw::Animation(name, 0, 40, 0, {"root"}, {channel})});
}

inline std::string FileOf(const pel::CModel& model)
{
    for (const auto& node : model.m_nodes) {
        if (node->GetName().rfind("file:", 0) == 0) return node->GetName().substr(5);
    }
    return {};
}

inline std::string MotionName(const pel::CModel& model, size_t index)
{
    const pel::CAnimation* anim = model.GetAnimation(index);
    return anim != nullptr && anim->GetHeader() ? anim->GetName() : std::string();
}

inline std::string FirstTexture(const pel::CMaterial* material)
{
    if (material == nullptr || material->m_textures.empty()) return "(none)";
    return std::string(material->m_textures[0].textureName);
}

// Keeps the log lines written while it lives.
class Lines {
public:
    Lines() { m_previous = pel::log::SetCapture(&Capture); Kept().clear(); }
    ~Lines() { pel::log::SetCapture(m_previous); }
    static std::vector<std::string>& Kept()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static size_t Count(const std::string& part)
    {
        size_t n = 0;
        for (const std::string& l : Kept()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static void Capture(const char* tag, const char* text) { Kept().push_back(std::string(tag) + ": " + text); }
    pel::log::Capture m_previous = nullptr;
};

// Items: 5 has a model, 6 none.
inline FARMMAIN::ItemTable MakeItems()
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[5].modelName = "it_turnip";
    return FARMMAIN::ItemTable(std::move(rows));
}

class MinigameTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* n : {"prog", "VESSIK_shadowmap", "VESSIK_shadowmap_skinning"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        for (const char* name : {"own", "tex_ch_000_01_head_B", "tex_ch_000_01_body_B", "tex_ch_000_01_eye_B",
                                 "tex_ch_000_00_head_C3", "tex_ch_000_00_body_C3", "tex_ch_000_00_eye_C"}) {
            pel::RegisterTextureName(Texture(name), name);
        }
        shadowMap = std::make_unique<CShadowMap>();
        pel::CreateArcMng();
        CCharaMng::Create();
        FARMMAIN::ItemTable::Use(&items);
        live = std::make_unique<FARMMAIN::ScopedLiveGame>(data.get());
        SetGameStateView(&stateView);
        SetCharaServices(&charaServices);
        pel::currentUICamera = &pel::defaultUICamera;
    }
    void TearDown() override
    {
        pel::currentUICamera = &pel::defaultUICamera;
        SetCharaServices(nullptr);
        SetGameStateView(nullptr);
        live.reset();
        FARMMAIN::ItemTable::Use(nullptr);
        delete CCharaMng::GetInstance();
        arc.reset();
        pel::DestroyArcMng();
        shadowMap.reset();
        ModelTest::TearDown();
    }

    // The UI layouts' program.
    void AddUiLayoutProgram()
    {
        modeltest::ProgramDesc ui{"ui_layout"};
        ui.uniformSize = 64;
        Program(ui);
    }

    void Archive(const Files& files)
    {
        pel::tools::ArcBuilder b;
        for (const auto& [name, bytes] : files) ASSERT_TRUE(b.AddData(name, 0, bytes));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
    }

    // The draws `draw` makes, from a cleared log.
    template <class Draw>
    size_t Drawn(Draw draw)
    {
        Log().Clear();
        draw(*ctx);
        return DrawCount();
    }

    Lines lines;
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    std::unique_ptr<FARMMAIN::ScopedLiveGame> live;
    FARMMAIN::LiveGameStateView stateView;
    FARMMAIN::MAP::LiveCharaServices charaServices;
    FARMMAIN::ItemTable items = MakeItems();
    std::unique_ptr<CShadowMap> shadowMap;
    std::unique_ptr<pel_test::MemoryArc> arc;
};

// Texts are their ids ("m" and the number), so a test reads which text a
// label was given.
class IdTexts : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const std::string s = "m" + std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }
};

// Message language without a message archive.
class LanguageTexts : public CMessage {
public:
    void SetLanguage(int language) override { m_language = language; }
};

// The sounds started, in order.
class SoundLog : public pel::CCrossSound {
public:
    uint32_t Play(uint32_t soundId, int /*category*/, uint8_t /*flags*/) override
    {
        ids.push_back(soundId);
        return uint32_t(ids.size());
    }
    size_t Count(uint32_t id) const { return size_t(std::count(ids.begin(), ids.end(), id)); }
    std::vector<uint32_t> ids;
};

// The main game as a 3-D minigame sees it: the render passes it switches,
// the music it asks for, the field's environment switched back.
class PassesMainGame : public CTaskMainGame {
public:
    void EnableMinigamePasses() override { ++minigamePasses; }
    void EnableFieldPasses() override { ++fieldPasses; }
    void SetBgm(int32_t id) override { music.push_back(id); }
    int32_t SelectAreaBgm() const override { return kAreaMusic; }
    void SwitchEnvironment() override { ++environments; }
    static constexpr int32_t kAreaMusic = 17;
    int minigamePasses = 0;
    int fieldPasses = 0;
    int environments = 0;
    std::vector<int32_t> music;
};

// The conversation: opens at once and is idle; each question takes the
// next scripted answer (`defaultAnswer` once they run out) and a plain
// message closes the choice window. Each game's test keeps the name plates
// and mood icons in the form it reads them.
class ScriptedTalk : public CAdvScene {
public:
    void Open() override { open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool IsBusy() const override { return false; }
    void ShowMessageScaled(int32_t id, float /*speed*/, bool /*locked*/) override
    {
        shown.push_back(id);
        SetChoiceWindow(0, 0);
    }
    void ShowMessageWithChoices(int32_t id, const std::array<int32_t, kMaxChoices>& choices) override
    {
        shown.push_back(id);
        choiceSets.push_back({choices[0], choices[1], choices[2]});
        int32_t answer = defaultAnswer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        SetChoiceWindow(answer + 1, 2);
    }
    int32_t defaultAnswer = 0;
    bool open = false;
    std::vector<int32_t> shown;
    std::vector<std::array<int32_t, 3>> choiceSets;
    std::deque<int32_t> answers;
};

// A minigame's sounds and pad: InstallPad where the set-up wants them
// (`padMask` binds the game's buttons), RemovePad last in the tear-down.
class PadTest : public MinigameTest {
protected:
    void InstallPad(uint32_t (*padMask)(int button) = nullptr)
    {
        ResetGameSoundState();
        pel::SetSoundSystem(&sound);
        peripheral = std::make_unique<pel::CPeripheral>();
        m_bound = padMask != nullptr;
        if (m_bound) pel::SetButtonBindingSource({padMask, nullptr});
    }
    void RemovePad()
    {
        if (m_bound) pel::SetButtonBindingSource({});
        peripheral.reset();
        pel::SetSoundSystem(nullptr);
        ResetGameSoundState();
    }

    SoundLog sound;
    std::unique_ptr<pel::CPeripheral> peripheral;

private:
    bool m_bound = false;
};

// A 3-D minigame on the field: the pad, the main game, the field's
// environment and the fade; InstallField and RemoveField as the pad's.
class FieldTest : public PadTest {
protected:
    void InstallField(uint32_t (*padMask)(int button))
    {
        InstallPad(padMask);
        CTaskMainGame::SetInstance(&mainGame);
        environment = std::make_unique<CEnvironmentMng>();
        CEnvironmentMng::SetInstance(environment.get());
        fade = std::make_unique<pel::CTaskFade>();
    }
    void RemoveField()
    {
        fade.reset();
        delete pel::CRFadeCircle::GetInstance();
        CEnvironmentMng::SetInstance(nullptr);
        environment.reset();
        CTaskMainGame::SetInstance(nullptr);
        RemovePad();
    }

    PassesMainGame mainGame;
    std::unique_ptr<CEnvironmentMng> environment;
    std::unique_ptr<pel::CTaskFade> fade;
};

} // namespace minigametest
