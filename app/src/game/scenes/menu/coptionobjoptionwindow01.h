#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/menu/optionrow.h"
#include "storage/save/csystemsavemodel.h"
#include "ui/scene/cuiwindowobj.h"

class COptionObj_option_btn;
class CPlaydata;

// A settings list: up to eight row slots over one row list, a cursor over
// them, and a row edited with left and right whose every change is applied
// at once. Left with changed options, it writes the system save and the
// configuration file. A list longer than its slots scrolls past the last
// slot.
class COptionObj_option_window_01 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "option_window_01.zem";
    static constexpr const char* kAppearClip = "Appear_window";
    static constexpr const char* kLeaveClip = "Leave_window";
    static constexpr size_t kSlotCount = 8;
    static constexpr int kFirstSlotNode = 2;
    static constexpr int kTitleNode = 15;
    static constexpr int kHelpNode = 12;
    static constexpr int32_t kDisplayGuide = 51;
    static constexpr int32_t kGeneralGuide = 52;
    static constexpr int32_t kEditGuide = 20;
    static constexpr int kLanguageChoices = 8;

    enum State : int32_t { kBrowsing = 0, kEditing = 1, kAway = 2 };

    // The window's events.
    static constexpr int32_t kEventCategory = 0x40000000;
    static constexpr int32_t kEventOpened = 0x40000001;
    static constexpr int32_t kEventClosed = 0x40000002;
    static constexpr int32_t kEventOpenDisplay = 0x40000003;
    static constexpr int32_t kEventLeave = 0x40000004;
    static constexpr int32_t kEventResume = 0x40000005;
    static constexpr int32_t kEventHide = 0x40000006;
    static constexpr int32_t kEventOpenGeneral = 0x40000010;
    static constexpr int32_t kEventAskDefaults = 0x40000022;
    static constexpr int32_t kEventDefaults = 0x40000024;
    static constexpr int32_t kEventBack = 0x40000026;
    static constexpr int32_t kEventHidden = 0x4000002d;
    static constexpr int32_t kEventAskPreset = 0x4000002e;
    static constexpr int32_t kEventNoTaps = 0x40000037;
    static constexpr int32_t kEventArrowLeft = 0x40000038;
    static constexpr int32_t kEventArrowRight = 0x40000039;
    // Keyboard codes of the defaults and preset requests.
    static constexpr uint8_t kDefaultsKey = 0x21;
    static constexpr uint8_t kPresetKey = 0x22;

    COptionObj_option_window_01(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const OptionRowList& list);
    ~COptionObj_option_window_01() override;

    // A window factory: the user value is a `const OptionRowList*` (0: an
    // empty general list).
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    // The lists, from the current play data.
    static OptionRowList BuildDisplayRows();
    static OptionRowList BuildGeneralRows();
    // The start screen's list: the language row, then the display rows.
    static OptionRowList BuildRows();
    // Choices of the language row and the language indexes they stand
    // for; an index without a choice is choice 0.
    static int32_t LanguageChoiceToIndex(int32_t choice);
    static int32_t LanguageIndexToChoice(int32_t index);

    void RebuildRows();
    void FillSlots();
    void RefreshValues();
    void ResetCursor();
    void RestoreGuide();
    void ApplyRow();
    void ApplyGeneralRow();
    void ResetDefaults();
    void ApplyPreset(int32_t preset);
    bool LanguageChanged() const { return m_languageChanged != 0; }
    COptionObj_option_btn* FindChildByKey(int32_t kind) const;

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void OpenList();
    void UpdateAppear(float seconds) override;
    void UpdateOpened(float seconds) override;
    void UpdateLeave(float seconds) override;
    void SetTouchEnable(bool on) override;
    void Refresh(int mode) override;
    void UpdateResolutionRowLook();

    int32_t GetState() const { return m_state; }
    COptionObj_option_btn* GetEditedRow() const { return m_edited; }
    int32_t GetTitleMessageId() const { return m_title; }
    const std::vector<OptionRow>& GetRows() const { return m_rows; }
    bool IsDisplayList() const { return m_display; }
    int32_t GetCloseEvent() const { return m_closeEvent; }
    // The row the first slot shows.
    size_t GetFirstRow() const { return m_firstRow; }
    COptionObj_option_btn* GetSlot(size_t index) const;
    // Whether the last leave wrote everything it had to.
    bool LastCommitWritten() const { return m_commitWritten; }

private:
    void UpdateBrowse();
    void UpdateEdit();
    void CommitSettings();
    void TakeSnapshot();
    void EnterEdit(COptionObj_option_btn* slot);
    void EndEdit();
    // One step of the edited row; applied when it changed.
    void StepEdited(bool next, bool repeating);
    void ApplyEdited();
    // The list moved by one row past the first or last slot; false when
    // it cannot.
    bool ScrollBy(int rows);
    int32_t OwnGuide() const { return m_display ? kDisplayGuide : kGeneralGuide; }
    float ClipProgress(const char* clip) const;
    int SlotIndexOf(const CUIWindowObj* sender) const;

    CPlaydata* m_options = nullptr;
    int32_t m_title = 0;
    std::vector<OptionRow> m_rows;
    COptionObj_option_btn* m_edited = nullptr;
    int32_t m_closeEvent = 0;
    bool m_display = false;
    bool m_rebuildAsDisplay = false;
    uint8_t m_languageChanged = 0;
    int32_t m_state = kBrowsing;
    SystemOption m_snapshot;
    int32_t m_lastScreenMode = 0;
    std::array<COptionObj_option_btn*, kSlotCount> m_slots{};
    size_t m_firstRow = 0;
    // The labels and guide are shown once per opening.
    bool m_appeared = false;
    bool m_commitWritten = true;
};
