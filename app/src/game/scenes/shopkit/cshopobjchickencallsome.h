#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sys/string/widename.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruishopobj.h"

class CRShopSortData;
class CShopObj_zakka_btn;
class CUITextInputObj;

// How a naming window is built; read once by its constructor.
struct SChickenCallsomeDesc {
    CRShopSortData* entry = nullptr;
    // The text field's prompt kind: 75 the coop, 27 the barn.
    int32_t nameKind = 75;
};

// The naming window: a text field for a name and an OK button that only
// the cursor reaches once a name is typed. The owner: SetMode and Open;
// updates it with its scene; polls GetState until it is 1; reads the name
// buffer, or calls Commit to send the purchase (or, without opening it,
// a sale). The pad's cancel never closes it.
class CShopObj_chicken_callsome : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "chicken_callsome.zem";
    static constexpr int32_t kTouchEventId = 0x41FB0000;
    static constexpr int kTitleNode = 2;
    static constexpr int kCaretNode = 6;
    static constexpr int kFieldNode = 10;
    static constexpr int kTouchNode = 12;
    static constexpr int kCaptionNode = 13;
    static constexpr int kButtonNode = 16;
    static constexpr int32_t kTitleMessage = 15000515;
    static constexpr int32_t kCaptionMessage = 15000463;
    static constexpr int32_t kOkCaption = 15000493;
    static constexpr float kFadeFrames = 20.0f;
    static constexpr float kShadeAlpha = 0.6f;
    static constexpr int32_t kOpenGuide = 62;
    static constexpr int32_t kClosedGuide = 27;
    static constexpr uint8_t kEnterKey = 28;
    static constexpr int kFieldSlot = 0;
    static constexpr int kOkSlot = 1;

    using StateFn = void (CShopObj_chicken_callsome::*)(float seconds);

    // The text field's touch area: its tap goes to the scene's touch events.
    class CCallsomeObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    // The cursor over the field and the OK button: the button is listed
    // only while a name is entered.
    class NameCursor : public CRUISortBase {
    public:
        NameCursor() : CRUISortBase(2, 1, 2) {}
        void BuildIndexList(int* count, int a, int b, int c) override;
        int listed = 1;
    };

    // Cleared on every change of state.
    struct Work {
        int32_t step = 0;
        // 1 once the window has closed after OK.
        int32_t closed = 0;
        float pulse = 0.0f;
        int32_t pulseStep = 0;
    };

    CShopObj_chicken_callsome(CRUIBaseScene* scene, const SChickenCallsomeDesc& desc);
    // Gives the keyboard back when an open window goes with its scene.
    ~CShopObj_chicken_callsome() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;

    void SetMode(CRShopSortData* entry, int32_t highlight);
    void Open(CRShopSortData* entry);
    int32_t GetState() const { return m_work.closed; }
    // Sends the purchase (slot -1) or the sale of the slot; the answer
    // is not looked at: the refusals come before the window opens.
    void Commit(int32_t animalSlot);
    // One frame of naming a bought animal: at step 0 (the caller's work
    // step, then 1) the window opens for `entry`; true on the frame a name
    // was given and the purchase sent. `waitAfterOpen` polls from the next
    // frame on.
    bool StepNaming(CRShopSortData* entry, int32_t& step, bool waitAfterOpen);
    void RefreshOkEntry();
    bool HasName();
    void SetCursor(int32_t slot);
    void Decide();
    void OnCursorMoved();

    void StateIdle(float seconds);
    void StateOpening(float seconds);
    void StateInput(float seconds);
    void StateClosing(float seconds);

    pel::WideName& GetNameBuffer() { return m_name; }
    CUITextInputObj* GetTextField() const { return m_field.get(); }
    CShopObj_zakka_btn* GetOkButton() const { return m_ok.get(); }
    CCallsomeObjTouch* GetTouch() const { return m_touch.get(); }
    const NameCursor& GetCursor() const { return m_cursor; }
    bool IsOkHighlighted() const { return m_okHighlight; }
    StateFn GetStateFn() const { return m_state; }
    const CRUIValueTime& GetFade() const { return m_fade; }
    CRShopSortData* GetEntry() const { return m_entry; }

private:
    void SetState(StateFn state);
    void ShowNode(int node, bool shown);
    void PulseCaret();
    void ClearNameBuffer();

    std::shared_ptr<CUITextInputObj> m_field;
    std::shared_ptr<CShopObj_zakka_btn> m_ok;
    StateFn m_state = &CShopObj_chicken_callsome::StateIdle;
    Work m_work;
    CRShopSortData* m_entry = nullptr;
    CRUIValueTime m_fade;
    NameCursor m_cursor;
    pel::WideName m_name;
    std::shared_ptr<CCallsomeObjTouch> m_touch;
    bool m_okHighlight = false;
    // Open set the text-entry flag and nothing has cleared it since.
    bool m_entryFlagSet = false;
};
