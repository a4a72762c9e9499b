/*
 * Sets up what a townsperson needs to be loaded and stepped in a test: scripted services, a sound
 * system that keeps a log, and model and motion files built in memory. SetUp creates the archive
 * and character managers and swaps the motion-file table for generated names; WriteNpc packs an
 * archive whose entries carry those same names; Frame then runs a character one step. An archive
 * has to be written before the character that reads it is loaded. Results are read back from the
 * public fields of the services and the sound, and from the model's tracks.
 */
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/npcmotiontable.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"
#include "sys/sound/ccrosssound.h"
#include "zem/zemwriter.h"

namespace npctest {

namespace zw = pel::zemw;

// The townspeople's services: the spouse, the villagers' maps, the child,
// the clock, the day plan and the item models, as a test sets them.
class NpcServices : public charatest::FakeCharaServices {
public:
    bool HasMapManager() const override { return mapManager; }
    bool IsMapObjectPresent(int32_t index) const override { return presentObjects.count(index) != 0; }
    int32_t FindSpouse() const override { return spouse; }
    int32_t GetVillagerMapId(int32_t villager) const override
    {
        const auto it = villagerMaps.find(villager);
        // A villager that the test did not list is on map -1.
        return it != villagerMaps.end() ? it->second : -1;
    }
    bool GetChildRecord(uint32_t& ageDays, int32_t& kind) const override
    {
        // Without a child the outputs are left as the caller had them, so the return value has to
        // be checked first.
        if (!hasChild) return false;
        ageDays = childDays;
        kind = childKind;
        return true;
    }
    bool GetChildGrownForm(int32_t& form) const override
    {
        if (!hasChild) return false;
        form = childForm;
        return true;
    }
    bool GetGameClock(int32_t& h, int32_t& m) const override
    {
        h = hour;
        m = minute;
        return true;
    }
    bool GetScheduleMapAt(int32_t villager, int32_t timeKey, int32_t& mapId) const override
    {
        // The question is logged before the answer is chosen, so refused ones are counted too. One
        // scheduleMap serves every villager and time; the log is what tells which were asked for.
        askedKeys.push_back({villager, timeKey});
        if (scheduleMap < 0) return false;
        mapId = scheduleMap;
        return true;
    }
    std::string GetItemModelName(int32_t item) const override
    {
        const auto it = itemModels.find(item);
        return it != itemModels.end() ? it->second : std::string();
    }

    bool mapManager = true;
    std::set<int32_t> presentObjects;
    int32_t spouse = 0;
    std::map<int32_t, int32_t> villagerMaps;
    bool hasChild = false;
    uint32_t childDays = 0;
    int32_t childKind = 1;
    int32_t childForm = 0;
    int32_t hour = 10;
    int32_t minute = 0;
    int32_t scheduleMap = -1;
    // Mutable because the const GetScheduleMapAt fills it; the pairs are (villager, time key) in
    // the order asked.
    mutable std::vector<std::pair<int32_t, int32_t>> askedKeys;
    std::map<int32_t, std::string> itemModels{{408, "it_flute_00"}, {410, "it_hammer_00"}};
};

// A sound system that keeps what was played, stopped and turned down.
class NpcSound : public pel::CCrossSound {
public:
    // The object registers itself as the global sound system for its lifetime. The destructor sets
    // null rather than an earlier system, so two of these should not overlap.
    NpcSound() { pel::SetSoundSystem(this); }
    ~NpcSound() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        // Handles count up and are not reused, so two plays of the same sound id can still be told
        // apart. A sound stays in `playing` until StopByHandle is called, as no time passes here.
        const uint32_t handle = nextHandle++;
        playing.insert(handle);
        return handle;
    }
    bool StopByHandle(uint32_t handle, float) override
    {
        // Logged even for a handle that is not playing, so a repeated stop shows up as a second
        // entry.
        stopped.push_back(handle);
        playing.erase(handle);
        return true;
    }
    bool IsPlayingHandle(uint32_t handle) override { return playing.count(handle) != 0; }
    bool SetVolume(uint32_t handle, float volume) override
    {
        volumes[handle] = volume;
        return true;
    }
    std::vector<uint32_t> played;
    std::vector<uint32_t> stopped;
    std::set<uint32_t> playing;
    std::map<uint32_t, float> volumes;
    uint32_t nextHandle = 0x10000001;
};

// A motion file: one animation named after the file, `last` frames at 60
// frames a second.
inline zw::Bytes MotionFile(const std::string& name, int32_t last)
{
    // The head stays where it is: only the timing matters here.
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 16, 0}}, zw::Key{last, 1, {0, 16, 0}}});
    // Both keys hold the same value, which is also the head's offset in HumanBones, so playing the
    // motion does not move the bone.
    return zw::Image({zw::Animation(name, 0, last, 0, {"head"}, {channel})});
}

struct BoneAt {
    std::string name;
    std::array<float, 3> at{0.0f, 0.0f, 0.0f};
};

// A model whose "root" holds the bones at their offsets.
inline zw::Bytes NpcModel(const std::vector<BoneAt>& bones)
{
    // The bones become direct children of one root without rotation or nesting, so with the root
    // at its default place a bone's offset is also its position in the model.
    zw::NodeDesc root;
    root.name = "root";
    for (const BoneAt& b : bones) {
        zw::NodeDesc bone;
        bone.name = b.name;
        bone.translation = b.at;
        root.children.push_back(bone);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

inline const std::vector<BoneAt>& HumanBones()
{
    static const std::vector<BoneAt> bones = {
        {"L_weapon", {-3.0f, 10.0f, 1.0f}}, {"R_weapon", {3.0f, 12.0f, 1.0f}}, {"L_hand", {-3.0f, 10.0f, 0.0f}},
        {"R_hand", {3.0f, 10.0f, 0.0f}},    {"head", {0.0f, 16.0f, 0.0f}},     {"R_toe", {1.0f, 0.0f, 0.0f}},
        {"L_toe", {-1.0f, 0.0f, 0.0f}},
    };
    return bones;
}

// Loose character archives, a manager, and the motion-file table read as
// "mf_<index>"; motion files are 30 frames unless a test says otherwise.
class NpcTest : public content_test::ContentTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it prepares the content folder that WriteNpc later
        // writes into through m_loose.
        ContentTest::SetUp();
        pel::CreateArcMng();
        CCharaMng::Create();
        // Slot 0 keeps an empty name; WriteNpc treats index 0 as no file and skips it.
        std::vector<std::string> names(MotionFileTable::kSize);
        for (int32_t i = 1; i < MotionFileTable::kSize; ++i) names[static_cast<size_t>(i)] = FileName(i);
        MotionFileTable::Replace(std::move(names));
    }
    void TearDown() override
    {
        // The table is shared by the whole process, so later tests need it restored. The manager
        // is deleted here, while state and services still live, as gtest destroys the fixture's
        // members after TearDown.
        MotionFileTable::Restore();
        delete CCharaMng::GetInstance();
        ContentTest::TearDown();
    }

    static std::string FileName(int32_t index) { return "mf_" + std::to_string(index); }
    static std::string ModelName(int32_t code)
    {
        std::string name;
        CCharaBase::GetCharaModelName(code, 0, name);
        return name;
    }

    // The character archive of `code`: its model, the motion files of its
    // row (minus `missing`), and the extra entries.
    void WriteNpc(int32_t code, const std::vector<BoneAt>& bones = HumanBones(), std::set<int32_t> missing = {},
                  std::vector<std::pair<std::string, zw::Bytes>> extra = {})
    {
        pel::tools::ArcBuilder b;
        const std::string name = ModelName(code);
        ASSERT_TRUE(b.AddData(name + ".zem", 0, NpcModel(bones)));
        // A set, because a row may list one file in several slots while the archive needs it once.
        // A code without a row gets just its model and the extras.
        std::set<int32_t> files;
        if (const CharaMotionRow* row = CharaMotionTable::Find(code)) files.insert(row->files, row->files + row->count);
        for (int32_t f : files) {
            if (f == 0 || missing.count(f) != 0) continue;
            // The length is fixed when the file is built, so lastFrames must be filled before
            // WriteNpc. A failed ASSERT leaves this function only; the calling test goes on.
            ASSERT_TRUE(b.AddData(FileName(f) + ".zem", 0, MotionFile(FileName(f), LastFrame(f))));
        }
        for (const auto& [entry, bytes] : extra) ASSERT_TRUE(b.AddData(entry, 0, bytes));
        content_test::WriteBytes(m_loose / "resource" / "chara" / (name + ".lzs"), b.BuildLzs());
    }
    virtual int32_t LastFrame(int32_t file) const
    {
        const auto it = lastFrames.find(file);
        return it != lastFrames.end() ? it->second : 30;
    }

    // The name of a model's animation, "" for an empty slot or none.
    static std::string MotionName(const CAppModel& model, int32_t index)
    {
        const pel::CAnimation* anim = model.GetAnimation(static_cast<size_t>(index));
        // An animation without a header counts as an empty slot, so its name is not read.
        return anim != nullptr && anim->GetHeader() ? anim->GetName() : std::string();
    }
    // The name of the motion the newest track plays.
    static std::string Playing(const CAppModel& model) { return MotionName(model, model.GetMotionIndex()); }
    static float Speed(const CAppModel& model)
    {
        // Takes the first active track in list order; 0 means that no track is active.
        for (const MotionTrack& t : model.motionTracks) {
            if (t.active) return t.speed;
        }
        return 0.0f;
    }

    // A frame as the manager runs it.
    static void Frame(CCharaBase& chara, float dt = 1.0f / 60.0f)
    {
        // The state runs before the update, so a motion it starts is already advanced by dt in the
        // same frame.
        chara.ExecState();
        chara.Update(dt);
    }

    // Last frame by motion-file index; files not listed get 30, which is half a second at 60
    // frames a second.
    std::map<int32_t, int32_t> lastFrames;
    charatest::FakeStateView state;
    NpcServices services;
};

inline float Distance(const Eigen::Vector3f& a, const Eigen::Vector3f& b) { return (a - b).norm(); }

} // namespace npctest
