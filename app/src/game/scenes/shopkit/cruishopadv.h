#pragma once

#include <cstdint>
#include <functional>

#include "ui/scene/cruishopobj.h"

// What a clerk says: the line, the speaker's name (28000000 none) and the
// portrait (235 none).
struct SClerkTalk {
    uint32_t messageId = 0;
    uint32_t speakerNameId = 0;
    uint32_t portraitId = 0;
};

// How a clerk message box is built; read once by its constructor.
struct SShopAdvDesc {
    uint32_t reserved = 0;
    // The alpha the box's shade fades to while a message is up.
    float shadeAlpha = 0.6f;
    // When given, the first message is this talk instead of the shop
    // kind's greeting.
    const SClerkTalk* talk = nullptr;
    // Updates to wait before each talk starts.
    int32_t startDelay = 0;
    std::function<void()> onStart;
    // After the last message is dismissed.
    std::function<void()> onClose;
    // Before talking, fade the shade in fully and play 0x40048.
    bool shadeFirst = false;
    // The box draws only while this object's tree is visible.
    CRUIBaseObj* parent = nullptr;
    // End the conversation at once when the talk finishes.
    bool closeAtEnd = true;
    // The field HUD's money display while a message is up.
    bool drawMoney = true;
    // The talking flag stays on after the talk finishes.
    bool keepShown = false;
    // Also the conversation's extra layer.
    bool drawOverlay = false;
    // Said instead of the shop kind's greeting; 28000000 keeps the greeting.
    uint32_t greetingOverride = 28000000;
};

// A clerk (or another speaker) says one or two messages over a shop-style
// scene through the conversation scene, with a full-screen shade behind
// them and the scene's button guide slid away meanwhile. It owns no model.
// The owner starts a talk with ResetMessage and polls IsFinished.
class CRUI_ShopAdv : public CRUIShopObj {
public:
    static constexpr int32_t kStepIdle = 0;
    static constexpr int32_t kStepShade = 500;
    static constexpr int32_t kStepDelay = 2000;
    static constexpr int32_t kStepFirst = 2001;
    static constexpr int32_t kStepSecond = 3000;
    static constexpr int32_t kStepDone = 10000;
    static constexpr uint32_t kNoText = 28000000;

    using StateFn = void (CRUI_ShopAdv::*)(float seconds);

    // Cleared whenever the machine restarts.
    struct Work {
        int32_t step = 0;
        int32_t talkStep = 0;
        int32_t talkVariant = 0;
        int32_t frames = 0;
        bool finished = false;
        bool talking = false;
        bool shaded = false;
    };

    CRUI_ShopAdv(CRUIBaseScene* scene, const SShopAdvDesc& desc);

    // The state, then one step of the shade.
    void Update(float seconds) override;
    // Over everything (depth cleared), while its tree is visible: the
    // money, the shade, the conversation and its extra layer, but only
    // while talking or shading.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;

    // The next update starts a talk from the beginning.
    void ResetMessage();
    void StopMessage();
    void SetState(StateFn state);
    void StepTalk(float seconds);

    bool IsFinished() const { return m_work.finished; }
    bool IsTalking() const { return m_work.talking; }
    bool IsShaded() const { return m_work.shaded; }
    // Draws the conversation from now on, before the talk has begun.
    void SetTalking(bool on) { m_work.talking = on; }
    const Work& GetWork() const { return m_work; }
    const CRUIColorLerp& GetShade() const { return m_shade; }

    // Set by the owner between talks.
    SClerkTalk& FirstTalk() { return m_firstTalk; }
    void SetSecondTalk(const SClerkTalk& talk) { m_secondTalk = talk; }
    // A second message follows the first in the same conversation.
    void SetContinue(bool on) { m_continue = on; }
    // Called between the first and the second message.
    void SetOnContinue(std::function<void()> call) { m_onContinue = std::move(call); }

private:
    void ShadeTo(float alpha);
    void SlideGuide(float target);
    void Finish();
    static ClerkTalkLine LineOf(const SClerkTalk& talk);

    StateFn m_state = nullptr;
    Work m_work;
    std::function<void()> m_onStart;
    std::function<void()> m_onClose;
    std::function<void()> m_onContinue;
    CRUIColorLerp m_shade;
    float m_shadeAlpha = 0.6f;
    bool m_startRequest = false;
    SClerkTalk m_firstTalk;
    SClerkTalk m_secondTalk;
    bool m_explicitTalk = false;
    bool m_continue = false;
    int32_t m_delayCounter = 0;
    int32_t m_delayReload = 0;
    bool m_shadeFirst = false;
    bool m_closeAtEnd = true;
    bool m_drawMoney = true;
    bool m_keepShown = false;
    bool m_drawOverlay = false;
    uint32_t m_greetingOverride = kNoText;
};
