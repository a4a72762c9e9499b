#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cobjtouch.h"

// What a choice button is made from.
struct SSettingSelectBtnArg {
    int32_t labelMessageId = 0;
    int32_t eventId = -1;
    // Lets a window find one of its buttons; 0 for none.
    int32_t tag = 0;
};

// The labelled choice button of the option windows on "diary_base.zem":
// its highlight blinks, and tapped or decided it sends its event and the
// decide sound. A disabled button refuses both silently.
class COptionObjSettingSelectButtn : public CObjTouch {
public:
    static constexpr const char* kModelName = "diary_base.zem";
    static constexpr const char* kRepeatClip = "Repeat_diary";
    static constexpr int kLabelNode = 4;
    static constexpr int kTapNode = 8;
    // Shown while highlighted and enabled, and while highlighted.
    static constexpr int kEnabledHighlightNode = 2;
    static constexpr int kHighlightNode = 3;

    COptionObjSettingSelectButtn(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SSettingSelectBtnArg& arg);
    ~COptionObjSettingSelectButtn() override = default;

    // A window factory: the user value is a `const SSettingSelectBtnArg*`.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetSelected(bool on) override { SetHighlight(on); }
    void SetHighlight(bool on);
    // 1 when the event went out; 0, sending nothing, while disabled or
    // without an event.
    int32_t OnTap() override;

    int32_t GetTag() const { return m_tag; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsHighlighted() const { return m_highlighted; }

private:
    int32_t m_tag = 0;
    bool m_enabled = true;
    bool m_highlighted = false;
};
