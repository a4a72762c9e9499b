#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/scenes/menu/cmenutreepage.h"
#include "ui/scene/cobjtouch.h"

struct CMenuFriendObj_100_ItemBar_Data;

// The window events of the friendship page. The top window and a sub-page
// are different trees: the sub-page's events never reach the top window.
namespace FriendEvent {
constexpr int32_t kCanLeave = 0x40000000;
// Top buttons 0 to 3.
constexpr int32_t kFirstButton = 0x40000002;
constexpr int32_t kOpenSort = 0x40000006;
constexpr int32_t kCloseSort = 0x40000007;
// The parameter is the entry's index in its list.
constexpr int32_t kOpenDescription = 0x40000008;
constexpr int32_t kCloseDescription = 0x40000009;
constexpr int32_t kOpenPicture = 0x4000000a;
constexpr int32_t kClosePicture = 0x4000000b;
constexpr int32_t kRowTapped = 0x4000000e;
constexpr int32_t kSortTapped = 0x4000000f;
// The animal description's; the open event carries the entry's index.
constexpr int32_t kOpenAnimal = 0x4000000c;
constexpr int32_t kCloseAnimal = 0x4000000d;
constexpr int32_t kSpriteTapped = 0x40000010;
constexpr int32_t kAnimalTapped = 0x40000011;
constexpr int32_t kPetTapped = 0x40000012;
} // namespace FriendEvent

// A window whose entries the description and picture windows show: an
// entry by the index an open event carries; null for any other index.
class CMenuFriendEntrySource {
public:
    virtual ~CMenuFriendEntrySource() = default;
    virtual const CMenuFriendObj_100_ItemBar_Data* GetFriendEntry(int32_t index) const = 0;
};

// The first window of every sub-page. It remembers the window that opened
// it (once), takes over from it on the first frame of its idle state and
// gives back on cancel, closing with an open event to it.
class CMenuFriendSubList : public CUIWindowObj {
public:
    using CUIWindowObj::CUIWindowObj;

    // Its taps back on when an opening ends.
    void OnOpened() override;

    CUIWindowObj* GetReturnWindow() const { return m_returnTo; }

protected:
    // On an open event.
    void RememberSender(CUIWindowObj* sender);
    // In its idle state, each frame: on the first, itself enabled and the
    // window to return to disabled.
    void TakeOverOnFirstFrame();
    // True when cancel went down this frame and the closing began.
    bool ReturnOnCancel();
    // The start of each list's idle frame: the first frame taken over,
    // cancel giving back, decide calling `open`. The pad's presses where
    // the frame goes on; none where it ended.
    std::optional<uint32_t> StartOpenedFrame(const std::function<void()>& open);

    CUIWindowObj* m_returnTo = nullptr;
};

// One top button's sub-page: whether it would list anything (asked at each
// choice; null allows) and the builders of its windows, its list first.
struct FriendSubPage {
    bool (*enabled)() = nullptr;
    std::vector<SWindowObjTreeEntry> (*windows)() = nullptr;
};
// Indices 0 to 3 (residents, sprites, farm animals, pets); any other reads
// a sub-page that refuses.
const FriendSubPage& GetFriendSubPage(int index);

// A top button: a refusal of its rule plays the warning, else it plays the
// decide sound and sends its event.
class CMenuFriendObj_000_button : public CObjTouch {
public:
    static constexpr const char* kRepeatClip = "Repeat_diary";

    CMenuFriendObj_000_button(CRUIBaseScene* scene, CUIWindowObj* parent, int index);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t index);

    void SetSelected(bool on) override;
    // 1 when it let the choice through, 0 when it refused.
    int32_t OnTap() override;

    std::function<bool()> enabledRule;
};

// The friendship page's top window: four buttons leading to the
// sub-pages. Choosing one builds that sub-page's tree afresh, which it
// holds until the sub-page's list comes back to it.
class CMenuFriendObj_000_Top : public CUIWindowObj {
public:
    static constexpr int kButtons = 4;
    static constexpr int32_t kTitleMessage = 24000000;
    static constexpr float kOpenWait = 0.15f;

    CMenuFriendObj_000_Top(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void OnOpened() override;
    void Refresh(int mode) override;

    void OpenSubPageState(float seconds);
    void CreateSubPage();

    const std::shared_ptr<CUIWindowObj>& GetSubPage() const { return m_subPage; }
    // What the leave event writes.
    bool& LeaveResult() { return m_leaveResult; }

private:
    std::shared_ptr<CUIWindowObj> m_subPage;
    bool m_leaveResult = false;
};

// Tab 6 of the field menu: the tree of the top window.
class CMenuFriend : public CMenuTreePage {
public:
    static constexpr int32_t kGuideType = 27;

    CMenuFriend(CMenuScene* scene, pel::CUIModel* model);

    void Build() override;
    void OnDeselect() override;
    bool CanLeave() override;
    bool IsSubWindowOpen() override;

    CMenuFriendObj_000_Top* GetTop() const { return m_top; }

private:
    CMenuFriendObj_000_Top* m_top = nullptr;
};
