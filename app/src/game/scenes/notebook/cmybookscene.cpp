// The notebook scene: its top, post and records menus and the pages they open.
#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/notebook/mybookpagekit.h"

#include <new>
#include <span>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/notebook/cmybookachievement.h"
#include "game/scenes/notebook/cmybookincome.h"
#include "game/scenes/notebook/cmybookletter.h"
#include "game/scenes/notebook/cmybookobj110shipment.h"
#include "game/scenes/notebook/cmybookobj120fishery.h"
#include "game/scenes/notebook/cmybookobj140collection.h"
#include "game/scenes/notebook/cmybookobj300tutorialmenu.h"
#include "game/scenes/notebook/cmybookranchrank.h"
#include "game/scenes/notebook/cmybookrecord.h"
#include "game/scenes/notebook/crecordscene.h"
#include "game/scenes/title/tutorial.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/string/messagetext.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/scene/cbtnguide.h"

namespace {

// Runs the notebook as a task whose parameter picks the entry window: the tabbed menu, a letter or
// library list, or a single letter. OnLoaded builds the window tree, and after that the windows
// work together through event ids: a menu row sends a page's open id, the top menu switches the
// touch manager off on seeing it, and kTouchAgain switches it on again. Touches on the menu bar go
// through the scene, which passes them to the entry window, while the pad is polled in
// UpdateOpened; both ways end in SelectTab. Tab numbers double as child indexes, so the order of
// the top menu's children matters.
constexpr int32_t kPostTitle = 22000002;
constexpr int32_t kTabTitles[] = {22000000, 22000001, 22000004};
constexpr int kIconAnchor = 10;
constexpr int kIconTouchItem = 4;
constexpr int kNextTabItem = 27;
constexpr int kPreviousTabItem = 25;
// Subtracting this from a script event gives the script number: 0x4000001A - 0x3FFFFE00 = 0x21A =
// 538.
constexpr int kScriptBase = 0x3FFFFE00;

// The shoulder arrows of the menu bar show the tab-turning button glyphs.
void ShowTabArrowGlyphs(pel::CUIShopModel* model)
{
    if (model == nullptr) return;
    model->SetNodeKeyGlyph(22, 6, 1.0f, 1.2f);
    model->SetNodeKeyGlyph(23, 7, 1.0f, 1.2f);
}

int32_t KindOf(int32_t param) { return param & 0xFFFF; }
// The shift is done unsigned so that a set top bit is not extended: 0xFFFF0003 yields item 0xFFFF,
// not -1, and KindOf yields 3 for it.
int32_t ItemOf(int32_t param) { return static_cast<int32_t>(static_cast<uint32_t>(param) >> 16); }

// The factories receive the address of the scene's parameter, not its value. A null address reads
// as 0, which is the records entry.
int32_t ReadParam(intptr_t param)
{
    const auto* p = reinterpret_cast<const int32_t*>(param);
    return p != nullptr ? *p : 0;
}

std::vector<pel::UIClipDef> MenuClips(const char* model) { return {{"Change_icon", 1.0f, 1.0f, 0, 28, model}}; }

// The record page of a slot by its open id.
WindowObjFactory RecordPage(int32_t open)
{
    // The default keeps a child in the slot of an id that has no case here, so the positions of
    // the children after it do not shift.
    switch (open) {
    case CMyBookObj_110_Shipment::kOpenEvent:
        return &CMyBookObj_110_Shipment::CreateWindowObj;
    case CMyBookObj_120_Fishery::kOpenEvent:
        return &CMyBookObj_120_Fishery::CreateWindowObj;
    case CMyBookObj_130_Record::kOpenEvent:
        return &CMyBookObj_130_Record::Create;
    case CMyBookObj_140_Collection::kOpenEvent:
        return &CMyBookObj_140_Collection::CreateWindowObj;
    case CMyBookObj_150_RanchRank::kOpenEvent:
        return &CMyBookObj_150_RanchRank::Create;
    case CMyBookObj_160_Income::kOpenEvent:
        return &CMyBookObj_160_Income::Create;
    case CMyBookObj_170_Achievement::kOpenEvent:
        return &CMyBookObj_170_Achievement::Create;
    default:
        return &CMyBookObj_InertPage::Create;
    }
}

// The first three children have to stay the tab menus in tab order, because GetPage uses the tab
// number as a child index.
SWindowObjDesc TopMenuDesc()
{
    // The record pages (children 3 to 9) answer their open ids.
    std::vector<SWindowObjChild> children = {
        {-1, &CMyBookObj_100_BookMenu::Create, 0},
        {-1, &CMyBookObj_200_LetterMenu::Create, CMyBookObj_200_LetterMenu::Argument(kLetterListRead, 0xFFFF)},
        {-1, &CMyBookObj_300_TutorialMenu::Create, 0},
    };
    // Open ids are two apart because the odd id after each one closes the same page, as 0x40000008
    // and 0x40000009 do for the record sheet. From 0x40000004 to 0x40000010 this gives seven
    // pages. The id is also passed as the child's argument, which the inert page needs to know
    // what to answer.
    for (int32_t open = MyBookEvent::kOpenShipment; open <= MyBookEvent::kOpenAchievement; open += 2) {
        children.push_back({-1, RecordPage(open), open});
    }
    children.push_back({-1, &CMyBookObj_210_Letter::Create, 0});
    children.push_back({-1, &CMyBookObj_220_LetterSort::Create, 0});
    children.push_back({-1, &CTutorial_000_Main::Create, 0});
    SWindowObjDesc desc;
    desc.Set(CMyBookObj_000_TopMenu::kModelName, 0, -1, 0.0f, MenuClips(CMyBookObj_000_TopMenu::kModelName), "", "",
             "", {}, std::move(children), {});
    return desc;
}

// Kinds other than new letters and library fall through to the list of all letters. The list has
// to remain the first child, since the post menu's constructor takes children.front() as its list.
SWindowObjDesc PostMenuDesc(int32_t kind, int32_t item)
{
    const int32_t mode = kind == kNotebookNewLetters ? kLetterListNew
                         : kind == kNotebookLibrary  ? kLetterListLibrary
                                                     : kLetterListAll;
    SWindowObjDesc desc;
    desc.Set(CMyBookObj_000_TopMenu::kModelName, 0, -1, 0.0f, MenuClips(CMyBookObj_000_TopMenu::kModelName), "", "",
             "", {},
             {{-1,
               kind == kNotebookLibrary ? &CMyBookObj_200_LetterMenu::CreateLibrary
                                        : &CMyBookObj_200_LetterMenu::Create,
               CMyBookObj_200_LetterMenu::Argument(mode, item)},
              {-1, &CMyBookObj_210_Letter::Create, 0},
              {-1, &CMyBookObj_220_LetterSort::Create, 0},
              {-1, &CMyBookObj_230_Book::Create, 0}},
             {});
    return desc;
}

SWindowObjDesc RecordsMenuDesc()
{
    std::vector<SWindowObjChild> rows;
    // The rows take keys 2 to 9. There can be more entries than these eight rows, so a row is not
    // tied to one entry; RefreshRows assigns them.
    for (int key = 2; key < 2 + CMyBookObj_100_BookMenu::kRowCount; ++key) {
        rows.push_back({key, &CMyBookObj_100_ItemBar::Create, 0});
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_100_BookMenu::kModelName, 0, -1, 0.15f, {}, std::move(rows), {});
    return desc;
}

SObjTouchDesc RecordsRowDesc()
{
    SWindowObjLabel label;
    label.textNodeIndex = 14;
    label.messageId = 22000006;
    SObjTouchDesc desc;
    // A placeholder until RefreshRows gives the row the id of the entry it shows.
    desc.eventId = MyBookEvent::kNoEntry;
    desc.touchNodeIndex = 31;
    desc.window.Set(CMyBookObj_100_ItemBar::kModelName, 0, -1, 0.0f,
                    {{"FrameBlink", 0.0f, 80.0f, 1, 9, CMyBookObj_100_ItemBar::kModelName}}, "", "", "", {label}, {},
                    {});
    return desc;
}

// Marks the cursor row. Passing false matters as much as passing true, since the row that loses
// the cursor must stop blinking and hide items 3 and 9 again.
void PlayRowBlink(CUIWindowObj* row, bool on)
{
    row->SetAnimation("FrameBlink", on);
    row->SetItemVisible(3, on);
    row->SetItemVisible(9, on);
}

} // namespace

// --- inert page ---

CMyBookObj_InertPage::CMyBookObj_InertPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int32_t openEvent)
    : CUIWindowObj(scene, parentWindow_, SWindowObjDesc{}), m_openEvent(openEvent)
{
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_InertPage::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                          intptr_t openEvent)
{
    return std::make_shared<CMyBookObj_InertPage>(scene, parentWindow_, static_cast<int32_t>(openEvent));
}

void CMyBookObj_InertPage::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    // An id of -1 means the page answers nothing. Otherwise it sends kOpenQuiet back to the
    // sender; the records menu reacts to that by sending kTouchAgain and enabling its rows.
    if (m_openEvent != -1 && event == m_openEvent && sender != nullptr) {
        SendEventTo(sender, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
    }
}

// --- records menu ---

CMyBookObj_100_ItemBar::CMyBookObj_100_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, RecordsRowDesc())
{
    // Items 3 and 9 come back through PlayRowBlink when the row holds the cursor.
    for (int item : {3, 5, 7, 9, 25, 20, 17, 23, 12}) SetItemVisible(item, false);
    SetItemTexture(11, std::string("mybook_book_icon"));
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_100_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t)
{
    return std::make_shared<CMyBookObj_100_ItemBar>(scene, parentWindow_);
}

// Visibility is tested at the moment of the call, so the rows have to be refreshed before touch is
// enabled. A row without a model or without its node 0 cannot be tapped.
void CMyBookObj_100_ItemBar::SetTouchEnable(bool enable)
{
    pel::CBone* shown = m_model != nullptr ? m_model->GetNode(0) : nullptr;
    SetTapEnable(enable && shown != nullptr && pel::IsNodeVisible(shown, true));
}

// The row reports a common id rather than that of its entry. The menu works out the row from the
// sender, and then sends the entry's id itself.
int32_t CMyBookObj_100_ItemBar::OnTap()
{
    SendEvent(MyBookEvent::kMenuRowTapped, 0);
    return MyBookEvent::kMenuRowTapped;
}

CMyBookObj_100_BookMenu::CMyBookObj_100_BookMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, RecordsMenuDesc())
{
    // m_rows holds plain pointers into children, which owns the rows; they are valid only as long
    // as those children are.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        if (auto* row = dynamic_cast<CMyBookObj_100_ItemBar*>(child.get())) m_rows.push_back(row);
    }
    SetActive(false);
    // Has to follow the collection of the rows, because the cursor is sized by m_rows.
    BuildEntries();
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_100_BookMenu::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                             intptr_t)
{
    return std::make_shared<CMyBookObj_100_BookMenu>(scene, parentWindow_);
}

// Rebuilds the list and its cursor together. The script variable is read here and not while the
// menu runs, so a changed value shows up only after another call.
void CMyBookObj_100_BookMenu::BuildEntries()
{
    m_entries.clear();
    for (int32_t i = 0; i < 7; ++i) {
        // Message and open id advance in step: i = 2 pairs message 22000008 with 0x40000008, the
        // record sheet.
        m_entries.push_back({GetMessageText(static_cast<uint32_t>(22000006 + i)), MyBookEvent::kOpenShipment + 2 * i});
    }
    const int32_t progress = GetFieldView()->GetScriptVar(kProgressVar);
    // The scripts join at 50, 75 and 100. A value of 80 gives the seven pages and two scripts,
    // nine entries in all.
    if (progress >= 50) m_entries.push_back({GetMessageText(22000014), MyBookEvent::kScript538});
    if (progress > 74) m_entries.push_back({GetMessageText(22000015), MyBookEvent::kScript538 + 1});
    if (progress >= 100) m_entries.push_back({GetMessageText(22000016), MyBookEvent::kScript540});
    // The cursor takes the number of entries when it is made, so m_entries must be complete by
    // now. The old cursor is destroyed by this assignment, which is why the scroll bar is given
    // the new one below.
    m_cursor = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, static_cast<int>(m_entries.size()));
    m_cursor->Rebuild();
    SetScrollBar(11, m_cursor.get());
    RefreshRows();
}

// Guards each use of a cursor index on m_entries. Callers pass -1 when there is no cursor, and
// that is rejected here too.
bool CMyBookObj_100_BookMenu::IsEntry(int j) const
{
    return m_cursor && m_cursor->GetValidCount() > 0 && j >= 0 && j < static_cast<int>(m_entries.size());
}

// Here i and slot count rows on the screen, while j is the entry that the cursor assigns to row i.
// The row also stores the entry's event id, so this has to run after the cursor moves; otherwise a
// tap would send the id of the entry shown before.
void CMyBookObj_100_BookMenu::RefreshRows()
{
    const int slot = m_cursor ? m_cursor->GetCursor().first : -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CMyBookObj_100_ItemBar* row = m_rows[i];
        const int j = m_cursor ? m_cursor->GetIndex(static_cast<int>(i)) : -1;
        if (!MyBookPage::ShowMenuRow(*row, IsEntry(j))) continue;
        const MyBookMenuEntry& entry = m_entries[static_cast<size_t>(j)];
        row->SetLabelText(0, entry.text);
        PlayRowBlink(row, static_cast<int>(i) == slot);
        row->SetEventId(entry.eventId);
    }
}

void CMyBookObj_100_BookMenu::SetTouchEnable(bool enable)
{
    for (CMyBookObj_100_ItemBar* row : m_rows) row->SetTouchEnable(enable);
}

// Clearing the state makes OnEvent drop row taps that still arrive, through its HasState test.
// Disabling the menu makes the top menu ignore tab turning and cancel while a page is open.
void CMyBookObj_100_BookMenu::Choose(int32_t eventId)
{
    SetState({});
    SetDisabled(true);
    if (eventId == -1) return;
    SendEvent(eventId, 0);
    SetTouchEnable(false);
}

void CMyBookObj_100_BookMenu::UpdateOpened(float /*seconds*/)
{
    // Undoes the SetDisabled of Choose once the menu has been opened again.
    if (IsStateFirstFrame()) SetDisabled(false);
    if (input != nullptr && (input->GetPressed() & pel::kPadDecide) != 0) {
        const int j = m_cursor ? m_cursor->GetIndex() : -1;
        if (IsEntry(j)) Choose(m_entries[static_cast<size_t>(j)].eventId);
        // A press of decide ends the frame even when there is no entry under the cursor, so
        // choosing and moving do not happen together.
        return;
    }
    MoveListCursor();
}

void CMyBookObj_100_BookMenu::MoveListCursor()
{
    if (m_scene != nullptr && m_cursor && m_cursor->GetColumns() > 0) {
        // Moving the cursor goes through RefreshRows so that texts, blinking and stored event ids
        // change together.
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
}

int CMyBookObj_100_BookMenu::TakeRowTap(CUIWindowObj* sender)
{
    return MyBookPage::TakeRowTap(
        *this, m_rows, sender, m_cursor.get(), [this](int j) { return IsEntry(j); }, [this] { RefreshRows(); });
}

void CMyBookObj_100_BookMenu::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == MyBookEvent::kOpenQuiet) {
        // The top menu switched the touch manager off when the page's open id passed by; this
        // tells it to switch it on again.
        SendEvent(MyBookEvent::kTouchAgain, 0);
        SetTouchEnable(true);
    } else if (event == MyBookEvent::kMenuRowTapped && HasState()) {
        const int slot = TakeRowTap(sender);
        // A negative slot means the tap picked no entry to open, so no event goes out.
        if (slot >= 0) {
            SendEvent(m_rows[static_cast<size_t>(slot)]->GetEventId(), 0);
            SetTouchEnable(false);
        }
    }
}

// --- top menu ---

void CMyBookObj_000_TopMenu::CBookMenuObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event,
                                                        int32_t /*parameter*/)
{
    // The touch is made without a parent window, so it goes through the scene, which sends the
    // event on to the entry window and so back to this menu's OnEvent.
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CMyBookObj_000_TopMenu::CMyBookObj_000_TopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int32_t initialTab)
    : CUIWindowObj(scene, parentWindow_, TopMenuDesc())
{
    SetItemVisible(0, false);
    SetItemVisible(28, false);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without the archive or the icon model the span is empty and the menu comes up without tab
    // icons.
    const std::span<const uint8_t> data = arcs != nullptr ? arcs->FindEntry(kIconModelName) : std::span<const uint8_t>{};
    if (!data.empty() && m_model != nullptr) {
        for (int i = 0; i < kTabCount; ++i) {
            pel::CBone* anchor = m_model->GetNode(static_cast<size_t>(kIconAnchor + i));
            if (anchor == nullptr) continue;
            SMenuTabIcon& icon = m_icons[static_cast<size_t>(i)];
            // The icons share one model's data; only the third argument tells them apart: 0.0,
            // 0.25 and 0.5 for tabs 0, 1 and 2.
            icon.Create(data, anchor, static_cast<float>(i) * 0.25f, 0.0f);
            icon.SetNodeTexture(1, "shop_icon_mybook");
            icon.SetNodeTexture(2, "shop_icon_select_mybook");
            icon.SetLookParameter("VScale", 4.0f);
        }
    }
    ShowTabArrowGlyphs(m_model);
    if (m_model != nullptr) {
        AddTouch(MyBookEvent::kNextTab, m_model->GetNode(kNextTabItem));
        AddTouch(MyBookEvent::kPreviousTab, m_model->GetNode(kPreviousTabItem));
    }
    // Needs the icons from the loop above, as the touch node belongs to the icon's own model. A
    // tab whose icon was not created gets no touch target but can still be reached with the pad.
    for (int i = 0; i < kTabCount; ++i) {
        const SMenuTabIcon& icon = m_icons[static_cast<size_t>(i)];
        if (icon.model != nullptr) AddTouch(MyBookEvent::kTab0 + i, icon.model->GetNode(kIconTouchItem));
    }
    SetTouchManager(true);
    SetItemVisible(16, false);
    // m_tab is still -1 here, so SelectTab sees a change and opens the first page even when that
    // is tab 0.
    m_tab = SelectTab(initialTab);
}

CMyBookObj_000_TopMenu::~CMyBookObj_000_TopMenu()
{
    for (SMenuTabIcon& icon : m_icons) icon.Release();
}

// A missing node is skipped quietly, so a model without one of the arrows just has no touch target
// there.
void CMyBookObj_000_TopMenu::AddTouch(int32_t event, pel::CBone* node)
{
    if (node == nullptr || m_scene == nullptr) return;
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNode = node;
    auto touch = std::make_shared<CBookMenuObjTouch>(m_scene, nullptr, desc);
    touch->SetParent(this);
    m_scene->GetTouchMng().Add(touch);
    m_touches.push_back(std::move(touch));
}

void CMyBookObj_000_TopMenu::SetTouchManager(bool on)
{
    if (m_scene != nullptr) m_scene->GetTouchMng().SetEnable(on);
}

// The tab icons are separate models and not child windows, so they have to be drawn here, after
// the window. They need the matrices of the UI camera and are left out when there is none.
void CMyBookObj_000_TopMenu::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    CUIWindowObj::Draw(context, camera);
    const pel::CUICamera* ui = pel::currentUICamera;
    if (ui == nullptr) return;
    for (SMenuTabIcon& icon : m_icons) icon.Draw(context, ui->m_viewProjection, ui->m_view);
}

// Returns null for a number outside the tabs, which includes the -1 that m_tab starts with.
CUIWindowObj* CMyBookObj_000_TopMenu::GetPage(int32_t tab) const
{
    if (tab < 0 || tab >= kTabCount || static_cast<size_t>(tab) >= children.size()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(children[static_cast<size_t>(tab)].get());
}

// Returns the new tab but does not store it; the caller assigns it to m_tab. During the call m_tab
// is therefore still the old tab, which is how the close event finds the right page. Choosing the
// current tab sends no events, so its page is not closed and reopened.
int32_t CMyBookObj_000_TopMenu::SelectTab(int32_t n)
{
    for (int i = 0; i < kTabCount; ++i) m_icons[static_cast<size_t>(i)].SetSelected(i == n);
    if (n >= 0 && n < kTabCount) SetLabelTextById(0, kTabTitles[n]);
    if (n != m_tab) {
        SendEventTo(GetPage(m_tab), this, MyBookEvent::kCloseQuiet, 0, true, 0, 0);
        SendEventTo(GetPage(n), this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
    }
    return n;
}

void CMyBookObj_000_TopMenu::UpdateOpened(float seconds)
{
    // Counts the time since the page was last disabled. The menu bar accepts buttons only after
    // more than 0.05 seconds, so the cancel press that closes a page does not end the notebook as
    // well. With frames of 0.02 seconds the sum is 0.02, 0.04, 0.06, and the third frame is the
    // first to pass.
    m_settle += seconds;
    const CUIWindowObj* page = GetPage(m_tab);
    if (page != nullptr && page->IsDisabledInTree()) {
        m_settle = 0.0f;
        return;
    }
    if (m_settle <= kSettleSeconds || input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    if ((pressed & pel::kPadL1) != 0) {
        PlaySePageChange();
        // Adding 2 modulo 3 is one step back without a negative remainder: 0 goes to 2, 2 to 1 and
        // 1 to 0.
        m_tab = SelectTab((m_tab + 2) % kTabCount);
    } else if ((pressed & pel::kPadR1) != 0) {
        PlaySePageChange();
        m_tab = SelectTab((m_tab + 1) % kTabCount);
    } else if ((pressed & pel::kPadCancel) != 0) {
        if (auto* book = dynamic_cast<CMyBookScene*>(m_scene)) book->End();
    }
}

void CMyBookObj_000_TopMenu::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    // These are the seven record page ids that TopMenuDesc builds children for. While a page is
    // open the bar must not take touches, or a tab could change beneath it.
    case 0x40000004:
    case 0x40000006:
    case 0x40000008:
    case 0x4000000A:
    case 0x4000000C:
    case 0x4000000E:
    case 0x40000010:
    case MyBookEvent::kOpenLetter:
    case MyBookEvent::kOpenSort:
    case MyBookEvent::kOpenTutorial:
        SetTouchManager(false);
        break;
    case MyBookEvent::kTouchAgain:
        SetTouchManager(true);
        break;
    case MyBookEvent::kScript538:
    case MyBookEvent::kScript538 + 1:
    case MyBookEvent::kScript540: {
        PlaySeDecide();
        // The script is handed to the main game before End kills this task.
        if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->QueueFieldScript(event - kScriptBase, 0, 0);
        if (auto* book = dynamic_cast<CMyBookScene*>(m_scene)) book->End();
        break;
    }
    case MyBookEvent::kNextTab:
        PlaySePageChange();
        m_tab = SelectTab((m_tab + 1) % kTabCount);
        break;
    case MyBookEvent::kPreviousTab:
        PlaySePageChange();
        m_tab = SelectTab((m_tab + 2) % kTabCount);
        break;
    case MyBookEvent::kTab0:
    case MyBookEvent::kTab0 + 1:
    case MyBookEvent::kTab2: {
        const int32_t before = m_tab;
        m_tab = SelectTab(event - MyBookEvent::kTab0);
        // Tapping the tab that is already open stays silent, since nothing changes.
        if (m_tab != before) PlaySePageChange();
        break;
    }
    default:
        break;
    }
}

// --- post menu ---

CMyBookObj_010_PostMenu::CMyBookObj_010_PostMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int32_t param)
    : CUIWindowObj(scene, parentWindow_, PostMenuDesc(KindOf(param), ItemOf(param)))
{
    const int32_t kind = KindOf(param);
    SetItemVisible(0, false);
    SetItemVisible(28, false);
    SetItemTexture(32, std::string(kind == kNotebookNewLetters ? "shop_icon_select_post" : "shop_icon_select_library"));
    if (m_model != nullptr) {
        pel::CBone* base = m_model->GetNode(11);
        pel::CBone* mesh = m_model->GetNode(32);
        if (base != nullptr && mesh != nullptr) {
            m_model->AddNodeRepMesh(base, mesh);
            m_model->SetNodeRepMeshFunction(base, mesh, [](pel::CMeshDraw* shown) {
                if (shown == nullptr || shown->m_material == nullptr) return;
                shown->m_material->SetParameter("UTrans", 0.0f);
                shown->m_material->SetParameter("VTrans", 0.0f);
            });
            m_model->SetNodeRepMeshDisp(base, mesh, true);
        }
    }
    ShowTabArrowGlyphs(m_model);
    SetItemVisible(16, false);
    SetLabelTextById(0, kind == kNotebookNewLetters ? kPostTitle : kPostTitle + 1);
    // Points to the list that PostMenuDesc put first; children owns it.
    if (!children.empty()) m_list = dynamic_cast<CUIWindowObj*>(children.front().get());
    SendEventTo(m_list, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
}

void CMyBookObj_010_PostMenu::UpdateOpened(float /*seconds*/)
{
    // Cancel is left alone while the list is disabled. A missing list does not count as disabled,
    // so the notebook can still be closed then.
    const bool listDisabled = m_list != nullptr && m_list->IsDisabledInTree();
    if (!listDisabled && input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        if (auto* book = dynamic_cast<CMyBookScene*>(m_scene)) book->End();
    }
}

// --- scene ---

CMyBookScene::CMyBookScene() : CRUIBaseScene(Options{1, 1})
{
    QueueLoader(kArchive);
    QueueLoader(kTutorialArchive);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

// The singleton is cleared first, so nothing finds a half-destroyed scene through it. The windows
// go before the models, and the archive loaders last.
CMyBookScene::~CMyBookScene()
{
    ReplaceInstance(nullptr);
    m_root.reset();
    DeleteControls();
    ReleaseModels();
    for (pel::CArcLoader* loader : m_loaders) pel::ReleaseDeferred(loader);
    m_loaders.clear();
}

// Gives null instead of throwing when memory runs out.
pel::CTask* CMyBookScene::Construct() { return new (std::nothrow) CMyBookScene; }

void CMyBookScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMyBookScene::Construct); }

void RegisterNotebookScenes()
{
    CMyBookScene::RegisterSceneTask();
    CRecordScene::RegisterSceneTask();
}

// An archive without a path, or a loader that could not be allocated, is passed over without an
// error. The scene owns the queued loaders through plain pointers until its destructor hands them
// to ReleaseDeferred.
void CMyBookScene::QueueLoader(const std::string& name)
{
    const std::string& path = pel::GetResourcePath(name, false);
    if (path.empty()) return;
    if (auto* loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1)) m_loaders.push_back(loader);
}

std::shared_ptr<CRUIBaseObj> CMyBookScene::CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t param)
{
    const int32_t kind = KindOf(ReadParam(param));
    // Kind 1 opens tab 1 and kind 5 opens tab 2; other kinds start on the records tab.
    const int32_t tab = kind == kNotebookReadLetters ? 1 : kind == kNotebookTutorials ? 2 : 0;
    return std::make_shared<CMyBookObj_000_TopMenu>(scene, parent, tab);
}

std::shared_ptr<CRUIBaseObj> CMyBookScene::CreatePostWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                               intptr_t param)
{
    return std::make_shared<CMyBookObj_010_PostMenu>(scene, parent, ReadParam(param));
}

std::shared_ptr<CRUIBaseObj> CMyBookScene::CreateLetterDirectWindowObj(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                       intptr_t param)
{
    // Only the high half counts here: 0x00050006 is kind 6 with item 5.
    return std::make_shared<CMyBookObj_020_LetterDirect>(scene, parent, ItemOf(ReadParam(param)));
}

// m_root is just the container; the window chosen by the kind is its first child. Gives null until
// OnLoaded has built the tree.
CUIWindowObj* CMyBookScene::GetEntryWindow() const
{
    if (!m_root || m_root->GetChildren().empty()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(m_root->GetChildren().front().get());
}

void CMyBookScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    if (CBtnGuide* guide = GetButtonGuide()) {
        // Popping is tried only when there is a guide on the stack; the notebook's own then takes
        // its place.
        if (!guide->m_types.empty()) guide->PopGuide();
        guide->PushGuide(kGuideType);
    }
    m_param = GetParam();
    const int32_t kind = KindOf(m_param);
    WindowObjFactory factory = &CMyBookScene::CreateWindowObj;
    if (kind == kNotebookNewLetters || kind == kNotebookLibrary || kind == kNotebookAllLetters) {
        factory = &CMyBookScene::CreatePostWindowObj;
    } else if (kind == kNotebookOneLetter) {
        factory = &CMyBookScene::CreateLetterDirectWindowObj;
    }
    // The factory gets the address of m_param, so the member has to be set before the tree is
    // built; a local variable would not outlive this function.
    m_root = CUIWindowObj::CreateTree(this, {true, {{factory, reinterpret_cast<intptr_t>(&m_param), false}}});
    CUIWindowObj::SendEventTo(GetEntryWindow(), m_root.get(), 0, 0, true, 0, 0);
}

void CMyBookScene::OnTouchEvent(int event, int /*param*/)
{
    CUIWindowObj::SendEventTo(GetEntryWindow(), m_root.get(), event, 0, true, 0, 0);
}

void CMyBookScene::End() { pel::CTaskMng::KillTask(this); }
