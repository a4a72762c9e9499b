#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shopkit/smenutabicon.h"
#include "sys/csingleton.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CArcLoader;
}

// The window events of the notebook; the framework's own 0-3 are used too.
namespace MyBookEvent {
constexpr int32_t kOpenQuiet = 2;
constexpr int32_t kCloseQuiet = 3;
constexpr int32_t kOpenShipment = 0x40000004;
constexpr int32_t kOpenAchievement = 0x40000010;
constexpr int32_t kOpenLetter = 0x40000014;
constexpr int32_t kCloseLetter = 0x40000015;
constexpr int32_t kOpenSort = 0x40000016;
constexpr int32_t kCloseSort = 0x40000017;
constexpr int32_t kOpenBook = 0x40000018;
constexpr int32_t kCloseBook = 0x40000019;
constexpr int32_t kScript538 = 0x4000001A;
constexpr int32_t kScript540 = 0x4000001C;
constexpr int32_t kMenuRowTapped = 0x4000001D;
constexpr int32_t kLetterRowTapped = 0x4000001E;
constexpr int32_t kSortTapped = 0x4000001F;
constexpr int32_t kTouchAgain = 0x40000024;
constexpr int32_t kArrowTapped = 0x40000025;
constexpr int32_t kNoEntry = 0x40000026;
constexpr int32_t kOpenTutorial = 0x40000029;
constexpr int32_t kNextTab = 0x41F10000;
constexpr int32_t kPreviousTab = 0x41F10001;
constexpr int32_t kTab0 = 0x41F10002;
constexpr int32_t kTab2 = 0x41F10004;
} // namespace MyBookEvent

// The entry kind of the task parameter's low 16 bits; its high 16 bits are
// a letter or book index, 0xFFFF for all of them.
enum NotebookEntryKind : int32_t {
    kNotebookRecords = 0,
    kNotebookReadLetters = 1,
    kNotebookNewLetters = 2,
    kNotebookLibrary = 3,
    kNotebookAllLetters = 4,
    kNotebookTutorials = 5,
    kNotebookOneLetter = 6,
};

// A page whose own window comes later: it holds its slot hidden and
// answers its open id (when it has one) by reopening the sender at once,
// so the menu that opened it is never left disabled.
class CMyBookObj_InertPage : public CUIWindowObj {
public:
    CMyBookObj_InertPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t openEvent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t openEvent);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

private:
    int32_t m_openEvent;
};

class CMyBookObj_100_ItemBar : public CObjTouch {
public:
    static constexpr const char* kModelName = "zakka_select.zem";
    CMyBookObj_100_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
    // Only while the row shows an entry (item 0 visible).
    void SetTouchEnable(bool enable) override;
    int32_t OnTap() override;
};

struct MyBookMenuEntry {
    std::u16string text;
    int32_t eventId = -1;
    int32_t tutorialId = -1;
};

// The records menu (tab 0): the record pages and, by script variable 911,
// up to three event scripts.
class CMyBookObj_100_BookMenu : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_01.zem";
    static constexpr int kRowCount = 8;
    static constexpr uint32_t kProgressVar = 911;

    CMyBookObj_100_BookMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetTouchEnable(bool enable) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildEntries();
    void RefreshRows();
    const std::vector<MyBookMenuEntry>& GetEntries() const { return m_entries; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    const std::vector<CMyBookObj_100_ItemBar*>& GetRows() const { return m_rows; }

protected:
    bool IsEntry(int j) const;
    // The pad moves the cursor over the rows.
    void MoveListCursor();
    // See MyBookPage::TakeRowTap.
    int TakeRowTap(CUIWindowObj* sender);

    std::vector<CMyBookObj_100_ItemBar*> m_rows;
    std::vector<MyBookMenuEntry> m_entries;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{false, true, true, true, true, false, true, false, true, false, true};

private:
    void Choose(int32_t eventId);
};

// The notebook opened at its tabs: records, letters, tutorials.
class CMyBookObj_000_TopMenu : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "zakka_menu.zem";
    static constexpr const char* kIconModelName = "menu_icon.zem";
    static constexpr int kTabCount = 3;
    static constexpr float kSettleSeconds = 0.05f;

    // A touch target of the menu bar: its event goes to the scene's touch
    // slot, which hands it to the entry window.
    class CBookMenuObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CMyBookObj_000_TopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t initialTab);
    ~CMyBookObj_000_TopMenu() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    int32_t SelectTab(int32_t n);
    int32_t GetTab() const { return m_tab; }
    CUIWindowObj* GetPage(int32_t tab) const;
    const std::vector<std::shared_ptr<CBookMenuObjTouch>>& GetTouches() const { return m_touches; }
    const SMenuTabIcon& GetTabIcon(int i) const { return m_icons[static_cast<size_t>(i)]; }

private:
    void AddTouch(int32_t event, pel::CBone* node);
    void SetTouchManager(bool on);

    int32_t m_tab = -1;
    float m_settle = 0.0f;
    std::array<SMenuTabIcon, kTabCount> m_icons;
    std::vector<std::shared_ptr<CBookMenuObjTouch>> m_touches;
};

// The notebook opened straight at a letter or library list.
class CMyBookObj_010_PostMenu : public CUIWindowObj {
public:
    CMyBookObj_010_PostMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t param);
    void UpdateOpened(float seconds) override;
    CUIWindowObj* GetList() const { return m_list; }

private:
    CUIWindowObj* m_list = nullptr;
};

// The notebook (task 3001): letters, library books, records and tutorials,
// all pages built hidden at load and switched by window events.
class CMyBookScene : public CRUIBaseScene, public pel::CSingleton<CMyBookScene> {
public:
    static constexpr int kTaskId = 3001;
    static constexpr const char* kArchive = "resource/ui/mybook/ui_mybook.lzs";
    static constexpr const char* kTutorialArchive = "resource/ui/tutorial/ui_tutorial.lzs";
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    static constexpr int32_t kGuideType = 33;

    CMyBookScene();
    ~CMyBookScene() override;

    static void RegisterSceneTask();

    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;

    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t param);
    static std::shared_ptr<CRUIBaseObj> CreatePostWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                            intptr_t param);
    static std::shared_ptr<CRUIBaseObj> CreateLetterDirectWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                    intptr_t param);

    CUIWindowObj* GetRoot() const { return m_root.get(); }
    CUIWindowObj* GetEntryWindow() const;
    // Ends the notebook.
    void End();

private:
    static pel::CTask* Construct();
    void QueueLoader(const std::string& name);

    std::shared_ptr<CUIWindowObj> m_root;
    std::vector<pel::CArcLoader*> m_loaders;
    int32_t m_param = 0;
};

// The notebook (task 3001) and the record player (task 3050).
void RegisterNotebookScenes();
