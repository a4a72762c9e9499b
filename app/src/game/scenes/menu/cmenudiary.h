#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "game/scenes/menu/cmenutreepage.h"
#include "game/scenes/menu/diaryslotlist.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

// A Save, Load, Yes or No button of the diary on "diary_base.zem"; the
// highlighted one shows its picture and plays its clip.
class CDiaryObj_diary_button : public CObjTouch {
public:
    static constexpr const char* kModelName = "diary_base.zem";
    static constexpr const char* kRepeatClip = "Repeat_diary";
    // The diary's four buttons, for the factory's user data.
    enum Kind : intptr_t { kSave, kLoad, kYes, kNo };

    CDiaryObj_diary_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow, Kind kind);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t kind);

    // 1 when it sent its event. Load is refused while no slot holds a save.
    int32_t OnTap() override;
    void SetSelected(bool selected) override { SetHighlight(selected); }
    void SetHighlight(bool on);
    void SetLook(bool save);
};

// The Save / Load choice.
class CDiaryObj_diary_window : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_window.zem";

    CDiaryObj_diary_window(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;
    void UpdateOpened(float seconds) override;
};

// The question before overwriting or loading a slot, showing its row.
class CDiaryObj_diary_save_select : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_save_select.zem";
    static constexpr int32_t kGuideType = 25;

    CDiaryObj_diary_save_select(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetMode(bool save);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;
    void UpdateOpened(float seconds) override;

    bool IsSaveMode() const { return m_save; }
    const std::optional<SlotEntry>& GetEntry() const { return m_entry; }
    CDiaryObj_diary_save_slot* GetRow() const { return m_row; }

private:
    void Ask(CUIWindowObj* sender, int32_t index, bool save);
    void Accept();
    void Decline();

    CDiaryObj_diary_save_slot* m_row = nullptr;
    CDiaryObj_diary_button* m_yes = nullptr;
    CDiaryObj_diary_button* m_no = nullptr;
    // A copy: the list may be rebuilt while the question is up.
    std::optional<SlotEntry> m_entry;
    bool m_save = true;
};

// "Saving" or "loading", shown at least 1.5 s and until the save object
// is no longer busy.
class CDiaryObj_diary_save_load : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_save_load.zem";
    static constexpr const char* kRepeatClip = "Repeat_save_load";
    static constexpr float kMinimumSeconds = 1.5f;

    CDiaryObj_diary_save_load(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetMode(bool save);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateOpened(float seconds) override;

    bool IsSaveMode() const { return m_save; }

private:
    bool m_save = true;
    // The save was refused: the status polled belongs to another write.
    bool m_refused = false;
};

// "Saved", "loaded" or the failed save's text for 0.5 s; after a load it
// sends the main game back to the start of the day and asks the menu to
// close.
class CDiaryObj_diary_window_diaryend : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_window_diaryend.zem";
    static constexpr const char* kAppearClip = "Appear_window_diaryend";
    static constexpr const char* kLeaveClip = "Leave_window_diaryend";
    static constexpr float kShownSeconds = 0.5f;
    static constexpr int32_t kSavedMessage = 17000003;
    static constexpr int32_t kLoadedMessage = 17000004;
    static constexpr int32_t kSaveFailedMessage = 28000010;

    CDiaryObj_diary_window_diaryend(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;
    void UpdateOpened(float seconds) override;

    bool IsSaved() const { return m_saved; }
    bool IsCloseRequested() const { return m_closeRequest; }
    // True from the moment a load's closing has finished: unlike the close
    // request, in the same frame, while the windows of the tree are all
    // inactive already.
    bool IsGameChosen() const { return m_gameChosen; }

private:
    bool m_saved = true;
    bool m_closeRequest = false;
    bool m_gameChosen = false;
};

// Tab 3 of the field menu: saving the running game into a slot and
// loading one.
class CMenuDiary : public CMenuTreePage {
public:
    enum Child : int { kDiaryWindow, kSlotList, kQuestion, kProgress, kClosing, kChildCount };

    CMenuDiary(CMenuScene* scene, pel::CUIModel* model);

    bool CanLeave() override;
    bool WantsClose() override;

    // Null before the page is built.
    CUIWindowObj* GetChild(Child child) const;
};
