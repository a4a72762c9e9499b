// The 3-D town behind the title menu: farmland strip, people and animals, the walker and dog.
#include "game/scenes/title/ctitle3dscene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "data/emotiontitletables.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/cpets.h"
#include "game/field/cobjmng.h"
#include "game/scenes/title/ctitlebgmodel.h"
#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/manager/crendermanager.h"
#include "render/model/cappmodel.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"

namespace {

constexpr float kDegree = 0.017453292f;
// Angles are in radians and steps are per frame: a quarter turn takes about 10 frames at the fast
// step and 15 at the slow one.
constexpr float kTurnFast = 0.15707964f; // 9 degrees
constexpr float kTurnSlow = 0.10471976f; // 6 degrees
constexpr float kQuarter = 1.5707964f;
constexpr float kHalf = 3.1415927f;
constexpr float kWalkerRestYaw = -1.1519173f; // -66 degrees
constexpr float kFacingYaw = -60.0f * kDegree;
constexpr float kBlend = 0.1f;
constexpr float kStride = 0.25f;
constexpr float kPacerStride = 0.2f;
// Same size as kStride, so the camera keeps pace with the walker.
constexpr float kPan = -0.25f;
constexpr float kPacerRun = 35.0f;

const Eigen::Vector3f kTitleEye(0.0f, 15.0f, 84.539917f);
const Eigen::Vector3f kTitleTarget(0.0f, 7.457109f, 47.212219f);

// Depth of field while the title shows, and where the pan takes it.
constexpr float kDofNear = 2.45f;
// Near, far and blur go to the screen pass's three parameters. The pan eases the first two towards
// the kDofPan values and leaves the blur alone.
constexpr float kDofFar = 4.0f;
constexpr float kDofBlur = 2.5f;
constexpr float kDofPanNear = 1.55f;
constexpr float kDofPanFar = 2.5f;
constexpr float kDofEase = 0.1f;

constexpr float kTreeX = 42.0f;
constexpr float kTreeY = -2.5f;
constexpr float kTreeScale = 0.9f;

// The dog starts 10 to the left of the walker, the same gap at which its second routine stops
// beside him.
const Eigen::Vector3f kWalkerStart(27.0f, 0.0f, 8.0f);
const Eigen::Vector3f kDogStart(17.0f, 0.0f, -7.0f);

constexpr int32_t kWalkerType = 2;
constexpr int32_t kDogType = 5;
constexpr int32_t kAnimalType = 6;
constexpr int32_t kModelVariant = 2;
// Spawned first, so these take the front of m_charas, with the dogs right behind. PickWalker and
// PickDog find their candidates by that position.
constexpr std::array<int32_t, 4> kWalkerCodes = {1, 2, 3, 4};
constexpr std::array<int32_t, 10> kDogCodes = {65, 66, 67, 62, 63, 64, 58, 59, 60, 61};

// The walker's and dog's motions.
constexpr int32_t kMotionIdle = 0;
constexpr int32_t kMotionWalk = 1;
constexpr int32_t kMotionDogSit = 4;
constexpr int32_t kMotionStand = 132;
// Played without looping, like the bow, because the walker's steps wait for these motions to end.
constexpr int32_t kMotionStepOut = 133;
constexpr int32_t kMotionBow = 131;

struct RosterRecord {
    int32_t type;
    int32_t code;
    int32_t motion;
    bool noExpression;
    float x;
    float z;
    float yaw; // degrees
};

// Group 0 holds the farm animals over the whole strip; groups 1..11 the
// townspeople, at x local to their group.
constexpr std::array<int32_t, TitleRosterGroupCount> kGroupSizes = {18, 3, 3, 2, 3, 3, 4, 4, 3, 3, 3, 3};
// Records carry no group number: they belong to groups purely by order, as counted off by
// kGroupSizes, whose entries add up to 52. Adding or removing a record means changing its group's
// size as well.
constexpr std::array<RosterRecord, 52> kRoster = {{
    {6, 72, 2, true, -55, -35, 80},       {6, 70, 2, true, -130, 5, 55},       {6, 70, 2, true, -110, 15, -45},
    {6, 68, 0, true, -145, 10, 30},       {6, 75, 0, true, -243, 6, -10},      {6, 73, 2, true, -420, -55, -30},
    {6, 72, 2, true, -450, -50, 60},      {6, 82, 4, false, -550, -45, -30},   {6, 72, 0, true, -865, -60, 70},
    {6, 72, 4, false, -1130, -60, 80},    {6, 81, 2, true, -1250, -40, -80},   {6, 57, 0, true, -1300, -50, 60},
    {6, 72, 4, false, -1590, -25, 50},    {6, 80, 4, false, -1597, -20, -40},  {6, 57, 0, true, -5, -60, -60},
    {6, 57, 0, true, 10, -40, -110},      {6, 82, 0, true, -25, 0, 45},        {6, 81, 3, true, -10, 5, -70},
    {2, 5, 0, true, -26.25f, -8, 45},     {2, 6, 0, true, -8.75f, -10, 5},     {2, 7, 21, true, 8.75f, -1, -30},
    {2, 8, 0, true, -26.25f, -5, 70},     {2, 9, 0, true, -13.75f, -10, 50},   {2, 42, 21, true, 8.75f, 5, -100},
    {2, 10, 0, true, -26.25f, 0, 60},     {2, 11, 13, true, -8.75f, 0, -60},   {2, 12, 0, true, -26.25f, 5, 80},
    {2, 13, 0, true, -13.75f, -5, 60},    {2, 27, 13, true, 8.75f, 0, -70},    {2, 14, 2, true, -26.25f, 0, 75},
    {2, 15, 0, true, -3.75f, -5, -60},    {2, 16, 0, true, 8.75f, 5, -80},     {2, 24, 13, true, -26.25f, -5, 80},
    {2, 25, 0, true, -13.75f, -15, 55},   {2, 19, 0, true, 3.75f, -5, -75},    {2, 20, 0, true, 8.75f, 10, -90},
    {2, 26, 0, true, -26.25f, 0, 70},     {2, 23, 16, true, -8.75f, 5, 0},     {2, 21, 0, true, 8.75f, -5, -60},
    {2, 22, 0, true, 21.25f, 5, -80},     {2, 17, 0, true, -26.25f, 0, 70},    {2, 28, 0, true, -3.75f, -5, -60},
    {2, 29, 21, true, 8.75f, 5, -80},     {2, 18, 0, true, -26.25f, 5, 80},    {2, 31, 0, true, -13.75f, -5, 60},
    {2, 41, 13, true, 8.75f, 0, -70},     {2, 32, 0, true, -26.25f, 5, 85},    {2, 30, 0, true, -13.75f, -5, 60},
    {2, 33, 13, true, 8.75f, 0, -70},     {2, 34, 7, true, -26.25f, 5, 60},    {2, 35, 0, true, -5.75f, -5, -45},
    {2, 36, 0, true, 8.75f, 4, -75},
}};
// Added to z, not to the height: a record with z -8 stands at -28.
constexpr float kRosterLowering = -20.0f;

// The first roster character of each code, in this order, gets the file's
// motions too.
struct ExtraMotion {
    int32_t code;
    const char* file;
};
// Matched one at a time against the roster, so the entries must follow roster order; one that
// comes too early would hold up those behind it.
constexpr std::array<ExtraMotion, 9> kExtraMotions = {{
    {7, "mo_medium_tanemaki"},
    {42, "mo_medium_burasi"},
    {11, "mo_medium_hpdown_01"},
    {27, "mo_medium_frisbee_taiki_loop"},
    {14, "mo_medium_jouromakiLV2_loop"},
    {24, "mo_medium_jouromakiLV1_loop"},
    {29, "mo_medium_motu_megami"},
    {41, "mo_medium_jouromakiLV1_loop"},
    {33, "mo_medium_ouen"},
}};
constexpr int32_t kSlowCode = 7;
constexpr float kSlowSpeed = 0.6f;

// A factor on the scale the model already has, applied to roster animals.
float AnimalScale(int32_t code)
{
    switch (code) {
    case 70:
        return 1.5f;
    case 73:
        return 0.7f;
    case 75:
        return 0.9f;
    default:
        return 1.0f;
    }
}

// HasDevice comes first so that GetDevice is not used without a device.
bool DeviceReady() { return pel::HasDevice() && pel::GetDevice()->IsReady(); }

// A motion from the character's own list: the dog's routine for dogs, the
// townsperson's for the others, the plain track for any other model.
void PlayCharaMotion(CCharaBase& chara, int32_t motion, float blend, bool loop = true)
{
    if (auto* dog = dynamic_cast<CPetDog*>(&chara)) {
        // The dog's routine takes no loop flag, so `loop` has no effect for dogs.
        dog->ChangeMotion(motion, blend);
    } else if (auto* npc = dynamic_cast<CNpcBase*>(&chara)) {
        npc->PlayMotionEx(motion, loop, blend);
    } else {
        chara.PlayMotionEx(motion, loop, blend);
    }
}

// Turns by `step` (signed) a frame towards `goal`; true once there.
bool TurnTowards(CCharaBase& chara, float goal, float step)
{
    // From -60 degrees to 0 at 6 degrees a call this takes about ten calls. The sign of `step`
    // must point towards the goal: a yaw already beyond the goal in that direction snaps back to
    // it at once.
    float yaw = chara.GetYaw() + step;
    const bool done = step > 0.0f ? yaw >= goal : yaw <= goal;
    // Landing exactly on the goal keeps overshoot from adding up over several turns.
    if (done) yaw = goal;
    chara.SetTargetYaw(yaw, true);
    return done;
}

// Clears any vertical speed too.
void SetVelocity(CCharaBase& chara, float x, float z) { chara.Velocity() = Eigen::Vector3f(x, 0.0f, z); }

void Place(CCharaBase& chara, const Eigen::Vector3f& at, float yaw)
{
    chara.PlaceAt(CharaVector{at.x(), at.y(), at.z(), 1.0f}, yaw);
}

} // namespace

CTitle3DScene::CTitle3DScene() : CRUIBaseScene(Options{1, 1})
{
    m_loader = new (std::nothrow) pel::CArcLoader(pel::GetResourcePath(kArchive, false));

    // The scene's own eye and target are the master values. The phases change these, and Update
    // copies them into the camera each frame.
    m_eye = kTitleEye;
    m_target = kTitleTarget;

    m_camera = std::make_unique<CAppCamera>();
    const bool device = pel::HasDevice();
    m_camera->Setup(device ? uint32_t(pel::GetDevice()->GetWidth()) : 0u,
                    device ? uint32_t(pel::GetDevice()->GetHeight()) : 0u, pel::CUICamera::kModePerspective);
    m_camera->m_eye = m_eye;
    m_camera->m_target = m_target;
    m_camera->m_lightDistance *= 1.25f;
    m_camera->m_near = 20.0f;
    m_camera->m_far = 500.0f;
    m_camera->m_fov = 40.0f;
    m_camera->m_lightNearMargin = 20.0f;
    m_camera->m_lightFarMargin = 100.0f;
    pel::currentUICamera = m_camera.get();
    m_camera->m_lightTargetOffset = Eigen::Vector3f(0.0f, 0.0f, -125.0f);
    m_camera->m_lightDirection = Eigen::Vector3f(0.0f, 500.0f, 50.0f).normalized();

    CShadowMap* map = CShadowMap::GetInstance();
    if (map != nullptr) map->m_strength = 0.5f;

    if (CRenderManager* render = CRenderManager::GetInstance()) {
        // Wraps a member function for the render manager. The wrapper holds `this`, so the
        // destructor has to remove the four functions, and it checks the device when called
        // because that may change after registration.
        const auto pass = [this](void (CTitle3DScene::*draw)(pel::CContext&)) {
            return [this, draw] {
                if (DeviceReady()) (this->*draw)(*pel::GetDevice()->GetContext());
            };
        };
        // Clears the keys first, so nothing registered earlier under them stays.
        for (uint32_t key : {kShadowKey, kShadowBlurKey, kSceneKey, kPostKey}) render->RemoveRenderFunc(key);
        render->SetRenderFunc(pass(&CTitle3DScene::RenderShadowPass), kShadowKey);
        render->SetRenderFunc(pass(&CTitle3DScene::RenderShadowBlur), kShadowBlurKey);
        render->SetRenderFunc(pass(&CTitle3DScene::RenderScenePass), kSceneKey);
        render->SetRenderFunc(pass(&CTitle3DScene::RenderPostChain), kPostKey);
    }

    pel::CScreenRender* screen = pel::GetPostChain().screen;
    if (screen != nullptr) {
        const float sky[4] = {0.19608f, 0.6f, 0.8f, 1.0f};
        std::copy(std::begin(sky), std::end(sky), screen->m_clearColor);
    }
    if (map != nullptr) {
        map->m_extraTexture = pel::FindTexture("CLOUD");
        // The shadow map outlives this scene, so its scroll step is kept here and put back by the
        // destructor.
        std::copy(std::begin(map->m_scrollStep), std::end(map->m_scrollStep), m_savedScrollStep);
        // (-1, 0, 0) turned 7.5 degrees about the vertical, a tenth a frame.
        const float turn = 0.1308997f;
        map->m_scrollStep[0] = -std::cos(turn) * 0.1f;
        map->m_scrollStep[1] = 0.0f;
        map->m_scrollStep[2] = std::sin(turn) * 0.1f;
    }
    if (screen != nullptr) {
        // The former variant is kept for the destructor, as the screen pass is shared with other
        // scenes.
        m_savedDofSwitch = screen->m_shaderVariant;
        screen->m_shaderVariant = 1;
        screen->m_param1 = kDofNear;
        screen->m_param2 = kDofFar;
        screen->m_param3 = kDofBlur;
    }

    // PhaseFunction has no entry for this phase; OnLoaded moves on to one that does.
    SetPhase(kPhaseCreated);
}

CTitle3DScene::~CTitle3DScene()
{
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) screen->m_shaderVariant = m_savedDofSwitch;
    if (m_musicHandle != pel::kNoSoundHandle) StopSound(m_musicHandle, 1.0f);
    if (CRenderManager* render = CRenderManager::GetInstance()) {
        // Done before the models go, since these functions draw them.
        for (uint32_t key : {kShadowKey, kShadowBlurKey, kSceneKey, kPostKey}) render->RemoveRenderFunc(key);
    }
    m_ground.clear();
    m_sky.clear();
    m_trees.clear();
    // The manager removes the characters, so the raw pointers in m_charas and the three picks are
    // dropped right after.
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->RemoveAll();
    m_charas.clear();
    m_walker = m_dog = m_pacer = nullptr;
    CHit::ClearAllLists();
    if (CShadowMap* map = CShadowMap::GetInstance()) {
        std::copy(std::begin(m_savedScrollStep), std::end(m_savedScrollStep), map->m_scrollStep);
    }
    // Behind the characters, whose extra motions may still be drawn.
    pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
    m_phaseFn = nullptr;
}

pel::CTask* CTitle3DScene::Construct() { return new (std::nothrow) CTitle3DScene; }

// ---- loading ----

void CTitle3DScene::OnLoaded()
{
    // The ground and its collision must exist before the characters, which are snapped to it as
    // they are created.
    CreateScenery();
    CreateCharacters();
    if (m_returned) {
        SetPhase(kPhaseIdle);
        // SetPhase has normally started the music by now, in which case this finds the handle set
        // and does nothing.
        StartMusic();
    } else {
        SetPhase(kPhaseTitleView);
    }
}

void CTitle3DScene::CreateScenery()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without an archive manager the images are empty spans.
    const auto image = [arcs](const char* name) {
        return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    };
    const std::span<const uint8_t> ground = image(kGroundImage);
    const std::span<const uint8_t> sky = image(kSkyImage);
    const std::span<const uint8_t> tree = image(kTreeImage);

    // Tile 0 where its image puts it, then one each side.
    for (int32_t k = 0; k < 3; ++k) {
        // Integer division gives 0, 1, 1 for k = 0, 1, 2, and the sign alternates, so the tiles
        // sit at 0, one width to the right and one width to the left.
        const float offset = float((k + 1) / 2) * kTileWidth * (k % 2 == 1 ? 1.0f : -1.0f);
        auto tile = std::make_unique<CTitleBgModel>(ground);
        tile->ShiftX(offset);
        tile->AttachCollision(kGroundCollision, kGroundCollisionKind);
        m_ground.push_back(std::move(tile));
        auto top = std::make_unique<CTitleBgModel>(sky);
        top->ShiftX(offset);
        m_sky.push_back(std::move(top));
    }
    for (int32_t k = 0; k < 2; ++k) {
        auto model = std::make_unique<CTitleBgModel>(tree);
        // The second tree stands one repeat offset away from the first. The pan ends about that
        // far along, so the view finishes with a tree in the same place on screen as at the start.
        model->m_root.m_translation.x() = kTreeX + (k == 1 ? TitleBgRepeatOffset : 0.0f);
        model->m_root.m_translation.y() = kTreeY;
        model->m_root.m_scale = Eigen::Vector3f::Constant(kTreeScale);
        model->ShiftX(0.0f);
        m_trees.push_back(std::move(model));
    }
}

void CTitle3DScene::CreateCharacters()
{
    CCharaMng* charas = CCharaMng::GetInstance();
    if (charas == nullptr) return;
    // Characters that fail to spawn are not listed, so m_charas holds no null pointers and later
    // loops need no check.
    const auto spawn = [&](int32_t code, int32_t type, const Eigen::Vector3f& at, float yaw) -> CCharaBase* {
        const CharaVector position{at.x(), at.y(), at.z(), 1.0f};
        CCharaBase* chara = charas->SpawnChara(code, 0, type, position, yaw, kModelVariant);
        if (chara == nullptr) return nullptr;
        chara->cullEnabled = true;
        chara->PlaceAt(position, yaw);
        m_charas.push_back(chara);
        return chara;
    };

    for (int32_t code : kWalkerCodes) {
        CCharaBase* chara = spawn(code, kWalkerType, kWalkerStart, 0.0f);
        if (chara == nullptr) continue;
        chara->SetTargetYaw(kFacingYaw, true);
        chara->SetExpression(1);
        PlayCharaMotion(*chara, kMotionStand, kBlend);
    }
    // Has to come before PickDog, which takes the walker count stored here as the index of the
    // first dog.
    PickWalker(kWalkerCandidates);

    for (int32_t code : kDogCodes) {
        CCharaBase* chara = spawn(code, kDogType, kDogStart, 0.0f);
        if (chara == nullptr) continue;
        chara->SnapToGround(true);
        chara->SetTargetYaw(kFacingYaw, true);
        chara->SetExpression(1);
        PlayCharaMotion(*chara, kMotionDogSit, kBlend);
    }
    PickDog(kDogs);

    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    size_t nextExtra = 0;
    // Runs on across the groups and is not reset, as the roster is one flat table.
    size_t record = 0;
    for (int32_t group = 0; group < TitleRosterGroupCount; ++group) {
        for (int32_t i = 0; i < kGroupSizes[size_t(group)]; ++i, ++record) {
            const RosterRecord& r = kRoster[record];
            // Record x is local to its group. The first record of group 1 lands at x =
            // TitleGroupSpacing - 26.25 and z = -8 - 20 = -28.
            const Eigen::Vector3f at(r.x + TitleGroupSpacing * float(group), 0.0f, r.z + kRosterLowering);
            CCharaBase* chara = spawn(r.code, r.type, at, r.yaw * kDegree);
            if (chara == nullptr) continue;
            if (r.type == kAnimalType) {
                chara->m_root.m_scale *= AnimalScale(r.code);
                // Snapped after scaling, so the animal meets the ground at its final size.
                chara->SnapToGround(true);
            }
            if (nextExtra < kExtraMotions.size() && r.code == kExtraMotions[nextExtra].code) {
                const std::string file = std::string(kExtraMotions[nextExtra].file) + ".zem";
                const std::span<const uint8_t> motions = arcs != nullptr ? arcs->FindEntry(file) : std::span<const uint8_t>{};
                // Loaded before the record's motion is played, so that the motion can come from
                // this file.
                if (!motions.empty()) chara->LoadZemAnimations(motions);
                // Moves on even if the file was not found, so one missing file does not hold up
                // the later entries.
                ++nextExtra;
            }
            PlayCharaMotion(*chara, r.motion, kBlend);
            if (r.code == kSlowCode) chara->SetMotionSpeed(kSlowSpeed);
            if (r.noExpression) chara->ResetExpression();
            else chara->SetExpression(1);
            if (r.code == kPacerCode) {
                m_pacer = chara;
                // The position at creation is both where the pacer restarts and the right end of
                // its run.
                const CharaVector& p = chara->GetPosition();
                m_pacerStart = Eigen::Vector3f(p.x, p.y, p.z);
            }
        }
    }
}

// ---- picks ----

void CTitle3DScene::PickWalker(int32_t count)
{
    // A count of 0 keeps the earlier one, which is how ResetWalk picks again.
    if (count > 0) m_walkerCandidates = count;
    const int32_t n = std::min<int32_t>(m_walkerCandidates, int32_t(m_charas.size()));
    if (n <= 0) return;
    // Scales a 32-bit random number to 0..n-1 without a division: with n = 4 the value 0xC0000000
    // gives 3. The 64-bit product is needed because the result sits in its upper half.
    m_walkerPick = int32_t((uint64_t(uint32_t(n)) * Random()) >> 32);
    for (int32_t i = 0; i < n; ++i) {
        CCharaBase* chara = m_charas[size_t(i)];
        if (i == m_walkerPick) {
            chara->ResumeState();
            chara->visible = true;
            m_walker = chara;
        } else {
            // The others stay loaded but suspended and hidden, so a new pick needs no loading.
            chara->SuspendState();
            chara->visible = false;
        }
    }
}

void CTitle3DScene::PickDog(int32_t count)
{
    if (count > 0) m_dogs = count;
    const int32_t first = m_walkerCandidates;
    const int32_t n = std::min<int32_t>(m_dogs, int32_t(m_charas.size()) - first);
    if (n <= 0) return;
    // An index into m_charas, not into the dogs: with 4 walkers and 10 dogs it lies in 4..13.
    m_dogPick = first + int32_t((uint64_t(uint32_t(n)) * Random()) >> 32);
    for (int32_t i = first; i < first + n; ++i) {
        CCharaBase* chara = m_charas[size_t(i)];
        if (i == m_dogPick) {
            chara->ResumeState();
            m_dog = chara;
        } else {
            // Unlike PickWalker this leaves `visible` alone; StepCharacters sets that flag by
            // distance.
            chara->SuspendState();
        }
    }
}

// ---- the frame ----

void CTitle3DScene::Update(float seconds)
{
    // The phase goes first because it sets velocities and moves the eye, and everything below uses
    // both within the same frame.
    if (m_phaseFn != nullptr) (this->*m_phaseFn)();
    CRUIBaseScene::Update(seconds);

    // Copied before the updates below, which derive the matrices and frusta from these values.
    m_camera->m_eye = m_eye;
    m_camera->m_target = m_target;
    m_camera->UpdateAll();
    m_camera->UpdateShadowMatrices();
    m_camera->UpdateTopView();
    m_camera->UpdateFrustum();
    m_camera->UpdateShadowFrustum();

    StepCharacters();
    // Follows the camera and character steps, but precedes the models' own step, so shifted tiles
    // are stepped at their new place.
    Wrap();
    for (auto* list : {&m_ground, &m_sky, &m_trees}) {
        for (const std::unique_ptr<CTitleBgModel>& model : *list) model->Step(seconds);
    }
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->Update(seconds);
    CShadowMap* map = CShadowMap::GetInstance();
    if (map != nullptr && map->GetQuality() != 0) map->UpdateScroll();
}

void CTitle3DScene::StepCharacters()
{
    for (CCharaBase* chara : m_charas) {
        // Distance along the strip alone; depth and height do not count.
        const float d = std::fabs(chara->GetPosition().x - m_eye.x());
        if (chara->GetCharaType() != CCharaMng::kTypePlayer) {
            const bool wasVisible = chara->visible;
            chara->visible = d < kDrawRange;
            // The ground under it may have moved with the tiles.
            if (chara->GetCharaType() == kAnimalType && chara->visible && !wasVisible) chara->SnapToGround(true);
        }
        // Runs for hidden characters too, so one that walks out of range keeps its position up to
        // date.
        chara->MoveAndCollide();
    }
}

void CTitle3DScene::Wrap()
{
    if (m_ground.empty()) return;
    // The front tile decides for the whole set. Ground and sky move by the same amount, which
    // keeps the tiles' spacing and their alignment; the trees stay where they are.
    const float shift = m_ground.front()->GetWrapShift(m_eye, kTileWidth);
    if (shift == 0.0f) return;
    for (const std::unique_ptr<CTitleBgModel>& tile : m_ground) tile->ShiftX(shift);
    for (const std::unique_ptr<CTitleBgModel>& tile : m_sky) tile->ShiftX(shift);
}

// ---- phases ----

CTitle3DScene::PhaseFn CTitle3DScene::PhaseFunction(int32_t phase)
{
    switch (phase) {
    case kPhaseTitleView:
        return &CTitle3DScene::PhaseTitleView;
    case kPhaseIdle:
        return &CTitle3DScene::PhaseIdle;
    case kPhaseWalk:
        return &CTitle3DScene::PhaseWalk;
    case kPhaseWalkDone:
        return &CTitle3DScene::PhaseWalkDone;
    case kPhaseResetNewPicks:
        return &CTitle3DScene::PhaseResetNewPicks;
    case kPhaseReset:
        return &CTitle3DScene::PhaseReset;
    default:
        return nullptr;
    }
}

void CTitle3DScene::SetPhase(int32_t phase)
{
    // Asking for the current phase does not restart it; its step counter goes on.
    if (phase == m_phase) return;
    // A phase without a function still becomes the current one, but the function of the phase
    // before keeps running.
    if (PhaseFn fn = PhaseFunction(phase)) {
        if (phase == kPhaseIdle) StartMusic();
        m_phaseFn = fn;
    }
    m_phase = phase;
    // Each phase counts its steps from 0, and step 0 does the one-time work.
    m_phaseStep = 0;
}

void CTitle3DScene::StartMusic()
{
    // The handle doubles as the flag for music already playing, so repeated calls start it once.
    if (m_musicHandle == pel::kNoSoundHandle) m_musicHandle = PlayBgm(kTitleMusic);
}

void CTitle3DScene::PhaseTitleView()
{
    // Sets the camera once on entry and then leaves it alone.
    if (m_phaseStep != 0) return;
    m_eye = kTitleEye;
    m_target = kTitleTarget;
    m_phaseStep = 1;
}

void CTitle3DScene::PhaseIdle()
{
    if (m_phaseStep == 0) m_phaseStep = 1;
}

void CTitle3DScene::PhaseResetNewPicks()
{
    // Takes two updates: the first resets, the second goes idle, so the reset poses get one full
    // frame in between.
    if (m_phaseStep == 0) {
        ResetWalk(true);
        m_phaseStep = 1;
    } else {
        SetPhase(kPhaseIdle);
    }
}

void CTitle3DScene::PhaseReset()
{
    if (m_phaseStep == 0) {
        ResetWalk(false);
        m_phaseStep = 1;
    } else {
        SetPhase(kPhaseIdle);
    }
}

void CTitle3DScene::ResetWalk(bool newPicks)
{
    // Picks before placing, so the new walker is the one moved to the start.
    if (newPicks) PickWalker(0);
    if (m_walker != nullptr) {
        // Keeps the present height and resets x and z.
        Place(*m_walker, Eigen::Vector3f(kWalkerStart.x(), m_walker->GetPosition().y, kWalkerStart.z()), 0.0f);
        PlayCharaMotion(*m_walker, kMotionIdle, kBlend);
        m_walker->SetTargetYaw(kFacingYaw, true);
        m_walker->SetExpression(1);
        // A blend of 0 puts the pose on at once, as the walker has just jumped to a new place.
        PlayCharaMotion(*m_walker, kMotionStand, 0.0f);
    }
    // Stops a routine that was cut off midway; otherwise UpdateDog would resume it in the next
    // walk.
    m_dogRoutine = 0;
    m_dogStep = 0;
    if (newPicks) PickDog(0);
    if (m_dog != nullptr) {
        SetVelocity(*m_dog, 0.0f, 0.0f);
        Place(*m_dog, Eigen::Vector3f(kDogStart.x(), m_dog->GetPosition().y, kDogStart.z()), 0.0f);
        m_dog->SetTargetYaw(kFacingYaw, true);
        m_dog->SetExpression(1);
        PlayCharaMotion(*m_dog, kMotionDogSit, 0.0f);
    }
    m_eye = kTitleEye;
    m_target = kTitleTarget;
    m_pan = false;
    // The pacer just halts here. StepPacer puts it back at its start when the next walk begins.
    m_pacerOn = 0;
    if (m_pacer != nullptr) SetVelocity(*m_pacer, 0.0f, 0.0f);
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) {
        // Undoes the easing done by StepPan; the blur was not changed by it.
        screen->m_param1 = kDofNear;
        screen->m_param2 = kDofFar;
    }
}

// ---- the walk ----

void CTitle3DScene::PhaseWalk()
{
    // The walker steps first because he switches on the dog, the pacer and the pan, which then act
    // in the same frame.
    StepWalker();
    UpdateDog();
    StepPacer();
    StepPan();
}

void CTitle3DScene::StepWalker()
{
    if (m_walker == nullptr) return;
    CCharaBase& w = *m_walker;
    const CharaVector& p = w.GetPosition();
    switch (m_phaseStep) {
    // Step 0 sets everything going: the walker steps out, the dog comes over with routine 1 and
    // the pacer starts its run.
    case 0:
        w.ResetExpression();
        PlayCharaMotion(w, kMotionStepOut, kBlend, false);
        m_dogRoutine = 1;
        m_dogStep = 0;
        m_pacerOn = 1;
        m_pacerStep = 0;
        m_phaseStep = 1;
        break;
    case 1:
        if (!w.IsMotionPlaying(kMotionStepOut)) {
            PlayCharaMotion(w, kMotionIdle, kBlend);
            m_phaseStep = 2;
        }
        break;
    case 2:
        if (w.GetYaw() < 0.0f) {
            TurnTowards(w, 0.0f, kTurnSlow);
            break;
        }
        // Waits for the dog to finish coming over. Routine 0 means the dog is free, and routine 2
        // then sends it along on the walk.
        if (m_dogRoutine != 0) break;
        m_dogRoutine = 2;
        m_dogStep = 0;
        // The qualified name calls CAppModel's own version directly, past any override.
        w.CAppModel::PlayMotion(1, kBlend);
        m_phaseStep = 3;
        break;
    case 3:
        // Comes forward from z 8 to 20; step 7 later takes him back to 8.
        if (p.z < 20.0f) {
            SetVelocity(w, 0.0f, kStride);
        } else {
            SetVelocity(w, 0.0f, 0.0f);
            m_phaseStep = 4;
        }
        break;
    case 4:
        if (TurnTowards(w, -kQuarter, -kTurnFast)) m_phaseStep = 5;
        break;
    case 5:
        // The end depends on the eye, not on the walker. He walks from x 27 to 15 before the pan
        // starts and stops with 12 of the pan left, so at equal speed he ends up about where he
        // first stood on screen.
        if (m_eye.x() > TitleBgRepeatOffset + 12.0f) {
            SetVelocity(w, -kStride, 0.0f);
        } else {
            SetVelocity(w, 0.0f, 0.0f);
            m_phaseStep = 6;
        }
        // Setting m_pan again while it runs is avoided; StepPan clears it at the end of the strip.
        if (!m_pan && p.x < 15.0f) m_pan = true;
        break;
    case 6:
        if (TurnTowards(w, -kHalf, -kTurnFast)) m_phaseStep = 7;
        break;
    case 7:
        if (p.z > 8.0f) {
            SetVelocity(w, 0.0f, -kStride);
        } else {
            SetVelocity(w, 0.0f, 0.0f);
            m_phaseStep = 8;
        }
        break;
    case 8:
        // Turns back from -180 to -66 degrees, about 19 frames at 6 degrees each.
        if (TurnTowards(w, kWalkerRestYaw, kTurnSlow)) {
            PlayCharaMotion(w, kMotionBow, kBlend, false);
            m_phaseStep = 9;
        }
        break;
    case 9:
        if (!w.IsMotionPlaying(kMotionBow)) {
            w.SetExpression(1);
            PlayCharaMotion(w, kMotionStand, kBlend);
            m_phaseStep = 10;
        }
        break;
    default:
        // The walker is usually not the last to finish, so the phase ends when the pan has stopped
        // and the dog is back at rest.
        if (!m_pan && m_dogRoutine == 0) SetPhase(kPhaseWalkDone);
        break;
    }
}

void CTitle3DScene::UpdateDog()
{
    if (m_dogRoutine == 0 || m_dog == nullptr) return;
    CCharaBase& d = *m_dog;
    const CharaVector& p = d.GetPosition();
    const auto startWalking = [&d] {
        PlayCharaMotion(d, kMotionWalk, kBlend);
        const int32_t code = d.GetCharaCode();
        // These four dogs play their walk three times as fast, while their stride per frame stays
        // the same as the others'.
        if (code >= 58 && code <= 61) d.SetMotionSpeed(3.0f);
    };
    const auto done = [this] {
        // Routine 0 is the signal that StepWalker waits for, both before setting off and at the
        // end.
        m_dogRoutine = 0;
        m_dogStep = 0;
    };
    // Routine 1 brings the dog from x 17 to the walker's x of 27 and faces it forward. Routine 2
    // below takes it along on the walk and back to its sitting place.
    if (m_dogRoutine == 1) {
        switch (m_dogStep) {
        case 0:
            d.ResetExpression();
            startWalking();
            m_dogStep = 1;
            break;
        case 1:
            if (TurnTowards(d, kQuarter, kTurnFast)) m_dogStep = 2;
            break;
        case 2:
            if (p.x < 27.0f) {
                SetVelocity(d, kStride, 0.0f);
            } else {
                SetVelocity(d, 0.0f, 0.0f);
                m_dogStep = 3;
            }
            break;
        default:
            if (TurnTowards(d, 0.0f, -kTurnFast)) {
                PlayCharaMotion(d, kMotionIdle, kBlend);
                done();
            }
            break;
        }
        return;
    }
    switch (m_dogStep) {
    case 0:
        startWalking();
        m_dogStep = 1;
        break;
    case 1:
        if (p.z < 20.0f) {
            SetVelocity(d, 0.0f, kStride);
        } else {
            SetVelocity(d, 0.0f, 0.0f);
            m_dogStep = 2;
        }
        break;
    case 2:
        if (TurnTowards(d, -kQuarter, -kTurnFast)) m_dogStep = 3;
        break;
    case 3:
        // Stops 10 to the left of the walker. With equal strides the dog cannot gain on him while
        // he walks, so it passes him after he has stopped.
        if (m_walker != nullptr && p.x > m_walker->GetPosition().x - 10.0f) {
            SetVelocity(d, -kStride, 0.0f);
        } else {
            SetVelocity(d, 0.0f, 0.0f);
            m_dogStep = 4;
        }
        break;
    case 4:
        if (TurnTowards(d, -kHalf, -kTurnFast)) m_dogStep = 5;
        break;
    case 5:
        // Goes back to z -7, the depth the dog started from.
        if (p.z > -7.0f) {
            SetVelocity(d, 0.0f, -kStride);
        } else {
            SetVelocity(d, 0.0f, 0.0f);
            m_dogStep = 6;
        }
        break;
    case 6:
        if (TurnTowards(d, kWalkerRestYaw, kTurnSlow)) m_dogStep = 7;
        break;
    default:
        d.SetExpression(1);
        PlayCharaMotion(d, kMotionDogSit, 0.5f);
        done();
        break;
    }
}

void CTitle3DScene::StepPacer()
{
    // Runs alongside the walk until ResetWalk switches it off; nothing in this function ends it.
    if (m_pacerOn == 0 || m_pacer == nullptr) return;
    CCharaBase& c = *m_pacer;
    const float x = c.GetPosition().x;
    switch (m_pacerStep) {
    case 0:
        // Back to the start point, since an earlier walk may have left the pacer anywhere on its
        // run.
        Place(c, m_pacerStart, c.GetYaw());
        c.SetTargetYaw(-kQuarter, true);
        c.CAppModel::PlayMotion(1, kBlend);
        m_pacerStep = 1;
        break;
    case 1:
        // Goes 35 to the left, turns, returns to the start x, turns and repeats. Steps 1 to 4 form
        // the loop; step 0 runs once per walk.
        if (x > m_pacerStart.x() - kPacerRun) {
            SetVelocity(c, -kPacerStride, 0.0f);
        } else {
            SetVelocity(c, 0.0f, 0.0f);
            m_pacerStep = 2;
        }
        break;
    case 2:
        if (TurnTowards(c, kQuarter, kTurnFast)) m_pacerStep = 3;
        break;
    case 3:
        if (x < m_pacerStart.x()) {
            SetVelocity(c, kPacerStride, 0.0f);
        } else {
            SetVelocity(c, 0.0f, 0.0f);
            m_pacerStep = 4;
        }
        break;
    default:
        if (TurnTowards(c, -kQuarter, -kTurnFast)) m_pacerStep = 1;
        break;
    }
}

void CTitle3DScene::StepPan()
{
    if (!m_pan) return;
    m_eye.x() += kPan;
    // Eye and target move together, so the view slides sideways without turning.
    m_target.x() += kPan;
    // Tested after the move, so the eye stops up to one step beyond the offset.
    if (m_eye.x() < TitleBgRepeatOffset) m_pan = false;
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) {
        // Covers a tenth of the remaining distance per frame: 2.45 becomes 2.36, then 2.279,
        // slowing as it nears 1.55.
        screen->m_param1 += (kDofPanNear - screen->m_param1) * kDofEase;
        screen->m_param2 += (kDofPanFar - screen->m_param2) * kDofEase;
    }
}

// ---- the frame passes ----

void CTitle3DScene::RenderShadowPass(pel::CContext& context)
{
    if (!pel::BeginShadowPass(context)) return;
    pel::CUICamera* previous = pel::currentUICamera;
    // Drawing code reads the camera through this global, so it is swapped in for the models and
    // characters and put back before the field objects draw their shadows.
    pel::currentUICamera = m_camera.get();
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    // Ground and trees cast shadows; the sky does not.
    for (auto* list : {&m_ground, &m_trees}) {
        for (const std::unique_ptr<CTitleBgModel>& model : *list) {
            model->DrawShadowCaster(context, m_camera->m_lightViewProjection, identity, false);
        }
    }
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->DrawShadowMap(context);
    pel::currentUICamera = previous;
    if (CObjMng* objects = CObjMng::GetInstance()) objects->DrawShadow(context);
}

void CTitle3DScene::RenderShadowBlur(pel::CContext& context)
{
    const pel::PostChain chain = pel::GetPostChain();
    // The shadow map has to be finished before the scene's own pass begins, as the scene reads the
    // result.
    pel::FinishShadowMap(context, chain, pel::ChainOwner::Title);
    pel::BeginOwnerScene(context, chain, pel::ChainOwner::Title);
}

void CTitle3DScene::RenderScenePass(pel::CContext& context)
{
    // The colour worker must not change model colours in the middle of it.
    CAppModel::WaitChangeColorIdle();
    // Held to the end of the function, so colour changes wait until the scene and the silhouettes
    // are drawn.
    const std::unique_lock<std::mutex> lock = CAppModel::LockColorChange();
    DrawScene(context);
    const pel::PostChain chain = pel::GetPostChain();
    // Comes after DrawScene, which still uses the blurred shadow texture.
    pel::ReleaseShadowBlur(chain);
    pel::BeginSilhouettePass(context, chain);
    if (CObjMng* objects = CObjMng::GetInstance()) objects->DrawBallSilhouette(context);
}

void CTitle3DScene::RenderPostChain(pel::CContext& context)
{
    pel::RunPostChain(context, pel::GetPostChain(), pel::ChainOwner::Title);
}

void CTitle3DScene::DrawScene(pel::CContext& context)
{
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (context.GetContext() != nullptr) {
        // Clears every bound target up to the device limit and skips empty slots.
        for (uint32_t i = 0; i < context.m_targetCount && i < pel::gfx::kMaxRenderTargets; ++i) {
            if (context.m_targetViews[i]) context.GetContext()->ClearRenderTargetView(context.m_targetViews[i], kWhite);
        }
        if (context.m_depthView) {
            context.GetContext()->ClearDepthStencilView(context.m_depthView, pel::gfx::kClearDepth, 1.0f, 0);
        }
    }
    pel::CUICamera* previous = pel::currentUICamera;
    pel::currentUICamera = m_camera.get();
    const Eigen::Matrix4f viewProjection = m_camera->m_viewProjection;
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();

    int32_t layers = 0;
    for (const std::unique_ptr<CTitleBgModel>& tile : m_sky) {
        // Hands each sky tile its context and matrix before DrawLayer is called, and finds the
        // largest layer count among the tiles.
        layers = std::max(layers, tile->SetDrawContext(&context, viewProjection));
    }
    // Goes layer by layer across the tiles, not tile by tile, so a back layer of one tile does not
    // cover a front layer of its neighbour.
    for (int32_t j = 0; j < layers; ++j) {
        for (const std::unique_ptr<CTitleBgModel>& tile : m_sky) tile->DrawLayer(j);
    }
    for (auto* list : {&m_ground, &m_trees}) {
        for (const std::unique_ptr<CTitleBgModel>& model : *list) model->DrawWithMatrices(context, viewProjection, identity);
    }

    // The characters take no cast shadows.
    CShadowMap* map = CShadowMap::GetInstance();
    // Kept so that the swap below can be undone after the characters; ground and trees have
    // already been drawn with it.
    pel::CTexture* blurred = map != nullptr ? map->GetShadowTexture() : nullptr;
    if (map != nullptr) map->SetShadowTexture(pel::FindTexture("tofu"));
    if (CCharaMng* charas = CCharaMng::GetInstance()) {
        charas->DrawCharacters(context);
        charas->DrawSecondPass(context);
    }
    // Put back because later work still expects the blurred shadows in the map.
    if (map != nullptr) map->SetShadowTexture(blurred);
    pel::currentUICamera = previous;
}
