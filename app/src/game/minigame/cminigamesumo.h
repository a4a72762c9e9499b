/*
 * Stages a ring fight between two characters as a scene task: SumoBout holds the bout itself, and
 * this class holds what surrounds it, such as the characters, the VS model, the labels and the yaw
 * tweens. Control is split over two levels, a state function that receives the frame time and a
 * step, which pairs an id with a handler that takes no arguments. Handlers therefore share their
 * progress through members such as the sub-step, the step clock and the bout level. Script
 * arguments arrive through SetScriptArgs, apart from construction.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/minigame/cminigame.h"
#include "game/minigame/minigamesteps.h"
#include "game/minigame/sumobout.h"
#include "sys/tween/ctween.h"

class CAdvUILabel;
class CCharaBase;
class CMgPlayer;
namespace pel {
class CTexture;
class CUIModel;
} // namespace pel

// The chicken battle (task 4006): the player's hen fights up to three
// bouts on a ring in the plaza, each against a drawn rival that gets
// stronger; the player only makes the hen jump. Three wins mark the hen
// and give result 1.
class CMinigameSumo : public CMinigame {
public:
    // Gives heap allocations of this class the alignment that fixed-size vectorizable Eigen
    // members need, including ones nested in objects held by value.
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kTaskId = 4006;
    static constexpr int kJumpButton = 7;
    static constexpr int kCloseButton = 8;
    static constexpr int32_t kMusic = 35;
    static constexpr int32_t kMaxYear = 200;
    static constexpr int kOnlookerCount = 6;
    static constexpr int kOwnerCount = 4;
    static constexpr int kLabelCount = 3;
    static constexpr int32_t kTutorialKind = 4;
    static constexpr const char* kVsModel = "chickenbattle_vs.zem";

    using StepFn = void (CMinigameSumo::*)();
    // A default Step has id -1 and a null handler, so fn must be tested or set before it is called
    // through.
    struct Step {
        int32_t id = -1;
        StepFn fn = nullptr;
    };

    CMinigameSumo();
    // The destructor body has to be compiled where CAdvUILabel is a complete type, because
    // m_labels deletes through unique_ptr and this header only forward-declares the class.
    // Defaulting it here would break files that include only this header.
    ~CMinigameSumo() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();

    void Update(float dt) override;
    void DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                   const Eigen::Matrix4f& view) override;
    void SetScriptArgs(int a, int b, int c, int d) override;

    // Read by tests.
    const SumoBout& GetBout() const { return m_bout; }
    // Hands out the live bout, not a copy: a change made through this reference acts on the
    // running game.
    SumoBout& GetBout() { return m_bout; }
    int32_t GetStepId() const { return m_step.id; }
    int32_t GetSubStep() const { return m_subStep; }
    int32_t GetBoutLevel() const { return m_boutLevel; }
    float GetStepTimer() const { return m_clock.timer; }
    bool IsGameOver() const { return m_gameOver; }
    bool IsVictory() const { return m_victory; }
    SumoBout::Outcome GetOutcome() const { return m_outcome; }
    bool HasEnded() const { return m_ended; }
    int32_t GetHenSlot() const { return m_henSlot; }
    int32_t GetLookVariant() const { return m_lookVariant; }
    int32_t GetYear() const { return m_year; }
    CMgPlayer* GetPlayerChara() const { return m_player; }
    // Only the lowest bit of the index counts, so 0 and 1 pick the two fighters and 2 wraps back
    // to 0. GetFighterYaw does the same.
    CCharaBase* GetFighter(int i) const { return m_fighters[size_t(i & 1)]; }
    // The index is not masked or checked here, unlike in GetFighter: it must be 0 to
    // kOnlookerCount - 1. GetOwner and GetLabel have the same rule with their own counts.
    CCharaBase* GetOnlooker(int i) const { return m_onlookers[size_t(i)]; }
    CMgPlayer* GetOwner(int i) const { return m_owners[size_t(i)]; }
    CMgPlayer* GetRivalOwner() const { return m_rivalOwner; }
    int32_t GetRivalNumber() const { return m_rivalNumber; }
    pel::CUIModel* GetVsModel() const { return m_vsModel; }
    CAdvUILabel* GetLabel(int i) const { return m_labels[size_t(i)].get(); }
    float GetFighterYaw(int i) const { return m_yaw[size_t(i & 1)]; }
    bool AreArgsReceived() const { return m_argsReceived; }

    // The world place of a fighter from its ring record.
    static Eigen::Vector3f FighterPosition(const SumoFighter& hen);

private:
    // State functions.
    void SetupState(float dt);
    void ToMainState(float dt);
    void MainState(float dt);
    void EndState(float dt);
    using StateFn = void (CMinigameSumo::*)(float);
    void SetState(StateFn fn);

    void GoToStep(int32_t id);
    // The conversation of kind 0 (yes/no), 1 (message) or 2 (tutorial
    // question) with message `id`: -1 while it runs, then the answer.
    int32_t Conversation(int32_t kind, int32_t messageId);

    void StepFirst();
    void StepNext();
    void StepChoose();
    void StepQuestion();
    void StepTutorial();
    void StepTutorialAgain();
    void StepLaterBout();
    void StepCountdown();
    void StepWaitBanner();
    void StepReset();
    void StepBout();
    void StepBoutSetup();
    void StepVs();
    void StepFinish();
    void StepWinner();
    void StepAfterWinner();
    void StepEndOfBout();

    void UpdateFighters();
    void UpdatePoses();
    void ResetTuningAndBout();
    void StartCircle(int32_t type);
    // Static, so it cannot read this object's members; the answer comes from state kept outside
    // the instance.
    static bool CircleDone();
    void ShowMoodIcon(int hen);
    // Takes the VS labels out of the interface manager before they go.
    void ReleaseLabels();

    SumoBout m_bout;
    SumoBout::Outcome m_outcome = SumoBout::Outcome::kNone;
    int32_t m_henSlot = -1;
    bool m_henPresent = false;
    std::u16string m_henName;
    uint32_t m_henAffection = 0;
    int32_t m_lookVariant = 0;
    int32_t m_year = 0;
    int32_t m_boutLevel = 0;
    int32_t m_rivalNumber = 0;

    StateFn m_state = nullptr;
    int32_t m_stateStep = 0;
    Step m_step;
    int32_t m_subStep = 0;
    MinigameStepClock m_clock;

    // One entry per fighter; -1 matches no pose numbered from 0.
    std::array<int32_t, 2> m_poseShown = {-1, -1};
    int32_t m_crowdShown = 0;
    bool m_gameOver = false;
    bool m_victory = false;
    bool m_ended = false;
    bool m_argsReceived = false;

    CMgPlayer* m_player = nullptr;
    // Plain pointers, here and for the other characters: destroying this object does not delete
    // what they point to.
    std::array<CCharaBase*, 2> m_fighters{};
    std::array<CCharaBase*, kOnlookerCount> m_onlookers{};
    std::array<CMgPlayer*, kOwnerCount> m_owners{};
    CMgPlayer* m_rivalOwner = nullptr;
    pel::CUIModel* m_vsModel = nullptr;
    std::array<pel::CTexture*, 2> m_henTextures{};
    // Owned here, unlike the characters, so a label dies with its entry; ReleaseLabels has to run
    // while the entries still exist.
    std::array<std::unique_ptr<CAdvUILabel>, kLabelCount> m_labels;
    std::array<float, 2> m_yaw = {0.0f, 0.0f};
    // Runs parallel to m_yaw, with the same fighter index in both arrays.
    std::array<pel::CTween<float>, 2> m_yawTween;
};
