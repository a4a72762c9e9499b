#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/tutorialpagetable.h"
#include "sys/csingleton.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cpagearrowobj.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CArcLoader;
}

// The seen marks of the 35 tutorials in the play data (flag array 8, bit n
// for tutorial n). Nothing without play data or for an id outside 0..34.
void SetTutorialSeen(int32_t id);
bool IsTutorialSeen(int32_t id);
// Opens the tutorial scene (task 3003, the id as parameter) through the
// main game task's fade when the tutorial has pages, is unseen or `force`
// is set, and no tutorial runs; marks it seen. True when it was asked to
// open.
bool OpenTutorial(int32_t id, bool force);

// One of the tutorial window's two page arrows; user data 0 the left, 1
// the right.
class CTutorial_000_Main_Arrow : public CPageArrowObj {
public:
    static constexpr const char* kLeftModel = "tuto_btn_l.zem";
    static constexpr const char* kRightModel = "tuto_btn_r.zem";
    static constexpr const char* kStopClip = "Stop";
    static constexpr const char* kNextPageClip = "NextPage";
    static constexpr int32_t kTapEvent = 0x4000002B;

    CTutorial_000_Main_Arrow(CRUIBaseScene* scene, CUIWindowObj* parentWindow, bool right);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
};

// The tutorial window: title, page text, picture, page counter and two
// arrows over the pages of one tutorial. Its own scene opens it with
// kOpenEvent; a window of another tree opens it with kOpenFromSender and
// is sent event 2 when it closes, instead of the scene's end.
class CTutorial_000_Main : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "tutorial_window.zem";
    static constexpr int32_t kGuideType = 23;
    static constexpr int32_t kOpenEvent = 0x40000028;
    static constexpr int32_t kOpenFromSender = 0x40000029;
    static constexpr int32_t kCloseEvent = 0x4000002A;
    static constexpr size_t kTitleLabel = 0;
    static constexpr size_t kTextLabel = 1;
    static constexpr size_t kCounterLabel = 2;
    static constexpr int kPictureItem = 4;
    static constexpr int kLeftArrowKey = 14;
    static constexpr int kRightArrowKey = 15;
    static constexpr float kLatinLineSpacing = 0.08f;

    CTutorial_000_Main(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateOpened(float seconds) override;

    // -1 while closed.
    int32_t GetTutorialId() const { return m_tutorialId; }
    const std::vector<int32_t>& GetPages() const { return m_pages; }
    // 0-based; -1 without pages.
    int GetPage() const;
    CTutorial_000_Main_Arrow* GetLeftArrow() const { return m_left; }
    CTutorial_000_Main_Arrow* GetRightArrow() const { return m_right; }

private:
    void ShowTutorial(CUIWindowObj* sender, int32_t id);
    void ShowPage();
    // Selects and shows the page, with the cursor sound, when it exists.
    void TurnTo(int page);

    CUIWindowObj* m_sender = nullptr;
    int32_t m_tutorialId = -1;
    std::vector<int32_t> m_pages;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_pageCursorOptions{false, true, false, false, true, false, true, true, false, false, false};
    int m_lastShown = 1;
    CTutorial_000_Main_Arrow* m_left = nullptr;
    CTutorial_000_Main_Arrow* m_right = nullptr;
};

// The tutorial over the field (task 3003, the tutorial id as parameter):
// the window's layouts and the tutorial's own pictures, then the window
// until it closes.
class CTutorialScene : public CRUIBaseScene, public pel::CSingleton<CTutorialScene> {
public:
    static constexpr int kTaskId = 3003;
    static constexpr const char* kArchive = "resource/ui/tutorial/ui_tutorial.lzs";
    static constexpr const char* kPictureArchive = "resource/ui/tutorial/ui_tutorial_%03d.lzs";
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;

    CTutorialScene();
    ~CTutorialScene() override;

    static void RegisterSceneTask();

    void OnLoaded() override;

    CUIWindowObj* GetRoot() const { return m_root.get(); }
    CTutorial_000_Main* GetWindow() const;

private:
    static pel::CTask* Construct();
    void QueueLoader(const std::string& name);

    std::shared_ptr<CUIWindowObj> m_root;
    std::vector<pel::CArcLoader*> m_loaders;
};
