#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "game/minigame/cminigame.h"
#include "game/minigame/dwarfgamerules.h"
#include "game/talk/cadvuilabel.h"

class CCharaBase;
class CMgObj;

// The frame of the three dwarf games: the dwarf table and the target, the
// field stopped under the game, the five state functions (set-up, fade-in,
// play, fade-out, end) and the phase machine of the intro, the two
// windows, the countdown, the timed play and the counted-up result, handed
// back to the dwarf's record and the script. Each game fills in its set and
// its rules.
class CMinigameDwarf : public CMinigame {
public:
    static constexpr int32_t kMainGameTask = 100;
    static constexpr int32_t kGameMusic = 36;
    static constexpr int kDecideButton = 7;
    static constexpr uint32_t kTimeMessage = 31000009;
    static constexpr uint32_t kCaptionMessage = 31000010;
    static constexpr uint32_t kTargetMessage = 31000011;
    static constexpr const char* kTimeWindow = "cl_game_window_03.zem";
    static constexpr const char* kTargetWindow = "cl_game_window_02.zem";
    static constexpr int32_t kResultGuide = 2;

    // What sets the games apart in the frame.
    struct Traits {
        const char* archive;
        int32_t job;
        int32_t tutorialKind;
        int32_t resultKind;
        int32_t bestGame;
        int16_t seconds;
        bool centredIris;
        int32_t resultPhase;
    };

    using StateFn = void (CMinigameDwarf::*)(float);

    explicit CMinigameDwarf(const Traits& traits);
    ~CMinigameDwarf() override;

    void Update(float dt) override;
    void SetScriptArgs(int a, int b, int c, int d) override;

    // Read by tests.
    int32_t GetDwarfId() const { return m_dwarfId; }
    int32_t GetTarget() const { return m_target; }
    int32_t GetPhase() const { return m_phase; }
    int32_t GetSubStep() const { return m_subStep; }
    int32_t GetIntroStep() const { return m_introStep; }
    int32_t GetResultStep() const { return m_resultStep; }
    const dwarfgame::PlayClock& GetClock() const { return m_clock; }
    const dwarfgame::ResultSheet& GetSheet() const { return m_sheet; }
    bool IsSuccess() const { return m_success; }
    bool IsStateRunning() const { return m_state != nullptr; }
    StateFn GetState() const { return m_state; }
    CCharaBase* GetDwarf() const;
    pel::CUIModel* GetTimeWindow() const { return m_timeWindow; }
    pel::CUIModel* GetTargetWindow() const { return m_targetWindow; }
    CAdvUILabel& GetTimeLabel() { return m_timeLabel; }
    CAdvUILabel& GetTargetLabel() { return m_targetLabel; }
    const std::array<float, 4>& GetTint() const { return m_tint; }
    bool HoldsMainGame() const { return m_mainStopped; }

    // The state functions.
    void StateSetup(float dt);
    void StateFadeIn(float dt);
    void StatePlay(float dt);
    void StateFadeOut(float dt);
    void StateEnd(float dt);

protected:
    // The game's set, its dwarf and its pieces before play.
    virtual void BuildSet() = 0;
    // The target of the job counter.
    virtual int32_t TargetFor(int32_t counter) = 0;
    // Phase 3: the dwarf and the pieces for play.
    virtual void StartPlay() = 0;
    // Phase 1 sub-step 2, after the windows: the countdown by default.
    virtual void LeaveWindows();
    // Phase 4 after the clock's tick, before its check.
    virtual void PlayFrame() = 0;
    // Phase 4's end: the result by default.
    virtual void EndPlay();
    // Phases the frame does not know; false when there is none.
    virtual bool RunOwnPhase() { return false; }
    // Around the phase machine in every frame of the play state.
    virtual void BeforePhases() {}
    virtual void AfterPhases() {}
    // Phase-5 step 0: the lines in count-up order and the score.
    virtual void CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score) = 0;

    void SetState(StateFn state);
    // Opens the result window and starts the result phase.
    void BeginResult();
    void WriteTime();
    // The circle wipe of the fade task around the origin; its done flag.
    void StartCircleFade(int32_t type);
    static bool IsFadeDone();
    static bool IsDecidePressed();
    // The stick for a move.
    static Eigen::Vector2f ReadMoveStick();

    // The dwarf of the list and its cues.
    CCharaBase* AddDwarf(const Eigen::Vector3f& home);
    void ApplyCues(CCharaBase* chara, dwarfgame::RuleCues& cues);
    void PlaySounds(dwarfgame::RuleCues& cues);
    void PlaceDwarf(const Eigen::Vector3f& at);
    // Where a node of the dwarf stands, local to the scroll; the dwarf's own
    // place without the node.
    Eigen::Vector3f DwarfNodePosition(const char* node) const;
    // Shows or hides the dwarf's mood icon `icon` when the rules' mood
    // differs from `shown`, which then follows it.
    void FollowMoodIcon(bool mood, bool& shown, int32_t icon);

    Traits m_traits;
    int32_t m_dwarfId = dwarfgame::kFirstDwarf;
    std::array<float, 4> m_tint{};
    int32_t m_target = 0;
    dwarfgame::PlayClock m_clock;
    int32_t m_phase = 0;
    int32_t m_subStep = 0;
    int32_t m_introStep = 0;
    int16_t m_windowFrames = 0;
    int32_t m_resultStep = 0;
    dwarfgame::ResultSheet m_sheet;
    bool m_success = false;
    int m_dwarfIndex = -1;
    pel::CUIModel* m_timeWindow = nullptr;
    pel::CUIModel* m_targetWindow = nullptr;
    CAdvUILabel m_timeLabel;
    CAdvUILabel m_captionLabel;
    CAdvUILabel m_targetLabel;
    bool m_argsReceived = false;

private:
    bool RunPhases();
    void ReleaseWipeCentres();
    void PhaseIntro();
    void PhaseWindows();
    void PhaseStart();
    void PhasePlay();
    void PhaseResult();

    StateFn m_state = nullptr;
    std::array<int32_t, 32> m_work{};
    bool m_mainStopped = false;
    // Set while the main game's wipes stay on the screen centre, and while
    // the circle wipe stays on the set's origin.
    bool m_irisCentred = false;
    bool m_circleCentred = false;
};
