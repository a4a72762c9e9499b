/*
 * Turns a stage's scene data into lists of points, triggers, action areas, sound areas and camera
 * areas, and answers position and name queries from them. ParseSceneData appends to the lists,
 * apart from the camera areas it resets, so ClearAreaLists has to run before another stage is
 * read. Decoration records are not stored; they act at once on the game state and the object
 * manager. The entry point search is separate: it reads scene files straight from the archives, so
 * it can look into stages that are not loaded and leaves the lists alone.
 */
#include "game/field/ctaskbg.h"

#include <cmath>
#include <limits>

#include "game/field/cenvsoundmng.h"
#include "game/field/cobjmng.h"
#include "game/field/scenegamestate.h"
#include "game/field/scenetable.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

CTaskBG* g_taskBg = nullptr;

// Applied to triggers and sound areas; action areas are tested without it.
constexpr float kHeightTolerance = 20.0f;
constexpr int32_t kMaxEntryRows = 100;
constexpr const char* kHoneyTreeCollision = "col_honeytree.ctc";
constexpr int kHoneyTreeHitGroup = 11;

const ScenePoint* FindByPrefix(const std::vector<ScenePoint>& points, std::string_view name)
{
    for (const ScenePoint& p : points) {
        // The stored name must be a prefix of the requested one: a point "door" answers to
        // "door_2", but "door_2" does not answer to "door". The first match wins, so a short name
        // early in the file hides a longer one after it.
        if (p.name.named && name.substr(0, p.name.text.size()) == p.name.text) return &p;
    }
    return nullptr;
}

// World to map pixels from the stage's origin, truncated and held to int16.
int16_t MapPixel(float world, float origin)
{
    // Ten world units make 16 pixels: 25 units from the origin give 40.
    const float px = std::trunc((world - origin) / 10.0f * 16.0f);
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(px >= float(std::numeric_limits<int16_t>::min()))) return std::numeric_limits<int16_t>::min();
    if (px > float(std::numeric_limits<int16_t>::max())) return std::numeric_limits<int16_t>::max();
    return int16_t(px);
}

// Sizes 0 to 3 give 0, 4 to 7 give 1, 8 to 11 give 2, and 12 or more give 3; negative sizes give
// 0.
int32_t SizeClass(int16_t size) { return size >= 12 ? 3 : size >= 8 ? 2 : size >= 4 ? 1 : 0; }

} // namespace

CTaskBG* CTaskBG::GetInstance() { return g_taskBg; }
void CTaskBG::SetInstance(CTaskBG* task) { g_taskBg = task; }

bool CTaskBG::ParseSceneData(std::span<const uint8_t> data)
{
    m_cameraAreas.fill(CameraArea{});
    scenedata::Walk(data, "stage", [this](uint32_t chunk, const scenedata::RecordName& name,
                                          scenedata::Bytes payload) {
        // A record taken here goes into one of the four lists passed and needs no further
        // handling.
        if (ReadStageRecord(chunk, name, payload, {m_points, m_namedPoints, m_triggers, m_actionAreas})) return;
        switch (chunk) {
        case scenedata::kSound:
            if (auto s = CreateSoundArea(payload, name)) m_soundAreas.push_back(std::move(s));
            else SkippedSceneRecord("sound area", payload.size());
            break;
        case scenedata::kDecoration:
            ReadDecoration(payload);
            break;
        case scenedata::kCamera: {
            // The length is checked before the index at offset 24 and the floats before it are
            // read.
            if (payload.size() < scenedata::kCameraRead) return SkippedSceneRecord("camera area", payload.size());
            const int32_t index = scenedata::I32At(payload, 24);
            if (index < 0 || index >= CameraArea::kCount) {
                pel::log::Line("scene data", "camera area index %d is outside 0..3; skipped", index);
                return;
            }
            // The index picks the slot, so a later record with the same index replaces the earlier
            // one.
            CameraArea& area = m_cameraAreas[size_t(index)];
            for (size_t i = 0; i < 4; ++i) area.position[i] = scenedata::F32At(payload, 4 * i);
            area.extents = {scenedata::F32At(payload, 16), scenedata::F32At(payload, 20)};
            area.index = index;
            break;
        }
        default:
            break;
        }
    });
    return true;
}

void CTaskBG::ReadDecoration(std::span<const uint8_t> payload)
{
    if (payload.size() < scenedata::kDecorationRead) return SkippedSceneRecord("decoration", payload.size());
    SceneGameState* state = GetSceneGameState();
    const int16_t season = scenedata::I16At(payload, 18);
    // The record stores the season plus one: a state value of 2 matches 3, and 0 matches no
    // season. Widening to 64 bits keeps the addition from overflowing.
    if (state == nullptr || season == 0 || season != int64_t{state->GetLateNightSeason()} + 1) return;
    CObjMng* objects = CObjMng::GetInstance();
    // Bits 4 to 7 hold the honey slot, so 0x0035 gives slot 3. Slot 0 marks an ordinary
    // decoration.
    const int32_t honeyTree = (uint16_t(scenedata::I16At(payload, 20)) >> 4) & 0xF;
    if (honeyTree == 0) {
        if (objects) objects->SpawnMapMob(payload);
        return;
    }
    // Only the record whose size class equals the slot's state is built. With state 2, a record of
    // size 9 passes and one of size 12 is passed over.
    if (SizeClass(scenedata::I16At(payload, 16)) != state->GetHoneySlotState(honeyTree)) return;
    const WorldPos* origin = GetCurrentMapOrigin();
    state->SetHoneySlotPosition(honeyTree, MapPixel(scenedata::F32At(payload, 0), origin->x),
                                MapPixel(scenedata::F32At(payload, 8), origin->z));
    CHit* hit = LoadCollisionMesh(kHoneyTreeCollision, kHoneyTreeHitGroup);
    if (objects) objects->BuildTrees(payload, hit);
}

void CTaskBG::ClearAreaLists()
{
    // Pointers handed out by the Find methods point into these lists and become invalid here.
    // Sound areas are shared, so one still held elsewhere survives.
    m_triggers.clear();
    m_actionAreas.clear();
    m_points.clear();
    m_namedPoints.clear();
    m_activeSounds.clear();
    m_soundAreas.clear();
    if (SceneGameState* state = GetSceneGameState()) state->ClearSpawnPoints();
}

const AreaTrigger* CTaskBG::FindAreaTrigger(const WorldPos& p, float yaw) const
{
    for (const auto& t : m_triggers) {
        if (t->Contains(p, yaw, kHeightTolerance)) return t.get();
    }
    return nullptr;
}

const CAreaFlag* CTaskBG::FindActionArea(const WorldPos& p, float yaw) const
{
    for (const auto& a : m_actionAreas) {
        if (a->Contains(p, yaw)) return a.get();
    }
    return nullptr;
}

const std::vector<std::shared_ptr<const SoundArea>>& CTaskBG::CollectSoundAreas(const WorldPos& p, float yaw)
{
    // The same member list is refilled on each call, so a caller must use or copy the result
    // before asking again.
    m_activeSounds.clear();
    for (const auto& s : m_soundAreas) {
        if (s->Contains(p, yaw, kHeightTolerance)) m_activeSounds.push_back(s);
    }
    return m_activeSounds;
}

const ScenePoint* CTaskBG::FindNamedPoint(std::string_view name) const { return FindByPrefix(m_namedPoints, name); }
const ScenePoint* CTaskBG::FindPoint(std::string_view name) const { return FindByPrefix(m_points, name); }

namespace {

// Carries the match count and the latest matching record through the search.
struct EntrySearch {
    int32_t eventId;
    int32_t occurrence;
    int32_t matches = 0;
    bool found = false;
    std::array<uint8_t, scenedata::kTriggerRead> record{};

    // True when the search ends with this file.
    bool SearchFile(scenedata::Bytes file)
    {
        bool inFile = false;
        scenedata::Walk(file, "entry search", [&](uint32_t chunk, const scenedata::RecordName&,
                                                  scenedata::Bytes payload) {
            // The walk goes on after a hit, so this test keeps later records from overwriting the
            // one chosen.
            if (found || chunk != scenedata::kArea || payload.size() < scenedata::kTriggerRead) return;
            if (scenedata::I16At(payload, 28) != eventId) return;
            std::copy_n(payload.begin(), scenedata::kTriggerRead, record.begin());
            inFile = true;
            // With occurrence 1, the first match compares 0 and the second compares 1 and is
            // taken.
            found = matches++ == occurrence;
        });
        // Any match ends the search with this file. If occurrence is 5 and the file has two
        // matches, the record left is the second.
        found = found || inFile;
        return found;
    }
};

bool SearchRows(int32_t eventId, scenedata::Pose* pose, int32_t* kind, int32_t occurrence, int32_t first, int32_t last)
{
    const SceneTable table = SceneTable::FromArchives();
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // A negative row is refused here, so -1 means all rows in FindEntryPoint but finds nothing
    // through FindEntryPointInRow.
    if (arcs == nullptr || first < 0) return false;
    EntrySearch search{eventId, occurrence};
    for (int32_t row = first; row <= last && uint32_t(row) < table.GetCount(); ++row) {
        const auto name = table.GetString(uint32_t(row), SceneTable::kDataFile);
        // A row without a file name, or whose file is not in the archives, is passed over and does
        // not end the search.
        if (!name) continue;
        const scenedata::Bytes file = arcs->FindEntry(*name);
        if (file.empty()) continue;
        if (search.SearchFile(file)) break;
    }
    if (!search.found) return false;
    const auto trigger = AreaTrigger::Create(search.record, scenedata::RecordName{});
    // Either output may be null when the caller does not need it.
    if (pose) *pose = trigger->GetArrival();
    if (kind) *kind = trigger->GetArrivalKind();
    return true;
}

} // namespace

bool CTaskBG::FindEntryPoint(int32_t eventId, scenedata::Pose* pose, int32_t* kind, int32_t occurrence, int32_t row)
{
    if (row != -1) return SearchRows(eventId, pose, kind, occurrence, row, row);
    return SearchRows(eventId, pose, kind, occurrence, 0, kMaxEntryRows - 1);
}

bool CTaskBG::FindEntryPointInRow(int32_t eventId, scenedata::Pose* pose, int32_t* kind, int32_t occurrence,
                                  int32_t row)
{
    return SearchRows(eventId, pose, kind, occurrence, row, row);
}
