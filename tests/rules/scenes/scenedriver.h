#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/scene/scene.h"
#include "rules/script/conv/recordingadvscene.h"

namespace scenetest {

// Thrown once out of the V-blank hook when the driver's frame budget is
// spent, after that frame's tasks ran.
struct BudgetSpent {};

// The message store as the rule layer's scenes read it: texts by id,
// "...?" for the others as the real store gives, and every id asked for.
class DriverTexts : public CMessage {
public:
    bool IsReady() override { return ready; }
    bool IsGroupReady(int /*group*/) override { return ready; }
    std::u16string GetText(uint32_t id) override
    {
        asked.push_back(id);
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : std::u16string(u"...?");
    }

    bool ready = true;
    std::map<uint32_t, std::u16string> texts;
    std::vector<uint32_t> asked;
};

// What a driven run gave back.
struct SceneRun {
    std::unique_ptr<SceneGenerator> generator;
    // V-blanks seen, the budget's when it stopped the run.
    int frames = 0;
    bool stopped = false;
};

// Runs a scene of the rule layer frame by frame: each wait for the V-blank
// raises it (so fades, transfers and one-shot tile tasks run) and counts
// as one frame. Frame 1 is the first, before the first V-blank; frame n
// ends with the n-th. Key words are scripted by frame, answers to the
// message window's questions come from the recording conversation scene,
// texts from a message store that notes the ids asked for, and sound
// requests are recorded.
//
// The key source and the sound hook are set while the driver lives (so a
// scene's constructor is seen too), the V-blank hook only during Run; all
// are removed however the run or the test ends. The budget's stop unwinds
// the scene, so a driven scene owns its parts by RAII.
class SceneDriver {
public:
    static constexpr int kDefaultBudget = 3600;

    explicit SceneDriver(int budget = kDefaultBudget) : m_budget(budget)
    {
        SetHandheldKeySource(&KeySource, this);
        SetHandheldSoundHook(&SoundHook, this);
    }
    ~SceneDriver()
    {
        SetHandheldVBlankHook(nullptr, nullptr);
        SetHandheldSoundHook(nullptr, nullptr);
        SetHandheldKeySource(nullptr, nullptr);
    }
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    // The key word (bits A, B, Select, Start, Right, Left, Up, Down, R, L)
    // read on frames [frame, frame + count); no key on other frames.
    void Keys(int frame, uint16_t word, int count = 1)
    {
        for (int f = frame; f < frame + count; ++f) {
            m_keys[f] = word;
        }
    }
    // The conversation scene decides choice `choice` (1 for the first) of
    // `count` at the start of `frame`; the message window takes it when it
    // waits for an answer.
    void Answer(int frame, int32_t choice, int32_t count = 2) { m_answers.push_back({frame, choice, count}); }
    // Called after each V-blank's tasks ran, with the number of the frame
    // that V-blank ended.
    void OnFrame(std::function<void(int)> callback) { m_onFrame = std::move(callback); }

    // Runs `body` (a scene's Run, or any frame loop) until it returns or
    // the budget is spent.
    SceneRun Run(const std::function<std::unique_ptr<SceneGenerator>()>& body)
    {
        m_frames = 0;
        SceneRun run;
        {
            VBlankHookScope scope(this);
            ApplyAnswers();
            try {
                run.generator = body();
            } catch (const BudgetSpent&) {
                run.stopped = true;
            }
        }
        run.frames = m_frames;
        return run;
    }
    SceneRun Run(Scene& scene)
    {
        return Run([&scene] { return scene.Run(); });
    }
    // Builds the generator's scene, runs it and destroys it; an empty run
    // when the generator builds none.
    SceneRun RunGenerated(SceneGenerator& generator)
    {
        std::unique_ptr<Scene> scene = generator.Generate();
        if (!scene) {
            return {};
        }
        return Run(*scene);
    }

    // V-blanks so far in the current or last run.
    int Frames() const { return m_frames; }
    int Budget() const { return m_budget; }
    DriverTexts& Texts() { return m_texts; }
    convtest::RecordingAdvScene& Talk() { return m_talk; }
    const std::vector<HandheldSoundRequest>& Sounds() const { return m_sounds; }
    // The ids of the sound requests of one kind, in order.
    std::vector<int> SoundIds(HandheldSoundRequest::Kind kind) const
    {
        std::vector<int> ids;
        for (const HandheldSoundRequest& r : m_sounds) {
            if (r.kind == kind) {
                ids.push_back(r.id);
            }
        }
        return ids;
    }

private:
    struct ScriptedAnswer {
        int frame;
        int32_t choice;
        int32_t count;
    };

    class VBlankHookScope {
    public:
        explicit VBlankHookScope(SceneDriver* driver) { SetHandheldVBlankHook(&VBlankHook, driver); }
        ~VBlankHookScope() { SetHandheldVBlankHook(nullptr, nullptr); }
        VBlankHookScope(const VBlankHookScope&) = delete;
        VBlankHookScope& operator=(const VBlankHookScope&) = delete;
    };

    static uint16_t KeySource(void* user)
    {
        const SceneDriver& d = *static_cast<SceneDriver*>(user);
        const auto it = d.m_keys.find(d.m_frames + 1);
        return it != d.m_keys.end() ? it->second : 0;
    }
    static void SoundHook(void* user, const HandheldSoundRequest& request)
    {
        static_cast<SceneDriver*>(user)->m_sounds.push_back(request);
    }
    static void VBlankHook(void* user)
    {
        SceneDriver& d = *static_cast<SceneDriver*>(user);
        ++d.m_frames;
        if (d.m_onFrame) {
            d.m_onFrame(d.m_frames);
        }
        if (d.m_frames >= d.m_budget) {
            // Waits while the scene unwinds neither raise nor throw.
            SetHandheldVBlankHook(nullptr, nullptr);
            throw BudgetSpent{};
        }
        d.ApplyAnswers();
    }

    // Cursor slot of a choice as the conversation scene counts it.
    static int32_t CursorOf(int32_t choice, int32_t count)
    {
        if (count == 2) return choice + 1;
        if (count >= 5) return choice - 1;
        return choice;
    }
    void ApplyAnswers()
    {
        const int frame = m_frames + 1;
        for (const ScriptedAnswer& a : m_answers) {
            if (a.frame == frame) {
                m_talk.SetChoiceWindow(CursorOf(a.choice, a.count), a.count);
                m_talk.DecideChoice(CursorOf(a.choice, a.count));
            }
        }
    }

    int m_budget;
    int m_frames = 0;
    std::map<int, uint16_t> m_keys;
    std::vector<ScriptedAnswer> m_answers;
    std::function<void(int)> m_onFrame;
    std::vector<HandheldSoundRequest> m_sounds;
    DriverTexts m_texts;
    convtest::RecordingAdvScene m_talk;
};

} // namespace scenetest
