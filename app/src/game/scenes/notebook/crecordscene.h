#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sys/csingleton.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

// One record of the record player's list.
struct RecordListEntry {
    uint8_t owned = 0;
    uint8_t isNew = 0;
    uint8_t playing = 0;
    std::u16string title;
};

// One of the six record panels over the list.
class CRecordSelectPanel : public CObjTouch {
public:
    static constexpr const char* kModelName = "rcd_select_panel.zem";
    static constexpr const char* kFrameClip = "Repeat_record_btn_frame";
    static constexpr int32_t kTapEvent = 0x41F70000;
    static constexpr int32_t kEmptyTitle = 32000003;

    CRecordSelectPanel(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    int32_t OnTap() override;
    void SetEntry(const RecordListEntry& entry, bool isCursor);
};

// The record list: six panels over twenty records, a scroll bar and a stop
// button, over the house's record player when there is one.
class CRecordWindow : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "record_window.zem";
    static constexpr int32_t kStopEvent = 0x41F70010;
    static constexpr int kPanelCount = 6;
    static constexpr int kRecordCount = 20;
    static constexpr int32_t kListTitle = 19000022;
    static constexpr uint8_t kStopKey = 0x12;

    // The stop button: it has no parent window, so its tap comes back to
    // it, and it hands the id to the scene.
    class CDefaultRecordBtn : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CRecordWindow(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;

    void BuildEntries();
    void RefreshRows();
    void Select();
    void Stop();

    const std::vector<RecordListEntry>& GetEntries() const { return m_entries; }
    const std::vector<CRecordSelectPanel*>& GetPanels() const { return m_panels; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    CDefaultRecordBtn* GetStopButton() const { return m_stop.get(); }
    bool HasRecordPlayer() const { return m_hasPlayer; }

private:
    std::vector<CRecordSelectPanel*> m_panels;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{true, true, false, true, true, false, false, false, true, false, false};
    std::vector<RecordListEntry> m_entries;
    bool m_hasPlayer = false;
    std::shared_ptr<CDefaultRecordBtn> m_stop;
};

// The title plate over the list.
class CRecordTopMenu : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "zakka_menu.zem";
    static constexpr int32_t kTitle = 19000021;

    CRecordTopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);
    void UpdateOpened(float seconds) override;
};

// The record player (task 3050): chooses the record the house plays, or
// stops it. Its layouts come from the archives already loaded.
class CRecordScene : public CRUIBaseScene, public pel::CSingleton<CRecordScene> {
public:
    static constexpr int kTaskId = 3050;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;

    CRecordScene();
    ~CRecordScene() override;

    static void RegisterSceneTask();

    void Update(float seconds) override;
    void OnTouchEvent(int event, int param) override;

    CUIWindowObj* GetRoot() const { return m_root.get(); }
    CRecordWindow* GetWindow() const;
    CRecordTopMenu* GetTopMenu() const;

private:
    static pel::CTask* Construct();

    std::shared_ptr<CUIWindowObj> m_root;
};
