/*
 * Runs the frisbee game as a machine on two levels: a state function that is given the frame time,
 * and a keyed step function that takes no arguments and works on the members. The class is also
 * the stage for its own simulation: it holds the disc and dog data, and through the CFrisbeeStage
 * overrides it supplies the sounds, effects, dog actions and found item. Script arguments come in
 * through SetScriptArgs, and the getters expose progress and scores.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/minigame/cminigame.h"
#include "game/minigame/minigamesteps.h"
#include "game/minigame/frisbeesim.h"

// Forward declarations are enough because the header refers to these types only through pointers;
// code that uses their members needs the full headers.
class CAdvUILabel;
class CCharaBase;
class CMgObj;
class CMgPlayer;
namespace pel {
class CTexture;
namespace geom {
class Transform;
} // namespace geom
} // namespace pel

// Task 4001: the player throws a frisbee on a timing gauge and a dog runs
// after it. Practice (parameter 100 + entry) throws as often as wanted;
// the contest (parameter 1, the chosen dog) throws twice and enters the
// better distance into the rival table.
class CMinigameFrisbee : public CMinigame, public CFrisbeeStage {
public:
    static constexpr int kTaskId = 4001;
    static constexpr int kThrowButton = 7;
    static constexpr int kLabelCount = 12;
    static constexpr int kStepCount = 30;
    static constexpr int32_t kDogLookup = 100;
    static constexpr const char* kArchive = "MG_Frisbee";
    static constexpr const char* kDisplayModel = "frisbee_display.zem";
    static constexpr const char* kDiscModel = "it_common_016_00";

    using StateFn = void (CMinigameFrisbee::*)(float dt);
    using StepFn = void (CMinigameFrisbee::*)();
    // Pairs a step's key with its function. A default Step has key -1 and a null fn, and calling
    // through a null member pointer is undefined, so a real step has to be chosen before the first
    // call.
    struct Step {
        int32_t key = -1;
        StepFn fn = nullptr;
    };

    CMinigameFrisbee();
    // Has to be defined where CAdvUILabel is a complete type, since destroying m_labels deletes
    // the labels through their unique_ptrs.
    ~CMinigameFrisbee() override;

    void Update(float dt) override;
    void DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                   const Eigen::Matrix4f& view) override;
    void SetScriptArgs(int a, int b, int c, int d) override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();

    // The simulation's parts the game names.
    int32_t ChooseOutcome();
    void StepFlight();
    bool StepDog();
    void PlaceModels();
    // Public, while the other CFrisbeeStage overrides are private: outside code can call this one
    // directly on the game, but reaches the others only through the base interface.
    void HoldFrisbee(bool held) override;

    // Read by tests.
    int32_t GetStepKey() const { return m_step.key; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetDogEntry() const { return m_dogEntry; }
    int32_t GetLevel() const { return m_level; }
    int32_t GetAffection() const { return m_affection; }
    int32_t GetThrowsToday() const { return m_throwsToday; }
    int32_t GetBest() const { return m_best; }
    // Masking with 1 keeps the index inside the two slots whatever is passed: 0 and 2 read the
    // first throw, 1 and 3 the second.
    int32_t GetContestThrow(int i) const { return m_contestThrow[size_t(i & 1)]; }
    int32_t GetMark() const { return m_mark; }
    int32_t GetGauge() const { return m_gauge; }
    int32_t GetThreshold() const { return m_threshold; }
    int32_t GetOutcome() const { return m_dog.outcome; }
    bool IsEnded() const { return m_ended; }
    // Unlike GetContestThrow, this neither wraps nor checks the index, so the caller has to keep
    // it within 0 to 11.
    const std::u16string& GetLabelText(int i) const { return m_labelTexts[size_t(i)]; }
    pel::CTexture* GetGaugeTexture() const { return m_shownGaugeTexture; }
    const CFrisbeeDisc& GetDisc() const { return m_disc; }
    const CFrisbeeDog& GetDog() const { return m_dog; }
    // The pointer starts null, as do those behind the three getters below, so test before use.
    CCharaBase* GetDogChara() const { return m_dogChara; }
    CMgObj* GetFoundItem() const { return m_foundItem; }
    CMgObj* GetFrisbee() const { return m_frisbee; }
    CMgPlayer* GetPlayer() const { return m_player; }

    // The display's texts: "%2.1f" of tenths, a failed throw as a bar.
    static std::u16string FormatDistance(int32_t tenths, bool failedAsBar);
    // In the Latin font group: French, Spanish and German take a decimal
    // comma, and every Latin language the em dash for the bar.
    static std::u16string Localise(std::u16string text, int32_t language, int32_t fontGroup);

private:
    // CFrisbeeStage.
    void PlayFrisbeeSe(uint32_t id) override;
    void StopFrisbeeSe(uint32_t id) override;
    void SpawnFrisbeeEffect(const char* name, int32_t x, int32_t height, float behind) override;
    void PlayDogAction(const FrisbeeDogAction& action) override;
    float GetDogYaw() const override;
    void SetDogYaw(float yaw) override;
    void ShowDogMoodIcon() override;
    void GiveFoundItem(int32_t item) override;
    void SetFoundItemHeight(float y) override;

    void SetState(StateFn fn);
    void StartState(float dt);
    void MainState(float dt);
    void EndState(float dt);
    // Ignores the frame time and sets no next state, so the way out of it has to come from
    // elsewhere.
    void IdleState(float) {}
    void GoToStep(int32_t key);
    void HandBack();
    void ReleaseLabels();
    void UpdateDisplay();
    void SetDogLocal(int32_t x, int32_t height);
    MinigameChara* FindDogEntry();

    // -1 while it runs, then the option chosen (0 or 1).
    int32_t Conversation(int32_t messageId, int32_t option0, int32_t option1);
    void StartCircle(int32_t type);
    bool CircleDone() const;

    void StepReset();
    void StepSetUpThrow();
    void StepCircleIn();
    void StepAskPlay();
    void StepTutorial();
    // Gives a waiting step a valid function to call, which a null fn would not. It does not
    // advance by itself.
    void StepNothing() {}
    void StepAskRead();
    void StepCircleInCountdown();
    void StepCountdown();
    void StepWaitBanner();
    void StepGauge();
    void StepFlightAndDog();
    void StepCaught();
    void StepFlashPanel();
    void StepFailed();
    void StepFoundMessage();
    void StepNothingFoundMessage();
    void StepCount();
    void StepAskAgain();
    void StepContestFirst();
    void StepContestSecond();
    void StepRefused();
    void StepCircleOut();
    void StepFinish();
    void Throw();
    void Finish();

    // Preset, so there is a state to run before SetState is first called.
    StateFn m_state = &CMinigameFrisbee::StartState;
    std::array<int32_t, 32> m_work{};
    // The raw pointers here are not released by the members' own destruction, unlike m_labels
    // below; any release has to be written out.
    CMgObj* m_frisbee = nullptr;
    CMgPlayer* m_player = nullptr;
    CCharaBase* m_dogChara = nullptr;
    CMgObj* m_foundItem = nullptr;
    // Where the frisbee's root hung before the dog took it.
    pel::geom::Transform* m_discParent = nullptr;
    // Owned here and null at first. The text array below starts with empty strings, so
    // GetLabelText works before a label exists.
    std::array<std::unique_ptr<CAdvUILabel>, kLabelCount> m_labels;
    std::array<std::u16string, kLabelCount> m_labelTexts;
    // The empty braces set the 13 pointers to null; without them they would be indeterminate.
    std::array<pel::CTexture*, 13> m_gaugeTextures{};
    pel::CTexture* m_shownGaugeTexture = nullptr;
    // Eigen leaves a default-constructed vector uninitialised, hence the explicit zero here and
    // below.
    Eigen::Vector3f m_discWorld = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_dogWorld = Eigen::Vector3f::Zero();
    int32_t m_dogEntry = -1;
    int32_t m_dogKind = 65;
    uint32_t m_barkHandle = 0;
    Step m_step;
    bool m_behaviourDone = false;
    bool m_gameOver = false;
    bool m_ended = false;
    int32_t m_repeat = 0;
    int32_t m_subStep = 0;
    int32_t m_level = 0;
    int32_t m_affection = 0;
    CFrisbeeDisc m_disc;
    CFrisbeeDog m_dog;
    // Starts at -1 so that the initial value differs from a real distance of 0.
    int32_t m_best = -1;
    // Both values are spelled out because {-1} alone would start the second slot at 0.
    std::array<int32_t, 2> m_contestThrow{-1, -1};
    int32_t m_mark = 0;
    int32_t m_gaugeSpeed = 0;
    int32_t m_gaugeAcceleration = 0;
    int32_t m_gauge = kFrisbeeGaugeRest;
    int32_t m_threshold = 144;
    MinigameStepClock m_clock;
    int32_t m_mode = 0;
    int32_t m_throwIndex = 0;
    int32_t m_throwsToday = 0;
    bool m_argsReceived = false;
    bool m_throwing = false;
    bool m_released = false;
};
