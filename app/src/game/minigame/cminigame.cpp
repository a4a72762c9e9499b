// The base of the 3-D minigame tasks: scene content, world scroll, camera, banner, pause, question.
#include "game/minigame/cminigame.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/services/records.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/cpets.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigamebg.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/cminigamemng.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "game/talk/localizedfile.h"
#include "render/camera/cappcamera.h"
#include "render/model/cmaterial.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/ckeyiconmng.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/playerview.h"

namespace {

constexpr int kMainGameTaskId = 100;
constexpr float kBlend = 0.1f;
constexpr float kRadToDeg = 57.29578f;
constexpr int kAreaVar = 2;
// The banner's word nodes, which ShowBannerNode and HideBannerNodes switch off as a group. A word
// node left out of this list would stay visible when another word is shown.
constexpr int kWordNodes[] = {2, 4, 6, 8, 10, 12, 14, 25};

// An archive the task opened, closed with it.
struct OwnedArc : pel::CScriptHelperTask::Owned {
    explicit OwnedArc(const std::string& path) : arc(std::make_unique<pel::CArc>(path)) {}
    std::unique_ptr<pel::CArc> arc;
};

// The cache answers its fallback for a name it does not hold.
pel::CTexture* CachedTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr) return nullptr;
    // Tells a miss from a real request for the fallback itself: the fallback is returned when its
    // own name was asked for, and null otherwise.
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

void SetMaterialTexture(pel::CMaterial* material, pel::CTexture* texture)
{
    // A null texture leaves the material as it was, so a failed lookup keeps the earlier picture.
    // Only the first texture slot is replaced.
    if (material == nullptr || texture == nullptr || material->m_textures.empty()) return;
    material->m_textures.front().texture = texture;
}

pel::CMaterial* NodeMaterial(pel::CModel* model, int node)
{
    pel::CBone* bone = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return nullptr;
    return bone->m_meshes.front()->m_material;
}

void ShowNode(pel::CModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

pel::CScreenRender* Composite() { return pel::GetPostChain().screen; }

// Advances the clips of a layout model and its transforms.
void StepLayout(pel::CUIModel& model, float dt)
{
    // The clips move first so that the transforms are built from this step's values.
    model.UpdateClips(dt);
    model.UpdateTransforms(nullptr, true);
}

bool MainGameStopped()
{
    // With no main game task the answer is false, the same as for a running one.
    const pel::CTask* task = pel::CTaskMng::FindTask(kMainGameTaskId);
    return task != nullptr && task->IsStopped(pel::CTask::kStopUpdate);
}

std::vector<CEffectMng*> EffectManagers()
{
    const CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetEffectManagerList() : std::vector<CEffectMng*>{};
}

void DrawLayer(std::vector<MinigameBgEntry>& layer, bool sortByDistance, pel::CContext& context,
               const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    // Sorts the layer itself from far to near, so that nearer panels are drawn over farther ones.
    // The stable sort keeps panels at equal distance in their earlier order, which stops them from
    // swapping between frames. Without an active camera, distances are measured from the origin.
    if (sortByDistance) {
        const CAppCamera* eye = GetActiveUICamera();
        const Eigen::Vector3f from = eye != nullptr ? eye->m_eye : Eigen::Vector3f::Zero();
        for (MinigameBgEntry& e : layer) e.cameraDistance = (e.bg->m_root.m_translation - from).norm();
        std::stable_sort(layer.begin(), layer.end(), [](const MinigameBgEntry& a, const MinigameBgEntry& b) {
            return a.cameraDistance > b.cameraDistance;
        });
    }
    for (MinigameBgEntry& e : layer) e.bg->DrawWithMatrices(context, viewProjection, view);
}

void WrapAndUpdate(std::vector<MinigameBgEntry>& layer, const CMinigame& game, float dt)
{
    for (MinigameBgEntry& e : layer) {
        if (game.m_wrap) {
            // The position is read before this frame's Update, and a panel moves by at most one
            // step per call. With a range of 0 to 120 and a step of 120, a panel at -1 is shifted
            // by 120 to 119, inside the range, so it does not bounce back on the next call. A
            // panel exactly on a limit stays.
            const float x = e.bg->scrolledPosition.x();
            if (x < game.m_wrapLow) {
                e.bg->localPosition.x() += game.m_wrapStep;
            } else if (x > game.m_wrapHigh) {
                e.bg->localPosition.x() -= game.m_wrapStep;
            }
        }
        e.bg->Update(dt);
    }
}

} // namespace

CMinigame::CMinigame(bool commonSet)
{
    // 2. The UI camera's constructor makes it current when none is.
    // 3.
    if (commonSet) {
        if (CShadowMap* shadow = CShadowMap::GetInstance()) {
            m_savedCloud = shadow->m_extraTexture;
            // Recorded apart from the pointer, because the saved texture may itself be null and
            // still has to be put back.
            m_cloudSaved = true;
            shadow->m_extraTexture = pel::FindTexture("cloud_none");
        }
        LoadMinigameArchive("MG_Common");
        if (pel::CUIModel* banner = AddLayoutModel(kCountdownModel)) {
            // This stays a borrowed pointer into m_layoutModels. The clip table is attached before
            // any clip is asked for by name, and the nodes are hidden until a banner opens.
            m_bannerModel = banner;
            banner->PlayMotion(0, kBlend);
            banner->SetClipTable(kMinigameBannerClips, kMinigameBannerClipCount);
            HideBannerNodes();
        }
    }
    // 4.
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->UpdateLighting(0, 12, 1.0f, false);
    // 5.
    m_uiCamera.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
    m_uiCamera.m_zoom = 100.0f;
    m_uiCamera.UpdateAll();
    // 6.
    ResetQuestion();
    // 7.
    if (CMinigameMng* mng = CMinigameMng::GetInstance()) {
        // An existing manager is pointed at this game instead of a second one being made.
        // Whichever it is, RestoreField deletes it through GetInstance.
        mng->SetGame(this);
    } else {
        new CMinigameMng(this);
    }
    // 8.
    if (CMinigameGuideScene::GetInstance() == nullptr) new CMinigameGuideScene();
    // 9.
    if (CSilhouette* silhouette = CSilhouette::GetInstance()) silhouette->m_enabled = false;
    // 10.
    m_savedArea = pel::ScriptGlobalVars[kAreaVar];
    pel::ScriptGlobalVars[kAreaVar] = kNoArea;
}

CMinigame::~CMinigame()
{
    // The field is put back here unless RestoreField was already called. The camera check
    // afterwards matters because both cameras are members: a global pointer left on one of them
    // would dangle once this object is gone.
    if (!m_restored) RestoreField();
    m_resultWindow.reset();
    m_tutorialWindow.reset();
    if (pel::currentUICamera == &m_uiCamera || pel::currentUICamera == &m_camera) {
        pel::currentUICamera = &pel::defaultUICamera;
    }
}

void CMinigame::RestoreField()
{
    // Runs once; the flag makes a second call, such as the one from the destructor, harmless to
    // values the field may have changed since. After it, Update does nothing, as the managers are
    // deleted and the content lists are empty.
    if (m_restored) return;
    // 1.
    m_restored = true;
    // 2.
    if (m_cameraOverride) {
        // Undoes SetupCamera, and is skipped if that was not called, when there is no remembered
        // camera or saved screen values to return to.
        pel::currentUICamera = m_rememberedCamera != nullptr ? m_rememberedCamera : &pel::defaultUICamera;
        m_cameraOverride = false;
        if (pel::CScreenRender* screen = Composite()) {
            screen->m_param1 = m_savedDof[0];
            screen->m_param1Add = m_savedDof[1];
            screen->m_param2 = m_savedDof[2];
            screen->m_param3 = m_savedDof[3];
        }
    }
    // 3.
    if (m_cloudSaved) {
        if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->m_extraTexture = m_savedCloud;
        m_cloudSaved = false;
    }
    // 4.
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->UpdateLightingOnly();
    // 5.
    pel::ScriptGlobalVars[kAreaVar] = m_savedArea;
    // 6.
    if (CSilhouette* silhouette = CSilhouette::GetInstance()) silhouette->m_enabled = true;
    // 7.
    delete CMinigameMng::GetInstance();
    // 8.
    ResetQuestion();
    // 9.
    delete CMinigameGuideScene::GetInstance();
    // 10.
    m_bannerModel = nullptr;
    // The banner pointer is cleared just above because its model is owned by this list and dies
    // with it.
    m_layoutModels.clear();
    m_displayModel.reset();
    // 11.
    m_nearLayer.clear();
    m_farLayer.clear();
    // Pointers handed out by the Add methods end here. Characters go before props, and a player's
    // destructor leaves a held prop alone.
    m_charas.clear();
    m_props.clear();
    m_effects.clear();
}

// ---- archives ----

bool CMinigame::LoadArchive(const std::string& path)
{
    // The result tells whether the archive was open already, not whether loading worked: true when
    // the character manager or this task has it, false when it is opened by this call. The
    // resolved path is the key in both checks, so the same archive asked for twice is opened once.
    const std::string resolved = pel::GetResourcePath("resource/" + path + ".lzs", false);
    const CCharaMng* charas = CCharaMng::GetInstance();
    if (charas != nullptr && charas->FindArchive(resolved) != nullptr) return true;
    if (std::find(m_archivePaths.begin(), m_archivePaths.end(), resolved) != m_archivePaths.end()) return true;
    m_archivePaths.push_back(resolved);
    // The task takes ownership, so the archive stays open for models looked up later and closes
    // with the task.
    AddOwned(std::make_unique<OwnedArc>(resolved));
    return false;
}

bool CMinigame::LoadMinigameArchive(const std::string& name) { return LoadArchive("minigame/" + name); }

bool CMinigame::LoadCharaArchive(int32_t charaId)
{
    std::string name;
    CCharaBase::GetCharaModelName(charaId, 0, name);
    return LoadArchive("chara/" + name);
}

bool CMinigame::LoadCharaArchiveForKind(int32_t kind) { return LoadCharaArchive(CharaIdForKind(kind)); }

int32_t CMinigame::PlayerModelId(int32_t firstField, int32_t design)
{
    // Any design other than 0 or 1 gives model 1, whatever the first field holds. Otherwise the
    // pair picks the model: (0, 1) gives 2, (1, 0) gives 3, and a first field of 2 or more, or
    // below 0, gives 43.
    if (design != 0 && design != 1) return 1;
    if (firstField == 0) return design == 0 ? 1 : 2;
    if (firstField == 1) return design == 0 ? 3 : 4;
    return 43;
}

int32_t CMinigame::CharaIdForKind(int32_t kind)
{
    // Kind 0 is the player and is resolved from the current costume. Kinds 53 to 57 ask for dogs 0
    // to 4, so kind 55 asks for dog 2, with id 1 when no code is available. Every other kind is
    // shifted by four: kind 10 becomes id 14.
    if (kind == 0) {
        const PlayerView* player = GetPlayerView();
        const PlayerView::PlayerCostume look =
            player != nullptr ? player->GetPlayerCostume() : PlayerView::PlayerCostume{};
        return PlayerModelId(look.firstField, look.lookBit);
    }
    if (kind >= 53 && kind <= 57) {
        const MinigameView* minigame = GetMinigameView();
        const std::optional<int32_t> code = minigame != nullptr ? minigame->GetDogCharaCode(kind - 53) : std::nullopt;
        return code ? *code : 1;
    }
    return kind + 4;
}

// ---- characters ----

CCharaBase* CMinigame::AddChara(int32_t charaId, const Eigen::Vector3f& localPosition, int32_t lookupId,
                                int32_t variant)
{
    std::unique_ptr<CCharaBase> chara;
    // The id picks the class: 58 to 67 are dogs, 70 and 71 hens, and the rest general characters.
    // The variant argument matters for id 57 alone; the other branches pass 0 and ignore it.
    if (charaId >= 58 && charaId <= 67) {
        chara = std::make_unique<CPetDog>(charaId, 0, nullptr, lookupId);
    } else if (charaId == 70 || charaId == 71) {
        chara = std::make_unique<CAniHen>(charaId, 0, nullptr, lookupId);
    } else if (charaId == 57) {
        chara = std::make_unique<CNpcBase>(charaId, variant, nullptr, lookupId);
        chara->SetKind(9);
    } else {
        chara = std::make_unique<CNpcBase>(charaId, 0, nullptr, lookupId);
    }
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. It stays valid
    // when m_charas grows, because only the owning pointers are moved, and ends when RestoreField
    // clears the list.
    CCharaBase* raw = chara.get();
    m_charas.push_back({std::move(chara), localPosition, lookupId});
    return raw;
}

CCharaBase* CMinigame::AddCharaForKind(int32_t kind, const Eigen::Vector3f& localPosition, int32_t lookupId)
{
    // Kind 0 is refused because the player needs the dressed class that AddPlayer builds.
    if (kind == 0) return nullptr;
    return AddChara(CharaIdForKind(kind), localPosition, lookupId, 0);
}

CMgPlayer* CMinigame::AddPlayer(const Eigen::Vector3f& localPosition, int32_t lookupId)
{
    CharaRecords::PlayerLook look;
    GetCharaRecords()->GetPlayerLook(look);
    // The model id comes from the costume and the variant from the player record, so both are read
    // at this moment; a later change of clothes does not reach this character.
    auto player = std::make_unique<CMgPlayer>(CharaIdForKind(0), look.variant, nullptr, lookupId);
    CMgPlayer* raw = player.get();
    m_charas.push_back({std::move(player), localPosition, lookupId});
    return raw;
}

CMgPlayer* CMinigame::AddMgPlayer(const std::string& modelFile, const Eigen::Vector3f& localPosition,
                                  int32_t lookupId)
{
    auto player = std::make_unique<CMgPlayer>(modelFile + ".zem", localPosition, lookupId);
    CMgPlayer* raw = player.get();
    m_charas.push_back({std::move(player), localPosition, lookupId});
    return raw;
}

CCharaBase* CMinigame::FindCharaByLookupId(int32_t id) const
{
    // Ids are not checked for duplicates when characters are added; the one added first is found.
    for (const MinigameChara& c : m_charas) {
        if (c.lookupId == id) return c.chara.get();
    }
    return nullptr;
}

// ---- backgrounds ----

CMinigameBg* CMinigame::LoadBgModel(const std::string& name, bool farLayer)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(name + ".zem") : std::span<const uint8_t>();
    // The background object is created even when no image is found, so callers get a pointer they
    // can use without a null check.
    auto bg = std::make_unique<CMinigameBg>(image);
    bg->PlayMotion(0, kBlend);
    // All backgrounds share this member by address, so a centring set after they are loaded still
    // reaches them.
    bg->offset = &m_centring;
    CMinigameBg* raw = bg.get();
    (farLayer ? m_farLayer : m_nearLayer).push_back({0.0f, std::move(bg)});
    return raw;
}

CMinigameBg* CMinigame::AddBgModel(const std::string& name, const Eigen::Vector3f& localPosition, bool farLayer)
{
    CMinigameBg* bg = LoadBgModel(name, farLayer);
    bg->localPosition = localPosition;
    // The anchor is an address too, so each change of the scroll is seen without touching the
    // model. Even a far-layer model added here follows the full world scroll; the slower
    // m_farScroll is used by the far row of BuildScrollingBg.
    bg->anchor = &m_worldScroll;
    return bg;
}

void CMinigame::BuildScrollingBg(const std::string& panel, const std::string* farPanel)
{
    // Lays three copies of the panel end to end. With bounds 400 wide, each takes 400 * 0.1 = 40,
    // so they stand at 0, 40 and 80 and x ends at 120. That total becomes both the wrap step and
    // the upper limit, and the centring is -60. A far panel is spaced by the near panel's width,
    // not its own.
    float x = 0.0f;
    for (int i = 0; i < 3; ++i) {
        CMinigameBg* nearPanel = LoadBgModel(panel, false);
        nearPanel->anchor = &m_worldScroll;
        nearPanel->localPosition = Eigen::Vector3f(x, 0.0f, 0.0f);
        if (farPanel != nullptr) {
            CMinigameBg* far = LoadBgModel(*farPanel, true);
            far->anchor = &m_farScroll;
            far->localPosition = Eigen::Vector3f(x, 0.0f, 0.0f);
        }
        x += (nearPanel->m_bounds.max.x() - nearPanel->m_bounds.min.x()) * 0.1f;
    }
    m_wrapStep = m_wrapHigh = x;
    m_wrapLow = 0.0f;
    m_origin = Eigen::Vector3f::Zero();
    m_centring = Eigen::Vector3f(-x / 2.0f, 0.0f, 0.0f);
    m_parallax = 0.2f;
    m_wrap = true;
}

void CMinigame::ScrollWorld(const Eigen::Vector3f& move)
{
    m_worldScroll += move;
    // The far row moves by a fraction of the same step: with a parallax of 0.2, a move of 10
    // shifts it by 2, which makes it look more distant.
    m_farScroll += m_parallax * move;
}

// ---- props ----

CMgObj* CMinigame::AddObjectById(int32_t item, const Eigen::Vector3f& localPosition)
{
    m_props.push_back(std::make_unique<CMgObj>(item, localPosition));
    return m_props.back().get();
}

CMgObj* CMinigame::AddObject(const std::string& name, const Eigen::Vector3f& localPosition)
{
    m_props.push_back(std::make_unique<CMgObj>(name, localPosition));
    return m_props.back().get();
}

void CMinigame::RemoveObject(CMgObj* prop)
{
    // Removing the prop also destroys it, so the caller's pointer is dead afterwards. A null or
    // unknown pointer matches nothing and changes nothing. If a player holds the prop,
    // ReleaseModel has to come first, because it works on the prop's root node.
    std::erase_if(m_props, [prop](const std::unique_ptr<CMgObj>& p) { return p.get() == prop; });
}

// ---- effects ----

int32_t CMinigame::SpawnEffectByName(const std::string& name, const Eigen::Vector3f& localPosition,
                                     const Eigen::Vector3f& rotation, const Eigen::Vector3f& colour, float scale)
{
    const CTaskMainGame* game = CTaskMainGame::GetInstance();
    CEffectMng* mng = game != nullptr ? game->GetCommonEffectMng() : nullptr;
    const CEffectResource* resource = FindEffectResource(name);
    // An unknown name or a failed creation gives -1 and leaves nothing recorded in m_effects.
    if (resource == nullptr) return -1;
    pel::CTPeater* effect = CreateEffect(mng, resource);
    if (effect == nullptr) return -1;
    // Everything is set between creation and start. Scale and rotation build on the effect's own
    // values, while the colour replaces red, green and blue and leaves the alpha alone. The
    // rotation argument is in radians and the effect's is in degrees: pi/2 adds 90.
    effect->basePosition = localPosition;
    effect->scale *= scale;
    effect->rotation += rotation * kRadToDeg;
    effect->colour.r = colour.x();
    effect->colour.g = colour.y();
    effect->colour.b = colour.z();
    StartEffect(mng, effect);
    // Id and pointer are both kept, so that Update can tell whether the id still belongs to this
    // very effect.
    m_effects.push_back({effect->id, effect, rotation, localPosition});
    return effect->id;
}

// ---- camera ----

void CMinigame::SetupCamera(float distance, float pitch, float yawDegrees)
{
    // The camera in use is remembered before m_camera takes over, so RestoreField can hand the
    // view back.
    m_rememberedCamera = GetActiveUICamera();
    m_camera.Setup(1920, 1080, pel::CUICamera::kModePerspective);
    m_camera.distance = distance;
    m_camera.pitch = pitch;
    // The yaw arrives in degrees and is stored in radians, so 90 becomes about 1.571; the pitch is
    // passed through unconverted.
    m_camera.orbitYaw = yawDegrees * 3.14159265f / 180.0f;
    m_camera.m_roll = 0.8f;
    m_camera.m_near = 20.0f;
    m_camera.m_far = 2000.0f;
    m_camera.m_fov = 30.0f;
    m_cameraTarget = Eigen::Vector3f::Zero();
    // The camera keeps the address of a member, so the target can be moved later without another
    // call and does not outlive the game.
    m_camera.followTarget = &m_cameraTarget;
    if (pel::CScreenRender* screen = Composite()) {
        // All four screen values are saved before three of them are replaced; m_param3 is not
        // changed here but is restored with the others.
        m_savedDof[0] = screen->m_param1;
        m_savedDof[1] = screen->m_param1Add;
        m_savedDof[2] = screen->m_param2;
        m_savedDof[3] = screen->m_param3;
        screen->m_param1 = 1.6f;
        screen->m_param1Add = 0.0f;
        screen->m_param2 = 2.5f;
    }
    pel::currentUICamera = &m_camera;
    m_cameraOverride = true;
}

// ---- layout models ----

pel::CUIModel* CMinigame::AddLayoutModel(const std::string& file)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(file) : std::span<const uint8_t>();
    // The file has to be in an archive that is open by now, otherwise the answer is null. Models
    // are held by pointer, so one returned earlier keeps its address when the list grows.
    if (image.empty()) return nullptr;
    m_layoutModels.push_back(std::make_unique<pel::CUIModel>(image));
    return m_layoutModels.back().get();
}

// ---- banner ----

void CMinigame::PlayBannerClip(int index, bool showNode)
{
    // The clip number is noted even without a model, so UpdateBanner can still follow the
    // sequence. The index is used on the table unchecked and has to be a valid clip.
    m_banner.clip = index;
    if (m_bannerModel == nullptr) return;
    if (showNode) ShowBannerNode(index);
    const std::string_view name = kMinigameBannerClips[index].name;
    m_bannerModel->PlayClip(name);
    m_bannerModel->SetClipActive(name, true);
}

bool CMinigame::BannerClipEnded() const
{
    // A missing model or clip counts as ended. The banner then moves on by one state per frame
    // instead of waiting for an end that cannot come, and a game that waits for it still gets its
    // start.
    if (m_bannerModel == nullptr) return true;
    const pel::UIClipState* clip = m_bannerModel->FindClip(kMinigameBannerClips[m_banner.clip].name);
    return clip == nullptr || clip->running == 0;
}

void CMinigame::SetBannerTexture(const char* material, pel::CTexture* texture)
{
    if (m_bannerModel == nullptr) return;
    SetMaterialTexture(m_bannerModel->FindMaterial(material), texture);
}

void CMinigame::SetWordTexture(const char* word, const char* material)
{
    const std::string name = LocalizeTextureName(word, -1);
    // If the localized texture is not cached, the lookup gives null and the material keeps the one
    // it had.
    SetBannerTexture(material, CachedTexture(name));
}

void CMinigame::ShowBannerNode(int clip)
{
    pel::CModel* model = m_bannerModel;
    // The two top nodes are shown and all words hidden, then the one word whose node number the
    // clip's table row carries is shown. A clip outside the table leaves every word hidden.
    ShowNode(model, 0, true);
    ShowNode(model, 1, true);
    for (int node : kWordNodes) ShowNode(model, node, false);
    if (clip >= 0 && clip < kMinigameBannerClipCount) ShowNode(model, kMinigameBannerClips[clip].auxValue, true);
}

void CMinigame::HideBannerNodes()
{
    ShowNode(m_bannerModel, 0, false);
    for (int node : kWordNodes) ShowNode(m_bannerModel, node, false);
}

void CMinigame::OpenBanner(bool countdown)
{
    // Both ways begin with clip 0. State 1 goes through the whole countdown once that clip ends;
    // state 3 goes straight to the start word.
    m_banner.state = countdown ? 1 : 3;
    PlayBannerClip(0, true);
}

void CMinigame::ShowPause()
{
    m_banner.state = 5;
    PlayBannerClip(0, true);
}

void CMinigame::ShowFinish()
{
    m_banner.state = 11;
    PlayBannerClip(0, true);
}

void CMinigame::ShowFailure()
{
    m_banner.state = 14;
    PlayBannerClip(0, true);
}

void CMinigame::ShowResult(uint16_t score)
{
    // 1.
    PlayBannerClip(0, false);
    // 2.
    const unsigned s = std::min<unsigned>(score, kMaxScore);
    const std::array<unsigned, 4> digits = {s % 10, s / 10 % 10, s / 100 % 10, s / 1000 % 10};
    const int count = digits[3] != 0 ? 4 : digits[2] != 0 ? 3 : 2;
    // 3.
    for (int i = 0; i < 4; ++i) {
        const int node = kDigitNodes[i];
        if (i < count) {
            // Each digit gets its texture before its node is shown, and the places above the count
            // are hidden because a longer result may have left them on.
            SetMaterialTexture(NodeMaterial(m_bannerModel, node),
                               CachedTexture("frisbee_number_" + std::to_string(digits[size_t(i)])));
            ShowNode(m_bannerModel, node, true);
        } else {
            ShowNode(m_bannerModel, node, false);
        }
    }
    // 4.
    if (const CMessage* message = CMessage::GetInstance()) {
        const int language = message->GetLanguage();
        if (message->GetFontGroup() == 0 && language >= 2 && language <= 4) {
            SetBannerTexture("mat_fb_result_unit", CachedTexture("frisbee_number_m_fr"));
            SetBannerTexture("mat_fb_result_dp", CachedTexture("frisbee_number_point_fr"));
        }
    }
    // 5.
    ShowBannerNode(0);
    m_banner.state = 8;
}

bool CMinigame::UpdateBanner()
{
    // Taken once before the switch, so a clip started below is not judged until the next call, and
    // the banner makes at most one transition per frame.
    const bool ended = BannerClipEnded();
    switch (m_banner.state) {
    // The countdown: clip 0 ends, then clip 3 plays in state 1's exit, clips 5 and 7 follow from
    // state 2, and clip 9 with the start word from state 3. Each of the three count clips has its
    // sound, and the whistle goes with the start.
    case 1:
        if (ended) {
            PlayBannerClip(3, true);
            PlaySe(SE_COUNTDOWN, 0, 0);
            m_banner.state = 2;
        }
        break;
    case 2:
        if (ended) {
            // State 2 serves two clips and tells them apart by the clip number: after 3 it plays 5
            // and stays, after 5 it plays 7 and moves on.
            if (m_banner.clip == 3) {
                PlayBannerClip(5, true);
                PlaySe(SE_COUNTDOWN, 0, 0);
            } else {
                PlayBannerClip(7, true);
                PlaySe(SE_COUNTDOWN, 0, 0);
                m_banner.state = 3;
            }
        }
        break;
    case 3:
        if (ended) {
            PlayBannerClip(9, true);
            SetWordTexture("frisbee_word_start_LANG", "mat_countdown_start");
            PlaySe(SE_WHISTLE, 0, 0);
            m_banner.state = 4;
        }
        break;
    case 4:
        if (ended) m_banner.state = 17;
        break;
    case 5:
        if (ended) {
            PlayBannerClip(11, true);
            SetWordTexture("frisbee_word_pause_LANG", "mat_countdown_pause");
            m_banner.state = 6;
        }
        break;
    case 8:
        if (ended) {
            PlayBannerClip(15, true);
            m_banner.state = 9;
        }
        break;
    case 11:
        if (ended) {
            PlayBannerClip(13, true);
            SetWordTexture("cl_game_word_finish_LANG", "mat_countdown_finish");
            m_banner.state = 12;
        }
        break;
    case 14:
        if (ended) {
            PlayBannerClip(17, true);
            SetWordTexture("frisbee_word_failure_LANG", "mat_fb_failure");
            m_banner.state = 15;
        }
        break;
    case 6:
    case 9:
    case 12:
    case 15:
        // Leads to the resting states 7, 10, 13 and 16, which have no case here. The pause,
        // result, finish or failure banner stays up in them until the state is set from elsewhere.
        if (ended) ++m_banner.state;
        break;
    case 17:
        // Stops whatever still runs before the closing clip 2 starts, so that the two do not move
        // the same model together. State 18 waits for its end and then hides the nodes.
        if (m_bannerModel != nullptr) m_bannerModel->StopAllClips();
        PlayBannerClip(2, false);
        m_banner.state = 18;
        break;
    case 18:
        if (ended) {
            HideBannerNodes();
            if (m_bannerModel != nullptr) m_bannerModel->StopAllClips();
            m_banner.state = 0;
        }
        break;
    default:
        break;
    }
    // True for the resting states as well, so a finished but still visible banner counts as being
    // up.
    return m_banner.state >= 1 && m_banner.state <= 18;
}

// ---- pause ----

bool CMinigame::TogglePause()
{
    if (!m_pauseAllowed) return false;
    if (pel::IsButtonTrigger(kPauseButton)) {
        // The old value is kept because the flag flips before the banner is chosen: a press while
        // paused closes the banner, any other opens the pause one.
        const bool wasPaused = m_paused;
        m_paused = !m_paused;
        if (wasPaused) {
            CloseBanner();
        } else {
            ShowPause();
        }
        PlaySe(SE_PAUSE, 0, 0);
    }
    return m_paused;
}

// ---- question ----

void CMinigame::AskQuestion(int32_t kind, int32_t portrait)
{
    // Only notes the request; UpdateQuestion opens the talk window on the following updates. The
    // result is -1 until an answer is there, so a caller can poll it.
    m_question.active = true;
    m_question.step = 1;
    m_question.kind = kind;
    m_question.portrait = portrait;
    m_question.result = -1;
}

int32_t CMinigame::ResetQuestion()
{
    m_question.active = false;
    m_question.result = -1;
    m_question.step = 0;
    m_question.kind = CMinigameQuestion::kNoKind;
    m_question.portrait = CMinigameQuestion::kNoPortrait;
    m_question.messageId = CMinigameQuestion::kNoMessage;
    return -1;
}

void CMinigame::UpdateQuestion()
{
    if (!m_question.active) return;
    // Without a talk scene the question stays active at its current step and goes on when the
    // scene exists.
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv == nullptr) return;
    switch (m_question.step) {
    case 1:
        // The opening message is shown only together with a portrait; without one, messageId is
        // not used.
        if (m_question.portrait != CMinigameQuestion::kNoPortrait) {
            adv->SetPortrait(m_question.portrait, 0);
            adv->ShowMessageScaled(m_question.messageId, 256.0f, false);
        }
        adv->Open();
        m_question.step = 2;
        break;
    case 2: {
        // Each row holds the question followed by its two choices: kind 1 asks 31000003 and offers
        // 31000004 and 31000005.
        static constexpr int32_t kQuestions[4][3] = {
            {31000000, 31000001, 31000002},
            {31000003, 31000004, 31000005},
            {31000119, 31000001, 31000002},
            {31000125, 31000001, 31000002},
        };
        // A kind outside the four rows closes the window and answers 0 at once, with no question
        // shown. The check also guards the table index below.
        if (m_question.kind < 0 || m_question.kind > 3) {
            adv->Close();
            m_question.result = 0;
            m_question.step = 0;
            m_question.active = false;
            break;
        }
        // The question waits here, frame by frame, until the window has opened.
        if (!adv->IsOpen()) break;
        const int32_t* row = kQuestions[m_question.kind];
        std::array<int32_t, CAdvScene::kMaxChoices> choices;
        // The places after the two choices hold the no-message value, so they are not taken for
        // text ids.
        choices.fill(CMinigameQuestion::kNoMessage);
        choices[0] = row[1];
        choices[1] = row[2];
        adv->ShowMessageWithChoices(row[0], choices);
        m_question.step = 3;
        break;
    }
    case 3:
        // A decided choice moves the talk on, and the window is closed once it is no longer busy.
        // Step 4 then waits for the closing too, so the result is given after the window is done.
        if (adv->IsChoiceDecided()) adv->Advance();
        if (!adv->IsBusy()) {
            adv->Close();
            m_question.step = 4;
        }
        break;
    case 4:
        if (!adv->IsBusy()) {
            m_question.result = static_cast<int16_t>(adv->GetChoiceResult());
            m_question.step = 0;
            m_question.active = false;
        }
        break;
    default:
        break;
    }
}

bool CMinigame::IsTutorialOpen() const { return m_tutorialWindow != nullptr && m_tutorialWindow->IsShown(); }

// ---- frame ----

void CMinigame::Update(float dt)
{
    // After RestoreField the scene is gone, so nothing is stepped. Otherwise two times are used
    // below: dt, which keeps running, for banner, windows and layout models, and e, which is 0
    // while paused, for the world. That is how the pause banner can move over a frozen game.
    if (m_restored) return;
    // 1.
    UpdateBanner();
    // 2.
    if (m_question.active) UpdateQuestion();
    // 3.
    for (const std::unique_ptr<pel::CUIModel>& m : m_layoutModels) StepLayout(*m, dt);
    // 4.
    if (m_tutorialWindow) m_tutorialWindow->Update(dt);
    if (m_resultWindow) m_resultWindow->Update(dt);
    // 5.
    const float e = m_paused ? 0.0f : dt;
    // 6.
    if (m_displayModel) StepLayout(*m_displayModel, e);
    // 7.
    {
        // The controls are updated under the flat UI camera, and the camera in use is put back
        // right after; the steps below, such as the effects, read the same global.
        pel::CUICamera* previous = pel::currentUICamera;
        pel::currentUICamera = &m_uiCamera;
        m_uiManager->UpdateControls(Eigen::Matrix4f::Identity());
        pel::currentUICamera = previous;
    }
    // 8.
    WrapAndUpdate(m_farLayer, *this, e);
    WrapAndUpdate(m_nearLayer, *this, e);
    // 9.
    const Eigen::Vector3f base = m_worldScroll - m_origin;
    for (MinigameChara& c : m_charas) {
        // Placement follows scroll plus own position: with a scroll of -5, an origin of 0 and a
        // local x of 8, the character stands at 3. To move one, change its localPosition, since
        // the position set on the character is overwritten every frame.
        const Eigen::Vector3f at = base + c.localPosition;
        c.chara->SetPosition({at.x(), at.y(), at.z(), 1.0f});
        // The field's move never runs here, so nothing else carries the model.
        c.chara->PlaceRootAtPosition();
        c.chara->Update(e);
    }
    // 10.
    for (const std::unique_ptr<CMgObj>& p : m_props) {
        // The translation is set first because the prop's Update builds its transforms from it.
        p->m_root.m_translation = base + p->localPosition;
        p->Update(e);
    }
    // 11.
    std::erase_if(m_effects, [&base](MinigameEffectEntry& entry) {
        // An effect that has ended, or whose id now belongs to another one, is dropped from the
        // list. Comparing the pointer as well as the id keeps this game from moving an effect it
        // did not start.
        pel::CTPeater* live = FindEffectById(nullptr, entry.id);
        if (live == nullptr || live != entry.effect) return true;
        live->basePosition = base + entry.localPosition;
        return false;
    });
    // 12.
    const std::vector<CEffectMng*> managers = EffectManagers();
    if (!managers.empty()) {
        // The managers get the camera before the effects are stepped. The time is turned from
        // seconds into sixtieths: 1/30 of a second counts as 2, and a pause as 0.
        for (CEffectMng* mng : managers) mng->m_camera = pel::currentUICamera;
        UpdateEffects(e * 60.0f);
    }
    // 13.
    if (CMinigameGuideScene* guide = CMinigameGuideScene::GetInstance()) guide->Update(e);
    // 14.
    if (e > 0.0f) {
        // Skipped altogether on a pause, while the guide above is still called with 0.
        if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->Update(e);
    }
    // 15.
    if (MainGameStopped()) {
        // The talk scene is stepped here only while the main game task is present and has its
        // update stopped.
        if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Update(e);
    }
    // 16.
    CScriptHelperTask::Update(dt);
}

void CMinigame::OnInputDeviceChanged()
{
    // The icon manager learns of the new device before the models ask for their key glyphs again;
    // the other way round they could pick up those of the old one.
    if (CKeyIconMng* keys = CKeyIconMng::GetInstance()) keys->UpdateDevice();
    for (const std::unique_ptr<pel::CUIModel>& m : m_layoutModels) m->ReapplyKeyGlyphs();
}

// ---- draws ----

void CMinigame::DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    // With the game's own camera on, its matrices replace the ones passed in for everything that
    // takes vp and v below.
    const Eigen::Matrix4f vp = m_cameraOverride ? m_camera.m_viewProjection : viewProjection;
    const Eigen::Matrix4f v = m_cameraOverride ? m_camera.m_view : view;
    DrawLayer(m_nearLayer, m_wrap, context, vp, v);
    DrawLayer(m_farLayer, m_wrap, context, vp, v);
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->DrawSky(context, GetActiveUICamera());
    for (MinigameChara& c : m_charas) c.chara->DrawWithLightParams(context, vp, v);
    for (const std::unique_ptr<CMgObj>& p : m_props) p->DrawWithMatrices(context, vp, v);
    if (m_cameraOverride) m_camera.UpdateOrbit();
    const std::vector<CEffectMng*> managers = EffectManagers();
    if (!managers.empty()) {
        // The managers are given the current camera again before drawing, as it may have changed
        // since Update.
        for (CEffectMng* mng : managers) mng->m_camera = pel::currentUICamera;
        DrawEffects(context, 1);
        DrawEffects(context, 0);
    }
}

void CMinigame::DrawShadow(pel::CContext& context)
{
    // Shadows are drawn with the light matrices of the active camera, so without one there is no
    // shadow pass. Far-layer panels cast none, and m_noBgShadow takes out the near ones too,
    // leaving characters and props.
    const CAppCamera* light = GetActiveUICamera();
    if (light == nullptr) return;
    const Eigen::Matrix4f& vp = light->m_lightViewProjection;
    const Eigen::Matrix4f& v = light->m_lightView;
    if (!m_noBgShadow) {
        for (MinigameBgEntry& e : m_nearLayer) e.bg->DrawShadowCaster(context, vp, v, false);
    }
    for (MinigameChara& c : m_charas) c.chara->DrawShadowCaster(context, vp, v, false);
    for (const std::unique_ptr<CMgObj>& p : m_props) p->DrawShadowCaster(context, vp, v, false);
}

void CMinigame::DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    // Calls go from back to front where depth does not decide: the display model, the windows, the
    // layout models with the banner among them, the controls and last the guide. The controls are
    // left out when no camera is current.
    if (m_displayModel) m_displayModel->DrawWithMatrices(context, viewProjection, identity);
    if (m_tutorialWindow) m_tutorialWindow->Draw(context, viewProjection);
    if (m_resultWindow) m_resultWindow->Draw(context, viewProjection);
    for (const std::unique_ptr<pel::CUIModel>& m : m_layoutModels) m->DrawWithMatrices(context, viewProjection, identity);
    if (pel::currentUICamera != nullptr) m_uiManager->DrawControls(context, *pel::currentUICamera, false);
    if (CMinigameGuideScene* guide = CMinigameGuideScene::GetInstance()) guide->Render();
}
