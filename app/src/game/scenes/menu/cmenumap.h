#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/menu/cmenutreepage.h"
#include "sys/csingleton.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CTaskFade;
}

// The map page's events, sent through its window tree.
namespace MapPageEvent {
constexpr int32_t kOpen = 0x41000000;
constexpr int32_t kClose = 0x41000001;
constexpr int32_t kTownMap = 0x41000002;
constexpr int32_t kFarmMap = 0x41000003;
constexpr int32_t kSceneClosed = 0x41000004;
} // namespace MapPageEvent

// The map screens' fade direction: towards the colour before a fade out,
// back to clear before a fade in.
void SetMapFadeDirection(pel::CTaskFade& fade, bool towardsColour);

// The empty window beside the map window: open while a map scene runs;
// closing it reopens the map window.
class CMapBaseObj : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "zakka_window_01_null.zem";

    CMapBaseObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float /*seconds*/) override {}
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
};

// One button of the map window on "zakka_btn.zem".
class CMapObj_mapwin_button : public CObjTouch {
public:
    static constexpr const char* kModelName = "zakka_btn.zem";
    static constexpr const char* kRepeatClip = "Repeat";

    // The child entry the window's description gives.
    struct Entry {
        bool first = false;
        int32_t message = 0;
        int32_t event = -1;
    };

    CMapObj_mapwin_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const Entry& entry);
    // `userData` points to an Entry.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetSelected(bool selected) override;
    // 1 when it sent its event.
    int32_t OnTap() override;

    int32_t GetButtonEvent() const { return m_event; }

private:
    int32_t m_event = -1;
};

// The window with the town map and farm map buttons; choosing one starts
// that map's task behind a 15-frame fade to black.
class CMapObj_map_window_02 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "map_window_02.zem";
    static constexpr int32_t kTownMapTask = 2600;
    static constexpr int32_t kFarmMapTask = 2601;
    static constexpr int32_t kMapTaskPriority = 100;
    static constexpr int32_t kFadeFrames = 15;

    CMapObj_map_window_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateOpened(float seconds) override;
    void Refresh(int mode) override;
};

// Tab 5 of the field menu: the map window, from which the town and farm
// maps open. While a map scene starts, runs and ends the page may not be
// left. The map windows and scenes reach it through the instance pointer.
class CMenuMap : public CMenuTreePage, public pel::CSingleton<CMenuMap> {
public:
    static constexpr int32_t kBlockFrames = 15;
    static constexpr int32_t kClosedBlockFrames = 5;
    enum Child : int { kMapWindow = 0, kBaseWindow = 1 };

    CMenuMap(CMenuScene* scene, pel::CUIModel* model);

    void Update(float seconds) override;
    bool CanLeave() override;

    void BlockLeave() { m_leaveBlock = kBlockFrames; }
    void OnMapSceneClosed();

    int32_t GetLeaveBlock() const { return m_leaveBlock; }
    CUIWindowObj* GetChild(Child child) const;

private:
    int32_t m_leaveBlock = 0;
};
