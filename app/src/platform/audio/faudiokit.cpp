// The audio kit over FAudio: the engine core, wave banks of PCM and MS-ADPCM, voices and instances.
#include "platform/audio/faudiokit.h"

#include <FAudio.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/xwbfile.h"
#include "sys/base/log.h"

namespace pel::platform {

namespace {

// The reader's three channel bits allow up to 7.
constexpr uint16_t kMaxPcmChannels = 7;

// Opens an FAudio engine, turns wave bank bytes into shared read-only data, and gives each playing
// sound a source voice of its own. Control runs from the engine to a bank to an instance, and all
// three hold the same Core through shared pointers, so the FAudio object lasts until the last of
// them is gone. Instances also share the bank, because the buffers they submit point straight into
// its wave data. Formats are checked before a voice is made, and an instance learns that its sound
// has ended by asking the voice for its queue length.
void KitLog(const std::string& line) { log::Line("audio", "%s", line.c_str()); }

// The FAudio object and its mastering voice, kept alive by the engine and
// by every bank and instance made from it.
struct Core {
    FAudio* audio = nullptr;
    FAudioMasteringVoice* master = nullptr;
    uint32_t outputChannels = 2;

    // A failure at either step leaves both pointers null, which is how the engine recognises a
    // core that is not open. Close copes with a half-built core, so it also serves as the cleanup
    // when the mastering voice cannot be made.
    bool Open()
    {
        if (FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0) {
            audio = nullptr;
            return false;
        }
        if (FAudio_CreateMasteringVoice(audio, &master, FAUDIO_DEFAULT_CHANNELS, FAUDIO_DEFAULT_SAMPLERATE, 0, 0,
                                        nullptr) != 0) {
            master = nullptr;
            Close();
            return false;
        }
        FAudioVoiceDetails details{};
        FAudioVoice_GetVoiceDetails(reinterpret_cast<FAudioVoice*>(master), &details);
        // SetPan sizes its gain matrix by this count, so it is kept at 1 or more.
        outputChannels = std::max<uint32_t>(1, details.InputChannels);
        return true;
    }
    void Close()
    {
        // Voices belong to the FAudio object, so the mastering voice goes first and the object
        // after it. Nulling both pointers lets the destructor run Close again without effect.
        if (master != nullptr) {
            FAudioVoice_DestroyVoice(reinterpret_cast<FAudioVoice*>(master));
            master = nullptr;
        }
        if (audio != nullptr) {
            FAudio_Release(audio);
            audio = nullptr;
        }
    }
    ~Core() { Close(); }
};

// Whole ADPCM blocks in the entry's data; the decoder reads a block at a time.
uint32_t AdpcmBlocks(const XwbEntry& entry) { return entry.blockAlign == 0 ? 0 : entry.dataLength / entry.blockAlign; }

// Whether FAudio can play the entry as its format word describes it: the
// mixer trusts these fields, so a PCM block of the wrong size, an ADPCM
// block too short for its header or an ADPCM entry with more channels than
// its decoder knows reads out of bounds.
bool Playable(const XwbEntry& entry)
{
    if (entry.sampleRate < FAUDIO_MIN_SAMPLE_RATE || entry.sampleRate > FAUDIO_MAX_SAMPLE_RATE) {
        return false;
    }
    switch (entry.codec) {
    case XwbCodec::Pcm:
        // A PCM block must be exactly one sample frame: 16-bit stereo needs 2 * (16 / 8) = 4
        // bytes, 8-bit mono needs 1.
        return entry.channels >= 1 && entry.channels <= kMaxPcmChannels &&
               (entry.bitsPerSample == 8 || entry.bitsPerSample == 16) &&
               entry.blockAlign == entry.channels * (entry.bitsPerSample / 8);
    case XwbCodec::Adpcm:
        // An MS-ADPCM block opens with 7 bytes per channel: a predictor index, a 2-byte delta and
        // two 2-byte samples. The same minimum keeps AdpcmSamplesPerBlock at 2 or more (7 * 2 -
        // 12), so later divisions by it never meet zero.
        return entry.channels >= 1 && entry.channels <= 2 && entry.blockAlign >= 7 * entry.channels &&
               AdpcmBlocks(entry) > 0;
    default:
        return false;
    }
}

// Owns one source voice and destroys it in the destructor body, before the members release their
// shares of the core and the bank. That order matters: the voice needs a live FAudio object, and
// the mixer may read the bank's bytes until the voice is gone.
class FAudioInstance : public SoundEffectInstance {
public:
    FAudioInstance(std::shared_ptr<Core> core, std::shared_ptr<const XwbBank> bank, const XwbEntry& entry,
                   FAudioSourceVoice* voice)
        : m_core(std::move(core)), m_bank(std::move(bank)), m_entry(entry), m_voice(voice)
    {
        // Sets the output matrix at once, so a sound that is never panned uses the same channel
        // routing as one that is.
        SetPan(0.0f);
    }
    ~FAudioInstance() override
    {
        FAudioSourceVoice_Stop(m_voice, 0, FAUDIO_COMMIT_NOW);
        FAudioVoice_DestroyVoice(reinterpret_cast<FAudioVoice*>(m_voice));
    }

    void Play(bool loop) override
    {
        // Clears whatever is still queued, so a replay starts from the beginning with a single
        // buffer. It also sets the state to Stopped, which is what remains if submitting or
        // starting fails below.
        Stop(true);
        FAudioBuffer buffer{};
        buffer.Flags = FAUDIO_END_OF_STREAM;
        buffer.AudioBytes = m_entry.dataLength;
        buffer.pAudioData = m_bank->waveData.data() + m_entry.dataOffset;
        // Asking for a loop on an entry without a loop region plays it once.
        if (loop && m_entry.HasLoop()) {
            buffer.LoopBegin = m_entry.loopStart;
            buffer.LoopLength = m_entry.loopLength;
            buffer.LoopCount = FAUDIO_LOOP_INFINITE;
        }
        // Runs after the loop fields are filled in, since it rewrites them together with the byte
        // count.
        if (m_entry.codec == XwbCodec::Adpcm) {
            AdpcmWholeBlocks(buffer);
        }
        if (FAudioSourceVoice_SubmitSourceBuffer(m_voice, &buffer, nullptr) == 0 &&
            FAudioSourceVoice_Start(m_voice, 0, FAUDIO_COMMIT_NOW) == 0) {
            m_state = SoundState::Playing;
        }
    }
    void Stop(bool /*immediate*/) override
    {
        // The voice is stopped before the flush because a running voice keeps the buffer it is
        // playing. The same path is taken whatever the argument says.
        FAudioSourceVoice_Stop(m_voice, 0, FAUDIO_COMMIT_NOW);
        FAudioSourceVoice_FlushSourceBuffers(m_voice);
        m_state = SoundState::Stopped;
    }
    void Pause() override
    {
        // Asks GetState rather than m_state, so a sound that has already run out turns Stopped
        // here and cannot be paused and later resumed with nothing queued.
        if (GetState() == SoundState::Playing) {
            FAudioSourceVoice_Stop(m_voice, 0, FAUDIO_COMMIT_NOW);
            m_state = SoundState::Paused;
        }
    }
    void Resume() override
    {
        if (m_state == SoundState::Paused) {
            // Pause left the buffer in the queue, so the voice carries on from where it halted.
            FAudioSourceVoice_Start(m_voice, 0, FAUDIO_COMMIT_NOW);
            m_state = SoundState::Playing;
        }
    }
    void SetVolume(float volume) override
    {
        FAudioVoice_SetVolume(reinterpret_cast<FAudioVoice*>(m_voice), std::max(0.0f, volume), FAUDIO_COMMIT_NOW);
    }
    void SetPitch(float octaves) override
    {
        // One octave up doubles the frequency and one down halves it, so the ratio stays within
        // 0.5 to 2. The upper end matches the default maximum ratio the voice was created with.
        const float ratio = std::pow(2.0f, std::clamp(octaves, -1.0f, 1.0f));
        FAudioSourceVoice_SetFrequencyRatio(m_voice, ratio, FAUDIO_COMMIT_NOW);
    }
    void SetPan(float pan) override
    {
        pan = std::clamp(pan, -1.0f, 1.0f);
        const uint32_t in = m_entry.channels;
        const uint32_t out = m_core->outputChannels;
        std::vector<float> matrix(static_cast<std::size_t>(in) * out, 0.0f);
        // Panning only lowers the side being moved away from: 0.5 gives left 0.5 and right 1, and
        // the centre leaves both at 1.
        const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
        const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
        for (uint32_t o = 0; o < out; ++o) {
            for (uint32_t i = 0; i < in; ++i) {
                float gain = 0.0f;
                if (out == 1) {
                    // A single output channel takes the average of the source channels, so pan has
                    // no effect there.
                    gain = 1.0f / static_cast<float>(in);
                } else if (in == 1) {
                    // A mono source feeds the first two outputs and leaves any further speakers
                    // silent.
                    gain = o == 0 ? left : o == 1 ? right : 0.0f;
                } else if (o == i) {
                    // Channels map straight across by index. A source channel with no output of
                    // the same index is not heard, and pan touches only the first two.
                    gain = o == 0 ? left : o == 1 ? right : 1.0f;
                }
                // FAudio expects one row per output with the source channels side by side. For
                // stereo into stereo, output 1 from source 0 is element 1 * 2 + 0 = 2.
                matrix[static_cast<std::size_t>(o) * in + i] = gain;
            }
        }
        FAudioVoice_SetOutputMatrix(reinterpret_cast<FAudioVoice*>(m_voice), nullptr, in, out, matrix.data(),
                                    FAUDIO_COMMIT_NOW);
    }
    SoundState GetState() override
    {
        // No voice callback is used, so the end of a sound is noticed only when someone asks. A
        // looping buffer repeats without limit and stays queued, so it does not end this way.
        if (m_state == SoundState::Playing && IsDrained()) {
            m_state = SoundState::Stopped;
        }
        return m_state;
    }
    bool IsLooped() override { return m_entry.HasLoop(); }
    bool IsDrained() override
    {
        FAudioVoiceState state{};
        FAudioSourceVoice_GetState(m_voice, &state, 0);
        return state.BuffersQueued == 0;
    }

private:
    // The ADPCM mixer spins forever on a loop edge inside a block, so the
    // loop is widened to the blocks it touches; a trailing part block is
    // not submitted.
    void AdpcmWholeBlocks(FAudioBuffer& buffer) const
    {
        const uint32_t blocks = AdpcmBlocks(m_entry);
        const uint64_t perBlock = m_entry.AdpcmSamplesPerBlock();
        buffer.AudioBytes = blocks * m_entry.blockAlign;
        if (buffer.LoopLength == 0) {
            return;
        }
        const uint64_t total = blocks * perBlock;
        const uint64_t begin = buffer.LoopBegin / perBlock * perBlock;
        // With 128 samples per block and four blocks, a loop at 100 of length 200 begins at 0 and
        // ends at (300 + 127) / 128 * 128 = 384. The sum is done in 64 bits, and total caps the
        // end at the last whole block.
        const uint64_t end =
            std::min(total, (uint64_t{buffer.LoopBegin} + buffer.LoopLength + perBlock - 1) / perBlock * perBlock);
        // Reached when the loop starts beyond the last whole block, which the reader does not rule
        // out because it compares loops with the stated duration, not the data length. The sound
        // then plays once.
        if (end <= begin) {
            buffer.LoopBegin = buffer.LoopLength = 0;
            buffer.LoopCount = 0;
            return;
        }
        buffer.LoopBegin = static_cast<uint32_t>(begin);
        buffer.LoopLength = static_cast<uint32_t>(end - begin);
    }

    std::shared_ptr<Core> m_core;
    std::shared_ptr<const XwbBank> m_bank;
    XwbEntry m_entry;
    FAudioSourceVoice* m_voice;
    SoundState m_state = SoundState::Stopped;
};

// Makes a new voice for each instance and keeps no record of them. Instances take their own shares
// of the core and the bank, so they may outlive this object.
class FAudioWaveBank : public WaveBank {
public:
    FAudioWaveBank(std::shared_ptr<Core> core, std::shared_ptr<const XwbBank> bank)
        : m_core(std::move(core)), m_bank(std::move(bank))
    {
    }
    bool IsPrepared() override { return true; }
    std::unique_ptr<SoundEffectInstance> CreateInstance(uint32_t index, int /*flags*/) override
    {
        if (index >= m_bank->entries.size()) {
            return nullptr;
        }
        const XwbEntry& entry = m_bank->entries[index];
        if (!Playable(entry)) {
            return nullptr;
        }
        // Room for the ADPCM extension and its seven coefficient pairs.
        alignas(FAudioWaveFormatEx) uint8_t storage[sizeof(FAudioWaveFormatEx) + 4 + 7 * 4] = {};
        auto* wfx = reinterpret_cast<FAudioWaveFormatEx*>(storage);
        wfx->nChannels = entry.channels;
        wfx->nSamplesPerSec = entry.sampleRate;
        wfx->nBlockAlign = entry.blockAlign;
        wfx->wBitsPerSample = entry.bitsPerSample;
        if (entry.codec == XwbCodec::Pcm) {
            wfx->wFormatTag = FAUDIO_FORMAT_PCM;
            wfx->nAvgBytesPerSec = entry.sampleRate * entry.blockAlign;
        } else {
            static const int16_t kCoef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                                {240, 0}, {460, -208}, {392, -232}};
            wfx->wFormatTag = FAUDIO_FORMAT_MSADPCM;
            // The extension is 32 bytes: samples per block, the coefficient count, then the pairs,
            // written in that order directly after the base structure.
            wfx->cbSize = 4 + 7 * 4;
            const uint16_t perBlock = entry.AdpcmSamplesPerBlock();
            wfx->nAvgBytesPerSec = perBlock == 0 ? 0 : entry.sampleRate * entry.blockAlign / perBlock;
            uint8_t* ext = storage + sizeof(FAudioWaveFormatEx);
            std::memcpy(ext, &perBlock, 2);
            const uint16_t count = 7;
            std::memcpy(ext + 2, &count, 2);
            std::memcpy(ext + 4, kCoef, sizeof kCoef);
        }
        FAudioSourceVoice* voice = nullptr;
        if (FAudio_CreateSourceVoice(m_core->audio, &voice, wfx, 0, FAUDIO_DEFAULT_FREQ_RATIO, nullptr, nullptr,
                                     nullptr) != 0 ||
            voice == nullptr) {
            return nullptr;
        }
        // From here the instance owns the voice and is the one to destroy it.
        return std::make_unique<FAudioInstance>(m_core, m_bank, entry, voice);
    }

private:
    std::shared_ptr<Core> m_core;
    std::shared_ptr<const XwbBank> m_bank;
};

class FAudioEngine : public AudioEngine {
public:
    explicit FAudioEngine(std::shared_ptr<Core> core) : m_core(std::move(core)) {}

    // SDL's output keeps running on a lost device, so there is nothing to
    // report; a core that failed to reopen is the one lost state.
    bool Update() override { return m_core != nullptr && m_core->audio != nullptr; }
    bool IsCriticalError() override { return !Update(); }
    bool Reset() override
    {
        if (Update()) {
            return true;
        }
        // The new core is opened before the old one is replaced, so a failed attempt leaves the
        // engine as it was. Banks and instances made earlier keep the core they were made with.
        auto core = std::make_shared<Core>();
        if (!core->Open()) {
            return false;
        }
        m_core = std::move(core);
        // A new mastering voice starts at full volume, so the remembered level is applied again.
        SetMasterVolume(m_master);
        return true;
    }
    void SetMasterVolume(float volume) override
    {
        // Remembered as given, even when negative; only the value sent to the voice is raised to
        // zero.
        m_master = volume;
        if (m_core != nullptr && m_core->master != nullptr) {
            FAudioVoice_SetVolume(reinterpret_cast<FAudioVoice*>(m_core->master), std::max(0.0f, volume),
                                  FAUDIO_COMMIT_NOW);
        }
    }
    float GetMasterVolume() override { return m_master; }
    bool IsAudioDevicePresent() override { return Update(); }
    std::unique_ptr<WaveBank> CreateWaveBank(const char* name, const uint8_t* data, std::size_t size) override
    {
        auto bank = std::make_shared<XwbBank>();
        std::string error;
        if (!ReadXwb(data, size, *bank, &error)) {
            KitLog(std::string("wave bank ") + (name ? name : "?") + ": " + error);
            return nullptr;
        }
        int refused = 0;
        // Refused entries stay in the list so that the indices of the others do not shift.
        // CreateInstance returns null for them.
        for (const XwbEntry& entry : bank->entries) {
            refused += Playable(entry) ? 0 : 1;
        }
        if (refused > 0) {
            KitLog(std::string("wave bank ") + (name ? name : "?") + ": " + std::to_string(refused) +
                   " entries in xWMA or XMA or with a format out of range cannot play here and stay silent");
        }
        return std::make_unique<FAudioWaveBank>(m_core, std::move(bank));
    }

private:
    std::shared_ptr<Core> m_core;
    float m_master = 1.0f;
};

} // namespace

// Works on the calling thread's storage only, so the ending thread has to make this call itself.
void ReleaseAudioThreadState() { SDL_TLSCleanup(); }

std::unique_ptr<AudioEngine> CreateFAudioEngine()
{
    auto core = std::make_shared<Core>();
    if (!core->Open()) {
        return nullptr;
    }
    return std::make_unique<FAudioEngine>(std::move(core));
}

} // namespace pel::platform
