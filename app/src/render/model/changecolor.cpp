// The time-of-day tint: one colour written by a worker into every
// registered material's "BaseColor", while the game thread goes on with the
// frame's update.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "render/device/renderstate.h"
#include "render/model/cappmodel.h"
#include "render/model/cmaterial.h"
#include "render/shader/cshader.h"
#include "sys/thread/cthreadbase.h"
#include "sys/thread/cwinthreadsync.h"

namespace {

std::map<const pel::CMaterial*, float*> g_registries[3];
std::mutex g_colorLock;
float g_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
std::atomic<bool> g_pending{false};
std::atomic<bool> g_stop{false};
pel::CCrossCThreadSync* g_event = nullptr;
pel::CThreadBase* g_thread = nullptr;
std::unique_ptr<pel::CDepthState> g_silhouetteDepth;

bool IsLightMaterial(const pel::CMaterial& material)
{
    const pel::CShader* plain = material.GetVariant(0);
    return plain && plain->GetName().find("light") != std::string::npos;
}

// The "BaseColor" of that variant when the block holds the three floats the
// tint writes there; one cut short by the end of the block is left alone.
float* ColorValue(const pel::CMaterial& material, int variant)
{
    float* value = pel::FindNamedParameter(&material, "BaseColor", variant);
    if (!value) return nullptr;
    const size_t at = size_t(reinterpret_cast<const uint8_t*>(value) - material.GetBlock());
    return at + 3 * sizeof(float) <= material.GetBlockSize() ? value : nullptr;
}

void Register(pel::CMaterial* material)
{
    const bool light = IsLightMaterial(*material);
    for (int v = 0; v < 3; ++v) {
        const bool shadow = material->GetName().find("SHADOW") != std::string::npos;
        float* value = ColorValue(*material, v);
        if (!value || shadow || light) continue;
        std::lock_guard<std::mutex> lock(g_colorLock);
        g_registries[v][material] = value;
        for (int k = 0; k < 3; ++k) value[k] = g_color[k];
    }
}

// For each material of the model and each variant, under the lock.
template <class Step>
void EachMaterialVariant(const CAppModel& model, Step step)
{
    for (const std::unique_ptr<pel::CMaterial>& m : model.m_materials) {
        if (!m) continue;
        for (int v = 0; v < 3; ++v) {
            std::lock_guard<std::mutex> lock(g_colorLock);
            step(*m, v);
        }
    }
}

void WriteWhite(const pel::CMaterial& material, int variant)
{
    if (float* value = ColorValue(material, variant)) {
        value[0] = value[1] = value[2] = 1.0f;
    }
}

} // namespace

void CAppModel::RegisterColorTargets()
{
    for (const std::unique_ptr<pel::CMaterial>& m : m_materials) {
        if (m) Register(m.get());
    }
}

void CAppModel::RegisterColorTarget(pel::CMaterial* material)
{
    if (material) Register(material);
}

void CAppModel::UnregisterColorTargets(bool resetToWhite)
{
    EachMaterialVariant(*this, [resetToWhite](const pel::CMaterial& material, int v) {
        g_registries[v].erase(&material);
        if (resetToWhite) WriteWhite(material, v);
    });
}

void CAppModel::ResetColorTargets()
{
    EachMaterialVariant(*this, [](const pel::CMaterial& material, int v) { WriteWhite(material, v); });
}

bool CAppModel::RequestColorChange(const float rgba[4])
{
    std::lock_guard<std::mutex> lock(g_colorLock);
    // Without a worker there is no event to wake it: a request then would
    // stay pending for ever, so it is dropped.
    if (g_pending || !g_event) return false;
    for (int k = 0; k < 4; ++k) g_color[k] = rgba[k];
    g_pending = true;
    g_event->Unlock(0);
    return true;
}

void CAppModel::WaitChangeColorIdle()
{
    // A zero sleep returns at once without giving up the processor, so the
    // wait yields: on a busy machine the worker may need this very core.
    while (g_pending && !g_stop) std::this_thread::yield();
}

std::unique_lock<std::mutex> CAppModel::LockColorChange() { return std::unique_lock<std::mutex>(g_colorLock); }

void CAppModel::ExecChangeColor(int, void*)
{
    for (;;) {
        g_event->Lock(0, 0);
        std::lock_guard<std::mutex> lock(g_colorLock);
        if (g_stop) {
            g_pending = false;
            g_stop = false;
            return;
        }
        if (g_pending) {
            for (auto& registry : g_registries) {
                for (auto& [material, value] : registry) {
                    for (int k = 0; k < 3; ++k) value[k] = g_color[k];
                }
            }
            g_pending = false;
        }
    }
}

size_t CAppModel::ColorTargetCount(int variant)
{
    std::lock_guard<std::mutex> lock(g_colorLock);
    return variant >= 0 && variant < 3 ? g_registries[variant].size() : 0;
}

bool CAppModel::IsColorTarget(int variant, const pel::CMaterial* material)
{
    std::lock_guard<std::mutex> lock(g_colorLock);
    return variant >= 0 && variant < 3 && g_registries[variant].count(material) != 0;
}

bool CAppModel::IsColorChangePending() { return g_pending; }

void StartChangeColorThread()
{
    if (g_thread) return;
    g_event = pel::CreateSyncObject(1, "CAppModel_ChangeColorEvent", 0, 0);
    if (!g_event) return;
    g_thread = new pel::CThreadBase();
    g_thread->Create("CAppModel::ExecChangeColor", &CAppModel::ExecChangeColor, 128, 16384);
    if (g_thread->Start(0, nullptr) != 0) {
        delete g_thread;
        g_thread = nullptr;
        pel::DeleteSyncObject(&g_event);
        return;
    }
    pel::DepthDesc d;
    d.depthTest = 0;
    d.depthWrite = 0;
    d.depthCompare = 2;
    d.stencilTest = 1;
    d.frontCompare = d.backCompare = 5;
    d.stencilRef = 128;
    g_silhouetteDepth = std::make_unique<pel::CDepthState>(d);
}

void StopChangeColorThread()
{
    if (g_thread) {
        g_stop = true;
        g_event->Unlock(0);
        while (g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        delete g_thread;
        g_thread = nullptr;
    }
    {
        // Taken so a request racing the stop sees the event gone.
        std::lock_guard<std::mutex> lock(g_colorLock);
        pel::DeleteSyncObject(&g_event);
        g_pending = false;
    }
    g_silhouetteDepth.reset();
}

pel::CDepthState* GetSilhouetteDepthState() { return g_silhouetteDepth.get(); }
