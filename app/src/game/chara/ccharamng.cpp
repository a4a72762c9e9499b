// The registry of 3-D characters: making, stepping, drawing and finding them, and their archives.
#include "game/chara/ccharamng.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/chara/services/mapqueries.h"
#include "game/chara/cplayer.h"
#include "render/fade/ctaskfade.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "storage/arc/carc.h"
#include "storage/resource/resourcepath.h"
#include "sys/releasedeferred.h"
#include "sys/thread/cwinthreadsync.h"

namespace {

// The circle wipe centres on the active player's root.
bool ActivePlayerRoot(Eigen::Vector3f& root)
{
    // Asked afresh on each query, because the player can change or be missing. The inline helper
    // also answers null while there is no manager, and then `root` is left untouched.
    const CPlayer* player = GetActivePlayer();
    if (player == nullptr) return false;
    CharaVector p;
    player->GetRootPosition(p);
    root = Eigen::Vector3f(p.x, p.y, p.z);
    return true;
}

// The comma expression registers the query during static initialisation and then yields true, so
// the variable exists only to make that call run.
[[maybe_unused]] const bool g_fadeAsksThePlayer = (pel::SetFadePlayerRootQuery(&ActivePlayerRoot), true);

} // namespace

CCharaMng::CCharaMng()
{
    for (const char* name : {kToolsArchive, kMotionArchive}) {
        // The resolved path is both the file to open and the key stored in the list, so
        // FindArchive has to be given this same string.
        const std::string path = pel::GetResourcePath(name, false);
        AddArchive(path, new pel::CArc(path));
    }
    m_listLock = pel::CreateSyncObject(0, nullptr);
}

void CCharaMng::TouchListLock()
{
    pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_listLock);
}

CCharaMng::~CCharaMng()
{
    // This frame's draws may still read the characters; the archives go
    // once nothing of ours reads them.
    for (CursorModel& m : m_cursorModels) pel::ReleaseDeferred(m.model.release());
    // The pointers were handed over by release(), so clearing destroys only empty slots and no
    // model is freed twice.
    m_cursorModels.clear();
    for (std::unique_ptr<CCharaBase>& owned : m_owned) pel::ReleaseDeferred(owned.release());
    m_owned.clear();
    m_charas.clear();
    m_cachedPlayer = nullptr;
    for (Archive& a : m_archives) delete a.archive;
    m_archives.clear();
    // Last, since TouchListLock, GetPlayer and Spawn all lock through this object.
    pel::DeleteSyncObject(&m_listLock);
}

pel::CArc* CCharaMng::FindArchive(const std::string& path) const
{
    // An exact match on the whole path, unlike the substring test in RemoveArchivesByName. If a
    // path was added twice, the earlier entry wins.
    const auto it = std::find_if(m_archives.begin(), m_archives.end(), [&](const Archive& a) { return a.path == path; });
    return it != m_archives.end() ? it->archive : nullptr;
}

void CCharaMng::AddArchive(const std::string& path, pel::CArc* archive)
{
    // Ownership passes to the list here, and the destructor deletes every entry. The same pointer
    // must therefore not be added twice.
    if (archive != nullptr) m_archives.push_back({path, archive});
}

void CCharaMng::Create()
{
    if (GetInstance() == nullptr) {
        // With nothrow, a failed allocation gives null and runs no constructor.
        new (std::nothrow) CCharaMng;
    }
}

// Deleting null does nothing, so this may be called without a manager.
void CCharaMng::Destroy() { delete GetInstance(); }

CCharaBase* CCharaMng::SpawnChara(int32_t code, int32_t /*unused*/, int32_t type, const CharaVector& position,
                                  float yaw, int32_t variant)
{
    return Spawn(code, type, position, yaw, variant, true);
}

CCharaBase* CCharaMng::SpawnCharaAtOrigin(int32_t code, int32_t /*unused*/, int32_t type)
{
    return Spawn(code, type, {}, 0.0f, 0, false);
}

// Takes the list lock twice, for the id and for registering, and leaves it free while the
// character is built. A spawn that fails in between still uses up its id.
CCharaBase* CCharaMng::Spawn(int32_t code, int32_t type, const CharaVector& position, float yaw, int32_t variant,
                             bool withRecord)
{
    std::unique_ptr<CCharaBase> chara;
    int32_t id = 0;
    {
        pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_listLock);
        id = ++m_spawnCounter;
    }
    if (m_factory) {
        // The hook through which tests bring their own characters.
        chara = m_factory(code, type);
        if (chara == nullptr) return nullptr;
        // The hook receives only code and type, so identity and position are set here. `variant`
        // does not reach characters made this way.
        chara->SetCharaCode(code, type);
        chara->SetCharaKey(id);
        chara->SetPosition(position);
    } else {
        CharaSpawn spawn;
        // A turn about the y axis as a quaternion in x, y, z, w order, with yaw in radians. A yaw
        // of pi/2 gives about (0, 0.707, 0, 0.707), and a yaw of 0 gives (0, 0, 0, 1).
        spawn.rotation = {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
        spawn.translation = {position.x, position.y, position.z};
        chara = CreateChara(code, withRecord ? &spawn : nullptr, id, type, variant);
    }
    // Skipped for SpawnCharaAtOrigin, whose character keeps the yaw it was built with.
    if (withRecord) chara->SetYaw(yaw);
    pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_listLock);
    // The plain pointer is stored first because the move below empties `chara`. The result is read
    // back from the list for the same reason.
    m_charas.push_back(chara.get());
    m_owned.push_back(std::move(chara));
    return m_charas.back();
}

void CCharaMng::RemoveAll()
{
    for (std::unique_ptr<CCharaBase>& owned : m_owned) pel::ReleaseDeferred(owned.release());
    m_owned.clear();
    m_charas.clear();
    // It named one of them.
    m_cachedPlayer = nullptr;
}

void CCharaMng::Reset()
{
    // Spawn increments before use, so a counter of 1 makes the next id 2.
    m_spawnCounter = 1;
    m_cachedPlayer = nullptr;
    RemoveAll();
}

std::vector<std::unique_ptr<pel::CArc>> CCharaMng::RemoveArchivesByName(const std::string& text, bool deleteToo)
{
    std::vector<std::unique_ptr<pel::CArc>> kept;
    std::erase_if(m_archives, [&](Archive& a) {
        // An empty `text` is found in every path and so takes out all archives, including the two
        // opened by the constructor.
        if (a.path.find(text) == std::string::npos) return false;
        if (deleteToo) delete a.archive;
        else kept.emplace_back(a.archive);
        return true;
    });
    return kept;
}

void CCharaMng::DeleteChara(CCharaBase* chara)
{
    // Only addresses are compared up to the ownership check, so a null or unregistered pointer
    // changes nothing.
    std::erase(m_charas, chara);
    if (m_cachedPlayer == chara) m_cachedPlayer = nullptr;
    const auto it = std::find_if(m_owned.begin(), m_owned.end(),
                                 [chara](const std::unique_ptr<CCharaBase>& owned) { return owned.get() == chara; });
    if (it == m_owned.end()) return;
    // This frame's draws may still read it.
    pel::ReleaseDeferred(it->release());
    m_owned.erase(it);
}

bool CCharaMng::Contains(const CCharaBase* chara) const
{
    // The pointer is never dereferenced, so one kept from earlier can be tested here before it is
    // used.
    return chara != nullptr && std::find(m_charas.begin(), m_charas.end(), chara) != m_charas.end();
}

CCharaBase* CCharaMng::FindByCharaId(int32_t key) const
{
    const auto it = std::find_if(m_charas.begin(), m_charas.end(),
                                 [key](const CCharaBase* c) { return c->GetCharaKey() == key; });
    return it != m_charas.end() ? *it : nullptr;
}

CCharaBase* CCharaMng::FindByCode(int32_t code) const
{
    // Several characters may share a code; the one registered first is returned.
    const auto it = std::find_if(m_charas.begin(), m_charas.end(),
                                 [code](const CCharaBase* c) { return c->GetCharaCode() == code; });
    return it != m_charas.end() ? *it : nullptr;
}

int32_t CCharaMng::CountByKind(int32_t type) const
{
    return static_cast<int32_t>(
        std::count_if(m_charas.begin(), m_charas.end(), [type](const CCharaBase* c) { return c->GetCharaType() == type; }));
}

CCharaBase* CCharaMng::FindByKey(int key) const
{
    const auto it = std::find_if(m_charas.begin(), m_charas.end(),
                                 [key](const CCharaBase* c) { return c->GetMapObjectIndex() == key; });
    return it != m_charas.end() ? *it : nullptr;
}

void CCharaMng::PauseAll()
{
    for (CCharaBase* chara : m_charas) chara->Pause();
}

void CCharaMng::ResumeAll()
{
    for (CCharaBase* chara : m_charas) chara->Resume();
}

CPlayer* CCharaMng::GetActivePlayer() const
{
    for (CCharaBase* chara : m_charas) {
        if (!chara->IsPlayerControlled() || !chara->IsPlayer()) continue;
        // The cast has the last word: a character that reports itself as the player but is not a
        // CPlayer is passed over and the search goes on.
        if (auto* player = dynamic_cast<CPlayer*>(chara)) return player;
    }
    return nullptr;
}

CCharaBase* CCharaMng::GetPlayer()
{
    pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(m_listLock);
    for (CCharaBase* chara : m_charas) {
        // Asks only for player control, not IsPlayer, so this can be a different character from
        // the one GetActivePlayer returns.
        if (chara->IsPlayerControlled()) return m_cachedPlayer = chara;
    }
    return nullptr;
}

void CCharaMng::PreUpdate()
{
    // Called for its side effect: the cached player is refreshed before any state runs this frame.
    GetPlayer();
    // By index: a state may spawn or remove characters.
    for (size_t i = 0; i < m_charas.size(); ++i) {
        CCharaBase* chara = m_charas[i];
        chara->UpdateCommandBits();
        if (chara->ExecState()) chara->AfterExecState();
    }
    // A separate loop, so every state and its follow-up move has run before the first orientation
    // step.
    for (size_t i = 0; i < m_charas.size(); ++i) m_charas[i]->PreUpdate();
}

void CCharaMng::Update(float dt)
{
    // Read once, so all characters take the same branch even if one of their updates changes the
    // map state.
    const bool frozen = GetCharaMapQueries()->IsMapFrozen();
    for (size_t i = 0; i < m_charas.size(); ++i) {
        if (frozen) m_charas[i]->UpdateKeepOrientation(dt);
        else m_charas[i]->Update(dt);
    }
}

void CCharaMng::DrawToolCursor(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr || !m_cursorEnabled || !m_cursorVisible) return;
    for (CursorModel& m : m_cursorModels) {
        if (m.shown && m.model != nullptr) m.model->DrawWithMatrices(context, camera->m_viewProjection, camera->m_view);
    }
}

void CCharaMng::DrawCharacters(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    const bool indoors = GetCharaMapQueries()->IsIndoorMap();
    for (size_t i = 0; i < m_charas.size(); ++i) {
        CCharaBase* chara = m_charas[i];
        if (indoors) chara->DrawUnshadowed(context, camera->m_viewProjection, camera->m_view);
        else chara->DrawWithLightParams(context, camera->m_viewProjection, camera->m_view);
    }
    // Drawn after the characters. DrawToolCursorOverlay tests the same flag the other way round,
    // so the cursor belongs to one of the two passes and not both.
    if (m_cursorInCharaPass) DrawToolCursor(context);
}

void CCharaMng::DrawShadowMap(pel::CContext& context)
{
    // The light's matrices come from the app camera, not from the current UI camera the other
    // passes use. Without one, no caster is drawn.
    const CAppCamera* app = GetActiveUICamera();
    if (app == nullptr) return;
    for (size_t i = 0; i < m_charas.size(); ++i) {
        m_charas[i]->DrawShadowCaster(context, app->m_lightViewProjection, app->m_lightView, false);
    }
}

void CCharaMng::DrawSecondPass(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (size_t i = 0; i < m_charas.size(); ++i) {
        m_charas[i]->DrawHeldModels(context, camera->m_viewProjection, camera->m_view);
    }
}

void CCharaMng::DrawSilhouettes(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (size_t i = 0; i < m_charas.size(); ++i) {
        CCharaBase* chara = m_charas[i];
        // Skips whatever is neither the player nor at index 58: a non-player with index 12 is
        // passed over, while one with 58 is drawn.
        if (!chara->IsPlayer() && chara->GetMapObjectIndex() != kHorseKey) continue;
        chara->DrawSilhouette(context, camera->m_viewProjection, camera->m_view);
    }
}

void CCharaMng::DrawToolCursorOverlay(pel::CContext& context)
{
    if (!m_cursorInCharaPass) DrawToolCursor(context);
}
