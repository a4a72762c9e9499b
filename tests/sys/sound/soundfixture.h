/*
 * Gives each test a fresh fake kit, a captured log and a sound system that moves on only when the
 * test calls Cycle or Frames. SetUp just prepares the kit: `audio` stays null until Start, and
 * LoadEffects needs Start first. A test may leave Start out and install its own backend instead.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sys/base/log.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/cxtkaudio.h"
#include "sys/sound/fakekit.h"

// The sound system over the fake kit, cycles run by the test.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::CurrentKit() = &kit;
        // Entry 1 loops and entry 0 does not, which kLoopCue and kOneShotCue rely on.
        kit.files["se"] = fake::Bank(4, {1});
        Logs().clear();
        previousCapture = pel::log::SetCapture([](const char* tag, const char* line) {
            if (std::string_view(tag) == "sound") Logs().push_back(line);
        });
    }
    void TearDown() override
    {
        // Runs while hooks, backend and kit are still set, since the shutdown hook and the fake
        // engine may use them. It may be the second call, after the test's own.
        pel::CCrossSound::Shutdown();
        pel::SetSoundHooks({});
        pel::SetSoundBackend({});
        pel::log::SetCapture(previousCapture);
        fake::CurrentKit() = nullptr;
    }

    // Starts the sound system and runs the engine-creation cycle.
    void Start(pel::SoundHooks hooks = {})
    {
        audio = static_cast<pel::CXTKAudio*>(fake::StartManualSound(hooks));
        ASSERT_NE(audio, nullptr);
        Cycle();
    }

    void Cycle(int n = 1)
    {
        for (int i = 0; i < n; ++i) audio->RunCycle();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) pel::CCrossSound::UpdateFrame();
    }

    // Loads "se" as bank 1 and runs the cycle that loads it.
    void LoadEffects()
    {
        pel::CCrossSound::LoadBank(audio, "se", 1);
        Cycle();
        ASSERT_TRUE(pel::CCrossSound::IsBankLoaded(audio, 1));
    }

    int UsedLayers() const
    {
        int n = 0;
        for (int i = 0; i < pel::kSoundLayerCount; ++i) {
            if (pel::GetSoundLayer(i)->m_reserved) ++n;
        }
        return n;
    }
    int UsedRequests() const
    {
        int n = 0;
        // A handle of 0 marks a free slot.
        for (int i = 0; i < pel::CXTKAudio::kRequestCount; ++i) {
            if (audio->GetRequest(i).handle != 0) ++n;
        }
        return n;
    }

    // Static so that the capture lambda can reach it without a fixture pointer.
    static std::vector<std::string>& Logs()
    {
        static std::vector<std::string> logs;
        return logs;
    }

    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    pel::log::Capture previousCapture = nullptr;
};

constexpr uint32_t kLoopCue = 0x40001;   // bank 1, entry 1 loops
constexpr uint32_t kOneShotCue = 0x40000; // bank 1, entry 0 plays once
