// The tutorial window: pages, picture, counter and arrows, and which tutorials were seen.
#include "game/scenes/title/tutorial.h"

#include <cstdio>
#include <new>
#include <string>

#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "storage/arc/carcloader.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"

namespace {

// Shows a tutorial as a window of pages and records in the play data which ones were opened.
// OpenTutorial starts the scene task with the tutorial's id as its parameter, the scene queues its
// archives, and OnLoaded builds the window and sends it the open event. From there arrow taps, the
// decide button and the list cursor all move one page cursor and end in ShowPage, which fills the
// window from it. Closing either answers the window that opened the tutorial or ends the scene
// task.
constexpr int kSeenFlags = 8;
constexpr int32_t kDefaultText = 22000001;
constexpr int32_t kReopenSender = 2;
constexpr int kTextItem = 8;

// Guards the seen flags, where the id is used directly as the flag's index. A negative id turns
// into a large unsigned number and fails too.
bool IsTutorial(int32_t id) { return static_cast<uint32_t>(id) < static_cast<uint32_t>(kTutorialCount); }

SWindowObjLabel TutorialLabel(int32_t node)
{
    SWindowObjLabel label;
    label.textNodeIndex = node;
    label.messageId = kDefaultText;
    return label;
}

SWindowObjDesc WindowDesc()
{
    const char* model = CTutorial_000_Main::kModelName;
    SWindowObjDesc desc;
    // The last number of each arrow entry is its user data, which Create reads as left for 0 and
    // right for 1.
    desc.Set(model, 0, CTutorial_000_Main::kGuideType, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, model}, {"Repeat", 20.0f, 20.0f, 1, 0, model},
              {"Leave", 20.0f, 40.0f, 0, 0, model}},
             "", "Appear", "Leave", {TutorialLabel(5), TutorialLabel(kTextItem), TutorialLabel(11)},
             {{CTutorial_000_Main::kLeftArrowKey, &CTutorial_000_Main_Arrow::Create, 0},
              {CTutorial_000_Main::kRightArrowKey, &CTutorial_000_Main_Arrow::Create, 1}},
             {});
    return desc;
}

SObjTouchDesc ArrowDesc(bool right)
{
    // Both arrows play the left arrow's clips.
    const char* clips = CTutorial_000_Main_Arrow::kLeftModel;
    SObjTouchDesc desc;
    desc.eventId = CTutorial_000_Main_Arrow::kTapEvent;
    desc.touchNodeIndex = 2;
    desc.window.Set(right ? CTutorial_000_Main_Arrow::kRightModel : CTutorial_000_Main_Arrow::kLeftModel, 1, 18, 0.0f,
                    {{CTutorial_000_Main_Arrow::kStopClip, 0.0f, 0.0f, 0, 0, clips},
                     {CTutorial_000_Main_Arrow::kNextPageClip, 0.0f, 20.0f, 0, 0, clips}},
                    CTutorial_000_Main_Arrow::kStopClip, "", "", {}, {}, {});
    return desc;
}

// Page 3 of 12 gives " 3 / 12"; the padding keeps the width steady up to 99 pages. Copying char by
// char into UTF-16 works because the text is plain ASCII.
std::u16string Counter(int page, int count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2d / %2d", page, count);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

void SetTutorialSeen(int32_t id)
{
    CPlaydata* pd = GetPlaydata();
    if (pd != nullptr && IsTutorial(id)) {
        pd->SetFlag(kSeenFlags, id, true);
    }
}

bool IsTutorialSeen(int32_t id)
{
    CPlaydata* pd = GetPlaydata();
    return pd != nullptr && IsTutorial(id) && pd->TestFlag(kSeenFlags, id);
}

bool OpenTutorial(int32_t id, bool force)
{
    // Force skips only the seen test: a tutorial without pages, or a second one while the scene
    // runs, is still refused.
    if (GetTutorialPageCount(id) == 0 || (!force && IsTutorialSeen(id)) ||
        pel::CTaskMng::ExistsTask(CTutorialScene::kTaskId)) {
        return false;
    }
    // Marked on opening, not on reaching the last page, so a tutorial closed on its first page
    // does not come back unless forced.
    SetTutorialSeen(id);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(CTutorialScene::kTaskId, id, false, true);
    }
    return true;
}

CTutorial_000_Main_Arrow::CTutorial_000_Main_Arrow(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, bool right)
    : CPageArrowObj(scene, parentWindow_, ArrowDesc(right))
{
}

std::shared_ptr<CRUIBaseObj> CTutorial_000_Main_Arrow::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                              intptr_t userData)
{
    return std::make_shared<CTutorial_000_Main_Arrow>(scene, parentWindow_, userData != 0);
}

CTutorial_000_Main::CTutorial_000_Main(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, WindowDesc())
{
    // The base constructor has already made the arrows from the window's description, so they are
    // picked out of the children here. The plain pointers rely on the children list keeping the
    // arrows alive.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* arrow = dynamic_cast<CTutorial_000_Main_Arrow*>(child.get());
        if (arrow == nullptr) continue;
        (arrow->GetAttachNode() == kLeftArrowKey ? m_left : m_right) = arrow;
    }
    SetLabelMode(kTextLabel, true);
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CTutorial_000_Main::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CTutorial_000_Main>(scene, parentWindow_);
}

// Pages count from 0; -1 means no tutorial has been shown yet, and ShowPage then does nothing.
int CTutorial_000_Main::GetPage() const { return m_cursor ? m_cursor->GetIndex() : -1; }

void CTutorial_000_Main::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    switch (event) {
    // This event drops its sender, so closing later ends the whole scene. The next one keeps the
    // sender, which is then told of the close while its scene runs on.
    case kOpenEvent:
        ShowTutorial(nullptr, parameter);
        break;
    case kOpenFromSender:
        ShowTutorial(sender, parameter);
        break;
    case kCloseEvent: {
        // An id of -1 marks the window as closed. Setting it before Close makes a second close
        // event, or an arrow tap during the closing, do nothing.
        if (m_tutorialId == -1) break;
        m_tutorialId = -1;
        // Copied now, so that a later change of m_sender does not alter whom this close answers.
        CUIWindowObj* opener = m_sender;
        CRUIBaseScene* scene = m_scene;
        Close(
            [this, opener, scene] {
                if (opener != nullptr) {
                    SendEventTo(opener, this, kReopenSender, 0, true, 0, 0);
                } else if (scene != nullptr) {
                    pel::CTaskMng::KillTask(scene);
                }
            },
            false);
        break;
    }
    case CTutorial_000_Main_Arrow::kTapEvent: {
        if (m_tutorialId == -1 || (sender != m_left && sender != m_right)) break;
        const int page = GetPage();
        // The page may be out of range here, such as -1 from page 0; TurnTo ignores it.
        TurnTo(sender->GetAttachNode() == kLeftArrowKey ? page - 1 : page + 1);
        break;
    }
    default:
        break;
    }
}

void CTutorial_000_Main::ShowTutorial(CUIWindowObj* sender, int32_t id)
{
    m_sender = sender;
    m_tutorialId = id;
    m_pages = GetTutorialPages(id);
    // A tutorial without pages shows the first tutorial's.
    if (m_pages.empty()) m_pages = GetTutorialPages(0);
    // Matches the first page's number, so the first ShowPage plays no arrow clip.
    m_lastShown = 1;
    m_cursor = std::make_unique<CRUISortBase>(1, 1, static_cast<int>(m_pages.size()));
    m_cursor->Rebuild();
    // The page is filled in before the window opens, so it does not appear with old contents.
    ShowPage();
    CUIWindowObj::Open({}, true, false);
}

void CTutorial_000_Main::ShowPage()
{
    const int p = GetPage();
    const int count = static_cast<int>(m_pages.size());
    if (p < 0 || p >= count) return;
    const TutorialPageRow* row = GetTutorialPageEntry(m_pages[static_cast<size_t>(p)]);
    if (row == nullptr) return;
    SetLabelTextById(kTitleLabel, row->titleMessageId);
    SetLabelTextById(kTextLabel, row->pageMessageId);
    SetItemTexture(kPictureItem, row->imageKey);
    const CMessage* store = CMessage::GetInstance();
    // Only font group 0 changes the line spacing. The size test must stay ahead of the index into
    // the labels.
    if (store != nullptr && store->GetFontGroup(-1) == 0 && kTextLabel < windowLabels.size() &&
        windowLabels[kTextLabel] != nullptr) {
        windowLabels[kTextLabel]->SetLineSpacing(kLatinLineSpacing);
    }
    SetLabelText(kCounterLabel, Counter(p + 1, count));
    // With three pages, p = 0 disables the left arrow and p = 2 the right one; a single page
    // disables both.
    if (m_left != nullptr) m_left->SetEnabled(p + 1 > 1);
    if (m_right != nullptr) m_right->SetEnabled(p + 1 < count);
    // Going from page 2 to 3 plays the right arrow's clip and puts the left one back to its still
    // clip. Showing the same page again leaves both alone.
    if (p + 1 != m_lastShown && m_left != nullptr && m_right != nullptr) {
        CTutorial_000_Main_Arrow* turning = p + 1 > m_lastShown ? m_right : m_left;
        CTutorial_000_Main_Arrow* other = turning == m_right ? m_left : m_right;
        turning->PlayNamedClip(CTutorial_000_Main_Arrow::kNextPageClip);
        other->PlayNamedClip(CTutorial_000_Main_Arrow::kStopClip);
    }
    m_lastShown = p + 1;
}

void CTutorial_000_Main::TurnTo(int page)
{
    // A page past either end gives neither a redraw nor a sound, so decide on the last page does
    // nothing.
    if (!m_cursor || page < 0 || page >= static_cast<int>(m_pages.size())) return;
    // The cursor must move first, because ShowPage reads the page from it.
    m_cursor->SelectItem(page);
    ShowPage();
    PlaySeCursorMove();
}

void CTutorial_000_Main::UpdateOpened(float /*seconds*/)
{
    if (input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    // Cancel is tested first, so it wins when decide is pressed in the same frame.
    if ((pressed & pel::kPadCancel) != 0) {
        SendEventTo(this, this, kCloseEvent, 0, true, 0, 0);
        return;
    }
    if (m_pages.size() <= 1) return;
    if ((pressed & pel::kPadDecide) != 0) {
        TurnTo(GetPage() + 1);
        return;
    }
    if (m_scene == nullptr) return;
    // The callback only redraws, as the page is taken from the cursor and not from the arguments.
    m_scene->UpdateListCursor(m_cursor.get(), m_pageCursorOptions, [this](int, int, int) {
        ShowPage();
        PlaySeCursorMove();
    });
}

CTutorialScene::CTutorialScene() : CRUIBaseScene(Options{1, 1})
{
    QueueLoader(kArchive);
    // The task parameter is stored after construction.
    AddPendingCall([this] {
        char name[64];
        // The archive's name is built from the tutorial's id, so only the pictures of the tutorial
        // being shown are loaded.
        std::snprintf(name, sizeof name, kPictureArchive, GetParam());
        QueueLoader(name);
    });
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CTutorialScene::~CTutorialScene()
{
    ReplaceInstance(nullptr);
    m_root.reset();
    // The models and pictures came from the archives: they go first.
    DeleteControls();
    ReleaseModels();
    // The scene owns these raw pointers; each is handed over once, and the list is then cleared.
    for (pel::CArcLoader* loader : m_loaders) pel::ReleaseDeferred(loader);
    m_loaders.clear();
}

pel::CTask* CTutorialScene::Construct() { return new (std::nothrow) CTutorialScene; }

void CTutorialScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CTutorialScene::Construct); }

void CTutorialScene::QueueLoader(const std::string& name)
{
    // An archive without a path is skipped, and the scene goes on without it.
    const std::string& path = pel::GetResourcePath(name, false);
    if (path.empty()) return;
    if (auto* loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1)) m_loaders.push_back(loader);
}

// Relies on the window being the root's first child; null until OnLoaded has built the tree.
CTutorial_000_Main* CTutorialScene::GetWindow() const
{
    if (!m_root || m_root->GetChildren().empty()) return nullptr;
    return dynamic_cast<CTutorial_000_Main*>(m_root->GetChildren().front().get());
}

void CTutorialScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    m_root = CUIWindowObj::CreateTree(this, {true, {{&CTutorial_000_Main::Create, 0, false}}});
    CUIWindowObj::SendEventTo(GetWindow(), m_root.get(), CTutorial_000_Main::kOpenEvent, GetParam(), true, 0, 0);
}
