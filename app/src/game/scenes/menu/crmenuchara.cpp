// A townsperson, pet or farm animal posed inside a menu window, and the lists that own them.
#include "game/scenes/menu/crmenuchara.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <span>
#include <string>

#include <Eigen/Geometry>

#include "game/chara/cplayer.h"
#include "game/chara/motionlist.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "sys/releasedeferred.h"
#include "sys/thread/cwinthreadsync.h"
#include "ui/gamestate/playerview.h"

namespace {

using std::string_view;

// The motion lists by code. Repeats are real positions; the four
// "mo_0016_00_" names are those of the stored files.
constexpr string_view kHorseMotions[] = {
    "mo_003_00_taiki_loop", "mo_003_00_aruki_loop", "mo_003_00_hasiri_loop",
    "mo_003_00_taberu",     "mo_003_00_nemuri_loop", "mo_003_00_haneru",
    "mo_003_00_jamp_start", "mo_003_00_jamp_loop",  "mo_003_00_jamp_end",
};
constexpr string_view kMotions011[] = {
    "mo_011_00_taiki_loop", "mo_011_00_aruki_loop", "mo_011_00_hasiri_loop", "mo_011_00_taberu",
    "mo_011_00_nemuri_loop", "mo_011_00_jamp_start", "mo_011_00_jamp_loop", "mo_011_00_jamp_end",
    "mo_011_00_haneru",     "mo_011_00_taiki_loop", "mo_011_00_taiki_loop", "mo_011_00_haneru",
    "mo_011_00_senobi",     "mo_011_00_senobi",     "mo_011_00_senobi",     "mo_011_00_haneru",
};
constexpr string_view kMotions012[] = {
    "mo_012_00_taiki_loop", "mo_012_00_aruki_loop", "mo_012_00_hasiri_loop", "mo_012_00_taberu",
    "mo_012_00_nemuri_loop", "mo_012_00_jamp_start", "mo_012_00_jamp_loop", "mo_012_00_jamp_end",
    "mo_012_00_haneru",     "mo_012_00_nioikagi",   "mo_012_00_taiki_loop", "mo_012_00_nioikagi",
    "mo_012_00_nioikagi",   "mo_012_00_nioikagi",   "mo_012_00_nioikagi",   "mo_012_00_nioikagi",
};
constexpr string_view kMotions013[] = {
    "mo_013_00_taiki_loop", "mo_013_00_aruki_loop", "mo_013_00_hasiri_loop", "mo_013_00_taberu",
    "mo_013_00_nemuri_loop", "mo_013_00_jamp_start", "mo_013_00_jamp_loop", "mo_013_00_jamp_end",
    "mo_013_00_haneru",     "mo_013_00_hurihuri",   "mo_013_00_hurihuri",   "mo_013_00_nobi",
    "mo_013_00_kedukuroi",  "mo_013_00_korogaru",   "mo_013_00_hurihuri",   "mo_013_00_nobi",
};
constexpr string_view kMotions016[] = {
    "mo_016_00_taiki_loop",         "mo_016_00_aruki_loop",     "mo_016_00_hasiri_loop",
    "mo_0016_00_taberu",            "mo_016_00_nemuri_loop",    "mo_016_00_jamp_start",
    "mo_016_00_jamp_loop",          "mo_016_00_jamp_end",       "mo_0016_00_haneru",
    "mo_016_00_taiki_suwari_loop",  "mo_016_00_taiki_huse_loop", "mo_016_00_taiki_hurihuri_loop",
    "mo_016_00_atamakaki",          "mo_016_00_korogaru",       "mo_0016_00_hoeru",
    "mo_0016_00_nioikagi",
};
constexpr string_view kMotions000[] = {"mo_000_00_taiki_loop", "mo_000_00_aruki_loop"};
constexpr string_view kMotions001[] = {
    "mo_001_00_taiki_loop", "mo_001_00_aruki_loop", "mo_001_00_taberu", "mo_001_00_suwari_loop",
    "mo_001_00_suwari_loop",
};
constexpr string_view kMotions004[] = {
    "mo_004_00_taiki_loop", "mo_004_00_aruki_loop", "mo_004_00_taberu", "mo_004_00_suwari_loop",
    "mo_004_00_nemuri_loop",
};
constexpr string_view kMotions008[] = {
    "mo_008_00_taiki_loop", "mo_008_00_aruki_loop", "mo_008_00_taberu", "mo_008_00_suwari_loop",
    "mo_008_00_nemuri_loop",
};
constexpr string_view kMotions010[] = {
    "mo_010_00_taiki_loop", "mo_010_00_aruki_loop", "mo_010_00_taberu", "mo_010_00_suwari_loop",
    "mo_010_00_nemuri_loop",
};
// Sleep before sit, unlike the two lists above.
constexpr string_view kMotions009[] = {
    "mo_009_00_taiki_loop", "mo_009_00_aruki_loop", "mo_009_00_taberu", "mo_009_00_nemuri_loop",
    "mo_009_00_suwari_loop",
};
constexpr string_view kMediumMotions[] = {"mo_medium_taiki_loop", "mo_medium_aruki_loop", "mo_medium_win"};

// The place in a list is the motion's number. Each list starts with its taiki_loop, which the
// constructor and ReturnToIdle play as motion 0, so that entry has to stay first. The lengths
// differ: motion 3 exists for '9' but not for 'D', whose list has two entries. The characters are
// plain code numbers, '9' being 57 and 'R' 82, as in the tables at the end.
std::span<const string_view> MotionsOf(int32_t code)
{
    switch (code) {
    case '9': return kHorseMotions;
    case ':': case ';': return kMotions011;
    case '<': case '=': return kMotions012;
    case '>': case '?': case '@': return kMotions013;
    case 'A': case 'B': case 'C': return kMotions016;
    case 'D': case 'E': return kMotions000;
    case 'F': case 'G': return kMotions001;
    case 'P': return kMotions008;
    case 'Q': return kMotions010;
    case 'R': return kMotions009;
    default: break;
    }
    // Codes 72 to 79 share one list; whatever is still unmatched, such as 56 or 83, gets the
    // medium motions.
    if (code >= 'H' && code <= 'O') return kMotions004;
    return kMediumMotions;
}

// The values a material keeps across the change of shader, in the order
// they are written back.
struct KeptValue {
    // The count is the most floats to carry over. It must not exceed three, the room
    // SetUpMenuMaterial has for each value.
    string_view name;
    uint32_t count;
};
constexpr KeptValue kKeptValues[] = {
    {"BaseColor", 3}, {"DepthOffset", 1}, {"UScale", 1}, {"UTrans", 1}, {"VScale", 1}, {"VTrans", 1},
};
constexpr string_view kAlpha = "BaseAlpha";
constexpr uint8_t kAlphaBlend = 1;

// The first entry of the name that points into the block.
const pel::MaterialParameter* FirstValue(const pel::CMaterial& material, string_view name)
{
    for (const pel::MaterialParameter& e : material.m_parameters) {
        if (e.name == name && e.value != nullptr) return &e;
    }
    return nullptr;
}

} // namespace

// Sets up the model in an order that matters: the base creates the materials and nodes, the
// materials are then changed for the menu, the placement is written over what the base chose, and
// the motions are loaded before motion 0 is started. The menu state set at the end takes over from
// the base's idle state, because ExecState looks at it first.
CRMenuChara::CRMenuChara(int32_t charaCode, int32_t costume, const CharaSpawn& pose, int32_t handle)
    : m_costume(costume)
{
    // 1. The base's model and placement, without what field characters add
    // (carried models, the code's field motions).
    CCharaBase::SetupModel(charaCode, costume, &pose, handle);
    ResetNpc();
    ChangeState(&CCharaBase::IdleState);
    // The orientation step turns the model by the yaw, not the quaternion.
    SetYaw(2.0f * std::atan2(pose.rotation[1], pose.rotation[3]));

    // 2. The colour worker writes into registered materials; none of them
    // may change under it.
    {
        // Held for the whole loop and released at the end of the block, before the slower work of
        // loading motions.
        const std::unique_lock<std::mutex> hold = CAppModel::LockColorChange();
        for (const std::unique_ptr<pel::CMaterial>& material : m_materials) {
            if (material) SetUpMenuMaterial(*material);
        }
    }

    // 3. Set-up may have stood the model on ground that is not the menu's.
    cullEnabled = false;
    SetCollisionRadius(kContactRadius);
    m_position = {pose.translation[0], pose.translation[1], pose.translation[2], 1.0f};
    // Made equal to the position, so that the two show no movement from wherever set-up had put
    // the model.
    m_prevPosition = m_position;
    m_root.m_translation = Eigen::Vector3f(m_position.x, m_position.y, m_position.z);
    m_world = Eigen::Matrix4f::Identity();
    // Eigen's constructor takes w first, while the pose stores x, y, z, w; hence index 3 comes
    // before 0, 1 and 2.
    m_world.topLeftCorner<3, 3>() =
        Eigen::Quaternionf(pose.rotation[3], pose.rotation[0], pose.rotation[1], pose.rotation[2]).toRotationMatrix();
    m_world.block<3, 1>(0, 3) = m_root.m_translation;

    // 4. - 6.
    LoadMenuMotions();
    // Motion 0 can start only after the list is loaded, and m_currentMotion is set with it so that
    // ChangeMotion compares against what is really playing.
    CAppModel::PlayMotion(0, kMotionBlend);
    m_currentMotion = 0;
    ChangeMenuState(&CRMenuChara::IdleState);
    SetMotionSpeed(1.0f);
}

CRMenuChara::~CRMenuChara() = default;

// Moves a material to the menu shader without losing its look. The values are copied out first,
// the shader is changed, the values are written back by name, and the places where alpha lives are
// noted for SetAlpha. The m_alphaTargets pointers lead into the material's block, so changing the
// shader again later would leave them pointing at freed memory.
void CRMenuChara::SetUpMenuMaterial(pel::CMaterial& material)
{
    // 1.
    struct Kept {
        float values[3] = {0.0f, 0.0f, 0.0f};
        uint32_t count = 0;
    } kept[std::size(kKeptValues)];
    for (size_t i = 0; i < std::size(kKeptValues); ++i) {
        if (const pel::MaterialParameter* e = FirstValue(material, kKeptValues[i].name)) {
            // The smaller of the two counts is used, so a longer stored value cannot run past the
            // three floats; a count left at 0 marks a value the material lacked.
            kept[i].count = std::min(e->count, kKeptValues[i].count);
            std::memcpy(kept[i].values, e->value, kept[i].count * sizeof(float));
        }
    }

    // 2. - 4. The alpha of the plain and the skinning program, in the one
    // block. The change of shader reallocates the block and points every
    // entry, these two included, at its program's variable afresh: no
    // pointer into the old block is written through after this.
    for (int32_t key = 0; key < 2; ++key) {
        pel::MaterialParameter alpha;
        alpha.name = kAlpha;
        alpha.variant = key;
        alpha.storedCount = 1;
        // Has to be in the list before SetShader, which gives each entry its place in the new
        // block.
        material.m_parameters.push_back(alpha);
    }
    material.SetShader(kMenuShader, true);

    // 5. A value the material lacked keeps the new block's default.
    for (size_t i = 0; i < std::size(kKeptValues); ++i) {
        if (kept[i].count != 0) material.SetParameterValues(kKeptValues[i].name, kept[i].values, kept[i].count);
    }
    const float opaque = 1.0f;
    material.SetParameterValues(kAlpha, &opaque, 1);
    // A skinned mesh reads its own program's alpha, which may sit elsewhere.
    for (const pel::MaterialParameter& e : material.m_parameters) {
        if (e.name != kAlpha || e.value == nullptr) continue;
        // Both programs may share one address, so an address is noted once; the list gathers those
        // of all the model's materials.
        if (std::find(m_alphaTargets.begin(), m_alphaTargets.end(), e.value) == m_alphaTargets.end()) {
            m_alphaTargets.push_back(e.value);
        }
    }

    // 6.
    material.m_depthDesc.stencilTest = 0;
    material.m_blend = kAlphaBlend;
    // The state objects are created from the descriptions, so a change to a description takes
    // effect only when they are made again.
    material.m_rasterizerState.Create(material.m_rasterizerDesc);
    material.m_depthState.Create(material.m_depthDesc);
}

void CRMenuChara::LoadMenuMotions()
{
    LoadMotionList(*this, MotionsOf(m_code), "CRMenuChara");
}

// The work values belong to the running state and are zeroed on each change, even when the same
// state is entered again. A state must not expect to find values left by the one before.
void CRMenuChara::ChangeMenuState(MenuStateFn state)
{
    m_prevMenuState = m_menuState;
    m_menuState = state;
    m_stateWork.fill(0);
}

// The menu state comes before the base's state function, and DefaultState runs if neither is set.
// The result is true in all cases, which lets the list go on to AfterExecState.
bool CRMenuChara::ExecState()
{
    if (m_menuState != nullptr) {
        (this->*m_menuState)();
    } else if (m_stateFn != nullptr) {
        (this->*m_stateFn)();
    } else {
        DefaultState();
    }
    return true;
}

// The model is turned first, and the base's update that follows is the one that keeps the
// orientation.
void CRMenuChara::Update(float dt)
{
    UpdateOrientation();
    CCharaBase::UpdateKeepOrientation(dt);
}

void CRMenuChara::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                      const Eigen::Matrix4f& view)
{
    CCharaBase::DrawWithLightParams(context, viewProjection, view);
}

// Below 1 the alpha is scaled by 0.8, so 0.5 is written as 0.4, while 1 stays 1. Small results
// snap to zero: 0.012 becomes 0.0096 and is written as 0, which is also what a negative alpha
// gives. The writes go straight through the addresses gathered by SetUpMenuMaterial.
void CRMenuChara::SetAlpha(float alpha)
{
    float value = alpha;
    if (alpha < 1.0f) {
        value = alpha * 0.8f;
        if (value < 0.01f) value = 0.0f;
    }
    for (float* target : m_alphaTargets) *target = value;
}

// Asking for the motion that is already playing does not restart it, but the state still changes
// to ReturnToIdle, so the model goes back to idle when that run passes its mark.
void CRMenuChara::ChangeMotion(int32_t motion)
{
    if (motion != m_currentMotion) {
        CAppModel::PlayMotion(motion, kMotionBlend);
        m_currentMotion = motion;
    }
    ChangeMenuState(&CRMenuChara::ReturnToIdle);
}

void CRMenuChara::ReturnToIdle()
{
    // The requested motion's own track: while the blend runs, the model's
    // first track is still the idle loop, which may be past the mark.
    if (!(GetMotionProgressOf(m_currentMotion, GetMotionProgress()) > kReturnProgress)) return;
    // Motion 0 may itself have been the one requested; it then plays on without a new blend.
    if (m_currentMotion != 0) {
        CAppModel::PlayMotion(0, kMotionBlend);
        m_currentMotion = 0;
    }
    ChangeMenuState(&CRMenuChara::IdleState);
}

// For '9' body_nimootu is hidden in every variant and scarf shows for variant 1 alone. The bell
// belongs to every second code from 'H' to 'N' and shows for variant 2. For 'P' to 'R' body_L is
// hidden only when the variant is not 0 and the flag is set, so variant 1 without the flag still
// shows it. Other codes are left as they are.
void CRMenuChara::ShowVariantParts(int32_t variant, bool flag)
{
    switch (m_code) {
    case '9':
        pel::SetNodeVisible(FindNode("body_nimootu"), false);
        pel::SetNodeVisible(FindNode("scarf"), variant == 1);
        break;
    case 'H': case 'J': case 'L': case 'N':
        pel::SetNodeVisible(FindNode("bell"), variant == 2);
        break;
    case 'P': case 'Q': case 'R':
        pel::SetNodeVisible(FindNode("body_L"), variant == 0 || !flag);
        break;
    default:
        break;
    }
}

// Builds the names from the model's name, so for variant 1 the material mat_, name, _head gets the
// texture tex_, name, _head_B. Variants other than 1 and 2 use the letter A.
void CRMenuChara::ApplyTextureVariant(int32_t variant)
{
    const char* letter = variant == 1 ? "B" : variant == 2 ? "C" : "A";
    std::string name;
    GetCharaModelName(m_modelCode, m_costume, name);
    if (name.empty()) return;
    for (const char* part : {"head", "body", "eye"}) {
        pel::CMaterial* material = FindMaterial("mat_" + name + "_" + part);
        const std::string textureName = "tex_" + name + "_" + part + "_" + letter;
        pel::CTexture* texture = pel::FindTexture(textureName);
        // The cache's stand-in for a missing texture is no texture of the set.
        if (texture == pel::GetTextureFallback() && texture != nullptr && texture->GetName() != textureName) {
            texture = nullptr;
        }
        // A part that lacks its material, texture or texture slot keeps what it has, and the other
        // parts are still changed.
        if (material == nullptr || texture == nullptr || material->m_textures.empty()) continue;
        // The pointer and the name are changed together so that the slot describes one texture.
        material->m_textures[0].texture = texture;
        material->m_textures[0].textureName = texture->GetName();
    }
}

// Splits m_world into the root's scale, rotation and translation. The length of each column is the
// scale of that axis, and dividing by it leaves a pure rotation: a column of 0, 2, 0 gives scale 2
// and the direction 0, 1, 0.
void CRMenuChara::PlaceAtWorld()
{
    const Eigen::Matrix3f linear = m_world.topLeftCorner<3, 3>();
    Eigen::Vector3f scale = linear.colwise().norm().transpose();
    Eigen::Matrix3f rotation = linear;
    for (int i = 0; i < 3; ++i) {
        // A column of zero length is left alone, since dividing by it would fill the rotation with
        // invalid numbers.
        if (scale[i] > 0.0f) rotation.col(i) /= scale[i];
    }
    const Eigen::Quaternionf q(rotation);
    // Stored as x, y, z, w, the order the pose uses too.
    m_root.m_rotation = Eigen::Vector4f(q.x(), q.y(), q.z(), q.w());
    m_root.m_translation = m_world.block<3, 1>(0, 3);
    m_root.m_scale = scale;
}

// Draws with the current menu camera, and does nothing without a camera or a device. Each step
// feeds the next: the root is taken from m_world, the nodes follow the root, the skin matrices
// follow the nodes, and only then is the model drawn.
void CRMenuChara::Draw()
{
    const pel::CUICamera* camera = pel::currentUICamera;
    pel::CContext* context = pel::HasDevice() ? pel::GetDevice()->GetContext() : nullptr;
    if (camera == nullptr || context == nullptr) return;
    PlaceAtWorld();
    UpdateTransformsFromParent(true);
    UpdateSkinMatrices();
    DrawWithLightParams(*context, camera->m_viewProjection, Eigen::Matrix4f::Identity());
}

// An entry for another costume is ignored, because its textures belong to a model with other
// material names.
void CRMenuCostumeChara::ApplyEntry(int32_t charaId, const SCostumeEntry& entry)
{
    if (entry.costume == GetCostume()) ApplyCostumeTextures(charaId, entry);
}

// The costume and variant come from the entry, but the body type comes from the player's present
// costume, so the same entry can lead to different texture names.
void CRMenuCostumeChara::ApplyCostumeTextures(int32_t charaId, const SCostumeEntry& entry)
{
    std::string name;
    GetCharaModelName(charaId, entry.costume, name);
    if (name.empty()) return;
    const int32_t bodyType = GetPlayerView()->GetPlayerCostume().bodyType;
    CPlayer::SetPartTextures(FindMaterial("mat_" + name + "_head"), FindMaterial("mat_" + name + "_body"),
                             FindMaterial("mat_" + name + "_eye"),
                             CPlayer::CostumeTextureNames(charaId, entry.costume, entry.variant, bodyType));
}

// --- the list ---

CRMenuCharaList::CRMenuCharaList() : m_lock(pel::CreateSyncObject(0, nullptr)) {}

CRMenuCharaList::~CRMenuCharaList() { Clear(); }

// The counter goes up before it is returned and is not set back by Clear, so a handle is not given
// out twice by the same list.
int32_t CRMenuCharaList::NextHandle()
{
    const pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_lock);
    return ++m_counter;
}

CharaSpawn CRMenuCharaList::SpawnOf(const SMenuCharaPose& pose)
{
    CharaSpawn spawn;
    // A turn about the vertical axis as a quaternion, with half the yaw in y and w: a yaw of pi/2
    // gives about 0.707 for both. The constructor of CRMenuChara doubles the angle again to
    // recover the yaw, which works because x and z are zero.
    spawn.rotation = {0.0f, std::sin(pose.yaw * 0.5f), 0.0f, std::cos(pose.yaw * 0.5f)};
    spawn.translation = {pose.x, pose.y, pose.z};
    return spawn;
}

// Takes over the model. The lock is held just for the insertion, as the callers have finished
// building the model by then.
void CRMenuCharaList::Append(std::unique_ptr<CRMenuChara> model)
{
    const pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_lock);
    m_models.push_back(std::move(model));
}

// The handle is drawn first because the model's constructor takes it. The model then moves into
// the list, so the handle is what the caller keeps for FindByHandle.
int32_t CRMenuCharaList::AddChara(int32_t charaCode, const SMenuCharaPose& pose)
{
    const int32_t handle = NextHandle();
    auto model = std::make_unique<CRMenuChara>(charaCode, 0, SpawnOf(pose), handle);
    model->UnregisterColorTargets(true);
    model->SetKind(CRMenuChara::kRegistryType);
    Append(std::move(model));
    return handle;
}

// Differs from AddChara in building the costume class with the given costume, which
// FindCostumeChara later looks for.
int32_t CRMenuCharaList::AddCostumeChara(int32_t charaCode, const SMenuCharaPose& pose, int32_t costume)
{
    const int32_t handle = NextHandle();
    auto model = std::make_unique<CRMenuCostumeChara>(charaCode, costume, SpawnOf(pose), handle);
    model->SetKind(CRMenuChara::kRegistryType);
    model->UnregisterColorTargets(false);
    Append(std::move(model));
    return handle;
}

// With several models of one code the earliest added is returned. The pointer stays owned by the
// list and ends with it.
CRMenuChara* CRMenuCharaList::FindByCharaId(int32_t charaCode) const
{
    for (const auto& model : m_models) {
        if (model->GetCharaCode() == charaCode) return model.get();
    }
    return nullptr;
}

// Plain models are passed over even when code and costume match, since AddChara gives them costume
// 0, which could be asked for here.
CRMenuChara* CRMenuCharaList::FindCostumeChara(int32_t charaCode, int32_t costume) const
{
    for (const auto& model : m_models) {
        if (model->IsCostumeModel() && model->GetCharaCode() == charaCode && model->GetCostume() == costume) {
            return model.get();
        }
    }
    return nullptr;
}

CRMenuChara* CRMenuCharaList::FindByHandle(int32_t handle) const
{
    for (const auto& model : m_models) {
        if (model->GetHandle() == handle) return model.get();
    }
    return nullptr;
}

// Returns the number of models when the code is not found, so with three models a result of 3
// means none; compare with the size before using it as an index.
int32_t CRMenuCharaList::IndexOf(int32_t charaCode) const
{
    int32_t index = 0;
    for (const auto& model : m_models) {
        if (model->GetCharaCode() == charaCode) break;
        ++index;
    }
    return index;
}

// Runs the states of all models before turning any of them, so a state that changes a yaw is
// followed by the turn in the same call. Time does not advance here; Step does that.
void CRMenuCharaList::Update()
{
    for (const auto& model : m_models) {
        model->UpdateCommandBits();
        if (model->ExecState()) model->AfterExecState();
    }
    for (const auto& model : m_models) model->UpdateOrientation();
}

void CRMenuCharaList::Step(float seconds)
{
    for (const auto& model : m_models) model->Update(seconds);
}

void CRMenuCharaList::Clear()
{
    // Ownership passes to the deferred release, so the models are not destroyed on the spot. The
    // emptied pointers make the clear that follows delete nothing.
    for (auto& model : m_models) pel::ReleaseDeferred(model.release());
    m_models.clear();
    m_models.shrink_to_fit();
    // Comes after the models are handed over; NextHandle and Append need this lock, so no model
    // can be added from here on.
    pel::DeleteSyncObject(&m_lock);
}

namespace {

// A row covers the codes from first to last, both included. The rows run from 57 to 82 without a
// gap or an overlap, so at most one fits a code.
struct PreviewRow {
    int32_t first, last;
    float scale, x, y;
};
constexpr PreviewRow kPreviewRows[] = {
    {57, 57, 0.43f, 0.0f, -0.02f}, {58, 61, 1.1f, 0.0f, 0.0f},   {62, 64, 1.28f, 0.08f, -0.02f},
    {65, 65, 1.2f, 0.0f, 0.0f},    {66, 67, 1.2f, 0.0f, -0.03f}, {68, 69, 2.0f, 0.0f, 0.0f},
    {70, 71, 1.7f, 0.0f, -0.06f},  {72, 79, 0.6f, 0.0f, 0.0f},   {80, 80, 1.3f, 0.0f, -0.02f},
    {81, 81, 0.9f, 0.0f, -0.01f},  {82, 82, 0.75f, 0.0f, -0.05f},
};

// As above, with the growth stage as a further key: 73, 75, 77 and 79 have one row for stage 1 and
// one for stage 0. Codes without a row, such as 70 or 72, keep their scale.
struct OwnedSizeRow {
    int32_t first, last, stage;
    float size;
};
constexpr OwnedSizeRow kOwnedSizes[] = {
    {57, 57, 0, 0.7f}, {58, 59, 0, 0.7f}, {60, 61, 0, 0.6f}, {62, 64, 0, 0.7f}, {65, 67, 0, 0.6f},
    {68, 69, 0, 0.7f}, {73, 73, 1, 0.8f}, {73, 73, 0, 0.6f}, {75, 75, 1, 0.8f}, {75, 75, 0, 0.6f},
    {77, 77, 1, 0.8f}, {77, 77, 0, 0.6f}, {79, 79, 1, 0.8f}, {79, 79, 0, 0.6f}, {80, 82, 0, 0.7f},
};

} // namespace

// Writes nothing when no row fits and does not touch the offset's z, so the caller has to set both
// values beforehand.
void LookupMenuCharaPose(int32_t charaCode, float& scale, Eigen::Vector3f& offset)
{
    for (const PreviewRow& r : kPreviewRows) {
        if (charaCode >= r.first && charaCode <= r.last) {
            scale = r.scale;
            offset.x() = r.x;
            offset.y() = r.y;
            return;
        }
    }
}

// Multiplies the scale it is given, so it has to run after LookupMenuCharaPose, which would
// overwrite the result. For code 73 the pose gives 0.6; stage 1 makes that 0.48 and stage 0 makes
// it 0.36, while stage 2 has no row and leaves 0.6.
void ApplyMenuCharaGrowthScale(int32_t charaCode, int32_t growth, float& scale)
{
    for (const OwnedSizeRow& r : kOwnedSizes) {
        if (charaCode >= r.first && charaCode <= r.last && growth == r.stage) {
            scale *= r.size;
            return;
        }
    }
}
