/*
 * Follows sounds from a queued request to a playing voice and on to its release. Play and the
 * commands enter requests, Cycle carries them out on fake instances, and Frames advances the game
 * frames by which fades are timed and on which the reset callback runs. Tests alter kit and its
 * instances by hand to imitate a slow bank, buffers that have not drained or a lost device, then
 * run cycles to see the reaction. The last test instead leaves the cycles to the real audio
 * thread.
 */
#include <cmath>
#include <thread>

#include "sys/sound/soundfixture.h"

namespace {

using pel::CCrossSound;
using fake::SoundState;

TEST_F(SoundTest, EngineCreationSetsMasterVolume)
{
    Start();
    EXPECT_EQ(kit.enginesMade, 1);
    EXPECT_FLOAT_EQ(kit.master, 1.0f);
    audio->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.25f);
    EXPECT_TRUE(audio->IsEngineOk());
}

TEST_F(SoundTest, LoopedEntryLoopsAndOneShotDoesNot)
{
    Start();
    LoadEffects();
    const uint32_t loop = audio->Play(kLoopCue, 1, 0);
    const uint32_t once = audio->Play(kOneShotCue, 1, 0);
    Cycle();
    // Instances are created in the order the plays were queued, so index 0 is the looping sound.
    ASSERT_EQ(kit.instances.size(), 2u);
    EXPECT_TRUE(kit.instances[0]->playedLooped);
    EXPECT_FALSE(kit.instances[1]->playedLooped);
    EXPECT_TRUE(audio->IsStarted(loop));
    EXPECT_TRUE(audio->IsStarted(once));
    EXPECT_FALSE(audio->IsPending(loop));
}

TEST_F(SoundTest, SixtyFifthSimultaneousSoundIsDropped)
{
    Start();
    LoadEffects();
    std::vector<uint32_t> handles;
    for (int i = 0; i < pel::CXTKAudio::kVoiceCount + 1; ++i) handles.push_back(audio->Play(kLoopCue, 1, 0));
    // The extra play still gets a handle, because the limit is on voices and not on requests. It
    // is dropped in the cycle that finds no free voice, rather than waiting for one.
    EXPECT_NE(handles.back(), pel::kNoSoundHandle);
    Cycle();
    for (int i = 0; i < pel::CXTKAudio::kVoiceCount; ++i) EXPECT_TRUE(audio->IsStarted(handles[i]));
    EXPECT_FALSE(audio->IsPlayingHandle(handles.back()));
    EXPECT_EQ(UsedRequests(), 0);
}

TEST_F(SoundTest, TwoPausesNeedTwoResumes)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kLoopCue, 1, 0);
    Cycle();
    auto inst = kit.instances.at(0);
    audio->PauseByHandle(h);
    audio->PauseByHandle(h);
    audio->ResumeByHandle(h);
    // Two pauses and one resume leave a count of 1, so the sound stays paused, and the instance
    // itself was paused just once. The second resume brings the count to 0.
    Cycle();
    EXPECT_EQ(inst->state, SoundState::Paused);
    EXPECT_EQ(inst->pauses, 1);
    EXPECT_TRUE(audio->IsPaused(h));
    audio->ResumeByHandle(h);
    Cycle();
    EXPECT_EQ(inst->state, SoundState::Playing);
    EXPECT_FALSE(audio->IsPaused(h));
}

TEST_F(SoundTest, PauseAllReachesVoicesAndQueuedPlays)
{
    Start();
    LoadEffects();
    const uint32_t playing = audio->Play(kLoopCue, 1, 0);
    Cycle();
    const uint32_t queued = audio->Play(kLoopCue, 1, 0);
    audio->PauseAll();
    Cycle();
    EXPECT_TRUE(audio->IsPaused(playing));
    EXPECT_TRUE(audio->IsPaused(queued)); // its pause waited behind the play
    audio->ResumeByCategory(1);
    Cycle();
    EXPECT_FALSE(audio->IsPaused(playing));
    EXPECT_FALSE(audio->IsPaused(queued));
}

// Fades are timed in game frames: the voice stops on the first cycle at or
// after the end frame.
TEST_F(SoundTest, FadesTakeTheirFrameCount)
{
    struct Case {
        float seconds;
        int frames;
    };
    // The one-second case still plays in the cycles 0 to 58 frames after the stop request and ends
    // in the one at frame 59. The two shortest cases end in the first cycle, with no frame
    // passing.
    for (const Case c : {Case{1.0f, 59}, Case{0.5f, 29}, Case{0.01f, 0}, Case{0.0f, 0}}) {
        Start();
        LoadEffects();
        const uint32_t h = audio->Play(kLoopCue, 1, 0);
        Cycle();
        auto inst = kit.instances.back();
        // Moves the frame counter on before the stop, so the fade has to be measured from the
        // request and not from the start of the voice.
        Frames(3);
        ASSERT_TRUE(audio->StopByHandle(h, c.seconds));
        for (int f = 0; f < c.frames; ++f) {
            Cycle();
            ASSERT_EQ(inst->state, SoundState::Playing) << c.seconds << " frame " << f;
            Frames(1);
        }
        Cycle();
        EXPECT_EQ(inst->state, SoundState::Stopped) << c.seconds;
        if (c.frames > 1) {
            // The volume went down in a straight line.
            ASSERT_GE(inst->volumeLog.size(), 3u);
            // Compares with an early entry of the log and not the first; the fade must have
            // lowered the volume without going below zero.
            EXPECT_LT(inst->volumeLog.back(), inst->volumeLog[1]);
            EXPECT_GE(inst->volumeLog.back(), 0.0f);
        }
        // Each pass starts its own system, so this one has to be shut down before the loop comes
        // round.
        CCrossSound::Shutdown();
    }
}

TEST_F(SoundTest, StartSilentPlaysAtZeroUntilAVolumeArrives)
{
    Start();
    LoadEffects();
    // Flag 1 becomes bit 27 of the handle, the start-silent bit.
    const uint32_t h = audio->Play(kLoopCue, 1, 1);
    EXPECT_NE(h & pel::kSoundStartSilent, 0u);
    Cycle();
    auto inst = kit.instances.at(0);
    EXPECT_FLOAT_EQ(inst->volume, 0.0f);
    audio->SetVolume(h, 0.5f);
    Cycle();
    EXPECT_FLOAT_EQ(inst->volume, 0.5f);
}

TEST_F(SoundTest, VolumeQueuedAfterItsPlayTakesEffectInTheSameCycle)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kLoopCue, 1, 0);
    // The voice does not exist yet when this is queued. Requests have to be carried out in order
    // within the cycle, or the command would find no voice and be lost.
    audio->SetVolume(h, 0.3f);
    Cycle();
    EXPECT_FLOAT_EQ(kit.instances.at(0)->volume, 0.3f);
}

TEST_F(SoundTest, CommandsConvertTheirUnits)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kLoopCue, 1, 0);
    Cycle();
    auto inst = kit.instances.at(0);
    struct Case {
        int which;
        int value;
        float pitch;
        float pan;
    };
    // Pitch is divided by 1536, so 768 gives 0.5. Pan is divided by 127 and limited to 1, so 300
    // gives 1 like 127 does. The angle has the opposite sign to the pan: 90 degrees gives -1 and
    // -90 gives 1.
    const Case cases[] = {
        {0, 768, 0.5f, 0.0f},  {0, -1536, -1.0f, 0.0f}, {1, 127, 0.0f, 1.0f},
        {1, 300, 0.0f, 1.0f},  {1, -64, 0.0f, -64.0f / 127.0f}, {2, 0, 0.0f, 0.0f},
        {2, 90, 0.0f, -1.0f},  {2, -90, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Both fields are cleared for each case, so a command that touched the wrong one would
        // show up against the expected 0.
        inst->pitch = 0.0f;
        inst->pan = 0.0f;
        bool queued = false;
        if (c.which == 0) queued = audio->SetPitch(h, c.value);
        if (c.which == 1) queued = audio->SetPan(h, c.value);
        if (c.which == 2) queued = audio->SetPanAngle(h, c.value, 2.0f);
        EXPECT_TRUE(queued);
        Cycle();
        EXPECT_NEAR(inst->pitch, c.pitch, 1e-6) << c.which << " " << c.value;
        EXPECT_NEAR(inst->pan, c.pan, 1e-6) << c.which << " " << c.value;
    }
    // These two are accepted and their requests used up; no effect on the instance is checked.
    EXPECT_TRUE(audio->SetAuxValue(h, 1.0f));
    EXPECT_TRUE(audio->SetAuxPair(h, 1.0f, 2.0f));
    Cycle();
    EXPECT_EQ(UsedRequests(), 0);
}

TEST_F(SoundTest, CommandsForGoneHandlesAreDropped)
{
    Start();
    LoadEffects();
    audio->SetVolume(0x10999, 0.5f);
    audio->PauseByHandle(0x10998);
    // Handle 0 is refused at once, while an unknown handle can only be found to be gone when the
    // cycle looks for its voice.
    EXPECT_FALSE(audio->SetVolume(0, 0.5f));
    Cycle();
    EXPECT_EQ(UsedRequests(), 0);
}

TEST_F(SoundTest, AfterStopAllNowNothingPlaysAndNoRequestSurvives)
{
    Start();
    LoadEffects();
    // The last argument keeps the bank loading until kit.prepared is set.
    kit.files["slow"] = fake::Bank(1, {0}, true);
    CCrossSound::LoadBank(audio, "slow", 5);
    const uint32_t playing = audio->Play(kLoopCue, 1, 0);
    Cycle();
    const uint32_t queued = audio->Play(kLoopCue, 1, 0);
    const uint32_t loading = audio->Play(5 * pel::kSoundIdsPerBank, 0, 0);
    Cycle();
    EXPECT_TRUE(audio->IsPending(loading)); // its bank is still loading
    audio->StopAllNow();
    Cycle();
    EXPECT_FALSE(audio->IsPlayingHandle(playing));
    EXPECT_FALSE(audio->IsPlayingHandle(queued));
    EXPECT_FALSE(audio->IsPlayingHandle(loading));
    EXPECT_EQ(UsedRequests(), 0);
    EXPECT_TRUE(kit.Alive().empty());
    // The bank finishes loading only now. A play that had survived the stop would start in these
    // cycles.
    kit.prepared = true;
    Cycle(2);
    EXPECT_TRUE(kit.Alive().empty());
}

TEST_F(SoundTest, PlayWaitsForALoadingBankAndStartsWhenReady)
{
    Start();
    kit.files["slow"] = fake::Bank(1, {0}, true);
    CCrossSound::LoadBank(audio, "slow", 5);
    const uint32_t h = audio->PlayBgm(5);
    Cycle(3);
    EXPECT_TRUE(audio->IsPending(h));
    EXPECT_FALSE(CCrossSound::IsBankLoaded(audio, 5));
    kit.prepared = true;
    Cycle();
    EXPECT_TRUE(audio->IsStarted(h));
    // Waiting for a bank is not a failure, so it leaves nothing in the log.
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SoundTest, PlayForABankThatFailedIsDroppedWithOneLinePerBank)
{
    Start();
    // These bytes are not a bank, so this load fails on its content, while the one for "absent"
    // fails because there is no such file.
    kit.files["broken"] = {'n', 'o', 'p', 'e'};
    CCrossSound::LoadBank(audio, "broken", 6);
    CCrossSound::LoadBank(audio, "absent", 7);
    Cycle();
    std::vector<uint32_t> handles;
    for (int i = 0; i < 3; ++i) {
        handles.push_back(audio->Play(6 * pel::kSoundIdsPerBank, 0, 0));
        handles.push_back(audio->Play(7 * pel::kSoundIdsPerBank, 0, 0));
        Cycle();
    }
    for (uint32_t h : handles) EXPECT_FALSE(audio->IsPlayingHandle(h));
    EXPECT_EQ(UsedRequests(), 0);
    // One line for each failed load and one for each bank's dropped sounds.
    EXPECT_EQ(Logs().size(), 4u);
}

TEST_F(SoundTest, WithoutAnEngineLayersReportLoadedAndPlaysAreDropped)
{
    kit.failEngine = true;
    Start();
    CCrossSound::LoadBank(audio, "se", 1);
    Cycle();
    EXPECT_TRUE(audio->IsEngineFailed());
    // Reporting the layer as loaded lets its plays be dropped at once; if it counted as still
    // loading, they would stay pending and fill the table.
    EXPECT_TRUE(CCrossSound::IsBankLoaded(audio, 1));
    EXPECT_FALSE(audio->IsEngineOk());
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 1.0f);
    for (int i = 0; i < 600; ++i) {
        EXPECT_NE(audio->Play(kOneShotCue, 1, 0), pel::kNoSoundHandle);
        // A cycle after every 100 plays empties the table, so each of the 600 plays can get a
        // handle.
        if (i % 100 == 0) Cycle();
    }
    Cycle();
    EXPECT_EQ(UsedRequests(), 0);
    EXPECT_EQ(Logs().size(), 2u); // no engine, and bank 1's dropped sounds
}

TEST_F(SoundTest, OneShotVoiceIsFreedFiveCyclesAfterItIsSeenDrained)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kOneShotCue, 1, 0);
    Cycle();
    auto inst = kit.instances.at(0);
    inst->drained = false;
    inst->state = SoundState::Stopped; // the entry ended, buffers still queued
    Cycle(3);
    EXPECT_EQ(audio->GetVoice(0).waitCount, 3);
    inst->drained = true;
    // This cycle starts the countdown. The voice outlives the next four cycles and is freed in the
    // fifth, so a stopped state alone does not release it.
    Cycle(); // first seen drained
    for (int i = 0; i < 4; ++i) {
        Cycle();
        ASSERT_TRUE(audio->IsPlayingHandle(h)) << i;
    }
    Cycle();
    EXPECT_FALSE(audio->IsPlayingHandle(h));
    EXPECT_FALSE(inst->alive);
}

TEST_F(SoundTest, VoiceThatNeverDrainsIsFreedAfterItsWait)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kOneShotCue, 1, 0);
    Cycle();
    auto inst = kit.instances.at(0);
    inst->drained = false;
    inst->state = SoundState::Stopped;
    // The wait gives up in cycle 101 and is then treated as drained. Four more cycles keep the
    // voice, and the fifth, number 106 in all, frees it.
    Cycle(101 + 4);
    EXPECT_TRUE(audio->IsPlayingHandle(h));
    Cycle();
    EXPECT_FALSE(audio->IsPlayingHandle(h));
}

TEST_F(SoundTest, DeviceLossLeadsToResetAndOneCallbackOnTheGameThread)
{
    Start();
    static int calls = 0;
    calls = 0;
    audio->SetResetCallback([] { ++calls; });
    // One failed update leads to one reset. The callback is held back until the next game frame
    // and then cleared, so later frames do not repeat it.
    kit.updateFailures = 1;
    Cycle(3);
    EXPECT_EQ(kit.resets, 1);
    EXPECT_EQ(calls, 0); // not from the audio cycle
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundTest, FailedResetIsTriedEveryCycle)
{
    Start();
    static int calls = 0;
    calls = 0;
    audio->SetResetCallback([] { ++calls; });
    kit.resetWorks = false;
    // Three failing updates give three reset attempts, none of which works, so no callback is due.
    // The later attempt that succeeds produces the single call.
    kit.updateFailures = 3;
    Cycle(3);
    EXPECT_EQ(kit.resets, 3);
    Frames(1);
    EXPECT_EQ(calls, 0);
    kit.resetWorks = true;
    kit.updateFailures = 1;
    Cycle();
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundTest, UnloadStopsAndFreesTheBanksVoices)
{
    Start();
    LoadEffects();
    audio->Play(kLoopCue, 1, 0);
    Cycle();
    // Unload acts at once: the voices and the reservation are gone without a cycle. Layer 0 holds
    // the effects bank because it was the first one loaded.
    pel::GetSoundLayer(0)->Unload(audio);
    EXPECT_TRUE(kit.Alive().empty());
    EXPECT_FALSE(pel::GetSoundLayer(0)->m_reserved);
    EXPECT_FALSE(audio->IsPlayingId(kLoopCue));
}

// The audio thread itself: requests are carried out without the test
// driving cycles, and the system shuts down cleanly, even at once.
TEST_F(SoundTest, AudioThreadCarriesRequestsOut)
{
    pel::SoundBackend backend;
    backend.createEngine = &fake::MakeFakeEngine;
    backend.readBankFile = &fake::ReadFakeFile;
    pel::SetSoundBackend(backend);
    CCrossSound::Initialize();
    // Shutting down straight after starting checks that the thread ends even if it has hardly run;
    // the second Initialize shows that the module can be started again.
    CCrossSound::Shutdown();

    CCrossSound::Initialize();
    CCrossSound* sound = pel::GetSoundSystem();
    CCrossSound::LoadBank(sound, "se", 1);
    const uint32_t h = sound->Play(kLoopCue, 1, 0);
    // Polls for at most 500 * 10 ms, about five seconds, and leaves as soon as the sound starts.
    // The check below tells success from a timeout.
    for (int i = 0; i < 500 && !sound->IsStarted(h); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(sound->IsStarted(h));
    CCrossSound::Shutdown();
    EXPECT_TRUE(kit.Alive().empty());
}

} // namespace
