#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

// The events of the diary's window tree. Screens that show the save slot
// list in a tree of their own answer the same events.
namespace DiaryEvent {
inline constexpr int32_t kOpenDiary = 0x40000000;
inline constexpr int32_t kCloseDiary = 0x40000001;
// Parameter: kKeepRows, or 0 for a fresh list.
inline constexpr int32_t kOpenSaveList = 0x40000002;
inline constexpr int32_t kOpenLoadList = 0x40000003;
inline constexpr int32_t kCloseList = 0x40000004;
// Parameter: the chosen entry's index in the sender's list.
inline constexpr int32_t kAskOverwrite = 0x40000005;
inline constexpr int32_t kAskLoad = 0x40000006;
inline constexpr int32_t kCloseQuestion = 0x40000007;
inline constexpr int32_t kYes = 0x40000008;
inline constexpr int32_t kNo = 0x40000009;
// Parameter: kSaveFailed when the save was refused.
inline constexpr int32_t kShowSaving = 0x4000000A;
inline constexpr int32_t kShowLoading = 0x4000000B;
inline constexpr int32_t kCloseProgress = 0x4000000C;
// Parameter: kSaveFailed when the write failed.
inline constexpr int32_t kShowSaved = 0x4000000D;
inline constexpr int32_t kShowLoaded = 0x4000000E;
inline constexpr int32_t kCloseEnd = 0x4000000F;
// A slot row was tapped; the sender is the row.
inline constexpr int32_t kRowTouched = 0x42010000;

inline constexpr int32_t kKeepRows = 1;
inline constexpr int32_t kSaveFailed = 1;
} // namespace DiaryEvent

// One save slot as the list shows it; the texts are empty for an empty
// slot.
struct SlotEntry {
    int slot = 0;
    std::u16string numberText;
    bool used = false;
    bool automatic = false;
    std::u16string saveTimeText;
    std::u16string playerName;
    std::u16string farmName;
    std::u16string gameDateText;
    std::u16string locationText;
    std::string facePicture;
};

// The entry of play-data slot 0..8, its texts in the current language.
SlotEntry MakeSlotEntry(int slot);

// The local time of a saved calendar time; false when it has none.
using LocalTimeConverter = bool (*)(int64_t time, std::tm& out);
// Null puts localtime_r back.
void SetLocalTimeConverter(LocalTimeConverter converter);
// "YYYY/MM/DD hh:mm:ss" in number-format kind 0, "MM/DD/YYYY ..." in kind
// 2, "DD/MM/YYYY ..." in every other; empty when the time has no local
// date.
std::u16string FormatSaveTime(int64_t time, int numberKind);

// One slot row: the slot's number or the automatic-save mark, its save
// time, names, game date and place with the player's face, or the empty
// slot text. Tapping it tells its window tree.
class CDiaryObj_diary_save_slot : public CObjTouch {
public:
    static constexpr const char* kModelName = "diary_save_slot.zem";
    static constexpr const char* kRepeatClip = "Repeat_save_slot";
    static constexpr int kLabelCount = 8;
    static constexpr int kNumberLabel = 5;
    static constexpr int kEmptyLabel = 6;
    static constexpr int kAutomaticLabel = 7;

    CDiaryObj_diary_save_slot(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetEntry(const SlotEntry& entry, bool highlighted);
    // The row of a list position past the entries.
    void ShowNothing();
    void SetLook(bool save);
    int32_t OnTap() override;
};

// The save slot list: slots 1 to 8 for saving, the used slots 0 to 8 for
// loading, three rows at a time with a scroll bar. It saves into an empty
// slot itself and hands a used one to the confirmation.
class CDiaryObj_diary_window_save : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_window_save.zem";
    static constexpr const char* kAppearClip = "Appear_window_save";
    static constexpr const char* kLeaveClip = "Leave_window_save";
    static constexpr int kRows = 3;
    static constexpr int kScrollBarNode = 11;

    CDiaryObj_diary_window_save(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetMode(bool save);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;
    void UpdateAppear(float seconds) override;
    void UpdateLeave(float seconds) override;
    void UpdateOpened(float seconds) override;
    void BuildSlotList();
    void RefreshRows();

    bool IsSaveMode() const { return m_save; }
    const std::vector<SlotEntry>& GetEntries() const { return m_entries; }
    // Null past the entries.
    const SlotEntry* GetEntry(int index) const;
    CRUISortBase* GetSorter() const { return m_sorter.get(); }
    CDiaryObj_diary_save_slot* GetRow(int row) const;
    bool IsTouchChosen() const { return m_touchChosen; }

private:
    float ClipProgress(const std::string& clip);
    // Label 0, the rows and the scroll bar, shown while the window is up.
    void ShowContents(bool shown);
    void OnRowTouched(const CUIWindowObj* row);
    void Choose();

    std::array<CDiaryObj_diary_save_slot*, kRows> m_rows{};
    std::unique_ptr<CRUISortBase> m_sorter;
    ListCursorOptions m_cursorOptions;
    bool m_save = true;
    std::vector<SlotEntry> m_entries;
    bool m_touchChosen = false;
};
