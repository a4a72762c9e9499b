#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/scene/cuiwindowobj.h"

class COptionObj_option_btn_02;
class CPlaydata;

// One action of the bindings list.
struct BindingEntry {
    // 0-18, 19 none (every keyboard entry).
    int32_t padGlyph = 19;
    // 0-102 in the keyboard atlas, 103 none (every pad entry).
    int32_t keyGlyph = 103;
    int32_t index = 0;
    // 0x80000001 in keyboard entries.
    uint32_t padMask = 0x80000001u;
    // 0 in pad entries.
    uint8_t keyCode = 0;
};

// The key and pad bindings: six rows over the 14 pad actions or the 34
// keyboard actions, a row chosen, then the button or key pressed next
// bound to it. A button or key another action holds asks the swap
// question first. Every change goes into the play data at once; the
// system save is written on leaving when the options changed.
class COptionObj_option_window_04 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "option_window_04.zem";
    static constexpr const char* kAppearClip = "Appear_window";
    static constexpr const char* kLeaveClip = "Leave_window";
    static constexpr size_t kRowCount = 6;
    static constexpr int kPadEntries = 14;
    static constexpr int kKeyEntries = 34;
    static constexpr int kFirstRowNode = 23;
    static constexpr int kScrollBarNode = 30;
    static constexpr size_t kTitleLabel = 6;
    static constexpr size_t kHelpLabel = 7;
    static constexpr int32_t kGuideType = 52;
    static constexpr int32_t kCaptureGuide = 1;
    static constexpr int32_t kBrowseHelp = 17000044;
    static constexpr int32_t kCaptureHelp = 17000043;
    static constexpr int32_t kKeyTitle = 17000040;
    static constexpr int32_t kPadTitle = 17000039;
    static constexpr uint8_t kDefaultsKey = 0x21;

    enum State : int32_t { kBrowsing = 0, kWaitPad = 1, kWaitKey = 2, kAway = 3 };

    static constexpr int32_t kEventCategory = 0x40000000;
    static constexpr int32_t kEventOpened = 0x40000001;
    static constexpr int32_t kEventClosed = 0x40000002;
    static constexpr int32_t kEventOpenKeys = 0x4000001a;
    static constexpr int32_t kEventCloseKeys = 0x4000001b;
    static constexpr int32_t kEventRow = 0x4000001c;
    static constexpr int32_t kEventAskDefaults = 0x40000022;
    static constexpr int32_t kEventDefaults = 0x40000024;
    static constexpr int32_t kEventBack = 0x40000026;
    static constexpr int32_t kEventAskSwap = 0x40000027;
    static constexpr int32_t kEventSwapDone = 0x40000029;
    static constexpr int32_t kEventSwapYes = 0x4000002a;
    static constexpr int32_t kEventSwapNo = 0x4000002b;
    static constexpr int32_t kEventOpenPad = 0x40000031;
    static constexpr int32_t kEventClosePad = 0x40000032;
    static constexpr int32_t kEventPadRow = 0x40000033;
    static constexpr int32_t kEventNoTaps = 0x40000037;

    COptionObj_option_window_04(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_option_window_04() override;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    // The defaults and labels of the actions; null past them.
    static const BindingEntry* DefaultPadEntry(int index);
    static const BindingEntry* DefaultKeyEntry(int index);
    static int32_t ActionLabel(bool keyboard, int index);
    // Whether `code` may be bound to keyboard action `action`.
    static bool IsKeyAllowed(uint8_t code, int action);

    void LoadBindings();
    void BuildSorter();
    void RefreshRows();
    void ResetCursor();
    void RestoreDefaults();
    void SwapBindings();

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateAppear(float seconds) override;
    void UpdateLeave(float seconds) override;
    void UpdateOpened(float seconds) override;
    void Refresh(int mode) override;

    int32_t GetState() const { return m_state; }
    bool IsKeyboardMode() const { return m_keyboard; }
    int GetEditedEntry() const { return m_edited; }
    int GetConflictingEntry() const { return m_conflicting; }
    const BindingEntry& GetPadEntry(size_t i) const { return m_padEntries.at(i); }
    const BindingEntry& GetKeyEntry(size_t i) const { return m_keyEntries.at(i); }
    COptionObj_option_btn_02* GetButton(size_t row) const { return row < kRowCount ? m_buttons[row] : nullptr; }
    CRUISortBase* GetSorter() const { return m_sorter.get(); }
    // The entry under the cursor.
    int GetCursorEntry() const;
    // Whether the last leave wrote what it had to.
    bool LastCommitWritten() const { return m_commitWritten; }

private:
    void OpenBindings(bool keyboard);
    void ChooseRow(CUIWindowObj* sender);
    void ApplySwapAnswer();
    void UpdateBrowse();
    void CapturePad();
    void CaptureKey();
    // After a capture: the swap question for a conflict, else the binding.
    void Capture(uint32_t mask, uint8_t code, int32_t glyph);
    void Leave(bool noTaps);
    void SetButtonTaps(bool on);
    void SetLabelsShown(bool shown);
    int EntryCount() const { return m_keyboard ? kKeyEntries : kPadEntries; }
    BindingEntry& EntryOf(int index);
    float ClipProgress(const char* clip) const;

    std::array<COptionObj_option_btn_02*, kRowCount> m_buttons{};
    std::array<BindingEntry, kPadEntries> m_padEntries{};
    std::array<BindingEntry, kKeyEntries> m_keyEntries{};
    std::unique_ptr<CRUISortBase> m_sorter;
    ListCursorOptions m_listOptions{false, false, false, true, false, false, false, false, true, false, false};
    int32_t m_state = kBrowsing;
    int m_conflicting = -1;
    int m_edited = -1;
    bool m_swapYes = false;
    bool m_keyboard = false;
    // The labels and guide are taken once per opening.
    bool m_appeared = false;
    bool m_commitWritten = true;
};
