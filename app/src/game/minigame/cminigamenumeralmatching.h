#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/minigame/cminigame.h"
#include "sys/tween/ctween.h"

class CMinigameNumeralMatching;
namespace pel {
class CTexture;
class CUIShopModel;
} // namespace pel

// One number card of the board: a digit that rolls until it is stopped,
// and the flash of a card that belongs to a match.
class CNumeralMatchingCard {
public:
    enum State : int32_t { kIdle = 0, kActive = 1, kStopping = 2, kStopped = 3, kMatched = 10, kLighting = 11 };
    static constexpr const char* kModel = "card_01.zem";

    explicit CNumeralMatchingCard(CMinigameNumeralMatching* owner);
    virtual ~CNumeralMatchingCard();

    void Update(float dt);

    CMinigameNumeralMatching* owner = nullptr;
    std::unique_ptr<pel::CUIShopModel> model;
    int32_t state = kIdle;
    int32_t digit = 0;
};

// Task 4000: three number cards over the running field; the player stops
// them one by one with game button 7 and the digits go back to the script.
class CMinigameNumeralMatching : public CMinigame {
public:
    static constexpr int kTaskId = 4000;
    static constexpr int kStopButton = 7;
    static constexpr int kCardCount = 3;
    static constexpr int kBalloon = 2;
    static constexpr int kStopAnimation = 190;
    static constexpr float kTick = 1.0f / 15.0f;
    static constexpr const char* kArchive = "MG_NumeralMatching";
    static constexpr const char* kBoardModel = "card_null.zem";

    using StateFunc = void (CMinigameNumeralMatching::*)(float dt);

    CMinigameNumeralMatching();
    ~CMinigameNumeralMatching() override;

    void Update(float dt) override;
    // The four ints are kept and never read.
    void SetScriptArgs(int a, int b, int c, int d) override;
    void OnInputDeviceChanged() override;
    void DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection) override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();

    // The cards of a match of these three digits (left, middle, right).
    static std::array<bool, 3> Matches(int32_t a, int32_t b, int32_t c);

    bool IsLoaded() const { return m_state != &CMinigameNumeralMatching::LoadingState; }
    int32_t GetStep() const { return m_work[0]; }
    int32_t GetStoppedCount() const { return m_stopped; }
    const std::vector<std::unique_ptr<CNumeralMatchingCard>>& GetCards() const { return m_cards; }
    pel::CTexture* GetDigitTexture(int32_t digit) const;
    // 0..2 the window textures shown, 3 the back (never shown).
    pel::CTexture* GetWindowTexture(int index) const;
    float GetSlide() const { return m_slide; }

private:
    void LoadingState(float dt);
    void PlayState(float dt);
    void ChangeState(StateFunc state);
    void Evaluate();
    void HandBack();

    StateFunc m_state = &CMinigameNumeralMatching::LoadingState;
    // 128 bytes; the first int is the step.
    std::array<int32_t, 32> m_work{};
    std::vector<std::unique_ptr<CNumeralMatchingCard>> m_cards;
    std::array<pel::CTexture*, 10> m_digitTextures{};
    std::array<pel::CTexture*, 4> m_windowTextures{};
    float m_wait = 0.0f;
    float m_tickTimer = 0.0f;
    int32_t m_stopped = 0;
    int32_t m_subStep = 0;
    pel::CTween<float> m_slideTween;
    float m_slide = 0.0f;
};
