// The field menu scene: its seven tabs and their pages, and the menu task that runs it.
#include "game/scenes/menu/cmenuscene.h"

#include <string_view>

#include "game/scenes/menu/cmenudiary.h"
#include "game/scenes/menu/cmenufarmdata.h"
#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenumap.h"
#include "game/scenes/menu/cmenuoption.h"
#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/cmenutoolwindow.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuimanager.h"
#include "ui/scene/cbtnguide.h"

namespace {

// Builds the field menu once and lends it to a short-lived task each time it is opened. The scene
// keeps one page slot per tab, with m_current pointing at the page that gets updates, drawing and
// events. Five pages live as long as the scene, while the rucksack and tool pages are made by
// OpenPages and deleted by ClosePages. Tab changes from pad or touch meet in ChangeTab and are
// allowed only while the current page can be left. Closing is a request: CloseAllPages sets a
// flag, the task sees it and ends, and the task's destructor calls ClosePages.
constexpr const char* kLayoutFile = "menu.zem";
constexpr const char* kIconFile = "menu_icon.zem";
constexpr const char* kTitleNode = "pos_txt_K1_icon";
constexpr int kTitleGlyphs = 70;
constexpr uint32_t kTitleColour = 0xff6d4227u;
constexpr size_t kNextTabNode = 17;
constexpr size_t kPrevTabNode = 19;
constexpr size_t kIconTouchNode = 4;
constexpr int kPrevTabGlyphNode = 14;
constexpr int kNextTabGlyphNode = 15;
constexpr int kPrevTabGlyph = 6;
constexpr int kNextTabGlyph = 7;
constexpr float kPadGlyphScale = 1.0f;
constexpr float kKeyGlyphScale = 1.2f;

// In tab order, because BuildPages fills m_anchors with these by position and gives anchor i to
// the icon of tab i.
constexpr const char* kAnchorNames[CMenuScene::kTabCount] = {"pos_icon_01", "pos_icon_02", "pos_icon_03", "pos_icon_04",
                                                             "pos_icon_05", "pos_icon_06", "pos_icon_07"};

struct TabRow {
    int32_t title;
    int iconCell;
};
// Indexed by tab number, so the rows must follow the tab constants. Tab 2, for example, shows
// message 17000012 and icon cell 1.
constexpr TabRow kTabs[CMenuScene::kTabCount] = {
    {17000008, 6}, {17000009, 4}, {17000012, 1}, {17000011, 0}, {17000010, 2}, {17000013, 3}, {17000014, 5},
};

// Null means OwnPage. It is read each time a page is made, so a change affects later pages and
// leaves existing ones alone.
CMenuScene::PageMaker g_pageMaker = nullptr;

// The pages not built yet are empty tabs; the rucksack and tool slots stay
// empty until an opening makes them.
std::unique_ptr<CMenuScene::CMenuBase> OwnPage(CMenuScene& scene, pel::CUIModel* model, int tab)
{
    switch (tab) {
    case CMenuScene::kTabOption: return std::make_unique<CMenuOptionWindow>(&scene, model, tab);
    case CMenuScene::kTabDiary: return std::make_unique<CMenuDiary>(&scene, model);
    case CMenuScene::kTabFarmData: return std::make_unique<CMenuFarmData>(&scene, model, tab);
    case CMenuScene::kTabFriend: return std::make_unique<CMenuFriend>(&scene, model);
    case CMenuScene::kTabMap: return std::make_unique<CMenuMap>(&scene, model);
    case CMenuScene::kTabRucksack: return std::make_unique<CMenuRuckWindow>(&scene, model, tab);
    case CMenuScene::kTabTool: return std::make_unique<CMenuToolWindow>(&scene, model, tab);
    // A plain base page keeps the slot filled, so a tab without its own class can still be
    // selected.
    default: return std::make_unique<CMenuScene::CMenuBase>(&scene, model, tab);
    }
}

// These pages are made anew at each opening, and BuildPages leaves their slots null.
bool IsOpeningPage(int tab) { return tab == CMenuScene::kTabRucksack || tab == CMenuScene::kTabTool; }

} // namespace

CMenuScene::CMenuObjTouch::CMenuObjTouch(CMenuScene* scene, int32_t event, pel::CBone* node)
    : CObjTouch(scene, nullptr, NodeTouchDesc(event, node)), m_menu(scene)
{
}

void CMenuScene::CMenuObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_menu != nullptr) m_menu->OnTouchEvent(event, 0, 0);
}

void CMenuScene::SetPageMaker(PageMaker maker) { g_pageMaker = maker; }

// The leading :: picks the free function; without it the member would call itself.
void CMenuScene::UnlockRecipesForItem(int item) { ::UnlockRecipesForItem(item); }

CMenuScene::CMenuScene() : CRUIBaseScene(Options{1, 0}) { BuildPages(); }

CMenuScene::~CMenuScene()
{
    // Done first, so code that asks for the instance during the teardown no longer finds this
    // scene.
    ReplaceInstance(nullptr);
    // The pages may still reach the layout and the title.
    m_current = nullptr;
    m_previous = nullptr;
    // Pages go before the title and the layout because they were given the layout's pointer and
    // may use it while being destroyed.
    m_pages.clear();
    for (SMenuTabIcon& icon : m_icons) icon.Release();
    // The title's font node hangs under the layout's title node.
    if (m_titleManager && m_title) m_titleManager->RemoveControl(m_title.get());
    m_titleManager.reset();
    m_title.reset();
    // The layout is a raw pointer created in BuildPages, so the scene has to release it itself,
    // after everything that hangs on it.
    pel::ReleaseDeferred(m_layout);
    m_layout = nullptr;
}

pel::CControllerOld* CMenuScene::Pad()
{
    return pel::GetFirstPad();
}

std::unique_ptr<CMenuScene::CMenuBase> CMenuScene::MakePage(int tab)
{
    // Both branches are plain function pointers with the same signature, so a replacement maker
    // receives the same scene, layout and tab as OwnPage.
    return (g_pageMaker != nullptr ? g_pageMaker : &OwnPage)(*this, m_layout, tab);
}

void CMenuScene::BuildPages()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const auto find = [arcs](std::string_view name) {
        // Without an archive manager the result is an empty span, the same as for missing data, so
        // the code below has one case to test.
        return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    };

    // 1. The base scene set its camera up for the 1920 x 1080 layouts.
    if (const std::span<const uint8_t> image = find(kLayoutFile); !image.empty()) {
        // If the layout file is not found m_layout stays null, and the rest of the scene tests for
        // that before using it.
        m_layout = new pel::CUIModel(image);
        m_layout->m_name = kLayoutFile;
    }

    // 3.
    m_titleManager = std::make_unique<pel::CUIManager>();

    // 4. The anchors in order; a child that is not the next one is passed.
    if (pel::CBone* root = m_layout != nullptr ? m_layout->GetNode(0) : nullptr) {
        // Only the next expected name is looked for. Children pos_icon_01, another node,
        // pos_icon_02 fill anchors 0 and 1; if pos_icon_03 were absent, anchor 2 and all later
        // ones would stay unfilled. The order of the children in the layout therefore matters.
        size_t next = 0;
        for (pel::geom::Transform* child : root->GetChildren()) {
            if (next == m_anchors.size()) break;
            if (child != nullptr && child->GetName().find(kAnchorNames[next]) != std::string::npos) {
                m_anchors[next++] = child;
            }
        }
    }
    const std::span<const uint8_t> icons = find(kIconFile);
    for (int i = 0; i < kTabCount; ++i) {
        const int cell = kTabs[i].iconCell;
        m_icons[static_cast<size_t>(i)].Create(icons, m_anchors[static_cast<size_t>(i)], SMenuTabIcon::CellU(cell),
                                               SMenuTabIcon::CellV(cell));
    }

    // 5.
    const pel::Color4f colour = ColorFromRGBA8(kTitleColour);
    // Every tab starts with the same title colour, though ShowTitle looks it up per tab.
    m_titleColours.fill(pel::UIColor{colour.r, colour.g, colour.b, colour.a});

    // 6.
    m_title = std::make_unique<CAdvUILabel>();
    m_title->Setup(m_layout, kTitleNode, false, kTitleGlyphs, false);
    ShowTitle(kTabDiary);
    m_title->SetVisible(true);
    m_title->SetAlign(0);
    m_titleManager->AddControl(m_title.get());

    // 7.
    CObjTouchMng& touches = GetTouchMng();
    touches.SetEnable(true);
    const auto layoutNode = [this](size_t index) { return m_layout != nullptr ? m_layout->GetNode(index) : nullptr; };
    touches.Add(std::make_shared<CMenuObjTouch>(this, kTouchNextTab, layoutNode(kNextTabNode)));
    touches.Add(std::make_shared<CMenuObjTouch>(this, kTouchPrevTab, layoutNode(kPrevTabNode)));
    for (int i = 0; i < kTabCount; ++i) {
        const pel::CUIModel* model = m_icons[static_cast<size_t>(i)].model;
        pel::CBone* node = model != nullptr ? model->GetNode(kIconTouchNode) : nullptr;
        // The tab number travels in the event: tab 3 sends kTouchFirstTab + 3, and OnTouchEvent
        // subtracts the base again.
        touches.Add(std::make_shared<CMenuObjTouch>(this, kTouchFirstTab + i, node));
    }

    // 8.
    m_pages.clear();
    // A null is stored for the opening pages so that an index in m_pages remains the tab number.
    for (int i = 0; i < kTabCount; ++i) m_pages.push_back(IsOpeningPage(i) ? nullptr : MakePage(i));
    // Building is a second pass, so each Build runs with all the slots already in place.
    for (const std::unique_ptr<CMenuBase>& page : m_pages) {
        if (page) page->Build();
    }

    // 9.
    if (m_layout != nullptr) {
        m_layout->SetNodeKeyGlyph(kPrevTabGlyphNode, kPrevTabGlyph, kPadGlyphScale, kKeyGlyphScale);
        m_layout->SetNodeKeyGlyph(kNextTabGlyphNode, kNextTabGlyph, kPadGlyphScale, kKeyGlyphScale);
    }
}

// Null can mean a tab out of range or a slot that is empty between openings, so callers have to
// test the result.
CMenuScene::CMenuBase* CMenuScene::GetPage(int tab) const
{
    if (tab < 0 || static_cast<size_t>(tab) >= m_pages.size()) return nullptr;
    return m_pages[static_cast<size_t>(tab)].get();
}

void CMenuScene::ShowTitle(int tab)
{
    if (!m_title || tab < 0 || tab >= kTabCount) return;
    const pel::UIColor& c = m_titleColours[static_cast<size_t>(tab)];
    m_title->SetColor(c.r, c.g, c.b, c.a);
    m_title->SetMessage(static_cast<uint32_t>(kTabs[tab].title));
}

void CMenuScene::OpenPages(int tab)
{
    // An unknown tab opens the diary, which also keeps the index valid for the steps below.
    if (tab < 0 || tab >= kTabCount) tab = kTabDiary;
    // 1.
    m_closing = false;
    // 2.
    if (pel::CControllerOld* pad = Pad()) {
        // The setters' results are kept as the former values, and ClosePages puts them back.
        // Opening and closing must pair up: a second opening in between would save the menu's own
        // rates as the ones to restore.
        m_savedRepeatDelay = pad->SetKeyRepeatDelay(kRepeatDelay);
        m_savedRepeatInterval = pad->SetKeyRepeatInterval(kRepeatInterval);
    }
    // 3.
    if (CMenuBase* farm = GetPage(kTabFarmData)) farm->Build();
    // 4.
    for (int opening : {kTabRucksack, kTabTool}) {
        // Deleting first also clears m_current or m_previous if they still point at the old page;
        // replacing the slot directly would leave them dangling.
        DeletePage(opening);
        m_pages[static_cast<size_t>(opening)] = MakePage(opening);
        if (CMenuBase* page = GetPage(opening)) page->Build();
    }
    // 5.
    for (const std::unique_ptr<CMenuBase>& page : m_pages) {
        // All pages are put in the deselected state before one is chosen, so a page left selected
        // earlier does not remain active beside it.
        if (page) page->OnDeselect();
    }
    // 6.
    m_tab = tab;
    m_current = GetPage(tab);
    if (m_current != nullptr) {
        m_current->OnSelect();
        m_current->OnShown();
    }
    // 7.
    OnInputDeviceChanged();
    // 8.
    ShowTitle(tab);
    // 9.
    if (m_layout != nullptr) m_layout->UpdateTransforms(nullptr, true);
    m_titleManager->UpdateControls(Eigen::Matrix4f::Identity());
    // An update of zero seconds sets the icons, title and page to the chosen tab before the first
    // draw, without advancing time.
    UpdateObjects(0.0f);
}

void CMenuScene::DeletePage(int tab)
{
    if (tab < 0 || static_cast<size_t>(tab) >= m_pages.size()) return;
    std::unique_ptr<CMenuBase>& slot = m_pages[static_cast<size_t>(tab)];
    if (!slot) return;
    // Both borrowed pointers are cleared before the page is destroyed.
    if (m_current == slot.get()) m_current = nullptr;
    if (m_previous == slot.get()) m_previous = nullptr;
    slot.reset();
}

void CMenuScene::ClosePages()
{
    if (pel::CControllerOld* pad = Pad()) {
        pad->SetKeyRepeatDelay(m_savedRepeatDelay);
        pad->SetKeyRepeatInterval(m_savedRepeatInterval);
    }
    // The current page is deselected while it still exists, since it may be one of the two deleted
    // next.
    if (m_current != nullptr) m_current->OnDeselect();
    DeletePage(kTabRucksack);
    DeletePage(kTabTool);
}

// Tells the pages and raises the flag but deletes nothing, because it runs during Update while
// pages are still in use. CMenuSceneTask::Update reads the flag afterwards.
void CMenuScene::CloseAllPages()
{
    for (const std::unique_ptr<CMenuBase>& page : m_pages) {
        if (page) page->Close();
    }
    m_closing = true;
}

void CMenuScene::Update(float seconds)
{
    // 1.
    CRUIBaseScene::Update(seconds);
    // 2.
    m_subWindowOpen = m_current != nullptr && m_current->IsSubWindowOpen();
    // 3.
    const pel::CControllerOld* pad = Pad();
    const bool cancel = pad != nullptr && (pad->GetPressed() & pel::kPadCancel) != 0;
    // Cancel closes the menu only if the page can be left. With a rucksack picker open CanLeave is
    // false, so the same press goes to the picker instead.
    if (m_current != nullptr && m_current->CanLeave() && cancel) {
        CloseAllPages();
    } else if (m_current != nullptr && m_current->WantsClose()) {
        // A page's own request needs no CanLeave. In either closing case UpdateObjects is skipped,
        // so the page is not updated again after its Close.
        CloseAllPages();
    } else {
        UpdateObjects(seconds);
    }
}

void CMenuScene::UpdateObjects(float seconds)
{
    // 1.
    const bool canLeave = m_current == nullptr || m_current->CanLeave();
    // Touch targets follow the same rule as the shoulder buttons, so neither can change the tab in
    // the middle of a page's action.
    GetTouchMng().SetEnable(canLeave);
    // 2.
    if (canLeave) {
        const pel::CControllerOld* pad = Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0u;
        // If both shoulder buttons are pressed in the same update, R1 wins and only one tab change
        // is made.
        if (pressed & pel::kPadR1) {
            NextTab();
        } else if (pressed & pel::kPadL1) {
            PrevTab();
        }
    }
    // 3.
    for (int i = 0; i < kTabCount; ++i) m_icons[static_cast<size_t>(i)].SetSelected(i == m_tab);
    // 4.
    m_titleManager->UpdateControls(Eigen::Matrix4f::Identity());
    // m_current is read after the tab input, so a newly chosen page gets its first update in the
    // same frame.
    if (m_current != nullptr) m_current->Update(seconds);
    if (m_layout != nullptr) m_layout->UpdateTransforms(nullptr, true);
}

void CMenuScene::NextTab()
{
    // Wraps at the end: with seven tabs, 6 is followed by 0.
    m_tab = m_tab + 1 >= kTabCount ? 0 : m_tab + 1;
    ChangeTab(m_tab);
}

void CMenuScene::PrevTab()
{
    // Wraps the other way, from 0 to 6.
    m_tab = m_tab - 1 < 0 ? kTabCount - 1 : m_tab - 1;
    ChangeTab(m_tab);
}

void CMenuScene::SelectTab(int tab)
{
    if (tab < 0 || tab >= kTabCount) return;
    m_tab = tab;
    ChangeTab(tab);
}

// Every tab change ends here. Choosing the tab already shown returns before the sound, so the page
// is not deselected and selected again.
void CMenuScene::ChangeTab(int tab)
{
    CMenuBase* next = GetPage(tab);
    // 2. An empty slot changes nothing either.
    if (next == nullptr || (m_current != nullptr && next->GetTab() == m_current->GetTab())) return;
    // 3.
    ::PlaySe(SE_PAGE_CHANGE, 2, 0);
    // 4.
    m_previous = m_current;
    // The old page is deselected before the new one is selected, so the two are not active
    // together; OnShown comes last, as it does in OpenPages.
    if (m_previous != nullptr) m_previous->OnDeselect();
    m_current = next;
    m_current->OnSelect();
    m_current->OnShown();
    // 5.
    ShowTitle(tab);
}

void CMenuScene::OnTouchEvent(int event, int a, int b)
{
    if (m_current == nullptr) return;
    // Only tab changes depend on CanLeave. The event is still passed to the current page below,
    // which may need it for its own controls.
    if (m_current->CanLeave()) {
        if (event == kTouchNextTab) {
            NextTab();
        } else if (event == kTouchPrevTab) {
            PrevTab();
        } else if (event >= kTouchFirstTab && event < kTouchFirstTab + kTabCount) {
            SelectTab(event - kTouchFirstTab);
        }
    }
    // A tab change may have made another page current.
    if (m_current != nullptr) m_current->OnEvent(event, a, b);
}

void CMenuScene::ReplaceGuide(int32_t type) { ReplaceGuideType(GetButtonGuide(), type); }

// Depth and stencil are cleared first so that depth left by earlier drawing cannot hide the menu;
// 1.0 is the far end of the range. Without a device, context or depth view the clear is skipped
// and the scene still renders.
void CMenuScene::Render()
{
    if (pel::HasDevice()) {
        pel::CDevice* device = pel::GetDevice();
        pel::CTexture* depth = device->GetDefaultDepth();
        pel::CContext* context = device->GetContext();
        if (context != nullptr && depth != nullptr && depth->m_depthView) {
            context->GetContext()->ClearDepthStencilView(depth->m_depthView, pel::gfx::kClearDepth | pel::gfx::kClearStencil,
                                                         1.0f, 0);
        }
    }
    CRUIBaseScene::Render();
}

void CMenuScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    // The menu is drawn in one pass only: pass 0 normally, pass 1 while the page has a sub-window
    // open. The base scene draws in both cases, so this choice settles how the menu is layered
    // with it.
    if (pass == (m_subWindowOpen ? 1 : 0)) {
        if (m_layout != nullptr) m_layout->Draw(context, camera);
        for (SMenuTabIcon& icon : m_icons) icon.Draw(context, camera.m_viewProjection, camera.m_view);
        m_titleManager->DrawControls(context, camera, false);
        if (m_current != nullptr) m_current->Draw(context, camera);
    }
    CRUIBaseScene::Draw(context, camera, pass);
}

void CMenuScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    if (CBtnGuide* guide = GetButtonGuide()) guide->PushGuide(kMenuGuide);
    // Comes after PushGuide because a page may replace the guide type in OnShown, as the rucksack
    // page does.
    if (m_current != nullptr) m_current->OnShown();
}

// Key glyphs are applied again for the new device, then the page is told, so that it can do the
// same for its own panels.
void CMenuScene::OnInputDeviceChanged()
{
    CRUIBaseScene::OnInputDeviceChanged();
    if (m_layout != nullptr) m_layout->ReapplyKeyGlyphs();
    if (m_current != nullptr) m_current->OnInputDeviceChanged();
}

// The task's lifetime is one opening of the menu: the constructor opens the pages and the
// destructor closes them, while the scene itself lives on.
CMenuSceneTask::CMenuSceneTask() : CRUIBaseScene(Options{1, 1})
{
    if (CMenuScene* scene = CMenuScene::GetInstance()) scene->OpenPages(TabOfPage(GetMenuStartPage()));
}

CMenuSceneTask::~CMenuSceneTask()
{
    if (CMenuScene* scene = CMenuScene::GetInstance()) scene->ClosePages();
}

pel::CTask* CMenuSceneTask::Construct() { return new CMenuSceneTask(); }

void CMenuSceneTask::RegisterSceneTask() { pel::RegisterSceneTask(CMenuScene::kTaskId, &CMenuSceneTask::Construct); }

// Maps start page numbers to tabs, which are numbered differently: 3 gives the rucksack, while 0
// or an unlisted number gives the diary. The map tab has no start page here.
int CMenuSceneTask::TabOfPage(int32_t page)
{
    switch (page) {
    case 1: return CMenuScene::kTabFarmData;
    case 2: return CMenuScene::kTabTool;
    case 3: return CMenuScene::kTabRucksack;
    case 4: return CMenuScene::kTabFriend;
    case 5: return CMenuScene::kTabOption;
    default: return CMenuScene::kTabDiary;
    }
}

void CMenuSceneTask::Update(float seconds)
{
    CMenuScene* scene = CMenuScene::GetInstance();
    if (scene == nullptr) return;
    scene->Update(seconds);
    // Checked right after the scene's update, so a close request ends the task in the same frame.
    // It is the last statement, and nothing of the task is used after the kill.
    if (scene->IsClosing()) pel::CTaskMng::KillTask(this);
}

void CMenuSceneTask::Draw()
{
    if (CMenuScene* scene = CMenuScene::GetInstance()) scene->Render();
}

void CMenuSceneTask::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (CMenuScene* scene = CMenuScene::GetInstance()) scene->Draw(context, camera, pass);
}
