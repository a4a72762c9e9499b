/*
 * Records, call by call, what the sound system asks of its audio kit, so that a test can read it
 * back. The two backend functions take no kit argument and find the test's state through
 * CurrentKit(), which must point at a live Kit while the engine or a bank is in use. Data passes
 * from engine to bank to instance, and every instance writes its calls into an Instance record.
 * The Kit shares ownership of these records, so they can still be checked after the sound system
 * has freed the sounds.
 */
#pragma once

// An audio kit that plays nothing and records everything, for the sound
// system's tests. A fake bank is "FKB" followed by one byte per entry
// (1: the entry loops); "FKP" is the same bank, prepared only once
// `prepared` is set.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audiokit.h"
#include "sys/sound/ccrosssound.h"

namespace fake {

using pel::platform::SoundState;

struct Instance {
    uint32_t index = 0;
    bool entryLoops = false;
    // The state a created sound reports before Play; Pause and Resume leave it as it is.
    SoundState state = SoundState::Stopped;
    bool playedLooped = false;
    int plays = 0;
    int stops = 0;
    // Counts calls, including those that change no state, such as a pause of a stopped sound.
    int pauses = 0;
    int resumes = 0;
    float volume = -1.0f;
    float pitch = 0.0f;
    float pan = 0.0f;
    // Set by the test itself: Stop does not touch it, and IsDrained just returns it.
    bool drained = true;
    bool alive = true;
    std::vector<float> volumeLog;
};

struct Kit {
    bool failEngine = false;
    int enginesMade = 0;
    int updateFailures = 0; // the next n Update calls report a lost device
    bool resetWorks = true;
    int resets = 0;
    float master = -1.0f;
    // Read at each IsPrepared call, so setting it also releases "FKP" banks that already exist.
    bool prepared = false;
    std::map<std::string, std::vector<uint8_t>> files;
    // Kept in creation order and not shortened when a sound is freed, so an index stays good for
    // the whole test.
    std::vector<std::shared_ptr<Instance>> instances;
    int banksMade = 0;

    std::vector<std::shared_ptr<Instance>> Alive() const
    {
        std::vector<std::shared_ptr<Instance>> out;
        for (const auto& i : instances) {
            if (i->alive) out.push_back(i);
        }
        return out;
    }
};

// Returns a reference to the pointer so that callers can assign through it. It is null until a
// test sets it, and the functions below use it without a null check.
inline Kit*& CurrentKit()
{
    static Kit* kit = nullptr;
    return kit;
}

class FakeInstance : public pel::platform::SoundEffectInstance {
public:
    explicit FakeInstance(std::shared_ptr<Instance> s) : m_s(std::move(s)) {}
    // Clears just the flag that Kit::Alive filters by; the record itself stays with the Kit.
    ~FakeInstance() override { m_s->alive = false; }
    void Play(bool loop) override
    {
        m_s->playedLooped = loop;
        ++m_s->plays;
        m_s->state = SoundState::Playing;
    }
    void Stop(bool) override
    {
        ++m_s->stops;
        m_s->state = SoundState::Stopped;
    }
    void Pause() override
    {
        ++m_s->pauses;
        // A stopped sound stays Stopped here, so a later Resume, which acts on Paused alone,
        // cannot bring it back.
        if (m_s->state == SoundState::Playing) m_s->state = SoundState::Paused;
    }
    void Resume() override
    {
        ++m_s->resumes;
        if (m_s->state == SoundState::Paused) m_s->state = SoundState::Playing;
    }
    void SetVolume(float v) override
    {
        m_s->volume = v;
        m_s->volumeLog.push_back(v);
    }
    void SetPitch(float p) override { m_s->pitch = p; }
    void SetPan(float p) override { m_s->pan = p; }
    SoundState GetState() override { return m_s->state; }
    // Answers from the bank's entry byte, not from the flag given to Play; that one is kept in
    // playedLooped.
    bool IsLooped() override { return m_s->entryLoops; }
    bool IsDrained() override { return m_s->drained; }

private:
    std::shared_ptr<Instance> m_s;
};

class FakeBank : public pel::platform::WaveBank {
public:
    FakeBank(std::vector<uint8_t> entries, bool waitForPrepare) : m_entries(std::move(entries)), m_wait(waitForPrepare) {}
    bool IsPrepared() override { return !m_wait || CurrentKit()->prepared; }
    std::unique_ptr<pel::platform::SoundEffectInstance> CreateInstance(uint32_t index, int) override
    {
        // Returns before a record is added, so instances holds just the sounds that were created.
        // A bank of 4 entries accepts index 3 and answers null for 4.
        if (index >= m_entries.size()) return nullptr;
        auto s = std::make_shared<Instance>();
        s->index = index;
        s->entryLoops = m_entries[index] != 0;
        CurrentKit()->instances.push_back(s);
        return std::make_unique<FakeInstance>(s);
    }

private:
    std::vector<uint8_t> m_entries;
    bool m_wait;
};

class FakeEngine : public pel::platform::AudioEngine {
public:
    bool Update() override
    {
        Kit* k = CurrentKit();
        if (k->updateFailures > 0) {
            --k->updateFailures;
            return false;
        }
        return true;
    }
    bool IsCriticalError() override { return true; }
    bool Reset() override
    {
        ++CurrentKit()->resets;
        return CurrentKit()->resetWorks;
    }
    void SetMasterVolume(float v) override { CurrentKit()->master = v; }
    float GetMasterVolume() override { return CurrentKit()->master; }
    bool IsAudioDevicePresent() override { return true; }
    std::unique_ptr<pel::platform::WaveBank> CreateWaveBank(const char*, const uint8_t* data, std::size_t size) override
    {
        // The size test comes first because memcmp reads three bytes. A bank of the tag alone
        // passes and has no entries.
        if (size < 3 || (std::memcmp(data, "FKB", 3) != 0 && std::memcmp(data, "FKP", 3) != 0)) return nullptr;
        ++CurrentKit()->banksMade;
        return std::make_unique<FakeBank>(std::vector<uint8_t>(data + 3, data + size), data[2] == 'P');
    }
};

inline std::unique_ptr<pel::platform::AudioEngine> MakeFakeEngine()
{
    Kit* k = CurrentKit();
    // Counted before the failure test, so failed attempts show in enginesMade too.
    ++k->enginesMade;
    if (k->failEngine) return nullptr;
    return std::make_unique<FakeEngine>();
}

inline bool ReadFakeFile(const char* name, std::vector<uint8_t>& bytes)
{
    auto it = CurrentKit()->files.find(name);
    if (it == CurrentKit()->files.end()) return false;
    bytes = it->second;
    return true;
}

// Starts the sound system over the current kit with its cycles left to
// the caller, under `hooks`; the sound system, or null.
inline pel::CCrossSound* StartManualSound(const pel::SoundHooks& hooks)
{
    pel::SetSoundHooks(hooks);
    pel::SoundBackend backend;
    backend.createEngine = &MakeFakeEngine;
    backend.readBankFile = &ReadFakeFile;
    backend.manualCycles = true;
    pel::SetSoundBackend(backend);
    pel::CCrossSound::Initialize();
    return pel::GetSoundSystem();
}

// A bank of `count` entries; entries listed in `looped` loop.
inline std::vector<uint8_t> Bank(std::size_t count, std::vector<std::size_t> looped = {}, bool waitForPrepare = false)
{
    std::vector<uint8_t> b = {'F', 'K', static_cast<uint8_t>(waitForPrepare ? 'P' : 'B')};
    // Entry i sits at byte 3 + i, so Bank(4, {1}) gives F, K, B, 0, 1, 0, 0. Indices in `looped`
    // must be below `count`.
    b.resize(3 + count, 0);
    for (std::size_t i : looped) b[3 + i] = 1;
    return b;
}

} // namespace fake
