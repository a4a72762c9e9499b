#include "effect/ceffectmng.h"

#include <algorithm>

#include "effect/ceffectshadertable.h"
#include "effect/ctpeatersampler.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "render/model/zem2.h"

namespace {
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
} // namespace

namespace pel {

CTPeaterModel::CTPeaterModel(std::string name, std::span<const uint8_t> image, int32_t index)
    : CModel(image), m_image(image), m_index(index)
{
    m_name = std::move(name);
    m_baseMatrix.setZero();
    m_baseMatrix(3, 3) = 1.0f;
    if (m_meshes.empty()) return;
    const CMeshDraw& first = *m_meshes.front();
    const uint16_t format = first.GetVertexFormat();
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

CEffectMng::CEffectMng(std::span<const uint8_t> image) : m_image(image)
{
    Load();
    g_managers.push_back(this);
}

void CEffectMng::Load()
{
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
        if (model->m_animations.empty() || at == 0 || m_models[at - 1]->m_meshes.empty()) continue;
        m_models[at - 1]->LoadZemAnimations(model->GetImage());
    }
}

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
    // Instances go in list order, children after their parents: none may
    // reach a parent deleted before it, nor call back into a dying owner.
    for (auto* list : {&m_created, &m_live}) {
        for (const std::unique_ptr<pel::CTPeater>& effect : *list) {
            effect->destroyCallback = nullptr;
            effect->parent = nullptr;
        }
    }
    std::erase(g_managers, this);
}

const std::vector<CEffectMng*>& CEffectMng::GetManagers() { return g_managers; }

void CEffectMng::UpdateEffects(float frames)
{
    // A parent waits for its children, which count down its live children
    // when they go.
    std::erase_if(m_live, [](const std::unique_ptr<pel::CTPeater>& e) {
        return e->finished != 0 && e->liveChildren <= 0;
    });
    if (m_stopped != 0) return;
    for (const std::unique_ptr<pel::CTPeater>& effect : m_live) effect->Advance(frames);
}

const CEffectResource* CEffectMng::FindResource(std::string_view name) const
{
    for (const std::unique_ptr<CEffectResource>& r : m_resources) {
        if (r->HasName() && r->GetName() == name) return r.get();
    }
    return nullptr;
}

pel::CTPeater* CEffectMng::AddCreated(const CEffectResource* resource)
{
    m_created.push_back(std::make_unique<pel::CTPeater>(resource));
    return m_created.back().get();
}

bool CEffectMng::MoveToLive(pel::CTPeater* effect)
{
    const auto it = std::find_if(m_created.begin(), m_created.end(),
                                 [effect](const std::unique_ptr<pel::CTPeater>& e) { return e.get() == effect; });
    if (it == m_created.end()) return false;
    m_live.push_back(std::move(*it));
    m_created.erase(it);
    return true;
}

const CEffectResource* FindEffectResource(std::string_view name)
{
    for (const CEffectMng* mng : g_managers) {
        if (const CEffectResource* r = mng->FindResource(name)) return r;
    }
    return nullptr;
}

pel::CTPeater* CreateEffect(CEffectMng* mng, const CEffectResource* resource)
{
    if (mng == nullptr || resource == nullptr) return nullptr;
    return mng->AddCreated(resource);
}

void StartEffect(CEffectMng* mng, pel::CTPeater* effect)
{
    if (mng == nullptr || effect == nullptr) return;
    effect->Advance(0.0f);
    effect->BindRasterizerState();
    effect->BindRenderState();
    mng->MoveToLive(effect);
}

void InitEffectSystem()
{
    pel::CreateEffectShaderTable();
    pel::CTPeaterSampler::Create();
}
bool IsLiveEffect(const CEffectMng* mng, const pel::CTPeater* effect)
{
    if (mng == nullptr || effect == nullptr) return false;
    for (const auto& live : mng->GetLiveEffects()) {
        if (live.get() == effect) return true;
    }
    return false;
}

void KillEffect(CEffectMng* mng, pel::CTPeater* effect)
{
    if (!IsLiveEffect(mng, effect)) return;
    for (const auto& live : mng->GetLiveEffects()) {
        if (live->IsInChain(effect)) live->finished = 1;
    }
}

void ShutdownEffectSystem()
{
    pel::CTPeaterSampler::Destroy();
    pel::DestroyEffectShaderTable();
}

bool IsEffectSystemReady() { return pel::CTPeaterSampler::Instance() != nullptr && pel::GetEffectShaderTable() != nullptr; }
