#pragma once

// The bed, event eating and travel harness: a player whose body has the
// item and head nodes, motions of chosen lengths, item and tool models in
// an archive, the services the sequences ask, the fade and the task list,
// and a frame run the way the manager runs the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "game/chara/cplayer.h"
#include "npcfixture.h"
#include "render/fade/ctaskfade.h"
#include "spawnplayer.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/capptask.h"
#include "support/memoryarc.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"
#include "zem/zemwriter.h"

namespace bedtest {

namespace bzw = pel::zemw;

// What the sequences ask of the rules, the HUD, the background and the
// town map, as a test sets it, and what they did, by frame.
class BedServices : public charatest::FakeCharaServices {
public:
    struct Anim {
        int frame;
        std::string what;
        bool operator==(const Anim&) const = default;
    };
    int32_t RuntimeRand() override { return draw; }
    void SetBgAnimPlaying(int32_t index, bool on) override { Note(index, on ? "play" : "stop"); }
    void SetBgAnimFrame(int32_t index, float f) override { Note(index, "frame " + std::to_string(int(f))); }
    void SetBgAnimSpeed(int32_t index, float s) override { Note(index, "speed " + std::to_string(s)); }
    bool BgAnimReachesEnd(int32_t index, float seconds) override
    {
        if (index == 0 && seconds == 1.0f / 60.0f) ++animSteps;
        return animSteps >= stepsToEnd;
    }
    bool FindBgNode(const char* name, Point3& out) const override
    {
        if (!bedNode || std::string(name) != "joint_tool_bed_1") return false;
        out = {0.0f, bedHeight, 0.0f};
        return true;
    }
    int32_t GetSelectedToolId() const override { return tool; }
    void StartMapScript(int32_t script, int32_t param) override { started.push_back({script, param, frame}); }
    void ShowHudNow() override { ++hudShows; }
    bool IsTravelChosen() const override { return travelChosen; }
    void ClearRuckCellSelection() override { ++ruckCellClears; }
    void SetScriptVar(uint32_t id, int32_t value) override { vars.push_back({int32_t(id), value, frame}); }

    void Note(int32_t index, const std::string& what) { anims.push_back({frame, std::to_string(index) + " " + what}); }

    int32_t draw = 0;
    std::vector<Anim> anims;
    int animSteps = 0;
    int stepsToEnd = 3;
    bool bedNode = false;
    float bedHeight = 13.0f;
    int32_t tool = 103;
    struct Triple {
        int32_t a, b, frame;
        bool operator==(const Triple&) const = default;
    };
    std::vector<Triple> started;
    int hudShows = 0;
    bool travelChosen = false;
    int ruckCellClears = 0;
    std::vector<Triple> vars;
    int frame = 0;
};

class BedPlayer : public CPlayer {
public:
    // A body of the image with the motions on it and on the player.
    void Dress(bzw::Bytes& body, bzw::Bytes& motions)
    {
        m_bodyModel = std::make_unique<CCharaBase>();
        m_bodyModel->LoadZem(body);
        m_bodyModel->LoadZemAnimations(motions);
        LoadZemAnimations(motions);
        LinkBodyBones();
    }
    // What hangs on the body goes before the body does.
    void Undress()
    {
        ClearHeldItemModels();
        DetachToolModels();
        m_itemNode = nullptr;
        m_headBone = nullptr;
        m_bodyModel.reset();
        motionTracks.clear();
        m_animations.clear();
    }
    void Carry(int32_t item)
    {
        m_heldItemId = item;
        m_heldItemFlag = 0;
        SetStateBit(kBitCarrying);
        ShowHeldItemModel(item, 0, false);
    }
    void SetCondition(int32_t c) { m_condition = c; }
    int32_t GetCondition() const { return m_condition; }
};

// A model whose first node under "root" names the file, with more nodes.
inline bzw::Bytes TaggedModel(const std::string& file, const std::vector<std::string>& nodes = {})
{
    bzw::NodeDesc root;
    root.name = "root";
    bzw::NodeDesc tag;
    tag.name = "file:" + file;
    root.children.push_back(tag);
    for (const std::string& n : nodes) {
        bzw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    bzw::Chunk modl("MODL");
    modl.Add(bzw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (bzw::Chunk& c : bzw::Nodes({root})) modl.Add(std::move(c));
    return bzw::Image({bzw::Version(3, 1.0f), modl});
}

inline std::string ModelFile(const pel::CModel& model)
{
    for (const auto& node : model.m_nodes) {
        if (node->GetName().rfind("file:", 0) == 0) return node->GetName().substr(5);
    }
    return {};
}

// The last frame of each player motion here.
inline int32_t MotionLength(int32_t motion)
{
    switch (motion) {
    case 5: case 8: case 21: case 7: case 10: case 23: return 10;
    case 15: case 131: return 20;
    case 12: return 50;
    case 27: return 60;
    default: return 30;
    }
}

struct FadeStart {
    int frame;
    int32_t type, frames, codeA, codeB, delay;
    bool reverseToClear;
    bool operator==(const FadeStart&) const = default;
};

class BedRoad : public ::testing::Test {
protected:
    BedRoad()
    {
        std::vector<bzw::Chunk> anims;
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            const int32_t last = MotionLength(i);
            const bzw::Chunk channel =
                bzw::Channel(0, true, 0, 0, {bzw::Key{0, 1, {0, 0, 0}}, bzw::Key{last, 1, {0, 0, 0}}});
            anims.push_back(bzw::Animation("m" + std::to_string(i), 0, last, 0, {"root"}, {channel}));
        }
        motions = bzw::Image(anims);
        body = TaggedModel("body", {"Item", "head"});
        pel::tools::ArcBuilder b;
        for (const char* name : {"it_turnip", "it_tea", "tl_travel"}) {
            EXPECT_TRUE(b.AddData(std::string(name) + ".zem", 0, TaggedModel(name)));
        }
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        services.itemModels = {{7, "it_turnip"}, {92, "it_tea"}};
        services.toolModels = {{88, "tl_travel"}};
        services.mainGame = true;
        player->Dress(body, motions);
        player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
        player->SetYaw(0.0f);
        player->BackToIdle();
        peripheral.GetPadState(0)->SetConnected(true);
        pel::CTaskMng::SetTaskFactory(&MakeTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&MakeTaskWithParam);
        tasks = std::make_unique<pel::CTaskMng>();
    }
    ~BedRoad() override
    {
        player->Undress();
        tasks.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }
    // The message task is the real value holder; the town map a bare task.
    static pel::CTask* MakeTask(int id) { return id == 10001 ? new pel::CAppTask : nullptr; }
    static pel::CTask* MakeTaskWithParam(int id, int) { return id == 2600 ? new pel::CTask : nullptr; }

    // One frame: the state or the event action (the manager's order), the
    // update, the fade.
    void Frame()
    {
        player->ExecState();
        player->Update(1.0f / 60.0f);
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) {
            if (fade->GetStep() == 0 && !fade->IsDone() && (fades.empty() || fades.back().frame != services.frame)) {
                fades.push_back({services.frame, fade->GetType(), fade->GetFrames(), fade->GetCodeA(),
                                 fade->GetCodeB(), fade->GetDelay(), fade->GetReverseToClear()});
            }
            fade->Update(1.0f / 60.0f);
        }
        UpdateUiSeHistory();
        ++services.frame;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames while the event action is `action` (at most `limit`).
    int RunWhile(CPlayer::StateFunction action, int limit = 600)
    {
        int n = 0;
        for (; n < limit && player->GetEventAction() == action; ++n) Frame();
        return n;
    }
    size_t Played(uint32_t id) const { return size_t(std::count(sound.played.begin(), sound.played.end(), id)); }
    std::string HeldFile() const
    {
        const auto& held = player->GetHeldItemModels();
        return held.size() == 1 ? ModelFile(*held[0]->model) : std::to_string(held.size()) + " models";
    }

    struct ArcScope {
        ArcScope() { pel::CreateArcMng(); }
        ~ArcScope() { pel::DestroyArcMng(); }
    } arcs;
    std::unique_ptr<pel_test::MemoryArc> arc;
    // The manager's resident archives are not in the tests' content.
    charatest::LogLines log;
    charatest::FakeStateView state;
    BedServices services;
    npctest::NpcSound sound;
    pel::CPeripheral peripheral;
    std::unique_ptr<pel::CTaskMng> tasks;
    std::vector<FadeStart> fades;
    bzw::Bytes motions;
    bzw::Bytes body;
    charatest::ActivePlayer<BedPlayer> player;
};

} // namespace bedtest
