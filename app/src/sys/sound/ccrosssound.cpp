// The sound system's front: hooks, back end, layers and the loading and unloading of banks.
#include "sys/sound/ccrosssound.h"

#include <cstring>

#include "sys/sound/cxtkaudio.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

CCrossSound* g_sound = nullptr;
// True only for a system that Initialize made; Shutdown deletes the object on the strength of it.
bool g_ownsSound = false;
CCrossCThreadSync* g_lock = nullptr;
CCrossSound::CLayer* g_layers[kSoundLayerCount] = {};
int g_unloadList[kSoundLayerCount];
// A counter, not a time: each touch takes the next number, so a smaller m_lastUse means used
// longer ago.
uint64_t g_useClock = 0;
SoundHooks g_hooks;
SoundBackend g_backend;

using Lock = ScopedSyncLock<CCrossCThreadSync>;

// An idle music bank (no voice, no queued play) gives its layer up, the
// least recently used first, so new music can always find a layer. The
// effects bank is never chosen.
CCrossSound::CLayer* FreeIdleMusicLayer(CCrossSound* sound)
{
    CCrossSound::CLayer* best = nullptr;
    for (CCrossSound::CLayer* layer : g_layers) {
        // Bank ids below 2 are passed over whatever their state, and a bank with a voice or a
        // queued play keeps its layer.
        if (layer == nullptr || !layer->m_reserved || layer->m_bankId < 2 || sound->IsBankBusy(layer->m_bankId)) {
            continue;
        }
        if (best == nullptr || layer->m_lastUse < best->m_lastUse) {
            best = layer;
        }
    }
    if (best != nullptr) {
        // Unload comes first because it finds the bank's voices by m_bankId, which Release sets to
        // 0.
        best->Unload(sound);
        best->Release();
    }
    return best;
}

} // namespace

void SetSoundHooks(const SoundHooks& hooks) { g_hooks = hooks; }
const SoundHooks& GetSoundHooks() { return g_hooks; }
void SetSoundBackend(const SoundBackend& backend) { g_backend = backend; }
const SoundBackend& GetSoundBackend() { return g_backend; }

void CCrossSound::CLayer::Reserve(const char* name, int bankId)
{
    m_reserved = true;
    std::strncpy(m_nameBuffer, name, sizeof m_nameBuffer - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    m_nameBuffer[sizeof m_nameBuffer - 1] = '\0';
    // Points into the layer's own buffer, so the caller's string need not outlive the call. A
    // non-null name is also what makes LoadPendingBanks consider the layer.
    m_bankName = m_nameBuffer;
    m_bankId = bankId;
    m_loadFailed = false;
    m_failureLogged = false;
}

void CCrossSound::CLayer::Release()
{
    m_reserved = false;
    m_bankName = nullptr;
    std::memset(m_nameBuffer, 0, sizeof m_nameBuffer);
    m_bankId = 0;
    m_loadFailed = false;
    m_failureLogged = false;
    m_lastUse = 0;
}

CCrossSound* GetSoundSystem() { return g_sound; }

void SetSoundSystem(CCrossSound* sound)
{
    g_sound = sound;
    // Shutdown will forget this object without deleting it.
    g_ownsSound = false;
}

CCrossCThreadSync* GetSoundLock() { return g_lock; }

CCrossSound::CLayer* GetSoundLayer(int index)
{
    if (index < 0 || index >= kSoundLayerCount) {
        return nullptr;
    }
    return g_layers[index];
}

// Takes no lock itself; the callers in this module already hold the sound lock.
CCrossSound::CLayer* FindSoundLayer(int bankId)
{
    for (CCrossSound::CLayer* layer : g_layers) {
        if (layer != nullptr && layer->m_reserved && layer->m_bankId == bankId) {
            return layer;
        }
    }
    return nullptr;
}

void TouchSoundLayer(CCrossSound::CLayer* layer)
{
    if (layer != nullptr) {
        layer->m_lastUse = ++g_useClock;
    }
}

void CCrossSound::Initialize()
{
    // A system installed through SetSoundSystem also counts, and then neither the startup hook nor
    // the lock creation runs.
    if (g_sound != nullptr) {
        return;
    }
    if (g_hooks.startup != nullptr) {
        g_hooks.startup();
    }
    // The lock has to exist before the sound system, whose constructor may start the audio thread,
    // and that thread takes the lock on its first cycle.
    if (g_lock == nullptr) {
        g_lock = CreateSyncObject(0, "CCrossSound_LwMutex_Sync");
    }
    // Held until the layer table is filled, so the first audio cycle waits and does not see it
    // half built.
    Lock lock(g_lock);
    g_sound = new CXTKAudio();
    g_ownsSound = true;
    for (CLayer*& layer : g_layers) {
        layer = g_sound->CreateLayer();
    }
    for (int& id : g_unloadList) {
        id = -1;
    }
    g_useClock = 0;
}

void CCrossSound::Shutdown()
{
    if (g_sound != nullptr) {
        {
            // This scope must end before the delete below. The destructor waits for the audio
            // thread, which needs the lock for its last step; holding it here would block both.
            Lock lock(g_lock);
            for (CLayer*& layer : g_layers) {
                if (layer != nullptr) {
                    layer->Unload(g_sound);
                    g_sound->DestroyLayer(layer);
                    layer = nullptr;
                }
            }
        }
        if (g_ownsSound) {
            delete g_sound;
        }
        g_sound = nullptr;
        g_ownsSound = false;
    }
    // Only now has the audio thread of an owned system ended, so nothing in it still uses the
    // lock.
    DeleteSyncObject(&g_lock);
    if (g_hooks.shutdown != nullptr) {
        g_hooks.shutdown();
    }
}

void CCrossSound::UpdateFrame()
{
    if (g_sound != nullptr) {
        g_sound->Update();
    }
}

bool CCrossSound::LoadBank(CCrossSound* sound, const char* name, int bankId)
{
    if (sound == nullptr || name == nullptr) {
        return false;
    }
    Lock lock(g_lock);
    // Asking for a bank again withdraws an unload still waiting for it.
    for (int& id : g_unloadList) {
        if (id == bankId) {
            id = -1;
        }
    }
    if (CLayer* layer = FindSoundLayer(bankId)) {
        // Loaded or under way; a failed one is tried again.
        layer->m_loadFailed = false;
        TouchSoundLayer(layer);
        return false;
    }
    CLayer* free = nullptr;
    for (CLayer* layer : g_layers) {
        if (layer != nullptr && !layer->m_reserved) {
            free = layer;
            break;
        }
    }
    // Giving up an idle bank is the last resort, after the search for an unreserved layer.
    if (free == nullptr) {
        free = FreeIdleMusicLayer(sound);
    }
    // With no layer to be had the call has no effect, and the caller may ask again later.
    if (free != nullptr) {
        free->Reserve(name, bankId);
        TouchSoundLayer(free);
    }
    return false;
}

bool CCrossSound::LoadBankById(CCrossSound* sound, int bankId)
{
    // A hook that returns null makes LoadBank return at once without reserving a layer.
    const char* name = g_hooks.bankName != nullptr ? g_hooks.bankName(bankId) : "deadbeaf";
    return LoadBank(sound, name, bankId);
}

bool CCrossSound::IsBankLoaded(CCrossSound* sound, int bankId)
{
    if (sound == nullptr) {
        return false;
    }
    Lock lock(g_lock);
    CLayer* layer = FindSoundLayer(bankId);
    return layer != nullptr && layer->IsLoaded(sound);
}

float CCrossSound::ComputeVolume(CCrossSound* /*sound*/, uint32_t soundId, float volume)
{
    // A missing hook counts as factor 1. With a bank factor of 0.5, a volume of 0.8 and no sound
    // hook the result is 0.4.
    const float bank = g_hooks.getBankFactor != nullptr ? g_hooks.getBankFactor(SoundIdBank(soundId)) : 1.0f;
    const float cue = g_hooks.getSoundFactor != nullptr ? g_hooks.getSoundFactor(static_cast<int>(soundId)) : 1.0f;
    return bank * volume * cue;
}

void CCrossSound::LoadPendingBanks(CCrossSound* sound)
{
    Lock lock(g_lock);
    for (CLayer* layer : g_layers) {
        // A failed bank is left alone until LoadBank clears its flag; otherwise its file would be
        // read again on every cycle.
        if (layer != nullptr && layer->m_bankName != nullptr && !layer->m_loadFailed && !layer->IsLoaded(sound)) {
            layer->Load(sound);
        }
    }
}

void CCrossSound::ProcessUnloadList(CCrossSound* sound)
{
    Lock lock(g_lock);
    for (int& id : g_unloadList) {
        // IsBankLoaded takes the sound lock a second time, which works because the lock is
        // recursive. A bank still loading keeps its entry for a later cycle.
        if (id != -1 && IsBankLoaded(sound, id)) {
            if (CLayer* layer = FindSoundLayer(id)) {
                layer->Unload(sound);
            }
            id = -1;
        }
    }
}

} // namespace pel
