// The effect manager: effect files and their models, live effects, and the effect system's calls.
#include "effect/ceffectmng.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "effect/ceffectshadertable.h"
#include "effect/ctpeatersampler.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "render/model/zem2.h"
#include "render/camera/camera.h"
#include "sys/base/log.h"

namespace {
// The managers that the update, draw, search and kill calls walk, in the order they joined. The
// pointers own nothing; a manager takes itself off in its destructor.
std::vector<CEffectMng*> g_managers;

constexpr uint32_t kTagTxpr = pel::zem::MakeTag("TXPR");
constexpr uint32_t kTagMdll = pel::zem::MakeTag("MDLL");
constexpr uint32_t kTagPtdt = pel::zem::MakeTag("PTDT");
constexpr uint32_t kTagName = pel::zem::MakeTag("NAME");
// A model name and ".zem" fill a 1024-byte name buffer of the archives.
constexpr size_t kMaxModelName = 1023;
constexpr size_t kModelFileBuffer = 1024;
constexpr std::string_view kModelExtension = ".zem";

pel::EffectBlobFinder g_blobFinder = nullptr;

std::atomic<uint32_t> g_nextId{0};
// Made by CreateEffect and not yet started: the only instances outside the
// live lists that the calls may touch (any other pointer may be freed).
std::vector<pel::CTPeater*> g_unstarted;

// The longest step in frames that one update passes on: 10 frames advance the effects by 4 and the
// rest is dropped.
constexpr float kMaxStep = 4.0f;

struct DrawEntry {
    float key;
    uint32_t order; // gather order: equal keys draw in list order
    pel::CTPeater* effect;
};
// Kept between draws for its storage alone. DrawEffects empties it when done, so it holds no
// pointer to an effect that a later sweep frees.
std::vector<DrawEntry> g_drawList;

bool IsUnstarted(const pel::CTPeater* effect)
{
    return std::find(g_unstarted.begin(), g_unstarted.end(), effect) != g_unstarted.end();
}

void GiveId(pel::CTPeater& effect) { effect.id = static_cast<int32_t>(g_nextId.fetch_add(1)); }

void BindStates(pel::CTPeater& effect)
{
    effect.BindRasterizerState();
    effect.BindRenderState();
}

bool NameIs(const pel::CTPeater& effect, std::string_view name)
{
    const CEffectResource* r = effect.GetResource();
    return r != nullptr && r->HasName() && r->GetName() == name;
}

// Marks every live instance whose chain holds `root`.
bool MarkChain(const pel::CTPeater* root)
{
    bool any = false;
    for (CEffectMng* mng : g_managers) {
        for (const std::unique_ptr<pel::CTPeater>& live : mng->GetLiveEffects()) {
            if (!live->IsInChain(root)) continue;
            // Only a mark: Sweep frees the instance later. The live lists do not change here, so a
            // caller may be walking them itself, as KillEffectsNamed does.
            live->finished = 1;
            any = true;
        }
    }
    return any;
}

// Largest first; NaN keys last, so the order stays total.
bool DrawsBefore(const DrawEntry& a, const DrawEntry& b)
{
    // Keys 5, NaN, 9, 5 draw as 9, the first 5, the second 5, NaN. std::sort needs a consistent
    // order, which plain comparisons with NaN would not give.
    const bool an = std::isnan(a.key), bn = std::isnan(b.key);
    if (an != bn) return bn;
    if (!an && a.key != b.key) return a.key > b.key;
    return a.order < b.order;
}

// Every drawable effect belongs to exactly one of the two passes: those with drawFirst set or of
// kind 13 to the non-zero pass, the rest to pass 0.
bool InPass(const pel::CTPeater& e, int32_t pass)
{
    if (e.finished || !e.visible || e.drawableKind == 9 || e.texture == nullptr) return false;
    const bool first = e.drawFirst != 0 || e.drawableKind == 13;
    return pass != 0 ? first : !first;
}
} // namespace

namespace pel {

// m_image is a view, so the bytes must outlive the model; LoadNameChunks reads them again through
// GetImage.
CTPeaterModel::CTPeaterModel(std::string name, std::span<const uint8_t> image, int32_t index)
    : CModel(image), m_image(image), m_index(index)
{
    m_name = std::move(name);
    // A model without meshes keeps this matrix, which sends every point to the origin.
    m_baseMatrix.setZero();
    m_baseMatrix(3, 3) = 1.0f;
    if (m_meshes.empty()) return;
    const CMeshDraw& first = *m_meshes.front();
    const uint16_t format = first.GetVertexFormat();
    // Bit 0x2 adds 2 to the kind and bit 0x8 adds 1, on top of 0x0005: 0x000D gives 1 and 0x000F
    // gives 3. The match is exact, so a format with any further bit is kind 4, though m_hasNormals
    // is still read from its bit 0x2.
    switch (format) {
    case 0x0005: m_vertexKind = 0; break;
    case 0x000D: m_vertexKind = 1; break;
    case 0x0007: m_vertexKind = 2; break;
    case 0x000F: m_vertexKind = 3; break;
    default: m_vertexKind = 4; break;
    }
    m_hasNormals = (format & 0x0002) != 0;
    if (first.m_node != nullptr) {
        m_baseMatrix = first.m_node->m_world;
    } else {
        m_baseMatrix.setIdentity();
    }
}

CTPeaterModel::~CTPeaterModel() = default;

void SetEffectBlobFinder(EffectBlobFinder finder) { g_blobFinder = finder; }

EffectBlobFinder GetEffectBlobFinder() { return g_blobFinder; }

} // namespace pel

// Joins the list only after loading, so no call that walks the managers meets one with half its
// resources.
CEffectMng::CEffectMng(std::span<const uint8_t> image) : m_image(image)
{
    Load();
    g_managers.push_back(this);
}

// While off the list a manager still owns its effects, but they are neither updated, drawn nor
// found. AddToList puts it back at the end, which changes the order of searches.
void CEffectMng::RemoveFromList() { std::erase(g_managers, this); }

void CEffectMng::AddToList()
{
    if (!IsListed()) g_managers.push_back(this);
}

bool CEffectMng::IsListed() const { return std::find(g_managers.begin(), g_managers.end(), this) != g_managers.end(); }

// Counts from 0 up to the modulus and starts again: a modulus of 3 gives 0, 1, 2, 0.
int32_t CEffectMng::NextSerial()
{
    const int32_t serial = m_serialCounter++;
    if (m_serialCounter >= m_serialModulus) m_serialCounter = 0;
    return serial;
}

void CEffectMng::Load()
{
    m_stopped = 0;
    m_stopLogged = false;
    g_drawList.reserve(kMaxDrawnEffects);
    // An image whose size word claims more than its bytes loads nothing.
    const std::optional<pel::zem::ChunkSequence> top = pel::zem::OpenChunks(m_image);
    if (!top) return;
    for (const pel::zem::Chunk& chunk : *top) {
        if (chunk.tag == kTagTxpr) {
            if (std::unique_ptr<CEffectTexture> texture = CEffectTexture::Read(chunk.payload)) {
                texture->SetIndex(static_cast<int32_t>(m_textures.size()));
                m_textures.push_back(std::move(texture));
            }
        } else if (chunk.tag == kTagMdll) {
            LoadNameChunks(chunk.payload);
        } else if (chunk.tag == kTagPtdt) {
            // The index is the place in m_resources, by which CreateChildEffect picks a resource,
            // so each such chunk must add exactly one entry. A texture that fails to read, by
            // contrast, takes no index.
            const auto index = static_cast<int32_t>(m_resources.size());
            m_resources.push_back(std::make_unique<CEffectResource>(chunk.payload, this, index));
        }
    }
}

void CEffectMng::LoadNameChunks(std::span<const uint8_t> payload)
{
    for (const pel::zem::Chunk& chunk : pel::zem::Children(payload)) {
        if (chunk.tag != kTagName) continue;
        const std::optional<std::string_view> name = ReadEffectName(chunk.payload);
        if (!name) continue;
        // The name is recorded even if its model is then skipped or not found, so places in
        // m_modelNames and m_models need not agree. A name of 1019 characters still loads, as 1023
        // with its extension; one of 1020 does not.
        m_modelNames.push_back(name->substr(0, kMaxModelName));
        // The name and its extension must fit the name buffer with its end.
        if (name->size() + kModelExtension.size() >= kModelFileBuffer) continue;
        std::string fileName(*name);
        fileName += kModelExtension;
        pel::CTPeaterModel* model = LoadModelResource(fileName);
        if (model == nullptr) continue;
        if (!model->m_meshes.empty()) {
            model->m_name = std::string(*name);
            continue;
        }
        // An animation-only file lends its animations to the model before it.
        const std::size_t at = m_models.size() - 1;
        // LoadModelResource has just added a model, so the list is not empty and the subtraction
        // above cannot wrap. The animation-only model stays in the list; a second such file right
        // after it finds a model without meshes before it and lends nothing.
        if (model->m_animations.empty() || at == 0 || m_models[at - 1]->m_meshes.empty()) continue;
        m_models[at - 1]->LoadZemAnimations(model->GetImage());
    }
}

// The list owns the model. It is held by pointer, so the address returned stays good while the
// list grows.
pel::CTPeaterModel* CEffectMng::LoadModelResource(const std::string& fileName)
{
    if (g_blobFinder == nullptr) return nullptr;
    const std::span<const uint8_t> blob = g_blobFinder(fileName.c_str());
    if (blob.empty()) return nullptr;
    const auto index = static_cast<int32_t>(m_models.size());
    m_models.push_back(std::make_unique<pel::CTPeaterModel>(fileName, blob, index));
    return m_models.back().get();
}

CEffectMng::~CEffectMng()
{
    // No callback runs and no parent is touched while the instances go.
    for (const std::unique_ptr<pel::CTPeater>& effect : m_live) {
        effect->destroyCallback = nullptr;
        effect->parent = nullptr;
    }
    // What still awaits its start is its creator's, but can no longer join.
    for (pel::CTPeater* effect : g_unstarted) {
        // With no manager, StartEffect returns early and leaves the instance with its creator.
        if (effect->manager == this) effect->manager = nullptr;
    }
    // Leaves the list before anything is freed, so no call that walks the managers reaches a
    // half-destroyed one.
    RemoveFromList();
    m_models.clear();
    m_textures.clear();
    m_resources.clear();
    m_live.clear();
}

const std::vector<CEffectMng*>& CEffectMng::GetManagers() { return g_managers; }

const CEffectResource* CEffectMng::FindResource(std::string_view name) const
{
    for (const std::unique_ptr<CEffectResource>& r : m_resources) {
        if (r->HasName() && r->GetName() == name) return r.get();
    }
    return nullptr;
}

void CEffectMng::AppendLive(std::unique_ptr<pel::CTPeater> effect)
{
    BindStates(*effect);
    m_live.push_back(std::move(effect));
}

// The index refers to the resources of mng, but the child joins the live list of the manager its
// resource names, and that list is the one held to the limit. Without a parent the effect also
// gets a serial and one advance of zero frames; a child with a parent gets neither here.
pel::CTPeater* CEffectMng::CreateChildEffect(CEffectMng* mng, int32_t index, pel::CTPeater* parent)
{
    if (mng == nullptr || index < 0 || static_cast<std::size_t>(index) >= mng->m_resources.size()) return nullptr;
    const CEffectResource* effect = mng->m_resources[static_cast<std::size_t>(index)].get();
    CEffectMng* owner = effect->GetManager() != nullptr ? effect->GetManager() : mng;
    if (owner->m_live.size() >= kMaxLiveEffects) return nullptr;
    auto child = std::make_unique<pel::CTPeater>(effect, nullptr, parent);
    GiveId(*child);
    if (parent == nullptr) {
        child->serial = mng->NextSerial();
        child->Advance(0.0f);
    }
    pel::CTPeater* made = child.get();
    owner->AppendLive(std::move(child));
    return made;
}

void CEffectMng::NoteStopped()
{
    if (m_stopLogged) return;
    m_stopLogged = true;
    pel::log::Line("effect", "child effects nested deeper than 8: the manager stops advancing its effects");
}

// Returns false only for a stopped manager; without a camera nothing moves and the result is true.
// Finished effects are still advanced while they remain in the list.
bool CEffectMng::AdvanceLive(float step, const pel::CTPeater* only)
{
    if (m_stopped) {
        NoteStopped();
        return false;
    }
    if (m_camera == nullptr) return true;
    m_billboard = m_camera->m_fullBillboard;
    m_uprightBillboard = m_camera->m_uprightBillboard;
    // By index: instances appended by the walk (children) are reached by it.
    for (std::size_t i = 0; i < m_live.size(); ++i) {
        // Points at the instance, not at the list entry, so it stays valid when Advance appends
        // children and the list moves its storage.
        pel::CTPeater* effect = m_live[i].get();
        if (only != nullptr && !effect->IsInChain(only)) continue;
        effect->Advance(step, 0);
        // A stopped manager is no longer advanced, not even for the rest of
        // this walk: effects emitting each other would outgrow it.
        if (m_stopped) {
            NoteStopped();
            return false;
        }
    }
    return true;
}

void CEffectMng::Sweep()
{
    // Kept instances move to the front in order; the deleted ones leave the
    // list before their destructors run, so a destruction callback sees a
    // whole list (and may even start effects).
    std::size_t kept = 0;
    // A finished effect stays while liveChildren is above zero. With A and C kept and B done, C
    // swaps places with B to give A, C, B; then B moves to m_dying and the list shrinks to two.
    for (std::size_t i = 0; i < m_live.size(); ++i) {
        const pel::CTPeater& e = *m_live[i];
        if (e.finished != 0 && e.liveChildren <= 0) continue;
        if (kept != i) std::swap(m_live[kept], m_live[i]);
        ++kept;
    }
    if (kept == m_live.size()) return;
    for (std::size_t i = kept; i < m_live.size(); ++i) m_dying.push_back(std::move(m_live[i]));
    m_live.resize(kept);
    m_dying.clear();
}

namespace pel {

void ForgetUnstartedEffect(const CTPeater* effect) { std::erase(g_unstarted, effect); }

} // namespace pel

const CEffectResource* FindEffectResource(CEffectMng* /*mng*/, std::string_view name)
{
    for (const CEffectMng* m : g_managers) {
        if (const CEffectResource* r = m->FindResource(name)) return r;
    }
    return nullptr;
}

const CEffectResource* FindEffectResource(std::string_view name) { return FindEffectResource(nullptr, name); }

// The new instance is the caller's, and is neither advanced nor drawn until StartEffect hands it
// to its manager.
pel::CTPeater* CreateEffect(CEffectMng* mng, const CEffectResource* effect)
{
    if (effect == nullptr) return nullptr;
    auto* made = new pel::CTPeater(effect);
    GiveId(*made);
    if (mng != nullptr) made->serial = mng->NextSerial();
    made->awaitingStart = 1;
    g_unstarted.push_back(made);
    return made;
}

void StartEffect(CEffectMng* /*mng*/, pel::CTPeater* effect)
{
    // Only an instance awaiting its start: a second start would give the
    // manager a second owner of it.
    if (effect == nullptr || !IsUnstarted(effect)) return;
    CEffectMng* owner = effect->manager;
    if (owner == nullptr) return;
    // Past this point there is no early return: the instance leaves the waiting list, gets a first
    // advance of zero frames and belongs to the live list.
    pel::ForgetUnstartedEffect(effect);
    effect->awaitingStart = 0;
    effect->Advance(0.0f);
    owner->AppendLive(std::unique_ptr<pel::CTPeater>(effect));
}

bool KillEffect(CEffectMng* /*mng*/, pel::CTPeater* effect)
{
    if (effect == nullptr) return false;
    // The result tells whether anything live was marked. An effect still awaiting its start is
    // marked finished too, but the call returns false for it.
    const bool any = MarkChain(effect);
    // A pointer that is neither live nor awaiting its start may be freed.
    if (any || IsUnstarted(effect)) effect->finished = 1;
    return any;
}

bool KillEffectsNamed(CEffectMng* /*mng*/, std::string_view name)
{
    bool any = false;
    for (CEffectMng* mng : g_managers) {
        for (const std::unique_ptr<pel::CTPeater>& live : mng->GetLiveEffects()) {
            if (!NameIs(*live, name)) continue;
            // Takes the whole chain below the match, so children under other names end with it.
            MarkChain(live.get());
            any = true;
        }
    }
    return any;
}

// An effect that is finished but not yet swept is still found.
pel::CTPeater* FindEffectById(CEffectMng* /*mng*/, int32_t id)
{
    for (CEffectMng* mng : g_managers) {
        for (const std::unique_ptr<pel::CTPeater>& live : mng->GetLiveEffects()) {
            if (live->id == id) return live.get();
        }
    }
    return nullptr;
}

bool UpdateEffects(float frames)
{
    const float step = std::min(frames, kMaxStep);
    bool ok = true;
    // All managers advance before any is swept, because a child may live in another manager's list
    // than its parent; nothing is freed between the two loops.
    for (std::size_t i = 0; i < g_managers.size(); ++i) {
        if (!g_managers[i]->AdvanceLive(step, nullptr)) ok = false;
    }
    for (std::size_t i = 0; i < g_managers.size(); ++i) g_managers[i]->Sweep();
    return ok;
}

bool UpdateEffectTree(float frames, pel::CTPeater* effect)
{
    bool ok = true;
    if (effect != nullptr) {
        const float step = std::min(frames, kMaxStep);
        for (std::size_t i = 0; i < g_managers.size(); ++i) {
            if (!g_managers[i]->AdvanceLive(step, effect)) ok = false;
        }
    }
    // The sweep covers all effects, not just the given tree, and runs even when the effect is
    // null.
    for (std::size_t i = 0; i < g_managers.size(); ++i) g_managers[i]->Sweep();
    return ok;
}

void DrawEffects(pel::CContext& context, int32_t pass)
{
    g_drawList.clear();
    for (CEffectMng* mng : g_managers) {
        if (mng->m_camera == nullptr) continue;
        for (const std::unique_ptr<pel::CTPeater>& live : mng->GetLiveEffects()) {
            // The limit counts effects in gather order, before sorting, so what is left out are
            // the last ones gathered, whatever their keys.
            if (g_drawList.size() >= kMaxDrawnEffects) break;
            if (!InPass(*live, pass)) continue;
            g_drawList.push_back({live->drawKey, static_cast<uint32_t>(g_drawList.size()), live.get()});
        }
    }
    std::sort(g_drawList.begin(), g_drawList.end(), DrawsBefore);
    for (const DrawEntry& entry : g_drawList) {
        pel::CTPeater& e = *entry.effect;
        // The manager's alpha fades its effects as a group; an exempt effect draws at full
        // strength.
        const float factor = e.alphaExempt == 0 && e.manager != nullptr ? e.manager->m_alpha : 1.0f;
        e.Draw(context, factor);
    }
    g_drawList.clear();
}

void ResetEffectIdCounter() { g_nextId.store(0); }

void InitEffectSystem()
{
    pel::CreateEffectShaderTable();
    pel::CTPeaterSampler::Create();
}

// Compares addresses only and never reads the effect, so it can be asked about a pointer whose
// effect may be gone.
bool IsLiveEffect(const CEffectMng* mng, const pel::CTPeater* effect)
{
    if (mng == nullptr || effect == nullptr) return false;
    for (const auto& live : mng->GetLiveEffects()) {
        if (live.get() == effect) return true;
    }
    return false;
}

// Undoes InitEffectSystem in reverse order. IsEffectSystemReady needs both parts, so it is false
// as soon as the sampler has gone.
void ShutdownEffectSystem()
{
    pel::CTPeaterSampler::Destroy();
    pel::DestroyEffectShaderTable();
}

bool IsEffectSystemReady() { return pel::CTPeaterSampler::Instance() != nullptr && pel::GetEffectShaderTable() != nullptr; }
