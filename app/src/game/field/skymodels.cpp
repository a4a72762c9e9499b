// The hill top's models: the main one, the distant view following the camera, and the sky.
#include "game/field/skymodels.h"

#include <cmath>

#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/locationmodels.h"
#include "game/field/scenedata.h"
#include "game/field/scenegamestate.h"
#include "render/camera/cappcamera.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmodel.h"
#include "storage/arc/carcmng.h"

namespace {

constexpr uint32_t kLowCameraVariable = 681;
constexpr uint32_t kStillSkyVariable = 746;
constexpr int kNightEndsHour = 5;
constexpr int kNightStartsAfter = 18;
constexpr int kSeasonCount = 4;

// The x and z the sky follows; false without a main game or its camera.
bool CameraTarget(float& x, float& z)
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    const CAppCamera* camera = game != nullptr ? game->GetFieldView() : nullptr;
    // On failure x and z keep what the caller put there, so the result must be tested before they
    // are used.
    if (camera == nullptr) return false;
    x = camera->m_target.x();
    z = camera->m_target.z();
    return true;
}

std::span<const uint8_t> FindArchiveFile(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

void FollowCamera(CBgModel& sky)
{
    float x = 0.0f, z = 0.0f;
    // Without a camera the sky stays where it was last placed. The height is fixed at 0, so the
    // sky does not rise or sink with the target.
    if (CameraTarget(x, z)) sky.m_root.m_translation = Eigen::Vector3f(x, 0.0f, z);
}

void ApplyOnClock(pel::CAnimation* animation, int hour, int minute)
{
    if (animation != nullptr) animation->Apply(TimeAnimationFrame(hour, minute), 1.0f);
}

} // namespace

std::unique_ptr<pel::CAnimation> ReadTimeAnimation(pel::CModel& model, std::span<const uint8_t> image,
                                                   const char* what)
{
    // The size test comes first because the tag is read straight from the image's bytes. An empty
    // span, as FindArchiveFile gives without an archive manager, ends here with null.
    if (image.size() < 8 || pel::zem::ReadU32(image.data()) != pel::zem::kTagZem2) return nullptr;
    std::unique_ptr<pel::CAnimation> last;
    scenedata::WalkChunks(image, what, [&](uint32_t tag, scenedata::Bytes payload, size_t) {
        // Each match replaces the one before, which is how the last one wins. The animation is
        // built with a pointer to the model and so belongs with that model.
        if (tag == pel::zem::kTagAni3) last = std::make_unique<pel::CAnimation>(&model, pel::zem::Chunk{tag, payload});
        return scenedata::WalkProblem{};
    });
    return last;
}

// 18:45 gives 18.75. The remainder keeps the fraction below 1 without carrying into the hour: hour
// 6 with minute 75 gives 6.25, not 7.25.
float TimeAnimationFrame(int hour, int minute) { return float(hour) + float(minute % 60) / 60.0f; }

// ---- hill top ----

void CTopHill::ApplyStageView()
{
    const SceneGameState* state = GetSceneGameState();
    // Without a game state each variable reads as 0, which selects the -0.33 angle and the shadow
    // range of 200 below.
    auto variable = [state](uint32_t id) { return state != nullptr ? state->GetEventVariable(id) : 0; };
    StageView view;
    view.nearClip = 20.0f;
    view.farClip = 2000.0f;
    view.distance = 176.0f;
    view.height = 12.0f;
    view.angle = variable(kLowCameraVariable) == 1 ? -0.001f : -0.33f;
    const float shadow = variable(kStillSkyVariable) == 1 ? 50.0f : 200.0f;
    view.shadowRange[0] = view.shadowRange[1] = shadow;
    view.composite[0] = 1.15f;
    view.composite[1] = 1.8f;
    view.composite[2] = 0.9f;
    ApplyView(view);
}

const char* CTopHill::GetDistantViewFileName(int season, bool cloudy)
{
    static const char* const kClear[kSeasonCount] = {"tophillenkei_spring.zem", "tophillenkei_summer.zem",
                                                     "tophillenkei_autumn.zem", "tophillenkei_winter.zem"};
    static const char* const kCloudy[kSeasonCount] = {"tophillenkei_spring2.zem", "tophillenkei_summer2.zem",
                                                      "tophillenkei_autumn2.zem", "tophillenkei_winter2.zem"};
    // Both tables are indexed by season with no further test, so this check has to stay ahead of
    // them.
    if (season < 0 || season >= kSeasonCount) return nullptr;
    return cloudy ? kCloudy[season] : kClear[season];
}

const char* CTopHill::GetSkyFileName(int index)
{
    static const char* const kSkies[3] = {"tophill_sky1.zem", "tophill_sky2.zem", "tophill_sky3.zem"};
    return index >= 0 && index < 3 ? kSkies[index] : nullptr;
}

// The order is tied to kFactors: FollowTarget pairs the node at index i with the factor at index
// i, so a change to one array needs the same change in the other.
const std::array<const char*, CTopHill_Enkei::kNodeCount> CTopHill_Enkei::kNodeNames = {
    "enkei_ground__NSC", "enkei_mountain__NSC", "enkei_tree1__NSC", "enkei_tree2__NSC", "enkei_tree3__NSC"};
// The share of the camera's movement that each node takes. When the target moves by 100, the
// mountain moves by 100 and keeps its distance, while the last tree moves by 60 and slides past
// the view.
const std::array<float, CTopHill_Enkei::kNodeCount> CTopHill_Enkei::kFactors = {0.95f, 1.0f, 0.8f, 0.7f, 0.6f};

void CTopHill_Enkei::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    // Until this has run the list is empty and FollowTarget moves nothing. The pointers refer to
    // this model's own bones.
    distantNodes = FindNodeList(*this, std::vector<const char*>(kNodeNames.begin(), kNodeNames.end()));
}

void CTopHill_Enkei::UpdateEffects()
{
    float x = 0.0f, z = 0.0f;
    if (CameraTarget(x, z)) FollowTarget(x, z);
}

void CTopHill_Enkei::FollowTarget(float x, float z)
{
    // The node positions are divided by the root's scale so that the scaled result matches world
    // units. The x scale serves for z as well, which presumes a root scaled evenly on both axes.
    const float scale = m_root.m_scale.x();
    // A scale of 0 would place the nodes at infinity.
    if (!std::isfinite(scale) || scale == 0.0f) return;
    // The list is a public member and may be empty or of another length, so both bounds are
    // tested.
    for (size_t i = 0; i < distantNodes.size() && i < kNodeCount; ++i) {
        if (distantNodes[i] == nullptr) continue;
        const float f = kFactors[i];
        // With x = 100, a root scale of 2 and a factor of 0.6 the node gets 30 locally, which the
        // root's scale turns into 60.
        distantNodes[i]->m_translation = Eigen::Vector3f(x / scale * f, 0.0f, z / scale * f);
    }
}

CTopHill_Sky::CTopHill_Sky(pel::zem::Bytes image) : CBgModel(image, false)
{
    // These materials are registered one by one because the base is built with false. A name the
    // image lacks is skipped.
    for (const char* name : {"mat_tophill_cloud2", "mat_tophill_cloud3", "mat_tophill_cloud5__summer"}) {
        if (pel::CMaterial* material = FindMaterial(name)) RegisterColorTarget(material);
    }
    LoadTimeAnimation(FindArchiveFile(kTimeAnimationFile));
}

// Defined here because the header only declares CAnimation, and destroying the unique_ptr needs
// the complete type.
CTopHill_Sky::~CTopHill_Sky() = default;

void CTopHill_Sky::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    nightNodes = FindNodeList(*this, {"starlight1__NSC", "moon1__BBNSC", "moonlight1__BBNSC"});
    seasonNodes = {};
    // Only season 1 has nodes of its own. For the other three seasons ShowSeasonNodes just hides
    // the summer cloud.
    seasonNodes[1] = FindNodeList(*this, {"cloud_summer__NSC"});
}

void CTopHill_Sky::ShowSeasonNodes(int season)
{
    // Hiding comes before showing, so a node listed under two seasons would still end up visible
    // in the one asked for. A season outside the range leaves them all hidden.
    for (const std::vector<pel::CBone*>& list : seasonNodes) {
        for (pel::CBone* node : list) pel::SetNodeVisible(node, false);
    }
    if (season < 0 || season >= kSeasonCount) return;
    for (pel::CBone* node : seasonNodes[size_t(season)]) pel::SetNodeVisible(node, true);
}

void CTopHill_Sky::ShowNightNodes(int hour)
{
    // Both comparisons are strict: hours 4 and 19 count as night, 5 and 18 as day.
    const bool night = hour < kNightEndsHour || hour > kNightStartsAfter;
    for (pel::CBone* node : nightNodes) pel::SetNodeVisible(node, night);
}

void CTopHill_Sky::LoadTimeAnimation(std::span<const uint8_t> image)
{
    // The animation points back at this model. As a member of the derived class it is destroyed
    // before the model's base part.
    timeAnimation = ReadTimeAnimation(*this, image, kTimeAnimationFile);
}

void CTopHill_Sky::ApplyTimeAnimation(int hour, int minute) { ApplyOnClock(timeAnimation.get(), hour, minute); }

void CTopHill_Sky::UpdateEffects()
{
    // The sky is moved before the game state is looked up, so it keeps following the camera even
    // when there is no clock to read.
    if (CTaskMainGame::GetInstance() == nullptr) return;
    FollowCamera(*this);
    const SceneGameState* state = GetSceneGameState();
    if (state == nullptr) return;
    const CTaskBG* bg = CTaskBG::GetInstance();
    // While the flag is off or there is no background task, the stars and moon keep the visibility
    // they last had. The time animation below does not depend on the flag.
    if (bg != nullptr && bg->GetEventFlag()) ShowNightNodes(state->GetClockHour());
    ApplyTimeAnimation(state->GetClockHour(), state->GetClockMinute());
}

// ---- fireworks ----

CBeachFireWorks::~CBeachFireWorks() { RestoreFieldCamera(); }

void CBeachFireWorks::ApplyStageView()
{
    StageView view;
    view.nearClip = 20.0f;
    view.farClip = 3000.0f;
    view.distance = 100.0f;
    view.height = 12.0f;
    view.angle = -0.4f;
    view.fieldOfView = 22.0f;
    view.shadowRange[0] = view.shadowRange[1] = 200.0f;
    view.composite[0] = 1.25f;
    view.composite[1] = 2.1f;
    view.composite[2] = 2.1f;
    ApplyView(view);
}

void CBeachFireWorks::RestoreFieldCamera()
{
    // Both OnStageReleased and the destructor come here. The flag makes the second call do
    // nothing, so destroying the model later cannot undo a camera placed in between.
    if (m_cameraRestored) return;
    // Set before the game is looked up, so a call without a main game also uses up the one
    // restore.
    m_cameraRestored = true;
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->PlaceFieldCamera(156.0f, -0.76f, 0.0f, 30.0f);
}

CBeachFireWorks_Sky::CBeachFireWorks_Sky(pel::zem::Bytes image) : CBgModel(image, false)
{
    LoadTimeAnimation(FindArchiveFile(kTimeAnimationFile));
}

CBeachFireWorks_Sky::~CBeachFireWorks_Sky() = default;

void CBeachFireWorks_Sky::LoadTimeAnimation(std::span<const uint8_t> image)
{
    timeAnimation = ReadTimeAnimation(*this, image, kTimeAnimationFile);
}

void CBeachFireWorks_Sky::ApplyTimeAnimation(int hour, int minute) { ApplyOnClock(timeAnimation.get(), hour, minute); }

void CBeachFireWorks_Sky::UpdateEffects()
{
    if (CTaskMainGame::GetInstance() == nullptr) return;
    FollowCamera(*this);
    // Without a game state the sky still follows the camera, but its animation stays on the frame
    // last applied.
    if (const SceneGameState* state = GetSceneGameState()) {
        ApplyTimeAnimation(state->GetClockHour(), state->GetClockMinute());
    }
}
