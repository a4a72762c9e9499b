#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/minigame/cminigame.h"
#include "game/minigame/minigamesteps.h"
#include "game/minigame/horseracesim.h"
#include "render/draw2d/primitivebatch.h"
#include "ui/gamestate/minigameview.h"

class CCharaBase;
class CMgPlayer;

// Coat variant of horses 0..39; the player's horse wears 0.
inline constexpr std::array<uint8_t, 40> kHorseCoatTable = {1, 2, 4, 4, 0, 5, 1, 4, 3, 5, 0, 1, 4, 0,
                                                            3, 1, 3, 0, 5, 0, 3, 4, 5, 3, 4, 3, 2, 0,
                                                            2, 3, 4, 5, 5, 0, 0, 4, 3, 4, 3, 5};

// The horse race (task 4002): one race of the day's meeting. The player
// bets in the betting scene (task 4052), watches four horses run, and is
// paid medals for tickets on the winner; in the third race of a special
// day the player's own horse runs in lane 2 and spurts on a button.
class CMinigameHorseRacing : public CMinigame {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kTaskId = 4002;
    static constexpr int kBettingTaskId = 4052;
    static constexpr int kMainGameTaskId = 100;
    static constexpr int kSpurtButton = 7;
    static constexpr int32_t kMusic = 35;
    static constexpr int32_t kTutorialKind = 3;
    static constexpr uint32_t kHideRequest = 4002;
    static constexpr float kOverlayMax = 0.6f;
    static constexpr float kOverlayStep = 0.1f;

    using StepFn = void (CMinigameHorseRacing::*)();
    struct Step {
        int32_t id = -1;
        StepFn fn = nullptr;
    };

    CMinigameHorseRacing();
    ~CMinigameHorseRacing() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    // The live race task, or null.
    static CMinigameHorseRacing* FindLive();

    void Update(float dt) override;
    void DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                   const Eigen::Matrix4f& view) override;
    void SetScriptArgs(int a, int b, int c, int d) override;
    void DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection) override;
    bool IsModalOpen() const override;

    HorseRaceBoard& GetBoard() { return m_board; }
    const HorseRaceSim& GetSim() const { return m_sim; }
    HorseRaceSim& GetSim() { return m_sim; }
    int32_t GetStepId() const { return m_step.id; }
    int32_t GetSubStep() const { return m_subStep; }
    bool IsSpecialRace() const { return m_special; }
    bool IsNoBetting() const { return m_noBetting; }
    int32_t GetRaceIndex() const { return m_raceIndex; }
    int32_t GetMedals() const { return m_medals; }
    int32_t GetMoney() const { return m_money; }
    bool HasEnded() const { return m_ended; }
    float GetOverlayAlpha() const { return m_overlayAlpha; }
    int32_t GetOverlayDirection() const { return m_overlayDirection; }
    const std::array<std::u16string, 4>& GetNames() const { return m_names; }
    CCharaBase* GetHorse(int lane) const { return m_horses[size_t(lane & 3)]; }
    CCharaBase* GetRider(int lane) const { return m_riders[size_t(lane & 3)]; }
    // Jumps to a step (tests).
    void GoToStep(int32_t id);

private:
    using StateFn = void (CMinigameHorseRacing::*)(float);
    void SetState(StateFn fn);
    void SetupState(float dt);
    void MainState(float dt);
    void EndState(float dt);
    void HandBack();

    // Open, show, wait for the close, then the option (0 or 1); -1 while
    // it runs. `first` and `second` are the options of a question, 0 for
    // a message.
    int32_t Conversation(int32_t messageId, int32_t first, int32_t second, bool withSpeaker);
    void StartCircle(int32_t type);
    static bool CircleDone();
    void OpenBetting(int32_t mode);
    bool BettingDone() const;
    void StepOverlay();
    void PlaceModels();
    void PlaceFinishMarks(float scrollX);
    void RaceFrame();
    void Results();
    void SetPlates(const std::array<int16_t, 4>& lanes);

    void StepNothing() {}
    void StepReset();
    void StepBetIntro();
    void StepBetWait();
    void StepBetExpiry();
    void StepIntro();
    void StepAskTutorial();
    void StepTutorial();
    void StepAskUnderstood();
    void StepReady();
    void StepCountdown();
    void StepGo();
    void StepRace();
    void StepResults();
    void StepResultMessage();
    void StepResultPause();
    void StepRaceNumber();
    void StepShowResults();
    void StepResultsWait();
    void StepStoreMedals();
    void StepStoreExpiry();
    void StepThanks();
    void StepFadeOut();
    void StepNextRace();
    void StepFinished();

    HorseRaceSim m_sim;
    HorseRaceBoard m_board;
    std::array<std::u16string, 4> m_names;
    std::array<CCharaBase*, 4> m_horses{};
    std::array<CCharaBase*, 4> m_riders{};
    std::array<int32_t, 4> m_charaIndex{};
    MinigameView::RaceHorseView m_playerHorse;

    StateFn m_state = nullptr;
    int32_t m_stateStep = 0;
    Step m_step;
    int32_t m_subStep = 0;
    MinigameStepClock m_clock;
    bool m_finishedRace = false;
    int32_t m_endFrames = 0;
    bool m_ended = false;
    bool m_argsReceived = false;

    bool m_noBetting = false;
    bool m_special = false;
    int32_t m_raceIndex = 0;
    int32_t m_money = 0;
    int32_t m_medals = 0;
    int32_t m_parameter = 0;

    pel::PrimitiveBatch m_overlay;
    float m_overlayAlpha = 0.0f;
    // 0 darken, 1 lighten, -1 idle.
    int32_t m_overlayDirection = -1;
};
