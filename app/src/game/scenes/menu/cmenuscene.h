#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "game/scenes/shopkit/smenutabicon.h"
#include "render/model/transform.h"
#include "sys/csingleton.h"
#include "ui/cuimodel.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"

class CAdvUILabel;

namespace pel {
class CControllerOld;
class CUIManager;
} // namespace pel

// The field menu: seven tabs, each showing one page, over the menu layout
// with its tab icons and title. The main game creates the scene once and
// deletes it with itself; the menu task (1000) opens it, runs it while the
// menu is open and goes when it closes.
class CMenuScene : public CRUIBaseScene, public pel::CSingleton<CMenuScene> {
public:
    static constexpr int kTaskId = 1000;
    static constexpr int kTabCount = 7;
    enum Tab : int {
        kTabOption = 0,
        kTabFarmData = 1,
        kTabRucksack = 2,
        kTabDiary = 3,
        kTabTool = 4,
        kTabMap = 5,
        kTabFriend = 6,
    };
    static constexpr int32_t kTouchNextTab = 0x41F00000;
    static constexpr int32_t kTouchPrevTab = 0x41F00001;
    static constexpr int32_t kTouchFirstTab = 0x41F00002;
    static constexpr int32_t kMenuGuide = 27;
    static constexpr int kRepeatDelay = 24;
    static constexpr int kRepeatInterval = 2;

    // One page of the menu. The defaults make an empty tab that can always
    // be left and never closes the menu by itself.
    class CMenuBase {
    public:
        CMenuBase(CMenuScene* scene, pel::CUIModel* model, int tab) : m_scene(scene), m_model(model), m_tab(tab) {}
        virtual ~CMenuBase() = default;
        CMenuBase(const CMenuBase&) = delete;
        CMenuBase& operator=(const CMenuBase&) = delete;

        // Keep this order.
        virtual void Build() {}
        virtual void Update(float /*seconds*/) {}
        virtual void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) {}
        virtual void OnSelect() {}
        virtual void OnDeselect() {}
        virtual void OnShown() {}
        virtual void OnInputDeviceChanged() {}
        virtual void Close() {}
        virtual bool CanLeave() { return true; }
        virtual bool WantsClose() { return false; }
        virtual bool IsSubWindowOpen() { return false; }
        virtual void OnEvent(int /*event*/, int /*a*/, int /*b*/) {}

        CMenuScene* GetScene() const { return m_scene; }
        pel::CUIModel* GetLayoutModel() const { return m_model; }
        int GetTab() const { return m_tab; }

    protected:
        CMenuScene* m_scene;
        pel::CUIModel* m_model;
        int m_tab;
    };

    // A tab touch target: its tap reaches the menu's OnTouchEvent.
    class CMenuObjTouch : public CObjTouch {
    public:
        CMenuObjTouch(CMenuScene* scene, int32_t event, pel::CBone* node);
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    private:
        CMenuScene* m_menu;
    };

    // Makes the page of a tab; null leaves the slot empty. Tests install
    // their own pages; null is the menu's own.
    using PageMaker = std::unique_ptr<CMenuBase> (*)(CMenuScene& scene, pel::CUIModel* model, int tab);
    static void SetPageMaker(PageMaker maker);

    CMenuScene();
    ~CMenuScene() override;

    // The field's eating reaches the rucksack page's recipe rule here.
    virtual void UnlockRecipesForItem(int item);

    // Opening on a tab (0-6); the task's construction calls it.
    void OpenPages(int tab);
    // What the task's destruction does before its own base goes: the key
    // repeat back, the current page deselected, the rucksack and tool
    // pages deleted.
    void ClosePages();

    void Update(float seconds) override;
    void UpdateObjects(float seconds) override;
    void NextTab();
    void PrevTab();
    // A value outside 0-6 is ignored.
    void SelectTab(int tab);
    using CRUIBaseScene::OnTouchEvent;
    void OnTouchEvent(int event, int a, int b);
    // Closes without the pages' Close; the task goes at the end of the
    // update in which it is asked, or of the next one.
    void RequestClose() { m_closing = true; }
    // The page's own guide type in place of the one shown; nothing
    // without a guide.
    void ReplaceGuide(int32_t type);

    // Clears the main target's depth and stencil, then draws pass 0.
    void Render();
    void Draw() override { Render(); }
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void OnLoaded() override;
    void OnInputDeviceChanged() override;

    bool IsClosing() const { return m_closing; }
    int GetTab() const { return m_tab; }
    CMenuBase* GetPage(int tab) const;
    CMenuBase* GetCurrentPage() const { return m_current; }
    CMenuBase* GetPreviousPage() const { return m_previous; }
    pel::CUIModel* GetLayoutModel() const { return m_layout; }
    const SMenuTabIcon& GetTabIcon(int tab) const { return m_icons[static_cast<size_t>(tab)]; }
    pel::geom::Transform* GetTabAnchor(int tab) const { return m_anchors[static_cast<size_t>(tab)]; }
    CAdvUILabel* GetTitleLabel() const { return m_title.get(); }
    bool IsSubWindowOpen() const { return m_subWindowOpen; }

private:
    void BuildPages();
    std::unique_ptr<CMenuBase> MakePage(int tab);
    // Steps 2-5 of a tab change, once the new index is stored.
    void ChangeTab(int tab);
    void ShowTitle(int tab);
    void CloseAllPages();
    void DeletePage(int tab);
    static pel::CControllerOld* Pad();

    pel::CUIModel* m_layout = nullptr;
    std::array<SMenuTabIcon, kTabCount> m_icons;
    std::unique_ptr<CAdvUILabel> m_title;
    std::unique_ptr<pel::CUIManager> m_titleManager;
    std::array<pel::UIColor, kTabCount> m_titleColours{};
    std::vector<std::unique_ptr<CMenuBase>> m_pages;
    CMenuBase* m_current = nullptr;
    CMenuBase* m_previous = nullptr;
    int m_tab = kTabDiary;
    uint32_t m_savedRepeatDelay = 16;
    uint32_t m_savedRepeatInterval = 2;
    std::array<pel::geom::Transform*, kTabCount> m_anchors{};
    bool m_subWindowOpen = false;
    bool m_closing = false;
};

// Task 1000: runs the menu scene while the menu is open. It opens the
// scene on the tab of the stored start page and kills itself once the
// scene closes; without a scene it does nothing.
class CMenuSceneTask : public CRUIBaseScene {
public:
    CMenuSceneTask();
    ~CMenuSceneTask() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    // StartMenuScene's page: 1 ranch data, 2 tools, 3 rucksack,
    // 4 friendship, 5 options, any other the diary.
    static int TabOfPage(int32_t page);

    void Update(float seconds) override;
    void Draw() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
};
